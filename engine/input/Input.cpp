/*
 * Turns a stream of input events into per-frame state that behaviours query by key, button, axis
 * or touch. Live events enter through Feed, scripts and replays through FeedScript; both end in
 * Accept, which records the event and queues it under the current frame number. An event shows in
 * the frame after its arrival: queries call Sync, which rolls the state up to the world's frame
 * and applies what was queued before it. EndOfFrame then stores the eased axis values and queues
 * the next frame's script events, so it has to run each frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Steps towards the target without overshooting: from 0 to 1 by 0.25 gives 0.25, and from 0.9 it
// gives exactly 1.
float MoveTowards(float current, float target, float maxStep) {
    if (std::abs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

// Past the dead zone the stick is rescaled, so that it still starts from 0 and reaches 1.
float ApplyDeadZone(float value, float deadZone) {
    const float magnitude = std::abs(value);
    // A dead zone of 1 or more has to leave here, as the rescaling below would divide by zero or a
    // negative number.
    if (magnitude <= deadZone || deadZone >= 1) return 0;
    // With a dead zone of 0.2, a stick at 0.6 gives 0.4 / 0.8 = 0.5, and one at 1 gives 1.
    const float scaled = std::min(1.0f, (magnitude - deadZone) / (1 - deadZone));
    return value < 0 ? -scaled : scaled;
}

// Picks the value furthest from 0 and keeps its sign: 0.4 and -0.7 give -0.7. On a tie in size the
// earlier value wins, so the order of the arguments matters for 1 against -1.
float Strongest(std::initializer_list<float> values) {
    float best = 0;
    for (float v : values) {
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

// NaN and both infinities become 0, so a broken value reads as a centred stick instead of full
// deflection.
float ClampAxis(float value) {
    return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0;
}

// A pad axis this far along holds the buttons bound to it (a trigger pulled half way).
constexpr float kPulled = 0.5f;

}  // namespace

Input::Input(World& world, InputMap map)
    : world_(world), map_(std::move(map)), gamepads_(world.log()) {}

// Closes an open recording with the number of frames it covers. This reads world_.time(), so the
// world's clock must still exist when Input is destroyed.
Input::~Input() {
    if (recorder_) recorder_->Finish(world_.time().frameCount - recordOrigin_);
}

// Eased values are stored by axis name. They are dropped so that an axis of the same name in the
// new map starts from 0, not from where the old keys had pushed it.
void Input::SetMap(InputMap map) {
    map_ = std::move(map);
    eased_.clear();
}

// Kept at 1 or more, because MovePointer flips y with the height minus 1.
void Input::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

// 0 means the window's size in units is unknown; MovePointer then takes one unit as one pixel.
void Input::SetWindowUnits(int width, int height) {
    unitsWidth_ = std::max(width, 0);
    unitsHeight_ = std::max(height, 0);
}

// ---- the frame ---------------------------------------------------------------------------

void Input::Sync() {
    // Steps through skipped frames one by one. With frame_ at 3 and the world at 5, events from
    // frame 2 are applied, then a roll, then those from frame 3, another roll, and finally those
    // from frame 4. Further calls in the same frame find nothing left to do.
    const long long now = world_.time().frameCount;
    while (frame_ < now) {
        // Whatever the frame being left never looked at still counts for the held state.
        ApplyArrivedBefore(frame_);
        // Rolling comes after the old frame's events and before the new frame's; otherwise presses
        // of two frames would mix.
        Roll();
        ++frame_;
    }
    ApplyArrivedBefore(frame_);
}

// Accept appends with the current frame number, so the queue is in order of arrival and the loop
// can stop at the first event that is too new. The strict comparison keeps an event of frame 5
// hidden until frame 6.
void Input::ApplyArrivedBefore(long long frame) {
    while (!pending_.empty() && pending_.front().arrivedAt < frame) {
        Apply(pending_.front().event);
        pending_.pop_front();
    }
}

// Starts a new frame for the whole state; runs before that frame's events are applied.
void Input::Roll() {
    for (Digital& k : keys_)
        k.Roll();
    for (std::size_t m = 0; m < mouse_.size(); ++m) {
        mouse_[m].Roll();
        // The claim outlives the release by the rest of that frame, so the release is hidden from
        // mapped buttons too. It is dropped at the next roll.
        if (!mouse_[m].held) mouseClaimed_[m] = false;
    }
    for (auto& [slot, pad] : pads_) {
        for (Digital& b : pad.buttons)
            b.Roll();
        for (Digital& a : pad.pulled)
            a.Roll();
    }
    for (auto& [name, button] : virtualButtons_)
        button.Roll();

    // A finished touch has been shown for its one frame and goes now. Later touches move up, so an
    // index for GetTouch is good for one frame only.
    std::erase_if(touches_, [](const TouchSlot& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (TouchSlot& t : touches_) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = Vec2(0, 0);
        // This frame's movement is measured from here.
        t.frameStart = t.touch.position;
    }
    // The list is emptied before its events run again, because ApplyTouch looks at deferred_ and
    // may add to it. A finger that taps twice within one frame shows Began, then Ended in the next
    // frame, then Began in the one after.
    std::vector<InputEvent> held = std::move(deferred_);
    deferred_.clear();
    for (const InputEvent& e : held)
        ApplyTouch(e);
}

// Applies one event to the state. Keys, mouse buttons and pad controls outside their range are
// ignored.
void Input::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::KeyDown:
        case InputEventKind::KeyUp: {
            const int k = static_cast<int>(e.key);
            // Refusing 0 keeps the slot of Key::None unpressed, which KeyState relies on for keys
            // out of range.
            if (k <= 0 || k >= kKeyCount) return;
            Digital& key = keys_[static_cast<std::size_t>(k)];
            if (e.kind == InputEventKind::KeyDown) {
                key.Press();
            } else {
                key.Release();
            }
            return;
        }
        case InputEventKind::PointerMove:
            mousePosition_ = e.position;
            return;
        case InputEventKind::PointerDown:
        case InputEventKind::PointerUp: {
            if (e.index < 0 || e.index >= kMouseButtons) return;
            Digital& button = mouse_[static_cast<std::size_t>(e.index)];
            if (e.kind == InputEventKind::PointerDown) {
                // A repeated press must not move the point a drag is measured from. The point is
                // the last pointer position applied, so a move has to be queued ahead of the press
                // that belongs to it.
                if (!button.held)
                    mousePressedAt_[static_cast<std::size_t>(e.index)] = mousePosition_;
                button.Press();
            } else {
                button.Release();
            }
            return;
        }
        case InputEventKind::TouchDown:
        case InputEventKind::TouchMove:
        case InputEventKind::TouchUp:
        case InputEventKind::TouchCancel:
            ApplyTouch(e);
            return;
        case InputEventKind::AxisSet:
            virtualAxes_[e.name] = ClampAxis(e.value);
            return;
        case InputEventKind::ButtonDown:
            virtualButtons_[e.name].Press();
            return;
        case InputEventKind::ButtonUp:
            virtualButtons_[e.name].Release();
            return;
        case InputEventKind::PadAxis: {
            // Checked before pads_ is indexed, since indexing adds an entry for a slot not seen
            // before.
            if (e.control < 0 || e.control >= kPadAxes) return;
            PadState& pad = pads_[e.index];
            const auto axis = static_cast<std::size_t>(e.control);
            pad.axes[axis] = ClampAxis(e.value);
            // The axis also acts as a button, held from 0.5 upwards. A stick pushed to -1 counts
            // as released.
            if (pad.axes[axis] >= kPulled) {
                pad.pulled[axis].Press();
            } else {
                pad.pulled[axis].Release();
            }
            return;
        }
        case InputEventKind::PadButtonDown:
        case InputEventKind::PadButtonUp: {
            if (e.control < 0 || e.control >= kPadButtons) return;
            Digital& button = pads_[e.index].buttons[static_cast<std::size_t>(e.control)];
            if (e.kind == InputEventKind::PadButtonDown) {
                button.Press();
            } else {
                button.Release();
            }
            return;
        }
    }
}

// Looks for the finger either among touches still down or among those that ended this frame, as
// `ended` says; null when there is none. Do not keep the pointer across a change to touches_.
Input::TouchSlot* Input::FindTouch(std::int64_t finger, bool ended) {
    for (TouchSlot& t : touches_) {
        const bool isEnded =
            t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
        if (t.finger == finger && isEnded == ended) return &t;
    }
    return nullptr;
}

// Gives the lowest id not in use: with 0 and 2 taken it returns 1. A touch that ended this frame
// still holds its id until the next roll.
int Input::FreeFingerId() const {
    int id = 0;
    while (std::any_of(touches_.begin(), touches_.end(),
                       [id](const TouchSlot& t) { return t.touch.fingerId == id; }))
        ++id;
    return id;
}

// A frame shows one phase per finger, so a lift in the frame the finger came down (or a new
// touch of a finger that lifted in this frame) waits for the next frame, and so does every
// later event of that finger.
void Input::ApplyTouch(const InputEvent& e) {
    // Other fingers are not held back. When Roll runs the waiting events again and one has to wait
    // once more, this check sends that finger's later ones after it in their old order.
    const bool waiting = std::any_of(deferred_.begin(), deferred_.end(),
                                     [&](const InputEvent& d) { return d.finger == e.finger; });
    if (waiting) {
        deferred_.push_back(e);
        return;
    }
    TouchSlot* touch = FindTouch(e.finger, false);
    switch (e.kind) {
        case InputEventKind::TouchDown:
            // The finger already shows its lift in this frame. A second press of a finger that is
            // still down matches neither branch and is dropped.
            if (FindTouch(e.finger, true)) {
                deferred_.push_back(e);
            } else if (!touch) {
                touches_.push_back(TouchSlot{
                    e.finger, Touch{FreeFingerId(), e.position, Vec2(0, 0), TouchPhase::Began},
                    e.position});
            }
            return;
        case InputEventKind::TouchMove:
            if (!touch) return;
            touch->touch.position = e.position;
            // Began must stay visible for its whole frame, so a move only updates the position;
            // the movement stays 0 and the next roll measures from the new place.
            if (touch->touch.phase == TouchPhase::Began) return;
            // Measured from the start of the frame, not from the previous move: from x 10 to 14
            // and back to 12 gives 2, and back to 10 reads as Stationary.
            touch->touch.deltaPosition = e.position - touch->frameStart;
            touch->touch.phase = touch->touch.deltaPosition == Vec2(0, 0) ? TouchPhase::Stationary
                                                                          : TouchPhase::Moved;
            return;
        case InputEventKind::TouchUp:
        case InputEventKind::TouchCancel:
            if (!touch) return;
            // Ending the touch now would hide that it began.
            if (touch->touch.phase == TouchPhase::Began) {
                deferred_.push_back(e);
                return;
            }
            touch->touch.position = e.position;
            touch->touch.deltaPosition = e.position - touch->frameStart;
            touch->touch.phase =
                e.kind == InputEventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return;
        default:
            return;
    }
}

void Input::EndOfFrame() {
    Sync();
    // Eased takes its step here because easedFrame_ still names an earlier frame. Setting it
    // before the loop would make Eased return the old values and the axes would stop moving.
    for (const AxisBinding& axis : map_.axes())
        eased_[axis.name] = Eased(axis);
    easedFrame_ = frame_;
    // Events queued at this point carry the current frame number and so show in the next one.
    AdvancePlayback();
    CheckRecorder();
}

// ---- sources -----------------------------------------------------------------------------

void Input::Accept(InputEvent event) {
    // An event is recorded under the frame it will show in, hence the + 1. With recording begun in
    // frame 100, an event accepted in frame 104 is written as frame 5 and seen in frame 105.
    // Writing comes first because the event is moved into the queue.
    const Time& time = world_.time();
    if (recorder_) recorder_->Write(time.frameCount + 1 - recordOrigin_, event);
    pending_.push_back(Pending{time.frameCount, std::move(event)});
}

// Live and on-screen input is dropped during a replay, so that it cannot disturb the recorded run.
// Replayed events go to Accept directly.
void Input::Feed(InputEvent event) {
    if (replaying()) return;
    Accept(std::move(event));
}

// The sources are combined here, so the event stream (and a recording) holds the one value
// the behaviours read.
void Input::SetVirtualAxis(const std::string& name, float value, int source) {
    virtualNames_.insert(name);
    std::map<int, float>& sources = axisSources_[name];
    const float clamped = ClampAxis(value);
    // A source at rest is forgotten, so the map holds just those that push the axis.
    if (clamped == 0) {
        sources.erase(source);
    } else {
        sources[source] = clamped;
    }
    // With sources at 0.3 and -0.8 the axis reads -0.8; once the second returns to 0 it reads 0.3
    // again.
    float combined = 0;
    for (const auto& [id, v] : sources)
        combined = Strongest({combined, v});
    Feed(InputEvent::Axis(name, combined));
}

// Several on-screen sources may hold one button. An event is sent when the first takes hold and
// when the last lets go; a repeated press by the same source, or a release by one that does not
// hold it, sends nothing.
void Input::SetVirtualButton(const std::string& name, bool down, int source) {
    virtualNames_.insert(name);
    std::set<int>& holders = buttonHolders_[name];
    if (down) {
        if (holders.insert(source).second && holders.size() == 1)
            Feed(InputEvent::Button(name, true));
    } else if (holders.erase(source) > 0 && holders.empty()) {
        Feed(InputEvent::Button(name, false));
    }
}

// Turns window units with y downwards into screen pixels with y upwards. In an 800x600 window over
// 1600x1200 pixels, (10, 20) becomes x 20 and y 1199 - 40 = 1159.
void Input::MovePointer(int x, int y, std::vector<InputEvent>& out) {
    const float sx =
        unitsWidth_ > 0 ? static_cast<float>(screenWidth_) / static_cast<float>(unitsWidth_) : 1;
    const float sy =
        unitsHeight_ > 0 ? static_cast<float>(screenHeight_) / static_cast<float>(unitsHeight_) : 1;
    const Vec2 position(
        std::floor(static_cast<float>(x) * sx),
        static_cast<float>(screenHeight_ - 1) - std::floor(static_cast<float>(y) * sy));
    // Moves that land on the same pixel make no event.
    if (livePointer_ == position) return;
    livePointer_ = position;
    out.push_back(InputEvent::PointerMove(position));
}

// Writes a release for each key and mouse button, and a cancel for each touch, that the live input
// holds, then forgets them. The state that queries read changes once the caller feeds these
// events.
void Input::ReleaseEverythingLive(std::vector<InputEvent>& out) {
    for (Key key : liveKeys_)
        out.push_back(InputEvent::KeyUp(key));
    liveKeys_.clear();
    for (int b = 0; b < kMouseButtons; ++b) {
        if (liveMouse_[static_cast<std::size_t>(b)]) out.push_back(InputEvent::PointerUp(b));
    }
    liveMouse_ = {};
    for (const auto& [finger, position] : liveTouches_)
        out.push_back(InputEvent::TouchCancel(finger, position));
    liveTouches_.clear();
}

// ---- scripts, replays and recordings -----------------------------------------------------

void Input::FeedScript(long long upToFrame) {
    // Needs a playback in progress. The events must be sorted by frame, as the loop stops at the
    // first later one; `next` makes sure none is accepted twice.
    const auto& events = playback_->script.events();
    while (playback_->next < events.size() && events[playback_->next].frame <= upToFrame) {
        Accept(events[playback_->next].event);
        ++playback_->next;
    }
}

// Plays a script alongside live input. The current frame counts as frame 0, so the events of frame
// 1 are queued at once to show in the next frame.
void Input::Play(InputScript script) {
    playback_ = Playback{std::move(script), 0, world_.time().frameCount, 0, 0, false};
    FeedScript(1);
}

void Input::Replay(Recording recording) {
    // The seed is checked before playback_ is touched, so a refused recording leaves a running
    // playback alone.
    const std::uint64_t seed = world_.settings().seed;
    if (recording.seed != seed) {
        throw RecordingError(recording.file, 0,
                             "the run was recorded with seed " + std::to_string(recording.seed) +
                                 " but this world runs with seed " + std::to_string(seed) +
                                 "; it would not replay the same");
    }
    playback_ =
        Playback{std::move(recording.script), 0,   world_.time().frameCount, recording.frames,
                 recording.frameDelta,        true};
    // Allows one drift warning for each replay.
    deltaWarned_ = false;
    FeedScript(1);
    world_.log().Info("input: replaying " + recording.file + " (" +
                      std::to_string(recording.frames) + " frames)");
}

void Input::AdvancePlayback() {
    if (!playback_) return;
    const Time& time = world_.time();
    const long long played = time.frameCount - playback_->origin;
    // Compared exactly, since even a small difference in frame time changes results that are
    // summed over many frames. It warns and the replay carries on.
    if (playback_->exclusive && !deltaWarned_ && time.unscaledDeltaTime != playback_->frameDelta) {
        deltaWarned_ = true;
        world_.log().Warning("input: frame " + std::to_string(played) + " ran " +
                             ExactText(time.unscaledDeltaTime) + " s but was recorded at " +
                             ExactText(playback_->frameDelta) +
                             " s; the replay will drift from the recorded run");
    }
    FeedScript(played + 1);
    // A replay runs for its recorded number of frames even if its last event came earlier: with
    // 300 frames and a last event in frame 120 it ends at 300. A script is done as soon as its
    // last event is queued.
    const bool done = playback_->exclusive ? played >= playback_->frames
                                           : playback_->next == playback_->script.events().size();
    if (done) {
        if (playback_->exclusive) world_.log().Info("input: replay finished");
        playback_.reset();
    }
}

void Input::StartRecording(const std::filesystem::path& file, float frameDelta) {
    // The old recording has to be finished before recordOrigin_ changes, because its length is
    // counted from there.
    if (recorder_) StopRecording();
    recorder_ = std::make_unique<InputRecorder>(file, world_.settings().seed, frameDelta);
    recordOrigin_ = world_.time().frameCount;
}

// Finish comes before the check, so a failure in the last write is still reported. CheckRecorder
// may already have dropped the recorder; the reset then has no effect.
void Input::StopRecording() {
    if (!recorder_) return;
    recorder_->Finish(world_.time().frameCount - recordOrigin_);
    CheckRecorder();
    recorder_.reset();
}

void Input::CheckRecorder() {
    if (!recorder_) return;
    // Flushing first lets a failed write show in failed(). The recorder is then dropped, so the
    // error is logged once and the game plays on.
    recorder_->Flush();
    if (recorder_->failed()) {
        world_.log().Error("input: writing " + recorder_->file().string() +
                           " failed; the recording stops here");
        recorder_.reset();
    }
}

// ---- queries -----------------------------------------------------------------------------

void Input::Warn(const std::string& key, const std::string& message) {
    // Queries tend to run each frame, so a message is logged once for each `key`.
    if (warned_.insert(key).second) world_.log().Warning("input: " + message);
}

const Input::Digital& Input::KeyState(Key key) {
    Sync();
    const int k = static_cast<int>(key);
    // Key::None is never pressed.
    return keys_[static_cast<std::size_t>(k > 0 && k < kKeyCount ? k : 0)];
}

// Returns null for an unknown name, which the callers read as not pressed. The warning is keyed by
// name alone, so GetKey and GetKeyDown with the same wrong name give one message between them.
const Input::Digital* Input::KeyState(std::string_view name, const char* query) {
    std::optional<Key> key = KeyFromName(name);
    if (!key) {
        Warn("key " + std::string(name),
             std::string(query) + "(\"" + std::string(name) + "\"): no key has that name");
        return nullptr;
    }
    return &KeyState(*key);
}

bool Input::GetKey(Key key) {
    return KeyState(key).held;
}
bool Input::GetKeyDown(Key key) {
    return KeyState(key).down;
}
bool Input::GetKeyUp(Key key) {
    return KeyState(key).up;
}

bool Input::GetKey(std::string_view name) {
    const Digital* k = KeyState(name, "GetKey");
    return k && k->held;
}
bool Input::GetKeyDown(std::string_view name) {
    const Digital* k = KeyState(name, "GetKeyDown");
    return k && k->down;
}
bool Input::GetKeyUp(std::string_view name) {
    const Digital* k = KeyState(name, "GetKeyUp");
    return k && k->up;
}

Vec2 Input::mousePosition() {
    Sync();
    return mousePosition_;
}

// Unlike an unknown key, a button number out of range throws. The result is therefore not null,
// and callers use it unchecked.
const Input::Digital* Input::MouseState(int button) {
    if (button < 0 || button >= kMouseButtons) {
        throw IndexOutOfRange("mouse button " + std::to_string(button) + " does not exist (0 to " +
                              std::to_string(kMouseButtons - 1) + ")");
    }
    Sync();
    return &mouse_[static_cast<std::size_t>(button)];
}

// Hides the button from ButtonState and KeysTarget until it has been released, while
// GetMouseButton and its siblings still report it. A button neither held nor just released is not
// claimed.
void Input::ClaimMouseButton(int button) {
    const Digital* state = MouseState(button);
    if (state->held || state->up) mouseClaimed_[static_cast<std::size_t>(button)] = true;
}

bool Input::GetMouseButton(int button) {
    return MouseState(button)->held;
}
bool Input::GetMouseButtonDown(int button) {
    return MouseState(button)->down;
}
bool Input::GetMouseButtonUp(int button) {
    return MouseState(button)->up;
}

bool Input::GetPadButtonDown(PadButton button) {
    Sync();
    const int i = static_cast<int>(button);
    if (i < 0 || i >= kPadButtons) return false;
    return std::any_of(pads_.begin(), pads_.end(), [&](const auto& entry) {
        return entry.second.buttons[static_cast<std::size_t>(i)].down;
    });
}

// Takes the strongest value among the pads, without the dead zone that PadStick applies.
float Input::GetPadAxis(PadAxis axis) {
    Sync();
    const int i = static_cast<int>(axis);
    if (i < 0 || i >= kPadAxes) return 0;
    float best = 0;
    for (const auto& [slot, pad] : pads_)
        best = Strongest({best, pad.axes[static_cast<std::size_t>(i)]});
    return best;
}

// Includes touches that ended or were canceled in this frame.
int Input::touchCount() {
    Sync();
    return static_cast<int>(touches_.size());
}

// The index is a place in the current list, not a fingerId.
Touch Input::GetTouch(int index) {
    Sync();
    if (index < 0 || index >= static_cast<int>(touches_.size())) {
        throw IndexOutOfRange("touch " + std::to_string(index) + " asked for, " +
                              std::to_string(touches_.size()) + " on the screen");
    }
    return touches_[static_cast<std::size_t>(index)].touch;
}

bool Input::Known(std::string_view name, bool mapped, const char* what) {
    // A name seen only in events counts as well, because Apply adds it to virtualAxes_ or
    // virtualButtons_. Replays and scripts depend on that, since they do not go through
    // SetVirtualAxis.
    if (mapped || virtualNames_.contains(name) || virtualAxes_.contains(name) ||
        virtualButtons_.contains(name))
        return true;
    Warn(std::string(what) + " " + std::string(name),
         std::string("no ") + what + " named \"" + std::string(name) +
             "\" in the input map or the on-screen controls");
    return false;
}

// Gives -1, 0 or 1 from the held keys, pad buttons and mouse buttons; both directions at once
// cancel to 0.
float Input::KeysTarget(const AxisBinding& axis) const {
    auto anyKey = [&](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](Key k) {
            return k != Key::None && keys_[static_cast<std::size_t>(k)].held;
        });
    };
    auto anyPadButton = [&](const std::vector<PadButton>& buttons) {
        for (const auto& [slot, pad] : pads_) {
            for (PadButton b : buttons) {
                const int i = static_cast<int>(b);
                if (i >= 0 && i < kPadButtons && pad.buttons[static_cast<std::size_t>(i)].held)
                    return true;
            }
        }
        return false;
    };
    auto anyMouse = [&](const std::vector<int>& buttons) {
        return std::any_of(buttons.begin(), buttons.end(), [&](int m) {
            // A claimed mouse button does not drive the axis.
            return m >= 0 && m < kMouseButtons && mouse_[static_cast<std::size_t>(m)].held &&
                   !mouseClaimed_[static_cast<std::size_t>(m)];
        });
    };
    const bool positive =
        anyKey(axis.positiveKeys) || anyPadButton(axis.padPositive) || anyMouse(axis.positiveMouse);
    const bool negative =
        anyKey(axis.negativeKeys) || anyPadButton(axis.padNegative) || anyMouse(axis.negativeMouse);
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

// Each pad's value passes the dead zone before the comparison, so a drifting idle stick counts as
// 0. An axis number out of range also gives 0.
float Input::PadStick(const AxisBinding& axis) const {
    const int padAxis = static_cast<int>(axis.padAxis);
    if (padAxis < 0 || padAxis >= kPadAxes) return 0;
    float best = 0;
    for (const auto& [slot, pad] : pads_) {
        float value = pad.axes[static_cast<std::size_t>(padAxis)];
        if (axis.invertPadAxis) value = -value;
        best = Strongest({best, ApplyDeadZone(value, axis.deadZone)});
    }
    return best;
}

float Input::MouseDragged(const AxisBinding& axis) const {
    const int button = axis.mouseDragButton;
    // Written as !(range > 0) so that NaN is refused along with 0 and negative ranges.
    if (axis.mouseDrag == MouseDrag::None || button < 0 || button >= kMouseButtons ||
        !mouse_[static_cast<std::size_t>(button)].held || !(axis.mouseDragRange > 0))
        return 0;
    const Vec2 drag = mousePosition_ - mousePressedAt_[static_cast<std::size_t>(button)];
    const float along = axis.mouseDrag == MouseDrag::X ? drag.x : drag.y;
    // The distance from the press as a share of the range: with a range of 200, 50 to the right
    // gives 0.25 and 300 is capped at 1.
    return ClampAxis((axis.invertMouseDrag ? -along : along) / axis.mouseDragRange);
}

// The keys' eased value this frame: one step from the value the last frame ended with.
float Input::Eased(const AxisBinding& axis) const {
    auto it = eased_.find(axis.name);
    float current = it == eased_.end() ? 0 : it->second;
    // EndOfFrame has already stored this frame's step, so another one would move the axis twice.
    // Before that, repeated calls start from the same stored value and agree with each other.
    if (easedFrame_ == frame_) return current;
    const float target = KeysTarget(axis);
    // Without a sensitivity the axis jumps straight to its target.
    if (axis.sensitivity <= 0) return target;
    const float dt = world_.time().unscaledDeltaTime;
    // With no key held, gravity sets the speed back to 0; a gravity of 0 or less drops the value
    // at once.
    if (target == 0) return axis.gravity <= 0 ? 0 : MoveTowards(current, 0, axis.gravity * dt);
    // Snap makes a reversal start from 0. At 0.5 with sensitivity 3 and a 0.1 s frame, turning to
    // -1 gives -0.3 with snap and 0.2 without.
    if (axis.snap && current != 0 && (current > 0) != (target > 0)) current = 0;
    return MoveTowards(current, target, axis.sensitivity * dt);
}

float Input::VirtualAxis(std::string_view name) const {
    auto it = virtualAxes_.find(name);
    return it == virtualAxes_.end() ? 0 : it->second;
}

float Input::GetAxis(std::string_view name) {
    Sync();
    const AxisBinding* axis = map_.FindAxis(name);
    // Known comes first so that an unknown name is warned about. A name known but not in the map
    // has just its on-screen value to offer, with no easing.
    if (!Known(name, axis != nullptr, "axis") || HeldByPanel(name)) return 0;
    if (!axis) return VirtualAxis(name);
    return Strongest({Eased(*axis), PadStick(*axis), MouseDragged(*axis), VirtualAxis(name)});
}

// Differs from GetAxis in the keys alone, which give their target without easing; the stick still
// has its dead zone.
float Input::GetAxisRaw(std::string_view name) {
    Sync();
    const AxisBinding* axis = map_.FindAxis(name);
    if (!Known(name, axis != nullptr, "axis") || HeldByPanel(name)) return 0;
    if (!axis) return VirtualAxis(name);
    return Strongest({KeysTarget(*axis), PadStick(*axis), MouseDragged(*axis), VirtualAxis(name)});
}

Input::ButtonEdges Input::ButtonState(std::string_view name) {
    ButtonEdges edges;
    Sync();
    const ButtonBinding* button = map_.FindButton(name);
    if (!Known(name, button != nullptr, "button") || HeldByPanel(name)) return edges;
    std::vector<const Digital*> sources;
    auto add = [&](const Digital& d) { sources.push_back(&d); };
    if (button) {
        for (Key k : button->keys) {
            if (k != Key::None) add(keys_[static_cast<std::size_t>(k)]);
        }
        for (int m : button->mouseButtons) {
            // Skipping a claimed button hides its press, hold and release together.
            if (m >= 0 && m < kMouseButtons && !mouseClaimed_[static_cast<std::size_t>(m)])
                add(mouse_[static_cast<std::size_t>(m)]);
        }
        for (const auto& [slot, pad] : pads_) {
            for (PadButton b : button->padButtons) {
                const int i = static_cast<int>(b);
                if (i >= 0 && i < kPadButtons) add(pad.buttons[static_cast<std::size_t>(i)]);
            }
            // Pad axes bound as buttons use the pressed state that Apply derives from kPulled.
            for (PadAxis a : button->padAxes) {
                const int i = static_cast<int>(a);
                if (i >= 0 && i < kPadAxes) add(pad.pulled[static_cast<std::size_t>(i)]);
            }
        }
    }
    auto it = virtualButtons_.find(name);
    if (it != virtualButtons_.end()) add(it->second);

    // The sources act as one button: a source's press counts only when no other source was
    // already holding it, and its release only when no other source still holds it.
    auto wasHeld = [](const Digital& d) { return d.down ? d.up && d.held : d.held || d.up; };
    // wasHeld works out the state at the start of the frame. Without a press, being held or
    // released now means it was held before. With a press, it was held before if it was also
    // released and is held again; a quick tap that ends released was not.
    for (const Digital* d : sources) {
        edges.held = edges.held || d->held;
        bool othersHeld = false;
        bool othersHold = false;
        for (const Digital* other : sources) {
            // Compares addresses, so a key bound twice to the button does not count as its own
            // rival.
            if (other == d) continue;
            othersHeld = othersHeld || wasHeld(*other);
            othersHold = othersHold || other->held;
        }
        // Two sources pressed in the same frame still give a press, as neither was held before.
        edges.down = edges.down || (d->down && !othersHeld);
        // Letting go of a key while a pad button keeps holding gives no release; that comes with
        // the last source.
        edges.up = edges.up || (d->up && !othersHold);
    }
    return edges;
}

bool Input::GetButton(std::string_view name) {
    return ButtonState(name).held;
}
bool Input::GetButtonDown(std::string_view name) {
    return ButtonState(name).down;
}
bool Input::GetButtonUp(std::string_view name) {
    return ButtonState(name).up;
}

}  // namespace engine
