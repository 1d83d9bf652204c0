#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The robot spawner. Its behaviour comes with the player's robot; the class-wide kill count is
// declared here because the civilians raise it.
class PlayersHolder : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    static engine::Ref<PlayersHolder> instance;
    static int civilliansKilled;  // civilians killed in this run, in every game mode
};

}  // namespace game
