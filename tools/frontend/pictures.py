"""The front end's pictures, drawn here with a fixed seed: the menu and splash backgrounds, the
menu's beacon frames, icons, button and panel art, the five robots' portraits and the house
panel. Written to assets/sprites/NAME.png, where the renderer's sprite library finds them."""

import random

from .png import Canvas

SEED = 20261223

# The five robots of the selection screen, in the colours their models wear.
ROBOTS = [
    {"name": "Brawler", "body": [0.85, 0.32, 0.12], "trim": [0.9, 0.8, 0.3]},
    {"name": "Scout", "body": [0.2, 0.55, 0.85], "trim": [0.85, 0.9, 0.95]},
    {"name": "Crusher", "body": [0.3, 0.62, 0.28], "trim": [0.95, 0.75, 0.2]},
    {"name": "Titan", "body": [0.55, 0.3, 0.7], "trim": [0.95, 0.6, 0.85]},
    {"name": "Inferno", "body": [0.15, 0.15, 0.17], "trim": [0.95, 0.25, 0.15]},
]

NIGHT = (0.05, 0.06, 0.12, 1)
DUSK = (0.55, 0.25, 0.2, 1)
ORANGE = (0.95, 0.55, 0.12, 1)


def rgba(c, a=1.0):
    return (c[0], c[1], c[2], a)


def _skyline(pic, rng, base, colour, window, count, height):
    x = -10
    while x < pic.width:
        w = rng.randint(18, 46)
        h = rng.randint(height // 3, height)
        pic.fill_rect(x, base - h, x + w, base, colour)
        for wy in range(base - h + 6, base - 6, 9):
            for wx in range(x + 4, x + w - 4, 8):
                if rng.random() < 0.35:
                    pic.fill_rect(wx, wy, wx + 3, wy + 4, window)
        x += w + rng.randint(0, 6)


def _giant(pic, cx, ground, scale, colour, visor):
    """A giant robot's silhouette standing over the city."""
    s = scale
    pic.fill_rect(cx - 14 * s, ground - 60 * s, cx - 4 * s, ground, colour)       # legs
    pic.fill_rect(cx + 4 * s, ground - 60 * s, cx + 14 * s, ground, colour)
    pic.rounded_rect(cx - 22 * s, ground - 120 * s, cx + 22 * s, ground - 58 * s, 6 * s, colour)
    pic.fill_rect(cx - 34 * s, ground - 116 * s, cx - 22 * s, ground - 70 * s, colour)  # arms
    pic.fill_rect(cx + 22 * s, ground - 116 * s, cx + 34 * s, ground - 70 * s, colour)
    pic.rounded_rect(cx - 11 * s, ground - 142 * s, cx + 11 * s, ground - 120 * s, 4 * s, colour)
    pic.glow(cx, ground - 133 * s, 22 * s, rgba(visor, 0.7))
    pic.fill_rect(cx - 8 * s, ground - 136 * s, cx + 8 * s, ground - 130 * s, rgba(visor))


def city_backdrop(top, bottom, robot_x, seed_offset):
    rng = random.Random(SEED + seed_offset)
    pic = Canvas(640, 360)
    pic.vertical_gradient(top, bottom)
    for _ in range(60):
        pic.blend(rng.randrange(640), rng.randrange(160), (1, 1, 0.9, rng.uniform(0.3, 0.9)))
    _skyline(pic, rng, 330, (0.1, 0.1, 0.16, 1), (0.9, 0.75, 0.4, 0.5), 30, 150)
    _giant(pic, robot_x, 330, 1.6, (0.04, 0.04, 0.07, 1), (0.35, 0.85, 1.0))
    _skyline(pic, rng, 360, (0.03, 0.03, 0.05, 1), (1, 0.8, 0.45, 0.8), 30, 90)
    for _ in range(5):  # fires in the wrecked streets
        fx, fy = rng.randrange(40, 600), rng.randrange(300, 350)
        pic.glow(fx, fy, rng.randint(14, 26), (1, 0.45, 0.1, 0.6))
    return pic


def beacon(level):
    """A warning light of the menu; three frames, the menu draws one of them at random."""
    pic = Canvas(64, 64)
    pic.disc(32, 36, 14, (0.2, 0.2, 0.24, 1))
    pic.glow(32, 30, 30, (1, 0.3 + 0.2 * level, 0.1, 0.25 + 0.3 * level))
    pic.disc(32, 30, 11, (1, 0.35 + 0.25 * level, 0.12, 0.5 + 0.25 * level))
    return pic


def lock():
    pic = Canvas(64, 64)
    gold = (0.95, 0.78, 0.3, 1)
    pic.disc(32, 24, 15, gold)
    pic.disc(32, 24, 9, (0, 0, 0, 0))
    # clear the inside of the shackle
    for y in range(9, 40):
        for x in range(23, 42):
            if ((x - 32) ** 2 + (y - 24) ** 2) ** 0.5 < 9 or y > 24 and 23 <= x < 42:
                i = (y * 64 + x) * 4
                pic.pixels[i:i + 4] = b"\0\0\0\0"
    pic.rounded_rect(14, 28, 50, 58, 5, gold)
    pic.disc(32, 41, 4, (0.3, 0.22, 0.08, 1))
    pic.fill_rect(30, 42, 34, 51, (0.3, 0.22, 0.08, 1))
    return pic


def coin():
    pic = Canvas(48, 48)
    pic.disc(24, 24, 21, (0.75, 0.55, 0.1, 1))
    pic.disc(24, 24, 17, (1, 0.82, 0.25, 1))
    pic.fill_rect(21, 13, 27, 35, (0.8, 0.6, 0.12, 1))
    return pic


def button(colour):
    pic = Canvas(192, 56)
    pic.rounded_rect(0, 2, 192, 56, 14, (colour[0] * 0.6, colour[1] * 0.6, colour[2] * 0.6, 1))
    pic.rounded_rect(0, 0, 192, 52, 14, rgba(colour))
    pic.rounded_rect(6, 4, 186, 24, 10, (1, 1, 1, 0.18))
    return pic


def panel():
    """Drawn near the size the menus show it at, so its border stays thin when stretched."""
    pic = Canvas(640, 400)
    pic.rounded_rect(0, 0, 640, 400, 28, (0.95, 0.55, 0.12, 0.9))
    pic.rounded_rect(4, 4, 636, 396, 24, (0.07, 0.08, 0.12, 0.92))
    return pic


def portrait(robot):
    body, trim = robot["body"], robot["trim"]
    pic = Canvas(128, 128)
    pic.rounded_rect(0, 0, 128, 128, 18, (0.1, 0.12, 0.18, 1))
    pic.glow(64, 70, 64, rgba(body, 0.35))
    pic.rounded_rect(20, 96, 108, 128, 10, rgba([c * 0.8 for c in body]))    # shoulders
    pic.fill_rect(54, 84, 74, 100, (0.22, 0.23, 0.26, 1))                     # neck
    pic.rounded_rect(30, 28, 98, 90, 10, rgba(body))                          # helmet
    pic.fill_rect(58, 16, 70, 32, rgba(trim))                                  # crest
    pic.rounded_rect(38, 50, 90, 64, 5, (0.35, 0.85, 1.0, 1))                  # visor
    pic.fill_rect(40, 52, 88, 55, (1, 1, 1, 0.5))
    pic.rounded_rect(46, 72, 82, 80, 3, rgba(trim))                            # grille
    return pic


def house_panel():
    """The panel a timed break shows in place of an ad: the game's own modes."""
    pic = city_backdrop((0.2, 0.1, 0.25, 1), (0.9, 0.45, 0.2, 1), 500, 7)
    return pic


def write_all(sprites_dir):
    sprites_dir.mkdir(parents=True, exist_ok=True)
    pictures = {
        "menu_bg": city_backdrop(NIGHT, DUSK, 470, 0),
        "splash_bg": city_backdrop((0.02, 0.03, 0.08, 1), (0.12, 0.16, 0.3, 1), 320, 1),
        "house_panel": house_panel(),
        "lock": lock(),
        "coin": coin(),
        "button": button((0.95, 0.55, 0.12)),
        "button_blue": button((0.25, 0.55, 0.9)),
        "button_grey": button((0.45, 0.47, 0.52)),
        "panel": panel(),
    }
    for level in range(3):
        pictures[f"menu_beacon_{level}"] = beacon(level)
    for index, robot in enumerate(ROBOTS):
        pictures[f"robot_{index}"] = portrait(robot)
    for name, pic in pictures.items():
        pic.save(sprites_dir / f"{name}.png")
    return sorted(pictures)
