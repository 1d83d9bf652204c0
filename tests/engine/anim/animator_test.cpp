/*
 * Drives animators through small JSON controllers and checks what a caller can observe: state
 * names, normalised times, parameters, recorded calls and log lines. Each test builds its own
 * AnimWorld, sets parameters and steps the world; a transition is taken within a step, not by the
 * call that sets its parameter. Frames of 0.25 s add up exactly in binary and so land on clip ends
 * and exit times, while frames of 0.02f bring in rounding. The frame that takes a transition
 * leaves the new state at time 0, so some step counts are one higher than the clip time suggests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AnimTestWorld.h"

using namespace engine;
using anim_testing::AnimWorld;
using anim_testing::Controller;

namespace {

using Calls = std::vector<std::string>;

// The defaults matter to the transition cases: nb starts true and i starts at 2, so "nb is false"
// and "i is not 2" do not hold until a case changes the value. b and f name no default and start
// at false and 0.
const char* kParameters = R"({"name": "b", "type": "bool"},
    {"name": "nb", "type": "bool", "default": true}, {"name": "f", "type": "float"},
    {"name": "i", "type": "int", "default": 2}, {"name": "go", "type": "trigger"})";

// Neither state is marked as the default, so the layer starts in the first one, A. With clips of 1
// s, a frame of 0.25 s is a quarter of a pass.
const char* kTwoLoops = R"({"name": "A", "clip": 1, "loop": true},
    {"name": "B", "clip": 1, "loop": true})";

// Tries one transition from A to B per row, first with a value that must just fail and then with
// one that must pass. The near miss guards against a condition that is ignored or compared
// loosely.
TEST(AnimatorTransitions, FollowEachParameterKindAndExitTime) {
    struct Case {
        const char* what;
        const char* transition;  // the rest of {"from": "A", "to": "B", ...}
        std::function<void(Animator&)> nearMiss;
        int missFrames;                      // frames of 0.25 s after the near miss, still in A
        std::function<void(Animator&)> hit;  // then one frame reaches B
    };
    // For rows where time alone, or a condition set earlier, decides the outcome.
    auto none = [](Animator&) {};
    // Comparisons are strict: 0.5 is not greater than 0.5, but 0.51 is. An exit time of 0.5 is
    // missed at 0.25 after one frame and met at 0.5 after two. It is a lower bound, not a single
    // moment: where the condition comes late, two frames reach 0.5 with b still false, and the
    // third, at 0.75, leaves A once b is true.
    const Case cases[] = {
        {"bool true", R"("conditions": [{"parameter": "b", "is": true}])",
         [](Animator& a) { a.SetBool("b", false); }, 1, [](Animator& a) { a.SetBool("b", true); }},
        {"bool false", R"("conditions": [{"parameter": "nb", "is": false}])",
         [](Animator& a) { a.SetBool("nb", true); }, 1,
         [](Animator& a) { a.SetBool("nb", false); }},
        {"trigger", R"("conditions": [{"parameter": "go"}])",
         [](Animator& a) {
             // Set and reset with no frame in between, so no transition gets to see the trigger.
             a.SetTrigger("go");
             a.ResetTrigger("go");
         },
         1, [](Animator& a) { a.SetTrigger("go"); }},
        {"float greater", R"("conditions": [{"parameter": "f", "greater": 0.5}])",
         [](Animator& a) { a.SetFloat("f", 0.5f); }, 1,
         [](Animator& a) { a.SetFloat("f", 0.51f); }},
        {"float less", R"("conditions": [{"parameter": "f", "less": -0.5}])",
         [](Animator& a) { a.SetFloat("f", -0.5f); }, 1,
         [](Animator& a) { a.SetFloat("f", -0.51f); }},
        {"int equals", R"("conditions": [{"parameter": "i", "equals": 3}])",
         [](Animator& a) { a.SetInteger("i", 4); }, 1, [](Animator& a) { a.SetInteger("i", 3); }},
        {"int not equals", R"("conditions": [{"parameter": "i", "notEquals": 2}])",
         [](Animator& a) { a.SetInteger("i", 2); }, 1, [](Animator& a) { a.SetInteger("i", -1); }},
        {"int greater", R"("conditions": [{"parameter": "i", "greater": 2}])",
         [](Animator& a) { a.SetInteger("i", 2); }, 1, [](Animator& a) { a.SetInteger("i", 3); }},
        {"int less", R"("conditions": [{"parameter": "i", "less": 2}])",
         [](Animator& a) { a.SetInteger("i", 2); }, 1, [](Animator& a) { a.SetInteger("i", 1); }},
        {"exit time", R"("exitTime": 0.5)", none, 1, none},
        {"exit time not yet reached, condition holds",
         R"("exitTime": 0.5, "conditions": [{"parameter": "b", "is": true}])",
         [](Animator& a) { a.SetBool("b", true); }, 1, none},
        {"exit time reached, condition not yet",
         R"("exitTime": 0.5, "conditions": [{"parameter": "b", "is": true}])", none, 2,
         [](Animator& a) { a.SetBool("b", true); }},
        {"every condition must hold",
         R"("conditions": [{"parameter": "b", "is": true}, {"parameter": "i", "equals": 5}])",
         [](Animator& a) { a.SetBool("b", true); }, 1, [](Animator& a) { a.SetInteger("i", 5); }},
    };
    for (const Case& c : cases) {
        // A fresh world for each row, so that no parameter or playing time carries over.
        AnimWorld w;
        Animator& a =
            w.Load(Controller(kParameters, kTwoLoops,
                              std::string(R"({"from": "A", "to": "B", )") + c.transition + "}"));
        c.nearMiss(a);
        w.t.Step(c.missFrames, 0.25f);
        EXPECT_EQ(a.GetCurrentStateName(), "A") << c.what;
        c.hit(a);
        w.t.Step(1, 0.25f);
        EXPECT_EQ(a.GetCurrentStateName(), "B") << c.what;
        // An exact comparison works because the frame that switches does not advance the new
        // state.
        EXPECT_EQ(a.GetNormalizedTime(), 0) << c.what << ": the new state starts at its beginning";
    }
}

// An exit time below 1 on a looping state is measured within the current pass, not against the
// total time played.
TEST(AnimatorTransitions, ExitTimeOfALoopWaitsForItsPassAndAClipEndIsNotMissedByRounding) {
    AnimWorld w;
    Animator& a = w.Load(Controller(
        kParameters, R"({"name": "A", "clip": 1, "loop": true}, {"name": "B", "clip": 1})",
        R"({"from": "A", "to": "B", "exitTime": 0.5,
            "conditions": [{"parameter": "b", "is": true}]},
           {"from": "B", "to": "A", "exitTime": 1})"));
    // The clip passes 0.5 here, but b is still false, so A plays on to normalised time 1.
    w.t.Step(4, 0.25f);  // one whole pass
    a.SetBool("b", true);
    // The total is now 1.25, well past 0.5, but the second pass is only at 0.25, so the transition
    // must wait although b is true.
    w.t.Step(1, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "A") << "a quarter into the second pass";
    w.t.Step(1, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "B") << "half-way through the second pass";

    // 0.02f is a little under 0.02: fifty frames must still reach the end of a 1 s clip.
    w.t.Step(49, 0.02f);
    // Forty-nine frames make about 0.98 s, just short of B's exit time at the end of its 1 s clip.
    EXPECT_EQ(a.GetCurrentStateName(), "B");
    w.t.Step(1, 0.02f);
    EXPECT_EQ(a.GetCurrentStateName(), "A");
}

// Checks the order in which transitions are tried: those from "Any" before those of the current
// state, with at most one taken in a frame.
TEST(AnimatorTransitions, AnyStateComesFirstNeverRestartsItsStateAndOneIsTakenPerFrame) {
    AnimWorld w;
    Animator& a = w.Load(Controller(
        R"({"name": "b", "type": "bool"}, {"name": "dead", "type": "bool"})",
        R"({"name": "A", "clip": 1, "loop": true}, {"name": "B", "clip": 1, "loop": true},
           {"name": "Dead", "clip": 1})",
        R"({"from": "A", "to": "B", "conditions": [{"parameter": "b", "is": true}]},
           {"from": "B", "to": "A", "conditions": [{"parameter": "b", "is": true}]},
           {"from": "Any", "to": "Dead", "conditions": [{"parameter": "dead", "is": true}]})"));
    // Stays true for the rest of the test, so A and B each have a way out in every frame.
    a.SetBool("b", true);
    // A cycle whose conditions always hold moves one state per frame and never hangs.
    w.t.Step(1, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "B");
    w.t.Step(1, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "A");

    // The layer is in A with b still true, so A's own transition to B could be taken as well;
    // reaching Dead shows which is tried first.
    a.SetBool("dead", true);
    w.t.Step(1, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "Dead") << "Any is tried before the state's own";
    // dead is still true, so the "Any" transition holds in each of these frames. It is skipped
    // because its target is already playing, and the clip reaches 3 x 0.25 = 0.75; restarting
    // would keep it at 0.
    w.t.Step(3, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "Dead");
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(), 0.75f) << "the dying clip is not restarted";
}

TEST(AnimatorTransitions, ATriggerIsConsumedByTheTransitionItFiresAndWaitsUntilThen) {
    AnimWorld w;
    Animator& a =
        w.Load(Controller(R"({"name": "go", "type": "trigger"})",
                          R"({"name": "Intro", "clip": 0.5}, {"name": "A", "clip": 1, "loop": true},
           {"name": "B", "clip": 1, "loop": true})",
                          R"({"from": "Intro", "to": "A", "exitTime": 1},
           {"from": "A", "to": "B", "conditions": [{"parameter": "go"}]},
           {"from": "B", "to": "A", "conditions": [{"parameter": "go"}]})"));
    // Intro has no use for the trigger: it stays set until A takes it.
    a.SetTrigger("go");
    // Two frames finish the 0.5 s Intro, and the second moves to A by exit time. That transition
    // has no trigger condition, so "go" is still set.
    w.t.Step(2, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "A");
    // A takes the waiting trigger and clears it.
    w.t.Step(1, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "B");
    // The way back from B needs "go" too; a trigger left set would have returned the layer to A in
    // the first of these frames.
    w.t.Step(3, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "B") << "one SetTrigger fires one transition";

    a.SetTrigger("go");
    a.ResetTrigger("go");
    w.t.Step(1, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "B");
}

TEST(AnimatorPlayback, NormalisedTimeCountsPassesPerLayerAndHoldsWhileTimeIsFrozen) {
    AnimWorld w;
    // The Arms layer names its default, so it starts in its second state rather than its first.
    // The animator's speed multiplies the speed of the state: Run plays at 0.75 x 2 = 1.5.
    Animator& a = w.Load(R"({"layers": [
        {"name": "Base", "states": [{"name": "Run", "clip": 3, "loop": true, "speed": 2}]},
        {"name": "Arms", "default": "rifle idle",
         "states": [{"name": "Aim", "clip": 1}, {"name": "rifle idle", "clip": 1}]}]})",
                         R"(, "speed": 0.75)");
    ASSERT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.GetCurrentStateName(1), "rifle idle");
    w.t.Step(20, 0.25f);  // 5 s at playback speed 0.75
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 2.5f) << "middle of the third pass: 5 x 0.75 x 2 / 3";
    // 5 s x 0.75 over a clip of 1 s gives 3.75; a finished clip is not capped at 1.
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(1), 3.75f) << "a clip that does not loop keeps counting";

    // With the world's time scale at 0 the frames still run, but the animator gets no time from
    // them.
    w.t.world->time().timeScale = 0;
    w.t.Step(8, 0.25f);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(0), 2.5f);
    w.t.world->time().timeScale = 1;

    // Play takes effect at once, without a step. Its arguments are the state, the layer and the
    // normalised time to start from.
    a.Play("Aim", 1, 0.5f);
    EXPECT_TRUE(a.IsInState("Aim", 1));
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(1), 0.5f);
    EXPECT_TRUE(a.IsInState("Run")) << "the other layer is left alone";
    w.t.Step(1, 0.25f);
    // One frame adds 0.25 x 0.75 = 0.1875 to the starting point of 0.5.
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(1), 0.6875f);
}

// Uses the count of playing animators to see when one joins or leaves the system, and the state
// and parameters to see what a restart resets.
TEST(AnimatorPlayback, AnAnimatorSwitchedOffIsNotSteppedAndStartsAfreshWhenBackOn) {
    AnimWorld w;
    Animator& a = w.Load(Controller(R"({"name": "transform", "type": "int", "default": -1})",
                                    R"({"name": "Idle", "clip": 1, "loop": true},
                                       {"name": "ToShape", "clip": 1})",
                                    R"({"from": "Idle", "to": "ToShape",
                                        "conditions": [
                                          {"parameter": "transform", "equals": 0}]})"));
    EXPECT_EQ(w.system().playing(), 1u);
    a.SetInteger("transform", 0);
    // The first frame takes the transition and leaves ToShape at 0; the other four play its 1 s
    // clip to the end.
    w.t.Step(5, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "ToShape");
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(), 1.0f);

    GameObject& model = w.t.Find("A");
    // Switching the object off takes the animator out of the system at once, but its last state
    // and time can still be read.
    model.SetActive(false);
    EXPECT_EQ(w.system().playing(), 0u);
    w.t.Step(4, 0.25f);
    EXPECT_FLOAT_EQ(a.GetNormalizedTime(), 1.0f) << "not stepped while off";

    // Shown again, the model must not report the end of the clip it played last time.
    model.SetActive(true);
    EXPECT_EQ(w.system().playing(), 1u);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    EXPECT_EQ(a.GetNormalizedTime(), 0);
    // The parameter is back at its default as well. Had it stayed at 0, the next frame would have
    // gone straight to ToShape again.
    EXPECT_EQ(a.GetInteger("transform"), -1);

    // Disabling the component alone, with its object still active, removes it from the system too.
    a.SetEnabled(false);
    EXPECT_EQ(w.system().playing(), 0u);
}

TEST(AnimatorParameters, StartAtTheirDefaultsAndFloatsCanBeDamped) {
    AnimWorld w;
    Animator& a = w.Load(Controller(kParameters, kTwoLoops, ""));
    EXPECT_FALSE(a.GetBool("b"));
    EXPECT_TRUE(a.GetBool("nb"));
    EXPECT_EQ(a.GetInteger("i"), 2);
    EXPECT_EQ(a.GetFloat("f"), 0);

    // The last two arguments are the damp time and the time passed. Each call closes 1 - exp(-time
    // / damp time) of the remaining gap, so 0.1 s at a damp time of 0.1 s goes from 0 to about
    // 0.632.
    a.SetFloat("f", 1, 0.1f, 0.1f);
    EXPECT_NEAR(a.GetFloat("f"), 1 - std::exp(-1.0f), 1e-6) << "63 % of the way in one damp time";
    // The gap left is about 0.368, and the same share of it is closed: 0.632 + 0.632 x 0.368 is
    // about 0.865.
    a.SetFloat("f", 1, 0.1f, 0.1f);
    EXPECT_NEAR(a.GetFloat("f"), 1 - std::exp(-2.0f), 1e-6);
    a.SetFloat("f", 1, 0.1f, 0);
    EXPECT_NEAR(a.GetFloat("f"), 1 - std::exp(-2.0f), 1e-6) << "no time, no change";
    a.SetFloat("f", -3, 0, 0.1f);
    EXPECT_EQ(a.GetFloat("f"), -3) << "no damping sets it at once";
}

// A wrong name or a wrong type must not throw or change a value, and must not flood the log when a
// behaviour repeats it every frame.
TEST(AnimatorParameters, NamesTheControllerLacksDoNothingButOneDebugLineEach) {
    AnimWorld w;
    Animator& a = w.Load(Controller(kParameters, kTwoLoops, ""));
    // Three rounds, so that a line logged per call rather than per name would show up in the
    // counts below.
    for (int i = 0; i < 3; ++i) {
        // SetBool, SetTrigger and GetBool all miss on the same name, and together they leave one
        // line.
        a.SetBool("Jmp", true);
        a.SetTrigger("Jmp");
        EXPECT_FALSE(a.GetBool("Jmp"));
        a.SetFloat("b", 1);  // b is a bool
        a.Play("Nowhere");
        // The controller has one layer, so index 3 reads as an empty name and time 0.
        EXPECT_EQ(a.GetCurrentStateName(3), "");
        EXPECT_EQ(a.GetNormalizedTime(3), 0);
    }
    // The float written to b was dropped, not converted to true.
    EXPECT_FALSE(a.GetBool("b"));
    EXPECT_EQ(a.GetCurrentStateName(), "A");
    // Counts the debug lines that contain the text, as the log stands when it is called.
    const auto lines = [&](const std::string& needle) {
        return w.t.log.Find(needle, LogLevel::Debug).size();
    };
    EXPECT_EQ(lines("\"Jmp\""), 1u);
    EXPECT_EQ(lines("\"b\" is a bool parameter, not a float"), 1u);
    EXPECT_EQ(lines("\"Nowhere\""), 1u);
    EXPECT_EQ(lines("layer 3"), 1u);
    EXPECT_EQ(w.t.log.Count(LogLevel::Warning), 0u);

    // Without a controller every call is such a miss.
    Animator& bare = w.t.Find("A").AddComponent<Animator>();
    bare.SetTrigger("go");
    bare.Play("A");
    EXPECT_EQ(bare.layerCount(), 0);
    EXPECT_EQ(bare.GetCurrentStateName(), "");
    EXPECT_EQ(lines("SetTrigger(\"go\") does nothing: the animator has no controller"), 1u);
    // Stepping the world must also get past an animator with no controller.
    w.t.Step(1, 0.25f);
}

TEST(AnimatorEvents, AnEventAtTheEndOfAClipCallsTheOperationOnceWhenTheClipFinishes) {
    AnimWorld w;
    Animator& a = w.Load(Controller(
        "", R"({"name": "StandUp", "clip": 1, "events": [{"time": 1, "method": "Done"}]})", ""));
    // About 0.98 s, so the event at 1 s is not due yet.
    w.t.Step(49, 0.02f);
    EXPECT_TRUE(w.t.record->calls.empty());
    w.t.Step(1, 0.02f);
    EXPECT_EQ(w.t.record->calls, Calls{"A.Done"});
    // Two more seconds: the time counts on past 2 without wrapping, so the event must not fire a
    // second time.
    w.t.Step(100, 0.02f);
    EXPECT_EQ(w.t.record->calls, Calls{"A.Done"});
    // A bound rather than an exact 3, because 150 steps of 0.02f carry rounding.
    EXPECT_GT(a.GetNormalizedTime(), 2.9f);
}

TEST(AnimatorEvents, LoopsFireEveryPassWithTheirArgumentAndFaultsStopOnlyTheirCall) {
    AnimWorld w;
    // The events are listed out of time order, and one throws and one names no known method, so
    // the recorded calls also show that such events do not hold up the others.
    w.Load(Controller("", R"({"name": "Walk", "clip": 0.5, "loop": true, "events": [
        {"time": 0.25, "method": "Broken"}, {"time": 0, "method": "Count", "argument": 7},
        {"time": 0.5, "method": "Nobody"}]})",
                      ""));
    w.t.Step(4, 0.25f);  // two passes
    // Time 0 fires on entry and at every pass after; the end of a pass is the next one's start.
    EXPECT_EQ(w.t.record->calls, (Calls{"A.Count 7", "A.Count 7", "A.Count 7"}));
    // Broken is due at 0.25 s and 0.75 s. Each throw is caught and logged as a warning with the
    // object, component and method, and playback goes on.
    EXPECT_EQ(
        w.t.log.Find("A/Listener.animation event Broken: the target is gone", LogLevel::Warning)
            .size(),
        2u);
    // The end of the clip is reached twice, but the unknown method is reported once.
    EXPECT_EQ(w.t.log.Find("\"Nobody\"", LogLevel::Debug).size(), 1u);
}

TEST(AnimatorEvents, AnEventThatHidesItsModelEndsTheStepAndTheModelReplaysWhenShown) {
    AnimWorld w;
    Animator& a = w.Load(Controller(
        R"({"name": "to robot", "type": "bool"})",
        R"({"name": "Car", "clip": 1, "loop": true},
           {"name": "StandUp", "clip": 0.5, "events": [{"time": 0.5, "method": "Hide"}]},
           {"name": "Robot", "clip": 1, "loop": true})",
        R"({"from": "Car", "to": "StandUp", "conditions": [{"parameter": "to robot", "is": true}]},
           {"from": "StandUp", "to": "Robot", "exitTime": 1})"));
    a.SetBool("to robot", true);
    // The first frame switches to StandUp and the next two play its 0.5 s. In the third, both the
    // event and the exit to Robot are due; the event runs first and hides the object, so the exit
    // is not taken.
    w.t.Step(3, 0.25f);
    EXPECT_EQ(w.t.record->calls, Calls{"A.Hide"});
    EXPECT_FALSE(w.t.Find("A").activeInHierarchy());
    EXPECT_EQ(a.GetCurrentStateName(), "StandUp") << "nothing ran after the model went away";

    w.t.Find("A").SetActive(true);
    EXPECT_EQ(a.GetCurrentStateName(), "Car");
    // Showing the model again reset the parameter to false, so it has to be set once more before
    // the same three frames can replay the scene.
    a.SetBool("to robot", true);
    w.t.Step(3, 0.25f);
    EXPECT_EQ(w.t.record->calls, (Calls{"A.Hide", "A.Hide"}));
}

// Compares two objects with the same controller, one that applies root motion and one that only
// reports it.
TEST(AnimatorRootMotion, MovesTheObjectForwardInItsOwnAxesAndEasesInOverTheBlend) {
    AnimWorld w;
    w.library().AddSource("walker", Controller(R"({"name": "walk", "type": "trigger"})",
                                               R"({"name": "Idle", "clip": 1, "loop": true},
           {"name": "Walk", "clip": 1, "loop": true, "rootSpeed": 2})",
                                               R"({"from": "Idle", "to": "Walk", "duration": 0.5,
                "conditions": [{"parameter": "walk"}]})"));
    // Driven is turned 90 degrees about y, so its forward axis, z, points along the world's x.
    // Reported leaves applyRootMotion out and so stays where it is.
    w.t.Load(R"({"objects": [
        {"name": "Driven", "rotation": [0, 90, 0],
         "components": [{"type": "Animator",
                         "fields": {"controller": "walker", "applyRootMotion": true}}]},
        {"name": "Reported",
         "components": [{"type": "Animator", "fields": {"controller": "walker"}}]}]})");
    GameObject& driven = w.t.Find("Driven");
    GameObject& reported = w.t.Find("Reported");
    Animator& a = *driven.GetComponent<Animator>();
    Animator& b = *reported.GetComponent<Animator>();
    a.SetTrigger("walk");
    b.SetTrigger("walk");

    w.t.Step(1, 0.25f);  // the transition: still at Idle's speed of 0
    EXPECT_TRUE(a.IsInTransition());
    // Half of the 0.5 s blend has passed, so the speed is midway between 0 and 2; one unit per
    // second for 0.25 s gives 0.25.
    w.t.Step(1, 0.25f);  // half-way through the blend: 1 unit per second
    EXPECT_NEAR(driven.transform().position().x, 0.25f, 1e-5);
    // The full speed adds 2 x 0.25 = 0.5, which makes 0.75.
    w.t.Step(1, 0.25f);  // blend over: 2 units per second
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_NEAR(driven.transform().position().x, 0.75f, 1e-5);
    EXPECT_NEAR(driven.transform().position().z, 0, 1e-5) << "forward of an object turned right";

    EXPECT_EQ(reported.transform().position(), Vec3(0, 0, 0));
    // Reported is not turned, so its motion of 2 x 0.25 lies along z.
    EXPECT_NEAR(b.deltaPosition().z, 0.5f, 1e-5) << "the last step's motion, reported unapplied";

    // Playback speed scales root motion too: 2 x 2 x 0.25 = 1 more unit, from 0.75 to 1.75.
    a.speed = 2;
    w.t.Step(1, 0.25f);
    EXPECT_NEAR(driven.transform().position().x, 1.75f, 1e-5) << "faster playback moves farther";
}

TEST(AnimatorSceneData, FieldsLoadCopiesPlayFromTheStartAndEventsCanSetTriggers) {
    AnimWorld w;
    // The event names SetTrigger, a method of the Animator itself, so a clip can drive its own
    // controller with no other component on the object.
    w.library().AddSource(
        "self", Controller(R"({"name": "go", "type": "trigger"})",
                           R"({"name": "A", "clip": 1, "loop": true,
                               "events": [{"time": 0.5, "method": "SetTrigger", "argument": "go"}]},
                              {"name": "B", "clip": 1, "loop": true})",
                           R"({"from": "A", "to": "B", "conditions": [{"parameter": "go"}]})"));
    w.t.Load(R"({"objects": [{"name": "Horse", "components": [{"type": "Animator", "fields": {
        "controller": "self", "applyRootMotion": true, "speed": 0.5, "avatar": "HorseRig"}}]}]})");
    GameObject& horse = w.t.Find("Horse");
    Animator& a = *horse.GetComponent<Animator>();
    EXPECT_EQ(a.controller, "self");
    EXPECT_TRUE(a.applyRootMotion);
    EXPECT_EQ(a.speed, 0.5f);
    EXPECT_EQ(a.avatar(), "HorseRig");
    a.SetAvatar("RobotRig");
    EXPECT_EQ(a.avatar(), "RobotRig");

    // At half speed the event half-way through the clip comes in the fourth frame; the trigger
    // it sets is taken by that same frame's transition.
    w.t.Step(4, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "B");

    // The copy takes the values the component has now, such as the avatar set at run time, but not
    // the playback: it starts in A although the original is in B.
    GameObject& copy = w.t.world->Instantiate(horse);
    Animator& c = *copy.GetComponent<Animator>();
    EXPECT_EQ(c.avatar(), "RobotRig");
    EXPECT_EQ(c.speed, 0.5f);
    EXPECT_EQ(c.GetCurrentStateName(), "A");
    EXPECT_EQ(w.system().playing(), 2u);
}

}  // namespace
