"""What the player sees of hits and points: the screen's edge flash and the camera's shake
when the robot is hit, and the points a destroyed prop gave, rising where it stood."""

from .scene import component, obj


def feedback():
    return obj("Feedback", components=[
        component("HitFeedback", flashColor=[0.95, 0.12, 0.05, 0.5], flashSeconds=0.35,
                  shakeMetres=0.25, shakeSeconds=0.3),
        component("PointsPopups", riseSpeed=3, seconds=1.2, fontSize=28)])
