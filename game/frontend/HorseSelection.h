#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The robot selection screen. Its screen behaviour comes with the front end; the points bank
// is declared here because the level's dialogs write it.
class HorseSelection : public engine::Component {
public:
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    static engine::Ref<HorseSelection> HorseSelection_ins;
    static int count;
    static int score;  // the points bank shown and spent on the screen
    static int score1;
};

}  // namespace game
