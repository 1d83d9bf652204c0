#include "game/frontend/HorseSelection.h"

namespace game {

engine::Ref<HorseSelection> HorseSelection::HorseSelection_ins;
int HorseSelection::count = 0;
int HorseSelection::score = 0;
int HorseSelection::score1 = 0;

void HorseSelection::ResetClassState() {
    HorseSelection_ins = {};
    count = 0;
    score = 0;
    score1 = 0;
}

}  // namespace game
