"""Builders of scene JSON for the front end's screens: objects, components, click lists and
the interface widgets, laid out on a 1280 x 720 canvas that scales with the window. Objects,
components and click lists are the level's builders (level/scene.py), so both round alike."""

from level.scene import call, component, obj  # noqa: F401  (the screens build with these too)

WHITE = [1, 1, 1, 1]
INK = [0.08, 0.07, 0.05, 1]
DIM = [0.8, 0.82, 0.88, 1]
GOLD = [1, 0.82, 0.3, 1]
SHADE = [0, 0, 0, 0.55]
CENTRE = [0.5, 0.5]


def rect(position, size, anchor=CENTRE, pivot=CENTRE, anchor_max=None):
    return component("RectTransform", anchorMin=anchor, anchorMax=anchor_max or anchor,
                     pivot=pivot, anchoredPosition=position, sizeDelta=size)


def stretch():
    return rect([0, 0], [0, 0], [0, 0], CENTRE, [1, 1])


def text(value, size=26, colour=WHITE, align="MiddleCenter"):
    return component("Text", text=value, fontSize=size, alignment=align, color=colour,
                     raycastTarget=False)


def label(name, value, position, size, font=26, colour=WHITE, align="MiddleCenter",
          anchor=CENTRE, active=True):
    return obj(name, components=[rect(position, size, anchor, anchor),
                                 text(value, font, colour, align)], active=active)


def image(name, position, size, sprite=None, colour=WHITE, anchor=CENTRE, children=None,
          active=True, target=False):
    fields = {"color": colour, "raycastTarget": target}
    if sprite:
        fields["sprite"] = sprite
    return obj(name, components=[rect(position, size, anchor, anchor),
                                 component("Image", **fields)],
               children=children, active=active)


def backdrop(name, sprite, colour=WHITE):
    return obj(name, components=[stretch(), component("Image", sprite=sprite, color=colour,
                                            raycastTarget=False)])


def button(name, caption, position, size, calls, sprite="button", font=28, anchor=CENTRE,
           active=True, extra=(), children=()):
    """A button whose label is its caption: the words a player (or the autoplay) reads."""
    shown = obj("Label", components=[stretch(), text(caption, font, INK)])
    return obj(name, components=[rect(position, size, anchor, anchor),
                                 component("Image", sprite=sprite),
                                 component("Button", onClick=calls)] + list(extra),
               children=[shown] + list(children),
               active=active)


def panel(name, position, size, children, active=True, sprite="panel", modal=False):
    """A framed panel; a modal one draws on top and alone takes presses while it is up."""
    return obj(name, components=[rect(position, size), component("Image", sprite=sprite)] +
               ([component("ModalPanel")] if modal else []), children=children, active=active)


def canvas(children, extra=()):
    return obj("Canvas", components=[component("Canvas", referenceWidth=1280, referenceHeight=720)] +
               list(extra), children=children)


def camera(clear, position=(0, 0, -10), rotation=(0, 0, 0), extra=()):
    return obj("Main Camera", components=[component("Camera", clearColor=clear)] + list(extra),
               position=position, rotation=rotation, tag="MainCamera")


def notice():
    """The line that answers a press whose effect is not on this screen (too few points, a
    page for the browser): on top of everything under the screen's title, shown by the
    canvas's PlayerNotice."""
    return obj("Notice", components=[rect([0, 240], [760, 56]),
                          component("Image", color=[0.03, 0.03, 0.05, 1], raycastTarget=False)],
               children=[label("Text", "", [0, 0], [740, 50], 26, GOLD)], active=False)


def notice_owner(canvas_path):
    return component("PlayerNotice", panel=f"{canvas_path}/Notice",
                     label=f"{canvas_path}/Notice/Text")

