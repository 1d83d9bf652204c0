#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <sstream>

namespace engine {

ControllerLoadError::ControllerLoadError(std::string file_, int line_, std::string name_,
                                         const std::string& message)
    : std::runtime_error(file_ + (line_ > 0 ? ":" + std::to_string(line_) : std::string()) + ": " +
                         message),
      file(std::move(file_)),
      line(line_),
      name(std::move(name_)) {}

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
    return "?";
}

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    auto it = parameterIndex_.find(parameterName);
    return it == parameterIndex_.end() ? -1 : it->second;
}

namespace {

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string Seconds(float seconds) {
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
    explicit ControllerReader(const std::string& file) : file_(file) {}

    AnimatorController Read(const json::Value& document) {
        AnimatorController controller;
        Expect(document, document.IsObject(), "", "a controller object");
        OnlyKeys(document, {"parameters", "layers"}, "", "the controller");
        if (const json::Value* parameters = document.Find("parameters")) {
            Expect(*parameters, parameters->IsArray(), "", "an array of parameters");
            for (const json::Value& p : parameters->items)
                ReadParameter(p, controller);
        }
        const json::Value& layers = Need(document, "layers", "", "the controller");
        Expect(layers, layers.IsArray() && !layers.items.empty(), "",
               "a non-empty array of layers");
        std::map<std::string, int> lines;
        for (const json::Value& l : layers.items) {
            AnimatorLayer layer =
                ReadLayer(l, static_cast<int>(controller.layers_.size()), controller);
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
        throw ControllerLoadError(file_, at.line, name, message);
    }

    void Expect(const json::Value& v, bool ok, const std::string& name,
                const std::string& what) const {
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
            bool known = std::any_of(keys.begin(), keys.end(),
                                     [&key = key](const char* k) { return key == k; });
            if (!known) Fail(value, name, "unknown key " + Quoted(key) + " in " + what);
        }
    }

    const json::Value& Need(const json::Value& object, const char* key, const std::string& name,
                            const std::string& what) const {
        const json::Value* v = object.Find(key);
        if (!v) Fail(object, name, what + " needs " + Quoted(key));
        return *v;
    }

    std::string NameOf(const json::Value& object, const std::string& what) const {
        Expect(object, object.IsObject(), "", what);
        const json::Value& name = Need(object, "name", "", "a " + what);
        Expect(name, name.IsString() && !name.string.empty(), "", "a name");
        return name.string;
    }

    float Number(const json::Value& v, const std::string& name, const std::string& what) const {
        Expect(v, v.IsNumber(), name, what);
        return static_cast<float>(v.number);
    }

    void ReadParameter(const json::Value& v, AnimatorController& controller) const {
        AnimatorParameter p;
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
        if (const json::Value* d = v.Find("default")) {
            switch (p.type) {
                case ParameterType::Float:
                    p.initial.number = Number(*d, p.name, "a number");
                    break;
                case ParameterType::Int:
                    Expect(*d, d->IsInteger(), p.name, "a whole number");
                    p.initial.integer = static_cast<int>(d->number);
                    break;
                case ParameterType::Bool:
                    Expect(*d, d->IsBool(), p.name, "true or false");
                    p.initial.flag = d->boolean;
                    break;
                case ParameterType::Trigger:
                    Fail(*d, p.name,
                         "trigger " + Quoted(p.name) + " has no default: it starts unset");
            }
        }
        const int index = static_cast<int>(controller.parameters_.size());
        if (!controller.parameterIndex_.emplace(p.name, index).second)
            Fail(v, p.name, "duplicate parameter " + Quoted(p.name));
        controller.parameters_.push_back(std::move(p));
    }

    AnimatorLayer ReadLayer(const json::Value& v, int index,
                            const AnimatorController& controller) const {
        Expect(v, v.IsObject(), "", "a layer object");
        AnimatorLayer layer;
        layer.name = "Layer " + std::to_string(index);
        if (const json::Value* name = v.Find("name")) {
            Expect(*name, name->IsString() && !name->string.empty(), "", "a layer name");
            layer.name = name->string;
        }
        const std::string label = "layer " + Quoted(layer.name);
        OnlyKeys(v, {"name", "default", "states", "transitions"}, layer.name, label);

        const json::Value& states = Need(v, "states", layer.name, label);
        Expect(states, states.IsArray() && !states.items.empty(), layer.name,
               "a non-empty array of states");
        std::map<std::string, int> lines;
        for (const json::Value& s : states.items) {
            AnimatorState state = ReadState(s);
            auto [first, added] = lines.emplace(state.name, s.line);
            if (!added) {
                Fail(s, state.name,
                     "duplicate state " + Quoted(state.name) + " in " + label + " (first on line " +
                         std::to_string(first->second) + ")");
            }
            layer.states.push_back(std::move(state));
        }

        if (const json::Value* d = v.Find("default")) {
            Expect(*d, d->IsString(), layer.name, "a state name");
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

    AnimatorState ReadState(const json::Value& v) const {
        AnimatorState state;
        state.name = NameOf(v, "state");
        const std::string label = "state " + Quoted(state.name);
        if (state.name == "Any")
            Fail(v, state.name, "\"Any\" names every state; a state cannot take it");
        OnlyKeys(v, {"name", "clip", "loop", "speed", "rootSpeed", "events"}, state.name, label);
        const json::Value& clip = Need(v, "clip", state.name, label);
        state.clip = Number(clip, state.name, "a clip length in seconds");
        if (!(state.clip > 0)) {
            Fail(
                clip, state.name,
                label + ": clip length must be more than 0 seconds, found " + json::Write(clip, 0));
        }
        if (const json::Value* loop = v.Find("loop")) {
            Expect(*loop, loop->IsBool(), state.name, "true or false");
            state.loop = loop->boolean;
        }
        if (const json::Value* speed = v.Find("speed")) {
            state.speed = Number(*speed, state.name, "a playback speed");
            if (state.speed < 0) {
                Fail(*speed, state.name,
                     label + ": speed must be 0 or more, found " + json::Write(*speed, 0));
            }
        }
        if (const json::Value* root = v.Find("rootSpeed"))
            state.rootSpeed = Number(*root, state.name, "a speed in units per second");
        if (const json::Value* events = v.Find("events")) {
            Expect(*events, events->IsArray(), state.name, "an array of events");
            for (const json::Value& e : events->items)
                state.events.push_back(ReadEvent(e, state));
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const AnimatorEvent& a, const AnimatorEvent& b) {
                                 return a.position < b.position;
                             });
        }
        return state;
    }

    AnimatorEvent ReadEvent(const json::Value& v, const AnimatorState& state) const {
        Expect(v, v.IsObject(), state.name, "an event object");
        const std::string label = "event of state " + Quoted(state.name);
        OnlyKeys(v, {"time", "method", "argument"}, state.name, label);
        AnimatorEvent event;
        const json::Value& time = Need(v, "time", state.name, label);
        const float seconds = Number(time, state.name, "a time in seconds");
        if (seconds < 0 || seconds > state.clip) {
            Fail(time, state.name,
                 label + ": time must lie within the clip (0 to " + Seconds(state.clip) +
                     " seconds), found " + json::Write(time, 0));
        }
        event.position = static_cast<double>(seconds) / state.clip;
        const json::Value& method = Need(v, "method", state.name, label);
        Expect(method, method.IsString() && !method.string.empty(), state.name,
               "an operation name");
        event.method = method.string;
        if (const json::Value* a = v.Find("argument")) {
            if (a->IsInteger()) {
                event.argument = static_cast<int>(a->number);
            } else if (a->IsNumber()) {
                event.argument = static_cast<float>(a->number);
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

        const int source = from.string == "Any" ? -1 : layer.FindState(from.string);
        if (from.string != "Any" && source < 0) {
            Fail(from, from.string,
                 label + ": unknown state " + Quoted(from.string) + " (layer " +
                     Quoted(layer.name) + " has " + StateNames(layer) + ")");
        }
        AnimatorTransition transition;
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
            transition.hasExitTime = true;
            transition.exitTime = Number(*exit, from.string, "a normalised time");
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
        if (transition.conditions.empty() && !transition.hasExitTime) {
            Fail(v, from.string,
                 label + " has neither conditions nor an exitTime, so it would fire at once");
        }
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

        std::string test;
        const json::Value* operand = nullptr;
        for (const char* key : {"is", "greater", "less", "equals", "notEquals"}) {
            const json::Value* found = v.Find(key);
            if (!found) continue;
            if (operand)
                Fail(*found, name, transition + ": a condition makes one test, this has two");
            test = key;
            operand = found;
        }
        const json::Value& at = operand ? *operand : v;
        const std::string kind = transition + ": parameter " + Quoted(name) + " is " +
                                 (type == ParameterType::Int ? "an " : "a ") + ToString(type) +
                                 ": ";
        switch (type) {
            case ParameterType::Trigger:
                if (operand) Fail(at, name, kind + "name it alone, with no test");
                condition.test = ConditionTest::Trigger;
                break;
            case ParameterType::Bool:
                if (test != "is") Fail(at, name, kind + "test it with \"is\": true or false");
                Expect(at, at.IsBool(), name, "true or false");
                condition.test = at.boolean ? ConditionTest::IsTrue : ConditionTest::IsFalse;
                break;
            case ParameterType::Float:
                if (test != "greater" && test != "less")
                    Fail(at, name, kind + "test it with \"greater\" or \"less\"");
                condition.threshold.number = Number(at, name, "a number");
                condition.test =
                    test == "greater" ? ConditionTest::FloatGreater : ConditionTest::FloatLess;
                break;
            case ParameterType::Int:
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
};

AnimatorController AnimatorController::Read(const json::Value& document, const std::string& file) {
    return ControllerReader(file).Read(document);
}

}  // namespace engine
