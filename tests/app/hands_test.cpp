// The bot's hands: what they write, carried back into the same world's input as a driver would
// send it, must work the controls the bot meant, at the places the live layout gives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Hands.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/setup/Setup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/frontend/GameBindings.h"

namespace {

using Clock = app::Hands::Clock;

// On a 1920 x 1080 screen: the walking stick at (100..400, 100..400), radius 100, dead zone
// 0.2; JUMP at (1620..1820, 100..300); KICK at (1320..1520, 100..300) under a panel that covers
// it; nothing for "Sprint".
constexpr const char* kControls = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Move", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 100], "sizeDelta": [300, 300]}},
      {"type": "Image"},
      {"type": "OnScreenJoystick", "fields": {"radius": 100, "deadZone": 0.2}}]},
    {"name": "Jump", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-100, 100], "sizeDelta": [200, 200]}},
      {"type": "Image"},
      {"type": "OnScreenButton", "fields": {"buttonName": "Jump"}}]},
    {"name": "Kick", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-400, 100], "sizeDelta": [200, 200]}},
      {"type": "Image"},
      {"type": "OnScreenButton", "fields": {"buttonName": "kick"}}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-380, 80], "sizeDelta": [260, 260]}},
      {"type": "Image"}]}]}]})";

// The world, a clock the test moves, and a driver that carries each line back into the input.
struct HandsWorld {
    engine::Log log{engine::LogLevel::Error};
    std::unique_ptr<engine::World> world;
    Clock::time_point now{};
    std::vector<std::string> lines;
    std::size_t sent = 0;
    std::unique_ptr<app::Hands> hands;

    explicit HandsWorld(app::HandsKind kind) {
        auto registry = std::make_shared<engine::ClassRegistry>();
        engine::RegisterEngineClasses(*registry);
        engine::WorldSettings settings;
        settings.assetsDir = "/nonexistent-test-assets";
        world = std::make_unique<engine::World>(registry, log, settings);
        engine::InstallEngine(*world, engine::EngineOptions{});
        input().SetMap(game::DefaultBindings());
        input().SetScreenSize(1920, 1080);
        world->Get<engine::UISystem>().SetScreenSize(1920, 1080);
        world->Get<engine::SceneManager>().AddSource("controls", kControls);
        world->Get<engine::SceneManager>().LoadNow("controls");
        hands = std::make_unique<app::Hands>(
            *world, kind, [this](const std::string& line) { lines.push_back(line); },
            [this] { return now; });
    }
    engine::Input& input() { return world->Get<engine::Input>(); }
    void Later(double seconds) {
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    // The hands' step, the driver's sending and a frame of the game, as a window run goes.
    void Frame() {
        hands->Flush();
        for (; sent < lines.size(); ++sent)
            Send(lines[sent]);
        world->RunFrames(1, 0.02f);
    }
    void Send(const std::string& line) {
        std::istringstream in(line);
        std::string what, how;
        in >> what >> how;
        auto point = [&] {
            float x = 0, y = 0;
            in >> x >> y;
            return engine::Vec2{x, 1080 - y};  // the input counts from the bottom left
        };
        if (what == "screen") return;
        if (what == "key") {
            std::string name;
            in >> name;
            auto key = engine::KeyFromName(name);
            ASSERT_TRUE(key) << line;
            input().Feed(how == "down" ? engine::InputEvent::KeyDown(*key)
                                       : engine::InputEvent::KeyUp(*key));
        } else if (what == "mouse" && how == "move") {
            input().Feed(engine::InputEvent::PointerMove(point()));
        } else if (what == "mouse") {
            std::string button;
            in >> button;
            ASSERT_EQ(button, "left") << line;
            input().Feed(how == "down" ? engine::InputEvent::PointerDown(0)
                                       : engine::InputEvent::PointerUp(0));
        } else if (what == "finger") {
            int id = 0;
            in >> id;
            if (how == "down") {
                input().Feed(engine::InputEvent::TouchDown(id, point()));
            } else if (how == "move") {
                input().Feed(engine::InputEvent::TouchMove(id, point()));
            } else {
                ASSERT_EQ(how, "up") << line;
                input().Feed(engine::InputEvent::TouchUp(id, touchAt(id)));
            }
            if (how != "up") fingers[id] = line;
        } else {
            ADD_FAILURE() << "not a hands line: " << line;
        }
    }
    engine::Vec2 touchAt(int id) {
        std::istringstream in(fingers[id]);
        std::string a, b;
        int n = 0;
        float x = 0, y = 0;
        in >> a >> b >> n >> x >> y;
        return {x, 1080 - y};
    }
    std::string Since(std::size_t from) const {
        std::string out;
        for (std::size_t i = from; i < lines.size(); ++i)
            out += lines[i] + "\n";
        return out;
    }
    std::map<int, std::string> fingers;
};

TEST(TouchHands, TheStickIsHeldAndSlidToGiveTheValueTheBotWants) {
    struct Case {
        float h, v;          // wanted
        float readH, readV;  // read: the stick gives the way, as long as the larger part
    };
    // Full and part values, either way; the dead zone is past before the part counts.
    const Case cases[] = {
        {1, 0, 1, 0}, {0, 1, 0, 1}, {-0.5f, 0, -0.5f, 0}, {0.6f, -0.6f, 0.4243f, -0.4243f}};
    for (const Case& c : cases) {
        HandsWorld w(app::HandsKind::Touch);
        w.hands->Axis("Horizontal", c.h);
        w.hands->Axis("Vertical", c.v);
        w.Frame();
        EXPECT_NE(w.Since(0).find("finger down 1 250 830"), std::string::npos) << w.Since(0);
        w.Later(0.1);
        for (int i = 0; i < 3; ++i)
            w.Frame();
        EXPECT_NEAR(w.input().GetAxisRaw("Horizontal"), c.readH, 0.02f) << c.h << "," << c.v;
        EXPECT_NEAR(w.input().GetAxisRaw("Vertical"), c.readV, 0.02f) << c.h << "," << c.v;
        // Let go: the finger lifts and the robot stops.
        w.hands->Axis("Horizontal", 0);
        w.hands->Axis("Vertical", 0);
        w.Frame();
        w.Frame();
        EXPECT_NE(w.lines.back().find("finger up 1"), std::string::npos) << w.Since(0);
        EXPECT_EQ(w.input().GetAxisRaw("Horizontal"), 0);
        EXPECT_EQ(w.input().GetAxisRaw("Vertical"), 0);
    }
}

TEST(TouchHands, PositionsComeFromTheLayoutAsItIsNow) {
    HandsWorld w(app::HandsKind::Touch);
    // The stick moved after the scene loaded (another layout, a resized screen).
    w.world->scene().Find("Canvas/Move")->GetComponent<engine::RectTransform>()->anchoredPosition =
        {700, 500};
    w.hands->Axis("Vertical", 1);
    w.Frame();
    w.Later(0.1);
    w.Frame();
    w.Frame();
    EXPECT_NE(w.Since(0).find("finger down 1 850 430"), std::string::npos) << w.Since(0);
    EXPECT_NEAR(w.input().GetAxisRaw("Vertical"), 1, 0.03f);
}

TEST(TouchHands, ButtonsAreTappedWhereTheyAreOnTopWithAFingerOfTheirOwn) {
    HandsWorld w(app::HandsKind::Touch);
    w.hands->Axis("Vertical", 1);
    w.Frame();
    w.hands->Tap("Jump");
    w.Frame();
    w.Frame();  // the button hears the finger in one frame; the game reads it from the next
    EXPECT_TRUE(w.input().GetButton("Jump")) << w.Since(0);
    EXPECT_NE(w.Since(0).find("finger down 4 1720 880"), std::string::npos) << w.Since(0);
    // The tap lifts after a person's tap; the stick's finger stays down all along.
    w.Later(app::Hands::kTapFor + 0.01);
    w.Frame();
    w.Frame();
    EXPECT_FALSE(w.input().GetButton("Jump"));
    EXPECT_NE(w.lines.back().find("finger up 4"), std::string::npos) << w.Since(0);
    EXPECT_EQ(w.Since(0).find("finger up 1"), std::string::npos) << w.Since(0);
    EXPECT_GT(w.input().GetAxisRaw("Vertical"), 0.9f);
    // KICK is under a panel and "Sprint" has no button: nothing is pressed for them.
    const std::size_t before = w.lines.size();
    w.hands->Tap("kick");
    w.hands->Hold("Sprint", true);
    w.Frame();
    EXPECT_EQ(w.Since(before), "");
    EXPECT_FALSE(w.input().GetButton("kick"));
}

TEST(KeyHands, AxesHoldTheMappedKeysWithoutFlappingAtTheEdge) {
    HandsWorld w(app::HandsKind::KeysAndMouse);
    struct Step {
        float value;
        const char* lines;  // what this value writes
        float reads;        // Horizontal as the game reads it after
    };
    const Step steps[] = {
        {1, "key down d\n", 1},   {0.3f, "", 1},
        {0.1f, "key up d\n", 0},  {0.3f, "", 0},
        {-1, "key down a\n", -1}, {1, "key up a\nkey down d\n", 1},
    };
    w.Frame();
    for (const Step& s : steps) {
        const std::size_t before = w.lines.size();
        w.hands->Axis("Horizontal", s.value);
        w.Frame();
        w.Frame();
        EXPECT_EQ(w.Since(before), s.lines) << s.value;
        EXPECT_EQ(w.input().GetAxisRaw("Horizontal"), s.reads) << s.value;
    }
}

TEST(KeyHands, ButtonsFollowTheLiveMap) {
    HandsWorld w(app::HandsKind::KeysAndMouse);
    engine::InputMap map = game::DefaultBindings();
    map.Add(engine::ButtonBinding{"Jump", {engine::Key::J}, {}, {}, {}});
    w.input().SetMap(map);
    w.hands->Tap("Jump");
    w.Frame();
    EXPECT_EQ(w.Since(0), "screen 1920 1080\nkey down j\n");
    EXPECT_TRUE(w.input().GetButtonDown("Jump"));
    w.Later(app::Hands::kTapFor + 0.01);
    w.Frame();
    EXPECT_EQ(w.lines.back(), "key up j");
}

TEST(KeyHands, AClickRestsBeforeItPressesAndIsDroppedWithItsScreen) {
    HandsWorld w(app::HandsKind::KeysAndMouse);
    w.Frame();
    const std::size_t start = w.lines.size();
    w.hands->Click({1720, 200});
    w.Frame();
    EXPECT_EQ(w.Since(start), "mouse move 1720 880\n");
    EXPECT_FALSE(w.hands->ReadyToClick());
    w.Later(app::Hands::kRestBeforeClick + 0.01);
    w.Frame();
    EXPECT_EQ(w.lines.back(), "mouse down left");
    w.Later(app::Hands::kTapFor);
    w.Frame();
    EXPECT_EQ(w.lines.back(), "mouse up left");
    EXPECT_FALSE(w.hands->ReadyToClick()) << "the click's effect has not had time to show";
    w.Later(app::Hands::kSettleAfterClick);
    EXPECT_TRUE(w.hands->ReadyToClick());
    // A click planned on a screen that goes before it is pressed is not pressed on the next.
    const std::size_t again = w.lines.size();
    w.hands->Click({1720, 200});
    w.hands->LetGo();
    w.Later(1);
    w.Frame();
    EXPECT_EQ(w.Since(again), "mouse move 1720 880\n");
}

}  // namespace
