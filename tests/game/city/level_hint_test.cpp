// The level's hint line and the map's icons of what it counts, per game mode and level.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CityWorld.h"
#include "engine/packages/Minimap.h"
#include "engine/ui/Text.h"

using city_testing::CityWorld;

namespace {

// Thirty hints named after their mode and level ("2-7"); mode 1 level 5 has none. The map's
// icons: game mode 3 level 4 shows the Tree1 trees, level 2 the cars and the trees together.
std::string Scene() {
    std::string hints, icons;
    // Both lists are flat, ten levels per mode, so a level's entry sits at (mode - 1) * 10 + level
    // - 1; "2-7" is at index 16. Each pass adds one entry to both lists, even an empty one, to
    // keep them aligned.
    for (int mode = 1; mode <= 3; ++mode) {
        for (int level = 1; level <= 10; ++level) {
            const std::string sep = hints.empty() ? "" : ", ";
            const bool none = mode == 1 && level == 5;
            hints += sep + "\"" + (none ? "" : std::to_string(mode) + "-" + std::to_string(level)) +
                     "\"";
            // The double space is deliberate data: both keys must still be found. Tree must also
            // not switch on Tree1, which that level's case checks.
            const char* keys = mode == 3 && level == 4   ? "Tree1"
                               : mode == 3 && level == 2 ? "Cars  Tree"
                                                         : "";
            icons += sep + "\"" + keys + "\"";
        }
    }
    return R"({"objects": [
        {"name": "Robot"},
        {"name": "Map", "components": [{"type": "Minimap", "fields": {"player": "Robot", "icons": [
            {"className": "Tree1", "shown": false}, {"className": "Cars", "shown": false},
            {"className": "Tree", "shown": false}]}}]},
        {"name": "Hint", "components": [{"type": "Text"}, {"type": "LevelHint", "fields": {
            "Hint": "Hint", "Map": "Map", "Hints": [)" +
           hints + R"(], "MapIcons": [)" + icons + R"(]}}]}]})";
}

// The three flags follow the order of the map's icons in Scene: Tree1, Cars, Tree.
struct HintCase {
    const char* name;
    int mood;
    int level;
    const char* hint;  // "" the line is hidden
    bool tree1, cars, tree;
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

const HintCase kHints[] = {
    {"Mode1Level3", 1, 3, "1-3", false, false, false},
    {"Mode1Level5HasNone", 1, 5, "", false, false, false},
    {"Mode2Level7", 2, 7, "2-7", false, false, false},
    {"Mode3Level4ShowsTheTree1s", 3, 4, "3-4", true, false, false},
    {"Mode3Level2ShowsCarsAndTrees", 3, 2, "3-2", false, true, true},
    {"PastTheTenthPlaysAsTheTenth", 2, 11, "2-10", false, false, false},
};

class LevelHints : public testing::TestWithParam<HintCase> {};

TEST_P(LevelHints, ShowTheLineAndTheMapIconsOfTheLevelPlayed) {
    const HintCase& c = GetParam();
    CityWorld w;
    // The mode and level are set before Load, so they are in place when the scene starts.
    w.Play(c.mood, c.level);
    w.Load(Scene());
    w.Step();
    const engine::GameObject& line = w.Find("Hint");
    // The line can be found even while hidden, and its text must be empty as well.
    EXPECT_EQ(line.activeSelf(), *c.hint != '\0');
    EXPECT_EQ(w.Get<engine::Text>("Hint").text, c.hint);
    // Checked by position, so reordering the icons in Scene breaks these lines. All three start
    // hidden there, so a true one was switched on by the level.
    const auto& icons = w.Get<engine::Minimap>("Map").icons;
    EXPECT_EQ(icons[0].shown, c.tree1);
    EXPECT_EQ(icons[1].shown, c.cars);
    EXPECT_EQ(icons[2].shown, c.tree);
}

INSTANTIATE_TEST_SUITE_P(City, LevelHints, testing::ValuesIn(kHints),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
