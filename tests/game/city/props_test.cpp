/*
 * Checks how the city's props answer a touch by running real contacts in a small world. Each test
 * writes its scene as JSON, loads it into its own CityWorld, drives a striker into a prop and
 * compares score, sounds, counters, marks and body state with a table row. Where the game mode and
 * level matter, Play sets them before the scene is loaded. Score and the Manager and LevelTargets
 * instances are static, so expectations without a baseline depend on a new world starting from
 * zero. The last test leaves contacts aside and shows popups directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "CityWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LevelTargets.h"
#include "game/level/Manager.h"
#include "game/level/PointsPopups.h"

using namespace engine;
using city_testing::CityWorld;
using city_testing::Striker;
using game::Globalscript;
using game::LevelTargets;
using game::Manager;
using game::PointsPopups;

namespace {

// A prop held kinematic without gravity, 1 x 4 x 1, facing +X: a strike along +Z shows whether
// it is pushed along its own forward rather than the way it was hit.
std::string Prop(const std::string& type, const std::string& fields,
                 const std::string& name = "Prop", const std::string& at = "[0, 2, 0]") {
    // The quarter turn about Y carries the local forward from +Z to +X, so a push shows in
    // velocity.x and the strike in velocity.z. The fields text is spliced between braces: it must
    // be bare JSON members, and an empty string leaves the component's defaults in force.
    return R"({"name": ")" + name + R"(", "position": )" + at + R"(, "rotation": [0, 90, 0],
       "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                      {"type": "BoxCollider", "fields": {"size": [1, 4, 1]}},
                      {"type": ")" +
           type + R"(", "fields": {)" + fields + "}}]}";
}

// One row gives the struck class, the tag that strikes it and every effect expected of a single
// contact. A row that expects no reaction still has its effects checked, as zeros and an empty
// clip.
struct ReactionCase {
    const char* name;
    const char* type;
    const char* fields;
    const char* strikerTag;
    float points;
    const char* clip;  // "" for none
    int counted;       // raise of completetete in game mode 1 at level 3
    // True when the contact ends the body's kinematic state; every prop in this table starts
    // kinematic.
    bool released;
    bool gravity;
    float forwardSpeed;  // push factor x one fixed step, for the prop's mass of 1
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const ReactionCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state; it only ties the suite to its parameter type, and each test builds its own
// world.
class PropReaction : public testing::TestWithParam<ReactionCase> {};

// Reads the state just before the strike, so that score and sounds are judged by what the contact
// added.
TEST_P(PropReaction, OneContactOfTheTriggeringTagDoesWhatTheClassSays) {
    const ReactionCase& c = GetParam();
    CityWorld w;
    w.Play(1, 3);
    w.Load(CityWorld::Scene(Prop(c.type, c.fields) + ",\n" + Striker("Striker", c.strikerTag) +
                            R"(, {"name": "Popups", "components": [{"type": "PointsPopups"}]})"));
    // Let the loaded objects run once before the baselines are read, so that nothing from their
    // start is put down to the contact.
    w.Step();
    const std::vector<std::string> before = w.Played();
    const float score = Globalscript::Score;
    Rigidbody& body = w.Get<Rigidbody>("Prop");
    // A copy, because the prop may move once it is struck and both the popup and the stillness
    // check need the old place.
    const Vec3 start = w.Position("Prop");

    w.Strike("Striker", "Prop");

    EXPECT_NEAR(Globalscript::Score - score, c.points, 1e-5f);
    // The points it gave show where it stood, or nothing shows.
    const auto& shown = w.Get<PointsPopups>("Popups").popups();
    if (c.points > 0) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FLOAT_EQ(shown[0].points, c.points);
        // Allows half a metre because a released prop can already have moved a little when the
        // popup is placed.
        EXPECT_LT(glm::length(shown[0].where - start), 0.5f);
    } else {
        EXPECT_TRUE(shown.empty());
    }
    const std::vector<std::string> after = w.Played();
    // The sounds played since the baseline are the tail of the list. If two were there before and
    // three are there now, only the third is compared.
    const std::vector<std::string> sounds(after.begin() + static_cast<long>(before.size()),
                                          after.end());
    // Comparing whole lists also catches a clip that plays twice or a second clip beside the right
    // one.
    EXPECT_EQ(sounds, std::string(c.clip).empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{c.clip});
    EXPECT_EQ(Manager::instance->completetete, c.counted);
    EXPECT_EQ(body.isKinematic(), !c.released);
    EXPECT_EQ(body.useGravity(), c.gravity);
    // The tolerance is far smaller than the gaps between the table's speeds of 0, 0.2 and 0.5, so
    // a prop with the wrong push factor fails.
    EXPECT_NEAR(body.velocity().x, c.forwardSpeed, 0.03f);
    EXPECT_LT(std::abs(body.velocity().z), 0.15f);  // the strike itself barely moves it
    // Exact equality holds here because the physics does not move a kinematic body that is hit.
    if (!c.released) {
        EXPECT_EQ(w.Position("Prop"), start);
    }
    EXPECT_EQ(w.Warnings(), 0u);
}

// The rows differ in which effects go together. Box scores, sounds and counts yet stays kinematic,
// Electricitypole is released and pushed without any points, and the wall is released with gravity
// but no push. The wall also takes its points from a field spelled Score, where the others use
// score. The test names come from the name field, so each must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Props, PropReaction,
    testing::Values(
        ReactionCase{"Tree", "Tree", R"("score": 2)", "Player", 2, "tree_fall", 1, true, true,
                     0.5f},
        ReactionCase{"Tree1", "Tree1", R"("score": 2)", "Player", 2, "tree_fall", 1, true, true,
                     0.5f},
        // Pushed while still kinematic, so the push is lost; gravity stays as the scene set it.
        ReactionCase{"Corn", "corn", R"("score": 2)", "Player", 2, "tree_fall", 1, true, false, 0},
        ReactionCase{"MetalFence", "MetalFence", R"("score": 2)", "Player", 2, "metal_fence", 1,
                     true, false, 0.2f},
        ReactionCase{"WoodFenceSoundsMetal", "WoodFence", R"("score": 2)", "Player", 2,
                     "metal_fence", 1, true, false, 0.2f},
        ReactionCase{"StreetLightpoleDefaultPoints", "StreetLightpole", "", "Player", 0.1f, "pole",
                     1, true, false, 0.2f},
        ReactionCase{"WallByPlayer", "wallHited", R"("Score": 2)", "Player", 2, "brick_wall", 1,
                     true, true, 0},
        ReactionCase{"WallByTail", "wallHited", R"("Score": 2)", "Tail", 2, "brick_wall", 1, true,
                     true, 0},
        ReactionCase{"TreeIgnoresTail", "Tree", R"("score": 2)", "Tail", 0, "", 0, false, false, 0},
        ReactionCase{"TreeIgnoresHead", "Tree", R"("score": 2)", "Head", 0, "", 0, false, false, 0},
        ReactionCase{"Electricitypole", "Electricitypole", "", "Player", 0, "", 0, true, false,
                     0.5f},
        ReactionCase{"KinematicBusstopStays", "Busstop", "", "Player", 0, "", 0, false, false, 0},
        ReactionCase{"KinematicEmbrallaStays", "Embralla", "", "Player", 0, "", 0, false, false, 0},
        ReactionCase{"KinematicBoxScoresInPlace", "Box", R"("score": 2)", "Player", 2,
                     "gas_cylinder", 1, false, false, 0},
        // Its point value is never added.
        ReactionCase{"GasPipeline", "GasPipeline", "", "Player", 0, "", 0, true, false, 0.5f}),
    [](const testing::TestParamInfo<ReactionCase>& info) { return std::string(info.param.name); });

// Counterpart of the KinematicBusstopStays row: this body leaves out isKinematic, so the same
// contact does give it speed. Gravity is off to keep the stop from falling before it is struck.
TEST(Props, ABusstopThatIsFreeInTheSceneIsPushedAlongItsForward) {
    CityWorld w;
    w.Load(CityWorld::Scene(
        R"({"name": "Stop", "position": [0, 2, 0], "rotation": [0, 90, 0],
            "components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
                           {"type": "BoxCollider", "fields": {"size": [1, 4, 1]}},
                           {"type": "Busstop"}]},)" +
        Striker()));
    w.Strike("Robot", "Stop");
    EXPECT_NEAR(w.Get<Rigidbody>("Stop").velocity().x, 0.5f, 0.03f);
}

// The four counters are the totals after two contacts, so a counter that applies reads 2 and the
// others 0.
struct CountCase {
    const char* name;
    const char* type;
    int mood;
    int level;
    int completetete;
    int completetete1;
    int tree;
    int civillian;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class PropCounts : public testing::TestWithParam<CountCase> {};

// Two touches of the same prop: points and counts go by contacts, not by objects.
TEST_P(PropCounts, EachContactScoresAndCountsForTheModeAndLevel) {
    const CountCase& c = GetParam();
    CityWorld w;
    w.Play(c.mood, c.level);
    // The copies carry the template's name, which is how the test counts the marks that were
    // placed.
    w.AddTemplate("Mark", R"({"name": "Mark"})");
    w.Load(CityWorld::Scene(Prop(c.type, R"("score": 3)") + ",\n" + Striker() +
                            R"(, {"name": "Marks", "components": [{"type": "CountedMarks",
                                  "fields": {"mark": {"template": "Mark"}}}]})"));
    w.Step();
    w.Strike("Robot", "Prop");
    w.Strike("Robot", "Prop");
    // Two contacts of 3 points each. The sum is the same in every row, so points are given even
    // where the mode or level counts nothing.
    EXPECT_NEAR(Globalscript::Score, 6, 1e-5f);
    EXPECT_EQ(Manager::instance->completetete, c.completetete);
    EXPECT_EQ(Manager::instance->completetete1, c.completetete1);
    EXPECT_EQ(LevelTargets::instance->tree, c.tree);
    EXPECT_EQ(LevelTargets::instance->civillian, c.civillian);
    // Each count, and only a count, puts its mark over the prop.
    EXPECT_EQ(w.CountNamed("Mark"), c.completetete + c.completetete1 + c.tree + c.civillian);
    EXPECT_EQ(w.Warnings(), 0u);
}

// The rows sit on the edges of the counting rules. Mode 1 still counts at level 10 but not at 11,
// and counts at level 0 as well; mode 3 stops by level 11 too. In mode 3 the class picks the
// counter: Tree raises tree, Tree1 raises civillian and corn raises neither.
INSTANTIATE_TEST_SUITE_P(
    Props, PropCounts,
    testing::Values(CountCase{"TreeMode1Level3", "Tree", 1, 3, 2, 0, 0, 0},
                    CountCase{"TreeMode2Level10", "Tree", 2, 10, 0, 2, 0, 0},
                    CountCase{"TreeMode3CountsTrees", "Tree", 3, 3, 0, 0, 2, 0},
                    CountCase{"Tree1Mode3CountsCivilians", "Tree1", 3, 3, 0, 0, 0, 2},
                    CountCase{"TreeMode3Level11", "Tree", 3, 11, 0, 0, 0, 0},
                    CountCase{"FenceMode1Level10", "MetalFence", 1, 10, 2, 0, 0, 0},
                    CountCase{"FenceMode1Level11", "MetalFence", 1, 11, 0, 0, 0, 0},
                    CountCase{"CornHasNoMode3Kind", "corn", 3, 3, 0, 0, 0, 0},
                    CountCase{"NoLowerLevelBound", "Box", 1, 0, 2, 0, 0, 0},
                    CountCase{"NoGameMode", "Tree", 0, 3, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// An empty removed selects the fault that is built into the scene instead, the tree without a
// Rigidbody.
struct MissingCase {
    const char* name;
    const char* removed;  // object taken out of the scene before the contact
    int mood;
    float points;
    int sounds;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class PropFaults : public testing::TestWithParam<MissingCase> {};

// The reaction stops at the step that needs what is missing, with one log line; the other tree
// of the scene still reacts in full.
TEST_P(PropFaults, AMissingPartStopsTheReactionAtItsStep) {
    const MissingCase& c = GetParam();
    CityWorld w;
    w.Play(c.mood, 3);
    // The three trees are worth 2, 5 and 7 points, so the total alone tells which of them scored.
    w.Load(CityWorld::Scene(Prop("Tree", R"("score": 2)") + ",\n" +
                            Prop("Tree", R"("score": 5)", "Other", "[20, 2, 0]") + ",\n" +
                            R"({"name": "Bare", "position": [-20, 2, 0],
                                "components": [{"type": "BoxCollider", "fields": {"size": [1, 4, 1]}},
                                               {"type": "Tree", "fields": {"score": 7}}]},)" +
                            Striker()));
    w.Step();
    if (std::string(c.removed) != "") {
        w.world->Destroy(w.Find(c.removed));
        // The step lets the destruction finish, so the contact meets a scene where the object is
        // really gone.
        w.Step();
    }
    const std::string struck = std::string(c.removed).empty() ? "Bare" : "Prop";
    w.Strike("Robot", struck);
    EXPECT_NEAR(Globalscript::Score, c.points, 1e-5f);
    EXPECT_EQ(w.TimesPlayed("tree_fall"), c.sounds);
    // Only the tree's: without level targets the score checker's own game-mode-3 check fails too.
    EXPECT_EQ(w.WarningsAbout("Tree.OnCollisionEnter"), 1u);
    // Destroying Targets can leave no instance, so a missing one is read as a count of 0; Manager
    // is guarded likewise below.
    EXPECT_EQ(LevelTargets::instance ? LevelTargets::instance->tree : 0, 0);
    if (Manager::instance) {
        EXPECT_EQ(Manager::instance->completetete, 0);
    }

    if (std::string(c.removed) == "Sound") return;  // the other tree could not sound either
    w.Strike("Robot", "Other");
    // With the Manager gone, for example, the first tree gave 2 points and one sound, and this one
    // brings them to 7 and two.
    EXPECT_NEAR(Globalscript::Score, c.points + 5, 1e-5f);
    EXPECT_EQ(w.TimesPlayed("tree_fall"), c.sounds + 1);
}

// Together the rows fix the order of the reaction: body, then points, then sound, then count.
// Without a body nothing happens, without the sound player the 2 points are already given, and
// without the counting object the sound has played too.
INSTANTIATE_TEST_SUITE_P(Props, PropFaults,
                         testing::Values(MissingCase{"NoBody", "", 1, 0, 0},
                                         MissingCase{"NoSoundPlayer", "Sound", 1, 2, 0},
                                         MissingCase{"NoManagerInMode1", "Checker", 1, 2, 1},
                                         MissingCase{"NoLevelTargetsInMode3", "Targets", 3, 2, 1}),
                         [](const testing::TestParamInfo<MissingCase>& info) {
                             return std::string(info.param.name);
                         });

// With a rise of 2 per second and a life of 1 second, a popup shown at height 1 stands at 1 + 2 x
// 0.2 = 1.4 after 0.2 seconds, with alpha 1 - 0.2 = 0.8.
TEST(PointsPopups, RiseAndFadeOverTheirTimeAndTheOldestGoFirst) {
    CityWorld w;
    w.Load(CityWorld::Scene(R"({"name": "Popups", "components": [{"type": "PointsPopups",
        "fields": {"riseSpeed": 2, "seconds": 1}}]})"));
    w.Step();
    PointsPopups& popups = w.Get<PointsPopups>("Popups");
    PointsPopups::Show(Vec3(3, 1, 4), 3.5f);
    struct Row {
        float at;  // seconds since shown
        float height, alpha;
    };
    float now = 0;
    for (const Row& row : {Row{0.2f, 1.4f, 0.8f}, Row{0.6f, 2.2f, 0.4f}, Row{0.9f, 2.8f, 0.1f}}) {
        // Steps only the time since the last row: 10, 20 and then 15 steps. Rounding matters
        // because the float quotient can fall just short of a whole number, and truncation would
        // lose a step.
        w.Step(static_cast<int>(std::lround((row.at - now) / 0.02f)), 0.02f);
        now = row.at;
        ASSERT_EQ(popups.popups().size(), 1u) << row.at;
        EXPECT_NEAR(popups.PositionOf(popups.popups()[0]).y, row.height, 1e-3f) << row.at;
        EXPECT_NEAR(popups.AlphaOf(popups.popups()[0]), row.alpha, 1e-3f) << row.at;
    }
    // Brings the total to 51 steps, 1.02 seconds, just past the popup's life.
    w.Step(6, 0.02f);
    EXPECT_TRUE(popups.popups().empty());

    // Shows two more than the limit, with points 0, 1, 2 and so on. The popups worth 0 and 1 are
    // dropped, which leaves the one worth 2 at the front.
    for (int i = 0; i < static_cast<int>(PointsPopups::kMaxShown) + 2; ++i)
        PointsPopups::Show(Vec3(0), static_cast<float>(i));
    ASSERT_EQ(popups.popups().size(), PointsPopups::kMaxShown);
    EXPECT_EQ(popups.popups().front().points, 2.0f);
}

}  // namespace
