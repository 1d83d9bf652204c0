#pragma once

#include <stdexcept>
#include <string>

#include "GameWorld.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/data/Templates.h"
#include "engine/input/Input.h"

namespace robot_testing {

// The game fixture with the helpers the robot's tests share: templates and animator controllers
// given as text, typed component lookups and the named input of the on-screen controls.
class RobotWorld : public game_testing::GameWorld {
public:
    void AddTemplate(const std::string& name, std::string json) {
        world->Get<engine::TemplateLibrary>().AddSource(name, std::move(json));
    }
    void AddAnimator(const std::string& name, std::string json) {
        world->Get<engine::AnimatorLibrary>().AddSource(name, std::move(json));
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Find(path).GetComponent<T>();
        if (!c) throw std::runtime_error(path + " lacks the component asked for");
        return *c;
    }
    engine::Input& input() { return world->Get<engine::Input>(); }
    // Root objects of that name, active or not.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (engine::GameObject* root : world->scene().roots())
            n += root->name() == name;
        return n;
    }
};

}  // namespace robot_testing
