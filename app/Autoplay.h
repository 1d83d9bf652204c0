#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
class World;
}  // namespace engine

namespace app {

class SceneLoads;

// What the bot does with its decisions when a person's hands carry them out (`--autoplay-hands`,
// `--autoplay-touch`): the hands turn them into keys, clicks and touches sent from outside the
// program, so the game hears them only as the system's own input. Without hands the bot sets
// the named axes and buttons and feeds its clicks in-process.
class BotHands {
public:
    virtual ~BotHands() = default;
    // The walking axes ("Horizontal", "Vertical"), -1..1; held until set again.
    virtual void Axis(const std::string& name, float value) = 0;
    // A named button held down or let go.
    virtual void Hold(const std::string& name, bool down) = 0;
    // A named button pressed once, as a person taps it.
    virtual void Tap(const std::string& name) = 0;
    // A click on the interface at `at` (interface pixels, origin at the bottom left).
    virtual void Click(engine::Vec2 at) = 0;
    // False while a click is still in the hands or its effect may not have shown yet.
    virtual bool ReadyToClick() const = 0;
    // After each of the bot's steps: what it decided goes out, and what is due is let go.
    virtual void Flush() = 0;
    // Lets go of every key, button and finger.
    virtual void LetGo() = 0;
};

// The objects the bot leaves be for a while (reached, given up, out of reach), each until a
// time. Only objects still held back are kept: a long level gives up on thousands of things, and
// a destroyed object's address may come back as a new object that was never given up.
class HoldBacks {
public:
    void Hold(engine::GameObject& object, double until, double now);
    bool Held(const engine::GameObject& object, double now) const;
    std::size_t size() const { return held_.size(); }
    void Clear() { held_.clear(); }

private:
    struct Entry {
        engine::Ref<engine::GameObject> object;
        double until;
    };
    std::map<const engine::GameObject*, Entry> held_;
};

// A player made of code, for `--autoplay` and the tests that win a level. It looks at what the
// main camera shows and at the buttons, texts and bars on the screen, and plays through the
// named axes and buttons and the pointer presses a person uses. Targets are the standing things
// in view (a body upright on the ground, smaller than a house; in game mode 3 the kind the
// target line names, houses included), threats the enemy units in view, buttons are found by the
// words on them. Everything it holds of a scene is a checked handle, dropped at every scene load
// (a reload of the same scene included).
class Autoplay {
public:
    // `keepPlaying`: after a win go on with the level the next-level button brings, and so on.
    Autoplay(engine::World& world, bool keepPlaying);
    // The same bot playing through `hands` only.
    Autoplay(engine::World& world, bool keepPlaying, std::unique_ptr<BotHands> hands);
    ~Autoplay();

    // Decides this frame's input; call before each world step. A handler fault (a missing
    // reference, an index outside a list) may escape it: give it to Recover.
    void BeforeFrame();
    // After a step of the bot threw: logs the fault once with what the bot was doing (repeats
    // are counted), lets go of every input and drops its plans, so the next frame plans anew.
    void Recover(const std::string& fault);
    // The next-level button of the level-complete panel was pressed and the scene it asked for
    // has come in.
    bool done() const { return done_; }
    // Levels won so far (each counted when the scene after the next-level press has come in).
    int wins() const { return wins_; }
    // Times the failure panel's "Try again" was pressed.
    int retries() const { return retries_; }
    // Faults of the bot's own steps caught by Recover.
    int faults() const { return faults_; }
    bool keepPlaying() const { return keepPlaying_; }
    // One line on what the bot is doing, for the log when a run ends without a win.
    std::string Status() const;
    // Where the robot stands and on what, for the log.
    std::string Where(engine::GameObject& robot) const;

private:
    struct Seen {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 position{0, 0, 0};
        float distance = 0;  // metres from the robot, on the ground plane
    };
    struct ScreenButton {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> text;  // its own text or the first inside it; may be empty
    };
    // What game mode 3's target line asks for; None elsewhere.
    enum class Kind { None, Building, Car, Tree, Civilian };
    // What a body is, as far as counting goes: read once when the bodies are gathered, so a
    // look does not ask every body for its components.
    enum class Class : std::uint8_t { Other, House, Car, Tree, Civilian, Corn, Prop };
    static Class ClassOf(const engine::GameObject& object);

    void NewScene();
    void IndexScreen();
    engine::GameObject* FindButton(const std::function<int(const std::string&)>& want,
                                   engine::Vec2& centre) const;
    void Click(engine::Vec2 centre);
    bool PressScreenButtons();
    bool PressLabelled(const std::string& label);
    // With hands: the last click has had its time to act (or its button has gone).
    bool HandsMayClick() const;
    void ChooseForm(engine::GameObject& robot);
    void Play();
    engine::GameObject* Robot() const;
    engine::GameObject* MainCamera() const;
    void ReadScreen();
    void GatherBodies();
    void Look(engine::GameObject& robot, engine::GameObject& camera);
    void LookForThreats(engine::GameObject& robot, engine::GameObject& camera);
    bool Wanted(engine::GameObject& object) const { return Wanted(object, ClassOf(object)); }
    bool Wanted(engine::GameObject& object, Class what) const;
    // Smaller than a house, upright or not.
    bool Small(engine::GameObject& object) const;
    bool InView(engine::GameObject& camera, const engine::Vec3& point,
                engine::GameObject& object) const;
    void Steer(engine::GameObject& robot, engine::GameObject& camera, const engine::Vec3& to);
    void Search(engine::GameObject& robot, engine::GameObject& camera);
    bool Fight(engine::GameObject& robot, engine::GameObject& camera);
    void Tap(const std::string& button);
    // Holds "WeaponFire" or "Sprint" down or lets it go.
    void Hold(const std::string& button, bool down);
    void ReleaseTaps();
    void Stop();
    void SetAxis(const std::string& name, float value);
    double now() const;
    bool OnFoot(const engine::GameObject& robot) const;

    engine::World& world_;
    std::unique_ptr<BotHands> hands_;  // null: pressed in-process
    SceneLoads* loads_ = nullptr;      // owned by the world
    std::uint64_t sceneLoad_ = 0;      // the load the bot's handles belong to
    bool keepPlaying_;
    bool pressedNext_ = false;
    bool pressedRetry_ = false;
    bool done_ = false;
    int wins_ = 0;
    int retries_ = 0;
    int faults_ = 0;
    std::map<std::string, int> faultCounts_;  // message -> times seen

    // The scene's buttons and the texts and bars read, gathered once per scene load.
    std::vector<ScreenButton> buttons_;
    engine::Ref<engine::Image> healthFill_;
    engine::Ref<engine::Text> scoreText_;
    engine::Ref<engine::Text> targetText_;   // game mode 3's line: "Destroy 4 cars"
    engine::Ref<engine::Text> targetTotal_;  // and its total: "/4"
    engine::Ref<engine::Text> targetCount_;  // and the count so far
    Kind kind_ = Kind::None;
    double lastRead_ = -1;

    // Pointer: a click is a press in one frame and its release in the next.
    bool pointerHeld_ = false;
    double lastClick_ = -1;
    long long lastClickFrame_ = 0;
    engine::Ref<engine::GameObject> clicked_;  // the button of the last click

    struct Body {
        engine::Ref<engine::GameObject> object;
        bool small = false;  // smaller than a house when gathered
        Class what = Class::Other;
    };
    std::vector<Body> bodies_;  // what a look goes over
    double bodiesAt_ = -1;      // game time they were gathered
    std::vector<Seen> seen_;
    std::optional<Seen> threat_;
    double lastLook_ = -1;
    double lastReport_ = -1;
    std::optional<Seen> target_;
    double targetSince_ = 0;
    float targetBestDistance_ = 0;
    double targetFrom_ = 0;  // game time the current target was chosen
    int targetPunches_ = 0;  // ground punches thrown at it
    HoldBacks givenUp_;

    engine::Vec3 lastPosition_{0, 0, 0};
    double lastMoved_ = 0;
    engine::Vec3 checkpoint_{0, 0, 0};  // where the robot was at checkpointAt_
    double checkpointAt_ = 0;
    double lastKick_ = -1;
    double lastPunch_ = -1;
    double searchTurnUntil_ = 0;
    double nothingSince_ = 0;    // game time since when no target was in view
    double fightingSince_ = -1;  // game time the current fight began; -1 none
    const engine::GameObject* fightingWhom_ = nullptr;  // for comparison only
    double lastWeaponSwitch_ = -1;                      // game time
    double retreatUntil_ = -1;                          // game time
    double backOffUntil_ = -1;         // game time: stepping back from a house or a car
    double reverseUntil_ = -1;         // game time: the car backing off what holds it
    double lastHurt_ = -1e9;           // game time the health bar last fell
    float lastHealth_ = 1;             // the bar's fill at the last look
    bool firing_ = false;              // "WeaponFire" held
    bool sprinting_ = false;           // "Sprint" held
    std::vector<std::string> tapped_;  // buttons held down this frame, let go next frame

    double playTime_ = 0;     // seconds of game time in play (the clock running)
    double formSince_ = 0;    // play time of the last form change
    std::string formWanted_;  // the form button last pressed ("" none yet)
    int formChanges_ = 0;
};

}  // namespace app
