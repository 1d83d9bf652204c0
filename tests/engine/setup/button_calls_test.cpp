// Call lists run by the edges of a hold: an on-screen button's press and release lists, and
// ButtonCalls on a named button of the input (keys, mouse, pad).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestBindings.h"
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/setup/Setup.h"
#include "engine/ui/ButtonCalls.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using testing_support::CallRecord;

namespace {

// The target of the lists: records "<operation> <argument> @<frame>".
class Trigger : public Component {
public:
    void Hold(bool on) { Note(std::string("Hold ") + (on ? "on" : "off")); }
    void Next() { Note("Next"); }

private:
    void Note(const std::string& what) {
        world().Get<CallRecord>().Add(what + " @" + std::to_string(world().time().frameCount));
    }
};

// On a 1920 x 1080 screen: a hold button at (1620..1820, 100..300) that publishes no name, and
// ButtonCalls on "WeaponFire" (hold) and "NextWeapon" (press only).
const char* kScene = R"({"objects": [
  {"name": "Gun", "components": [{"type": "Trigger"}]},
  {"name": "Keys", "components": [
    {"type": "ButtonCalls", "fields": {"buttonName": "WeaponFire",
      "onPress": [{"target": "Gun", "component": "Trigger", "method": "Hold", "argument": true}],
      "onRelease": [{"target": "Gun", "component": "Trigger", "method": "Hold", "argument": false}]}},
    {"type": "ButtonCalls", "fields": {"buttonName": "NextWeapon",
      "onPress": [{"target": "Gun", "component": "Trigger", "method": "Next"}]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Hold", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-100, 100], "sizeDelta": [200, 200]}},
      {"type": "Image"},
      {"type": "OnScreenButton", "fields": {"buttonName": "",
        "onPress": [{"target": "Gun", "component": "Trigger", "method": "Hold", "argument": true}],
        "onRelease": [{"target": "Gun", "component": "Trigger", "method": "Hold", "argument": false}]}}]}]}]})";

const Vec2 kOnHold{1720, 200};

struct CallsWorld {
    Log log{LogLevel::Error};
    std::unique_ptr<World> world;
    Input* input = nullptr;

    explicit CallsWorld(const char* scene = kScene) {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        Class<Trigger>(*registry, "Trigger")
            .Method("Hold", &Trigger::Hold)
            .Method("Next", &Trigger::Next);
        WorldSettings settings;
        settings.assetsDir = "/nonexistent-test-assets";
        world = std::make_unique<World>(registry, log, settings);
        InstallEngine(*world, EngineOptions{});
        world->Get<Input>().SetMap(testing_support::TestBindings());
        world->Add(std::make_unique<CallRecord>());
        input = &world->Get<Input>();
        input->SetScreenSize(1920, 1080);
        world->Get<UISystem>().SetScreenSize(1920, 1080);
        world->Get<SceneManager>().AddSource("calls", scene);
        world->Get<SceneManager>().LoadNow("calls");
    }
    void Step(int frames = 1) { world->RunFrames(frames, 0.02f); }
    GameObject& Find(const std::string& path) { return *world->scene().Find(path); }
    const std::vector<std::string>& Calls() { return world->Get<CallRecord>().calls; }
};

using Calls = std::vector<std::string>;

TEST(OnScreenButtonCalls, TwoFingersMakeOnePressAndOneReleaseAndNoNameIsPublished) {
    CallsWorld w;
    InputScript script;
    script.At(2, InputEvent::TouchDown(1, kOnHold))
        .At(3, InputEvent::TouchDown(2, kOnHold + Vec2(30, 0)))
        .At(4, InputEvent::TouchUp(1, kOnHold))
        .At(6, InputEvent::TouchUp(2, kOnHold));
    w.input->Play(script);
    w.Step(5);
    EXPECT_EQ(w.Calls(), (Calls{"Hold on @2"}));
    EXPECT_FALSE(w.input->GetButton("Jump"));  // the default name is not published when emptied
    w.Step(3);
    EXPECT_EQ(w.Calls(), (Calls{"Hold on @2", "Hold off @6"}));
}

TEST(OnScreenButtonCalls, SwitchingTheButtonOffWhileHeldReleasesItOnce) {
    CallsWorld w;
    InputScript script;
    script.At(1, InputEvent::TouchDown(1, kOnHold)).At(5, InputEvent::TouchUp(1, kOnHold));
    w.input->Play(script);
    w.Step(2);
    w.Find("Canvas/Hold").SetActive(false);
    w.Step(5);
    EXPECT_EQ(w.Calls(), (Calls{"Hold on @1", "Hold off @2"}));
}

TEST(ButtonCalls, KeysMouseAndPadRunTheListsOnTheNamedButtonsEdges) {
    CallsWorld w;
    InputScript script;
    script.At(1, InputEvent::KeyDown(Key::V))
        .At(4, InputEvent::KeyUp(Key::V))
        // The middle mouse button, held on no widget.
        .At(6, InputEvent::PointerMove({960, 540}))
        .At(6, InputEvent::PointerDown(2))
        .At(8, InputEvent::PointerUp(2))
        // Pressed and released within one frame: both, the press first.
        .At(10, InputEvent::PadAxis(0, PadAxis::LeftTrigger, 1))
        .At(10, InputEvent::PadAxis(0, PadAxis::LeftTrigger, 0))
        .At(12, InputEvent::KeyDown(Key::R))
        .At(13, InputEvent::KeyUp(Key::R))
        .At(14, InputEvent::PadButton(0, PadButton::RightStick, true));
    w.input->Play(script);
    w.Step(16);
    const Calls calls = w.Calls();
    ASSERT_GE(calls.size(), 8u) << testing::PrintToString(calls);
    auto frame = [](const std::string& call) { return std::stoi(call.substr(call.find('@') + 1)); };
    const char* expected[] = {"Hold on", "Hold off", "Hold on", "Hold off",
                              "Hold on", "Hold off", "Next",    "Next"};
    for (std::size_t i = 0; i < calls.size() && i < 8; ++i)
        EXPECT_EQ(calls[i].substr(0, calls[i].find(" @")), expected[i]) << i;
    EXPECT_EQ(calls.size(), 8u);
    // Each hold lasts as long as the control is held.
    EXPECT_EQ(frame(calls[1]) - frame(calls[0]), 3);
    EXPECT_EQ(frame(calls[3]) - frame(calls[2]), 2);
    EXPECT_EQ(frame(calls[5]), frame(calls[4]));
}

TEST(ButtonCalls, SwitchedOffWhileHeldReleasesAndAHoldBegunBeforeItIsNotReleased) {
    CallsWorld w;
    InputScript script;
    script.At(1, InputEvent::KeyDown(Key::V))
        .At(4, InputEvent::KeyUp(Key::V))
        .At(6, InputEvent::KeyDown(Key::V))
        .At(10, InputEvent::KeyUp(Key::V));
    w.input->Play(script);
    w.Step(2);
    w.Find("Keys").SetActive(false);
    EXPECT_EQ(w.Calls().size(), 2u) << testing::PrintToString(w.Calls());
    EXPECT_EQ(w.Calls().back(), "Hold off @2");
    w.Step(5);  // the key comes up while the calls are off: nothing more
    w.Step(1);  // pressed again at 6
    w.Find("Keys").SetActive(true);
    w.Step(6);  // its release at 10 belongs to a press the calls did not see
    EXPECT_EQ(w.Calls().size(), 2u) << testing::PrintToString(w.Calls());
}

// A scene load while both are held: the release lists do not call into the scene that goes, and
// the input does not keep a held on-screen name into the next scene.
TEST(ButtonCalls, AHoldOverASceneLoadEndsWithTheSceneWithoutCallingIntoIt) {
    CallsWorld w;
    w.Find("Canvas/Hold").GetComponent<OnScreenButton>()->buttonName = "Jump";
    InputScript script;
    script.At(1, InputEvent::KeyDown(Key::V)).At(1, InputEvent::TouchDown(1, kOnHold));
    w.input->Play(script);
    w.Step(2);
    ASSERT_TRUE(w.input->GetButton("Jump"));
    w.world->Get<SceneManager>().AddSource("empty", R"({"objects": []})");
    w.world->Get<SceneManager>().LoadNow("empty");
    w.Step(2);
    EXPECT_EQ(w.Calls(), (Calls{"Hold on @1", "Hold on @1"}));
    EXPECT_EQ(w.log.Count(LogLevel::Warning), 0u) << w.log.Find("", LogLevel::Warning).front();
    EXPECT_FALSE(w.input->GetButton("Jump"));
}

// The hold and press calls of kScene, and a modal panel over a canvas of on-screen controls.
const char* kPanelScene = R"({"objects": [
  {"name": "Gun", "components": [{"type": "Trigger"}]},
  {"name": "Keys", "components": [
    {"type": "ButtonCalls", "fields": {"buttonName": "WeaponFire",
      "onPress": [{"target": "Gun", "component": "Trigger", "method": "Hold", "argument": true}],
      "onRelease": [{"target": "Gun", "component": "Trigger", "method": "Hold", "argument": false}]}},
    {"type": "ButtonCalls", "fields": {"buttonName": "NextWeapon",
      "onPress": [{"target": "Gun", "component": "Trigger", "method": "Next"}]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "active": false, "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [600, 400]}},
      {"type": "Image"}, {"type": "ModalPanel"}]}]}]})";

TEST(ModalInput, UnderAModalPanelOnlyThePanelNamesActFromEverySource) {
    CallsWorld w(kPanelScene);
    Input& in = *w.input;
    in.Feed(InputEvent::KeyDown(Key::V));  // a hold begun in play
    w.Step();
    w.Find("Canvas/Pause").SetActive(true);
    w.Step();
    EXPECT_EQ(w.Calls(), (Calls{"Hold on @1", "Hold off @2"})) << "the panel lets go of the hold";

    // Every source of a play name at once, under the panel: keys, mouse, pad, on-screen.
    const int source = in.NewControlSource();
    in.Feed(InputEvent::KeyDown(Key::Space));
    in.Feed(InputEvent::KeyDown(Key::D));
    in.Feed(InputEvent::KeyDown(Key::R));
    in.Feed(InputEvent::PadAxis(0, PadAxis::LeftX, -1));
    in.Feed(InputEvent::PadButton(0, PadButton::A, true));
    in.Feed(InputEvent::PointerMove({100, 100}));
    in.Feed(InputEvent::PointerDown(1));
    in.Feed(InputEvent::KeyDown(Key::Escape));
    in.SetVirtualButton("Jump", true, source);
    in.SetVirtualAxis("Vertical", 1, source);
    w.Step();
    in.Feed(InputEvent::PointerMove({400, 100}));
    w.Step();
    for (const char* name : {"Jump", "WeaponFire", "NextWeapon"}) {
        EXPECT_FALSE(in.GetButton(name)) << name;
        EXPECT_FALSE(in.GetButtonDown(name)) << name;
    }
    for (const char* name : {"Horizontal", "Vertical", "Horizontal2"}) {
        EXPECT_EQ(in.GetAxis(name), 0) << name;
        EXPECT_EQ(in.GetAxisRaw(name), 0) << name;
    }
    EXPECT_TRUE(in.GetButton("Submit")) << "pad A is the panel's Submit too";
    EXPECT_TRUE(in.GetButton("Cancel"));
    EXPECT_TRUE(in.modal());

    // The panel goes: what is still held reads held again, but nothing went down.
    w.Find("Canvas/Pause").SetActive(false);
    in.Feed(InputEvent::KeyDown(Key::V));
    w.Step();
    EXPECT_FALSE(in.modal());
    EXPECT_TRUE(in.GetButton("Jump"));
    EXPECT_FALSE(in.GetButtonDown("Jump"));
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1);
    EXPECT_EQ(w.Calls(), (Calls{"Hold on @1", "Hold off @2"}))
        << "neither the V held nor the R pressed under the panel acts";
}

}  // namespace
