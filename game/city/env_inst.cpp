/*
 * Spawns optional scenery once, in Awake, choosing by game mode and by that mode's own level
 * counter.
 */
#include "game/city/env_inst.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"

namespace game {

void env_inst::Awake() {
    // The limit is inclusive: level 10 still gets the scenery, level 11 does not. The template is
    // dereferenced only inside the branch, so it must be set when this mode is played.
    if (Globalscript::currentlevel <= 10 && Mood(*this) == 1) {
        world().Instantiate(*Envo, Envo->transform().position(), Envo->transform().rotation());
    }
    if (Globalscript::currentlevel2 <= 10 && Mood(*this) == 3) {
        world().Instantiate(*Envo3, Envo3->transform().position(), Envo3->transform().rotation());
    }
}

void env_inst::Bind(engine::ClassRegistry& r) {
    engine::Class<env_inst>(r, "env_inst")
        .Field("Envo", &env_inst::Envo)
        .Field("Envo2", &env_inst::Envo2)
        .Field("Envo3", &env_inst::Envo3);
}

}  // namespace game
