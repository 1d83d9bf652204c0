"""Small builders of scene JSON shared by every generator: objects, components, click lists,
clips. Positions, rotations and scales are rounded to two decimals."""

import json


def r2(x):
    return round(float(x), 2)


def vec(v):
    return [r2(x) for x in v]


def component(type_name, enabled=True, **fields):
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def obj(name, position=None, rotation=None, scale=None, components=None, children=None,
        tag=None, layer=None, active=True):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = vec(position)
    if rotation is not None:
        o["rotation"] = vec(rotation)
    if scale is not None:
        o["scale"] = vec(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(mesh_name, colour, shadows=True, texture=None):
    fields = {"mesh": mesh_name, "color": vec(colour)}
    if not shadows:
        fields["castShadows"] = False
    if texture:
        fields["texture"] = texture
    return component("MeshRenderer", **fields)


def shape(name, mesh_name, position, scale, colour, rotation=None, shadows=True, texture=None):
    """A part of a model: a child that only draws."""
    return obj(name, position=position, rotation=rotation, scale=scale,
               components=[mesh(mesh_name, colour, shadows, texture)])


def body(mass=1.0, kinematic=True, gravity=True, drag=0.0, angular_drag=0.05):
    fields = {"mass": r2(mass), "isKinematic": kinematic, "useGravity": gravity}
    if drag:
        fields["drag"] = r2(drag)
    if angular_drag != 0.05:
        fields["angularDrag"] = r2(angular_drag)
    return component("Rigidbody", **fields)


def box_collider(size, center=(0, 0, 0), trigger=False):
    fields = {"size": vec(size)}
    if any(center):
        fields["center"] = vec(center)
    if trigger:
        fields["isTrigger"] = True
    return component("BoxCollider", **fields)


def call(target, component_name, method, argument=None):
    c = {"target": target, "component": component_name, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def template(name):
    return {"template": name}


def clip_text(clip):
    """An animation clip with one track per line, so that a change shows as a small diff."""
    head = {k: v for k, v in clip.items() if k != "tracks"}
    lines = [json.dumps(t) for t in clip["tracks"]]
    return json.dumps(head)[:-1] + ', "tracks": [\n  ' + ",\n  ".join(lines) + "\n]}\n"
