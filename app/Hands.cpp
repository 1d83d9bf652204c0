/*
 * Turns a player's decisions into text lines of key, mouse or finger events and passes them to a
 * sink. Holds, taps and clicks send their first line at once; what must follow later waits in a
 * queue. Axis values are only stored. Flush then turns the stored axes into keys or dragged
 * fingers and sends the queued lines whose time has come, so nothing timed goes out unless it is
 * called regularly. LetGo ends whatever is down and forgets the plans. The sink itself is a file,
 * standard output or, in the browser, an array on the page.
 */
#include "app/Hands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "engine/input/Key.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/UISystem.h"

#if defined(__EMSCRIPTEN__)
// clang-format off
EM_JS(void, mechtown_hands_line, (const char* line), {
    (Module.mechtownHands = Module.mechtownHands || []).push(UTF8ToString(line));
});
// clang-format on
#endif

namespace app {

namespace {

// A stick is let go below this; a wanted value is never this small otherwise.
constexpr float kStickAtRest = 0.05f;
// A key held for an axis: pressed from this share of the axis, let go below the lower one, so a
// value hovering at the edge does not flap the key.
constexpr float kKeyPressFrom = 0.5f;
constexpr float kKeyReleaseBelow = 0.25f;
// A finger that came down on a stick rests this long before it drags, as a thumb does.
constexpr double kStickRest = 0.05;

// True for `whole` itself too, since the walk starts at the part's own transform and climbs to the
// root.
bool Inside(const engine::GameObject& part, const engine::GameObject& whole) {
    for (const engine::Transform* t = &part.transform(); t; t = t->parent())
        if (&t->gameObject() == &whole) return true;
    return false;
}

// The cast brings a fractional count of seconds to the clock's own tick, so the result can be
// added to a time point of that clock.
std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(s));
}

}  // namespace

Hands::Hands(engine::World& world, HandsKind kind, Sink sink,
             std::function<Clock::time_point()> now)
    : world_(world), kind_(kind), sink_(std::move(sink)), now_(std::move(now)) {}

// An empty `now_` means the steady clock; a given function lets the caller decide how time passes.
Hands::Clock::time_point Hands::Now() const {
    return now_ ? now_() : Clock::now();
}

// The size goes to the sink directly, as sending it through here would recurse. Queued lines hold
// no position, so a size change while they wait cannot make them stale.
void Hands::Emit(const std::string& line) {
    SayScreen();
    sink_(line);
}

// Before any position: the size the positions are counted in, whenever it is new.
void Hands::SayScreen() {
    // Without a UI system there is no size to tell, and the remembered one stays.
    const auto* ui = world_.Find<engine::UISystem>();
    if (!ui || (ui->screenWidth() == screenWidth_ && ui->screenHeight() == screenHeight_)) return;
    screenWidth_ = ui->screenWidth();
    screenHeight_ = ui->screenHeight();
    sink_("screen " + std::to_string(screenWidth_) + " " + std::to_string(screenHeight_));
}

// Appended without sorting, and Flush looks only at the front, so a line waits for those queued
// before it even when its own time is earlier. A non-empty `release` is the button name to take
// out of `pending_` once the line is sent.
void Hands::Later(double seconds, std::string line, std::string release) {
    due_.push_back(Due{Now() + Seconds(seconds), std::move(line), std::move(release)});
}

// Flips the vertical axis: interface positions count up from the bottom, the lines count down from
// the top. On a screen 720 high, (100.4, 20) becomes "100 700".
std::string Hands::Pixel(engine::Vec2 at) const {
    const auto* ui = world_.Find<engine::UISystem>();
    const float height = ui ? static_cast<float>(ui->screenHeight()) : 0.0f;
    return std::to_string(static_cast<int>(std::lround(at.x))) + " " +
           std::to_string(static_cast<int>(std::lround(height - at.y)));
}

// The set keeps each distinct text, so a binding that is missing at every Flush is logged once.
void Hands::Missing(const std::string& what) {
    if (missing_.insert(what).second) world_.log().Debug("hands: " + what);
}

// The first hit may be a child, such as a label on the button, so being inside the object is
// enough. No hit at all counts as not on top.
bool Hands::OnTop(engine::GameObject& object, engine::Vec2 at) const {
    const auto* ui = world_.Find<engine::UISystem>();
    if (!ui) return false;
    std::vector<engine::UIRaycastHit> hits = ui->RaycastAll(at);
    return !hits.empty() && hits.front().gameObject && Inside(*hits.front().gameObject, object);
}

// Sends nothing itself. Both lines are made together so that the release matches the press, even
// if the binding or the layout changes in between.
std::optional<Hands::Press> Hands::PressFor(const std::string& name) {
    if (kind_ == HandsKind::KeysAndMouse) {
        const engine::InputMap& map = world_.Get<engine::Input>().map();
        const engine::ButtonBinding* binding = map.FindButton(name);
        // A key is preferred to a mouse button, and only the first binding of either sort is used.
        if (binding && !binding->keys.empty()) {
            const std::string key = engine::KeyName(binding->keys.front());
            return Press{"key down " + key, "key up " + key};
        }
        static constexpr const char* kMouse[] = {"left", "right", "middle"};
        // The range check keeps the index within the three names of `kMouse`.
        if (binding && !binding->mouseButtons.empty() && binding->mouseButtons.front() >= 0 &&
            binding->mouseButtons.front() < 3) {
            const std::string button = kMouse[binding->mouseButtons.front()];
            return Press{"mouse down " + button, "mouse up " + button};
        }
        Missing("no key or mouse button works \"" + name + "\"");
        return std::nullopt;
    }
    // A finger on the on-screen button of that name that is on top where the finger lands.
    auto* ui = world_.Find<engine::UISystem>();
    if (!ui) return std::nullopt;
    engine::GameObject* found = nullptr;
    engine::Vec2 centre{0, 0};
    world_.scene().ForEachObject([&](engine::GameObject& object) {
        // The first match wins; the walk goes on over the remaining objects, which are passed
        // over.
        if (found || !object.activeInHierarchy()) return;
        auto* button = object.GetComponent<engine::OnScreenButton>();
        if (!button || !button->enabled() || button->buttonName != name) return;
        std::optional<engine::Rect> rect = ui->ScreenRect(object);
        if (!rect || !OnTop(object, rect->center())) return;
        found = &object;
        centre = rect->center();
    });
    if (!found) {
        Missing("no on-screen button \"" + name + "\" to press");
        return std::nullopt;
    }
    // Each name gets a finger number at its first press and keeps it, so two buttons can be down
    // together without sharing a finger. The size is read before the insertion: the first name
    // gets kFirstButtonFinger, the second one more.
    auto id = fingerIds_.find(name);
    if (id == fingerIds_.end())
        id = fingerIds_.emplace(name, kFirstButtonFinger + static_cast<int>(fingerIds_.size()))
                 .first;
    const std::string finger = std::to_string(id->second);
    return Press{"finger down " + finger + " " + Pixel(centre), "finger up " + finger};
}

// Nothing is sent here; the next Flush acts on the latest value, so several calls in between cost
// no extra events.
void Hands::Axis(const std::string& name, float value) {
    axes_[name] = std::clamp(value, -1.0f, 1.0f);
}

// May be repeated every frame: holding what is held, or letting go what is not, does nothing. When
// no press can be made nothing is recorded, so the next call tries again.
void Hands::Hold(const std::string& name, bool down) {
    auto held = held_.find(name);
    if (!down) {
        if (held == held_.end()) return;
        Emit(held->second.up);
        held_.erase(held);
        return;
    }
    // During a tap the hold is ignored, as the tap's queued release would end it. It takes effect
    // if asked again after that release.
    if (held != held_.end() || pending_.count(name)) return;
    std::optional<Press> press = PressFor(name);
    if (!press) return;
    Emit(press->down);
    held_.emplace(name, *press);
}

void Hands::Tap(const std::string& name) {
    if (held_.count(name) || pending_.count(name)) return;
    std::optional<Press> press = PressFor(name);
    if (!press) return;
    Emit(press->down);
    Later(kTapFor, press->up, name);
    // Blocks another tap or hold of this name until Flush has sent the release.
    pending_.insert(name);
}

void Hands::Click(engine::Vec2 at) {
    if (kind_ == HandsKind::KeysAndMouse) {
        // The pointer moves first and rests, so the press comes only after the game has had time
        // to notice where it is.
        Emit("mouse move " + Pixel(at));
        Later(kRestBeforeClick, "mouse down left");
        Later(kRestBeforeClick + kTapFor, "mouse up left");
        readyAt_ = Now() + Seconds(kRestBeforeClick + kTapFor + kSettleAfterClick);
        return;
    }
    const std::string finger = std::to_string(kClickFinger);
    Emit("finger down " + finger + " " + Pixel(at));
    Later(kTapFor, "finger up " + finger);
    readyAt_ = Now() + Seconds(kTapFor + kSettleAfterClick);
}

bool Hands::ReadyToClick() const {
    // Time alone is not enough: if Flush comes late, the click's own lines may still be queued. A
    // tap's waiting release also holds clicks back.
    return Now() >= readyAt_ && due_.empty();
}

void Hands::KeysForAxes() {
    const engine::InputMap& map = world_.Get<engine::Input>().map();
    for (const auto& [name, value] : axes_) {
        const engine::AxisBinding* binding = map.FindAxis(name);
        // Creates an empty entry at first use, meaning no key is down. It is a reference, so the
        // assignment at the end of the loop records the new key.
        std::string& held = axisKeys_[name];
        std::string want;
        if (binding) {
            const std::string positive =
                binding->positiveKeys.empty() ? "" : engine::KeyName(binding->positiveKeys.front());
            const std::string negative =
                binding->negativeKeys.empty() ? "" : engine::KeyName(binding->negativeKeys.front());
            // With the positive key: 0.6 presses it, a fall to 0.3 keeps it, 0.2 lets it go. From
            // rest, 0.3 presses nothing, and at -0.3 the positive key comes up without the
            // negative one going down.
            if (value >= kKeyPressFrom) {
                want = positive;
            } else if (value <= -kKeyPressFrom) {
                want = negative;
            } else if (std::abs(value) >= kKeyReleaseBelow) {
                // Between the two: the key of this side stays held, the other side's goes.
                want = held == (value > 0 ? positive : negative) ? held : "";
            }
            if (std::abs(value) >= kKeyPressFrom && want.empty())
                Missing("no key works \"" + name + "\" that way");
        }
        if (want == held) continue;
        // The old key comes up before the new one goes down, so a change of direction never has
        // both held.
        if (!held.empty()) Emit("key up " + held);
        if (!want.empty()) Emit("key down " + want);
        held = want;
    }
}

std::vector<Hands::Stick> Hands::VisibleSticks() const {
    std::vector<Stick> found;
    auto* ui = world_.Find<engine::UISystem>();
    if (!ui) return found;
    world_.scene().ForEachObject([&](engine::GameObject& object) {
        if (!object.activeInHierarchy()) return;
        auto* stick = object.GetComponent<engine::OnScreenJoystick>();
        if (!stick || !stick->enabled()) return;
        // One walking axis is enough; SticksForAxes tells full sticks from those that publish a
        // single axis.
        const bool horizontal = stick->horizontalAxis == "Horizontal";
        const bool vertical = stick->verticalAxis == "Vertical";
        if (!horizontal && !vertical) return;
        std::optional<engine::Rect> rect = ui->ScreenRect(object);
        if (!rect || !OnTop(object, rect->center())) return;
        found.push_back(Stick{engine::Ref<engine::GameObject>(&object), horizontal, vertical});
    });
    return found;
}

// Takes a finger through landing, resting and dragging over successive calls, and lifts it when
// the stick is gone, changed or no longer wanted.
void Hands::MoveStick(StickFinger& finger, engine::GameObject* stick, engine::Vec2 value) {
    const std::string id = std::to_string(finger.id);
    const float amount = std::max(std::abs(value.x), std::abs(value.y));
    // On a change of stick the finger lifts here and, further down, lands on the new one in the
    // same call.
    if (finger.down && (!stick || amount < kStickAtRest || finger.stick.TryGet() != stick)) {
        Emit("finger up " + id);
        finger.down = false;
    }
    // Also guarantees a non-zero `value` for the division by its length below.
    if (!stick || amount < kStickAtRest) return;
    auto* ui = world_.Find<engine::UISystem>();
    std::optional<engine::Rect> rect = ui ? ui->ScreenRect(*stick) : std::nullopt;
    if (!rect) return;
    const engine::Vec2 centre = rect->center();
    if (!finger.down) {
        finger.at = Pixel(centre);
        Emit("finger down " + id + " " + finger.at);
        finger.down = true;
        finger.downAt = Now();
        finger.stick = stick;
        return;
    }
    if (Now() - finger.downAt < Seconds(kStickRest)) return;
    const auto* joystick = stick->GetComponent<engine::OnScreenJoystick>();
    // With a scaled radius of 100, a dead zone of 0.2 and an amount of 0.5, the reach is 100 *
    // (0.2 + 0.5 * 0.8) = 60 pixels.
    const float radius = joystick->radius * ui->ScaleOf(*stick);
    // Past the dead zone the stick reads from 0: the thumb goes that far plus the share wanted.
    const float reach =
        radius * (joystick->deadZone + std::min(amount, 1.0f) * (1 - joystick->deadZone));
    // Unit length, so a full diagonal (1, 1) ends on the rim, about 0.71 of the radius each way,
    // and not beyond it.
    const engine::Vec2 way = value / glm::length(value);
    const std::string at = Pixel(centre + way * reach);
    // Compares rounded pixels, so a thumb that stays on the same pixel sends nothing.
    if (at == finger.at) return;
    finger.at = at;
    Emit("finger move " + id + " " + at);
}

void Hands::SticksForAxes() {
    const float h = axes_.count("Horizontal") ? axes_["Horizontal"] : 0.0f;
    const float v = axes_.count("Vertical") ? axes_["Vertical"] : 0.0f;
    const bool wanted = std::max(std::abs(h), std::abs(v)) >= kStickAtRest;
    // The scene is searched only when there is somewhere to go. Otherwise the empty list leaves
    // all three pointers null and both fingers lift.
    std::vector<Stick> sticks = wanted ? VisibleSticks() : std::vector<Stick>{};
    engine::GameObject* both = nullptr;
    engine::GameObject* across = nullptr;  // publishes "Horizontal" only
    engine::GameObject* along = nullptr;   // publishes "Vertical" only
    for (const Stick& stick : sticks) {
        if (stick.horizontal && stick.vertical && !both) both = stick.object.TryGet();
        if (stick.horizontal && !stick.vertical && !across) across = stick.object.TryGet();
        if (!stick.horizontal && stick.vertical && !along) along = stick.object.TryGet();
    }
    if (wanted && !both && !across && !along) Missing("no on-screen stick to walk or drive with");
    if (both) {
        MoveStick(sticks_[0], both, {h, v});
        // Lifts the second thumb, which may still be down from a pair of single-axis sticks.
        MoveStick(sticks_[1], nullptr, {0, 0});
    } else {
        // A vehicle's wheel and pedal: one thumb on each.
        MoveStick(sticks_[0], across, {h, 0});
        MoveStick(sticks_[1], along, {0, v});
    }
}

void Hands::Flush() {
    SayScreen();
    if (kind_ == HandsKind::KeysAndMouse) {
        KeysForAxes();
    } else {
        SticksForAxes();
    }
    // Read once, so every line is judged against the same moment.
    const Clock::time_point now = Now();
    // In the order they were planned: a click's press before its release.
    while (!due_.empty() && due_.front().at <= now) {
        Due due = std::move(due_.front());
        due_.erase(due_.begin());
        Emit(due.line);
        // From here the button can be tapped or held again.
        if (!due.release.empty()) pending_.erase(due.release);
    }
}

void Hands::LetGo() {
    // A click not pressed yet is dropped (its screen has gone); what is down comes up.
    bool dropped = false;
    for (const Due& due : due_) {
        // `rfind` with position 0 tests whether the line starts with these words.
        if (due.line.rfind("mouse down", 0) == 0) {
            dropped = true;
            continue;
        }
        if (dropped && due.line.rfind("mouse up", 0) == 0) continue;
        Emit(due.line);
    }
    // `readyAt_` is left alone, so a click made just before still gets its settling time.
    due_.clear();
    pending_.clear();
    for (const auto& [name, press] : held_)
        Emit(press.up);
    held_.clear();
    for (auto& [name, key] : axisKeys_) {
        if (!key.empty()) Emit("key up " + key);
        key.clear();
    }
    axes_.clear();
    // A null stick lifts the finger if it is down and does nothing otherwise.
    for (StickFinger& finger : sticks_)
        MoveStick(finger, nullptr, {0, 0});
}

// Throws when the destination cannot be used, so a bad path shows at opening and not at the first
// line.
Hands::Sink OpenHandsSink(const std::string& path, engine::Log& log) {
#if defined(__EMSCRIPTEN__)
    if (path != "page") {
        throw std::runtime_error(
            "in the browser the hands' lines go to the page: give \"page\", "
            "not \"" +
            path + "\"");
    }
    (void)log;
    // The text is copied into a script string during the call, so the pointer need not outlive it.
    return [](const std::string& line) { mechtown_hands_line(line.c_str()); };
#else
    // "-" means standard output; any other path is opened for writing, which empties an existing
    // file.
    std::FILE* file = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (!file) {
        throw std::runtime_error("cannot write the hands' lines to " + path + ": " +
                                 std::strerror(errno));
    }
    // A driver that has gone away must not end the game: the write fails and is reported.
    std::signal(SIGPIPE, SIG_IGN);
    // Shared by the copies of the returned function; the last one to go closes the file. Standard
    // output belongs to the whole program and stays open.
    std::shared_ptr<std::FILE> owned(file, [](std::FILE* f) {
        if (f != stdout) std::fclose(f);
    });
    // Shared as well, so after one failure every copy stays silent and the warning appears once.
    auto failed = std::make_shared<bool>(false);
    // The log is held by reference and must outlive the sink. Each line is flushed, so a reader
    // gets it at once and not when a buffer fills.
    return [owned, failed, path, &log](const std::string& line) {
        if (*failed) return;
        if (std::fputs(line.c_str(), owned.get()) < 0 || std::fputc('\n', owned.get()) < 0 ||
            std::fflush(owned.get()) != 0) {
            *failed = true;
            log.Warning("hands: writing to " + path + " failed (" + std::strerror(errno) +
                        "); no more input is sent");
        }
    };
#endif
}

}  // namespace app
