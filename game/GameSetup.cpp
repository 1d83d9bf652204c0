/*
 * Clears the class-wide state and then copies one saved balance into the three separate totals
 * kept by different classes.
 */
#include "game/GameSetup.h"

#include "engine/save/Store.h"
#include "game/GameClasses.h"
#include "game/frontend/HorseSelection.h"
#include "game/level/Manager.h"
#include "game/state/Globalscript.h"
#include "game/state/SavedKeys.h"

namespace game {

void StartRun(const engine::Store& store) {
    // The reset must come first, or it would wipe the totals just seeded.
    ResetClassWideState();
    SeedRunFromSavedBalance(store);
}

void SeedRunFromSavedBalance(const engine::Store& store) {
    int balance = store.GetInt(keys::kScore);
    if (balance < 0) balance = 0;
    Globalscript::Score = static_cast<float>(balance);
    Manager::currentscore = balance;
    HorseSelection::score = balance;
}

}  // namespace game
