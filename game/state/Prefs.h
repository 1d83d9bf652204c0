#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/save/Store.h"
#include "game/state/SavedKeys.h"

namespace game {

// The saved store of the running game, as behaviours reach it.
inline engine::Store& Prefs(const engine::Component& from) {
    return from.world().Get<engine::Store>();
}

// The game mode of the levels played now: the saved "mood", read anew at every call.
inline int Mood(const engine::Component& from) {
    return Prefs(from).GetInt(keys::kMood);
}

}  // namespace game
