#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class World;
}  // namespace engine

namespace app {

// A player made of code, for `--autoplay` and the tests that win a level. It looks at what the
// main camera shows and at the buttons on the screen, and plays through the named axes and
// buttons and the pointer presses a person uses; it reads no game state. Targets are the
// standing things in view (a body upright on the ground, smaller than a house), buttons are
// found by the words on them.
class Autoplay {
public:
    // `keepPlaying`: after a win go on with the level the next-level button brings, and so on.
    Autoplay(engine::World& world, bool keepPlaying);

    // Decides this frame's input; call before each world step.
    void BeforeFrame();
    // The next-level button of the level-complete panel was pressed and the scene it asked for
    // has come in.
    bool done() const { return done_; }
    // Levels won so far (each counted when the scene after the next-level press has come in).
    int wins() const { return wins_; }
    bool keepPlaying() const { return keepPlaying_; }
    // One line on what the bot is doing, for the log when a run ends without a win.
    std::string Status() const;

private:
    struct Seen {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 position{0, 0, 0};
        float distance = 0;  // metres from the robot, on the ground plane
    };

    engine::GameObject* FindButton(const std::function<int(const std::string&)>& want,
                                   engine::Vec2& centre) const;
    void Click(engine::Vec2 centre);
    bool PressScreenButtons();
    bool PressLabelled(const std::string& label);
    void TryTheForms();
    void Play();
    engine::GameObject* Robot() const;
    engine::GameObject* MainCamera() const;
    void Look(engine::GameObject& robot, engine::GameObject& camera);
    bool Standing(engine::GameObject& object) const;
    bool InView(engine::GameObject& camera, const engine::Vec3& point,
                engine::GameObject& object) const;
    void Steer(engine::GameObject& robot, engine::GameObject& camera, const engine::Vec3& to);
    void Search(engine::GameObject& robot);
    void Tap(const std::string& button);
    void ReleaseTaps();
    void Stop();
    double now() const;

    engine::World& world_;
    std::string sceneName_;
    bool keepPlaying_;
    bool pressedNext_ = false;
    bool done_ = false;
    int wins_ = 0;

    // Pointer: a click is a press in one frame and its release in the next.
    bool pointerHeld_ = false;
    double lastClick_ = -1;

    std::vector<Seen> seen_;
    double lastLook_ = -1;
    double lastReport_ = -1;
    std::optional<Seen> target_;
    double targetSince_ = 0;
    float targetBestDistance_ = 0;
    std::map<const engine::GameObject*, double> givenUp_;  // object -> time it may be tried again

    engine::Vec3 lastPosition_{0, 0, 0};
    double lastMoved_ = 0;
    double lastKick_ = -1;
    double searchTurnUntil_ = 0;
    std::vector<std::string> tapped_;  // buttons held down this frame, let go next frame

    double playTime_ = 0;       // seconds of game time in play (the clock running)
    std::size_t formStep_ = 0;  // the next step of trying the forms
    double stageSince_ = 0;     // play time when the last step was taken
};

}  // namespace app
