"""The scene build list: 0 splash and consent, 1 main menu, 2 robot selection (written by
tools/make_frontend_scenes.py), 3 the level; the demo and the sandbox come after, for
--scene."""

BUILD_LIST = ["splash", "mainmenu", "robotselection", "prewscenenew", "demo", "sandbox"]
