#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Log;
class World;
}  // namespace engine

namespace app {

// How the hands reach the game: keys and the mouse of a desktop, or fingers on a touch screen
// working the on-screen sticks and buttons.
enum class HandsKind { KeysAndMouse, Touch };

// A person's hands for the bot: its decisions become lines of what a person does (a key held,
// the mouse moved and clicked, a finger put down, dragged and lifted, at screen pixels read from
// the live layout), written out for a driver that sends them to the game as the system's own
// input (docs/hands.md has the lines). Nothing is pressed in-process.
class Hands : public BotHands {
public:
    using Clock = std::chrono::steady_clock;
    using Sink = std::function<void(const std::string&)>;

    // `now` gives the real time; the default is the steady clock.
    Hands(engine::World& world, HandsKind kind, Sink sink,
          std::function<Clock::time_point()> now = nullptr);

    void Axis(const std::string& name, float value) override;
    void Hold(const std::string& name, bool down) override;
    void Tap(const std::string& name) override;
    void Click(engine::Vec2 at) override;
    bool ReadyToClick() const override;
    void Flush() override;
    void LetGo() override;

    // A person's timings, in seconds.
    static constexpr double kTapFor = 0.12;           // a finger or key down for a tap
    static constexpr double kRestBeforeClick = 0.15;  // the mouse still before it presses
    static constexpr double kSettleAfterClick = 0.8;  // a click's effect shows before the next

private:
    struct Due {
        Clock::time_point at;
        std::string line;
        std::string release;  // the held press this line lets go of, if any
    };
    // What presses a named button: "key v", "mouse right" or "finger 4 X Y".
    struct Press {
        std::string down;  // the line that presses it
        std::string up;    // the line that lets go
    };
    struct Stick {
        engine::Ref<engine::GameObject> object;
        bool horizontal = false;  // publishes "Horizontal"
        bool vertical = false;    // publishes "Vertical"
    };
    struct StickFinger {
        int id = 0;
        engine::Ref<engine::GameObject> stick;
        bool down = false;
        Clock::time_point downAt{};
        std::string at;  // the last position sent
    };

    void Emit(const std::string& line);
    void SayScreen();
    void Later(double seconds, std::string line, std::string release = {});
    Clock::time_point Now() const;
    // "X Y": interface pixels (origin bottom left) as screen pixels from the top left.
    std::string Pixel(engine::Vec2 at) const;
    std::optional<Press> PressFor(const std::string& name);
    void KeysForAxes();
    void SticksForAxes();
    std::vector<Stick> VisibleSticks() const;
    void MoveStick(StickFinger& finger, engine::GameObject* stick, engine::Vec2 value);
    bool OnTop(engine::GameObject& object, engine::Vec2 at) const;
    void Missing(const std::string& what);

    engine::World& world_;
    HandsKind kind_;
    Sink sink_;
    std::function<Clock::time_point()> now_;
    std::vector<Due> due_;
    std::map<std::string, float> axes_;            // wanted values
    std::map<std::string, std::string> axisKeys_;  // axis -> the key held for it
    std::map<std::string, Press> held_;            // named buttons held, with their release
    std::set<std::string> pending_;                // taps not let go yet
    std::map<std::string, int> fingerIds_;         // named on-screen button -> finger id
    StickFinger sticks_[2] = {{1, {}, false, {}, {}}, {2, {}, false, {}, {}}};
    Clock::time_point readyAt_{};
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::set<std::string> missing_;  // reported once each
};

// Where the lines go: the file or pipe at `path` ("-": standard output), one line each, written
// at once; in the browser, `path` "page" hands them to the page (Module.mechtownHands). Throws
// std::runtime_error with a message for the user when it cannot be opened. A reader that goes
// away ends the writing with one log line; the game plays on.
Hands::Sink OpenHandsSink(const std::string& path, engine::Log& log);

// Finger ids the touch hands use: the sticks 1 and 2, clicks 3, on-screen buttons from 4.
inline constexpr int kClickFinger = 3;
inline constexpr int kFirstButtonFinger = 4;

}  // namespace app
