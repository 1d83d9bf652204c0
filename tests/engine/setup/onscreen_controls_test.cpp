/*
 * Feeds scripted touch, mouse, key and pad events through a whole engine world and checks what
 * on-screen sticks and buttons do to the named axes and buttons that game code reads. A typical
 * test builds a fresh ControlsWorld, plays an InputScript of frame-numbered events, steps the
 * world, then reads Input, the widgets or the call record. Widgets hear a press in the frame it
 * happens, but the name they feed changes one frame later, so expected values trail the script by
 * a frame. Input belongs to the world, not the scene, so a held control that disappears must not
 * leave its name pressed.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestBindings.h"
#include "TestWorld.h"
#include "engine/data/LoadContext.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/setup/Setup.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using testing_support::CallRecord;

namespace {

// Bound to a stick's value-changed list, as a scene binds its joystick value holder.
class ValueHolder : public Component {
public:
    // Zero is also what a stick nobody grabbed leaves here, which the case that starts outside the
    // area relies on.
    Vec2 value{0, 0};
    int changes = 0;
    // Receives the stick's output after the dead zone, not the raw knob offset: a knob 50 pixels
    // right of centre arrives as (0.375, 0), not (0.5, 0).
    void ValueChange(Vec2 val) {
        value = val;
        ++changes;
    }
};

// Pointer handlers on a widget of its own: what a touch button behaviour hears.
class FrameNotes : public Component, public PointerHandler {
public:
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }

private:
    // Writes the frame stored in the event beside the world's own frame, so an event delivered
    // late shows up as two different numbers in one line, such as "at frame 3 of 4".
    void Note(const char* what, const PointerEventData& e) {
        world().Get<CallRecord>().Add(std::string(what) + " " + std::to_string(e.pointerId) +
                                      " at frame " + std::to_string(e.frameCount) + " of " +
                                      std::to_string(world().time().frameCount));
    }
};

// On a 1920 x 1080 screen: the move stick's drag area at (100..400, 100..400), centre
// (250, 250), radius 100 and dead zone 0.2, its knob inside; a second stick on "Horizontal2" /
// "Vertical2" at (1500..1800, 600..900); two "Jump" buttons at (1620..1820, 100..300) and
// (1320..1520, 100..300); and a plain widget with pointer handlers at (900..1000, 900..1000).
const char* kControls = R"({"objects": [
  {"name": "Holder", "components": [{"type": "ValueHolder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Move", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 100], "sizeDelta": [300, 300]}},
      {"type": "Image"},
      {"type": "OnScreenJoystick", "fields": {"knob": "Canvas/Move/Knob", "radius": 100, "deadZone": 0.2,
        "onValueChanged": [{"target": "Holder", "component": "ValueHolder", "method": "ValueChange"}]}}],
     "children": [{"name": "Knob", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 5], "sizeDelta": [80, 80]}},
      {"type": "Image"}]}]},
    {"name": "Aim", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [1500, 600], "sizeDelta": [300, 300]}},
      {"type": "Image"},
      {"type": "OnScreenJoystick", "fields": {"radius": 100, "deadZone": 0,
        "horizontalAxis": "Horizontal2", "verticalAxis": "Vertical2"}}]},
    {"name": "Jump", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-100, 100], "sizeDelta": [200, 200]}},
      {"type": "Image"},
      {"type": "OnScreenButton", "fields": {"buttonName": "Jump"}}]},
    {"name": "Jump2", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-400, 100], "sizeDelta": [200, 200]}},
      {"type": "Image"},
      {"type": "OnScreenButton", "fields": {"buttonName": "Jump"}}]},
    {"name": "Notes", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [900, 900], "sizeDelta": [100, 100]}},
      {"type": "Image"},
      {"type": "FrameNotes"}]}]}]})";

// These points are widget centres in screen pixels, with y growing upwards.
const Vec2 kCentre{250, 250};
// The button hangs from the bottom right corner: its right edge is 1920 - 100 = 1820, its left
// edge 1820 - 200 = 1620, so the middle is 1720. Changing the screen size or the scene's rects
// means working these points out again.
const Vec2 kOnJump{1720, 200};
const Vec2 kOnJump2{1420, 200};
const Vec2 kOnAim{1650, 750};
const Vec2 kOnNotes{950, 950};

// A full engine world, as the program makes it, with the controls above loaded.
struct ControlsWorld {
    // Declared before the world that is given it, so it is destroyed after the world.
    Log log{LogLevel::Error};
    std::unique_ptr<World> world;
    // Not owned: points into the world and is valid only while the world lives.
    Input* input = nullptr;

    ControlsWorld() {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        // The scene text refers to these classes and to the method by string, so both must be
        // registered before LoadNow.
        Class<ValueHolder>(*registry, "ValueHolder")
            .Method("ValueChange", &ValueHolder::ValueChange);
        Class<FrameNotes>(*registry, "FrameNotes");
        WorldSettings settings;
        // The scenes here are strings handed to AddSource, so no asset directory has to exist.
        settings.assetsDir = "/nonexistent-test-assets";
        world = std::make_unique<World>(registry, log, settings);
        InstallEngine(*world, EngineOptions{});
        world->Get<Input>().SetMap(testing_support::TestBindings());
        // FrameNotes looks this up when a press arrives, so it must be in the world before any
        // frame runs.
        world->Add(std::make_unique<CallRecord>());
        input = &world->Get<Input>();
        // Input and the UI each keep a screen size. Both get the reference size, so one reference
        // pixel is one screen pixel and the script's points can be compared directly with the
        // scene's rects.
        input->SetScreenSize(1920, 1080);
        world->Get<UISystem>().SetScreenSize(1920, 1080);
        world->Get<SceneManager>().AddSource("controls", kControls);
        world->Get<SceneManager>().LoadNow("controls");
    }
    void Play(const InputScript& script) { input->Play(script); }
    // Frames have a fixed length of 0.02 s, so results depend on the number of frames and not on
    // real time.
    void Step(int frames = 1) { world->RunFrames(frames, 0.02f); }
    // Reads the names as game code does, so this also works once the stick is switched off or its
    // scene is gone.
    Vec2 Move() { return {input->GetAxisRaw("Horizontal"), input->GetAxisRaw("Vertical")}; }
    // Dereferences the result at once: the path must exist in the current scene.
    GameObject& Find(const std::string& path) { return *world->scene().Find(path); }
    // The scene rests the knob at (0, 5) rather than at zero, so a stick that recentred to (0, 0)
    // instead of its own rest would show up here as (0, -5).
    Vec2 KnobOffset() {
        return Find("Canvas/Move/Knob").GetComponent<RectTransform>()->anchoredPosition -
               Vec2(0, 5);
    }
    ValueHolder& Holder() { return *Find("Holder").GetComponent<ValueHolder>(); }
};

// The dead zone rescaling is float arithmetic, so values are compared with a tolerance; `what`
// names the table row in a failure.
void ExpectNear(Vec2 seen, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(seen.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(seen.y, expected.y, 1e-4f) << what;
}

TEST(OnScreenJoystick, ADragThatStartsInsideMovesTheKnobAndPublishesTheAxes) {
    struct Case {
        const char* what;
        Vec2 down, to;
        Vec2 value;  // Horizontal, Vertical while held at `to`
        Vec2 knob;   // reference pixels from the knob's rest
    };
    // With radius 100 and dead zone 0.2 the value is (length - 0.2) / 0.8 along the drag: 50
    // pixels give (0.5 - 0.2) / 0.8 = 0.375, and 30 give 0.125. The drag (12, 12) is about 17
    // pixels long, below the 20 of the dead zone, so the value is 0 although the knob still
    // follows the finger.
    const Case cases[] = {
        {"half way right", kCentre, kCentre + Vec2(50, 0), {0.375f, 0}, {50, 0}},
        {"down a little", kCentre, kCentre + Vec2(0, -30), {0, -0.125f}, {0, -30}},
        {"inside the dead zone", kCentre, kCentre + Vec2(12, 12), {0, 0}, {12, 12}},
        {"past the radius, clamped", kCentre, kCentre + Vec2(0, 400), {0, 1}, {0, 100}},
        {"dragged out of the area, still owned", {120, 250}, {700, 250}, {1, 0}, {100, 0}},
        {"started outside the area", {600, 250}, kCentre + Vec2(50, 0), {0, 0}, {0, 0}},
    };
    // A new world per case keeps a finger or knob position from leaking into the next row.
    for (const Case& c : cases) {
        ControlsWorld w;
        InputScript script;
        script.At(1, InputEvent::TouchDown(7, c.down))
            .At(2, InputEvent::TouchMove(7, c.to))
            .At(5, InputEvent::TouchUp(7, c.to));
        w.Play(script);
        w.Step(3);  // the move reached the stick in frame 2, the names in frame 3
        ExpectNear(w.Move(), c.value, c.what);
        ExpectNear(w.KnobOffset(), c.knob, c.what);
        ExpectNear(w.Holder().value, c.value, c.what);

        w.Step(3);  // released in frame 5: recentred
        ExpectNear(w.Move(), {0, 0}, std::string(c.what) + ", released");
        ExpectNear(w.KnobOffset(), {0, 0}, std::string(c.what) + ", released");
        ExpectNear(w.Holder().value, {0, 0}, std::string(c.what) + ", released");
    }
}

// Ownership goes by finger: the stick follows the one that pressed it first, and neither a second
// finger on the stick nor one on a button disturbs it.
TEST(OnScreenJoystick, TwoThumbsHoldTheStickAndAButtonAtOnce) {
    ControlsWorld w;
    InputScript script;
    // The press alone deflects the stick, without a move: landing 100 pixels right of centre is
    // already full deflection.
    script.At(1, InputEvent::TouchDown(11, kCentre + Vec2(100, 0)))
        .At(2, InputEvent::TouchDown(12, kOnJump))
        // A third finger lands on the stick and lifts: the first one still owns it.
        .At(3, InputEvent::TouchDown(13, kCentre + Vec2(-100, 0)))
        .At(4, InputEvent::TouchMove(13, kCentre + Vec2(-100, -50)))
        .At(5, InputEvent::TouchUp(13, kCentre + Vec2(-100, -50)))
        .At(6, InputEvent::TouchUp(12, kOnJump))
        .At(8, InputEvent::TouchUp(11, kCentre + Vec2(100, 0)));

    w.Play(script);
    struct Row {
        int frame;
        Vec2 move;
        bool held, down, up;
    };
    // Each name follows its event by a frame: finger 12 lands in frame 2 and lifts in frame 6, so
    // "Jump" goes down in 3 and up in 7. Frame 6 comes after finger 13 has lifted, and the stick
    // still reads 1.
    const Row rows[] = {
        {2, {1, 0}, false, false, false}, {3, {1, 0}, true, true, false},
        {4, {1, 0}, true, false, false},  {6, {1, 0}, true, false, false},
        {7, {1, 0}, false, false, true},  {8, {1, 0}, false, false, false},
        {9, {0, 0}, false, false, false},
    };
    int frame = 0;
    for (const Row& r : rows) {
        // Steps only the difference, so rows must be in rising frame order. From row 4 to row 6
        // the world runs two frames and frame 5 goes unchecked.
        w.Step(r.frame - frame);
        frame = r.frame;
        const std::string at = "frame " + std::to_string(frame);
        ExpectNear(w.Move(), r.move, at);
        EXPECT_EQ(w.input->GetButton("Jump"), r.held) << at;
        EXPECT_EQ(w.input->GetButtonDown("Jump"), r.down) << at;
        EXPECT_EQ(w.input->GetButtonUp("Jump"), r.up) << at;
    }
}

TEST(OnScreenJoystick, SecondStickAndMouseWorkBesideATouch) {
    ControlsWorld w;
    InputScript script;
    // The touch is 60 pixels up, which gives (0.6 - 0.2) / 0.8 = 0.5 on the first stick.
    script.At(1, InputEvent::TouchDown(3, kCentre + Vec2(0, 60)))
        .At(1, InputEvent::PointerMove(kOnAim))
        .At(1, InputEvent::PointerDown(0))
        .At(2, InputEvent::PointerMove(kOnAim + Vec2(-50, 0)));
    w.Play(script);
    w.Step(3);
    // Aim's centre is (1650, 750): the mouse drags it half way left, with no dead zone.
    EXPECT_NEAR(w.input->GetAxisRaw("Horizontal2"), -0.5f, 1e-4f);
    EXPECT_NEAR(w.input->GetAxisRaw("Vertical2"), 0, 1e-4f);
    ExpectNear(w.Move(), {0, 0.5f}, "move stick");
}

// A stick that is deactivated while held must clear its axes and recentre its knob, since the
// finger's release may come when it can no longer hear it.
TEST(OnScreenJoystick, SwitchingItOffMidDragLetsGo) {
    ControlsWorld w;
    InputScript script;
    script.At(1, InputEvent::TouchDown(2, kCentre + Vec2(-100, 0)));
    w.Play(script);
    w.Step(2);
    ExpectNear(w.Move(), {-1, 0}, "held");
    w.Find("Canvas/Move").SetActive(false);
    // One frame is needed before the axes read zero.
    w.Step(1);
    ExpectNear(w.Move(), {0, 0}, "switched off");
    ExpectNear(w.KnobOffset(), {0, 0}, "switched off");
    // Back on with the same finger still down and moving: the stick waits for a new touch.
    w.Find("Canvas/Move").SetActive(true);
    script = InputScript();
    script.At(1, InputEvent::TouchMove(2, kCentre + Vec2(0, 100)));
    w.Play(script);
    w.Step(2);
    ExpectNear(w.Move(), {0, 0}, "back on");
}

// Nothing lifts the two fingers here: the scene change alone has to release both the axis and the
// button.
TEST(OnScreenJoystick, LeavingTheSceneMidDragLetsGo) {
    ControlsWorld w;
    InputScript script;
    script.At(1, InputEvent::TouchDown(2, kCentre + Vec2(0, 100)))
        .At(1, InputEvent::TouchDown(3, kOnJump));
    w.Play(script);
    w.Step(2);
    ExpectNear(w.Move(), {0, 1}, "held");
    ASSERT_TRUE(w.input->GetButton("Jump"));
    auto& scenes = w.world->Get<SceneManager>();
    scenes.AddSource("empty", R"({"objects": []})");
    // Replaces the controls while their names are still held. From here on only Input is read,
    // because the widget paths no longer exist.
    scenes.LoadNow("empty");
    w.Step(1);
    ExpectNear(w.Move(), {0, 0}, "next scene");
    EXPECT_FALSE(w.input->GetButton("Jump"));
}

// Several sources can feed one name. For an axis the value furthest from zero wins, with no adding
// up; a button stays held while at least one source holds it.
TEST(OnScreenControls, KeysPadsAndScreenFeedTheSameNames) {
    ControlsWorld w;
    InputScript script;
    // The calls are grouped by what they feed, not sorted by frame.
    script
        .At(1, InputEvent::TouchDown(1, kCentre + Vec2(-50, 0)))  // -0.375
        .At(1, InputEvent::KeyDown(Key::D))
        .At(4, InputEvent::KeyUp(Key::D))
        .At(5, InputEvent::PadAxis(0, PadAxis::LeftX, 0.9f))
        // "Jump": the pad's A, then the screen button too, then the pad lets go.
        .At(1, InputEvent::PadButton(0, PadButton::A, true))
        .At(2, InputEvent::TouchDown(2, kOnJump))
        .At(3, InputEvent::PadButton(0, PadButton::A, false))
        .At(4, InputEvent::TouchDown(4, kOnJump2))
        .At(5, InputEvent::TouchUp(2, kOnJump))
        .At(7, InputEvent::TouchUp(4, kOnJump2));
    w.Play(script);
    struct Row {
        int frame;
        float horizontal;  // raw
        bool held, down, up;
    };
    // In frame 2 the key's 1 beats the stick's -0.375, where a sum would give 0.625. "Jump" passes
    // from the pad to the first screen button in frame 3 and to the second by frame 6. Those
    // hand-overs overlap, so there is one down in frame 1 and one up in frame 8.
    const Row rows[] = {
        {1, 1, true, true, false},         // the key wins; the stick waits a frame
        {2, 1, true, false, false},        // the stick at -0.375 is weaker
        {3, 1, true, false, false},        // the pad let go, the screen holds "Jump"
        {4, -0.375f, true, false, false},  // the key let go: the stick's value
        {6, 0.8765f, true, false, false},  // the pad's stick, past its dead zone
        {7, 0.8765f, true, false, false},  // the second screen button still holds
        {8, 0.8765f, false, false, true},
    };
    int frame = 0;
    for (const Row& r : rows) {
        w.Step(r.frame - frame);
        frame = r.frame;
        const std::string at = "frame " + std::to_string(frame);
        EXPECT_NEAR(w.input->GetAxisRaw("Horizontal"), r.horizontal, 1e-3f) << at;
        EXPECT_EQ(w.input->GetButton("Jump"), r.held) << at;
        EXPECT_EQ(w.input->GetButtonDown("Jump"), r.down) << at;
        EXPECT_EQ(w.input->GetButtonUp("Jump"), r.up) << at;
    }
}

// A mouse press that lands on a widget is kept from "Fire", while the same press on empty screen
// reaches it.
TEST(OnScreenControls, AMouseClickOnAControlDoesNotAlsoFire) {
    ControlsWorld w;
    InputScript script;
    script.At(1, InputEvent::PointerMove(kOnJump))
        .At(1, InputEvent::PointerDown(0))
        .At(3, InputEvent::PointerUp(0))
        .At(5, InputEvent::PointerMove({960, 540}))  // on no widget
        .At(5, InputEvent::PointerDown(0))
        .At(6, InputEvent::PointerUp(0));
    w.Play(script);
    struct Row {
        int frame;
        bool jump, fire, fireDown, fireUp;
    };
    // "Fire" must stay false already in frame 1, when the press is new and "Jump" has not yet
    // followed. Off the widgets "Fire" has no such delay: the press in frame 5 is seen in frame 5.
    const Row rows[] = {
        {1, false, false, false, false}, {2, true, false, false, false},
        {3, true, false, false, false},  {4, false, false, false, false},
        {5, false, true, true, false},   {6, false, false, false, true},
    };
    int frame = 0;
    for (const Row& r : rows) {
        w.Step(r.frame - frame);
        frame = r.frame;
        const std::string at = "frame " + std::to_string(frame);
        EXPECT_EQ(w.input->GetButton("Jump"), r.jump) << at;
        EXPECT_EQ(w.input->GetButton("Fire"), r.fire) << at;
        EXPECT_EQ(w.input->GetButtonDown("Fire"), r.fireDown) << at;
        EXPECT_EQ(w.input->GetButtonUp("Fire"), r.fireUp) << at;
        // The plain mouse button is not filtered: it reads held in frames 1 and 2 over the widget,
        // as it does in frame 5.
        EXPECT_EQ(w.input->GetMouseButton(0), frame < 3 || frame == 5) << at;
    }
}

// Handlers run without the one-frame delay of the named buttons.
TEST(OnScreenControls, PointerHandlersHearThePressInTheFrameItIsSeen) {
    ControlsWorld w;
    InputScript script;
    script.At(3, InputEvent::TouchDown(5, kOnNotes))
        .At(4, InputEvent::TouchUp(5, kOnNotes))
        .At(6, InputEvent::PointerMove(kOnNotes))
        .At(6, InputEvent::PointerDown(0))
        .At(6, InputEvent::PointerUp(0));
    w.Play(script);
    w.Step(7);
    // Touch 5 is reported as pointer 0, so handlers do not see the script's finger number; the
    // mouse is pointer -1.
    EXPECT_EQ(w.world->Get<CallRecord>().calls,
              (std::vector<std::string>{"down 0 at frame 3 of 3", "up 0 at frame 4 of 4",
                                        "down -1 at frame 6 of 6", "up -1 at frame 6 of 6"}));
}

// An argument written in the scene replaces the one passed at the call, and its shape is checked
// when the scene loads.
TEST(OnScreenControls, AClickListTakesATwoVectorArgumentFromSceneData) {
    ControlsWorld w;
    auto& scenes = w.world->Get<SceneManager>();
    const std::string scene = R"({"objects": [
      {"name": "Holder", "components": [{"type": "ValueHolder"}]},
      {"name": "Stick", "components": [{"type": "OnScreenJoystick", "fields": {"onValueChanged": [
        {"target": "Holder", "component": "ValueHolder", "method": "ValueChange", "argument": ARG}]}}]}]})";
    auto with = [&](const std::string& argument) {
        std::string text = scene;
        // Swaps the placeholder ARG, three characters long, for the JSON text under test.
        text.replace(text.find("ARG"), 3, argument);
        return text;
    };
    scenes.AddSource("fixed", with("[0.25, -1]"));
    scenes.LoadNow("fixed");
    // Invokes the list directly with (1, 1), so the holder can read (0.25, -1) only if the scene's
    // argument won.
    w.Find("Stick").GetComponent<OnScreenJoystick>()->onValueChanged.Invoke(*w.world,
                                                                            Arg{Vec2(1, 1)});
    ExpectNear(w.Holder().value, {0.25f, -1}, "the list's own argument");

    // Too short, not a number, not a list and too long: each must fail the load instead of waiting
    // for the first call.
    for (const char* bad : {"[1]", "[1, \"up\"]", "0.5", "[1, 2, 3]"}) {
        scenes.AddSource("bad", with(bad));
        EXPECT_THROW(scenes.LoadNow("bad"), LoadError) << bad;
    }
}

}  // namespace
