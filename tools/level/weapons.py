"""The robot's four weapons: the weapon selector beside the transformation controller, its four
launchers (the weapon package's, each with its own shot, rate, magazine and spread), the four
weapon models on the walking robot's right shoulder, the switch button that shows the selected
weapon's icon, the hold-to-fire button, and the icons themselves (assets/sprites/weapon_N.png,
drawn with a fixed seed).

Weapon order is the selector's: 0 machine gun, 1 cannon, 2 missile pod (blast damage), 3 plasma
thrower. The launchers stand under the controller's object; the selector moves the selected one
to the live form's "rocketnozzle" each frame it fires."""

import random

from frontend.png import Canvas

from . import hud, rig
from .scene import body, component, obj, shape, template

SEED = 20261223
SHOT_LAYER = 10  # the robot's shots: they pass through the robot and each other

WEAPONS_PATH = f"{hud.CONTROLLER}/Weapons"
MOUNT = "Weapons"  # under the walking robot's right upper arm
SWITCH = f"{hud.ROBOT_BUTTONS}/WeaponSwitch"
FIRE = f"{hud.ROBOT_BUTTONS}/WeaponFire"

STEEL = [0.22, 0.23, 0.26]
GUNMETAL = [0.4, 0.42, 0.46]
OLIVE = [0.36, 0.4, 0.22]
RED = [0.7, 0.15, 0.12]
CYAN = [0.3, 0.95, 1.0]
YELLOW = [0.95, 0.8, 0.2]

# name, launcher fields, shot template: distinct rates, speeds, magazines, spreads and damage.
WEAPONS = [
    ("MachineGun", {"muzzleSpeed": 110, "fireRate": 12, "ammunition": -1, "magazineSize": 60,
                    "reloadTime": 1.5, "spread": 1.5}, "level_mg_round"),
    ("Cannon", {"muzzleSpeed": 80, "fireRate": 1.5, "ammunition": -1, "magazineSize": 0,
                "reloadTime": 0, "spread": 0}, "level_cannon_shell"),
    ("MissilePod", {"muzzleSpeed": 45, "fireRate": 4, "ammunition": -1, "magazineSize": 4,
                    "reloadTime": 2.5, "spread": 3}, "level_missile"),
    ("PlasmaThrower", {"muzzleSpeed": 40, "fireRate": 20, "ammunition": -1, "magazineSize": 0,
                       "reloadTime": 0, "spread": 8}, "level_plasma_bolt"),
]
NAMES = [name for name, _, _ in WEAPONS]


def icon_name(index):
    return f"weapon_{index}"


def launchers():
    """The four launchers, children of the controller's object."""
    return obj("Weapons", children=[
        obj(name, components=[component("WeaponLauncher", projectile=template(shot),
                                        muzzleFlash=template("level_muzzle_flash"), **fields,
                                        **hud.SHOT_LISTENER)])
        for name, fields, shot in WEAPONS])


def selector(robot_root):
    """The weapon selector on the controller's object: weapon 0 selected, its icon shown."""
    return component(
        "WeaponController",
        WeaponLists=[f"{WEAPONS_PATH}/{name}" for name in NAMES],
        roboweaponlist=[f"{robot_root}/{rig.BONES['RightUpperArm']}/{MOUNT}/{name}"
                        for name in NAMES],
        CurrentWeapon=0,
        images=[icon_name(i) for i in range(len(NAMES))],
        weaponsbuttons=SWITCH)


def _barrel(name, position, radius, length, colour):
    """A cylinder along the model's forward (+Z); `length` is its whole length."""
    return shape(name, "cylinder", position, [radius * 2, length / 2, radius * 2], colour,
                 rotation=[90, 0, 0])


def _machine_gun():
    return [shape("Body", "box", [0, 0, 0], [0.34, 0.34, 0.7], STEEL),
            *[_barrel(f"Barrel {i}", [x, y, 0.62], 0.045, 0.6, GUNMETAL)
              for i, (x, y) in enumerate(((0, 0.08), (-0.07, -0.04), (0.07, -0.04)))],
            _barrel("Collar", [0, 0, 0.5], 0.13, 0.06, STEEL),
            shape("Drum", "cylinder", [0.22, -0.02, -0.08], [0.3, 0.08, 0.3], YELLOW,
                  rotation=[0, 0, 90])]


def _cannon():
    return [shape("Breech", "box", [0, 0, -0.1], [0.46, 0.46, 0.62], OLIVE),
            _barrel("Barrel", [0, 0.04, 0.75], 0.11, 1.1, STEEL),
            _barrel("Muzzle", [0, 0.04, 1.32], 0.15, 0.14, STEEL),
            shape("Sight", "box", [0, 0.3, 0.05], [0.1, 0.14, 0.3], GUNMETAL)]


def _missile_pod():
    tips = [shape(f"Missile {i}", "sphere", [x, 0.04 + y, 0.52], [0.17, 0.17, 0.14],
                  [0.92, 0.92, 0.88])
            for i, (x, y) in enumerate(((-0.13, 0.13), (0.13, 0.13), (-0.13, -0.13),
                                        (0.13, -0.13)))]
    return [shape("Pod", "box", [0, 0.04, 0.08], [0.56, 0.56, 0.82], RED),
            shape("Stripe", "box", [0, 0.33, 0.08], [0.3, 0.04, 0.7], YELLOW)] + tips


def _plasma_thrower():
    return [_barrel("Tank", [0, 0, -0.15], 0.19, 0.7, STEEL),
            _barrel("Emitter", [0, 0, 0.38], 0.09, 0.55, GUNMETAL),
            _barrel("Coil 0", [0, 0, 0.28], 0.13, 0.05, CYAN),
            _barrel("Coil 1", [0, 0, 0.46], 0.13, 0.05, CYAN),
            shape("Core", "sphere", [0, 0, 0.72], [0.26, 0.26, 0.26], CYAN, shadows=False)]


MODEL_PARTS = [_machine_gun, _cannon, _missile_pod, _plasma_thrower]
# On the outside of the shoulder, big enough to read at the follow camera's 13 m; the walking
# robot's "rocketnozzle" stands at the muzzles (forms.py).
MOUNT_AT = [0.62, 0.02, 0.15]
MOUNT_SCALE = 1.7


def add_models(robot_model):
    """Puts the four weapon models on the outside of the walking robot's right upper arm, below
    the shoulder, pointing ahead; weapon 0's is shown."""
    arm = robot_model
    for part in rig.BONES["RightUpperArm"].split("/"):
        arm = next(c for c in arm["children"] if c["name"] == part)
    models = [obj(name, active=i == 0, children=parts())
              for i, (name, parts) in enumerate(zip(NAMES, MODEL_PARTS))]
    arm["children"].append(obj(MOUNT, position=MOUNT_AT, scale=[MOUNT_SCALE] * 3,
                               children=models))


def _shot(name, scale, mesh, colour, projectile, children=None):
    return obj(name, layer=SHOT_LAYER, scale=[scale] * 3, components=[
        body(mass=2, kinematic=False, gravity=False),
        component("SphereCollider", radius=0.5),
        projectile,
        component("MeshRenderer", mesh=mesh, color=colour, castShadows=False)],
        children=children)


def templates():
    """The four shots (tracers behind the round and the shell), the missile's blast and the
    muzzle flash."""
    blast = obj("Missile Blast", components=[component(
        "ParticleBurst", count=140, lifetime=1.2, speed=9, size=1.3, color=[1, 0.5, 0.1])])
    # The streak a fast round leaves: particles left behind where it passed.
    tracer = obj("Tracer", components=[component(
        "ParticleBurst", count=24, lifetime=0.15, speed=0.2, size=0.16, color=[1, 0.9, 0.5],
        loop=True)])
    trail = obj("Trail", components=[component(
        "ParticleBurst", count=30, lifetime=0.4, speed=1.5, size=0.5, color=[1, 0.7, 0.3],
        loop=True)])
    return {
        "level_mg_round": _shot("MG Round", 0.22, "sphere", YELLOW,
                                component("Projectile", damage=15, lifetime=1.5),
                                children=[tracer]),
        "level_cannon_shell": _shot("Cannon Shell", 0.5, "sphere", STEEL,
                                    component("Projectile", damage=200, lifetime=3),
                                    children=[tracer]),
        # A short bright puff where a shot leaves the barrel.
        "level_muzzle_flash": obj("Muzzle Flash", components=[component(
            "ParticleBurst", count=14, lifetime=0.12, speed=7, size=0.35,
            color=[1, 0.85, 0.4])]),
        "level_missile": _shot("Missile", 0.6, "capsule", [0.92, 0.92, 0.88],
                               component("Projectile", damage=250, lifetime=4, explosive=True,
                                         blastRadius=8, blastForce=3000,
                                         impactEffect=template("level_missile_blast")),
                               children=[trail]),
        "level_missile_blast": blast,
        "level_plasma_bolt": _shot("Plasma Bolt", 0.6, "sphere", CYAN,
                                   component("Projectile", damage=30, lifetime=0.5)),
    }


def buttons(call, held_colour):
    """The switch button (its image is the selected weapon's icon) and the hold-to-fire button,
    among the robot's buttons beside the attack set; the keys, mouse and pad buttons
    "NextWeapon" and "WeaponFire" do the same while the buttons are on screen."""
    switch = [call(hud.CONTROLLER, "WeaponController", "changeweaponsystem")]
    press = [call(hud.CONTROLLER, "WeaponController", "onfireweapon", True)]
    release = [call(hud.CONTROLLER, "WeaponController", "onfireweapon", False)]
    # Held, not clicked: the weapon fires while a finger stays on it.
    fire = hud.icon_button("WeaponFire", "GUN", "gun", hud.ring_slot(1, 4), colour=held_colour,
                           held_name="", held_calls={"onPress": press, "onRelease": release},
                           components=[component("ButtonCalls", buttonName="WeaponFire",
                                                 onPress=press, onRelease=release)])
    return [
        # In the rings of action buttons around the camera stick.
        hud.widget("WeaponSwitch", [1, 0], [0.5, 0.5], hud.ring_slot(1, 3),
                   [hud.ACTION, hud.ACTION], [
            component("Image", sprite=icon_name(0)),
            component("Button", onClick=switch),
            component("ButtonCalls", buttonName="NextWeapon", onPress=switch)]),
        fire,
    ]


# ---- icons ----------------------------------------------------------------------------------

def _rgba(c, a=1.0):
    return (c[0], c[1], c[2], a)


def _frame(rng, accent):
    pic = Canvas(128, 128)
    pic.rounded_rect(0, 0, 128, 128, 20, (0.95, 0.55, 0.12, 0.95))
    pic.rounded_rect(5, 5, 123, 123, 16, (0.08, 0.1, 0.14, 0.95))
    pic.glow(64, 64, 58, _rgba(accent, 0.25))
    for _ in range(10):  # sparks
        pic.disc(rng.uniform(14, 114), rng.uniform(14, 114), rng.uniform(0.8, 1.8),
                 _rgba(accent, rng.uniform(0.3, 0.7)))
    return pic


def _icon_machine_gun(pic):
    pic.rounded_rect(22, 52, 70, 80, 5, _rgba(GUNMETAL))
    for y in (56, 64, 72):
        pic.fill_rect(70, y - 2, 112, y + 2, _rgba([0.75, 0.77, 0.8]))
    pic.fill_rect(70, 52, 76, 80, _rgba(STEEL))
    pic.disc(40, 92, 13, _rgba(YELLOW))
    pic.disc(40, 92, 5, _rgba(STEEL))
    for x in range(86, 112, 9):  # rounds in flight
        pic.disc(x + 6, 40, 2.5, _rgba(YELLOW))


def _icon_cannon(pic):
    pic.rounded_rect(16, 50, 56, 88, 6, _rgba(OLIVE))
    pic.fill_rect(56, 60, 104, 76, _rgba([0.55, 0.57, 0.6]))
    pic.rounded_rect(100, 55, 114, 81, 3, _rgba([0.55, 0.57, 0.6]))
    pic.fill_rect(28, 42, 40, 50, _rgba(GUNMETAL))
    pic.disc(36, 100, 10, _rgba(STEEL))


def _icon_missile_pod(pic):
    pic.rounded_rect(18, 30, 82, 98, 8, _rgba(RED))
    pic.fill_rect(18, 60, 82, 66, _rgba(YELLOW))
    for cx, cy in ((36, 46), (64, 46), (36, 82), (64, 82)):
        pic.disc(cx, cy, 10, (0.92, 0.92, 0.88, 1))
        pic.disc(cx, cy, 4, (0.5, 0.1, 0.08, 1))
    pic.rounded_rect(84, 58, 110, 68, 4, (0.92, 0.92, 0.88, 1))  # one on its way
    pic.glow(82, 63, 14, (1, 0.55, 0.1, 0.8))


def _icon_plasma_thrower(pic):
    pic.rounded_rect(14, 50, 54, 84, 10, _rgba(STEEL))
    pic.fill_rect(54, 60, 80, 74, _rgba(GUNMETAL))
    for x in (60, 70):
        pic.fill_rect(x, 56, x + 4, 78, _rgba(CYAN))
    pic.glow(96, 67, 28, _rgba(CYAN, 0.9))
    pic.disc(96, 67, 10, (0.85, 1, 1, 1))


ICONS = [(_icon_machine_gun, YELLOW), (_icon_cannon, OLIVE), (_icon_missile_pod, RED),
         (_icon_plasma_thrower, CYAN)]


def write_icons(sprites_dir):
    """Writes weapon_0.png .. weapon_3.png; returns their paths."""
    rng = random.Random(SEED)
    sprites_dir.mkdir(parents=True, exist_ok=True)
    written = []
    for index, (draw, accent) in enumerate(ICONS):
        pic = _frame(rng, accent)
        draw(pic)
        path = sprites_dir / f"{icon_name(index)}.png"
        pic.save(path)
        written.append(path)
    return written
