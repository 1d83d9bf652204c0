"""Build index 2: the robot selection screen. The five robots stand in a row on pedestals; the
camera rig glides to the view point of the robot on show. Robots 1 to 4 are bought with the
points bank; Play hides the selection and fills the loading bar while the level loads."""

import sys
from pathlib import Path

from .pictures import ROBOTS
from .ui import (DIM, GOLD, WHITE, button, call, canvas, component, image, label, notice,
                 notice_owner, obj, panel, rect)

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from level.rig import robot_model  # noqa: E402  (the level's robot, drawn the same here)

RIG = "Main Camera"
CANVAS = "Canvas"
SELECTION = f"{CANVAS}/Selection"
LOADING = f"{CANVAS}/Loading"
SPACING = 14.0      # metres between two robots
VIEW_OFFSET = (0, 6.5, -15)  # the camera's place in front of a robot
PRICES = [None, 0, 1500, 2500, 3500]


def screen(method, argument=None):
    return call(RIG, "HorseSelection", method, argument)


def robots():
    stands = []
    for i, robot in enumerate(ROBOTS):
        model = robot_model(f"Robot{i}", {"body": robot["body"], "trim": robot["trim"]})
        model["position"] = [i * SPACING, 0.6, 0]
        model["rotation"] = [0, 200, 0]
        stands.append(model)
        stands.append(obj(f"Pedestal{i}", components=[component("MeshRenderer", mesh="cylinder",
                                                      color=[0.25, 0.27, 0.32])],
                          position=[i * SPACING, 0.3, 0], scale=[6, 0.3, 6]))
    return stands


def views():
    return obj("Views", children=[
        obj(f"View{i}", position=[i * SPACING + VIEW_OFFSET[0], VIEW_OFFSET[1], VIEW_OFFSET[2]],
            rotation=[12, 0, 0]) for i in range(len(ROBOTS))])


def buy_button(robot):
    price = PRICES[robot]
    caption = "Buy - free" if price == 0 else f"Buy {price}"
    return button(f"Buy{robot}", caption, [0, -170], [300, 64],
                  [screen("BuyPlayer" if robot == 1 else f"BuyPlayer{robot}", 0)],
                  sprite="button_blue", font=30, active=False,
                  children=[image("Coin", [-120, 0], [36, 36], "coin")])


def selection_panel():
    return obj("Selection", components=[component("RectTransform", anchorMin=[0, 0],
                                                  anchorMax=[1, 1], sizeDelta=[0, 0])], children=[
        label("Title", "Choose your robot", [0, 300], [800, 60], 44, WHITE),
        panel("Points", [480, 290], [260, 70], [
            image("Coin", [-90, 0], [40, 40], "coin"),
            label("Score", "0", [20, 0], [160, 50], 32, GOLD, align="MiddleLeft")]),
        button("Previous", "<", [-520, 0], [90, 110], [screen("ShowPrevious")], font=56),
        button("Following", ">", [520, 0], [90, 110], [screen("ShowNext")], font=56),
        # Under the title, clear of the robot (a notice takes its place for a moment).
        panel("AmountBox", [0, 240], [520, 50], [
            label("Text", "Not in your garage yet: buy it with your points", [0, 0], [500, 50],
                  22, DIM)], active=False),
        button("Play", "Play", [0, -262], [300, 76],
               [call(RIG, "MenuPanels", "Show", LOADING), screen("ButtonNexLevel"),
                screen("LOAD_DOT1")], font=40),
        button("Back", "Back", [-520, -300], [180, 60], [screen("ButtonBack")],
               sprite="button_grey"),
    ] + [buy_button(robot) for robot in range(1, 5)])


def loading_panel():
    return obj("Loading", components=[component("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1],
                                     sizeDelta=[0, 0]),
                           component("Image", color=[0.03, 0.04, 0.08, 0.85])], children=[
        label("Caption", "Loading the city", [-20, 80], [600, 60], 40, WHITE),
        # Right after the caption's last letter, as the dots of a sentence.
        image("Dot1", [165, 68], [12, 12], colour=GOLD, active=False),
        image("Dot2", [187, 68], [12, 12], colour=GOLD, active=False),
        image("Dot3", [209, 68], [12, 12], colour=GOLD, active=False),
        obj("Bar", components=[rect([0, 0], [800, 36]), component("Image", color=[0.15, 0.16, 0.2, 1]),
                    component("Slider", value=0, interactable=False,
                              fillRect=f"{LOADING}/Bar/Fill")], children=[
            obj("Fill", components=[component("RectTransform", anchorMin=[0, 0], anchorMax=[0, 1],
                                   pivot=[0, 0.5], sizeDelta=[0, 0]),
                         component("Image", sprite="button", raycastTarget=False)])]),
        label("Percent", "<size=35>0%</size>", [0, -60], [300, 50], 30, GOLD),
    ], active=False)


def scene():
    count = len(ROBOTS)
    rig_fields = {
        "amountBox": f"{SELECTION}/AmountBox",
        "currentIndex": 0,
        "loadingSlider": f"{LOADING}/Bar",
        "loadingText": f"{LOADING}/Percent",
        "views": [f"Views/View{i}" for i in range(count)],
        "transitionSpeed": 3,
        "currentView": "Views/View0",
        "buttonSound": "button_click",
        "PlayButton": f"{SELECTION}/Play",
        "Loading": LOADING,
        "PlayerSelectionPanel": SELECTION,
        "GOList": [f"Robot{i}" for i in range(count)],
        "BuyButton": [f"{SELECTION}/Buy{robot}" for robot in range(1, 5)],
        "scoretext": f"{SELECTION}/Points/Score",
        "Dot1": f"{LOADING}/Dot1",
        "Dot2": f"{LOADING}/Dot2",
        "Dot3": f"{LOADING}/Dot3",
    }
    return {"objects": [
        obj(RIG, components=[component("Camera", clearColor=[0.08, 0.09, 0.14], fieldOfView=50),
                  component("AudioSource"), component("HorseSelection", **rig_fields),
                  component("MenuPanels")],
            position=VIEW_OFFSET, rotation=[12, 0, 0], tag="MainCamera"),
        obj("Sun", components=[component("Light", intensity=1.1, ambientColor=[0.35, 0.37, 0.45])],
            rotation=[50, 30, 0]),
        obj("Floor", components=[component("MeshRenderer", mesh="plane", color=[0.16, 0.17, 0.21])],
            scale=[12, 1, 4], position=[28, 0, 0]),
        views(),
    ] + robots() + [canvas([selection_panel(), loading_panel(), notice()],
                           extra=[notice_owner(CANVAS)])]}
