/*
 * Holds the run's state in class-wide fields and ties the level counters to the unlock indexes in
 * the saved store. A game mode picks both a counter and a store key, and a won level moves the
 * pair forward together. The counters last only as long as the process, while the unlock indexes
 * and the chosen robot are read back from the store.
 */
#include "game/state/Globalscript.h"

#include "engine/core/Log.h"
#include "engine/save/Store.h"
#include "game/state/Numbers.h"
#include "game/state/Progress.h"
#include "game/state/SavedKeys.h"

namespace game {

float Globalscript::Score = 0;
float Globalscript::Score1 = 0;
float Globalscript::Score2 = 0;
int Globalscript::currentscore = 0;
int Globalscript::currentscore1 = 0;
int Globalscript::currentscore2 = 0;
int Globalscript::currentlevel = 1;
int Globalscript::currentlevel1 = 1;
int Globalscript::currentlevel2 = 1;
bool Globalscript::PurchasedPlayer1 = true;
bool Globalscript::PurchasedPlayer2 = false;
bool Globalscript::PurchasedPlayer3 = false;
bool Globalscript::PurchasedPlayer4 = false;
bool Globalscript::Civilliansound = false;
bool Globalscript::IsLive = true;

// Static initialisers run once per process, so a fresh start within it relies on these
// assignments; keep them equal to the initialisers above.
void Globalscript::ResetClassState() {
    Score = 0;
    Score1 = 0;
    Score2 = 0;
    currentscore = 0;
    currentscore1 = 0;
    currentscore2 = 0;
    currentlevel = 1;
    currentlevel1 = 1;
    currentlevel2 = 1;
    PurchasedPlayer1 = true;
    PurchasedPlayer2 = false;
    PurchasedPlayer3 = false;
    PurchasedPlayer4 = false;
    Civilliansound = false;
    IsLive = true;
}

int* CurrentLevelOf(int mood) {
    switch (mood) {
        case 1:
            return &Globalscript::currentlevel;
        case 2:
            return &Globalscript::currentlevel1;
        case 3:
            return &Globalscript::currentlevel2;
        default:
            return nullptr;
    }
}

// Accepts the same modes as CurrentLevelOf, so the null check in RaiseLevelAndUnlock covers this
// result too.
const char* UnlockKeyOf(int mood) {
    switch (mood) {
        case 1:
            return keys::kUnlocked;
        case 2:
            return keys::kUnlocked1;
        case 3:
            return keys::kUnlocked2;
        default:
            return nullptr;
    }
}

void RaiseLevelAndUnlock(engine::Store& store, int mood) {
    int* level = CurrentLevelOf(mood);
    if (!level) return;
    *level = SaturatingAdd(*level, 1);
    int unlocked = store.GetInt(UnlockKeyOf(mood));
    // Compares with the level already raised: winning level 1 makes it 2, so a stored 1 becomes 2
    // and a stored 2 becomes 3, but a stored 3 stays.
    if (unlocked <= *level) store.SetInt(UnlockKeyOf(mood), SaturatingAdd(unlocked, 1));
}

void CheckSavedRobot(engine::Store& store, engine::Log& log) {
    const int robot = store.GetInt(keys::kSelectedHorse);
    if (robot >= 0 && robot <= 4) return;
    log.Warning("The saved robot " + std::to_string(robot) +
                " is not one of the robots 0 to 4; playing robot 0");
    store.SetInt(keys::kSelectedHorse, 0);
}

std::vector<std::string> ProgressKeys() {
    return {keys::kUnlocked, keys::kUnlocked1, keys::kUnlocked2};
}

int ClampUnlockIndex(engine::Store& store, const char* key, int buttonCount) {
    int unlocked = store.GetInt(key);
    // With 10 buttons a stored 12 becomes 9, yet this call still returns 12; the next one returns
    // 9.
    if (unlocked >= buttonCount) store.SetInt(key, buttonCount - 1);
    return unlocked;
}

}  // namespace game
