#!/usr/bin/env python3
"""Carries out the hands' lines of `mechtown --autoplay-hands` on an X display with xdotool.

hands_driver.py LINES WINDOW [SHOTS_DIR]: reads the lines from LINES (a file or a pipe) as they
come and sends each as the X server's test extension delivers a person's keys and mouse to the
window WINDOW (an X window id): positions are the game's pixels from its top-left corner, scaled
to the window's size. With SHOTS_DIR a screenshot of the display is saved before every click
(click-001.png, ...), so a test can look at what was on the screen when it was pressed. The
standard library and xdotool only; ends at the end of the lines. The lines: docs/hands.md.
"""
import os
import subprocess
import sys

# The game's key names as X names them.
KEYSYMS = {
    "space": "space", "return": "Return", "escape": "Escape", "tab": "Tab",
    "backspace": "BackSpace", "delete": "Delete", "insert": "Insert", "home": "Home",
    "end": "End", "pageup": "Prior", "pagedown": "Next", "left": "Left", "right": "Right",
    "up": "Up", "down": "Down", "lshift": "Shift_L", "rshift": "Shift_R",
    "lctrl": "Control_L", "rctrl": "Control_R", "lalt": "Alt_L", "ralt": "Alt_R",
    "capslock": "Caps_Lock", "minus": "minus", "equals": "equal",
    "leftbracket": "bracketleft", "rightbracket": "bracketright", "backslash": "backslash",
    "semicolon": "semicolon", "quote": "apostrophe", "backquote": "grave", "comma": "comma",
    "period": "period", "slash": "slash",
}
BUTTONS = {"left": "1", "middle": "2", "right": "3"}


def keysym(name):
    if len(name) == 1:
        return name
    if name[0] == "f" and name[1:].isdigit():
        return name.upper()
    if name.startswith("keypad"):
        rest = name[6:]
        names = {"enter": "KP_Enter", "plus": "KP_Add", "minus": "KP_Subtract",
                 "multiply": "KP_Multiply", "divide": "KP_Divide", "period": "KP_Decimal"}
        return names.get(rest, "KP_" + rest)
    if name not in KEYSYMS:
        raise ValueError(f"no X key for \"{name}\"")
    return KEYSYMS[name]


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def window_size(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                         capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["WIDTH"]), int(values["HEIGHT"])


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    lines, window = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) == 4 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    game = (1280, 720)
    clicks = 0
    keys_down = set()
    told_touch = False
    with open(lines) as stream:
        for number, line in enumerate(stream, 1):
            words = line.split()
            if not words:
                continue
            try:
                if words[0] == "screen":
                    game = (int(words[1]), int(words[2]))
                elif words[0] == "key":
                    name = keysym(words[2])
                    xdotool("keydown" if words[1] == "down" else "keyup", name)
                    (keys_down.add if words[1] == "down" else keys_down.discard)(name)
                elif words[0] == "mouse" and words[1] == "move":
                    width, height = window_size(window)
                    x = round(int(words[2]) * width / game[0])
                    y = round(int(words[3]) * height / game[1])
                    xdotool("mousemove", "--window", window, str(x), str(y))
                elif words[0] == "mouse":
                    if words[1] == "down" and words[2] == "left" and shots:
                        clicks += 1
                        subprocess.run(["import", "-window", "root",
                                        os.path.join(shots, f"click-{clicks:03}.png")],
                                       check=False)
                    xdotool("mousedown" if words[1] == "down" else "mouseup",
                            BUTTONS[words[2]])
                elif words[0] == "finger":
                    # The X server's test extension has no touch: say so once and go on.
                    if not told_touch:
                        print(f"hands_driver: line {number}: xdotool cannot touch an X "
                              f"display: {line.strip()}", file=sys.stderr)
                        told_touch = True
                else:
                    raise ValueError("not a hands line")
            except (ValueError, IndexError, KeyError) as error:
                print(f"hands_driver: line {number}: {error}: {line.strip()}", file=sys.stderr)
            except subprocess.CalledProcessError as error:
                print(f"hands_driver: line {number}: {error}", file=sys.stderr)
    for name in keys_down:
        subprocess.run(["xdotool", "keyup", name], check=False)


if __name__ == "__main__":
    main()
