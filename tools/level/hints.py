"""What the level's own words leave out: per game mode and level (index (mode - 1) x 10 +
level - 1) a short line on what counts, where that is not what a player would guess from the
mission, and the minimap icons of what the level counts. The counting itself is the game's:
game mode 1 counts every hit on a prop, game mode 2 every destruction, game mode 3 one kind,
cars by the fists only and "civilians" by the Tree1 trees (docs/levels.md)."""

LEVELS = 10

# The map's icons by class, all hidden until the level shows those of its kind: drawn over the
# items (buildings grey, cars yellow, enemies red and blue), larger, in the kind's own colour.
ICONS = [
    {"className": "Building", "color": [1.0, 0.55, 0.1, 1], "size": 12, "shown": False},
    {"className": "Building1", "color": [1.0, 0.55, 0.1, 1], "size": 12, "shown": False},
    {"className": "Building2", "color": [1.0, 0.55, 0.1, 1], "size": 12, "shown": False},
    {"className": "Cars", "color": [1.0, 0.9, 0.1, 1], "size": 11, "shown": False},
    {"className": "Tree", "color": [0.3, 0.95, 0.3, 1], "size": 8, "shown": False},
    {"className": "Tree1", "color": [0.95, 0.42, 0.68, 1], "size": 10, "shown": False},
]
# Only the plain houses are on the buildings levels' count: a Building1 counts elsewhere and a
# Building2 shakes but never falls, so the map does not mark them as targets.
BUILDINGS = "Building"

MODE1 = "Every hit on a prop counts: trees, lamps, fences, walls, crates, cars"
MODE2 = "Anything you wreck counts as a robot destroyed"
MODE3 = {
    "buildings": ("A building falls to five blows of the fists (orange on the map)", BUILDINGS),
    "cars": ("Cars count only when struck by the fists, not kicked or thrown (yellow on the map)",
             "Cars"),
    "trees": ("The green trees count: walk into them or kick them (green on the map)", "Tree"),
    "civilians": ("The civilians to destroy are the pink blossom trees (pink on the map)",
                  "Tree1"),
}
MODE3_KINDS = ["buildings", "cars", "trees", "civilians", "buildings", "cars", "trees",
               "civilians", "buildings", "buildings"]


def tables():
    hints, icons = [], []
    for mode in (1, 2, 3):
        for level in range(LEVELS):
            if mode == 3:
                line, keys = MODE3[MODE3_KINDS[level]]
            else:
                line, keys = (MODE1 if mode == 1 else MODE2), ""
            hints.append(line)
            icons.append(keys)
    return {"Hints": hints, "MapIcons": icons}
