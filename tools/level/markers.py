"""Spawn markers: one per level (1 to 10, children "1" to "10") in each of the spawner's marker
arrays. Level n of every array stands in the middle of its own stretch of street between two
crossings, on the centre line, facing along the street: clear of the traffic lanes either side
and of the cars turning at the crossings. The arrays of the two robot groups (0-1 and 2-4) and
of the three game modes start at different stretches, so each opens in another part of town."""

from .city import BLOCKS, block_centre, street_lines
from .scene import obj

ARRAYS = ["SpawnPoint", "spawnpoint2", "spawnpoint3", "spawn2", "spawn4", "spawn5"]
LEVELS = 10


def stretches():
    """Middles of the streets that run along x, between crossings."""
    return [(block_centre(bx, 0)[0], z) for z in street_lines() for bx in range(BLOCKS)]


def marker_position(array, level):
    """Where level `level` (1-10) of `array` stands, and its heading in degrees."""
    spots = stretches()
    start = {"SpawnPoint": 0, "spawnpoint2": 5, "spawnpoint3": 10, "spawn2": 2, "spawn4": 15,
             "spawn5": 7}[array]
    x, z = spots[(start + 3 * (level - 1)) % len(spots)]
    return [x, 0.2, z], 90 if level % 2 else 270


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
