#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TestBindings.h"
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSetup.h"

namespace input_testing {

// What a Probe reads from the input, once in FixedUpdate and once in Update of every frame.
struct ProbeLog {
    std::function<std::string(engine::Input&)> read;
    std::vector<std::string> fixed;
    std::vector<std::string> update;
};

class Probe : public engine::Component {
public:
    void FixedUpdate() override { Note(world().Get<ProbeLog>().fixed); }
    void Update() override { Note(world().Get<ProbeLog>().update); }

private:
    void Note(std::vector<std::string>& into) {
        ProbeLog& log = world().Get<ProbeLog>();
        into.push_back(log.read(world().Get<engine::Input>()));
    }
};

// A headless world with the input installed and one Probe object, stepped at the fixed rate so
// that each frame has exactly one fixed step.
class InputWorld {
public:
    explicit InputWorld(std::function<std::string(engine::Input&)> read = {})
        : t([](engine::ClassRegistry& r) { engine::Class<Probe>(r, "Probe"); }),
          input(engine::InstallInput(*t.world)),
          probe(t.world->Add(std::make_unique<ProbeLog>())) {
        probe.read = read ? std::move(read) : [](engine::Input&) { return std::string(); };
        input.SetMap(testing_support::TestBindings());
        t.Load(R"({"objects": [{"name": "Probe", "components": [{"type": "Probe"}]}]})");
    }
    void Step(int frames = 1) { t.Step(frames, 0.02f); }

    testing_support::TestWorld t;
    engine::Input& input;
    ProbeLog& probe;
};

}  // namespace input_testing
