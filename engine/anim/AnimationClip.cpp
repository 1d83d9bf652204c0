/*
 * Turns a parsed JSON clip into an AnimationClip and samples key lists at a time. ClipReader walks
 * the document from the top and the first fault throws, so a caller gets a whole clip or none. The
 * length is read before the events and tracks because their times are checked against it. Sampling
 * relies on what the reader enforces, above all key times that rise strictly, and itself guards
 * just against an empty list.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {

namespace {

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Default stream formatting keeps messages short: 1.5 prints as 1.5, where std::to_string would
// give 1.500000.
std::string Number(double n) {
    std::ostringstream out;
    out << n;
    return out.str();
}

// Index of the first key later than `time`, by binary search, or keys.size() when there is none. A
// key exactly at `time` counts as reached: keys at 0, 0.5 and 1 give 2 for a time of 0.5.
template <class Key>
std::size_t After(const std::vector<Key>& keys, float time) {
    return static_cast<std::size_t>(
        std::upper_bound(keys.begin(), keys.end(), time,
                         [](float t, const Key& k) { return t < k.time; }) -
        keys.begin());
}

// Index i of the key at or before `time` and the fraction of the way to key i + 1.
template <class Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float time) {
    const std::size_t next = After(keys, time);
    // Before the first key that key is held. A fraction of 0 also tells Sample to leave key i + 1
    // unread.
    if (next == 0) return {0, 0};
    // From the last key on there is no key i + 1, so the fraction has to be 0.
    if (next == keys.size()) return {keys.size() - 1, 0};
    const Key& a = keys[next - 1];
    const Key& b = keys[next];
    // Strictly rising times keep the divisor above 0. Keys at 0 and 0.5 with a time of 0.2 give
    // {0, 0.4}.
    return {next - 1, (time - a.time) / (b.time - a.time)};
}

// Spherical interpolation along the shorter arc, by a normalised lerp whose fraction is corrected
// with a polynomial fitted to the arc (after Arseny Kapoulkine's approximation): within 0.05
// degrees of the exact arc for any pair of keys, and no trigonometric calls, which is most of
// what posing a rig costs.
Quat Slerp(const Quat& from, Quat to, float t) {
    float d = glm::dot(from, to);
    // q and -q are the same rotation, so flipping one end when the dot product is negative selects
    // the shorter arc.
    if (d < 0) {
        to = -to;
        d = -d;
    }
    const float a = 1.0904f + d * (-3.2452f + d * (3.55645f - d * 1.43519f));
    const float b = 0.848013f + d * (-1.06021f + d * 0.215638f);
    const float k = a * (t - 0.5f) * (t - 0.5f) + b;
    // The correction is 0 at t = 0, 0.5 and 1, so both ends and the middle of the arc match the
    // plain lerp exactly. Between them it evens out the turning speed.
    const float u = t + t * (t - 0.5f) * (t - 1) * k;
    return glm::normalize(from * (1 - u) + to * u);
}

}  // namespace

// An empty list gives zero for positions and scales alike, so Animator tests a channel for keys
// before it samples.
Vec3 Sample(const std::vector<VectorKey>& keys, float time) {
    if (keys.empty()) return Vec3(0, 0, 0);
    const auto [i, f] = Locate(keys, time);
    if (f <= 0) return keys[i].value;
    return glm::mix(keys[i].value, keys[i + 1].value, f);
}

Quat Sample(const std::vector<RotationKey>& keys, float time) {
    if (keys.empty()) return Quat(1, 0, 0, 0);
    const auto [i, f] = Locate(keys, time);
    if (f <= 0) return keys[i].value;
    return Slerp(keys[i].value, keys[i + 1].value, f);
}

// Clip length 2 and a normalised time of 1.25 give 0.5 s when looping and 2 s when not. A looping
// time of exactly 1 is the start of the next pass and gives 0, not the length.
float AnimationClip::TimeAt(double normalizedTime, bool looping) const {
    if (normalizedTime <= 0) return 0;
    if (!looping) return normalizedTime >= 1 ? length : static_cast<float>(normalizedTime) * length;
    const double pass = normalizedTime - std::floor(normalizedTime);
    return static_cast<float>(pass) * length;
}

// Reads one clip document; every fault is a ClipLoadError at the value's line.
class ClipReader {
public:
    explicit ClipReader(const std::string& file) : file_(file) {}

    AnimationClip Read(const json::Value& document) {
        AnimationClip clip;
        Expect(document, document.IsObject(), "", "a clip object");
        OnlyKeys(document, {"length", "loop", "events", "tracks"}, "", "the clip");
        const json::Value& length = Need(document, "length", "", "the clip");
        Expect(length, length.IsNumber(), "", "a length in seconds");
        clip.length = static_cast<float>(length.number);
        // Tested after the conversion to float, so a length that rounds to 0 or overflows to
        // infinity is refused too. Event positions are divided by this value further down.
        if (!(clip.length > 0) || !std::isfinite(clip.length))
            Fail(length, "",
                 "the clip's length must be more than 0 seconds, found " + json::Write(length, 0));
        if (const json::Value* loop = document.Find("loop")) {
            Expect(*loop, loop->IsBool(), "", "true or false");
            clip.loop = loop->boolean;
        }
        if (const json::Value* events = document.Find("events")) {
            Expect(*events, events->IsArray(), "", "an array of events");
            for (const json::Value& e : events->items)
                clip.events.push_back(ReadEvent(e, clip.length));
            // Stable, so events at the same time keep the order the file gives them.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const AnimatorEvent& a, const AnimatorEvent& b) {
                                 return a.position < b.position;
                             });
        }
        const json::Value& tracks = Need(document, "tracks", "", "the clip");
        Expect(tracks, tracks.IsArray(), "", "an array of tracks");
        std::vector<std::pair<std::string, int>> seen;  // target, line
        for (const json::Value& t : tracks.items) {
            ClipTrack track = ReadTrack(t, clip.length);
            // The prefix keeps a bone and a path of the same spelling apart: bone Head and path
            // "Head" are two targets.
            const std::string target = track.bone ? std::string("bone ") + ToString(*track.bone)
                                                  : "path " + Quoted(track.path);
            for (const auto& [other, line] : seen) {
                if (other == target) {
                    Fail(t, Label(track),
                         "a second track for " + target + " (first on line " +
                             std::to_string(line) + ")");
                }
            }
            seen.emplace_back(target, t.line);
            // The empty path goes to `root`, out of `tracks`, so that posing never writes it. The
            // duplicate check has already run, so `root` is set at most once.
            if (!track.bone && track.path.empty()) {
                clip.root = std::move(track);
            } else {
                clip.tracks.push_back(std::move(track));
            }
        }
        return clip;
    }

private:
    // Throws without exception, which lets the callers use a value straight after its check. The
    // path is given to the error separately and, unless it is empty, also put into the message.
    [[noreturn]] void Fail(const json::Value& at, const std::string& path,
                           const std::string& message) const {
        throw ClipLoadError(
            file_, at.line, path,
            (path.empty() ? std::string() : "track " + Quoted(path) + ": ") + message);
    }

    void Expect(const json::Value& v, bool ok, const std::string& path,
                const std::string& what) const {
        if (!ok) Fail(v, path, "expected " + what + ", found " + json::Write(v, 0));
    }

    void OnlyKeys(const json::Value& object, std::initializer_list<const char*> keys,
                  const std::string& path, const std::string& what) const {
        for (const auto& [key, value] : object.members) {
            // A lambda cannot portably capture a structured binding before C++20, hence the named
            // capture of `key`.
            bool known = std::any_of(keys.begin(), keys.end(),
                                     [&key = key](const char* k) { return key == k; });
            if (!known) Fail(value, path, "unknown key " + Quoted(key) + " in " + what);
        }
    }

    // A missing key has no line of its own, so the fault is reported at the object that should
    // hold it. The returned reference points into the document.
    const json::Value& Need(const json::Value& object, const char* key, const std::string& path,
                            const std::string& what) const {
        const json::Value* v = object.Find(key);
        if (!v) Fail(object, path, what + " needs " + Quoted(key));
        return *v;
    }

    // The name used for a track in errors. It is empty for the root track, so Fail leaves out the
    // track prefix there.
    static std::string Label(const ClipTrack& track) {
        return track.bone ? ToString(*track.bone) : track.path;
    }

    AnimatorEvent ReadEvent(const json::Value& v, float length) const {
        Expect(v, v.IsObject(), "", "an event object");
        OnlyKeys(v, {"time", "method", "argument"}, "", "an event");
        AnimatorEvent event;
        const json::Value& time = Need(v, "time", "", "an event");
        Expect(time, time.IsNumber(), "", "a time in seconds");
        // Both ends are allowed, so an event may sit on the first or the very last moment of the
        // clip.
        if (time.number < 0 || time.number > length) {
            Fail(time, "",
                 "an event's time must lie within the clip (0 to " + Number(length) +
                     " seconds), found " + json::Write(time, 0));
        }
        // Kept as a fraction of the pass, the unit in which the animator counts time: 0.5 s into a
        // 2 s clip is 0.25.
        event.position = time.number / length;
        const json::Value& method = Need(v, "method", "", "an event");
        Expect(method, method.IsString() && !method.string.empty(), "", "an operation name");
        event.method = method.string;
        if (const json::Value* a = v.Find("argument")) {
            // Integers are tested before numbers in general, so that a whole number reaches the
            // operation as an int and other numbers as a float.
            if (a->IsInteger()) {
                event.argument = static_cast<int>(a->number);
            } else if (a->IsNumber()) {
                event.argument = Component(*a, "");
            } else if (a->IsString()) {
                event.argument = a->string;
            } else if (a->IsBool()) {
                event.argument = a->boolean;
            } else {
                Fail(*a, "",
                     "an event's argument is a number, a string or a bool, found " +
                         json::Write(*a, 0));
            }
        }
        return event;
    }

    ClipTrack ReadTrack(const json::Value& v, float length) const {
        Expect(v, v.IsObject(), "", "a track object");
        ClipTrack track;
        const json::Value* bone = v.Find("bone");
        const json::Value* path = v.Find("path");
        if (bone && path) Fail(v, "", "a track names a \"bone\" or a \"path\", not both");
        if (bone) {
            Expect(*bone, bone->IsString(), "", "a bone name");
            track.bone = HumanBoneNamed(bone->string);
            if (!track.bone) Fail(*bone, bone->string, "unknown bone " + Quoted(bone->string));
        } else if (path) {
            Expect(*path, path->IsString(), "", "a path of child names");
            track.path = path->string;
            // A slash at either end, or two in a row, would ask for a child with an empty name.
            // The wholly empty path is let through as the root track.
            if (!track.path.empty() && (track.path.front() == '/' || track.path.back() == '/' ||
                                        track.path.find("//") != std::string::npos)) {
                Fail(*path, track.path, "a path is child names joined by '/'");
            }
        } else {
            Fail(v, "", "a track needs a \"bone\" or a \"path\"");
        }
        const std::string label = Label(track);
        OnlyKeys(v, {"bone", "path", "position", "rotation", "scale"}, label, "a track");
        if (const json::Value* p = v.Find("position")) track.position = Vectors(*p, label, length);
        if (const json::Value* s = v.Find("scale")) track.scale = Vectors(*s, label, length);
        if (const json::Value* r = v.Find("rotation"))
            track.rotation = Rotations(*r, label, length);
        // Channel refuses an empty array, so three empty lists here mean that the track has none
        // of the three keys.
        if (track.position.empty() && track.rotation.empty() && track.scale.empty())
            Fail(v, label, "a track keys \"position\", \"rotation\" or \"scale\"");
        return track;
    }

    // The key's time and its value's array; checks the order of times.
    std::pair<float, const json::Value*> Key(const json::Value& key, const std::string& path,
                                             float length, float previous, bool first) const {
        Expect(key, key.IsArray() && key.items.size() == 2, path, "a key [time, value]");
        const json::Value& time = key.items[0];
        Expect(time, time.IsNumber(), path, "a time in seconds");
        // Times are compared as the floats that get stored. Two times that differ in the file but
        // round to one float fail the rising check, which keeps the division in Locate away from
        // 0.
        const auto t = static_cast<float>(time.number);
        if (t < 0 || t > length) {
            Fail(time, path,
                 "key time " + json::Write(time, 0) + " lies outside the clip (0 to " +
                     Number(length) + " seconds)");
        }
        // Without `first`, the placeholder 0 passed as `previous` would make a first key at time 0
        // fail.
        if (!first && !(t > previous)) {
            Fail(time, path,
                 "key times must rise: " + json::Write(time, 0) + " comes after " +
                     Number(previous));
        }
        return {t, &key.items[1]};
    }

    const json::Value& Channel(const json::Value& v, const std::string& path) const {
        Expect(v, v.IsArray() && !v.items.empty(), path, "a non-empty array of keys");
        return v;
    }

    float Component(const json::Value& v, const std::string& path) const {
        // Checked as the float it becomes: a finite double past a float's range is infinite.
        const auto number = static_cast<float>(v.number);
        Expect(v, v.IsNumber() && std::isfinite(number), path, "a number a 32-bit float holds");
        return number;
    }

    std::vector<VectorKey> Vectors(const json::Value& v, const std::string& path,
                                   float length) const {
        std::vector<VectorKey> keys;
        for (const json::Value& k : Channel(v, path).items) {
            const auto [t, value] =
                Key(k, path, length, keys.empty() ? 0 : keys.back().time, keys.empty());
            Expect(*value, value->IsArray() && value->items.size() == 3, path, "[x, y, z]");
            keys.push_back(
                {t, Vec3(Component(value->items[0], path), Component(value->items[1], path),
                         Component(value->items[2], path))});
        }
        return keys;
    }

    std::vector<RotationKey> Rotations(const json::Value& v, const std::string& path,
                                       float length) const {
        std::vector<RotationKey> keys;
        for (const json::Value& k : Channel(v, path).items) {
            const auto [t, value] =
                Key(k, path, length, keys.empty() ? 0 : keys.back().time, keys.empty());
            // A value that is not an array counts as 0 items, so one test refuses both a wrong
            // type and a wrong size.
            const std::size_t n = value->IsArray() ? value->items.size() : 0;
            Expect(*value, n == 3 || n == 4, path,
                   "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
            float c[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < n; ++i)
                c[i] = Component(value->items[i], path);
            Quat q;
            if (n == 3) {
                q = QuatFromEuler(Vec3(c[0], c[1], c[2]));
            } else {
                // The file puts w last, the constructor takes it first.
                q = Quat(c[3], c[0], c[1], c[2]);
                const float size = glm::length(q);
                if (!(size > 1e-6f)) Fail(*value, path, "a quaternion of length 0 is no rotation");
                // Files need not hold unit quaternions: [0, 0, 0, 2] has size 2 and becomes the
                // identity. Slerp and the blending in Animator expect length 1.
                q = q / size;
            }
            keys.push_back({t, q});
        }
        return keys;
    }

    // A reference, so the string must outlive the reader. AnimationClip::Read uses its reader
    // within one expression.
    const std::string& file_;
};

AnimationClip AnimationClip::Read(const json::Value& document, const std::string& file) {
    return ClipReader(file).Read(document);
}

}  // namespace engine
