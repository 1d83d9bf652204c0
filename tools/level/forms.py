"""The player's robot in its five forms, one scene object each, named as the transformation
controller knows them: "robot" (walking), "car" (ground vehicle), "bike", "helicopter" and
"plane". They are also the five player robots of the spawner: selected robot n starts as form
n, as the transformation controller's own start does (see docs/level.md). The selected one is
switched on by the spawner; in the file only the walking robot is on, standing at the
game-mode-1 level-1 marker.

Index: the vehicle forms (nozzle, flight, vehicle, wheels, drive, the car, bike, helicopter and
plane forms); forms(), the spawner and the transformation controller; the form and shape
buttons (with_form_controls .. shape_controls_canvas); the dragon, the rover and the generic
transforming model (object_shapes); their animators, clips and templates at the end."""

from . import generic, hud, weapons
from .markers import ARRAYS, LEVELS, marker_position
from . import rig
from .robots import walking_robot
from .scene import body, call, component, obj, shape, template

FORMS = ["robot", "car", "bike", "helicopter", "plane"]
ROBOT_COLOURS = {"body": [0.85, 0.32, 0.12], "trim": [0.9, 0.8, 0.3],
                 "joint": [0.25, 0.27, 0.3], "visor": [0.35, 0.85, 1.0]}
FORM_COLOUR = [0.85, 0.32, 0.12]
DARK = [0.2, 0.21, 0.24]
GLASS = [0.3, 0.7, 0.95]


def nozzle(name, position):
    """The form's rocket launcher, found by the transformation controller by its name."""
    return obj("rocketnozzle", position=position, components=[
        component("AudioSource", playOnAwake=False),
        component("Rocketbombing", bullet=template("level_rocket"),
                  muzzlePoint=f"{robot_path(name)}/rocketnozzle", speed=60,
                  rocketsound="gas_cylinder", player=f"{robot_path(name)}/rocketnozzle")])


TRANSFORM_SOUND = "metal_fence"  # the clank of the robot folding into its new form
CEILING = 150  # world height no flyer passes, above the tallest building


def flight(speed, turn, climb, min_throttle=-1.0, steer=True):
    """The form's own movement in flight mode (its gravity off)."""
    return component("FlightMovement", speed=speed, turnSpeed=turn, climbSpeed=climb,
                     minThrottle=min_throttle, ceiling=CEILING, groundClearance=1.5,
                     steer=steer)


def vehicle(name, parts, size, mass, at, yaw, extra=(), lift=0.0):
    """A form object: its body, its box (raised by `lift` above the ground for a form that
    stands on its wheels), its minimap marker, its camera point and its rocket launcher."""
    return obj(name, tag="Player", position=at, rotation=[0, yaw, 0], active=False,
               components=[body(mass=mass, kinematic=False, drag=0.1, angular_drag=0.5),
                           component("BoxCollider", size=size,
                                     center=[0, lift + size[1] / 2, 0]),
                           component("MinimapItem", color=[0.2, 0.6, 1.0, 1])] + list(extra),
               children=parts + [obj("CameraTarget", position=[0, lift + size[1], 0]),
                                 nozzle(name, [0, lift + size[1] * 0.6, size[2] / 2 + 0.5])])


def wheels(name, spots, radius, width):
    return [shape(f"Wheel {i}", "cylinder", spot, [radius * 2, width, radius * 2], DARK,
                  rotation=[0, 0, 90]) for i, spot in enumerate(spots)]


# The driving forms brake on the button the on-screen BRAKE and the jump key press.
BRAKE_BUTTON = "Jump"


def drive(name, count, radius, steering, upright=False, can_drive=True, **tuning):
    """The form's raycast vehicle, its wheels the models "Wheel 0".."Wheel n-1" (the first
    `steering` steer). The ground vehicle drives as soon as it is live; the bike's drive switch
    is turned on by its transformation."""
    fields = {"wheels": [f"{robot_path(name)}/Wheel {i}" for i in range(count)],
              "steeringWheels": steering, "wheelRadius": radius,
              "suspensionRestLength": 0.5, "canDrive": can_drive, "keepUpright": upright,
              "brakeButton": BRAKE_BUTTON}
    fields.update(tuning)
    return component("VehicleController", **fields)


def car_form(at, yaw):
    spots = [[sx * 1.7, 0.7, sz * 2.3] for sx, sz in ((-1, 1), (1, 1), (-1, -1), (1, -1))]
    parts = [shape("Body", "box", [0, 1.6, 0], [3.4, 1.4, 7], FORM_COLOUR),
             shape("Cabin", "box", [0, 2.7, -0.6], [2.8, 1, 3.2], GLASS)]
    parts += wheels("car", spots, 0.7, 0.3)
    return vehicle("car", parts, [3.4, 2.2, 7.2], 20000, at, yaw, lift=0.8, extra=[
        drive("car", 4, 0.7, 2, maxSpeed=30, engineForce=10),
        flight(30, 60, 12, min_throttle=0)])


def bike_form(at, yaw):
    parts = [shape("Frame", "box", [0, 1.6, 0], [0.8, 0.9, 3.6], FORM_COLOUR),
             shape("Seat", "box", [0, 2.2, -0.5], [0.7, 0.3, 1.2], DARK)]
    parts += wheels("bike", [[0, 0.8, 1.5], [0, 0.8, -1.5]], 0.8, 0.25)
    return vehicle("bike", parts, [1, 1.4, 4], 4000, at, yaw, lift=1.0, extra=[
        drive("bike", 2, 0.8, 1, upright=True, can_drive=False, maxSpeed=36, engineForce=12),
        flight(34, 70, 12, min_throttle=0)])


def helicopter_form(at, yaw):
    parts = [shape("Cabin", "sphere", [0, 2, 0], [3.4, 3, 5], FORM_COLOUR),
             shape("Tail", "box", [0, 2.4, -4.5], [0.6, 0.6, 5], FORM_COLOUR),
             obj("Rotor", position=[0, 4, 0], components=[
                 component("RotationTween", **{"from": [0, 0, 0], "to": [0, 360, 0]},
                           duration=0.4, style="Loop")],
                 children=[shape("Blades", "box", [0, 0, 0], [12, 0.1, 0.6], DARK)]),
             shape("Skids", "box", [0, 0.2, 0], [2.6, 0.2, 4], DARK)]
    heli = vehicle("helicopter", parts, [3.4, 4, 9], 15000, at, yaw,
                   extra=[flight(30, 70, 15)])
    # It stands on its skids and turns only about the vertical: a landing never tips it over.
    heli["components"][0]["fields"].update(freezeRotationX=True, freezeRotationZ=True)
    return heli


def plane_form(at, yaw):
    parts = [shape("Fuselage", "cylinder", [0, 2, 0], [1.6, 4.5, 1.6], FORM_COLOUR,
                   rotation=[90, 0, 0]),
             shape("Wings", "box", [0, 2, 0.5], [12, 0.2, 2.2], FORM_COLOUR),
             shape("Tail", "box", [0, 3, -3.8], [4, 0.15, 1.2], FORM_COLOUR),
             shape("Fin", "box", [0, 3.6, -3.8], [0.15, 1.6, 1.2], FORM_COLOUR),
             shape("Cockpit", "sphere", [0, 2.7, 2], [1.2, 0.8, 2], GLASS)]
    return vehicle("plane", parts, [12, 4, 9], 12000, at, yaw,
                   extra=[flight(45, 50, 12, min_throttle=0.4)])


EFFECT_COLOURS = ([1.0, 0.85, 0.2], [0.3, 0.8, 1.0], [1.0, 0.4, 0.1])


def burst(colour, size):
    """A burst of sparks in a ring's colour, thrown out each time the ring is switched on."""
    return obj("Burst", components=[component("ParticleBurst", count=60, lifetime=0.9,
                                              speed=size * 1.2, size=0.5, color=colour,
                                              playOnEnable=True)])


def transform_effects():
    """The flares around the robot while it transforms: spinning rings of light, switched on
    8 units above the robot's place."""
    effects = []
    for i, colour in enumerate(EFFECT_COLOURS):
        size = 6 + 3 * i
        ring = [shape(f"Spark {k}", "sphere", [size / 2 * (1 if k % 2 else -1), 0,
                                               size / 2 * (1 if k // 2 else -1)],
                      [1.2, 1.2, 1.2], colour, shadows=False) for k in range(4)]
        effects.append(obj(f"Effect {i}", active=False, components=[
            component("RotationTween", **{"from": [0, 0, 0], "to": [0, 360 if i % 2 else -360, 0]},
                      duration=0.8 + 0.3 * i, style="Loop")], children=ring + [burst(colour, size)]))
    return obj("Transform Effects", children=effects)


def animated_robot(at, yaw):
    """The robot model shown while a transformation plays: the walking robot's model and
    animator, without its body or control, spinning on the spot."""
    model = rig.robot_model("Animrobot", ROBOT_COLOURS)
    model.update({"position": at, "rotation": [0, yaw, 0], "active": False})
    model["components"].append(
        component("RotationTween", **{"from": [0, yaw, 0], "to": [0, yaw + 720, 0]},
                  duration=2.5, style="Once"))
    return model


def forms():
    at, yaw = marker_position("SpawnPoint", 1)
    robot = walking_robot("robot", at, yaw, ROBOT_COLOURS, hud)
    robot["active"] = False
    # At the muzzles of the weapon models on the right shoulder (weapons.py).
    robot["children"].append(nozzle("robot", [1.87, 5.15, 1.7]))
    robot["components"] += [component("Roboflycontroler"), flight(25, 60, 12, min_throttle=0)]
    weapons.add_models(robot)
    robot["children"].append(shape_buttons())
    builders = [car_form, bike_form, helicopter_form, plane_form]
    others = []
    for builder in builders:
        spot, heading = marker_position("spawn2", 1)
        others.append(builder(spot, heading))
    # Roots of their own: the kick box finds the robot's animator at the root of its hierarchy.
    extras = [animated_robot(at, yaw), transform_effects(), object_shapes(at, yaw)]
    return [robot] + others + extras


def robot_path(form):
    return form


def spawner():
    """The robot spawner: the five forms are its five player robots; each robot's camera point
    and attack set; one marker per level in each array. It switches the selected robot on (in
    the file every form is off), the form buttons for robots 0 and 1 ("gori"), and the
    game-mode-3 target display in game mode 3 ("guri1")."""
    fields = {
        "Players": [robot_path(f) for f in FORMS],
        "gori": f"{hud.ROBOT_BUTTONS}/Forms",
        "guri1": f"{hud.CANVAS}/Targets",
        "CameraTarget": [f"{robot_path(f)}/CameraTarget" for f in FORMS],
        "Attack": [f"{hud.ROBOT_BUTTONS}/Attack/{f}" for f in FORMS],
    }
    for array in ARRAYS:
        fields[array] = [f"SpawnPoints/{array}/{n}" for n in range(1, LEVELS + 1)]
    return obj("Robot Spawner", components=[component("PlayersHolder", **fields)])


def controller():
    """The transformation controller, on the object tagged "controls", and beside it the weapon
    selector with its four launchers. Its form controls (the vehicle and bike panels, the flight
    set) are part of the level's controls (see with_form_controls)."""
    return obj(hud.CONTROLLER, tag=hud.CONTROLS_TAG, components=[component(
        "RO888RoboTransformControler",
        Animrobot="Animrobot",
        Mapplayer=hud.MINIMAP,
        players=[robot_path(f) for f in FORMS],
        playercams=[f"{robot_path('robot')}/CameraTarget", "Camera Anchors/Transforming"],
        playercanvas=[f"{FORM_CANVAS}/VehiclePanel", f"{FORM_CANVAS}/BikePanel"],
        transformeffects=[f"Transform Effects/Effect {i}"
                          for i in range(len(EFFECT_COLOURS))],
        flyuibtns=[f"{hud.ROBOT_BUTTONS}/Ground", f"{FORM_CANVAS}/Flight"],
        p_joystick=f"{hud.CONTROLS}/Joystick",
        p_jJoystick2=f"{hud.CONTROLS}/Joystick2",
        current_obj=robot_path("robot"),
        lockText=hud.LOCK_TEXT,
        audio=hud.CONTROLLER,
        transformsound=TRANSFORM_SOUND),
        component("AudioSource", playOnAwake=False),
        # The leopard's button gives the lock hint before level 2, the bike's before level 3.
        component("FormButtonLock", button=f"{hud.ROBOT_BUTTONS}/Forms/Leopard", openFromLevel=2),
        component("FormButtonLock", button=f"{hud.ROBOT_BUTTONS}/Forms/Bike", openFromLevel=3),
        weapons.selector(robot_path("robot"))],
        children=[weapons.launchers()])


def with_form_controls(canvas):
    """The level's canvas with the form controls added last to the robot's buttons in its
    controls group, so that they draw over the rest, whatever hides the controls (clearing the
    display at the end of the level, pausing, a timed break) hides them too, and so does a live
    shape of the object transformation."""
    group = canvas
    for name in hud.ROBOT_BUTTONS.split("/")[1:]:
        group = next(c for c in group["children"] if c["name"] == name)
    group["children"].append(form_canvas())
    return canvas


FORM_CANVAS = f"{hud.ROBOT_BUTTONS}/Form Controls"
SHAPES = "Shapes"
def pedals(name):
    """A vehicle's panel: its driving stick in the move stick's corner (sideways steers, up
    drives, down brakes and reverses) and the brake ("Jump") where the robot's jump is. The
    camera's stick stays in the other corner."""
    path = f"{FORM_CANVAS}/{name}"
    return hud.widget(name, [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1], active=False,
                      children=[
        hud.joystick("Wheel", [hud.STICK_MARGIN, hud.STICK_MARGIN], "Horizontal", "Vertical",
                     path=f"{path}/Wheel"),
        hud.touch_button("Brake", "BRAKE", "brake", hud.ring_slot(0, 0), button_name="Jump")])


def shape_button(name, caption, icon, slot, method, argument=None):
    """In the form row's slot `slot`: the shapes sit after the six forms, and the way back to
    the robot where the robot's own form button is."""
    return hud.form_button(name, caption, icon, slot,
                           [call(SHAPES, "Transformation", method, argument)])


def flight_buttons():
    """Climb and sink, above the move stick."""
    return [hud.touch_button("Up", "UP", "up", hud.UP_SLOT, anchor=(0, 0)),
            hud.touch_button("Down", "DOWN", "down", hud.DOWN_SLOT, anchor=(0, 0))]


def form_canvas():
    """The vehicle panel (playercanvas 0), the bike panel (1), the flight set shown in the air
    (landing, climb and sink) and the buttons of the object transformation."""
    flight_set = hud.widget("Flight", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1],
                            active=False, children=[
        hud.icon_button("Land", "LAND", "land", hud.SIDE_SLOTS[0], [
            call(hud.CONTROLLER, "RO888RoboTransformControler", "onflymode", False)]),
        *flight_buttons()])
    # Each form's own controls, kept off the screen while another form is live.
    walking = f"{hud.ROBOT_BUTTONS}/Attack/robot"
    own = [(f"{FORM_CANVAS}/VehiclePanel", "car truck leopard"),
           (f"{FORM_CANVAS}/BikePanel", "bike")] + [
        (f"{walking}/{name}", "robot robo")
        for name in ("Jump", "kick", "GroundPunch", "Sprint", "Crouch", "CarPick", "CarThrow")]
    return hud.widget("Form Controls", [0, 0], [0, 0], [0, 0], [0, 0], anchor_max=[1, 1],
                      components=[component("FormControls", controller=hud.CONTROLLER,
                                            panels=[path for path, _ in own],
                                            forms=[names for _, names in own])],
                      children=[pedals("VehiclePanel"), pedals("BikePanel"), flight_set])


def shape_buttons():
    """The object transformation's buttons on the walking robot: shown while it is live."""
    return obj("Shape Buttons", components=[component(
        "Canvas", referenceWidth=1280, referenceHeight=720, screenMatchMode="Expand",
        sortingOrder=1)], children=[
        shape_button("Dragon", "DRAGON", "dragon", 6, "TransformRobot", 0),
        shape_button("Rover", "ROVER", "rover", 7, "TransformRobot", 1)])


def shape_controls_canvas():
    """While a shape is live: back to the robot, and the dragon's buttons (jump and take-off,
    climb, sink, fire breath, bite) in the walking robot's places."""
    dragon_path = f"{SHAPES}/Dragon"
    return obj("Shape Canvas", components=[component(
        "Canvas", referenceWidth=1280, referenceHeight=720, screenMatchMode="Expand",
        sortingOrder=1)], children=[
        shape_button("Back", "ROBOT", "robot", 0, "TransFormBack"),
        hud.touch_button("Jump", "JUMP", "jump", hud.ring_slot(0, 0)),
        *flight_buttons(),
        hud.touch_button("Fire", "FIRE", "fire", hud.ring_slot(0, 1)),
        hud.ring_button("Bite", "BITE", "bite", 0, 2,
                        calls=[call(dragon_path, "DragonController", "Atack")])])


DRAGON_GREEN = [0.2, 0.55, 0.25]
DRAGON_BELLY = [0.85, 0.75, 0.35]


def dragon(at, yaw):
    """The playable dragon, a shape of the object transformation: body, neck and head, wings,
    tail and legs of primitives; its controller, input, animator, bite box and fire point."""
    parts = [shape("Body", "sphere", [0, 3, 0], [4, 3.2, 7], DRAGON_GREEN),
             shape("Belly", "sphere", [0, 2.6, 0.3], [3.2, 2.2, 5.4], DRAGON_BELLY),
             shape("Neck", "box", [0, 4.6, 3.6], [1.2, 1.2, 3], DRAGON_GREEN,
                   rotation=[-35, 0, 0]),
             shape("Head", "box", [0, 5.8, 5.2], [1.6, 1.3, 2.4], DRAGON_GREEN),
             shape("Horns", "box", [0, 6.6, 4.6], [1.8, 0.3, 0.3], DRAGON_BELLY),
             shape("Wing.L", "box", [-4.5, 4.2, 0], [7, 0.2, 3.6], DRAGON_GREEN,
                   rotation=[0, 0, 12]),
             shape("Wing.R", "box", [4.5, 4.2, 0], [7, 0.2, 3.6], DRAGON_GREEN,
                   rotation=[0, 0, -12]),
             shape("Tail", "box", [0, 2.8, -6], [0.9, 0.9, 6], DRAGON_GREEN,
                   rotation=[10, 0, 0])]
    parts += [shape(f"Leg {i}", "box", [sx * 1.4, 0.8, sz * 1.8], [0.8, 1.6, 0.8], DRAGON_GREEN)
              for i, (sx, sz) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1)))]
    path = f"{SHAPES}/Dragon"
    return obj("Dragon", tag="Player", position=at, rotation=[0, yaw, 0], active=False,
               components=[
                   body(mass=8000, kinematic=False),
                   component("BoxCollider", size=[4, 4.4, 7], center=[0, 2.2, 0]),
                   component("Animator", controller=DRAGON_CONTROLLER),
                   component("DragonController", MaxSpeed=18, m_GroundCheckDistance=0.3,
                             m_JumpPower=12, Delay=0.6, Hit=f"{path}/Bite",
                             Fire=template("level_dragon_fire"), point=f"{path}/FirePoint",
                             fireFx=f"{path}/FirePoint", Controls=f"{SHAPES}/Shape Controls"),
                   component("DragonUserInput"),
                   flight(0, 0, 0, steer=False),
                   component("MinimapItem", color=[0.2, 0.6, 1.0, 1])],
               children=parts + [
                   obj("Bite", position=[0, 5.8, 6.6], active=False,
                       components=[component("BoxCollider", size=[2.4, 2, 2.4], isTrigger=True)]),
                   obj("FirePoint", position=[0, 5.8, 6.6]),
                   obj("Pivot", position=[0, 6, 0])])


def rover(at, yaw):
    """The second shape: a six-wheeled rover driven from the main joystick."""
    spots = [[sx * 2, 0.9, sz * 2.6] for sz in (1, 0, -1) for sx in (-1, 1)]
    parts = [shape("Hull", "box", [0, 2.2, 0], [3.8, 1.6, 7], [0.35, 0.38, 0.3]),
             shape("Turret", "box", [0, 3.4, -0.4], [2.4, 0.9, 3], [0.3, 0.32, 0.26]),
             shape("Gun", "cylinder", [0, 3.5, 2.4], [0.4, 2.4, 0.4], DARK, rotation=[90, 0, 0])]
    parts += [shape(f"Wheel {i}", "cylinder", spot, [1.8, 0.5, 1.8], DARK, rotation=[0, 0, 90])
              for i, spot in enumerate(spots)]
    return obj("Rover", tag="Player", position=at, rotation=[0, yaw, 0], active=False,
               components=[
                   body(mass=16000, kinematic=False, drag=0.1, angular_drag=0.5),
                   component("BoxCollider", size=[3.8, 2, 7], center=[0, 2.1, 0]),
                   component("VehicleController",
                             wheels=[f"{SHAPES}/Rover/Wheel {i}" for i in range(6)],
                             steeringWheels=2, wheelRadius=0.9, suspensionRestLength=0.5,
                             canDrive=True, maxSpeed=20, engineForce=8,
                             brakeButton=BRAKE_BUTTON),
                   component("MinimapItem", color=[0.2, 0.6, 1.0, 1])],
               children=parts + [obj("Pivot", position=[0, 4, 0])])


def generic_model():
    """The generic transforming model (tools/level/generic.py): a robot-like figure that folds
    into a low body on four wheels and back (its animator's integer "transform": 0 into the
    shape, 1 back), with the transformation's clank as it locks its legs and closes its plates."""
    return generic.model("Generic", GENERIC_CONTROLLER, TRANSFORM_SOUND, [0, 8, 0],
                         ROBOT_COLOURS)


def object_shapes(at, yaw):
    """The object transformation: the generic model, the shapes of TransformedList (0 the
    dragon, 1 the rover), their controls with the free-look camera, and the component."""
    camera_rig = obj("Free Look", components=[component(
        "FreeLookCam", target=f"{robot_path('robot')}/CameraTarget",
        cameraTransform=f"{SHAPES}/Shape Controls/Free Look/Camera", distance=22, height=4)],
        children=[obj("Camera", components=[
            # Over the main camera, which it paints over whole: that one is then not drawn.
            component("Camera", fieldOfView=60, farClipPlane=1200, depth=1,
                      clearColor=[0.58, 0.72, 0.88], clearFlags="SolidColor")])])
    controls = obj("Shape Controls", active=False,
                   children=[camera_rig, shape_controls_canvas()])
    rig = f"{SHAPES}/Shape Controls/Free Look"
    shape_list = [{"Controls": f"{SHAPES}/Shape Controls", "Cam": rig,
                   "TransformedObj": f"{SHAPES}/{name}", "Pivot": f"{SHAPES}/{name}/Pivot"}
                  for name in ("Dragon", "Rover")]
    return obj("Shapes", components=[component(
        "Transformation", CameraPivot=f"{SHAPES}/Camera Pivot", RoboCam=rig,
        Robot=robot_path("robot"), GenericObj=f"{SHAPES}/Generic",
        GenericAnim=f"{SHAPES}/Generic", GenericHead=f"{SHAPES}/Generic/Head",
        RobotHead=f"{robot_path('robot')}/CameraTarget", TransformedList=shape_list,
        # All the robot's buttons (its actions, forms and weapons): the shape's own take their
        # place on screen, and the hidden robot must not change form or fire.
        Controls=hud.ROBOT_BUTTONS,
        AISpawnerRobot="AI Robot Spawner", AiSpawnerPolice="Police Spawner")],
        children=[generic_model(), dragon(at, yaw), rover(at, yaw), controls,
                  obj("Camera Pivot")])


DRAGON_CONTROLLER = "level_dragon"
GENERIC_CONTROLLER = "level_generic"
TO_SHAPE, TO_ROBOT = "generic_robot_to_shape", "generic_shape_to_robot"


def animators():
    """Animator controllers of the dragon and the generic model, written by
    tools/make_form_assets.py."""
    floats = [{"name": n, "type": "float"} for n in ("Forward", "Turn", "Jump", "JumpLeg")]
    bools = [{"name": n, "type": "bool"} for n in ("Fire", "OnGround")]
    triggers = [{"name": n, "type": "trigger"} for n in ("Attack", "Attack2", "Dead")]
    go = lambda a, b, **c: {"from": a, "to": b, "conditions": [dict(parameter=k, **v)
                                                               for k, v in c.items()]}
    dragon_layer = {"name": "Base", "default": "GroundMovment", "states": [
        {"name": "GroundMovment", "clip": 1, "loop": True},
        {"name": "Airborn Movment", "clip": 1, "loop": True},
        {"name": "breath fire", "clip": 1.2},
        {"name": "fly breath fire", "clip": 1.2},
        {"name": "Dead", "clip": 2}], "transitions": [
        go("GroundMovment", "Airborn Movment", OnGround={"is": False}),
        go("Airborn Movment", "GroundMovment", OnGround={"is": True}),
        go("GroundMovment", "breath fire", Attack={}),
        go("Airborn Movment", "fly breath fire", Attack={}),
        go("GroundMovment", "breath fire", Attack2={}),
        go("Airborn Movment", "fly breath fire", Attack2={}),
        {"from": "breath fire", "to": "GroundMovment", "exitTime": 1},
        {"from": "fly breath fire", "to": "Airborn Movment", "exitTime": 1},
        go("Any", "Dead", Dead={})]}
    # Switching the model on starts it afresh in "Start", which poses nothing and leaves at
    # once for the clip "transform" asks for; the clip holds its last pose (it ends once).
    generic_layer = {"name": "Base", "default": "Start", "states": [
        {"name": "Start", "clip": 0.1}, {"name": "robot to shape", "clip": TO_SHAPE},
        {"name": "shape to robot", "clip": TO_ROBOT}], "transitions": [
        go("Start", "robot to shape", transform={"equals": 0}),
        go("Start", "shape to robot", transform={"equals": 1})]}
    return {
        DRAGON_CONTROLLER: {"parameters": floats + bools + triggers, "layers": [dragon_layer]},
        GENERIC_CONTROLLER: {"parameters": [{"name": "transform", "type": "int"}],
                             "layers": [generic_layer]},
    }


def clips():
    """The generic model's two clips by file name, written by tools/make_form_assets.py."""
    return generic.clips()


def templates():
    """The dragon's fire breath, written by tools/make_form_assets.py. Each breath is a copy;
    it removes itself once its flames are out, so a long fire does not pile up copies."""
    flames = 0.8  # seconds a flame lives
    return {"level_dragon_fire": obj("DragonFire", components=[
        component("ParticleBurst", count=60, lifetime=flames, speed=14, size=0.9,
                  color=[1.0, 0.45, 0.1, 1]),
        component("DestroyObject", lifeTime=round(flames + 0.4, 2))])}
