"""The level's heads-up display and its rules objects.

The canvas is laid out for 1280 x 720 and scales with the window, keeping that rect on screen.
Every panel button calls the level's own behaviours through a click list: the score checker "Level Rules" (Manager,
LevelTargets, Missions: the level-complete panel's buttons, the camera button) and the level
flow "Level Flow" (GameDialogs, GameManager: play, pause, resume, restart, main menu, the break
panels). Paths of the objects other modules refer to are the constants below.
"""

import math

from frontend import settings

from . import hints, icons
from .scene import call, component, obj

CANVAS = "Canvas"
RULES = "Level Rules"
FLOW = "Level Flow"
CONTROLS = f"{CANVAS}/Controls"
# Inside the controls, all but the joysticks: what only the robot's forms use. The object
# transformation switches it off while a shape is live, so the hidden robot takes no orders.
ROBOT_BUTTONS = f"{CONTROLS}/Robot Buttons"
HEALTH = f"{CANVAS}/ScoreBar/Health"
HEALTH_FILL = f"{CANVAS}/ScoreBar/Health/Fill"
FAILED_PANEL = f"{CANVAS}/FailedPanel"
# In the controls, so that whatever hides the controls (pause, a panel, the level's end) hides
# the minimap with them.
MINIMAP = f"{CONTROLS}/Minimap"
LOCK_TEXT = f"{CANVAS}/LockText"
PAUSE_PANEL = f"{CANVAS}/PausePanel"

WHITE = [1, 1, 1, 1]
INK = [0.08, 0.07, 0.05, 1]
ORANGE = [0.95, 0.55, 0.12, 1]
DARK = [0, 0, 0, 0.55]
PANEL = [0.08, 0.1, 0.14, 0.88]


def rect(anchor, pivot, position, size, anchor_max=None):
    return component("RectTransform", anchorMin=anchor, anchorMax=anchor_max or anchor,
                     pivot=pivot, anchoredPosition=position, sizeDelta=size)


def widget(name, anchor, pivot, position, size, components=(), children=None, active=True,
           anchor_max=None):
    return obj(name, components=[rect(anchor, pivot, position, size, anchor_max)] +
               list(components), children=children, active=active)


def text(value, size=24, colour=WHITE, align="MiddleCenter"):
    return component("Text", text=value, fontSize=size, alignment=align, color=colour,
                     raycastTarget=False)


def label(name, value, anchor, pivot, position, size, font=24, colour=WHITE,
          align="MiddleCenter", active=True):
    return widget(name, anchor, pivot, position, size, [text(value, font, colour, align)],
                  active=active)


def fill(name, value=1.0, colour=ORANGE):
    return widget(name, [0, 0], [0, 0.5], [0, 0], [0, 0],
                  [component("Image", color=colour, fillAmount=value, fillMethod="Horizontal",
                             raycastTarget=False)],
                  anchor_max=[1, 1])


def button(name, caption, anchor, pivot, position, size, calls, colour=ORANGE, active=True,
           font=26):
    return widget(name, anchor, pivot, position, size,
                  [component("Image", color=colour), component("Button", onClick=calls)],
                  children=[widget("Label", [0, 0], [0.5, 0.5], [0, 0], [0, 0],
                                   [text(caption, font, INK)], anchor_max=[1, 1])],
                  active=active)


# ---- the thumb layout -------------------------------------------------------------------------
# Sizes and places in reference pixels of the 1280 x 720 canvas. The canvas "Expand"s: it
# scales by the smaller of the width and height ratios, so the 1280 x 720 rect always fits and
# a 21:9 window (about 1680 x 720 of them) or a 4:3 one (1280 x 960) only adds room between
# the corners. Everything is anchored to a corner or the top centre and fits the 1280 x 720
# rect without touching (tests/game/level/hud_layout_test.cpp lays it out).
ACTION = 84  # an action button, big enough for a thumb
STICK = 200
STICK_MARGIN = 30
STICK_CENTRE = STICK_MARGIN + STICK / 2
# The action buttons sit in two rings around the camera stick in the lower right corner.
# Their rects (what takes a press) stay apart, which rounder spacing would not keep.
RINGS = ((205, (90, 135, 180)), (330, (90, 112.5, 135, 157.5, 180)))
# Beside the rings, nearer the middle: taking off and landing, and what shows only now and then
# (pick up, throw, game mode 3's fire).
SIDE_SLOTS = ([-560, 90], [-560, 200], [-560, 310], [-560, 420])
# Above the move stick: climbing and sinking while flying.
UP_SLOT, DOWN_SLOT = [72, 390], [72, 290]
FORM_SIZE = 60
FORM_STEP = 68
FORM_SLOTS = 8  # the six forms and the walking robot's two shapes


def ring_slot(ring, index):
    """The centre of an action button, from the screen's lower right corner."""
    radius, angles = RINGS[ring]
    a = math.radians(angles[index])
    return [round(-STICK_CENTRE + radius * math.cos(a), 1),
            round(STICK_CENTRE + radius * math.sin(a), 1)]


def form_slot(index):
    """The centre of a form button in the row along the top, from the top centre."""
    return [(index - (FORM_SLOTS - 1) / 2) * FORM_STEP, -12 - FORM_SIZE / 2]


def icon_button(name, caption, icon, centre, calls=None, held_name=None, anchor=(1, 0),
                size=ACTION, colour=ORANGE, plate="plate_round", active=True, components=(),
                held_calls=None):
    """A pictogram on a plate with a short caption under it. With `held_name` it is held like a
    key (that named button while a finger is on it, "" for none, running the press and release
    lists of `held_calls`), else a click runs `calls`."""
    if held_name is not None:
        press = component("OnScreenButton", buttonName=held_name, **(held_calls or {}))
    else:
        press = component("Button", onClick=calls or [])
    label_size = max(11, round(size * 0.16))
    return widget(name, list(anchor), [0.5, 0.5], centre, [size, size], [
        component("Image", sprite=icons.sprite(plate), color=colour), press, *components],
        children=[
            widget("Icon", [0.5, 0.5], [0.5, 0.5], [0, size * 0.1], [size * 0.6, size * 0.6],
                   [component("Image", sprite=icons.sprite(icon), color=WHITE,
                              raycastTarget=False)]),
            widget("Label", [0, 0], [0.5, 0], [0, size * 0.04], [0, label_size + 4],
                   [text(caption, label_size, INK)], anchor_max=[1, 0])],
        active=active)


def ring_button(name, caption, icon, ring, index, **kwargs):
    return icon_button(name, caption, icon, ring_slot(ring, index), **kwargs)


def form_button(name, caption, icon, index, calls, colour=ORANGE):
    return icon_button(name, caption, icon, form_slot(index), calls, anchor=(0.5, 1),
                       size=FORM_SIZE, colour=colour, plate="plate_square")


def panel(name, title, buttons, active=False, subtitle=None):
    children = [label("Title", title, [0.5, 1], [0.5, 1], [0, -24], [560, 50], 38)]
    if subtitle:
        children.append(subtitle)
    for i, (bname, caption, calls) in enumerate(buttons):
        children.append(button(bname, caption, [0.5, 0], [0.5, 0],
                               [0, 24 + 70 * (len(buttons) - 1 - i)], [300, 56], calls))
    height = 130 + 70 * len(buttons) + (50 if subtitle else 0)
    # Modal: while it is up, it draws on top and nothing else on the screen takes a press.
    return widget(name, [0.5, 0.5], [0.5, 0.5], [0, 0], [600, height],
                  [component("Image", color=PANEL), component("ModalPanel")], children=children,
                  active=active)


def rules_call(cls, method, argument=None):
    return call(RULES, cls, method, argument)


def flow_call(method, argument=None):
    return call(FLOW, "GameManager", method, argument)


def score_bar():
    """The level and the points, compact in the top left corner, left of the form row; under
    them, while the game mode shows them, the robot's health and the enemies' line on a backdrop
    of their own that hides with the health bar, so game mode 1 shows no empty box."""
    top = [0, 1]
    return widget("ScoreBar", [0, 1], [0, 1], [12, -12], [260, 68],
                  [component("Image", color=DARK, raycastTarget=False)], children=[
        label("LevelCaption", "Level", top, [0, 1], [10, -4], [70, 28], 22,
              align="MiddleLeft"),
        label("Level", "", top, [0, 1], [80, -4], [120, 28], 22, align="MiddleLeft"),
        label("Level1", "", top, [0, 1], [80, -4], [120, 28], 22, align="MiddleLeft"),
        label("Level2", "", top, [0, 1], [80, -4], [120, 28], 22, align="MiddleLeft"),
        widget("Coin", top, [0, 1], [10, -36], [26, 26],
               [component("Image", color=[1, 0.82, 0.2, 1], raycastTarget=False)]),
        label("SText", "0", top, [0, 1], [44, -34], [200, 30], 24, align="MiddleLeft"),
        label("SText1", "", top, [0, 1], [44, -34], [200, 30], 24, align="MiddleLeft"),
        label("SText2", "", top, [0, 1], [44, -34], [200, 30], 24, align="MiddleLeft"),
        # The robot's hit points as a draining bar; its first child is the backdrop of the
        # health and enemies rows, reaching down under the enemies' line.
        widget("Health", top, [0, 1], [10, -74], [240, 16],
               [component("Image", color=[0.2, 0.05, 0.05, 0.9], raycastTarget=False),
                component("HealthText", healthImage=HEALTH_FILL)],
               children=[widget("Backdrop", [0, 1], [0, 1], [-10, 6], [260, 50],
                                [component("Image", color=DARK, raycastTarget=False)]),
                         fill("Fill", 1.0, [0.85, 0.15, 0.12, 1])]),
        label("EnemyLeft1", "Enemies", top, [0, 1], [10, -94], [240, 22], 18,
              align="MiddleLeft"),
    ])


def targets():
    """The target of game mode 3 (the texts are indexed by that mode's level). It is the score
    checker's second enemy counter, so game mode 1, whose target is in the score bar, hides it."""
    return widget("Targets", [0.5, 1], [0.5, 1], [0, -84], [420, 64],
                  [component("Image", color=DARK, raycastTarget=False)], children=[
        label("TargetText", "", [0.5, 1], [0.5, 1], [0, -4], [400, 30], 22),
        label("KillEnemies", "", [0.5, 1], [1, 1], [0, -32], [120, 30], 24, align="MiddleRight"),
        label("TotalKill", "", [0.5, 1], [0, 1], [0, -32], [120, 30], 24, align="MiddleLeft"),
    ])


def statement():
    """The mission panel: the message typed into it, and the play group that the level flow
    shows half a second in, when it freezes the game. "Read the mission" lets time run so the
    message types out; "Start" also hides the panel and gives the player the controls."""
    return widget("Statement", [0.5, 0.5], [0.5, 0.5], [0, 40], [760, 300],
                  [component("Image", color=PANEL), component("ModalPanel")], children=[
        label("Caption", "Mission", [0.5, 1], [0.5, 1], [0, -16], [700, 44], 34,
              ORANGE),
        label("MissionText", "", [0.5, 0.5], [0.5, 0.5], [0, 10], [700, 120], 28),
        widget("PlayButton", [0.5, 0], [0.5, 0], [0, 20], [640, 56], active=False, children=[
            button("Read", "Read the mission", [0, 0.5], [0, 0.5], [0, 0], [300, 56],
                   [flow_call("StartGame")]),
            button("Start", "Start", [1, 0.5], [1, 0.5], [0, 0], [300, 56],
                   [flow_call("StartGame"), rules_call("Missions", "startMission")]),
        ]),
    ])


CONTROLLER = "Robot Controls"   # the object tagged "controls": the transformation controller
CONTROLS_TAG = "controls"
# Every weapon launcher, the robot's and the enemies', calls the controller back for each shot.
SHOT_LISTENER = {"shotListenerTag": CONTROLS_TAG, "shotCall": "onfirewithweaponsystem"}
FORM_BUTTONS = [  # caption, icon, operation, argument: the ground vehicle and the bike are locked
    ("Robot", "robot", "start_transformationto_Obj", "robot"),
    ("Car", "car", "start_transformationto_Obj", "car"),
    ("Leopard", "leopard", "locktext", "leopard"),
    ("Bike", "bike", "locktext", "bike"),
    ("Heli", "helicopter", "start_transformationto_Obj", "helicopter"),
    ("Plane", "plane", "start_transformationto_Obj", "plane"),
]


def robot_call(method, argument=None):
    return call(CONTROLLER, "RO888RoboTransformControler", method, argument)


def controls(forms, extra=()):
    """The in-level controls: the two joysticks, which the shapes of the object transformation
    read too, and the robot's buttons (ROBOT_BUTTONS): the fire button (the score checker hides
    it in game modes 1 and 2), the form buttons (the spawner shows them for robots 0 and 1), the
    take-off and landing sets, one attack set per robot with its rocket button and, for the
    walking robot, its action buttons (the spawner shows the selected robot's), and the `extra`
    widgets (the weapon selector's buttons)."""
    attack = []
    for form in forms:
        children = [ring_button("Rocket", "ROCKET", "rocket", 1, 2, calls=[robot_call("onfire")],
                                colour=[0.85, 0.3, 0.15, 0.9])]
        if form == "robot":
            # The walking robot's actions, read as the named buttons of its on-foot control:
            # the ones a fight needs nearest the thumb.
            for name, caption, icon, ring, index in (
                    ("Jump", "JUMP", "jump", 0, 0), ("kick", "KICK", "kick", 0, 1),
                    ("GroundPunch", "PUNCH", "punch", 0, 2), ("Sprint", "RUN", "run", 1, 0),
                    ("Crouch", "DUCK", "duck", 1, 1)):
                children.append(touch_button(name, caption, icon, ring_slot(ring, index)))
            # The car actions, shown by the context buttons when a car is in reach or held.
            for slot, (name, caption, icon, method) in enumerate((
                    ("CarPick", "PICK UP", "pick_up", "PickTheCar"),
                    ("CarThrow", "THROW", "throw", "ThrowTheCar"))):
                children.append(icon_button(name, caption, icon, SIDE_SLOTS[1 + slot],
                                            [call(form, "MyThirdPersonCharacter", method)],
                                            active=False))
        attack.append(widget(form, [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1],
                             active=False, children=children))
    form_buttons = [form_button(name, name, icon, i, [robot_call(method, argument)])
                    for i, (name, icon, method, argument) in enumerate(FORM_BUTTONS)]
    robot_buttons = widget(ROBOT_BUTTONS.split("/")[-1], [0, 0], [0, 0], [0, 0], [0, 0],
                           anchor_max=[1, 1], children=[
        icon_button("Shoot", "FIRE", "fire", SIDE_SLOTS[3], [robot_call("onfire")],
                    colour=[0.85, 0.2, 0.15, 0.9]),
        widget("Forms", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1],
               children=form_buttons, active=False),
        widget("Ground", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1], children=[
            icon_button("TakeOff", "TAKE OFF", "take_off", SIDE_SLOTS[0],
                        [robot_call("onflymode", True)])]),
        widget("Flight", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1], active=False,
               children=[icon_button("Land", "LAND", "land", SIDE_SLOTS[0],
                                     [robot_call("onflymode", False)])]),
        widget("Attack", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1], children=attack),
        *extra,
    ])
    return widget("Controls", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1], children=[
        joystick("Joystick", [STICK_MARGIN, STICK_MARGIN], "Horizontal", "Vertical"),
        # The camera's stick in the other lower corner, as twin-stick games place it, with the
        # action buttons in rings around it.
        joystick("Joystick2", [-STICK_MARGIN, STICK_MARGIN], "Horizontal2", "Vertical2",
                 active=False, anchor=[1, 0], marks="stick_camera"),
        robot_buttons,
        minimap(),
    ])


def minimap():
    return widget("Minimap", [1, 1], [1, 1], [-12, -12], [150, 150],
                  [component("Image", color=[0.1, 0.16, 0.12, 0.75], raycastTarget=False),
                   component("Minimap", player="robot", range=120, mapRadius=75,
                             icons=hints.ICONS)],
                  children=[widget("You", [0.5, 0.5], [0.5, 0.5], [0, 0], [12, 12],
                                   [component("Image", color=[0.2, 0.6, 1.0, 1],
                                              raycastTarget=False)])])


def joystick(name, position, horizontal, vertical, active=True, anchor=(0, 0),
             marks="stick_move", path=None):
    """A thumb stick at a bottom corner: the ring is its drag area, the knob follows."""
    path = path or f"{CONTROLS}/{name}"
    return widget(name, list(anchor), list(anchor), position, [STICK, STICK], [
        component("Image", sprite=icons.sprite(marks), color=WHITE),
        component("OnScreenJoystick", knob=f"{path}/Knob", radius=80,
                  horizontalAxis=horizontal, verticalAxis=vertical)], children=[
        widget("Knob", [0.5, 0.5], [0.5, 0.5], [0, 0], [84, 84],
               [component("Image", sprite=icons.sprite("knob"), color=[1, 1, 1, 0.75],
                          raycastTarget=False)])], active=active)


HELD = [0.95, 0.55, 0.12, 0.85]


def touch_button(name, caption, icon, centre, anchor=(1, 0), button_name=None):
    """A round button held like a key: the named button (`name` unless given) while a finger is
    on it."""
    return icon_button(name, caption, icon, centre, held_name=button_name or name,
                       anchor=anchor, colour=HELD)


def pause_panel():
    """The pause panel, with the settings and controls screens opened from it over it."""
    pause = panel("PausePanel", "Paused", [
        ("Resume", "Resume", [flow_call("OnTapResume")]),
        ("Settings", "Settings", [settings.show(PAUSE_PANEL, "settings")]),
        ("ControlsScreen", "Controls", [settings.show(PAUSE_PANEL, "controls")]),
        ("Restart", "Restart", [flow_call("OnTapRestart")]),
        ("Main", "Main menu", [flow_call("OnTapMain")])])
    pause["children"] += settings.panels(PAUSE_PANEL)
    return pause


def canvas(forms, extra_controls=()):
    return obj(CANVAS, components=[component("Canvas", referenceWidth=1280, referenceHeight=720,
                                             screenMatchMode="Expand")], children=[
        score_bar(),
        targets(),
        controls(forms, extra_controls),
        # The level's hint line, below the form row and the target, and what shows the map's
        # icons of its kind.
        widget("Hint", [0.5, 1], [0.5, 1], [0, -152], [760, 28],
               [text("", 20, [1, 0.92, 0.6, 1]),
                component("LevelHint", Hint=f"{CANVAS}/Hint", Map=MINIMAP, **hints.tables())]),
        # Left of the minimap. The pause button's caption is its pictogram.
        widget("PauseButton", [1, 1], [0.5, 0.5], [-204, -42], [60, 60], [
            component("Image", sprite=icons.sprite("plate_round"), color=ORANGE),
            component("Button", onClick=[flow_call("OnTapPause")])], children=[
            widget("Label", [0, 0], [0.5, 0.5], [0, 0], [0, 0], [text("II", 28, INK)],
                   anchor_max=[1, 1])]),
        icon_button("CameraButton", "CAM", "camera", [-204, -112],
                    [rules_call("Manager", "CamRotate")], anchor=(1, 1), size=60),
        label("LockText", "", [0.5, 0.5], [0.5, 0.5], [0, -160], [700, 40], 28, ORANGE,
              active=False),
        statement(),
        pause_panel(),
        panel("CompletePanel", "Level complete!", [
            ("Next", "Next level", [rules_call("Manager", "Btn_Next")]),
            ("Main", "Main menu", [rules_call("Manager", "Btn_Main")]),
            ("Restart", "Play again", [rules_call("Manager", "Restart")])]),
        panel("FailedPanel", "Your robot is wrecked", [
            ("Restart", "Try again", [flow_call("OnTapRestart")]),
            ("Main", "Main menu", [flow_call("OnTapMain")])]),
        panel("Rate", "Enjoying Mechtown?", [
            ("RateNow", "Rate it", [flow_call("OnRate")]),
            ("Later", "Later", [flow_call("OnLater")])]),
        panel("CAdd", "Take a break", [
            ("Close", "Close", [flow_call("closeCAdds")])],
            subtitle=label("Note", "A short pause every ten minutes of play", [0.5, 1], [0.5, 1],
                           [0, -80], [560, 36], 22)),
        widget("Timer", [0.5, 1], [0.5, 1], [0, -186], [90, 90],
               [component("Image", color=DARK, raycastTarget=False)], active=False, children=[
            widget("TimerImg", [0, 0], [0.5, 0.5], [0, 0], [0, 0],
                   [component("Image", color=ORANGE, fillAmount=1.0, fillMethod="Radial360",
                              raycastTarget=False)], anchor_max=[1, 1]),
            label("TimerTxt", "5", [0.5, 0.5], [0.5, 0.5], [0, 0], [90, 90], 44),
        ]),
    ])


TARGET_TEXTS = ["", "Destroy 6 buildings", "Destroy 4 cars", "Destroy 6 trees",
                "Destroy 4 civilians", "Destroy 9 buildings", "Destroy 8 cars",
                "Destroy 20 trees", "Destroy 8 civilians", "Destroy 15 buildings",
                "Destroy 20 buildings", ""]

SOUNDS = {"bgMusic": "bg_music", "buttonClick": "button_click", "DinosaurSound": "dinosaur_roar",
          "Loading_Sound": "loading", "Failed": "level_failed", "Complete": "level_complete",
          "horn": "horn", "TreeClip": "tree_fall", "CarCollisonClip": "car_crash",
          "HouseCollisionClip": "house_collapse", "BrickWallCollisionClip": "brick_wall",
          "MailBoxClip": "mailbox", "MetalFenceClip": "metal_fence",
          "StreetLightsClip": "street_lights", "BarrelClip": "barrel", "woodenclip": "wooden",
          "GasCylinder": "gas_cylinder", "Polesoundclip": "pole", "Helpsound": "help_male",
          "SoundFemale": "help_female"}


def rules(heli):
    """The score checker, the target display and the mission sequencer, on one object whose
    audio source plays the level-complete buttons' sound."""
    return obj(RULES, components=[
        component("AudioSource", playOnAwake=False),
        component("Manager", ScoreBar=f"{CANVAS}/ScoreBar", CompletePanel=f"{CANVAS}/CompletePanel",
                  FailedPanel=FAILED_PANEL, PausePanel=f"{CANVAS}/PausePanel",
                  Controls=CONTROLS, PauseButton=f"{CANVAS}/PauseButton",
                  CameraButton=f"{CANVAS}/CameraButton", Buttonsound="button_click",
                  SText=f"{CANVAS}/ScoreBar/SText", SText1=f"{CANVAS}/ScoreBar/SText1",
                  SText2=f"{CANVAS}/ScoreBar/SText2", Level=f"{CANVAS}/ScoreBar/Level",
                  Level1=f"{CANVAS}/ScoreBar/Level1", Level2=f"{CANVAS}/ScoreBar/Level2",
                  coinimage=f"{CANVAS}/ScoreBar/Coin", health=HEALTH,
                  shootbtn=f"{ROBOT_BUTTONS}/Shoot", enemyleft1=f"{CANVAS}/ScoreBar/EnemyLeft1",
                  enemyleft2=f"{CANVAS}/Targets", heli=heli),
        component("LevelTargets", LevelBasedText=TARGET_TEXTS,
                  targettext=f"{CANVAS}/Targets/TargetText",
                  killenemies=f"{CANVAS}/Targets/KillEnemies",
                  TotalKill=f"{CANVAS}/Targets/TotalKill"),
        component("Missions", missionTextMesh=f"{CANVAS}/Statement/MissionText",
                  statementPanel=f"{CANVAS}/Statement", controls=CONTROLS),
    ])


# Seconds of play between timed breaks: ten minutes, about two levels, so that a break never cuts
# into most levels (see docs/level.md).
BREAK_EVERY = 600


def flow(touch_back, controls_back):
    """The dialog set and the level flow manager. All touch controls live in Controls, which
    is the dialog set's GameControls, so that resuming from the pause panel brings them back."""
    return obj(FLOW, components=[
        component("AudioSource", playOnAwake=False),
        component("GameDialogs", successPanel=f"{CANVAS}/CompletePanel",
                  failedPanel=FAILED_PANEL, pausedPanel=f"{CANVAS}/PausePanel",
                  GameControls=CONTROLS, PauseBtn=f"{CANVAS}/PauseButton", mobileControls=None,
                  lvlComplete="level_complete", lvlFail="level_failed",
                  buttonSound="button_click"),
        component("GameManager", PlayButton=f"{CANVAS}/Statement/PlayButton", CAdd=f"{CANVAS}/CAdd",
                  Rate=f"{CANVAS}/Rate", TimeDelay=BREAK_EVERY, obj1=touch_back, obj2=controls_back,
                  Controls=CONTROLS, TimerTxt=f"{CANVAS}/Timer/TimerTxt",
                  TimerImg=f"{CANVAS}/Timer/TimerImg", TimerParent=f"{CANVAS}/Timer"),
        component("PauseKey"),
    ])


def sound_player():
    return obj("Sound", components=[component("AudioScript", **SOUNDS)])
