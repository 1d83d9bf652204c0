#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// The first two tests of a destructible's count, each reading the game mode anew: game mode 1
// at a level up to 10 raises `completetete` of the running Manager, game mode 2 at a level up
// to 10 raises `completetete1`. A count due with no Manager in the scene stops the reaction.
// Each count shows the counted mark over the destructible.
void CountInModes1And2(const engine::Component& destructible);

// The third test: game mode 3 at a level up to 10 (the kind count is the caller's); a yes shows
// the counted mark over the destructible.
bool CountsInMode3(const engine::Component& destructible);

// A copy of `original` at `position` with `rotation`; a missing template stops the caller.
engine::GameObject& Spawn(engine::Component& by, const engine::Ref<engine::GameObject>& original,
                          const engine::Vec3& position, const engine::Quat& rotation);

}  // namespace game
