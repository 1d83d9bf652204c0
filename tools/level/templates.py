"""Object templates (assets/templates/level_*.json) and animator controllers
(assets/animators/level_*.json) that the level's objects spawn or use."""

from .city import CAR_COLOURS, car_body, street_rows
from . import weapons
from .scene import body, box_collider, component, obj, shape

SHOT_LAYER = weapons.SHOT_LAYER  # the robot's rockets and shots: through the robot and each other


def particles(name, count, life, speed, size, colour, loop=False):
    return obj(name, components=[component("ParticleBurst", count=count, lifetime=life,
                                           speed=speed, size=size, color=colour, loop=loop)])


WRECK_SMOKE_SECONDS = 20


def smouldering(emitter, position):
    """A looping emitter on a wreck, at `position`, that goes after WRECK_SMOKE_SECONDS."""
    emitter["components"].append(component("DestroyObject", lifeTime=WRECK_SMOKE_SECONDS))
    return dict(emitter, position=position)


def blast(o, cls, radius, force, direction):
    o.setdefault("components", []).append(component(
        cls, ExplosionDelay=0.1, Radius=radius, DetectLayer=-1, pushForce=force,
        forceDirection=direction))
    return o


def scenery(name, spots, colour, extra=()):
    """Hills beyond the map's edge, spawned by the scenery behaviour for game modes 1 and 3,
    and what else the mode brings (`extra`)."""
    return obj(name, children=[shape(f"Hill {i}", "sphere", [x, 0, z], [w, h, w], colour,
                                     shadows=False)
                               for i, (x, z, w, h) in enumerate(spots)] + list(extra))


def templates():
    bodies = {f"level_car_body_{i}": car_body(i) for i in range(len(CAR_COLOURS))}
    wreck_parts = [shape("Shell", "box", [0, 0.6, 0], [2, 0.8, 4.4], [0.12, 0.11, 0.1]),
                   shape("Roof", "box", [0, 1.15, -0.3], [1.6, 0.4, 2], [0.08, 0.08, 0.08])]
    return {
        **bodies,
        **weapons.templates(),
        # The wreck keeps burning low and smoking where it lies.
        # (for WRECK_SMOKE_SECONDS: a street of wrecks must not smoke for ever)
        "level_car_wreck": obj("Car Wreck", components=[
            body(mass=100000, kinematic=False, drag=0.6, angular_drag=1),
            box_collider([2.1, 1.5, 4.5], center=(0, 0.75, 0))], children=wreck_parts + [
            smouldering(particles("Smoke", 18, 2.6, 1.6, 1.3, [0.22, 0.21, 0.2], loop=True),
                        [0, 1.3, 0]),
            smouldering(particles("Fire", 16, 0.7, 2, 0.7, [1, 0.5, 0.12], loop=True),
                        [0, 1.1, 0.6])]),
        # The car's blast pushes what lies around it, once, and stays as its fire.
        "level_car_blast": blast(dict(particles("Car Blast", 160, 1.4, 8, 1.4, [1, 0.5, 0.1]),
                                      children=[particles("Smoke", 70, 2.6, 3.5, 2.2,
                                                          [0.25, 0.24, 0.23])]),
                                 "Explosion1", radius=8, force=4000000, direction="Forward"),
        "level_building_dust": particles("Building Dust", 260, 2.5, 9, 3, [0.7, 0.66, 0.6]),
        "level_building_fire": particles("Building Fire", 200, 1.8, 7, 2.2, [1, 0.45, 0.1]),
        "level_building_debris": particles("Building Debris", 120, 2.2, 14, 1, [0.4, 0.38, 0.36]),
        # The smaller buildings' one collapse effect: the dust cloud with its debris in it.
        "level_building_collapse": dict(
            particles("Building Dust", 260, 2.5, 9, 3, [0.7, 0.66, 0.6]),
            children=[particles("Debris", 120, 2.2, 14, 1, [0.4, 0.38, 0.36])]),
        "level_gas_cylinder": obj("Gas Cylinder", components=[
            body(mass=60, kinematic=False, drag=0.2),
            box_collider([0.8, 1.6, 0.8], center=(0, 0.8, 0))],
            children=[shape("Tank", "cylinder", [0, 0.8, 0], [0.7, 0.8, 0.7],
                            [0.85, 0.85, 0.9])]),
        # The barrel's burst throws the props and cars near it up and away, then goes.
        "level_gas_fire": dict(particles("Gas Fire", 120, 1.2, 5, 1.2, [1, 0.55, 0.1], loop=True),
                               children=[blast(obj("Blast"), "MyExplosion", radius=10,
                                               force=3000000, direction="Forward_Up"),
                                         dict(particles("Smoke", 30, 2.8, 2, 1.8,
                                                        [0.24, 0.23, 0.22], loop=True),
                                              position=[0, 2, 0])]),
        # Game mode 1 also brings its street rows (hedges of corn down the streets).
        "level_scenery_mode1": scenery("Scenery", [(-260, 120, 90, 40), (250, -60, 120, 55),
                                                    (40, 280, 150, 45)], [0.35, 0.45, 0.32],
                                       extra=[obj("Street Rows", children=street_rows())]),
        "level_scenery_mode2": scenery("Scenery", [(0, -290, 160, 50)], [0.4, 0.42, 0.36]),
        "level_scenery_mode3": scenery("Scenery", [(-250, -200, 120, 70), (260, 220, 140, 60)],
                                       [0.5, 0.42, 0.3]),
        "level_rocket": obj("Rocket", layer=SHOT_LAYER, components=[
            body(mass=50, kinematic=False, gravity=False),
            component("SphereCollider", radius=0.4),
            component("MeshRenderer", mesh="capsule", color=[0.9, 0.9, 0.85])],
            children=[particles("Trail", 40, 0.5, 2, 0.6, [1, 0.6, 0.2], loop=True)]),
        # Where a fist lands on a wall: grey dust with a few bright sparks in it.
        "level_hit_dust": dict(particles("Hit Dust", 50, 0.7, 5, 0.6, [0.72, 0.68, 0.62]),
                               children=[particles("Sparks", 24, 0.35, 11, 0.18,
                                                   [1, 0.8, 0.35])]),
        # Over a target that just counted: a spinning green ring and a small green puff (small,
        # as a row of corn counts a stalk at a time and their marks come in a crowd).
        "level_counted_mark": dict(
            particles("Counted Mark", 10, 0.5, 2, 0.22, [0.3, 1, 0.4]),
            children=[obj("Ring", components=[component(
                "RotationTween", **{"from": [0, 0, 0], "to": [0, 360, 0]}, duration=0.9,
                style="Loop")], children=[
                shape(f"Bead {k}", "sphere", [1.6 * c, 0, 1.6 * s], [0.3, 0.3, 0.3],
                      [0.3, 1, 0.4], shadows=False)
                for k, (c, s) in enumerate([(1, 0), (0.71, 0.71), (0, 1), (-0.71, 0.71),
                                            (-1, 0), (-0.71, -0.71), (0, -1), (0.71, -0.71)])])]),
        "level_kick_sparks": particles("Kick Sparks", 45, 0.45, 10, 0.22, [1, 0.78, 0.3]),
        "level_jump_dust": particles("Landing Dust", 80, 0.8, 6, 1.2, [0.7, 0.66, 0.6]),
        "level_ground_shock": particles("Ground Shock", 220, 1.0, 16, 1.6, [0.85, 0.8, 0.7]),
        "level_flight_trail": particles("Flight Trail", 60, 0.6, 2, 0.8, [1, 0.7, 0.3], loop=True),
        "level_ragdoll": obj("Civilian Ragdoll", components=[
            component("RagdollSwitch"), component("StairDismount", spineobj="Spine")], children=[
            obj("Spine", position=[0, 1.1, 0], components=[
                body(mass=70, kinematic=True), box_collider([0.5, 0.9, 0.3])],
                children=[shape("Torso", "box", [0, 0, 0], [0.5, 0.9, 0.3], [0.5, 0.45, 0.4]),
                          shape("Head", "sphere", [0, 0.62, 0], [0.32, 0.36, 0.32],
                                [0.85, 0.68, 0.55])])]),
    }


def animators():
    return {
        "level_civilian": {
            "parameters": [{"name": "Run", "type": "bool"}],
            "layers": [{"name": "Base", "default": "Walk", "states": [
                {"name": "Walk", "clip": 1, "loop": True},
                {"name": "Run", "clip": 0.6, "loop": True}],
                "transitions": [
                    {"from": "Walk", "to": "Run", "conditions": [{"parameter": "Run", "is": True}]},
                    {"from": "Run", "to": "Walk",
                     "conditions": [{"parameter": "Run", "is": False}]}]}]},
    }
