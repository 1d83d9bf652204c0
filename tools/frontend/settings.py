"""The settings, remap and controls screens, shared by the main menu and the level's pause panel.

`panels(parent)` gives the three panels as children of the object at path `parent` (the menu's
canvas, or the pause panel), with a "Panel Switch" object whose MenuPanels opens and closes
them. The remap screen has one line per named button and per direction of a named axis; the
game fills in their captions and cells from its bindings, so the lines here are only places."""

from .ui import DIM, GOLD, WHITE, button, call, component, label, obj

BINDING_LINES = 20  # 4 axes, two directions each, and 12 buttons
CELLS = 5
COLUMNS = ["Key", "Key 2", "Key 3 / drag", "Pad", "Pad 2 / stick"]


def paths(parent):
    return {"switch": f"{parent}/Panel Switch", "settings": f"{parent}/SettingsPanel",
            "bindings": f"{parent}/BindingsPanel", "controls": f"{parent}/ControlsPanel"}


def show(parent, which):
    p = paths(parent)
    return call(p["switch"], "MenuPanels", "Show", p[which])


def hide(parent, which):
    p = paths(parent)
    return call(p["switch"], "MenuPanels", "Hide", p[which])


def slider(root, name, caption, position, method):
    return obj(name, components=[component("RectTransform", anchoredPosition=position, sizeDelta=[420, 60])],
               children=[
        label("Caption", caption, [-300, 0], [200, 40], 26, WHITE, align="MiddleRight"),
        obj("Bar", components=[component("RectTransform", sizeDelta=[400, 28]),
                    component("Image", color=[0.15, 0.16, 0.2, 1]),
                    component("Slider", value=1, fillRect=f"{root}/{name}/Bar/Fill",
                              onValueChanged=[call(root, "SettingsPanel", method)])],
            children=[obj("Fill", components=[component("RectTransform", anchorMin=[0, 0],
                                              anchorMax=[1, 1], pivot=[0, 0.5],
                                              sizeDelta=[0, 0]),
                                    component("Image", sprite="button", raycastTarget=False)])])])


# The settings panel's step buttons: (object, caption, method), three a row.
STEPS = [
    ("Mute", "Sound: on", "ToggleMute"),
    ("Quality", "Quality: high", "ToggleQuality"),
    ("FrameCap", "Frame cap: 60", "NextFrameCap"),
    ("Controls", "Controls: touch", "NextControls"),
    ("Sensitivity", "Mouse: 100%", "NextSensitivity"),
    ("Invert", "Camera: normal", "ToggleInvertCamera"),
    ("Window", "Display: window", "ToggleFullscreen"),
    ("Resolution", "Window: 1280x720", "NextResolution"),
    ("Fps", "FPS readout: off", "ToggleFps"),
]


def settings_panel(parent):
    root = paths(parent)["settings"]
    texts = {"MuteText": "Mute", "QualityText": "Quality", "FrameCapText": "FrameCap",
             "ControlsText": "Controls", "SensitivityText": "Sensitivity",
             "InvertText": "Invert", "WindowText": "Window", "ResolutionText": "Resolution",
             "FpsText": "Fps"}
    fields = {"MusicSlider": f"{root}/Music/Bar", "EffectsSlider": f"{root}/Effects/Bar"}
    fields.update({field: f"{root}/{name}/Label" for field, name in texts.items()})
    steps = []
    for i, (name, caption, method) in enumerate(STEPS):
        column, row = i % 3, i // 3
        steps.append(button(name, caption, [-320 + 320 * column, 70 - 70 * row], [300, 58],
                            [call(root, "SettingsPanel", method)], sprite="button_blue",
                            font=24))
    return obj("SettingsPanel", components=[component("RectTransform", sizeDelta=[1000, 660]),
                                 component("Image", sprite="panel"), component("ModalPanel"),
                                 component("SettingsPanel", **fields),
                                 component("CancelCloses")],
               children=[
        label("Title", "Settings", [0, 290], [600, 50], 36, GOLD),
        slider(root, "Music", "Music", [80, 210], "SetMusicVolume"),
        slider(root, "Effects", "Effects", [80, 145], "SetEffectsVolume"),
        *steps,
        button("Bindings", "Key bindings", [-320, -140], [300, 58],
               [show(parent, "bindings")], font=24),
        button("ShowControls", "Controls list", [0, -140], [300, 58],
               [show(parent, "controls")], font=24),
        button("Reset", "Reset to defaults", [320, -140], [300, 58],
               [call(root, "SettingsPanel", "ResetAll")], sprite="button_grey", font=24),
        label("Note", "Saved at once. Escape or Close goes back.", [0, -205], [800, 30], 20, DIM),
        button("Close", "Close", [0, -265], [220, 60], [hide(parent, "settings")]),
    ], active=False)


def bindings_panel(parent):
    root = paths(parent)["bindings"]
    top, step = 232, 25
    lines, rows, cells = [], [], []
    for line in range(BINDING_LINES):
        y = top - step * line
        name = f"Line{line}"
        children = [label("Caption", "", [-470, 0], [220, 24], 18, WHITE, align="MiddleRight")]
        for cell in range(CELLS):
            children.append(button(f"Cell{cell}", "", [-260 + 190 * cell, 0], [180, 23],
                                   [call(root, "BindingsPanel", "Capture", line * CELLS + cell)],
                                   sprite="button_grey", font=17))
            cells.append(f"{root}/{name}/Cell{cell}/Label")
        rows.append(f"{root}/{name}/Caption")
        lines.append(obj(name, components=[component("RectTransform", anchoredPosition=[0, y],
                                          sizeDelta=[1200, step])], children=children))
    header = [label(f"Column{i}", caption, [-260 + 190 * i, 262], [180, 26], 18, GOLD)
              for i, caption in enumerate(COLUMNS)]
    return obj("BindingsPanel", components=[component("RectTransform", sizeDelta=[1240, 700]),
                                 component("Image", sprite="panel"), component("ModalPanel"),
                                 component("BindingsPanel", RowLabels=rows, CellLabels=cells,
                                           Hint=f"{root}/Hint"),
                                 component("CancelCloses")],
               children=[label("Title", "Key bindings", [0, 310], [600, 44], 32, GOLD),
                         *header, *lines,
                         label("Hint", "", [0, -278], [1150, 28], 20, WHITE),
                         button("Reset", "Reset to defaults", [-160, -318], [280, 50],
                                [call(root, "BindingsPanel", "ResetBindings")],
                                sprite="button_grey", font=22),
                         button("Back", "Back", [160, -318], [220, 50],
                                [hide(parent, "bindings")], font=24)],
               active=False)


def controls_panel(parent):
    root = paths(parent)["controls"]
    return obj("ControlsPanel", components=[component("RectTransform", sizeDelta=[1180, 680]),
                                 component("Image", sprite="panel"), component("ModalPanel"),
                                 component("ControlsPanel", Listing=f"{root}/Listing",
                                           Listing2=f"{root}/Listing2"),
                                 component("CancelCloses")],
               children=[label("Title", "Controls", [0, 300], [600, 44], 32, GOLD),
                         label("Listing", "", [-285, 10], [560, 540], 19, WHITE,
                               align="UpperLeft"),
                         label("Listing2", "", [295, 10], [560, 540], 19, WHITE,
                               align="UpperLeft"),
                         label("Note", "On a touch screen the on-screen sticks and buttons "
                               "work the same names.", [0, -272], [1000, 28], 20, DIM),
                         button("Back", "Back", [0, -310], [220, 50],
                                [hide(parent, "controls")], font=24)],
               active=False)


def panels(parent):
    p = paths(parent)
    return [obj("Panel Switch", components=[component("RectTransform", sizeDelta=[0, 0]),
                                 component("MenuPanels"),
                                 component("ClosedOnReopen", Panels=[
                                     p["settings"], p["bindings"], p["controls"]])]), settings_panel(parent),
            bindings_panel(parent), controls_panel(parent)]
