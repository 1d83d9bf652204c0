/*
 * Checks how the animator library refuses bad controllers, first from texts given in code, then
 * from files in a temporary directory. Each broken text is read directly, to see the thrown error,
 * and then through a scene, where the same error must become a log line and leave the animators
 * without layers. The disk test fills its directory before the library looks there. In both, the
 * number of log lines shows that a repeated failure is reported once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AnimTestWorld.h"

using namespace engine;
using anim_testing::AnimWorld;

namespace {

TEST(AnimatorControllerFiles, BadFilesNameFileLineAndNameAndLeaveTheirAnimatorsStill) {
    struct Case {
        const char* what;
        const char* controller;
        // Counted from 1 at the start of the text, whose line breaks are part of it. In the first
        // row "Runn" stands after two breaks, so 3 is expected; re-wrapping a literal changes this
        // number.
        int line;
        const char* name;  // nullptr where the JSON itself does not parse
        const char* message;
    };
    const Case cases[] = {
        {"unknown state in a transition",
         R"({"layers": [{"states": [{"name": "Idle", "clip": 1}, {"name": "Walk", "clip": 1}],
             "transitions": [
               {"from": "Idle", "to": "Runn", "exitTime": 1}]}]})",
         3, "Runn",
         "transition \"Idle\" -> \"Runn\": unknown state \"Runn\" (layer \"Layer 0\" has Idle, "
         "Walk)"},
        {"condition on an unknown parameter",
         R"({"parameters": [{"name": "speed", "type": "float"}],
             "layers": [{"states": [{"name": "Idle", "clip": 1}, {"name": "Walk", "clip": 1}],
               "transitions": [{"from": "Idle", "to": "Walk",
                 "conditions": [{"parameter": "sped", "greater": 0.1}]}]}]})",
         4, "sped", "condition on unknown parameter \"sped\" (parameters: speed)"},
        {"float tested as a bool",
         R"({"parameters": [{"name": "speed", "type": "float"}],
             "layers": [{"states": [{"name": "Idle", "clip": 1}, {"name": "Walk", "clip": 1}],
               "transitions": [{"from": "Idle", "to": "Walk",
                 "conditions": [{"parameter": "speed", "is": true}]}]}]})",
         4, "speed", "parameter \"speed\" is a float: test it with \"greater\" or \"less\""},
        {"bool compared as a number",
         R"({"parameters": [{"name": "Run", "type": "bool"}],
             "layers": [{"states": [{"name": "Idle", "clip": 1}, {"name": "Walk", "clip": 1}],
               "transitions": [{"from": "Idle", "to": "Walk",
                 "conditions": [{"parameter": "Run", "greater": 0}]}]}]})",
         4, "Run", "parameter \"Run\" is a bool: test it with \"is\": true or false"},
        {"trigger given a test",
         R"({"parameters": [{"name": "Jump", "type": "trigger"}],
             "layers": [{"states": [{"name": "Idle", "clip": 1}, {"name": "Walk", "clip": 1}],
               "transitions": [{"from": "Idle", "to": "Walk",
                 "conditions": [{"parameter": "Jump", "is": true}]}]}]})",
         4, "Jump", "parameter \"Jump\" is a trigger: name it alone, with no test"},
        {"clip length 0",
         R"({"layers": [{"states": [{"name": "Idle", "clip": 1},
             {"name": "Walk",
              "clip": 0}]}]})",
         3, "Walk", "state \"Walk\": clip length must be more than 0 seconds, found 0"},
        {"duplicate state",
         R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": 1},
             {"name": "Idle", "clip": 2}]}]})",
         2, "Idle", "duplicate state \"Idle\" in layer \"Base\" (first on line 1)"},
        {"misspelt key",
         R"({"layers": [{"states": [
             {"name": "Idle", "clip": 1, "lop": true}]}]})",
         2, "Idle", "unknown key \"lop\" in state \"Idle\""},
        {"transition that would always fire",
         R"({"layers": [{"states": [{"name": "Idle", "clip": 1}, {"name": "Walk", "clip": 1}],
             "transitions": [{"from": "Idle", "to": "Walk"}]}]})",
         2, "Idle", "has neither conditions nor an exitTime"},
        {"event after the end of its clip",
         R"({"layers": [{"states": [{"name": "Kick", "clip": 0.5, "events": [
             {"time": 0.75, "method": "Hit"}]}]}]})",
         2, "Kick", "time must lie within the clip (0 to 0.5 seconds), found 0.75"},
        {"speed past a float",
         R"({"layers": [{"states": [
             {"name": "Idle", "clip": 1, "speed": 1e300}]}]})",
         2, "Idle", "number 1e+300 is too large for a 32-bit float"},
        {"not JSON", "{\"layers\": [\n  {\"states\": []},]}", 2, nullptr, ""},
    };
    for (const Case& c : cases) {
        // A new world per row starts with its own log and library, so the single error counted
        // below belongs to this row.
        AnimWorld w;
        w.library().AddSource("bad", c.controller);
        try {
            w.library().Read("bad");
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ControllerLoadError& error) {
            // Text given in code has no path, so the error carries the controller's name; one read
            // from disk is reported by its file path.
            EXPECT_EQ(error.file, "animator bad") << c.what;
            EXPECT_EQ(error.line, c.line) << c.what;
            EXPECT_EQ(error.name, c.name ? c.name : "") << c.what;
        } catch (const json::ParseError& error) {
            // A row that names a state or parameter has to get past the JSON parser, so a parse
            // error is accepted just where the name is null.
            EXPECT_EQ(c.name, nullptr) << c.what << ": " << error.what();
            EXPECT_EQ(error.line, c.line) << c.what;
        }

        // The scene still loads; its animators stay still, reported in one line for the file.
        ASSERT_NO_THROW(w.t.Load(R"({"objects": [
            {"name": "A", "components": [{"type": "Animator", "fields": {"controller": "bad"}}]},
            {"name": "B",
             "components": [{"type": "Animator", "fields": {"controller": "bad"}}]}]})"))
            << c.what;
        const std::string expected =
            "A: Animator: animator controller bad does not load: animator bad:" +
            std::to_string(c.line) + ":";
        const auto errors = w.t.log.Find("does not load", LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].rfind(expected, 0), 0u) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.what << ": " << errors[0];

        Animator& a = *w.t.Find("A").GetComponent<Animator>();
        EXPECT_FALSE(a.hasController()) << c.what;
        EXPECT_EQ(a.layerCount(), 0) << c.what;
        EXPECT_EQ(w.system().playing(), 0u) << c.what;
        // With no controller there is no parameter "Run" to set, and the call must still leave the
        // animator without a state.
        a.SetBool("Run", true);
        EXPECT_EQ(a.GetCurrentStateName(), "") << c.what;
        w.t.Step(2, 0.25f);
    }
}

class AnimatorControllerDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs, and tests within one run, out of
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("mechtown_anim_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "animators");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void Save(const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before a test loads it. Binary mode writes the line breaks as given.
        std::ofstream(dir_ / "animators" / (name + ".json"), std::ios::binary) << text;
    }

    std::filesystem::path dir_;
    Log log{LogLevel::Error};
};

TEST_F(AnimatorControllerDisk, LoadsOnFirstUseKeepsItAndReportsEachFailureOnce) {
    const std::string good = R"({"layers": [{"states": [{"name": "Idle", "clip": 1}]}]})";
    Save("robot", good);
    Save("broken", "{\"layers\": [{\"states\": [\n  {\"name\": \"Idle\", \"clip\": -1}]}]}");

    WorldSettings settings;
    settings.assetsDir = dir_;
    World world(std::make_shared<ClassRegistry>(), log, settings);
    AnimationSystem& system = InstallAnimation(world);
    EXPECT_EQ(&InstallAnimation(world), &system);
    AnimatorLibrary& library = world.Get<AnimatorLibrary>();

    auto robot = library.Load("robot");
    ASSERT_TRUE(robot);
    EXPECT_EQ(robot->layers()[0].states[0].name, "Idle");
    // The new text is not JSON. Going back to the file would make the next Load fail, so an equal
    // pointer shows that the first controller was kept.
    Save("robot", "not a controller");
    EXPECT_EQ(library.Load("robot"), robot) << "read once, then kept";

    const std::string broken = (dir_ / "animators" / "broken.json").string();
    const std::string missing = (dir_ / "animators" / "missing.json").string();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(library.Load("broken", "Hero"));
        EXPECT_FALSE(library.Load("missing"));
        // This path leads to robot.json, which exists, so the refusal has to come from the form of
        // the name and not from a missing file.
        EXPECT_FALSE(library.Load("../animators/robot"));
    }
    EXPECT_EQ(log.Find("Hero: animator controller broken does not load: " + broken +
                           ":2: state \"Idle\": clip length must be more than 0 seconds",
                       LogLevel::Error)
                  .size(),
              1u);
    EXPECT_EQ(log.Find(missing, LogLevel::Error).size(), 1u);
    EXPECT_EQ(
        log.Find("\"../animators/robot\" is not a plain controller name", LogLevel::Error).size(),
        1u);
    // Three different failures, tried twice, give three lines and not six. The total also catches
    // an error that the searches above do not look for.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);

    // Text given in code wins over the file, also one already loaded.
    library.AddSource("robot", R"({"layers": [{"states": [{"name": "Stand", "clip": 2}]}]})");
    // "Idle" here would mean that the controller kept from the file came back in spite of the new
    // text.
    EXPECT_EQ(library.Load("robot")->layers()[0].states[0].name, "Stand");
}

}  // namespace
