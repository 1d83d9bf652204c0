#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// Extra scenery for a level, spawned at creation: `Envo` in game mode 1, `Envo3` in game mode
// 3, each where its template stands. `Envo2` is kept for game mode 2 but never spawned.
class env_inst : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> Envo;
    engine::Ref<engine::GameObject> Envo2;
    engine::Ref<engine::GameObject> Envo3;

    void Awake() override;
};

}  // namespace game
