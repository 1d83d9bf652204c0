#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/packages/TrafficCar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/city/Barrel.h"
#include "game/city/Box.h"
#include "game/city/Building.h"
#include "game/city/Cars.h"
#include "game/city/MetalFence.h"
#include "game/city/StreetLightpole.h"
#include "game/city/Tree.h"
#include "game/city/corn.h"
#include "game/city/wallHited.h"

namespace app {

// Counts scene loads, so the bot can tell a reload of the same scene from the scene it knew.
class SceneLoads : public engine::System {
public:
    void SceneLoaded(engine::Scene&) override { ++count; }
    std::uint64_t count = 0;
};

namespace {

using engine::GameObject;
using engine::Vec3;

// Words on the buttons a player presses to get on with a level, most wanted first: the
// level-complete panel's next-level button wins over anything else on the screen.
constexpr std::array kWantedWords = {"next",  "play", "start", "continue", "close",
                                     "later", "skip", "ok",    "again"};
// Never pressed, even when one of the words above is part of the label ("restart").
constexpr std::array kAvoidedWords = {"restart", "pause", "main", "menu", "rate",
                                      "quit",    "exit",  "back", "buy"};
// Tags of the enemy units that shoot at the robot.
constexpr std::array kThreatTags = {"PoliceMan", "tank", "Enemy", "AIRobot"};

constexpr double kLookEvery = 0.25;     // seconds of game time between looks around
constexpr std::size_t kRaysALook = 8;   // line-of-sight tests in one look at most
constexpr double kGatherEvery = 20;     // seconds of game time between gatherings of bodies
constexpr double kReadEvery = 1.0;      // seconds of game time between reads of the screen
constexpr float kSightRange = 90;       // metres
constexpr float kOutskirts = 120;       // metres from the map's middle: the city lies inwards
constexpr float kFightRange = 45;       // metres: threats nearer than this are fought
constexpr float kFightAtWork = 10;      // metres: nearer than this, a threat stops the fists' work
constexpr float kHalfViewAngle = 55;    // degrees either side of the camera's heading
constexpr float kFullLock = 0.5f;       // radians off the car's heading that turn the wheel fully
constexpr float kSprintFrom = 8;        // metres to the target
constexpr float kSprintCosine = 0.96f;  // the target within ~16 deg of the camera's heading
constexpr float kKickRange = 5.5f;      // metres from the robot to the target
constexpr float kPunchRange = 7.0f;     // metres: fists reach a car this near
constexpr float kHouseReach = 20;       // metres from a house's middle to the robot at its wall
constexpr double kBlockedAfter = 0.6;   // seconds without moving: at the wall
constexpr double kBackOffFor = 1.2;     // seconds of stepping back before the next blow
constexpr double kHurtFor = 4;          // seconds after the health bar last fell
constexpr float kTouchRange = 2.2f;     // metres: the robot has walked into it
constexpr double kTouchAgainAfter = 6;  // seconds: a prop knocked over counts when hit again
constexpr float kTurnCost = 30;         // metres a target straight behind counts extra
constexpr float kRowBonus = 5;          // metres a plant of a street row counts nearer
constexpr float kCarTurnCost = 90;      // a car turns wide: what lies on along its way comes first
constexpr float kCarTouchRange = 3.4f;  // metres from the car's middle: at its bumper
constexpr float kDrivingAwayCost = 4;   // metres a car counts farther per m/s it drives away
constexpr double kKickEvery = 0.9;      // seconds
constexpr double kPunchEvery = 1.4;     // seconds: the punch and the step back for the next
constexpr int kPunchesAtACar = 4;       // blows at one car before it is left for another
constexpr double kGiveUpAfter = 9;      // seconds on one target without closing in
constexpr double kGiveUpOnFistsAfter = 25;  // seconds on a car or a house (five blows)
constexpr double kTryAgainAfter = 40;       // seconds before a given-up target counts again
constexpr double kStuckForGood = 15;        // seconds within 2 m: a jump did not free it
constexpr double kCarHeldFor = 5;           // seconds within 2 m: backing up did not free it
constexpr double kStuckAfter = 1.5;         // seconds without moving while walking
constexpr double kReverseFor = 1.5;         // seconds a held car backs up, the wheel turned
constexpr float kTurnInPlace = 1.2f;        // radians off the car's heading: back up to turn
constexpr double kThreePointFor = 1.0;      // seconds of backing up in a three-point turn
constexpr double kReportEvery = 5;          // seconds of game time between debug lines
constexpr double kClickEvery = 0.3;         // seconds of real time between clicks
// With hands a click reaches the game late (the driver's delay, slow frames in a browser): the
// button clicked is not clicked again while it is still there, until this many frames and
// seconds of real time have gone by (then the click was missed).
constexpr long long kMissedClickFrames = 30;
constexpr double kMissedClickSeconds = 6;
constexpr double kSwitchWeaponEvery = 6;  // seconds of a fight on one weapon
constexpr double kFightAtMost = 10;       // seconds on one enemy before leaving it be
constexpr double kRetreatFor = 12;        // seconds of running away when hurt
constexpr float kLowHealth = 0.3f;        // share of the health bar that sends the robot away
constexpr float kLargest = 14;            // metres: anything taller is a building or the ground
constexpr float kUprightCosine = 0.9f;    // a standing thing's up axis within ~25 deg of vertical

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// How much the bot wants to press a button labelled `label`; -1 for not at all.
int Want(const std::string& label) {
    for (const char* word : kAvoidedWords)
        if (label.find(word) != std::string::npos) return -1;
    for (std::size_t i = 0; i < kWantedWords.size(); ++i)
        if (label.find(kWantedWords[i]) != std::string::npos)
            return static_cast<int>(kWantedWords.size() - i);
    return -1;
}

Vec3 Flat(Vec3 v) {
    v.y = 0;
    float length = glm::length(v);
    return length > 1e-4f ? v / length : Vec3{0, 0, 0};
}

bool Inside(const GameObject& part, const GameObject& whole) {
    for (const engine::Transform* t = &part.transform(); t; t = t->parent())
        if (&t->gameObject() == &whole) return true;
    return false;
}

}  // namespace

Autoplay::Autoplay(engine::World& world, bool keepPlaying)
    : Autoplay(world, keepPlaying, nullptr) {}

Autoplay::Autoplay(engine::World& world, bool keepPlaying, std::unique_ptr<BotHands> hands)
    : world_(world), hands_(std::move(hands)), keepPlaying_(keepPlaying) {
    loads_ = world.Find<SceneLoads>();
    if (!loads_) loads_ = &world.Add(std::make_unique<SceneLoads>());
    sceneLoad_ = loads_->count;
    IndexScreen();
}

void HoldBacks::Hold(GameObject& object, double until, double now) {
    std::erase_if(held_, [now](const auto& entry) {
        return !entry.second.object.alive() || entry.second.until <= now;
    });
    held_.insert_or_assign(&object, Entry{engine::Ref<GameObject>(&object), until});
}

bool HoldBacks::Held(const GameObject& object, double now) const {
    auto it = held_.find(&object);
    // The alive check matters: a new object may sit where a destroyed one was held back.
    return it != held_.end() && it->second.object.alive() && it->second.until > now;
}

Autoplay::~Autoplay() = default;

double Autoplay::now() const {
    return world_.time().time;
}

void Autoplay::BeforeFrame() {
    ReleaseTaps();
    if (loads_->count != sceneLoad_) NewScene();
    if (!done_) {
        if (PressScreenButtons()) {
            Stop();
        } else {
            Play();
        }
    }
    if (hands_) hands_->Flush();
}

// Every load is a new scene, a reload of the same one too: nothing of the old one is kept.
void Autoplay::NewScene() {
    sceneLoad_ = loads_->count;
    if (pressedNext_) {
        // After the next-level press that is the win; the next level is played from its start.
        ++wins_;
        done_ = !keepPlaying_;
        playTime_ = 0;
        formSince_ = 0;
        formWanted_.clear();
        formChanges_ = 0;
    } else if (pressedRetry_) {
        ++retries_;
    }
    pressedNext_ = pressedRetry_ = false;
    pointerHeld_ = false;
    target_.reset();
    threat_.reset();
    seen_.clear();
    givenUp_.Clear();
    kind_ = Kind::None;
    bodies_.clear();
    bodiesAt_ = -1;
    lastRead_ = -1;
    lastLook_ = -1;
    fightingSince_ = -1;
    retreatUntil_ = -1;
    backOffUntil_ = -1;
    reverseUntil_ = -1;
    lastHurt_ = -1e9;
    lastHealth_ = 1;
    Hold("WeaponFire", false);
    Hold("Sprint", false);
    if (hands_) hands_->LetGo();
    IndexScreen();
}

// The scene's buttons and texts: the interface is built with the scene, so one walk serves it.
void Autoplay::IndexScreen() {
    buttons_.clear();
    healthFill_.Reset();
    scoreText_.Reset();
    targetText_.Reset();
    targetTotal_.Reset();
    targetCount_.Reset();
    world_.scene().ForEachObject([&](GameObject& object) {
        auto* button = object.GetComponent<engine::Button>();
        if (!button) return;
        ScreenButton entry;
        entry.object = &object;
        entry.button = button;
        entry.text = object.GetComponentInChildren<engine::Text>(/*includeInactive=*/true);
        buttons_.push_back(std::move(entry));
    });
    // The health bar as the player sees it, where the level shows one.
    if (GameObject* fill = world_.scene().Find("Canvas/ScoreBar/Health/Fill"))
        healthFill_ = fill->GetComponent<engine::Image>();
    // Game mode 3's target line and the total under it.
    if (GameObject* line = world_.scene().Find("Canvas/Targets/TargetText"))
        targetText_ = line->GetComponent<engine::Text>();
    if (GameObject* total = world_.scene().Find("Canvas/Targets/TotalKill"))
        targetTotal_ = total->GetComponent<engine::Text>();
    if (GameObject* count = world_.scene().Find("Canvas/Targets/KillEnemies"))
        targetCount_ = count->GetComponent<engine::Text>();
    // The running count as the score bar shows it, for the log.
    if (GameObject* count = world_.scene().Find("Canvas/ScoreBar/SText"))
        scoreText_ = count->GetComponent<engine::Text>();
}

void Autoplay::Recover(const std::string& fault) {
    ++faults_;
    int& seen = faultCounts_[fault];
    ++seen;
    // Logged in full once, then counted at powers of two, as the world's catch point does.
    if ((seen & (seen - 1)) == 0) {
        world_.log().Warning("autoplay: a step failed (" + fault + ") while " + Status() +
                             (seen > 1 ? "; seen " + std::to_string(seen) + " times" : "") +
                             "; planning again");
    }
    ReleaseTaps();
    Hold("WeaponFire", false);
    Hold("Sprint", false);
    Stop();
    if (hands_) hands_->LetGo();
    target_.reset();
    threat_.reset();
    seen_.clear();
    fightingSince_ = -1;
    lastLook_ = -1;
}

GameObject* Autoplay::FindButton(const std::function<int(const std::string&)>& want,
                                 engine::Vec2& centre) const {
    auto* ui = world_.Find<engine::UISystem>();
    if (!ui) return nullptr;
    GameObject* best = nullptr;
    int bestWant = -1;
    for (const ScreenButton& entry : buttons_) {
        GameObject* object = entry.object.TryGet();
        engine::Button* button = entry.button.TryGet();
        if (!object || !button || !object->activeInHierarchy()) continue;
        if (!button->interactable || !button->enabled()) continue;
        const engine::Text* text = entry.text.TryGet();
        int score = want(Lower(text ? text->text : object->name()));
        if (score <= bestWant) continue;
        std::optional<engine::Rect> rect = ui->ScreenRect(*object);
        if (!rect) continue;
        engine::Vec2 at = rect->center();
        // Only what is really on top at that point can be pressed.
        std::vector<engine::UIRaycastHit> hits = ui->RaycastAll(at);
        if (hits.empty() || !hits.front().gameObject || !Inside(*hits.front().gameObject, *object))
            continue;
        best = object;
        centre = at;
        bestWant = score;
    }
    return best;
}

void Autoplay::Click(engine::Vec2 centre) {
    lastClick_ = world_.time().unscaledTime;
    lastClickFrame_ = world_.time().frameCount;
    if (hands_) {
        hands_->Click(centre);
        return;
    }
    auto& input = world_.Get<engine::Input>();
    input.Feed(engine::InputEvent::PointerMove(centre));
    input.Feed(engine::InputEvent::PointerDown(0));
    pointerHeld_ = true;
}

bool Autoplay::PressScreenButtons() {
    if (pointerHeld_) {
        world_.Get<engine::Input>().Feed(engine::InputEvent::PointerUp(0));
        pointerHeld_ = false;
        return true;
    }
    engine::Vec2 centre{0, 0};
    GameObject* best = FindButton(Want, centre);
    if (!best) return false;
    double real = world_.time().unscaledTime;
    if (lastClick_ >= 0 && real - lastClick_ < kClickEvery) return true;
    if (hands_ && !HandsMayClick()) return true;
    const std::string label = [&] {
        auto* text = best->GetComponentInChildren<engine::Text>(true);
        return Lower(text ? text->text : best->name());
    }();
    if (Want(label) == static_cast<int>(kWantedWords.size())) pressedNext_ = true;
    if (label.find("again") != std::string::npos) pressedRetry_ = true;
    Hold("WeaponFire", false);
    Click(centre);
    clicked_ = best;
    return true;
}

bool Autoplay::PressLabelled(const std::string& label) {
    if (pointerHeld_ || (hands_ && !HandsMayClick())) return false;
    engine::Vec2 centre{0, 0};
    auto exact = [&label](const std::string& text) { return text == label ? 1 : -1; };
    GameObject* button = FindButton(exact, centre);
    if (!button) return false;
    Click(centre);
    clicked_ = button;
    return true;
}

bool Autoplay::HandsMayClick() const {
    if (!hands_->ReadyToClick()) return false;
    const GameObject* clicked = clicked_.TryGet();
    if (!clicked || !clicked->activeInHierarchy()) return true;
    // The last click's button is still on the screen: its click may not have arrived yet.
    return world_.time().frameCount - lastClickFrame_ > kMissedClickFrames &&
           world_.time().unscaledTime - lastClick_ > kMissedClickSeconds;
}

bool Autoplay::OnFoot(const GameObject& robot) const {
    return robot.name() == "robot";
}

// The forms as a player uses them: first a round of each (the car, back to the robot, a flight
// and a landing), then the car to cover ground when nothing is in sight and to plough through
// props in game mode 1, flight to cross the city after a long search, and the robot whenever
// fists are wanted (houses and cars of game mode 3) or a target is near.
void Autoplay::ChooseForm(GameObject& robot) {
    struct Step {
        double after;  // seconds since the last change
        const char* button;
    };
    static constexpr Step kFirstRound[] = {
        {15, "car"}, {10, "robot"}, {10, "take off"}, {8, "land"}};
    constexpr double kGiveUpOnAStep = 10;
    const double since = playTime_ - formSince_;
    auto press = [&](const char* button) {
        const bool pressed = PressLabelled(button);
        if (pressed) {
            world_.log().Debug(std::string("autoplay: pressed ") + button);
            formWanted_ = button;
            formSince_ = playTime_;
            ++formChanges_;
        }
        return pressed;
    };
    if (formChanges_ < static_cast<int>(std::size(kFirstRound))) {
        const Step& step = kFirstRound[formChanges_];
        if (since < step.after) return;
        if (!press(step.button) && since > step.after + kGiveUpOnAStep) {
            world_.log().Debug(std::string("autoplay: gave up on ") + step.button);
            ++formChanges_;
            formSince_ = playTime_;
        }
        return;
    }
    // Held fast for a long while (on a wreck, on a wall): a change of form frees it.
    const Vec3 here = robot.transform().position();
    // A car lodged on a heap of props has its wheels in the air: it is left soon.
    if (now() - checkpointAt_ > (robot.name() == "car" ? kCarHeldFor : kStuckForGood)) {
        const bool held = glm::length(here - checkpoint_) < 2;
        checkpoint_ = here;
        checkpointAt_ = now();
        if (held && since > 5) {
            world_.log().Debug("autoplay: held fast at " + Where(robot) + ", changing form");
            // The form buttons hide while the robot is not on the ground (up on a wall's edge):
            // then a flight lifts it off.
            if (!press(OnFoot(robot) ? "car" : "robot")) press("take off");
            return;
        }
    }
    if (threat_ || retreatUntil_ > now()) {
        // Weapons and the run away are the walking robot's; a flight is left.
        if (robot.name() == "helicopter" || robot.name() == "plane") {
            press("land");
        } else if (!OnFoot(robot) && since > 5 && here.y < 1) {
            press("robot");
        }
        return;
    }
    const bool fists = kind_ == Kind::Building || kind_ == Kind::Car;
    const double empty = now() - nothingSince_;
    // A flight touches no prop, car or tree: it is ended by its own button, whichever form's
    // body the scene reports as live. Houses are met in the air too, so that flight goes on.
    if (kind_ != Kind::Building && formWanted_ == "take off" && since > 8) {
        press("land");
        return;
    }
    if (OnFoot(robot)) {
        if (empty > 25 && since > 20) {
            press("take off");
        } else if (!fists && since > 12 && empty > 8) {
            press("car");
        }
    } else if (robot.name() == "helicopter" || robot.name() == "plane") {
        if (since > 8) press("land");
    } else if (since > 5 && here.y < 1 &&
               ((fists && target_) || (kind_ != Kind::None && since > 40))) {
        // Only on the ground: a robot stood up on a wall is held there.
        press("robot");
    }
}

// Where the robot is and what it stands on, for the log.
std::string Autoplay::Where(GameObject& robot) const {
    const Vec3 here = robot.transform().position();
    char at[64];
    std::snprintf(at, sizeof at, "(%.1f, %.2f, %.1f)", here.x, here.y, here.z);
    std::string text = at;
    auto* physics = world_.Find<engine::PhysicsWorld>();
    if (!physics) return text;
    engine::RaycastHit hit;
    // The walking robot's colliders are on a layer of their own, which the ray looks past; the
    // other forms share the ground's layer, and a ray starting inside a body does not see it.
    const int layer = robot.layer();
    if (physics->Raycast(here + Vec3{0, 1, 0}, Vec3{0, -1, 0}, hit, 4,
                         layer == 0 ? engine::kAllLayers : ~(1 << layer)) &&
        hit.collider && !Inside(hit.collider->gameObject(), robot)) {
        char under[32];
        std::snprintf(under, sizeof under, " at %.2f", here.y + 1 - hit.distance);
        return text + " over " + hit.collider->gameObject().Path() + under;
    }
    return text + " over nothing";
}

GameObject* Autoplay::Robot() const {
    for (GameObject* o : world_.FindObjectsWithTag("Player"))
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* Autoplay::MainCamera() const {
    GameObject* camera = world_.FindWithTag("MainCamera");
    return camera && camera->activeInHierarchy() ? camera : nullptr;
}

// What the screen says: game mode 3's target line ("/4" under a line naming the kind), and the
// health bar.
void Autoplay::ReadScreen() {
    const engine::Text* line = targetText_.TryGet();
    const engine::Text* total = targetTotal_.TryGet();
    kind_ = Kind::None;
    if (!line || !total || !line->gameObject().activeInHierarchy() ||
        !total->gameObject().activeInHierarchy())
        return;
    const std::string& count = total->text;
    if (count.size() < 2 || count[0] != '/' || count[1] < '1' || count[1] > '9') return;
    const std::string words = Lower(line->text);
    if (words.find("civilian") != std::string::npos) {
        kind_ = Kind::Civilian;
    } else if (words.find("building") != std::string::npos) {
        kind_ = Kind::Building;
    } else if (words.find("car") != std::string::npos) {
        kind_ = Kind::Car;
    } else if (words.find("tree") != std::string::npos) {
        kind_ = Kind::Tree;
    }
}

void Autoplay::Play() {
    GameObject* robot = Robot();
    GameObject* camera = MainCamera();
    if (world_.time().timeScale > 0) playTime_ += world_.time().deltaTime;
    if (!robot || !camera || world_.time().timeScale == 0) {
        Hold("WeaponFire", false);
        Stop();
        return;
    }
    if (lastRead_ < 0 || now() - lastRead_ >= kReadEvery) {
        ReadScreen();
        lastRead_ = now();
    }
    ChooseForm(*robot);
    if (lastLook_ < 0 || now() - lastLook_ >= kLookEvery) {
        Look(*robot, *camera);
        LookForThreats(*robot, *camera);
        lastLook_ = now();
    }
    Vec3 here = robot->transform().position();
    if (glm::length(here - lastPosition_) > 0.6f) {
        lastPosition_ = here;
        lastMoved_ = now();
    }
    if (lastReport_ < 0 || now() - lastReport_ >= kReportEvery) {
        lastReport_ = now();
        char line[240];
        std::snprintf(
            line, sizeof line,
            "autoplay: %.0f s: %s at (%.1f, %.1f, %.1f), %zu targets in view, %s, count %s, "
            "target %s%s",
            now(), robot->name().c_str(), here.x, here.y, here.z, seen_.size(),
            threat_ ? "under fire" : "no threat", scoreText_ ? scoreText_->text.c_str() : "-",
            targetCount_ ? targetCount_->text.c_str() : "-",
            targetTotal_ ? targetTotal_->text.c_str() : "");
        world_.log().Debug(std::string(line) + "; " + Status());
    }
    if (Fight(*robot, *camera)) {
        Hold("Sprint", false);
        return;
    }

    // One line per target left, for reading a run's log: where the time goes.
    auto trace = [&](const char* what, const GameObject& form) {
        const GameObject* object = target_->object.TryGet();
        char line[160];
        std::snprintf(line, sizeof line, "autoplay: %.1f s: %s %s after %.1f s (%s)", now(), what,
                      object ? object->name().c_str() : "-", now() - targetFrom_,
                      form.name().c_str());
        world_.log().Debug(line);
    };
    // A wrecked car is hidden, not destroyed: gone from view is gone.
    if (target_ && (!target_->object.alive() || !target_->object->activeInHierarchy() ||
                    !Wanted(*target_->object))) {
        trace("gone", *robot);
        target_.reset();
    }
    const bool fists = kind_ == Kind::Building || kind_ == Kind::Car;
    if (target_) {
        float distance =
            glm::length(Vec3{target_->position.x - here.x, 0, target_->position.z - here.z});
        // Walked into it: whatever it did, a player goes on to the next one; a car or a house
        // wants the fists, five blows for a house, so the bot stays until it falls.
        // Knocked away (it moved from where it stood) counts as hit too: no chase after it.
        const GameObject* object = target_->object.TryGet();
        const Vec3 moved = object ? object->transform().position() - target_->position : Vec3{};
        const float touch = robot->name() == "car" ? kCarTouchRange : kTouchRange;
        if (!fists && (distance < touch || glm::length(Vec3{moved.x, 0, moved.z}) > 1.5f)) {
            if (GameObject* reached = target_->object.TryGet())
                givenUp_.Hold(*reached, now() + kTouchAgainAfter, now());
            trace("reached", *robot);
            target_.reset();
        }
    }
    if (target_) {
        float distance =
            glm::length(Vec3{target_->position.x - here.x, 0, target_->position.z - here.z});
        if (distance + 0.5f < targetBestDistance_) {
            targetBestDistance_ = distance;
            targetSince_ = now();
        }
        if (now() - targetSince_ > (fists ? kGiveUpOnFistsAfter : kGiveUpAfter)) {
            if (GameObject* given = target_->object.TryGet())
                givenUp_.Hold(*given, now() + kTryAgainAfter, now());
            trace("gave up", *robot);
            target_.reset();
        }
    }
    if (!target_) {
        for (const Seen& s : seen_) {
            // What was just reached or given up stays in view until the next look.
            const GameObject* object = s.object.TryGet();
            if (!object || !object->activeInHierarchy() || givenUp_.Held(*object, now())) continue;
            target_ = s;
            targetSince_ = now();
            targetFrom_ = now();
            targetPunches_ = 0;
            targetBestDistance_ = s.distance;
            break;
        }
    }
    // A target seen at the last look may have been destroyed since.
    if (target_ && !target_->object.alive()) target_.reset();
    if (!target_) {
        Hold("Sprint", false);
        Search(*robot, *camera);
        return;
    }
    nothingSince_ = now();
    GameObject& object = *target_->object;
    Vec3 to = object.transform().position();
    if (fists) target_->position = to;
    if (backOffUntil_ > now()) {
        // Stepping back from a wall or a car, to strike it again.
        Hold("Sprint", false);
        Steer(*robot, *camera, here + (here - to));
        return;
    }
    Steer(*robot, *camera, to);

    Vec3 offset = to - here;
    offset.y = 0;
    const float distance = glm::length(offset);
    // The run goes where the camera looks: worth it for a target far ahead.
    const Vec3 ahead = Flat(camera->transform().forward());
    const Vec3 way = Flat(offset);
    // Along a row of props it runs on through them; it walks up to what wants a kick or fists.
    const bool row = kind_ == Kind::None;
    Hold("Sprint", OnFoot(*robot) && (distance > kSprintFrom || row) &&
                       way.x * ahead.x + way.z * ahead.z > kSprintCosine);
    if (fists) {
        // A house falls to the fifth blow of the fists and a car to the first: walk into it,
        // strike, step back, again. The fists swing as the robot walks; a car low in front
        // takes the ground punch.
        const bool close = distance < (kind_ == Kind::Building ? kHouseReach : kPunchRange);
        if (close && OnFoot(*robot) && kind_ == Kind::Car &&
            (lastPunch_ < 0 || now() - lastPunch_ > kPunchEvery)) {
            // A car the fists have not reached in a few blows stands where they do not land
            // (behind a kerb, a fence, a wreck): the next car is nearer in time.
            if (targetPunches_ >= kPunchesAtACar) {
                givenUp_.Hold(object, now() + kTryAgainAfter, now());
                trace("gave up", *robot);
                target_.reset();
                return;
            }
            Tap("GroundPunch");
            lastPunch_ = now();
            ++targetPunches_;
        }
        if (close && now() - lastMoved_ > kBlockedAfter) {
            backOffUntil_ = now() + kBackOffFor;
            lastMoved_ = now() + kBackOffFor;
        }
        return;
    }
    // Where every touch counts, a kick only stops the run: the robot runs through instead.
    if (kind_ != Kind::None && OnFoot(*robot) && distance < kKickRange &&
        (lastKick_ < 0 || now() - lastKick_ > kKickEvery)) {
        Tap("kick");
        lastKick_ = now();
    }
    if (now() - lastMoved_ > kStuckAfter) {
        // A car nosed into a wall or a house backs off, as a driver does; a robot jumps.
        if (robot->name() == "car") {
            reverseUntil_ = now() + kReverseFor;
        } else {
            Tap("Jump");
        }
        lastMoved_ = now();
    }
}

// Enemies that shoot, within reach and in view: the nearest is the threat.
void Autoplay::LookForThreats(GameObject& robot, GameObject& camera) {
    threat_.reset();
    const Vec3 here = robot.transform().position();
    for (const char* tag : kThreatTags) {
        for (GameObject* object : world_.FindObjectsWithTag(tag)) {
            if (!object->activeInHierarchy() || object->transform().up().y < 0.7f) continue;
            if (givenUp_.Held(*object, now())) continue;
            Vec3 at = object->transform().position();
            float distance = glm::length(Vec3{at.x - here.x, 0, at.z - here.z});
            if (distance > kFightRange || (threat_ && distance >= threat_->distance)) continue;
            if (!InView(camera, at, *object)) continue;
            threat_ = Seen{engine::Ref<GameObject>(object), at, distance};
        }
    }
}

// Fights what shoots at the robot: turns to it and holds the fire button, going through the
// four weapons; with the health bar low, runs the other way for a while.
bool Autoplay::Fight(GameObject& robot, GameObject& camera) {
    if (const engine::Image* bar = healthFill_.TryGet()) {
        if (bar->fillAmount() < lastHealth_ - 1e-4f) lastHurt_ = now();
        lastHealth_ = bar->fillAmount();
    }
    if (const engine::Image* bar = healthFill_.TryGet();
        bar && bar->gameObject().activeInHierarchy() && bar->fillAmount() < kLowHealth && threat_ &&
        retreatUntil_ < now() - 2 * kRetreatFor) {
        retreatUntil_ = now() + kRetreatFor;
        world_.log().Debug("autoplay: hit points low, running away");
    }
    const Vec3 here = robot.transform().position();
    if (retreatUntil_ > now()) {
        Hold("WeaponFire", false);
        Vec3 away = threat_ && threat_->object.alive()
                        ? here + (here - threat_->object->transform().position())
                        : here + robot.transform().forward() * 10.0f;
        Steer(robot, camera, away);
        return true;
    }
    GameObject* enemy = threat_ ? threat_->object.TryGet() : nullptr;
    // Only what hurts is fought: an enemy in view while the bar stands still is left be.
    if (!enemy || !enemy->activeInHierarchy() || now() - lastHurt_ > kHurtFor) {
        Hold("WeaponFire", false);
        fightingSince_ = -1;
        return false;
    }
    // Game mode 3 counts one kind and nothing heals: the fight does not stop the shots of the
    // rest, so with a thing of the kind in hand the fists go on and only what stands next to the
    // robot is fought.
    if (kind_ != Kind::None && target_ && target_->object.alive() &&
        threat_->distance > kFightAtWork) {
        Hold("WeaponFire", false);
        fightingSince_ = -1;
        return false;
    }
    if (fightingSince_ < 0 || fightingWhom_ != enemy) {
        fightingSince_ = now();
        lastWeaponSwitch_ = now();
        fightingWhom_ = enemy;
    }
    if (now() - fightingSince_ > kFightAtMost) {
        // Out of reach of the shots (behind a corner, under the robot's feet): leave it be.
        givenUp_.Hold(*enemy, now() + kTryAgainAfter, now());
        threat_.reset();
        Hold("WeaponFire", false);
        fightingSince_ = -1;
        return false;
    }
    if (now() - lastWeaponSwitch_ > kSwitchWeaponEvery) {
        Tap("NextWeapon");
        lastWeaponSwitch_ = now();
    }
    Steer(robot, camera, enemy->transform().position());
    // Fire once the robot faces it.
    const Vec3 way = Flat(enemy->transform().position() - here);
    const Vec3 facing = Flat(robot.transform().forward());
    Hold("WeaponFire", way.x * facing.x + way.z * facing.z > 0.9f);
    const float distance = glm::length(Vec3{enemy->transform().position().x - here.x, 0,
                                            enemy->transform().position().z - here.z});
    if (OnFoot(robot) && distance < kKickRange &&
        (lastKick_ < 0 || now() - lastKick_ > kKickEvery)) {
        Tap("kick");
        lastKick_ = now();
    }
    return true;
}

Autoplay::Class Autoplay::ClassOf(const GameObject& object) {
    if (object.GetComponent<game::Building>()) return Class::House;
    if (object.GetComponent<game::Cars>()) return Class::Car;
    if (object.GetComponent<game::Tree>()) return Class::Tree;
    if (object.GetComponent<game::Tree1>()) return Class::Civilian;
    if (object.GetComponent<game::corn>()) return Class::Corn;
    // The other props whose touch counts; no bus stops, umbrellas and poles, which count
    // nothing, nor a Building1 (counted elsewhere) or a Building2 (never falls).
    if (object.GetComponent<game::Box>() || object.GetComponent<game::Barrel>() ||
        object.GetComponent<game::MetalFence>() || object.GetComponent<game::WoodFence>() ||
        object.GetComponent<game::wallHited>() || object.GetComponent<game::StreetLightpole>())
        return Class::Prop;
    return Class::Other;
}

// The level's kind in game mode 3 (standing houses, standing things of the other kinds), else
// anything whose touch counts, standing or knocked over (a touch counts again); the size is
// judged when the bodies are gathered.
bool Autoplay::Wanted(GameObject& object, Class what) const {
    const bool upright = object.transform().up().y >= kUprightCosine;
    switch (kind_) {
        case Kind::Building: {
            // A fallen house (its walls let go as it sinks away) is no target any more.
            if (what != Class::House) return false;
            const auto* walls = object.GetComponent<engine::Collider>();
            return walls && walls->enabled();
        }
        case Kind::Car:
            return upright && what == Class::Car;
        case Kind::Tree:
            return upright && what == Class::Tree;
        case Kind::Civilian:
            return upright && what == Class::Civilian;
        case Kind::None:
            break;
    }
    // Cars and houses count only to the fists.
    return what == Class::Tree || what == Class::Civilian || what == Class::Corn ||
           what == Class::Prop;
}

// The bodies of the scene, the things a player could knock over: gathered with the scene and
// again now and then (wrecks and cars come and go), so a look costs a walk over them only.
void Autoplay::GatherBodies() {
    bodies_.clear();
    world_.scene().ForEachObject([&](GameObject& object) {
        if (object.GetComponent<engine::Rigidbody>() && !object.CompareTag("Player"))
            bodies_.push_back(
                Body{engine::Ref<GameObject>(&object), Small(object), ClassOf(object)});
    });
    bodiesAt_ = now();
}

void Autoplay::Look(GameObject& robot, GameObject& camera) {
    if (bodiesAt_ < 0 || now() - bodiesAt_ > kGatherEvery || now() < bodiesAt_) GatherBodies();
    seen_.clear();
    const Vec3 here = robot.transform().position();
    const Vec3 heading = Flat(robot.transform().forward());
    const double t = now();
    // Nearest first, and what lies ahead before what would need a turn.
    struct Near {
        float cost;
        GameObject* object;
        float distance;
    };
    std::vector<Near> near;
    for (const Body& body : bodies_) {
        GameObject* object = body.object.TryGet();
        if (!object || !object->activeInHierarchy()) continue;
        const Vec3 at = object->transform().position();
        const Vec3 flat{at.x - here.x, 0, at.z - here.z};
        const float distance = glm::length(flat);
        if (distance > kSightRange) continue;
        if (givenUp_.Held(*object, t)) continue;
        // Houses of the level's kind count whatever their size; else only the small things.
        if (kind_ != Kind::Building && !body.small) continue;
        if (Inside(*object, robot) || !Wanted(*object, body.what)) continue;
        const Vec3 way = Flat(flat);
        const float turn = (robot.name() == "car" ? kCarTurnCost : kTurnCost) *
                           (1 - (way.x * heading.x + way.z * heading.z)) * 0.5f;
        // A plant of a street row is worth a few steps more: the next stands a step further on.
        float bias = kind_ == Kind::None && body.what == Class::Corn ? -kRowBonus : 0;
        // A car driving away outruns the walking robot: one that stands or comes on is first.
        if (kind_ == Kind::Car && body.what == Class::Car) {
            if (const auto* traffic = object->GetComponent<engine::TrafficCar>()) {
                const Vec3 drive = Flat(object->transform().forward());
                const float away = traffic->currentSpeed() * (drive.x * way.x + drive.z * way.z);
                bias += kDrivingAwayCost * std::max(0.0f, away);
            }
        }
        near.push_back(Near{distance + turn + bias, object, distance});
    }
    std::sort(near.begin(), near.end(),
              [](const Near& a, const Near& b) { return a.cost < b.cost; });
    // Line of sight is dear: test the nearest few only. A house of the level's kind is seen
    // over the roofs of the others.
    for (std::size_t i = 0; i < near.size() && i < kRaysALook && seen_.size() < 4; ++i) {
        const Near& n = near[i];
        const Vec3 at = n.object->transform().position();
        if (kind_ == Kind::Building || InView(camera, at, *n.object))
            seen_.push_back(Seen{engine::Ref<GameObject>(n.object), at, n.distance});
    }
}

bool Autoplay::Small(GameObject& object) const {
    auto* collider = object.GetComponentInChildren<engine::Collider>();
    if (!collider || collider->isTrigger()) return false;
    Vec3 size = collider->bounds().size;
    return std::max({size.x, size.y, size.z}) < kLargest && size.y > 0.3f;
}

bool Autoplay::InView(GameObject& camera, const Vec3& point, GameObject& object) const {
    Vec3 eye = camera.transform().position();
    Vec3 toPoint = point - eye;
    float distance = glm::length(toPoint);
    if (distance < 1e-3f) return true;
    Vec3 heading = Flat(camera.transform().forward());
    Vec3 flat = Flat(toPoint);
    float cosine = heading.x * flat.x + heading.z * flat.z;
    if (cosine < std::cos(kHalfViewAngle * 3.14159265f / 180)) return false;
    auto* physics = world_.Find<engine::PhysicsWorld>();
    if (!physics) return true;
    engine::RaycastHit hit;
    // Aim a little above the base: the ground under a prop must not hide it.
    Vec3 aim = point + Vec3{0, 0.8f, 0} - eye;
    if (!physics->Raycast(eye, aim / glm::length(aim), hit, glm::length(aim) + 1)) return true;
    if (!hit.collider) return true;
    GameObject& struck = hit.collider->gameObject();
    GameObject* robot = Robot();
    return Inside(struck, object) || Inside(object, struck) || (robot && Inside(struck, *robot));
}

void Autoplay::Steer(GameObject& robot, GameObject& camera, const Vec3& to) {
    Vec3 direction = Flat(to - robot.transform().position());
    if (robot.name() == "car") {
        // A car is driven, not walked: full throttle at what lies ahead, the wheel turned by the
        // angle to it; what lies behind is backed up to, the wheel the other way.
        const Vec3 forward = Flat(robot.transform().forward());
        const Vec3 right = Flat(robot.transform().right());
        const float ahead = direction.x * forward.x + direction.z * forward.z;
        const float side = direction.x * right.x + direction.z * right.z;
        const float angle = std::atan2(side, ahead);  // radians, + to the right
        // A target near and well off to the side lies inside the turning circle: back up with
        // the wheel the other way first, as in a three-point turn.
        Vec3 offset = to - robot.transform().position();
        offset.y = 0;
        const float distance = glm::length(offset);
        if (reverseUntil_ <= now() && std::abs(angle) > kTurnInPlace && distance < 15)
            reverseUntil_ = now() + kThreePointFor;
        const bool back = reverseUntil_ > now();
        SetAxis("Vertical", back ? -1.0f : 1.0f);
        SetAxis("Horizontal", std::clamp((back ? -angle : angle) / kFullLock, -1.0f, 1.0f));
        return;
    }
    Vec3 forward = Flat(camera.transform().forward());
    Vec3 right = Flat(camera.transform().right());
    float v = direction.x * forward.x + direction.z * forward.z;
    float h = direction.x * right.x + direction.z * right.z;
    float largest = std::max(std::abs(v), std::abs(h));
    if (largest > 1e-4f) {
        v /= largest;
        h /= largest;
    }
    SetAxis("Vertical", v);
    SetAxis("Horizontal", h);
}

void Autoplay::Search(GameObject& robot, GameObject& camera) {
    // Nothing in view out by the map's edge: back towards the middle of the map, where the
    // minimap shows the city.
    const Vec3 here = robot.transform().position();
    if (glm::length(Vec3{here.x, 0, here.z}) > kOutskirts && reverseUntil_ <= now()) {
        Steer(robot, camera, Vec3{0, here.y, 0});
        return;
    }
    // Nothing in view: walk on and swing round, so the camera behind the robot sweeps the street.
    if (searchTurnUntil_ < now() - 6) searchTurnUntil_ = now() + 2.5;
    bool turning = now() < searchTurnUntil_;
    const bool reversing = reverseUntil_ > now();
    SetAxis("Vertical", reversing ? -1.0f : turning ? 0.3f : 1.0f);
    SetAxis("Horizontal", reversing || turning ? 1.0f : 0.0f);
    if (now() - lastMoved_ > kStuckAfter) {
        if (robot.name() == "car") {
            reverseUntil_ = now() + kReverseFor;
        } else {
            Tap("Jump");
        }
        lastMoved_ = now();
        lastPosition_ = robot.transform().position();
    }
}

void Autoplay::Tap(const std::string& button) {
    if (hands_) {
        hands_->Tap(button);
        return;
    }
    world_.Get<engine::Input>().SetVirtualButton(button, true);
    tapped_.push_back(button);
}

void Autoplay::Hold(const std::string& button, bool down) {
    bool& held = button == "WeaponFire" ? firing_ : sprinting_;
    if (held == down) return;
    held = down;
    if (hands_) {
        hands_->Hold(button, down);
        return;
    }
    world_.Get<engine::Input>().SetVirtualButton(button, down);
}

void Autoplay::ReleaseTaps() {
    auto& input = world_.Get<engine::Input>();
    for (const std::string& button : tapped_)
        input.SetVirtualButton(button, false);
    tapped_.clear();
}

void Autoplay::Stop() {
    SetAxis("Vertical", 0);
    SetAxis("Horizontal", 0);
}

void Autoplay::SetAxis(const std::string& name, float value) {
    if (hands_) {
        hands_->Axis(name, value);
    } else {
        world_.Get<engine::Input>().SetVirtualAxis(name, value);
    }
}

std::string Autoplay::Status() const {
    std::ostringstream out;
    out << "scene \"" << world_.scene().name() << "\", ";
    if (done_) {
        out << "won and went on";
    } else if (pressedNext_) {
        out << "pressed next, waiting for the scene";
    } else if (retreatUntil_ > now()) {
        out << "running away";
    } else if (const GameObject* enemy =
                   threat_ && fightingSince_ >= 0 ? threat_->object.TryGet() : nullptr) {
        out << "fighting " << enemy->Path();
    } else if (const GameObject* target = target_ ? target_->object.TryGet() : nullptr) {
        out << "walking to " << target->Path();
    } else {
        out << "looking for something to wreck";
    }
    return out.str();
}

}  // namespace app
