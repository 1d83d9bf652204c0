#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace app {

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

constexpr double kLookEvery = 0.25;     // seconds of game time between looks around
constexpr float kSightRange = 90;       // metres
constexpr float kHalfViewAngle = 55;    // degrees either side of the camera's heading
constexpr float kKickRange = 5.5f;      // metres from the robot to the target
constexpr float kTouchRange = 2.2f;     // metres: the robot has walked into it
constexpr double kNever = 1e300;        // a given-up time that never comes
constexpr float kTurnCost = 12;         // metres a target straight behind counts extra
constexpr double kKickEvery = 0.9;      // seconds
constexpr double kGiveUpAfter = 9;      // seconds on one target without closing in
constexpr double kTryAgainAfter = 40;   // seconds before a given-up target counts again
constexpr double kStuckAfter = 1.5;     // seconds without moving while walking
constexpr double kReportEvery = 5;      // seconds of game time between debug lines
constexpr double kClickEvery = 0.3;     // seconds of real time between clicks
constexpr float kLargest = 14;          // metres: anything taller is a building or the ground
constexpr float kUprightCosine = 0.9f;  // a standing thing's up axis within ~25 deg of vertical

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The words on a button: its own text, else the first text inside it.
std::string Label(GameObject& button) {
    if (auto* text = button.GetComponentInChildren<engine::Text>()) return Lower(text->text);
    return Lower(button.name());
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
    : world_(world), sceneName_(world.scene().name()), keepPlaying_(keepPlaying) {}

double Autoplay::now() const {
    return world_.time().time;
}

void Autoplay::BeforeFrame() {
    ReleaseTaps();
    if (world_.scene().name() != sceneName_) {
        // A new scene: after the next-level press that is the win; otherwise start afresh.
        sceneName_ = world_.scene().name();
        if (pressedNext_) {
            ++wins_;
            pressedNext_ = false;
            done_ = !keepPlaying_;
            // The next level is played as from its start, the forms tried again.
            playTime_ = 0;
            formStep_ = 0;
            stageSince_ = 0;
        }
        target_.reset();
        seen_.clear();
        givenUp_.clear();
    }
    if (done_) return;
    if (PressScreenButtons()) {
        Stop();
        return;
    }
    Play();
}

GameObject* Autoplay::FindButton(const std::function<int(const std::string&)>& want,
                                 engine::Vec2& centre) const {
    auto* ui = world_.Find<engine::UISystem>();
    if (!ui) return nullptr;
    GameObject* best = nullptr;
    int bestWant = -1;
    world_.scene().ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        auto* button = object.GetComponent<engine::Button>();
        if (!button || !button->interactable || !button->enabled()) return;
        int score = want(Label(object));
        if (score <= bestWant) return;
        std::optional<engine::Rect> rect = ui->ScreenRect(object);
        if (!rect) return;
        engine::Vec2 at = rect->center();
        // Only what is really on top at that point can be pressed.
        std::vector<engine::UIRaycastHit> hits = ui->RaycastAll(at);
        if (hits.empty() || !hits.front().gameObject || !Inside(*hits.front().gameObject, object))
            return;
        best = &object;
        centre = at;
        bestWant = score;
    });
    return best;
}

void Autoplay::Click(engine::Vec2 centre) {
    auto& input = world_.Get<engine::Input>();
    lastClick_ = world_.time().unscaledTime;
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
    if (Want(Label(*best)) == static_cast<int>(kWantedWords.size())) pressedNext_ = true;
    Click(centre);
    return true;
}

bool Autoplay::PressLabelled(const std::string& label) {
    if (pointerHeld_) return false;
    engine::Vec2 centre{0, 0};
    auto exact = [&label](const std::string& text) { return text == label ? 1 : -1; };
    if (!FindButton(exact, centre)) return false;
    Click(centre);
    return true;
}

// Part of the way driven and part flown, as a player tries what the robot can become: the car
// after a while on foot, back to the robot, then a flight and a landing. A step whose button
// is not on the screen is skipped after a while, so the walk always goes on.
void Autoplay::TryTheForms() {
    struct Step {
        double after;  // seconds of play in the stage before it
        const char* button;
    };
    static constexpr Step kSteps[] = {{30, "car"}, {15, "robot"}, {20, "take off"}, {10, "land"}};
    constexpr double kGiveUpOnAStep = 10;
    if (formStep_ >= std::size(kSteps)) return;
    const Step& step = kSteps[formStep_];
    if (playTime_ - stageSince_ < step.after) return;
    const bool pressed = PressLabelled(step.button);
    if (pressed || playTime_ - stageSince_ > step.after + kGiveUpOnAStep) {
        world_.log().Debug(std::string("autoplay: ") + (pressed ? "pressed " : "gave up on ") +
                           step.button);
        ++formStep_;
        stageSince_ = playTime_;
    }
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

void Autoplay::Play() {
    GameObject* robot = Robot();
    GameObject* camera = MainCamera();
    if (world_.time().timeScale > 0) playTime_ += world_.time().deltaTime;
    TryTheForms();
    if (!robot || !camera || world_.time().timeScale == 0) {
        Stop();
        return;
    }
    if (lastLook_ < 0 || now() - lastLook_ >= kLookEvery) {
        Look(*robot, *camera);
        lastLook_ = now();
    }
    Vec3 here = robot->transform().position();
    if (glm::length(here - lastPosition_) > 0.6f) {
        lastPosition_ = here;
        lastMoved_ = now();
    }

    if (target_ && (!target_->object.alive() || !Standing(*target_->object))) target_.reset();
    if (target_) {
        Vec3 offset = target_->position - here;
        offset.y = 0;
        float distance = glm::length(offset);
        if (distance < kTouchRange) {
            // Walked into it: whatever it did, a player goes on to the next one.
            givenUp_[target_->object.Raw()] = kNever;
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
        if (now() - targetSince_ > kGiveUpAfter) {
            givenUp_[target_->object.Raw()] = now() + kTryAgainAfter;
            target_.reset();
        }
    }
    if (!target_ && !seen_.empty()) {
        target_ = seen_.front();
        targetSince_ = now();
        targetBestDistance_ = target_->distance;
    }
    if (lastReport_ < 0 || now() - lastReport_ >= kReportEvery) {
        lastReport_ = now();
        char line[160];
        std::snprintf(line, sizeof line, "autoplay: %s at (%.1f, %.1f, %.1f), %zu targets in view",
                      robot->name().c_str(), here.x, here.y, here.z, seen_.size());
        world_.log().Debug(std::string(line) + "; " + Status());
    }
    // Local guard for the memory measurement: a target seen earlier may be gone by now.
    if (target_ && !target_->object.alive()) target_.reset();
    if (!target_) {
        Search(*robot);
        return;
    }
    Vec3 to = target_->object->transform().position();
    target_->position = to;
    Steer(*robot, *camera, to);

    Vec3 offset = to - here;
    offset.y = 0;
    if (glm::length(offset) < kKickRange && (lastKick_ < 0 || now() - lastKick_ > kKickEvery)) {
        Tap("kick");
        lastKick_ = now();
    }
    if (now() - lastMoved_ > kStuckAfter) {
        Tap("Jump");
        lastMoved_ = now();
    }
}

void Autoplay::Look(GameObject& robot, GameObject& camera) {
    seen_.clear();
    Vec3 here = robot.transform().position();
    double t = now();
    world_.scene().ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy() || Inside(object, robot)) return;
        if (!object.GetComponent<engine::Rigidbody>()) return;
        auto given = givenUp_.find(&object);
        if (given != givenUp_.end() && given->second > t) return;
        Vec3 at = object.transform().position();
        Vec3 flat = at - here;
        flat.y = 0;
        float distance = glm::length(flat);
        if (distance > kSightRange || !Standing(object)) return;
        seen_.push_back(Seen{engine::Ref<GameObject>(&object), at, distance});
    });
    // Nearest first, and what lies ahead before what would need a turn.
    Vec3 heading = Flat(robot.transform().forward());
    auto cost = [&](const Seen& s) {
        Vec3 way = Flat(s.position - here);
        return s.distance + kTurnCost * (1 - (way.x * heading.x + way.z * heading.z)) * 0.5f;
    };
    std::sort(seen_.begin(), seen_.end(),
              [&](const Seen& a, const Seen& b) { return cost(a) < cost(b); });
    // Line of sight is dear: test the nearest few only.
    std::vector<Seen> visible;
    for (const Seen& s : seen_) {
        if (visible.size() >= 4) break;
        if (InView(camera, s.position, *s.object)) visible.push_back(s);
    }
    seen_ = std::move(visible);
}

bool Autoplay::Standing(GameObject& object) const {
    if (object.transform().up().y < kUprightCosine) return false;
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
    return Inside(struck, object) || Inside(object, struck) ||
           (Robot() && Inside(struck, *Robot()));
}

void Autoplay::Steer(GameObject& robot, GameObject& camera, const Vec3& to) {
    Vec3 direction = Flat(to - robot.transform().position());
    Vec3 forward = Flat(camera.transform().forward());
    Vec3 right = Flat(camera.transform().right());
    float v = direction.x * forward.x + direction.z * forward.z;
    float h = direction.x * right.x + direction.z * right.z;
    float largest = std::max(std::abs(v), std::abs(h));
    if (largest > 1e-4f) {
        v /= largest;
        h /= largest;
    }
    auto& input = world_.Get<engine::Input>();
    input.SetVirtualAxis("Vertical", v);
    input.SetVirtualAxis("Horizontal", h);
}

void Autoplay::Search(GameObject& robot) {
    // Nothing in view: walk on and swing round, so the camera behind the robot sweeps the street.
    auto& input = world_.Get<engine::Input>();
    if (searchTurnUntil_ < now() - 6) searchTurnUntil_ = now() + 2.5;
    bool turning = now() < searchTurnUntil_;
    input.SetVirtualAxis("Vertical", turning ? 0.3f : 1.0f);
    input.SetVirtualAxis("Horizontal", turning ? 1.0f : 0.0f);
    if (now() - lastMoved_ > kStuckAfter) {
        Tap("Jump");
        lastMoved_ = now();
        lastPosition_ = robot.transform().position();
    }
}

void Autoplay::Tap(const std::string& button) {
    world_.Get<engine::Input>().SetVirtualButton(button, true);
    tapped_.push_back(button);
}

void Autoplay::ReleaseTaps() {
    auto& input = world_.Get<engine::Input>();
    for (const std::string& button : tapped_)
        input.SetVirtualButton(button, false);
    tapped_.clear();
}

void Autoplay::Stop() {
    auto& input = world_.Get<engine::Input>();
    input.SetVirtualAxis("Vertical", 0);
    input.SetVirtualAxis("Horizontal", 0);
}

std::string Autoplay::Status() const {
    std::ostringstream out;
    out << "scene \"" << world_.scene().name() << "\", ";
    if (done_) {
        out << "won and went on";
    } else if (pressedNext_) {
        out << "pressed next, waiting for the scene";
    } else if (target_ && target_->object.alive()) {
        out << "walking to " << target_->object->Path();
    } else {
        out << "looking for something to wreck";
    }
    return out.str();
}

}  // namespace app
