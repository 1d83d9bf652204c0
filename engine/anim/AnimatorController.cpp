// Index: names and lookups of the controller types; ControllerReader, which checks a
// controller file as it reads it: Read (the document), the shared checks (Expect, OnlyKeys,
// Need, Number), ReadParameter, ReadLayer, ReadState, ClipIndex and FloatParameter, ReadBlend,
// ReadEvent, ReadTransition, ReadCondition; then the public loading calls at the end.
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <sstream>

#include "engine/anim/AnimationClip.h"

namespace engine {

// Builds a message such as "walk.json:12: text"; a line of 0 or less leaves the number out. The
// base class is initialised before the members, so file_ is still whole when the message is built
// and is moved from only afterwards. `name` goes into the field alone, so a message that should
// show it must contain it.
ControllerLoadError::ControllerLoadError(std::string file_, int line_, std::string name_,
                                         const std::string& message)
    : std::runtime_error(file_ + (line_ > 0 ? ":" + std::to_string(line_) : std::string()) + ": " +
                         message),
      file(std::move(file_)),
      line(line_),
      name(std::move(name_)) {}

// These are the same words ReadParameter accepts as a "type", so a message shows the type as the
// controller file spells it.
const char* ToString(ParameterType type) {
    switch (type) {
        case ParameterType::Float:
            return "float";
        case ParameterType::Int:
            return "int";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new type is not handled above.
    return "?";
}

int AnimatorLayer::FindState(std::string_view stateName) const {
    // The index found is what transitions and defaultState store, so the order of `states` must
    // not change once they are resolved. ReadLayer refuses duplicate names, so the first match is
    // the only one.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    // The index addresses parameters(); ReadParameter fills the map and the list together to keep
    // them in step.
    auto it = parameterIndex_.find(parameterName);
    return it == parameterIndex_.end() ? -1 : it->second;
}

namespace {

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string Seconds(float seconds) {
    // A stream prints 1.5 as "1.5", where std::to_string would give "1.500000".
    std::ostringstream out;
    out << seconds;
    return out.str();
}

std::string StateNames(const AnimatorLayer& layer) {
    std::string names;
    for (const AnimatorState& s : layer.states)
        names += (names.empty() ? "" : ", ") + s.name;
    return names;
}

}  // namespace

// Reads one controller document; every fault is a ControllerLoadError at the value's line.
class ControllerReader {
public:
    // Both arguments are kept by reference and must outlive the reader. AnimatorController::Read
    // uses a temporary reader within a single call, so they do.
    ControllerReader(const std::string& file, const ClipSource& clips)
        : file_(file), clips_(clips) {}

    AnimatorController Read(const json::Value& document) {
        AnimatorController controller;
        Expect(document, document.IsObject(), "", "a controller object");
        OnlyKeys(document, {"parameters", "layers"}, "", "the controller");
        // Parameters are read before layers wherever they stand in the document, because blends
        // and conditions turn parameter names into indices while the layers are read. The list may
        // be absent; a controller without parameters is valid.
        if (const json::Value* parameters = document.Find("parameters")) {
            Expect(*parameters, parameters->IsArray(), "", "an array of parameters");
            for (const json::Value& p : parameters->items)
                ReadParameter(p, controller);
        }
        const json::Value& layers = Need(document, "layers", "", "the controller");
        Expect(layers, layers.IsArray() && !layers.items.empty(), "",
               "a non-empty array of layers");
        // Layer name to the line it was first seen on, for the duplicate message.
        std::map<std::string, int> lines;
        for (const json::Value& l : layers.items) {
            // The number of layers read so far is this layer's index, which also makes its default
            // name. The controller is passed along because states add the clips they name to it.
            AnimatorLayer layer =
                ReadLayer(l, static_cast<int>(controller.layers_.size()), controller);
            // emplace leaves an existing entry alone, so on a duplicate `first` still holds the
            // earlier line. Default names count too: an unnamed second layer is "Layer 1" and
            // clashes with a first one given that name.
            auto [first, added] = lines.emplace(layer.name, l.line);
            if (!added) {
                Fail(l, layer.name,
                     "duplicate layer " + Quoted(layer.name) + " (first on line " +
                         std::to_string(first->second) + ")");
            }
            controller.layers_.push_back(std::move(layer));
        }
        return controller;
    }

private:
    [[noreturn]] void Fail(const json::Value& at, const std::string& name,
                           const std::string& message) const {
        // Throwing abandons the half-built controller, so a caller gets a complete one or none. As
        // the function never returns, callers may go on as if the checked condition held.
        throw ControllerLoadError(file_, at.line, name, message);
    }

    void Expect(const json::Value& v, bool ok, const std::string& name,
                const std::string& what) const {
        // The message quotes the value as JSON text. An empty `name` leaves out the prefix, for
        // faults found before a name is known.
        if (!ok) {
            Fail(v, name,
                 (name.empty() ? std::string() : Quoted(name) + ": ") + "expected " + what +
                     ", found " + json::Write(v, 0));
        }
    }

    // Unknown keys are refused so that a misspelt one is not silently ignored.
    void OnlyKeys(const json::Value& object, std::initializer_list<const char*> keys,
                  const std::string& name, const std::string& what) const {
        for (const auto& [key, value] : object.members) {
            // The lambda captures `key` through an initialiser because C++17 does not let a lambda
            // capture a structured binding directly. The comparison is between a std::string and a
            // C string, so it is by content.
            bool known = std::any_of(keys.begin(), keys.end(),
                                     [&key = key](const char* k) { return key == k; });
            // Reported at the value's line, which leads to the misspelt key itself and not to the
            // start of the object.
            if (!known) Fail(value, name, "unknown key " + Quoted(key) + " in " + what);
        }
    }

    const json::Value& Need(const json::Value& object, const char* key, const std::string& name,
                            const std::string& what) const {
        const json::Value* v = object.Find(key);
        // A missing key has no line of its own, so the fault is placed at the object that lacks
        // it. The reference returned points into the document and lives as long as it does.
        if (!v) Fail(object, name, what + " needs " + Quoted(key));
        return *v;
    }

    std::string NameOf(const json::Value& object, const std::string& what) const {
        // Checked before any lookup, since the callers rely on NameOf to have proved that the
        // value is an object.
        Expect(object, object.IsObject(), "", what);
        const json::Value& name = Need(object, "name", "", "a " + what);
        Expect(name, name.IsString() && !name.string.empty(), "", "a name");
        return name.string;
    }

    // A number as the 32-bit float that holds it; one past a float's range is refused, as it
    // would be infinite.
    float Number(const json::Value& v, const std::string& name, const std::string& what) const {
        Expect(v, v.IsNumber(), name, what);
        // Range checks in the callers see the rounded float, not the number in the file: 1e-50
        // becomes 0 here and is accepted, while 1e39 is past the range and is refused below.
        const auto number = static_cast<float>(v.number);
        if (!std::isfinite(number)) {
            Fail(v, name, "number " + json::Write(v, 0) + " is too large for a 32-bit float");
        }
        return number;
    }

    void ReadParameter(const json::Value& v, AnimatorController& controller) const {
        AnimatorParameter p;
        // The name is read first so that every later fault can carry it.
        p.name = NameOf(v, "parameter");
        OnlyKeys(v, {"name", "type", "default"}, p.name, "parameter " + Quoted(p.name));
        const json::Value& type = Need(v, "type", p.name, "parameter " + Quoted(p.name));
        if (type.string == "float") {
            p.type = ParameterType::Float;
        } else if (type.string == "int") {
            p.type = ParameterType::Int;
        } else if (type.string == "bool") {
            p.type = ParameterType::Bool;
        } else if (type.string == "trigger") {
            p.type = ParameterType::Trigger;
        } else {
            Fail(type, p.name,
                 "parameter " + Quoted(p.name) + ": type must be \"float\", \"int\", \"bool\" " +
                     "or \"trigger\", found " + json::Write(type, 0));
        }
        // Without a "default" the parameter keeps the initial values of its own type. The switch
        // writes only the field that belongs to the type, the one the animator later reads.
        if (const json::Value* d = v.Find("default")) {
            switch (p.type) {
                case ParameterType::Float:
                    p.initial.number = Number(*d, p.name, "a number");
                    break;
                case ParameterType::Int:
                    // 2.5 is refused for an int, not rounded.
                    Expect(*d, d->IsInteger(), p.name, "a whole number");
                    p.initial.integer = static_cast<int>(d->number);
                    break;
                case ParameterType::Bool:
                    Expect(*d, d->IsBool(), p.name, "true or false");
                    p.initial.flag = d->boolean;
                    break;
                case ParameterType::Trigger:
                    // Even "default": false is refused for a trigger.
                    Fail(*d, p.name,
                         "trigger " + Quoted(p.name) + " has no default: it starts unset");
            }
        }
        // Taken before push_back, so it is the place the parameter is about to get. emplace adds
        // nothing for a name already present, which is how a duplicate shows.
        const int index = static_cast<int>(controller.parameters_.size());
        if (!controller.parameterIndex_.emplace(p.name, index).second)
            Fail(v, p.name, "duplicate parameter " + Quoted(p.name));
        controller.parameters_.push_back(std::move(p));
    }

    AnimatorLayer ReadLayer(const json::Value& v, int index, AnimatorController& controller) const {
        Expect(v, v.IsObject(), "", "a layer object");
        AnimatorLayer layer;
        // Set before the checks so that faults in an unnamed layer can still say which layer is
        // meant.
        layer.name = "Layer " + std::to_string(index);
        if (const json::Value* name = v.Find("name")) {
            Expect(*name, name->IsString() && !name->string.empty(), "", "a layer name");
            layer.name = name->string;
        }
        const std::string label = "layer " + Quoted(layer.name);
        OnlyKeys(v, {"name", "weight", "default", "states", "transitions"}, layer.name, label);
        if (const json::Value* weight = v.Find("weight")) {
            layer.weight = Number(*weight, layer.name, "a layer weight");
            if (!(layer.weight >= 0 && layer.weight <= 1)) {
                Fail(*weight, layer.name,
                     label + ": weight must lie from 0 to 1, found " + json::Write(*weight, 0));
            }
        }

        // All states are read before the default and the transitions, which refer to them by name.
        // A transition may therefore lead to a state further down the file, and its index stays
        // right because nothing is added to `states` afterwards.
        const json::Value& states = Need(v, "states", layer.name, label);
        Expect(states, states.IsArray() && !states.items.empty(), layer.name,
               "a non-empty array of states");
        // Names need to be unique only within one layer, so the map starts empty for each.
        std::map<std::string, int> lines;
        for (const json::Value& s : states.items) {
            AnimatorState state = ReadState(s, controller);
            auto [first, added] = lines.emplace(state.name, s.line);
            if (!added) {
                Fail(s, state.name,
                     "duplicate state " + Quoted(state.name) + " in " + label + " (first on line " +
                         std::to_string(first->second) + ")");
            }
            layer.states.push_back(std::move(state));
        }

        // Without a "default" the layer keeps the defaultState it was constructed with.
        if (const json::Value* d = v.Find("default")) {
            Expect(*d, d->IsString(), layer.name, "a state name");
            // FindState may put -1 here, but the check below then throws, so a finished layer does
            // not carry it.
            layer.defaultState = layer.FindState(d->string);
            if (layer.defaultState < 0) {
                Fail(*d, d->string,
                     label + ": unknown default state " + Quoted(d->string) +
                         " (states: " + StateNames(layer) + ")");
            }
        }

        if (const json::Value* transitions = v.Find("transitions")) {
            Expect(*transitions, transitions->IsArray(), layer.name, "an array of transitions");
            for (const json::Value& t : transitions->items)
                ReadTransition(t, layer, controller);
        }
        return layer;
    }

    AnimatorState ReadState(const json::Value& v, AnimatorController& controller) const {
        AnimatorState state;
        state.name = NameOf(v, "state");
        const std::string label = "state " + Quoted(state.name);
        // ReadTransition takes "Any" as a source to mean all states, so a state of that name could
        // not be addressed.
        if (state.name == "Any")
            Fail(v, state.name, "\"Any\" names every state; a state cannot take it");
        OnlyKeys(v, {"name", "clip", "blend", "loop", "speed", "rootSpeed", "events"}, state.name,
                 label);
        const json::Value* blend = v.Find("blend");
        const json::Value* clip = v.Find("clip");
        // One source of time and pose per state: exactly one of "clip" and "blend" must be given,
        // and the branches below refuse a state with neither.
        if (blend && clip)
            Fail(*blend, state.name, label + " plays a \"clip\" or a \"blend\", not both");
        if (blend) {
            ReadBlend(*blend, state, controller);
        } else if (!clip) {
            Fail(v, state.name, label + " needs \"clip\" or \"blend\"");
        } else if (clip->IsString()) {
            // A named clip becomes a single motion with threshold 0 and position (0, 0). The
            // state's blend type stays None, which is how the code below tells it from a blend.
            state.motions.push_back({ClipIndex(*clip, state, controller), 0, Vec2(0, 0)});
        } else {
            // A number gives only a length: the state has no motions, so it keeps time and fires
            // events without a clip behind it.
            state.clip = Number(*clip, state.name, "a clip length in seconds or a clip name");
            // The length must be above 0 because ReadEvent divides by it.
            if (!(state.clip > 0)) {
                Fail(*clip, state.name,
                     label + ": clip length must be more than 0 seconds, found " +
                         json::Write(*clip, 0));
            }
        }
        // The first motion stands for the state. For a blend, its clip thus gives the length and
        // the looping noted here, whatever the other motions have. ClipIndex refuses clips that do
        // not load, so the pointer is not null when there is a motion, and the controller's list
        // keeps the clip alive.
        const AnimationClip* played =
            state.motions.empty()
                ? nullptr
                : controller.clips_[static_cast<std::size_t>(state.motions.front().clip)].get();
        if (played) {
            state.clip = played->length;
            state.loop = played->loop;
            // A blend takes no events from its clips, in line with the refusal of its own "events"
            // below.
            if (state.blend == BlendType::None) state.events = played->events;
        }
        // Read after the clip, so the state has the last word: a looping clip with "loop": false
        // plays once in this state. "Looping" of a numeric clip comes from here alone.
        if (const json::Value* loop = v.Find("loop")) {
            Expect(*loop, loop->IsBool(), state.name, "true or false");
            state.loop = loop->boolean;
        }
        if (const json::Value* speed = v.Find("speed")) {
            state.speed = Number(*speed, state.name, "a playback speed");
            // A speed of 0 is allowed and holds the state at one point of its clip.
            if (state.speed < 0) {
                Fail(*speed, state.name,
                     label + ": speed must be 0 or more, found " + json::Write(*speed, 0));
            }
        }
        // No range check: a negative root speed is accepted and moves backward.
        if (const json::Value* root = v.Find("rootSpeed"))
            state.rootSpeed = Number(*root, state.name, "a speed in units per second");
        if (const json::Value* events = v.Find("events")) {
            Expect(*events, events->IsArray(), state.name, "an array of events");
            if (state.blend != BlendType::None)
                Fail(*events, state.name, label + ": a blend has no clip time line for events");
            // Needs state.clip to be final, since event times are checked against it and divided
            // by it. The events are added to those copied from the clip and do not replace them.
            for (const json::Value& e : events->items)
                state.events.push_back(ReadEvent(e, state));
            // Puts the clip's events and the state's own into one order by time, as firing in clip
            // order needs. Being stable, it keeps the clip's event first at equal times: a clip
            // event at 0.5 with own events at 0.5 and 0.25 gives own 0.25, clip 0.5, own 0.5.
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const AnimatorEvent& a, const AnimatorEvent& b) {
                                 return a.position < b.position;
                             });
        }
        return state;
    }

    // The controller's index of the clip named by `name`, read through the clip source once.
    int ClipIndex(const json::Value& name, const AnimatorState& state,
                  AnimatorController& controller) const {
        const std::string label = "state " + Quoted(state.name);
        Expect(name, name.IsString() && !name.string.empty(), state.name, "a clip name");
        // clipNames_ and clips_ run in parallel, one name per clip. Two states that name the same
        // clip get the same index, and the clip is loaded once.
        for (std::size_t i = 0; i < controller.clipNames_.size(); ++i) {
            if (controller.clipNames_[i] == name.string) return static_cast<int>(i);
        }
        // A controller whose states use only numeric clip lengths never gets here, so it can be
        // read without a clip source.
        if (!clips_) {
            Fail(name, state.name,
                 label + ": clip " + Quoted(name.string) + " cannot be read here (no clips)");
        }
        std::shared_ptr<const AnimationClip> clip;
        // A failure in the clip is reported again as a fault of this controller at the line that
        // names the clip, with the clip's own message at the end. Exceptions not derived from
        // std::runtime_error pass through unchanged.
        try {
            clip = clips_(name.string);
        } catch (const std::runtime_error& error) {
            Fail(name, state.name,
                 label + ": clip " + Quoted(name.string) + " does not load: " + error.what());
        }
        // With this check every entry of clips_ is non-null, which ReadState relies on when it
        // reads the clip's length.
        if (!clip)
            Fail(name, state.name, label + ": clip " + Quoted(name.string) + " does not load");
        // Both lists grow together and only after a successful load, so a name in clipNames_ has a
        // clip at the same index.
        controller.clips_.push_back(std::move(clip));
        controller.clipNames_.push_back(name.string);
        return static_cast<int>(controller.clips_.size() - 1);
    }

    int FloatParameter(const json::Value& name, const AnimatorState& state,
                       const AnimatorController& controller) const {
        Expect(name, name.IsString(), state.name, "a parameter name");
        const int index = controller.FindParameter(name.string);
        // The order of the test matters: -1 must not be used as an index. An unknown name and a
        // parameter of another type are both refused, the message saying which it was.
        if (index < 0 ||
            controller.parameters_[static_cast<std::size_t>(index)].type != ParameterType::Float) {
            Fail(name, state.name,
                 "state " + Quoted(state.name) + ": a blend needs a float parameter, " +
                     Quoted(name.string) + " is " +
                     (index < 0
                          ? std::string("unknown")
                          : std::string("a ") +
                                ToString(
                                    controller.parameters_[static_cast<std::size_t>(index)].type)));
        }
        return index;
    }

    void ReadBlend(const json::Value& v, AnimatorState& state,
                   AnimatorController& controller) const {
        const std::string label = "blend of state " + Quoted(state.name);
        Expect(v, v.IsObject(), state.name, "a blend object");
        OnlyKeys(v, {"parameter", "parameters", "type", "motions"}, state.name, label);
        const json::Value* one = v.Find("parameter");
        const json::Value* two = v.Find("parameters");
        // The key chosen decides the kind of blend: "parameter" with one name is 1D, "parameters"
        // with two is 2D.
        if (one && two)
            Fail(v, state.name, label + " has \"parameter\" or \"parameters\", not both");
        if (one) {
            state.blend = BlendType::Simple1D;
            state.blendX = FloatParameter(*one, state, controller);
        } else if (two) {
            Expect(*two, two->IsArray() && two->items.size() == 2, state.name,
                   "two parameter names [x, y]");
            // Directional is the default for a 2D blend; "type" is needed only to ask for
            // cartesian.
            state.blend = BlendType::Directional2D;
            if (const json::Value* type = v.Find("type")) {
                if (type->string == "cartesian") {
                    state.blend = BlendType::Cartesian2D;
                } else if (type->string != "directional") {
                    Fail(*type, state.name,
                         label + ": type must be \"directional\" or \"cartesian\", found " +
                             json::Write(*type, 0));
                }
            }
            state.blendX = FloatParameter(two->items[0], state, controller);
            state.blendY = FloatParameter(two->items[1], state, controller);
        } else {
            Fail(v, state.name, label + " needs \"parameter\" (1D) or \"parameters\" (2D)");
        }
        // Checked apart because "type" is among the allowed keys for both kinds, so OnlyKeys lets
        // it through.
        if (one && v.Find("type"))
            Fail(*v.Find("type"), state.name, label + ": a 1D blend has no type");
        const json::Value& motions = Need(v, "motions", state.name, label);
        Expect(motions, motions.IsArray() && !motions.items.empty(), state.name,
               "a non-empty array of motions");
        // The blend kind is settled by now, and it decides whether a motion must have a
        // "threshold" or a "position"; the other key is refused as unknown.
        for (const json::Value& m : motions.items) {
            Expect(m, m.IsObject(), state.name, "a motion object");
            AnimatorMotion motion;
            motion.clip =
                ClipIndex(Need(m, "clip", state.name, label + ": a motion"), state, controller);
            if (state.blend == BlendType::Simple1D) {
                OnlyKeys(m, {"clip", "threshold"}, state.name, label + " motion");
                const json::Value& t = Need(m, "threshold", state.name, label + ": a motion");
                motion.threshold = Number(t, state.name, "a threshold");
                // Compared with the motion before, so the list ends up sorted without a sort: 0,
                // 2, 5 is accepted, while 0, 2, 2 is refused because the last span would have no
                // width to blend over.
                if (!state.motions.empty() &&
                    !(motion.threshold > state.motions.back().threshold)) {
                    Fail(t, state.name,
                         label + ": thresholds must rise, " + json::Write(t, 0) + " comes after " +
                             Seconds(state.motions.back().threshold));
                }
            } else {
                OnlyKeys(m, {"clip", "position"}, state.name, label + " motion");
                const json::Value& p = Need(m, "position", state.name, label + ": a motion");
                Expect(p,
                       p.IsArray() && p.items.size() == 2 && p.items[0].IsNumber() &&
                           p.items[1].IsNumber(),
                       state.name, "a position [x, y]");
                motion.position = Vec2(Number(p.items[0], state.name, "a number"),
                                       Number(p.items[1], state.name, "a number"));
                // The new motion is not in the list yet, so it is compared only with earlier ones.
                for (const AnimatorMotion& other : state.motions) {
                    const bool same = other.position == motion.position;
                    // A motion at the centre has no direction. atan2(0, 0) gives 0, so without
                    // this test a centred motion would seem to point along +x and clash with one
                    // at (1, 0).
                    const bool centre = glm::length(motion.position) < 1e-6f;
                    const bool sameDirection =
                        !centre && glm::length(other.position) > 1e-6f &&
                        std::abs(std::atan2(other.position.y, other.position.x) -
                                 std::atan2(motion.position.y, motion.position.x)) < 1e-4f;
                    // Equal positions are refused in both 2D kinds, equal directions only in a
                    // directional one. (0, 1) and (0, 2) both lie at a quarter turn: a cartesian
                    // blend takes them as two points, a directional one refuses the second.
                    if (same || (sameDirection && state.blend == BlendType::Directional2D)) {
                        Fail(p, state.name,
                             label + ": two motions in the direction of " + json::Write(p, 0) +
                                 " (a directional blend has one per direction)");
                    }
                }
            }
            state.motions.push_back(motion);
        }
    }

    AnimatorEvent ReadEvent(const json::Value& v, const AnimatorState& state) const {
        Expect(v, v.IsObject(), state.name, "an event object");
        const std::string label = "event of state " + Quoted(state.name);
        OnlyKeys(v, {"time", "method", "argument"}, state.name, label);
        AnimatorEvent event;
        const json::Value& time = Need(v, "time", state.name, label);
        const float seconds = Number(time, state.name, "a time in seconds");
        // Both ends are allowed, so an event may sit exactly on the clip's last moment.
        if (seconds < 0 || seconds > state.clip) {
            Fail(time, state.name,
                 label + ": time must lie within the clip (0 to " + Seconds(state.clip) +
                     " seconds), found " + json::Write(time, 0));
        }
        // Stored as a share of the clip: 0.5 seconds into a 2-second clip is 0.25, and the end is
        // 1. This matches the normalised time the animator counts. Converting first makes the
        // division a double one, in the precision of that time.
        event.position = static_cast<double>(seconds) / state.clip;
        const json::Value& method = Need(v, "method", state.name, label);
        Expect(method, method.IsString() && !method.string.empty(), state.name,
               "an operation name");
        event.method = method.string;
        if (const json::Value* a = v.Find("argument")) {
            // Whole numbers are tested before numbers in general, so 3 is kept as an int and 3.5
            // as a float; the other way round no argument would be an int. The casts and types
            // here decide which kind of value the event carries.
            if (a->IsInteger()) {
                event.argument = static_cast<int>(a->number);
            } else if (a->IsNumber()) {
                event.argument = Number(*a, state.name, "a number");
            } else if (a->IsString()) {
                event.argument = a->string;
            } else if (a->IsBool()) {
                event.argument = a->boolean;
            } else {
                Fail(*a, state.name,
                     label + ": an argument is a number, a string or a bool, found " +
                         json::Write(*a, 0));
            }
        }
        return event;
    }

    void ReadTransition(const json::Value& v, AnimatorLayer& layer,
                        const AnimatorController& controller) const {
        Expect(v, v.IsObject(), layer.name, "a transition object");
        const json::Value& from = Need(v, "from", layer.name, "a transition");
        const json::Value& to = Need(v, "to", layer.name, "a transition");
        Expect(from, from.IsString(), layer.name, "a state name or \"Any\"");
        Expect(to, to.IsString(), layer.name, "a state name");
        const std::string label = "transition " + Quoted(from.string) + " -> " + Quoted(to.string);
        OnlyKeys(v, {"from", "to", "conditions", "exitTime", "duration"}, from.string, label);

        // -1 stands both for "Any" and for a name not found, so the next line looks at the text
        // again to tell them apart. Past that check, a negative source means "Any".
        const int source = from.string == "Any" ? -1 : layer.FindState(from.string);
        if (from.string != "Any" && source < 0) {
            Fail(from, from.string,
                 label + ": unknown state " + Quoted(from.string) + " (layer " +
                     Quoted(layer.name) + " has " + StateNames(layer) + ")");
        }
        AnimatorTransition transition;
        // A state may lead to itself; nothing here refuses equal ends.
        transition.to = layer.FindState(to.string);
        if (transition.to < 0) {
            Fail(to, to.string,
                 label + ": unknown state " + Quoted(to.string) + " (layer " + Quoted(layer.name) +
                     " has " + StateNames(layer) + ")");
        }
        if (const json::Value* conditions = v.Find("conditions")) {
            Expect(*conditions, conditions->IsArray(), from.string, "an array of conditions");
            for (const json::Value& c : conditions->items)
                transition.conditions.push_back(ReadCondition(c, controller, label));
        }
        if (const json::Value* exit = v.Find("exitTime")) {
            // A flag of its own is needed because 0 is a valid exit time and cannot double as
            // "none".
            transition.hasExitTime = true;
            transition.exitTime = Number(*exit, from.string, "a normalised time");
            // There is no upper limit: the time counts passes, so 2.5 means the middle of the
            // third pass.
            if (transition.exitTime < 0) {
                Fail(*exit, from.string,
                     label + ": exitTime must be 0 or more, found " + json::Write(*exit, 0));
            }
        }
        if (const json::Value* duration = v.Find("duration")) {
            transition.duration = Number(*duration, from.string, "a duration in seconds");
            if (transition.duration < 0) {
                Fail(*duration, from.string,
                     label + ": duration must be 0 or more, found " + json::Write(*duration, 0));
            }
        }
        // The two limits may be combined, but one must be present. An empty "conditions" array
        // counts as none.
        if (transition.conditions.empty() && !transition.hasExitTime) {
            Fail(v, from.string,
                 label + " has neither conditions nor an exitTime, so it would fire at once");
        }
        // The transition goes to the end of its list, which keeps the file's order. That order is
        // the priority, since the first transition that holds is taken.
        if (source < 0) {
            layer.anyTransitions.push_back(std::move(transition));
        } else {
            layer.states[static_cast<std::size_t>(source)].transitions.push_back(
                std::move(transition));
        }
    }

    AnimatorCondition ReadCondition(const json::Value& v, const AnimatorController& controller,
                                    const std::string& transition) const {
        Expect(v, v.IsObject(), "", "a condition object");
        OnlyKeys(v, {"parameter", "is", "greater", "less", "equals", "notEquals"}, "",
                 transition + " condition");
        const json::Value& p = Need(v, "parameter", "", transition + ": a condition");
        Expect(p, p.IsString(), "", "a parameter name");
        const std::string& name = p.string;
        AnimatorCondition condition;
        // The condition stores the index, not the name, so testing it later needs no lookup.
        condition.parameter = controller.FindParameter(name);
        if (condition.parameter < 0) {
            std::string known;
            for (const AnimatorParameter& each : controller.parameters_)
                known += (known.empty() ? "" : ", ") + each.name;
            Fail(p, name,
                 transition + ": condition on unknown parameter " + Quoted(name) +
                     (known.empty() ? " (the controller has none)"
                                    : " (parameters: " + known + ")"));
        }
        const ParameterType type =
            controller.parameters_[static_cast<std::size_t>(condition.parameter)].type;

        // `test` and `operand` are set together: an empty test means the condition names a
        // parameter and nothing else.
        std::string test;
        const json::Value* operand = nullptr;
        for (const char* key : {"is", "greater", "less", "equals", "notEquals"}) {
            const json::Value* found = v.Find(key);
            if (!found) continue;
            // A second test key is refused, so a range such as above 1 and below 5 takes two
            // conditions on the same parameter.
            if (operand)
                Fail(*found, name, transition + ": a condition makes one test, this has two");
            test = key;
            operand = found;
        }
        // Faults point at the test's value, or at the whole condition when it has no test.
        const json::Value& at = operand ? *operand : v;
        const std::string kind = transition + ": parameter " + Quoted(name) + " is " +
                                 (type == ParameterType::Int ? "an " : "a ") + ToString(type) +
                                 ": ";
        switch (type) {
            case ParameterType::Trigger:
                // The bare name is the whole condition: it holds when the trigger is set.
                if (operand) Fail(at, name, kind + "name it alone, with no test");
                condition.test = ConditionTest::Trigger;
                break;
            case ParameterType::Bool:
                // A missing test is caught here too, before `at`, then the condition object
                // itself, is checked for being a bool.
                if (test != "is") Fail(at, name, kind + "test it with \"is\": true or false");
                Expect(at, at.IsBool(), name, "true or false");
                // The value becomes part of the kind of test, so a bool condition needs no
                // threshold.
                condition.test = at.boolean ? ConditionTest::IsTrue : ConditionTest::IsFalse;
                break;
            case ParameterType::Float:
                // Floats have no equality test; "equals" is accepted for ints only.
                if (test != "greater" && test != "less")
                    Fail(at, name, kind + "test it with \"greater\" or \"less\"");
                // The threshold goes into the field of the parameter's type, here `number` and for
                // ints `integer`, the same field the animator sets for that type.
                condition.threshold.number = Number(at, name, "a number");
                condition.test =
                    test == "greater" ? ConditionTest::FloatGreater : ConditionTest::FloatLess;
                break;
            case ParameterType::Int:
                // Only "is" and no test at all need refusing: the other four keys all suit an int,
                // which is why the last branch below can take "less" for granted.
                if (test.empty() || test == "is") {
                    Fail(at, name,
                         kind + "test it with \"equals\", \"notEquals\", \"greater\" or \"less\"");
                }
                Expect(at, at.IsInteger(), name, "a whole number");
                condition.threshold.integer = static_cast<int>(at.number);
                condition.test = test == "equals"      ? ConditionTest::IntEquals
                                 : test == "notEquals" ? ConditionTest::IntNotEquals
                                 : test == "greater"   ? ConditionTest::IntGreater
                                                       : ConditionTest::IntLess;
                break;
        }
        return condition;
    }

    const std::string& file_;
    const ClipSource& clips_;
};

// The way in for a parsed document: `file` serves only for messages, and `clips` is called once
// for each distinct clip name. The reader is discarded on return, and a fault leaves as a
// ControllerLoadError.
AnimatorController AnimatorController::Read(const json::Value& document, const std::string& file,
                                            const ClipSource& clips) {
    return ControllerReader(file, clips).Read(document);
}

}  // namespace engine
