#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// A brief mark over a prop or building that has just counted towards the level's goal, so the
// player sees the count land: a copy of `mark` just over the object's top, kept for `seconds`.
// Without an enabled CountedMarks in the scene, or without a mark, nothing shows.
class CountedMarks : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();
    static engine::Ref<CountedMarks> instance;  // the one enabled last

    engine::Ref<engine::GameObject> mark;
    float seconds = 1.2f;  // > 0
    float lift = 1.5f;     // metres over the object's top

    // Marks `counted` on the scene's marks, if there are any.
    static void Show(const engine::GameObject& counted);

    void OnEnable() override;
    void Add(const engine::GameObject& counted);
};

}  // namespace game
