"""Build index 1: the main menu with the game-mode and level selection panel and the settings.

Play opens the game-mode panel; a game-mode button stores the mode and opens that mode's grid
of ten levels, locked beyond the mode's unlock index; a level button sets the mode's current
level and goes on to the robot selection (the next screen in the build order)."""

from . import settings
from .pictures import ROBOTS
from .ui import (DIM, GOLD, SHADE, WHITE, backdrop, button, call, camera, canvas, component, image,
                 label, notice, notice_owner, obj, panel)

ADS = "Vantrel Ads"
MENU = "Main Menu"
PANELS = "Main Menu"
CANVAS = "Canvas"
MAIN = f"{CANVAS}/MainPanel"
MODES = f"{CANVAS}/ModePanel"
LEVELS = f"{CANVAS}/LevelPanel"
EXIT = f"{CANVAS}/ExitDialog"
PRIVACY = f"{CANVAS}/PrivacyPolicy"
PRIVACY_BUTTON = f"{MAIN}/Privacy"
SETTINGS = f"{CANVAS}/SettingsPanel"
CONTROLS = f"{CANVAS}/ControlsPanel"
BEACON = f"{CANVAS}/Beacon"

MODE_NAMES = {
    1: ("Wreck the city", "Destroy props for points"),
    2: ("Robot hunt", "Destroy the enemy robots"),
    3: ("Demolition orders", "Destroy one kind of target"),
}

POLICY = ("Mechtown keeps your progress (levels, points, robots and settings) in one file\n"
          "on this device. It sends nothing anywhere: there is no account, no tracking and\n"
          "no advertising network. The rating and games buttons open the store's pages in\n"
          "your browser only when you press them.")


def show(path):
    return call(PANELS, "MenuPanels", "Show", path)


def hide(path):
    return call(PANELS, "MenuPanels", "Hide", path)


def grid_path(mode):
    return f"{LEVELS}/Grid{mode}"


def level_operation(mode, level):
    index = (mode - 1) * 10 + level
    return "selectlevel" if index == 1 else f"selectlevel{index}"


def lock():
    """Dims a locked level's button and shows a padlock over it."""
    return obj("Lock", components=[component("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1],
                                  sizeDelta=[0, 0]),
                        component("Image", color=[0.05, 0.05, 0.08, 0.6], raycastTarget=False)],
               # In the button's top-right corner, above the caption's "Play n".
               children=[image("Padlock", [52, 33], [26, 26], "lock")])


def level_grid(mode):
    buttons = []
    for level in range(1, 11):
        column, row = (level - 1) % 5, (level - 1) // 5
        calls = [call(LEVELS, "LevelSelection", level_operation(mode, level)),
                 call(MENU, "MainMenu", "Play")]
        buttons.append(button(f"Level{level}", f"Play {level}",
                              [-320 + 160 * column, 60 - 130 * row], [140, 100], calls,
                              font=30, children=[lock()]))
    return obj(f"Grid{mode}", components=[component("RectTransform", anchorMin=[0, 0],
                                                    anchorMax=[1, 1], sizeDelta=[0, 0])],
               children=buttons, active=mode == 1)


def level_panel():
    fields = {}
    for mode, suffix in ((1, ""), (2, "1"), (3, "2")):
        fields[f"Levels{suffix}"] = [f"{grid_path(mode)}/Level{n}" for n in range(1, 11)]
        fields[f"LevelLocks{suffix}"] = [f"{grid_path(mode)}/Level{n}/Lock"
                                         for n in range(1, 11)]
    order = ["LevelLocks", "LevelLocks1", "LevelLocks2", "Levels", "Levels1", "Levels2"]
    titles = [label(f"Title{mode}", f"Mode {mode}: {MODE_NAMES[mode][0]} - choose a level",
                    [0, 230], [900, 50], 34, GOLD, active=mode == 1) for mode in (1, 2, 3)]
    return obj("LevelPanel", components=[component("RectTransform", sizeDelta=[900, 560]),
                              component("Image", sprite="panel"),
                              component("LevelSelection", **{k: fields[k] for k in order})],
               children=titles + [level_grid(mode) for mode in (1, 2, 3)] + [
                   label("Hint", "A won level opens the next one.", [0, -150], [800, 36],
                         22, DIM),
                   button("Back", "Back", [0, -220], [220, 60],
                          [hide(LEVELS), show(MODES)], sprite="button_grey")],
               active=False)


def mode_button(mode):
    calls = [show(LEVELS), call(LEVELS, "LevelSelection", "mood_selection", mode),
             hide(MODES)]
    for other in (1, 2, 3):
        calls.append((show if other == mode else hide)(grid_path(other)))
        calls.append((show if other == mode else hide)(f"{LEVELS}/Title{other}"))
    name, about = MODE_NAMES[mode]
    return button(f"Mode{mode}", f"Play mode {mode}", [0, 150 - 120 * (mode - 1)], [460, 90],
                  calls, font=32, children=[
                      label("About", f"{name}: {about}", [0, -58], [600, 30], 20, DIM)])


def mode_panel():
    return panel("ModePanel", [0, -20], [720, 560], [
        label("Title", "Choose a game mode", [0, 235], [700, 50], 36, GOLD),
        mode_button(1), mode_button(2), mode_button(3),
        button("Back", "Back", [0, -225], [220, 60], [hide(MODES), show(MAIN)],
               sprite="button_grey"),
    ], active=False)


def main_panel():
    return obj("MainPanel", components=[component("RectTransform", anchorMin=[0, 0],
                                                  anchorMax=[1, 1], sizeDelta=[0, 0])], children=[
        button("Play", "Play", [-420, 90], [320, 86], [hide(MAIN), show(MODES)], font=40),
        button("Settings", "Settings", [-500, -10], [160, 64], [show(SETTINGS)],
               sprite="button_blue", font=24),
        button("Controls", "Controls", [-340, -10], [160, 64], [show(CONTROLS)],
               sprite="button_blue", font=24),
        button("Rate", "Rate us", [-420, -90], [320, 64], [], sprite="button_blue",
               extra=[component("RateUS")]),
        button("More", "More games", [-420, -170], [320, 64], [], sprite="button_blue",
               extra=[component("MoreGames")]),
        button("Privacy", "Privacy", [-500, -250], [160, 54], [
            call(MENU, "privacypolicy", "OnPrivacyButtonClicked")], sprite="button_grey",
               font=24),
        button("Exit", "Exit", [-340, -250], [160, 54], [call(MENU, "MainMenu", "Exit")],
               sprite="button_grey", font=24),
    ])


def exit_dialog():
    return obj("ExitDialog", components=[component("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1],
                                        sizeDelta=[0, 0]),
                              component("Image", color=SHADE), component("ModalPanel")],
               children=[
        panel("Box", [0, 0], [560, 260], [
            label("Question", "Leave Mechtown?", [0, 60], [500, 50], 36, WHITE),
            button("Yes", "Yes", [-120, -50], [200, 64], [call(MENU, "MainMenu", "ButtonYes")]),
            button("No", "No", [120, -50], [200, 64], [call(MENU, "MainMenu", "ButtonNo")],
                   sprite="button_grey")])], active=False)


def privacy_panel():
    return panel("PrivacyPolicy", [0, 0], [960, 420], [
        label("Title", "Privacy", [0, 160], [800, 50], 36, GOLD),
        label("Text", POLICY, [0, 40], [900, 160], 22, DIM),
        button("Close", "Close", [0, -150], [220, 60],
               [call(MENU, "privacypolicy", "OnExitButtonClicked")]),
    ], active=False, modal=True)


def garage_strip():
    portraits = [image(f"Robot{i}", [-240 + 120 * i, 0], [100, 100], f"robot_{i}")
                 for i in range(len(ROBOTS))]
    return obj("Garage", components=[component("RectTransform", anchoredPosition=[300, -250],
                                    sizeDelta=[640, 120])], children=portraits)


def scene(addresses):
    return {"objects": [
        obj(ADS, components=[component("VantrelAds", RateUsAddress=addresses["rate"],
                            MoreAppsAddress=addresses["more"])]),
        camera([0.05, 0.06, 0.12], extra=[component("AudioSource")]),
        obj(MENU, components=[component("AudioSource"),
                   component("MainMenu", dialogexit=EXIT, buttonSound="button_click",
                             Background=[f"menu_beacon_{i}" for i in range(3)],
                             playerobj1=BEACON),
                   component("privacypolicy", scrollview=PRIVACY, privacyButton=PRIVACY_BUTTON),
                   component("MenuPanels"), component("ApplicationManager")]),
        canvas([
            backdrop("Background", "menu_bg"),
            label("Title", "MECHTOWN", [-300, 250], [640, 110], 92, GOLD),
            label("Tagline", "One giant robot. One very fragile city.", [-300, 180], [640, 36],
                  24, DIM),
            image("Beacon", [300, 250], [72, 72], "menu_beacon_0"),
            garage_strip(),
            main_panel(),
            mode_panel(),
            level_panel(),
            *settings.panels(CANVAS),
            privacy_panel(),
            exit_dialog(),
            notice(),
        ], extra=[notice_owner(CANVAS)]),
    ]}
