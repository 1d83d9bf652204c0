/*
 * Holds the level and mode tests that the destructibles share, along with their way of copying a
 * template into the world.
 */
#include "game/city/CountingRule.h"

#include "engine/core/World.h"
#include "game/level/Manager.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"

namespace game {

void CountInModes1And2(const engine::Component& destructible) {
    // Each mode is tested against its own level variable. The limit includes 10 and there is no
    // lower bound, so 0 counts and 11 does not.
    if (Globalscript::currentlevel <= 10 && Mood(destructible) == 1) {
        Manager::instance->completetete += 1;
    }
    if (Globalscript::currentlevel1 <= 10 && Mood(destructible) == 2) {
        Manager::instance->completetete1 += 1;
    }
}

bool CountsInMode3(const engine::Component& destructible) {
    return Globalscript::currentlevel2 <= 10 && Mood(destructible) == 3;
}

engine::GameObject& Spawn(engine::Component& by, const engine::Ref<engine::GameObject>& original,
                          const engine::Vec3& position, const engine::Quat& rotation) {
    return by.world().Instantiate(*original, position, rotation);
}

}  // namespace game
