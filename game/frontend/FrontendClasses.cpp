#include "game/frontend/FrontendClasses.h"

#include "game/frontend/HorseSelection.h"

namespace game {

void ResetFrontendClassState() {
    HorseSelection::ResetClassState();
}

}  // namespace game
