/*
 * Picks one entry from two parallel lists by game mode and level, then shows its hint line and map
 * icons once at level start.
 */
#include "game/level/LevelHint.h"

#include <algorithm>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/packages/Minimap.h"
#include "engine/ui/Text.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"

namespace game {

void LevelHint::Bind(engine::ClassRegistry& r) {
    engine::Class<LevelHint>(r, "LevelHint")
        .Field("Hint", &LevelHint::Hint)
        .Field("Map", &LevelHint::Map)
        .Field("Hints", &LevelHint::Hints)
        .Field("MapIcons", &LevelHint::MapIcons);
}

int LevelHint::Entry() const {
    // Each mode keeps its own level number. Both mode and level are clamped, so the index stays
    // within 0 to 29: mode 2, level 3 gives 10 + 3 - 1 = 12.
    const int mood = std::clamp(Mood(*this), 1, 3);
    const int level = mood == 1   ? Globalscript::currentlevel
                      : mood == 2 ? Globalscript::currentlevel1
                                  : Globalscript::currentlevel2;
    return (mood - 1) * kLevels + std::clamp(level, 1, kLevels) - 1;
}

void LevelHint::Start() {
    const int entry = Entry();
    // The text first: a short list stops this handler at the missing entry, as any list does.
    const std::string& line = Hints[entry];
    Hint->text = line;
    Hint->gameObject().SetActive(!line.empty());
    // Splits on white space, so repeated blanks add no key and an empty entry shows no icon.
    std::istringstream keys(MapIcons[entry]);
    for (std::string key; keys >> key;)
        Map->ShowIcon(key);
}

}  // namespace game
