"""The player's robot in its five forms, one scene object each, named as the transformation
controller knows them: "robot" (walking), "car" (ground vehicle), "bike", "helicopter" and
"plane". They are also the five player robots of the spawner: selected robot n starts as form
n, as the transformation controller's own start does (see docs/level.md). The selected one is
switched on by the spawner; in the file only the walking robot is on, standing at the
game-mode-1 level-1 marker."""

from . import hud
from .markers import ARRAYS, LEVELS, marker_position
from .robots import walking_robot
from .scene import body, component, obj, shape, template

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


def vehicle(name, parts, size, mass, at, yaw):
    return obj(name, tag="Player", position=at, rotation=[0, yaw, 0], active=False,
               components=[body(mass=mass, kinematic=False, drag=0.1, angular_drag=0.5),
                           component("BoxCollider", size=size, center=[0, size[1] / 2, 0]),
                           component("MinimapItem", color=[0.2, 0.6, 1.0, 1])],
               children=parts + [obj("CameraTarget", position=[0, size[1], 0]),
                                 nozzle(name, [0, size[1] * 0.6, size[2] / 2 + 0.5])])


def car_form(at, yaw):
    parts = [shape("Body", "box", [0, 1.2, 0], [3.4, 1.4, 7], FORM_COLOUR),
             shape("Cabin", "box", [0, 2.3, -0.6], [2.8, 1, 3.2], GLASS)]
    parts += [shape(f"Wheel {i}", "cylinder", [sx * 1.7, 0.7, sz * 2.3], [1.4, 0.3, 1.4], DARK,
                    rotation=[0, 0, 90]) for i, (sx, sz) in
              enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1)))]
    return vehicle("car", parts, [3.6, 3, 7.2], 20000, at, yaw)


def bike_form(at, yaw):
    parts = [shape("Frame", "box", [0, 1.4, 0], [0.8, 0.9, 3.6], FORM_COLOUR),
             shape("Seat", "box", [0, 2.0, -0.5], [0.7, 0.3, 1.2], DARK),
             shape("Front", "cylinder", [0, 0.8, 1.5], [1.6, 0.25, 1.6], DARK, rotation=[0, 0, 90]),
             shape("Back", "cylinder", [0, 0.8, -1.5], [1.6, 0.25, 1.6], DARK, rotation=[0, 0, 90])]
    return vehicle("bike", parts, [1, 2.4, 4], 4000, at, yaw)


def helicopter_form(at, yaw):
    parts = [shape("Cabin", "sphere", [0, 2, 0], [3.4, 3, 5], FORM_COLOUR),
             shape("Tail", "box", [0, 2.4, -4.5], [0.6, 0.6, 5], FORM_COLOUR),
             shape("Rotor", "box", [0, 4, 0], [12, 0.1, 0.6], DARK),
             shape("Skids", "box", [0, 0.2, 0], [2.6, 0.2, 4], DARK)]
    return vehicle("helicopter", parts, [3.4, 4, 9], 15000, at, yaw)


def plane_form(at, yaw):
    parts = [shape("Fuselage", "cylinder", [0, 2, 0], [1.6, 4.5, 1.6], FORM_COLOUR,
                   rotation=[90, 0, 0]),
             shape("Wings", "box", [0, 2, 0.5], [12, 0.2, 2.2], FORM_COLOUR),
             shape("Tail", "box", [0, 3, -3.8], [4, 0.15, 1.2], FORM_COLOUR),
             shape("Fin", "box", [0, 3.6, -3.8], [0.15, 1.6, 1.2], FORM_COLOUR),
             shape("Cockpit", "sphere", [0, 2.7, 2], [1.2, 0.8, 2], GLASS)]
    return vehicle("plane", parts, [12, 4, 9], 12000, at, yaw)


def forms():
    at, yaw = marker_position("SpawnPoint", 1)
    robot = walking_robot("robot", at, yaw, ROBOT_COLOURS, hud)
    robot["active"] = False
    robot["children"].append(nozzle("robot", [1.3, 4.6, 0.9]))
    builders = [car_form, bike_form, helicopter_form, plane_form]
    others = []
    for builder in builders:
        spot, heading = marker_position("spawn2", 1)
        others.append(builder(spot, heading))
    # Roots of their own: the kick box finds the robot's animator at the root of its hierarchy.
    return [robot] + others


def robot_path(form):
    return form


def spawner():
    """The robot spawner: the five forms are its five player robots; each robot's camera point
    and attack set; one marker per level in each array. It switches the selected robot on (in
    the file every form is off), the form buttons for robots 0 and 1 ("gori"), and the
    game-mode-3 target display in game mode 3 ("guri1")."""
    fields = {
        "Players": [robot_path(f) for f in FORMS],
        "gori": f"{hud.CONTROLS}/Forms",
        "guri1": f"{hud.CANVAS}/Targets",
        "CameraTarget": [f"{robot_path(f)}/CameraTarget" for f in FORMS],
        "Attack": [f"{hud.CONTROLS}/Attack/{f}" for f in FORMS],
    }
    for array in ARRAYS:
        fields[array] = [f"SpawnPoints/{array}/{n}" for n in range(1, LEVELS + 1)]
    return obj("Robot Spawner", components=[component("PlayersHolder", **fields)])


def controller():
    """The transformation controller, on the object tagged "controls"."""
    return obj(hud.CONTROLLER, tag="controls", components=[component(
        "RO888RoboTransformControler",
        Mapplayer=hud.MINIMAP,
        players=[robot_path(f) for f in FORMS],
        playercams=[f"{robot_path('robot')}/CameraTarget", "Camera Anchors/Transforming"],
        flyuibtns=[f"{hud.CONTROLS}/Ground", f"{hud.CONTROLS}/Flight"],
        p_joystick=f"{hud.CONTROLS}/Joystick",
        p_jJoystick2=f"{hud.CONTROLS}/Joystick2",
        current_obj=robot_path("robot"),
        lockText=hud.LOCK_TEXT)])
