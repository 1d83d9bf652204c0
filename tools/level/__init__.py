"""The level scene "prewscenenew", one module per concern (see tools/make_level_scene.py)."""
