#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
class Minimap;
class Text;
}  // namespace engine

namespace game {

// What the level's own words leave out: a short line on what counts (when it is not what a
// player would guess from the mission) and the map's markers for what the level counts. One
// entry per game mode and level in each list (index (mode - 1) x 10 + level - 1, thirty
// entries), applied when the level starts; a level past the tenth plays as the tenth.
class LevelHint : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr int kLevels = 10;

    engine::Ref<engine::Text> Hint;
    engine::Ref<engine::Minimap> Map;
    engine::List<std::string> Hints;  // "" shows no line
    engine::List<std::string>
        MapIcons;  // tags or class names of the map's icons to show, by spaces

    void Start() override;

    // The list index of the level played now.
    int Entry() const;
};

}  // namespace game
