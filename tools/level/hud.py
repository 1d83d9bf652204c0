"""The level's heads-up display and its rules objects.

The canvas is laid out for 1280 x 720 and scales with the window. Every panel button calls the
level's own behaviours through a click list: the score checker "Level Rules" (Manager,
LevelTargets, Missions: the level-complete panel's buttons, the camera button) and the level
flow "Level Flow" (GameDialogs, GameManager: play, pause, resume, restart, main menu, the break
panels). Paths of the objects other modules refer to are the constants below.
"""

from frontend import settings

from . import hints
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
    top = [0, 1]
    return widget("ScoreBar", [0, 1], [0, 1], [12, -12], [324, 150],
                  [component("Image", color=DARK, raycastTarget=False)], children=[
        label("LevelCaption", "Level", top, [0, 1], [12, -8], [90, 34], 26,
              align="MiddleLeft"),
        label("Level", "", top, [0, 1], [100, -8], [120, 34], 26, align="MiddleLeft"),
        label("Level1", "", top, [0, 1], [100, -8], [120, 34], 26, align="MiddleLeft"),
        label("Level2", "", top, [0, 1], [100, -8], [120, 34], 26, align="MiddleLeft"),
        widget("Coin", top, [0, 1], [12, -50], [30, 30],
               [component("Image", color=[1, 0.82, 0.2, 1], raycastTarget=False)]),
        label("SText", "0", top, [0, 1], [52, -48], [200, 34], 28, align="MiddleLeft"),
        label("SText1", "", top, [0, 1], [52, -48], [200, 34], 28, align="MiddleLeft"),
        label("SText2", "", top, [0, 1], [52, -48], [200, 34], 28, align="MiddleLeft"),
        # The robot's hit points as a draining bar.
        widget("Health", top, [0, 1], [12, -92], [300, 20],
               [component("Image", color=[0.2, 0.05, 0.05, 0.9], raycastTarget=False),
                component("HealthText", healthImage=HEALTH_FILL)],
               children=[fill("Fill", 1.0, [0.85, 0.15, 0.12, 1])]),
        label("EnemyLeft1", "Enemies", top, [0, 1], [12, -118], [200, 26], 20,
              align="MiddleLeft"),
    ])


def targets():
    """The target of game mode 3 (the texts are indexed by that mode's level). It is the score
    checker's second enemy counter, so game mode 1, whose target is in the score bar, hides it."""
    return widget("Targets", [0.5, 1], [0.5, 1], [0, -12], [420, 70],
                  [component("Image", color=DARK, raycastTarget=False)], children=[
        label("TargetText", "", [0.5, 1], [0.5, 1], [0, -4], [400, 30], 22),
        label("KillEnemies", "", [0.5, 1], [1, 1], [0, -36], [120, 30], 24, align="MiddleRight"),
        label("TotalKill", "", [0.5, 1], [0, 1], [0, -36], [120, 30], 24, align="MiddleLeft"),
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
FORM_BUTTONS = [  # caption, operation, argument: the ground vehicle and the bike are locked
    ("Robot", "start_transformationto_Obj", "robot"),
    ("Car", "start_transformationto_Obj", "car"),
    ("Leopard", "locktext", "leopard"),
    ("Bike", "locktext", "bike"),
    ("Heli", "start_transformationto_Obj", "helicopter"),
    ("Plane", "start_transformationto_Obj", "plane"),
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
    def rocket(form):
        return button("Rocket", "ROCKET", [1, 0], [1, 0], [0, 0], [100, 100],
                      [robot_call("onfire")], colour=[0.85, 0.3, 0.15, 0.85], font=22)

    attack = []
    for form in forms:
        children = [rocket(form)]
        if form == "robot":
            # The walking robot's actions, read as the named buttons of its on-foot control.
            for name, caption, x, y in (("Jump", "JUMP", -110, 0), ("kick", "KICK", 0, 110),
                                        ("GroundPunch", "PUNCH", -110, 110),
                                        ("Sprint", "RUN", -220, 0), ("Crouch", "DUCK", -220, 110)):
                children.append(touch_button(name, caption, [x, y]))
            # The car actions, shown by the context buttons when a car is in reach or held.
            for name, caption, method in (("CarPick", "PICK UP", "PickTheCar"),
                                          ("CarThrow", "THROW", "ThrowTheCar")):
                children.append(button(name, caption, [1, 0], [1, 0], [0, 220], [100, 60],
                                       [call(form, "MyThirdPersonCharacter", method)],
                                       active=False, font=20))
        attack.append(widget(form, [1, 0], [1, 0], [-30, 30], [320, 210], active=False,
                             children=children))
    form_buttons = [button(name, name, [0, 0.5], [0, 0.5], [i * 92, 0], [84, 44],
                           [robot_call(method, argument)], font=20)
                    for i, (name, method, argument) in enumerate(FORM_BUTTONS)]
    robot_buttons = widget(ROBOT_BUTTONS.split("/")[-1], [0, 0], [0, 0], [0, 0], [0, 0],
                           anchor_max=[1, 1], children=[
        button("Shoot", "FIRE", [1, 0], [1, 0], [-40, 300], [120, 120], [robot_call("onfire")],
               colour=[0.85, 0.2, 0.15, 0.8]),
        widget("Forms", [0.5, 0], [0.5, 0], [0, 16], [6 * 92 - 8, 44], children=form_buttons,
               active=False),
        widget("Ground", [1, 1], [1, 1], [-12, -204], [120, 56], children=[
            button("TakeOff", "TAKE OFF", [0, 0], [0, 0], [0, 0], [120, 56],
                   [robot_call("onflymode", True)], font=20)]),
        widget("Flight", [1, 1], [1, 1], [-12, -204], [120, 56], active=False, children=[
            button("Land", "LAND", [0, 0], [0, 0], [0, 0], [120, 56],
                   [robot_call("onflymode", False)], font=20)]),
        widget("Attack", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1], children=attack),
        *extra,
    ])
    return widget("Controls", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1], children=[
        joystick("Joystick", [40, 40], "Horizontal", "Vertical"),
        # The camera's stick on the right, as twin-stick games place it, clear of the form
        # buttons along the bottom and of the action buttons in the corner.
        joystick("Joystick2", [-400, 80], "Horizontal2", "Vertical2", active=False,
                 anchor=[1, 0]),
        robot_buttons,
        minimap(),
    ])


def minimap():
    return widget("Minimap", [1, 1], [1, 1], [-12, -12], [180, 180],
                  [component("Image", color=[0.1, 0.16, 0.12, 0.75], raycastTarget=False),
                   component("Minimap", player="robot", range=120, mapRadius=90,
                             icons=hints.ICONS)],
                  children=[widget("You", [0.5, 0.5], [0.5, 0.5], [0, 0], [12, 12],
                                   [component("Image", color=[0.2, 0.6, 1.0, 1],
                                              raycastTarget=False)])])


def joystick(name, position, horizontal, vertical, active=True, anchor=(0, 0)):
    """A thumb stick at a bottom corner: the ring is its drag area, the knob follows."""
    return widget(name, list(anchor), list(anchor), position, [200, 200], [
        component("Image", color=[0, 0, 0, 0.35]),
        component("OnScreenJoystick", knob=f"{CONTROLS}/{name}/Knob", radius=80,
                  horizontalAxis=horizontal, verticalAxis=vertical)], children=[
        widget("Knob", [0.5, 0.5], [0.5, 0.5], [0, 0], [84, 84],
               [component("Image", color=[1, 1, 1, 0.6], raycastTarget=False)])], active=active)


def touch_button(name, caption, position):
    """A round-ish button held like a key: the named button `name` while a finger is on it."""
    return widget(name, [1, 0], [1, 0], position, [100, 100], [
        component("Image", color=[0.95, 0.55, 0.12, 0.75]),
        component("OnScreenButton", buttonName=name)], children=[
        widget("Label", [0, 0], [0.5, 0.5], [0, 0], [0, 0], [text(caption, 22, INK)],
               anchor_max=[1, 1])])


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
    return obj(CANVAS, components=[component("Canvas", referenceWidth=1280,
                                             referenceHeight=720)], children=[
        score_bar(),
        targets(),
        controls(forms, extra_controls),
        # The level's hint line, below the score bar and the target, and what shows the map's
        # icons of its kind.
        widget("Hint", [0.5, 1], [0.5, 1], [0, -170], [900, 30],
               [text("", 20, [1, 0.92, 0.6, 1]),
                component("LevelHint", Hint=f"{CANVAS}/Hint", Map=MINIMAP, **hints.tables())]),
        button("PauseButton", "II", [1, 1], [1, 1], [-204, -12], [64, 64],
               [flow_call("OnTapPause")], font=30),
        button("CameraButton", "CAM", [1, 1], [1, 1], [-204, -88], [64, 64],
               [rules_call("Manager", "CamRotate")], font=20),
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
        widget("Timer", [0.5, 1], [0.5, 1], [0, -100], [90, 90],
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
