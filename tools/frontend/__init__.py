"""Modules of the front end's scene generator (tools/make_frontend_scenes.py)."""
