"""What the player sees of hits and points: the screen's edge flash and the camera's shake
when the robot is hit, the points a destroyed prop gave, rising where it stood, and a mark over
a target that just counted."""

from .scene import component, obj, template


def feedback():
    return obj("Feedback", components=[
        component("HitFeedback", flashColor=[0.95, 0.12, 0.05, 0.5], flashSeconds=0.35,
                  shakeMetres=0.25, shakeSeconds=0.3),
        component("PointsPopups", riseSpeed=3, seconds=1.2, fontSize=28),
        component("CountedMarks", mark=template("level_counted_mark"), seconds=1.2, lift=1.5)])
