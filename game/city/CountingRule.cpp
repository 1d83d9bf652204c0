/*
 * Decides whether a destroyed object counts, from the game mode and that mode's own level number,
 * and spawns copies of templates.
 */
#include "game/city/CountingRule.h"

#include "engine/core/World.h"
#include "game/level/CountedMarks.h"
#include "game/level/Manager.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"

namespace game {

void CountInModes1And2(const engine::Component& destructible) {
    // The limit includes 10 and has no lower end, so level 0 counts as well; above 10 the mode is
    // not even read.
    if (Globalscript::currentlevel <= 10 && Mood(destructible) == 1) {
        Manager::instance->completetete += 1;
        CountedMarks::Show(destructible.gameObject());
    }
    if (Globalscript::currentlevel1 <= 10 && Mood(destructible) == 2) {
        Manager::instance->completetete1 += 1;
        CountedMarks::Show(destructible.gameObject());
    }
}

bool CountsInMode3(const engine::Component& destructible) {
    const bool counts = Globalscript::currentlevel2 <= 10 && Mood(destructible) == 3;
    // A yes has a visible effect, so ask once per counted event.
    if (counts) CountedMarks::Show(destructible.gameObject());
    return counts;
}

engine::GameObject& Spawn(engine::Component& by, const engine::Ref<engine::GameObject>& original,
                          const engine::Vec3& position, const engine::Quat& rotation) {
    return by.world().Instantiate(*original, position, rotation);
}

}  // namespace game
