#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Ref.h"
#include "engine/data/Codec.h"

namespace engine {

class World;

// One entry of a button's click list (or a similar list in scene data): call operation
// `method` of the first `component` on `target`, with `argument`. With no argument given, an
// operation that takes one receives the value the list is invoked with (a slider's value).
struct Call {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    Arg argument;
};

// A click list: entries from scene data, then listeners added by code.
class CallList {
public:
    std::vector<Call> calls;

    CallList() = default;
    // Copies (as instantiation makes them) keep the scene data's entries, not code listeners,
    // which belong to the code that added them.
    CallList(const CallList& other) : calls(other.calls) {}
    CallList& operator=(const CallList& other) {
        calls = other.calls;
        listeners_.clear();
        return *this;
    }

    void AddListener(std::function<void(const Arg&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void AddListener(std::function<void()> listener) {
        listeners_.push_back([l = std::move(listener)](const Arg&) { l(); });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Each entry runs as its own handler: a fault in one is logged and the next still runs.
    void Invoke(World& world, const Arg& value = {}) const;

private:
    std::vector<std::function<void(const Arg&)>> listeners_;
};

// In scene data: [{"target": "Canvas/Panel", "component": "Manager", "method": "CamRotate",
// "argument": 1}, ...]. The target, its component, the operation and the argument's type are
// all checked at load.
template <>
struct Codec<CallList> {
    static constexpr bool kHasRefs = true;
    static std::string TypeName() { return "call list"; }
    static void Load(CallList& f, const json::Value& v, LoadContext& ctx);
    static void Remap(CallList& f, const RemapTable& table);
};

}  // namespace engine
