#pragma once

#include <string>

#include "TestWorld.h"
#include "engine/anim/AnimSetup.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/Errors.h"

namespace anim_testing {

using testing_support::CallRecord;

// Receives animation events and writes "<object>.<operation>" into the call record.
class Listener : public engine::Component {
public:
    void Note(const std::string& what) { world().Get<CallRecord>().Add(name() + "." + what); }
    void Done() { Note("Done"); }
    void Count(int n) { Note("Count " + std::to_string(n)); }
    void Hide() {
        Note("Hide");
        gameObject().SetActive(false);
    }
    void Broken() { throw engine::MissingReference("the target is gone"); }
};

inline void Register(engine::ClassRegistry& r) {
    engine::RegisterAnimClasses(r);
    engine::Class<Listener>(r, "Listener")
        .Method("Done", &Listener::Done)
        .Method("Count", &Listener::Count)
        .Method("Hide", &Listener::Hide)
        .Method("Broken", &Listener::Broken);
}

// A one-layer controller.
inline std::string Controller(const std::string& parameters, const std::string& states,
                              const std::string& transitions) {
    return R"({"parameters": [)" + parameters + R"(], "layers": [{"name": "Base", "states": [)" +
           states + R"(], "transitions": [)" + transitions + "]}]}";
}

// A test world with animation installed.
struct AnimWorld {
    AnimWorld() : t(Register) { engine::InstallAnimation(*t.world); }

    engine::AnimatorLibrary& library() { return t.world->Get<engine::AnimatorLibrary>(); }
    engine::AnimationSystem& system() { return t.world->Get<engine::AnimationSystem>(); }

    // Loads one object "A" carrying a Listener and an animator that plays `controller` (text),
    // with more animator fields in `fields` (", \"speed\": 2").
    engine::Animator& Load(const std::string& controller, const std::string& fields = "") {
        library().AddSource("c", controller);
        t.Load(R"({"objects": [{"name": "A", "components": [{"type": "Listener"},
            {"type": "Animator", "fields": {"controller": "c")" +
               fields + "}}]}]}");
        return *t.Find("A").GetComponent<engine::Animator>();
    }

    testing_support::TestWorld t;
};

}  // namespace anim_testing
