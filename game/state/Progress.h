#pragma once

#include <string>
#include <vector>

namespace engine {
class Log;
class Store;
}  // namespace engine

namespace game {

// The current-level field of a game mode ("mood" 1, 2 or 3); nullptr for any other value.
int* CurrentLevelOf(int mood);
// The unlock key of a game mode; nullptr for any other value.
const char* UnlockKeyOf(int mood);

// After a won level: raises the mode's current level and, when the stored unlock index is at
// most the raised level, stores the index plus one. A mode outside 1 to 3 changes nothing.
void RaiseLevelAndUnlock(engine::Store& store, int mood);

// Level selection: an unlock index at or past the number of level buttons is stored as that
// number minus one. Returns the index as read, which is what the buttons are opened with.
int ClampUnlockIndex(engine::Store& store, const char* key, int buttonCount);

// The saved robot ("SelectedHorse") as every start may use it: outside 0 to 4 (a damaged or
// hand-made save) it is stored as robot 0, with one line.
void CheckSavedRobot(engine::Store& store, engine::Log& log);

// The saved keys whose values only grow with play, for the store's backups.
std::vector<std::string> ProgressKeys();

}  // namespace game
