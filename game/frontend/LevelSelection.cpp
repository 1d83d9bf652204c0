/*
 * Keeps the level buttons and their locks in step with the saved progress of three game modes, and
 * turns clicks into the choice of a mode and a level. When the panel is enabled, OnEnable first
 * repairs the saved mode, then Start_ runs Refresh for one mode after another. Refresh takes an
 * unlock index from the store, keeps it in a member that unlockedLevels() reads back, and sets
 * each lock and button from it. The chosen mode goes to the store, while the chosen level goes to
 * static fields of Globalscript, one per mode. Unlock indexes count from 0 and chosen levels from
 * 1, so index 0 means that level 1 is open.
 */
#include "game/frontend/LevelSelection.h"

#include "engine/data/Reflect.h"
#include "engine/save/Store.h"
#include "engine/ui/Button.h"
#include "game/level/Manager.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"
#include "game/state/Progress.h"
#include "game/state/SavedKeys.h"

namespace game {

void LevelSelection::OnEnable() {
    // The level dialogs stop game time by setting timeScale to 0, so the panel puts it back to
    // normal speed whenever it is shown.
    world().time().timeScale = 1;
    KeepMoodPlayable();
    Start_();
}

void LevelSelection::KeepMoodPlayable() {
    engine::Store& store = Prefs(*this);
    const int mood = store.GetInt(keys::kMood);
    // Never asked yet is a normal first run; any other value outside the modes would leave every
    // level rule idle, so it becomes the nearest mode.
    if (mood == 0 || (mood >= 1 && mood <= 3)) return;
    // The modes are 1 to 3, so a stored -2 becomes 1 and a stored 7 becomes 3.
    const int nearest = mood < 1 ? 1 : 3;
    world().log().Info("saved mood " + std::to_string(mood) + " is not a game mode; stored " +
                       std::to_string(nearest));
    store.SetInt(keys::kMood, nearest);
}

// The modes are refreshed in order, and the first one with too few locks ends the run. If mode 2
// fails, mode 1 is already up to date, while mode 3 keeps its old index, locks and buttons.
void LevelSelection::Start_() {
    if (!Refresh(keys::kUnlocked, UnlockedLevels, Levels, LevelLocks)) return;
    if (!Refresh(keys::kUnlocked1, UnlockedLevels1, Levels1, LevelLocks1)) return;
    Refresh(keys::kUnlocked2, UnlockedLevels2, Levels2, LevelLocks2);
}

// Applies one mode's saved index to its two parallel lists: entry i of levels belongs to entry i
// of locks. The index is written to field before the lists are walked, so unlockedLevels() has the
// new value even when false is returned.
bool LevelSelection::Refresh(const char* key, int& field,
                             engine::List<engine::Ref<engine::GameObject>>& levels,
                             engine::List<engine::Ref<engine::GameObject>>& locks) {
    engine::Store& store = Prefs(*this);
    field = ClampUnlockIndex(store, key, levels.size());
    // An index past the end is only logged here and stays in field as it is. The loop below then
    // opens the whole list, because no i is greater than it.
    if (field >= levels.size()) {
        world().log().Info(std::string("saved ") + key + " " + std::to_string(field) +
                           " is past the last level; stored " + std::to_string(levels.size() - 1));
    }
    // A negative index would lock even the first level: the player keeps level 1 open.
    if (field < 0) {
        world().log().Info(std::string("saved ") + key + " " + std::to_string(field) +
                           " is below 0; level 1 stays open");
        // The member and the store are both corrected, so a saved -1 becomes 0 for this refresh
        // and for the next reading of the key.
        field = 0;
        store.SetInt(key, 0);
    }
    for (int i = 0; i < levels.size(); ++i) {
        // The lock list may be shorter than the level list, so its length is checked before
        // locks[i] is used. With ten levels and eight locks, entries 0 to 7 are set, then i = 8
        // returns false and the last two buttons stay as they were.
        if (!locks.Contains(i)) {
            world().log().Debug(std::string("the lock list of ") + key + " ends at " +
                                std::to_string(i));
            return false;
        }
        // The index itself is still open: with field = 2, entries 0, 1 and 2 (levels 1 to 3) can
        // be clicked and entries 3 and up are locked.
        const bool locked = i > field;
        locks[i]->SetActive(locked);
        levels[i]->Require<engine::Button>().interactable = !locked;
    }
    return true;
}

// Returns the index from the last refresh without reading the store. Any mood other than 1 or 2,
// including 0 for a mode not chosen yet, gives the third mode's index.
int LevelSelection::unlockedLevels(int mood) const {
    return mood == 1 ? UnlockedLevels : mood == 2 ? UnlockedLevels1 : UnlockedLevels2;
}

// The number is stored unchecked and should be 1, 2 or 3. A value outside 0 to 3 is only corrected
// by KeepMoodPlayable when the panel is next enabled.
void LevelSelection::mood_selection(int number) {
    Prefs(*this).SetInt(keys::kMood, number);
}

void LevelSelection::unlocklevels() {}

// Besides choosing level 1 of the first mode, this sets the running score to 0; the other level
// methods leave the score alone.
void LevelSelection::selectlevel() {
    Globalscript::currentlevel = 1;
    Manager::currentscore = 0;
}
void LevelSelection::selectlevel2() {
    Globalscript::currentlevel = 2;
}
void LevelSelection::selectlevel3() {
    Globalscript::currentlevel = 3;
}
void LevelSelection::selectlevel4() {
    Globalscript::currentlevel = 4;
}
void LevelSelection::selectlevel5() {
    Globalscript::currentlevel = 5;
}
void LevelSelection::selectlevel6() {
    Globalscript::currentlevel = 6;
}
void LevelSelection::selectlevel7() {
    Globalscript::currentlevel = 7;
}
void LevelSelection::selectlevel8() {
    Globalscript::currentlevel = 8;
}
void LevelSelection::selectlevel9() {
    Globalscript::currentlevel = 9;
}
void LevelSelection::selectlevel10() {
    Globalscript::currentlevel = 10;
}
// From here to selectlevel20 the choice goes to the second mode's field, and the level is the
// method's number less 10: selectlevel14 stores 4. The saved mood is not changed, so the mode has
// to be chosen separately through mood_selection.
void LevelSelection::selectlevel11() {
    Globalscript::currentlevel1 = 1;
}
void LevelSelection::selectlevel12() {
    Globalscript::currentlevel1 = 2;
}
void LevelSelection::selectlevel13() {
    Globalscript::currentlevel1 = 3;
}
void LevelSelection::selectlevel14() {
    Globalscript::currentlevel1 = 4;
}
void LevelSelection::selectlevel15() {
    Globalscript::currentlevel1 = 5;
}
void LevelSelection::selectlevel16() {
    Globalscript::currentlevel1 = 6;
}
void LevelSelection::selectlevel17() {
    Globalscript::currentlevel1 = 7;
}
void LevelSelection::selectlevel18() {
    Globalscript::currentlevel1 = 8;
}
void LevelSelection::selectlevel19() {
    Globalscript::currentlevel1 = 9;
}
void LevelSelection::selectlevel20() {
    Globalscript::currentlevel1 = 10;
}
// The third mode's ten levels follow the same pattern with 20 taken off, so selectlevel27 stores 7
// in currentlevel2.
void LevelSelection::selectlevel21() {
    Globalscript::currentlevel2 = 1;
}
void LevelSelection::selectlevel22() {
    Globalscript::currentlevel2 = 2;
}
void LevelSelection::selectlevel23() {
    Globalscript::currentlevel2 = 3;
}
void LevelSelection::selectlevel24() {
    Globalscript::currentlevel2 = 4;
}
void LevelSelection::selectlevel25() {
    Globalscript::currentlevel2 = 5;
}
void LevelSelection::selectlevel26() {
    Globalscript::currentlevel2 = 6;
}
void LevelSelection::selectlevel27() {
    Globalscript::currentlevel2 = 7;
}
void LevelSelection::selectlevel28() {
    Globalscript::currentlevel2 = 8;
}
void LevelSelection::selectlevel29() {
    Globalscript::currentlevel2 = 9;
}
void LevelSelection::selectlevel30() {
    Globalscript::currentlevel2 = 10;
}

// The strings are the names the registry knows, and they do not follow a rename of the C++ member.
// The unlock indexes are left out, since Refresh fills them from the store.
void LevelSelection::Bind(engine::ClassRegistry& r) {
    engine::Class<LevelSelection>(r, "LevelSelection")
        .Field("LevelLocks", &LevelSelection::LevelLocks)
        .Field("LevelLocks1", &LevelSelection::LevelLocks1)
        .Field("LevelLocks2", &LevelSelection::LevelLocks2)
        .Field("Levels", &LevelSelection::Levels)
        .Field("Levels1", &LevelSelection::Levels1)
        .Field("Levels2", &LevelSelection::Levels2)
        .Field("IsMissionBased", &LevelSelection::IsMissionBased)
        .Field("Missions", &LevelSelection::Missions)
        .Field("MissionLocks", &LevelSelection::MissionLocks)
        .Field("LevelsContainer", &LevelSelection::LevelsContainer)
        .Field("LevelsMissionWise", &LevelSelection::LevelsMissionWise)
        .Field("BackMissions", &LevelSelection::BackMissions)
        .Field("BackMain", &LevelSelection::BackMain)
        .Method("mood_selection", &LevelSelection::mood_selection)
        .Method("unlocklevels", &LevelSelection::unlocklevels)
        .Method("selectlevel", &LevelSelection::selectlevel)
        .Method("selectlevel2", &LevelSelection::selectlevel2)
        .Method("selectlevel3", &LevelSelection::selectlevel3)
        .Method("selectlevel4", &LevelSelection::selectlevel4)
        .Method("selectlevel5", &LevelSelection::selectlevel5)
        .Method("selectlevel6", &LevelSelection::selectlevel6)
        .Method("selectlevel7", &LevelSelection::selectlevel7)
        .Method("selectlevel8", &LevelSelection::selectlevel8)
        .Method("selectlevel9", &LevelSelection::selectlevel9)
        .Method("selectlevel10", &LevelSelection::selectlevel10)
        .Method("selectlevel11", &LevelSelection::selectlevel11)
        .Method("selectlevel12", &LevelSelection::selectlevel12)
        .Method("selectlevel13", &LevelSelection::selectlevel13)
        .Method("selectlevel14", &LevelSelection::selectlevel14)
        .Method("selectlevel15", &LevelSelection::selectlevel15)
        .Method("selectlevel16", &LevelSelection::selectlevel16)
        .Method("selectlevel17", &LevelSelection::selectlevel17)
        .Method("selectlevel18", &LevelSelection::selectlevel18)
        .Method("selectlevel19", &LevelSelection::selectlevel19)
        .Method("selectlevel20", &LevelSelection::selectlevel20)
        .Method("selectlevel21", &LevelSelection::selectlevel21)
        .Method("selectlevel22", &LevelSelection::selectlevel22)
        .Method("selectlevel23", &LevelSelection::selectlevel23)
        .Method("selectlevel24", &LevelSelection::selectlevel24)
        .Method("selectlevel25", &LevelSelection::selectlevel25)
        .Method("selectlevel26", &LevelSelection::selectlevel26)
        .Method("selectlevel27", &LevelSelection::selectlevel27)
        .Method("selectlevel28", &LevelSelection::selectlevel28)
        .Method("selectlevel29", &LevelSelection::selectlevel29)
        .Method("selectlevel30", &LevelSelection::selectlevel30);
}

}  // namespace game
