/*
 * Checks keyed clips: how poses are sampled, looped, held and cross-faded, when events fire, and
 * how faulty clip and controller texts are reported. Clips and controllers are registered as text
 * in the world's AnimatorLibrary, the scene is loaded with LoadModel, and the poses are read from
 * the transforms of the children after stepping. The two tests for faulty input call the library
 * directly to catch its exceptions; the one for clips also loads the same clip through an
 * animator, where the fault ends up in the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestWorld.h"
#include "engine/anim/AnimationClip.h"

using namespace engine;
using anim_testing::AnimWorld;

namespace {

// An object "A" with children Arm/Hand and Lamp, an animator playing `controller`.
Animator& LoadModel(AnimWorld& w, const std::string& controller, const std::string& fields = "") {
    // Registered before the scene loads, because the animator in it refers to the controller by
    // the name "c".
    w.library().AddSource("c", controller);
    w.t.Load(R"({"objects": [{"name": "A", "components": [{"type": "Listener"},
        {"type": "Animator", "fields": {"controller": "c")" +
             fields + R"(}}], "children": [
          {"name": "Arm", "position": [0, 2, 0], "scale": [1, 3, 1], "children": [
            {"name": "Hand", "position": [0, -1, 0]}]},
          {"name": "Lamp", "position": [5, 0, 0]}]}]})");
    return *w.t.Find("A").GetComponent<Animator>();
}

// Between keys the values change linearly: at 0.25 s the Arm has turned 22.5 degrees and the Hand
// is at y -1.5, half-way from -1 to -2. The Arm's position and scale and the whole Lamp have no
// keys, so they show whether anything else is written.
const char* kSwing = R"({"length": 1, "tracks": [
    {"path": "Arm", "rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]]},
    {"path": "Arm/Hand", "position": [[0, [0, -1, 0]], [0.5, [0, -2, 0]], [1, [0, -1, 0]]]}]})";

// Signed pitch in degrees. The angle taken from the quaternion has no direction, so the sign comes
// from the x part; this works only for turns about the x axis.
float PitchOf(const Transform& t) {
    return glm::degrees(glm::angle(t.localRotation())) * (t.localRotation().x < 0 ? -1.0f : 1.0f);
}

// Plays one clip in three ways and compares the pose at four moments of each.
TEST(AnimationClips, KeysAreInterpolatedLoopedOrHeldAndOnlyKeyedChannelsAreWritten) {
    struct Row {
        float time;  // seconds played
        float pitch;
        float handY;
    };
    struct Case {
        const char* what;
        const char* state;
        Row rows[4];
    };
    // The rows follow from mapping the time played to clip time. Looping wraps it, so 1.25 s reads
    // the keys at 0.25 s; without a loop 1.75 s holds the last keys; at half speed 1 s played is
    // 0.5 s of the clip.
    const Case cases[] = {
        {"held at the end",
         R"({"name": "S", "clip": "swing"})",
         {{0.25f, 22.5f, -1.5f}, {0.5f, 45, -2}, {1.0f, 90, -1}, {1.75f, 90, -1}}},
        {"looping",
         R"({"name": "S", "clip": "swing", "loop": true})",
         {{0.25f, 22.5f, -1.5f}, {0.75f, 67.5f, -1.5f}, {1.25f, 22.5f, -1.5f}, {2.5f, 45, -2}}},
        {"half speed",
         R"({"name": "S", "clip": "swing", "speed": 0.5})",
         {{0.5f, 22.5f, -1.5f}, {1.0f, 45, -2}, {2.0f, 90, -1}, {3.0f, 90, -1}}},
    };
    for (const Case& c : cases) {
        AnimWorld w;
        w.library().AddClipSource("swing", kSwing);
        Animator& a = LoadModel(w, anim_testing::Controller("", c.state, ""));
        // Stops here if the controller was refused, since the pose checks would then say nothing
        // about sampling.
        ASSERT_TRUE(a.hasController()) << c.what;
        const Transform& arm = w.t.Find("A/Arm").transform();
        const Transform& hand = w.t.Find("A/Arm/Hand").transform();
        float played = 0;
        for (const Row& row : c.rows) {
            // Row times count from the start, so only the difference is stepped: from 0.25 to 0.75
            // s is 10 frames. Rounding matters, because a quotient a little under 10 would be cut
            // to 9.
            const int frames = static_cast<int>(std::lround((row.time - played) / 0.05f));
            w.t.Step(frames, 0.05f);
            played = row.time;
            EXPECT_NEAR(PitchOf(arm), row.pitch, 0.05f) << c.what << " at " << row.time;
            EXPECT_NEAR(hand.localPosition().y, row.handY, 1e-4f) << c.what << " at " << row.time;
        }
        // Exact equality, because a channel without keys must keep the scene's own value
        // untouched.
        EXPECT_EQ(arm.localPosition(), Vec3(0, 2, 0)) << c.what << ": position is not keyed";
        EXPECT_EQ(arm.localScale(), Vec3(1, 3, 1)) << c.what << ": scale is not keyed";
        EXPECT_EQ(w.t.Find("A/Lamp").transform().localPosition(), Vec3(5, 0, 0)) << c.what;
    }
}

TEST(AnimationClips, ATransitionWithADurationCrossFadesThePoses) {
    AnimWorld w;
    // Both clips key the Lamp's position, but only "left" keys its scale and only "right" its
    // rotation, so the fade also meets channels that one side lacks.
    w.library().AddClipSource("left", R"({"length": 1, "loop": true, "tracks": [
        {"path": "Lamp", "position": [[0, [0, 0, 0]]], "scale": [[0, [1, 1, 1]]]}]})");
    w.library().AddClipSource("right", R"({"length": 2, "loop": true, "tracks": [
        {"path": "Lamp", "position": [[0, [10, 0, 0]]], "rotation": [[0, [0, 90, 0]]]}]})");
    Animator& a = LoadModel(
        w,
        anim_testing::Controller(R"({"name": "go", "type": "trigger"})",
                                 R"({"name": "L", "clip": "left"}, {"name": "R", "clip": "right"})",
                                 R"({"from": "L", "to": "R", "duration": 0.5,
                                        "conditions": [{"parameter": "go"}]})"));
    const Transform& lamp = w.t.Find("A/Lamp").transform();
    // One frame so that L's pose is written before the switch.
    w.t.Step(1, 0.1f);
    EXPECT_EQ(lamp.localPosition(), Vec3(0, 0, 0));
    a.SetTrigger("go");
    w.t.Step(1, 0.1f);  // the switch; the fade starts with the next frame
    EXPECT_TRUE(a.IsInState("R"));
    EXPECT_TRUE(a.IsInTransition());
    // 0.2 s of the 0.5 s fade is a weight of 0.4: x goes from 0 to 10 x 0.4 = 4, and the turn to
    // about 90 x 0.4 = 36 degrees.
    w.t.Step(2, 0.1f);
    EXPECT_NEAR(lamp.localPosition().x, 4, 1e-4f) << "two fifths of the way";
    // Blended rotations are normalised sums of quaternions: within a degree of the arc here.
    EXPECT_NEAR(glm::degrees(glm::angle(lamp.localRotation())), 36, 1)
        << "a channel only the new clip keys fades in from the pose below";
    // The fade reaches 0.5 s, after which the new clip's values stand alone.
    w.t.Step(3, 0.1f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_NEAR(lamp.localPosition().x, 10, 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::angle(lamp.localRotation())), 90, 0.05f);
}

// Events may come from the clip and from the state that plays it; both sets must fire, in order of
// time.
TEST(AnimationClips, ClipEventsFireOnTheStateThatPlaysThem) {
    AnimWorld w;
    w.library().AddClipSource("kick", R"({"length": 0.5, "events": [
        {"time": 0.25, "method": "Count", "argument": 3}],
        "tracks": [{"path": "Arm", "rotation": [[0, [0, 0, 0]], [0.5, [-60, 0, 0]]]}]})");
    Animator& a = LoadModel(w, anim_testing::Controller("", R"({"name": "Kick", "clip": "kick",
                                          "events": [{"time": 0.5, "method": "Done"}]})",
                                                        ""));
    // 0.2 s, one frame before the clip's own event at 0.25 s.
    w.t.Step(4, 0.05f);
    EXPECT_TRUE(w.t.record->calls.empty());
    w.t.Step(1, 0.05f);
    EXPECT_EQ(w.t.record->calls, (std::vector<std::string>{"A.Count 3"}));
    // Reaches 0.5 s, the end of the clip, where the event added by the state is due.
    w.t.Step(5, 0.05f);
    EXPECT_EQ(w.t.record->calls, (std::vector<std::string>{"A.Count 3", "A.Done"}));
    EXPECT_NEAR(a.GetNormalizedTime(), 1, 1e-5f) << "the clip's length is the state's";
}

// Each text has one fault, and the error must lead its author to the right place: the file, the
// line of the faulty value and the track it belongs to.
TEST(AnimationClips, BadClipFilesNameFileLineAndTrackAndTheirControllerDoesNotLoad) {
    struct Case {
        const char* what;
        const char* clip;
        int line;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"no length", R"({"tracks": []})", 1, "", "the clip needs \"length\""},
        {"length 0", "{\"length\": 0,\n \"tracks\": []}", 1, "",
         "the clip's length must be more than 0 seconds"},
        {"key past the end",
         "{\"length\": 1, \"tracks\": [\n {\"path\": \"Arm\", \"rotation\": [[0, [0, 0, 0]],\n "
         "[1.5, [9, 0, 0]]]}]}",
         3, "Arm", "key time 1.5 lies outside the clip (0 to 1 seconds)"},
        {"times that do not rise",
         "{\"length\": 1, \"tracks\": [\n {\"bone\": \"Head\", \"position\": [[0.5, [0, 0, "
         "0]],\n [0.5, [1, 0, 0]]]}]}",
         3, "Head", "key times must rise: 0.5 comes after 0.5"},
        {"two numbers for a position",
         "{\"length\": 1, \"tracks\": [\n {\"path\": \"Arm/Hand\",\n \"scale\": [[0, [1, "
         "1]]]}]}",
         3, "Arm/Hand", "expected [x, y, z], found [1,1]"},
        {"unknown bone", "{\"length\": 1, \"tracks\": [\n {\"bone\": \"Tail\", \"scale\": []}]}", 2,
         "Tail", "unknown bone \"Tail\""},
        {"two tracks for one object",
         "{\"length\": 1, \"tracks\": [{\"path\": \"Arm\", \"scale\": [[0, [1, 1, 1]]]},\n "
         "{\"path\": \"Arm\", \"position\": [[0, [1, 1, 1]]]}]}",
         2, "Arm", "a second track for path \"Arm\" (first on line 1)"},
        {"misspelt channel",
         "{\"length\": 1, \"tracks\": [\n {\"path\": \"Arm\", \"rotaton\": []}]}", 2, "Arm",
         "unknown key \"rotaton\" in a track"},
        {"zero quaternion",
         "{\"length\": 1, \"tracks\": [{\"path\": \"Arm\",\n \"rotation\": [[0,\n [0, 0, 0, "
         "0]]]}]}",
         3, "Arm", "a quaternion of length 0 is no rotation"},
        {"value past a float",
         "{\"length\": 1, \"tracks\": [{\"path\": \"Arm\",\n \"position\": [[0, [0, 1e39, 0]]]}]}", 2,
         "Arm", "expected a number a 32-bit float holds, found 1e+39"},
    };
    for (const Case& c : cases) {
        AnimWorld w;
        // Registering the text does not check it; the fault comes out when the clip is loaded.
        w.library().AddClipSource("bad", c.clip);
        try {
            w.library().LoadClip("bad");
            // Reached only when LoadClip returned without throwing, which means that the faulty
            // text was accepted.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ClipLoadError& error) {
            EXPECT_EQ(error.file, "clip bad") << c.what;
            EXPECT_EQ(error.line, c.line) << c.what << ": " << error.what();
            EXPECT_EQ(error.name, c.path) << c.what;
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
        // The same clip reached through a scene must not throw: the animator is left without a
        // controller and one error is logged.
        Animator& a = LoadModel(w, anim_testing::Controller("", R"({"name": "S",
            "clip": "bad"})",
                                                            ""));
        EXPECT_FALSE(a.hasController()) << c.what;
        const auto errors = w.t.log.Find("does not load", LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        // The message carries two places: "c:2" is the controller's line with the "clip" key, the
        // second line of the state text, and this is the place inside the clip.
        const std::string at = "clip bad:" + std::to_string(c.line) + ": ";
        EXPECT_NE(errors[0].find("animator c:2: state \"S\": clip \"bad\" does not load: " + at),
                  std::string::npos)
            << c.what << ": " << errors[0];
    }
}

// Covers states that are well-formed JSON but cannot be played. In the directional blend, [0, 0.5]
// and [0, 1] differ in length but not in direction, so the two motions clash.
TEST(AnimationClips, StatesThatPlayClipsOrBlendsBadlyAreRefusedAtTheirLine) {
    struct Case {
        const char* what;
        const char* state;
        int line;
        const char* message;
    };
    // Lines count from the state's first line (the parameters take one line).
    const Case cases[] = {
        {"a blend on a bool",
         R"({"name": "S", "blend": {"parameter": "b",
             "motions": [{"clip": "a", "threshold": 0}]}})",
         1, "a blend needs a float parameter, \"b\" is a bool"},
        {"thresholds that fall",
         R"({"name": "S", "blend": {"parameter": "f", "motions": [
             {"clip": "a", "threshold": 1},
             {"clip": "b", "threshold": 0.5}]}})",
         3, "thresholds must rise, 0.5 comes after 1"},
        {"two motions one way",
         R"({"name": "S", "blend": {"parameters": ["f", "g"], "motions": [
             {"clip": "a", "position": [0, 0.5]},
             {"clip": "b", "position": [0, 1]}]}})",
         3, "two motions in the direction of [0,1]"},
        {"an unknown blend type",
         R"({"name": "S", "blend": {"parameters": ["f", "g"],
             "type": "freeform", "motions": [{"clip": "a", "position": [0, 0]}]}})",
         2, "type must be \"directional\" or \"cartesian\""},
        {"events on a blend",
         R"({"name": "S", "blend": {"parameter": "f", "motions": [{"clip": "a", "threshold": 0}]},
             "events": [{"time": 0, "method": "Done"}]})",
         2, "a blend has no clip time line for events"},
        {"a clip and a blend",
         R"({"name": "S", "clip": "a",
             "blend": {"parameter": "f", "motions": [{"clip": "a", "threshold": 0}]}})",
         2, "plays a \"clip\" or a \"blend\", not both"},
        {"a clip that is not there",
         R"({"name": "S",
             "clip": "nowhere"})",
         2, "clip \"nowhere\" does not load: /nonexistent-test-assets/animations/nowhere.json"},
    };
    for (const Case& c : cases) {
        AnimWorld w;
        // Both clips are valid, so a row can fail only for the fault it describes; "nowhere" is
        // deliberately not registered.
        w.library().AddClipSource("a", R"({"length": 1, "tracks": []})");
        w.library().AddClipSource("b", R"({"length": 2, "tracks": []})");
        w.library().AddSource(
            "c",
            anim_testing::Controller(
                R"({"name": "b", "type": "bool"}, {"name": "f", "type": "float"}, {"name": "g", "type": "float"})",
                c.state, ""));
        try {
            // Read throws the error to its caller, so its line and name can be checked as fields
            // rather than picked out of the log.
            w.library().Read("c");
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ControllerLoadError& error) {
            EXPECT_EQ(error.line, c.line) << c.what << ": " << error.what();
            // The name is that of the state at fault, also when the fault lies in its clip or in
            // one of its motions.
            EXPECT_EQ(error.name, "S") << c.what;
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

}  // namespace
