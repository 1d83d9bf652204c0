"""Spawn markers: one per level (1 to 10, children "1" to "10") in each of the spawner's marker
arrays. Level n of every array stands at its own street crossing, the robot facing down the
street; the arrays of the two robot groups (0-1 and 2-4) and of the three game modes start at
different crossings, so each mode's levels open in another part of the city."""

from .city import street_lines
from .scene import obj

ARRAYS = ["SpawnPoint", "spawnpoint2", "spawnpoint3", "spawn2", "spawn4", "spawn5"]
LEVELS = 10


def crossings():
    lines = street_lines()
    return [(x, z) for z in lines for x in lines]


def marker_position(array, level):
    """Where level `level` (1-10) of `array` stands, and its heading in degrees."""
    spots = crossings()
    start = {"SpawnPoint": 0, "spawnpoint2": 5, "spawnpoint3": 10, "spawn2": 2, "spawn4": 15,
             "spawn5": 7}[array]
    x, z = spots[(start + 3 * (level - 1)) % len(spots)]
    return [x, 0.2, z], (90 * (level - 1)) % 360


def path(array, level):
    return f"SpawnPoints/{array}/{level}"


def markers():
    groups = []
    for array in ARRAYS:
        points = []
        for level in range(1, LEVELS + 1):
            at, yaw = marker_position(array, level)
            points.append(obj(str(level), position=at, rotation=[0, yaw, 0]))
        groups.append(obj(array, children=points))
    return obj("SpawnPoints", children=groups)
