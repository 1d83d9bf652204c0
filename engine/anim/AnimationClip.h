#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Avatar.h"
#include "engine/core/Math.h"
#include "engine/data/Json.h"

// Animation clips: what a state plays, one JSON file each in <assets>/animations/NAME.json:
//
//   {"length": 1.0, "loop": true,
//    "events": [{"time": 0.5, "method": "FootDown", "argument": 1}],
//    "tracks": [
//      {"path": "", "position": [[0, [0, 0, 0]], [1, [0, 0, 1.4]]]},
//      {"bone": "LeftUpperLeg", "rotation": [[0, [25, 0, 0]], [0.5, [-25, 0, 0]], [1, [25, 0,
//      0]]]},
//      {"path": "Body/Antenna", "scale": [[0, [1, 1, 1]], [0.5, [1, 1.6, 1]]]}]}
//
// "length" seconds (> 0); "loop" (false): a clip that loops wraps its time, one that does not
// holds its last frame. "events" as in a controller's state, at seconds into the clip.
// A track keys one object: "bone", a bone name looked up through the animator's avatar
// (Avatar.h), or "path", a path of child names below the animator's object; "path": "" is the
// root track, whose motion is the animator's root motion (Animator::deltaPosition) rather than
// a pose. Its channels "position", "rotation" and "scale" are lists of keys [time, value] with
// times in seconds, strictly rising, from 0 to the length; values are local to the object's
// parent: positions and scales [x, y, z], rotations Euler angles in degrees [x, y, z] (the
// engine's Z, X, Y order) or a quaternion [x, y, z, w]. Between keys a channel is interpolated
// linearly (rotations along the shorter arc); before its first key and after its last it holds
// that key.
namespace engine {

// A clip file that cannot be used: `name` is the path (or bone) of the track at fault. It is a
// ControllerLoadError, so a controller whose clip is bad does not load either.
class ClipLoadError : public ControllerLoadError {
public:
    using ControllerLoadError::ControllerLoadError;
};

struct VectorKey {
    float time = 0;  // seconds
    Vec3 value{0, 0, 0};
};

struct RotationKey {
    float time = 0;  // seconds
    Quat value{1, 0, 0, 0};
};

struct ClipTrack {
    std::string path;  // below the animator's object, when `bone` is empty
    std::optional<HumanBone> bone;
    std::vector<VectorKey> position;
    std::vector<RotationKey> rotation;
    std::vector<VectorKey> scale;
};

Vec3 Sample(const std::vector<VectorKey>& keys, float time);
Quat Sample(const std::vector<RotationKey>& keys, float time);

// A parsed clip; shared, never changed, by every controller that plays it.
struct AnimationClip {
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<AnimatorEvent> events;  // in order of position
    std::vector<ClipTrack> tracks;      // without the root track
    std::optional<ClipTrack> root;

    // Seconds into the clip at a normalised time (passes): wrapped when `looping` (the state's
    // loop, which may differ from the clip's), else held at the end.
    float TimeAt(double normalizedTime, bool looping) const;

    // Throws ClipLoadError or json::ParseError naming `file` and the line of the fault.
    static AnimationClip Read(const json::Value& document, const std::string& file);
};

}  // namespace engine
