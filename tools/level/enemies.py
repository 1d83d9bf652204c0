"""The city's enemies: the police spawner with its markers and the police car and policeman
templates, the AI robot spawner with its transforming robot template, shooters on their walks,
the turret with its sixteen launch points, the drone spawner, and the roster that decides per
game mode and level which of them come and how many (docs/enemies.md has the table).

add_enemies(objects) appends them to the level's objects, and returns the templates and
animator controllers it needs; the same input always gives the same output."""


from content import write_json

from . import hud
from .city import CAR_LAYER, CITY, street_lines
from .forms import FORMS, robot_path
from .scene import body, box_collider, component, obj, shape, template

ROBOT = robot_path("robot")
TARGETS = [robot_path(f) for f in FORMS]
POLICE_BLUE = [0.1, 0.16, 0.45]
POLICE_WHITE = [0.92, 0.92, 0.95]
ENEMY_RED = [0.55, 0.12, 0.1]
STEEL = [0.3, 0.32, 0.36]
SKIN = [0.85, 0.68, 0.55]

LEVELS = 10
SHOOTERS = 8          # shooters placed; the roster switches on the first n
ROBOT_HIT_POINTS = 400
POLICE_HIT_POINTS = 60


# Game mode 2 counts any destruction and asks for only level + 1 of them: the props next to the
# start would end every level in seconds. Its levels start in a clearing instead, wider each
# level (metres around the robot's start without loose props; the houses stay), so the robot
# crosses more open street, under more fire, before the first wreck.
CLEARING = [0, 15, 30, 45, 60, 75, 90, 105, 120, 140]


def roster_tables():
    """Per game mode and level (index (mode - 1) x 10 + level - 1): counts and delays.
    Game mode 1 hides the robot's health bar, so it brings nothing that can hurt the robot: its
    levels grow by their goal alone. Game modes 2 and 3 show the bar and fight back, each level a
    step harder than the one before (game mode 3 a little harder than 2 from the start), up to
    the roster of game mode 3 level 8, which its levels 9 and 10 keep."""
    police, police_delay, robots, robot_delay, drones, shooters, turret, clearing = (
        [] for _ in range(8))
    for mode in (1, 2, 3):
        for level in range(1, LEVELS + 1):
            clearing.append(CLEARING[level - 1] if mode == 2 else 0)
            if mode == 1:
                for table in (police, robots, drones, shooters, turret):
                    table.append(0)
                police_delay.append(60)
                robot_delay.append(40)
                continue
            # 0 (mode 2 level 1) to 9 (mode 3 levels 8 to 10): the last levels of game mode 3
            # grow by their goal (8 civilians, then 75 and 100 blows on houses), not their
            # roster; two steps more killed a robot that has to stand at the houses that long.
            step = min(level - 1 + 2 * (mode - 2), 9)
            police.append(min(1 + step // 2, 6))
            police_delay.append(max(60 - 4 * step, 16))
            robots.append(0 if step < 3 else min(1 + (step - 3) // 3, 3))
            robot_delay.append(max(40 - 2 * step, 22))
            drones.append(0 if step < 2 else min(1 + (step - 2) // 3, 3))
            shooters.append(min(1 + step // 2, SHOOTERS - 2))
            turret.append(1 if step >= 9 else 0)
    return {"PoliceCount": police, "PoliceDelay": police_delay, "RobotCount": robots,
            "RobotDelay": robot_delay, "DroneCount": drones, "ShooterCount": shooters,
            "TurretOn": turret, "Clearing": clearing}


def crossings():
    """Street crossings inside the city and points on the ring road: on the navigation mesh
    and never inside a building."""
    lines = street_lines()
    points = [(x, z) for z in lines for x in lines]
    ring = CITY / 2 + 7
    for t in (-0.66, 0.0, 0.66):
        points += [(t * ring, ring), (t * ring, -ring), (ring, t * ring), (-ring, t * ring)]
    return points


def markers():
    return obj("Enemy Markers", children=[obj(f"Marker {i}", position=[x, 0.2, z])
                                          for i, (x, z) in enumerate(crossings())])


def marker_paths():
    return [f"Enemy Markers/Marker {i}" for i in range(len(crossings()))]


def weapon(name, position, bullet, rate, speed, spread=2.0):
    return obj(name, position=position, components=[
        component("WeaponLauncher", projectile=template(bullet), muzzleSpeed=speed, fireRate=rate,
                  spread=spread, **hud.SHOT_LISTENER)],
        children=[shape("Barrel", "cylinder", [0, 0, 0.6], [0.15, 0.6, 0.15], STEEL,
                        rotation=[90, 0, 0]),
                  obj("Grip", position=[0, -0.1, 0.5])])


def police_car():
    parts = [shape("Body", "box", [0, 0.8, 0], [2.2, 1, 4.6], POLICE_WHITE),
             shape("Cabin", "box", [0, 1.6, -0.3], [2, 0.7, 2.4], POLICE_BLUE),
             shape("Light Bar", "box", [0, 2.05, -0.3], [1.2, 0.2, 0.4], [0.9, 0.1, 0.1]),
             shape("Door", "box", [1.12, 0.9, 0.3], [0.06, 0.8, 1.2], POLICE_BLUE),
             obj("DoorPoint", position=[2.2, 0, 0.3], rotation=[0, 90, 0])]
    return obj("Police Car", tag="PoliceCar", layer=CAR_LAYER, components=[
        body(mass=8000, kinematic=True, drag=0.4),
        box_collider([2.2, 1.8, 4.6], center=(0, 0.9, 0)),
        component("NavMeshAgent", speed=13, angularSpeed=160, acceleration=10,
                  stoppingDistance=16, radius=1.6, height=2),
        component("Animator", controller="level_police_door"),
        component("PoliceCar", navAgent=".", CarAnim=".", TargetDistance=24,
                  PoliceMan=template("level_policeman"), SpawnPoint="DoorPoint"),
        component("PoliceCarAI"),
        component("MinimapItem", color=[0.2, 0.3, 1.0, 1])], children=parts)


def policeman():
    parts = [shape("Legs", "box", [0, 0.45, 0], [0.45, 0.9, 0.3], POLICE_BLUE),
             shape("Torso", "box", [0, 1.25, 0], [0.55, 0.7, 0.32], POLICE_BLUE),
             shape("Head", "sphere", [0, 1.8, 0], [0.3, 0.34, 0.3], SKIN),
             shape("Cap", "box", [0, 1.98, 0.03], [0.32, 0.1, 0.36], [0.05, 0.05, 0.1])]
    rifle = weapon("Rifle", [0.25, 1.35, 0.35], "level_enemy_bullet", rate=0.6, speed=70)
    return obj("Policeman", tag="PoliceMan", components=[
        component("Animator", controller="level_policeman"),
        body(mass=80, kinematic=True),
        component("NavMeshAgent", enabled=False, speed=3.5, angularSpeed=240, acceleration=12,
                  stoppingDistance=28, radius=0.4, height=1.9),
        component("CapsuleCollider", enabled=False, center=[0, 0.95, 0], radius=0.4, height=1.9),
        component("DamageManager", enabled=False, HP=POLICE_HIT_POINTS),
        component("PoliceManAI", enabled=False, TargetOffset=[0, 5, 0], navAgent=".",
                  TargetDistance=28, ThisAnim=".", WeaponLists=["Rifle"], GunsLists=["Rifle"],
                  LeftIks=["Rifle/Grip"]),
        component("PoliceManKickStart", Anim=".", navAgent=".", PolicManAi=".", Cap=".",
                  dam="."),
        component("MinimapItem", color=[1.0, 0.2, 0.2, 1])], children=parts + [rifle])


def ai_robot():
    car_parts = [shape("Hull", "box", [0, 1, 0], [3, 1.4, 6], ENEMY_RED),
                 shape("Turret", "box", [0, 2, -0.5], [2.2, 0.8, 2.6], STEEL)]
    humanoid_parts = [shape("Legs", "box", [0, 2, 0], [2.2, 4, 1.2], ENEMY_RED),
                      shape("Torso", "box", [0, 5, 0], [3.2, 2.4, 1.6], ENEMY_RED),
                      shape("Head", "box", [0, 6.7, 0], [1.2, 1, 1.2], STEEL)]
    cannon = weapon("Cannon", [1.8, 5, 0.9], "level_enemy_shell", rate=0.5, speed=45, spread=3)
    return obj("AI Robot", tag="AIRobot", components=[
        body(mass=6000, kinematic=True),
        box_collider([3, 2.4, 6], center=(0, 1.2, 0)),
        component("NavMeshAgent", speed=11, angularSpeed=140, acceleration=8,
                  stoppingDistance=35, radius=2.2, height=3),
        component("DamageManager", HP=ROBOT_HIT_POINTS),
        component("RobotAI", Properties=[
            {"name": "car", "height": 3, "radius": 2.2, "speed": 11, "angularspeed": 140,
             "StoppingDistance": 35, "CapsuleRadius": 1.5, "CapsuleHeight": 3},
            {"name": "robot", "height": 7, "radius": 1.6, "speed": 4, "angularspeed": 120,
             "StoppingDistance": 35, "CapsuleRadius": 1.6, "CapsuleHeight": 7}],
            navAgent=".", TargetDistance=60, TransformableBot="Car Model",
            TransformableBotAnim="Car Model", HumanoidAI="Humanoid", HumanoidAIAnim="Humanoid",
            CarDeadEffect=template("level_enemy_blast")),
        component("MinimapItem", color=[1.0, 0.3, 0.1, 1])], children=[
        obj("Car Model", components=[
            component("Animator", controller="level_ai_transform"),
            component("TransformableAI", RoboParent=".")], children=car_parts),
        obj("Humanoid", active=False, components=[
            component("Animator", controller="level_ai_humanoid"),
            component("HumanoidAI", TargetOffset=[0, 5, 0], RoboParent=".",
                      WeaponLists=["Humanoid/Cannon"], GunsLists=["Humanoid/Cannon"],
                      LeftIks=["Humanoid/Cannon/Grip"])],
            children=humanoid_parts + [cannon])])


def shooter(i, at, walk):
    gun = obj("Gun", position=[0, 1.4, 0.3], components=[
        component("WeaponLauncher", projectile=template("level_enemy_bullet"), muzzleSpeed=70,
                  fireRate=0.8, spread=2.5, **hud.SHOT_LISTENER),
        component("ShooterGun", range=70)],
        children=[shape("Barrel", "cylinder", [0, 0, 0.5], [0.15, 0.5, 0.15], STEEL,
                        rotation=[90, 0, 0])])
    bar = obj("Health", position=[0, 2.4, 0], components=[component("Image")])
    parts = [shape("Body", "box", [0, 0.9, 0], [0.6, 1.8, 0.4], [0.2, 0.22, 0.18]),
             shape("Head", "sphere", [0, 1.95, 0], [0.32, 0.34, 0.32], SKIN)]
    name = f"Shooter {i}"
    aim = "EnemyShoot1" if walk else "EnemyShoot2"
    comps = [body(mass=80, kinematic=True),
             component("CapsuleCollider", center=[0, 1, 0], radius=0.5, height=2),
             box_collider([3, 3, 3], center=(0, 1.5, 0), trigger=True),
             component("DamageManager", cooldown=f"Shooters/{name}/Health"),
             component(aim, Target=TARGETS, shoot=f"Shooters/{name}/Gun"),
             component("MinimapItem", color=[1.0, 0.2, 0.2, 1])]
    if walk:
        comps += [component("WaypointMover", path=f"Shooter Paths/{name}", speed=1.6),
                  component("ShooterHealth", HealthBar=f"Shooters/{name}/Health",
                            Target=TARGETS)]
    return obj(name, tag="tank", position=at, components=comps, children=parts + [gun, bar])


def shooters():
    """Shooters on the pavements of the streets: the even ones walk a stretch of street to and
    fro (EnemyShoot1), the odd ones stand guard at a crossing (EnemyShoot2)."""
    lines = street_lines()
    walkers, paths = [], []
    for i in range(SHOOTERS):
        z = lines[i % len(lines)] + 5.5
        x0 = lines[(i * 2 + 1) % len(lines)] - 20
        walk = i % 2 == 0
        walkers.append(shooter(i, [x0, 0, z], walk))
        if walk:
            paths.append(obj(f"Shooter {i}", children=[
                obj("A", position=[x0, 0, z]), obj("B", position=[x0 + 34, 0, z])]))
    return [obj("Shooters", children=walkers), obj("Shooter Paths", children=paths)]


def turret():
    ring = [obj(f"Launch {i}", position=[0, 2 + (i // 4) * 1.2, -3 + (i % 4) * 2])
            for i in range(16)]
    return obj("Turret", position=[CITY / 2 + 16, 4, 0], components=[
        component("TurretController", rocket=template("level_turret_rocket"),
                  rocketSpawn=[f"Turret/Launch {i}" for i in range(16)], rocketSpeed=2400000,
                  delay=1)],
        children=ring + [shape("Base", "box", [0, 0, 0], [5, 4, 9], STEEL),
                         shape("Pod", "box", [0, 3.8, 0], [3, 5, 8], ENEMY_RED)])


def spawners():
    marks = marker_paths()
    return [
        obj("Police Spawner", components=[component(
            "PoliceAISpawner", Target=ROBOT, RobotAIPrefab=[template("level_police_car")],
            SpawnPoints=marks, MaxDist=150, MinDist=45, SpawnDelay=30, SpawnSingle=False,
            SpawnCount=1)]),
        obj("AI Robot Spawner", components=[component(
            "TransformableAISpawner", Target=ROBOT, RobotAIPrefab=template("level_ai_robot"),
            SpawnPoints=list(reversed(marks)), MaxDist=170, MinDist=70, SpawnDelay=30,
            SpawnSingle=False, MaxAlive=1)]),
        obj("Drone Spawner", position=[0, 0, 0], components=[component(
            "Spawner", ObjectSpawn=template("level_drone"), TimeSpawn=20, ObjectCount=0,
            Radiun=60)]),
    ]


def roster():
    return obj("Enemy Roster", components=[component(
        "EnemyRoster", Police="Police Spawner", Robots="AI Robot Spawner",
        Drones="Drone Spawner", Shooters="Shooters", Turret="Turret", Forms=TARGETS, Props="City",
        **roster_tables())])


def blast_effect(name, count, colour, life):
    return obj(name, components=[
        component("ParticleBurst", count=count, lifetime=life, speed=7, size=1.2, color=colour),
        component("DestroyObject", lifeTime=life + 0.5)])


def templates():
    return {
        "level_police_car": police_car(),
        "level_policeman": policeman(),
        "level_ai_robot": ai_robot(),
        "level_enemy_bullet": obj("Enemy Bullet", scale=[0.25, 0.25, 0.25], components=[
            body(mass=1, kinematic=False, gravity=False),
            component("SphereCollider", radius=0.5),
            component("Projectile", damage=40, lifetime=3),
            component("MeshRenderer", mesh="sphere", color=[1, 0.85, 0.2], castShadows=False)]),
        "level_enemy_shell": obj("Enemy Shell", scale=[0.6, 0.6, 0.6], components=[
            body(mass=5, kinematic=False, gravity=False),
            component("SphereCollider", radius=0.5),
            component("Projectile", damage=150, lifetime=4, explosive=True, blastRadius=5,
                      blastForce=800, impactEffect=template("level_enemy_blast")),
            component("MeshRenderer", mesh="sphere", color=[1, 0.4, 0.1], castShadows=False)]),
        "level_turret_rocket": obj("Turret Rocket", components=[
            body(mass=20, kinematic=False, gravity=False),
            component("SphereCollider", radius=0.6),
            component("Projectile", damage=120, lifetime=0, explosive=True, blastRadius=6,
                      blastForce=2000, impactEffect=template("level_enemy_blast")),
            component("TimedProjectile"),
            component("MeshRenderer", mesh="capsule", color=[0.9, 0.3, 0.2])]),
        "level_drone": obj("Drone", tag="Enemy", scale=[0.5, 0.5, 0.5], components=[
            body(mass=300, kinematic=False, drag=0.2),
            box_collider([1, 1, 1]),
            component("DamageManager"),
            component("MeshRenderer", mesh="box", color=ENEMY_RED),
            component("MinimapItem", color=[1.0, 0.5, 0.1, 1])]),
        "level_enemy_blast": blast_effect("Enemy Blast", 90, [1, 0.5, 0.15], 1.2),
    }


def _go(source, target, conditions=None, exit_time=None):
    t = {"from": source, "to": target}
    if conditions:
        t["conditions"] = conditions
    if exit_time is not None:
        t["exitTime"] = exit_time
    return t


def _arms(prefix=""):
    """Layer 1 of the armed enemies: the rifle idle pose while standing, lowered while walking
    and once dead."""
    return {"name": "Arms", "default": "rifle idle", "states": [
        {"name": "rifle idle", "clip": 1, "loop": True},
        {"name": "rifle walk", "clip": 1, "loop": True},
        {"name": "rifle down", "clip": 1, "loop": True}],
        "transitions": [
            _go("rifle idle", "rifle walk", [{"parameter": "speed", "greater": 0.2}]),
            _go("rifle walk", "rifle idle", [{"parameter": "speed", "less": 0.2}]),
            _go("Any", "rifle down", [{"parameter": "dead", "is": True}])]}


def animators():
    walker = [{"name": "speed", "type": "float"}, {"name": "yaw", "type": "float"},
              {"name": "dead", "type": "bool"}]
    return {
        "level_police_door": {
            "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Close", "type": "trigger"}],
            "layers": [{"name": "Door", "default": "Closed", "states": [
                {"name": "Closed", "clip": 1, "loop": True}, {"name": "Open", "clip": 0.6},
                {"name": "Close", "clip": 0.6}],
                "transitions": [_go("Closed", "Open", [{"parameter": "Open"}]),
                                _go("Open", "Close", [{"parameter": "Close"}]),
                                _go("Close", "Closed", exit_time=1)]}]},
        "level_policeman": {
            "parameters": walker,
            "layers": [{"name": "Base", "default": "GettingOutOfVehicle", "states": [
                {"name": "GettingOutOfVehicle", "clip": 1.6},
                {"name": "Locomotion", "clip": 1, "loop": True},
                {"name": "Dying", "clip": 1.5}],
                "transitions": [_go("GettingOutOfVehicle", "Locomotion", exit_time=1),
                                _go("Any", "Dying", [{"parameter": "dead", "is": True}])]},
                _arms()]},
        "level_ai_transform": {
            "parameters": [{"name": "to robot", "type": "bool"}],
            "layers": [{"name": "Base", "default": "car", "states": [
                {"name": "car", "clip": 1, "loop": True},
                {"name": "stand up", "clip": 1.5,
                 "events": [{"time": 1.5, "method": "TransformationComplete"}]}],
                "transitions": [_go("car", "stand up", [{"parameter": "to robot", "is": True}])]}]},
        "level_ai_humanoid": {
            "parameters": walker,
            "layers": [{"name": "Base", "default": "Locomotion", "states": [
                {"name": "Locomotion", "clip": 1.2, "loop": True},
                {"name": "Dying", "clip": 2}],
                "transitions": [_go("Any", "Dying", [{"parameter": "dead", "is": True}])]},
                _arms()]},
    }


def player_hit_points(objects):
    """The player's forms take the enemies' shots: a DamageManager on each form that does not
    carry one yet, with the failure panel and the health bar."""
    forms = [o for o in objects if o.get("name") in FORMS and o.get("tag") == "Player"]
    for group in (o for o in objects if o.get("name") == "Players"):
        forms += group.get("children", [])
    for form in forms:
        comps = form.setdefault("components", [])
        if not any(c["type"] == "DamageManager" for c in comps):
            comps.append(component("DamageManager", failpannel=hud.FAILED_PANEL,
                                   cooldown=hud.HEALTH_FILL))


def wreck(name, colour, pieces):
    """A wreck template: loose parts that the wreck sequence sends flying one by one."""
    return obj(name, children=[shape(f"Piece {i}", "box", at, size, colour)
                               for i, (at, size) in enumerate(pieces)])


WRECKS = {
    "level_wreck_car": wreck("Car Wreck", [0.15, 0.14, 0.13], [
        ([0, 0.6, 0], [2, 0.6, 3]), ([0, 1.2, -0.4], [1.6, 0.4, 1.6]), ([1, 0.4, 1.6], [0.4, 0.4, 0.4])]),
    "level_wreck_droid": wreck("Droid Wreck", [0.2, 0.2, 0.18], [
        ([0, 1, 0], [0.6, 0.8, 0.4]), ([0, 1.9, 0], [0.3, 0.3, 0.3]), ([0.3, 0.3, 0], [0.2, 0.6, 0.2])]),
    "level_wreck_robot": wreck("Robot Wreck", ENEMY_RED, [
        ([0, 2, 0], [2, 2, 1.2]), ([0, 5, 0], [3, 2, 1.5]), ([0, 6.7, 0], [1.2, 1, 1.2]),
        ([1.8, 5, 1], [0.5, 0.5, 2])]),
    "level_wreck_tank": wreck("Tank Wreck", STEEL, [
        ([0, 1, 0], [3, 1.4, 5]), ([0, 2, -0.5], [2, 0.8, 2.4])]),
}


def enemy_deaths(objects):
    """The wreck sequence on the object tagged "controls", when it has none yet: a dead enemy
    unit gives way to a blast and a burst of wreck pieces."""
    for o in objects:
        if o.get("tag") != hud.CONTROLS_TAG:
            continue
        comps = o.setdefault("components", [])
        if not any(c["type"] == "RocketColisionChecker" for c in comps):
            comps.append(component(
                "RocketColisionChecker", bulletCarExplosion=template("level_enemy_blast"),
                dummyCar=template("level_wreck_car"), dummydroid=template("level_wreck_droid"),
                robotDummy=template("level_wreck_robot"), tankDummy=template("level_wreck_tank")))


def armed_heli(objects):
    """The enemy helicopter that the score checker brings in (game modes 2 and 3) gets a nose gun
    that turns to the robot's live form within 100 m and fires within 110 m. The gun takes the
    hits ("tank", 100 hit points, a droid wreck at death): the helicopter itself stays, as the
    score checker switches it on and off to the end of the level."""
    for heli in (o for o in objects if o.get("name") == "Heli"):
        children = heli.setdefault("children", [])
        if any(c.get("name") == "Gun" for c in children):
            continue
        muzzle = obj("Muzzle", position=[0, 0, 1], components=[
            component("WeaponLauncher", projectile=template("level_enemy_shell"), muzzleSpeed=60,
                      fireRate=0.4, spread=4, **hud.SHOT_LISTENER),
            component("ShooterGun", range=110)])
        children.append(obj(
            "Gun", tag="tank", position=[0, -1.6, 2.6], components=[
                body(mass=300, kinematic=True, gravity=False),
                box_collider([1.2, 1.2, 2.4]), component("DamageManager"),
                component("EnemyShoot2", Target=TARGETS, shoot="Heli/Gun")],
            children=[muzzle, shape("Barrel", "cylinder", [0, 0, 0.6], [0.3, 0.6, 0.3], STEEL,
                                    rotation=[90, 0, 0])]))


def add_enemies(objects, assets_dir):
    """Appends the enemies to the level's `objects` and writes their templates and animator
    controllers under `assets_dir`."""
    player_hit_points(objects)
    enemy_deaths(objects)
    armed_heli(objects)
    objects += [markers(), *shooters(), turret(), *spawners(), roster()]
    for name, t in {**templates(), **WRECKS}.items():
        write_json(assets_dir / "templates" / f"{name}.json", t)
    for name, c in animators().items():
        write_json(assets_dir / "animators" / f"{name}.json", c)
