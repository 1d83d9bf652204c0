"""Small stand-ins for the scenes before the level in the build order (0 splash, 1 main menu,
2 robot selection), so that the level's buttons that leave it land somewhere that says what
it is. The front end's own scenes replace them."""

from .hud import label
from .scene import component, obj

SCENES = {
    "splash": "Mechtown",
    "mainmenu": "Main menu",
    "robotselection": "Robot selection",
}


def placeholder(title):
    return {"objects": [
        obj("Main Camera", tag="MainCamera", components=[
            component("Camera", clearColor=[0.1, 0.12, 0.16])]),
        obj("Canvas", components=[component("Canvas", referenceWidth=1280,
                                            referenceHeight=720)], children=[
            label("Title", title, [0.5, 0.5], [0.5, 0.5], [0, 40], [900, 60], 48),
            label("Note", "This screen is still being built: start mechtown again to play "
                  "the level.", [0.5, 0.5], [0.5, 0.5], [0, -30], [1000, 40], 24)]),
    ]}


BUILD_LIST = ["splash", "mainmenu", "robotselection", "prewscenenew", "demo", "sandbox"]
