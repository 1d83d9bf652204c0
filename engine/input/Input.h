#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/GamepadSource.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputScript.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

union SDL_Event;

namespace engine {

// What the keyboard, the pointer, the touch screen, game pads and on-screen controls are doing,
// as the behaviours of one frame see it. A world service (world.Get<Input>()) and a system.
//
// Timing: an event that arrives during frame N, or between frame N and frame N+1, is seen from
// frame N+1 on, by its FixedUpdate, Update and LateUpdate alike; a frame never sees its state
// change half-way. "Down" and "up" last exactly one frame, also when a press and its release
// both arrive between two frames (then down and up are both true and held is false). Queries
// between frames see the last frame's state.
//
// Positions are screen pixels with the origin at the bottom-left corner, y up, as the game's
// interface lays itself out.
//
// Scripts and replays feed the events of frame N+1 at the end of frame N (EndOfFrame), so the
// events of a frame reach it before anything of that frame runs.
class Input : public System {
public:
    explicit Input(World& world, InputMap map = {});
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    const InputMap& map() const { return map_; }
    // Eased axis values start again from 0.
    void SetMap(InputMap map);
    // The screen's size in pixels, the unit of every position the input gives; 1280 x 720
    // until the window says.
    void SetScreenSize(int width, int height);
    // The window's size in the units of its mouse events, where they are not pixels (a
    // high-density display); until set, they are.
    void SetWindowUnits(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Keys. A name that is not a key ("banana") reads false, with one warning.
    bool GetKey(Key key);
    bool GetKeyDown(Key key);
    bool GetKeyUp(Key key);
    bool GetKey(std::string_view name);
    bool GetKeyDown(std::string_view name);
    bool GetKeyUp(std::string_view name);

    // The mouse. A finger is a touch only: the mouse SDL makes of a finger (and the finger it
    // makes of a mouse) is not heard, so one press never arrives as two. Buttons: 0 left,
    // 1 right, 2 middle, 3 and 4 the side buttons; others throw IndexOutOfRange.
    Vec2 mousePosition();
    bool GetMouseButton(int button);
    bool GetMouseButtonDown(int button);
    bool GetMouseButtonUp(int button);
    // The interface took this press of `button` (it went down on a widget): until it is let
    // go, it counts for no named button, so a click on an on-screen button does not also
    // "Fire". The mouse queries above still see it.
    void ClaimMouseButton(int button);

    // Game pads, all of them together: a button went down this frame on any pad; an axis's raw
    // value (no dead zone) of largest magnitude over the pads. For "press what should work it".
    bool GetPadButtonDown(PadButton button);
    float GetPadAxis(PadAxis axis);

    // Fingers on the screen in the order they came down; a finger that lifted shows once more
    // as Ended. A finger that comes down and lifts between two frames shows as Began in one
    // frame and Ended in the next.
    int touchCount();
    // Throws IndexOutOfRange outside [0, touchCount()).
    Touch GetTouch(int index);

    // Named axes and buttons: the input map's keys, mouse buttons and pads together with the
    // on-screen controls; for axes the source of largest magnitude wins (on a tie the keys,
    // then the pads, then the on-screen controls). GetAxis eases the keys' value (see
    // AxisBinding), GetAxisRaw gives it as -1, 0 or 1. A button's sources act as one: it is
    // held while any is, down in the frame the first one goes down and up when the last lets
    // go. A name neither mapped nor ever set by an on-screen control reads 0 or false, with one
    // warning.
    float GetAxis(std::string_view name);
    float GetAxisRaw(std::string_view name);
    bool GetButton(std::string_view name);
    bool GetButtonDown(std::string_view name);
    bool GetButtonUp(std::string_view name);

    // A modal panel is up (the interface says so as each frame begins, before any behaviour
    // runs, and it holds for the whole frame): the named axes and buttons read at rest (0,
    // false), from every source at once, keys, mouse, pads and on-screen controls, except the
    // map's panel names, which the panel itself listens to. The raw device queries above are
    // not held: the interface reads them, so a behaviour that reads a device directly asks
    // modal() first.
    void SetModal(bool up) { modal_ = up; }
    bool modal() const { return modal_; }

    // The window's events: keyboard (key repeats skipped), mouse, touch (scaled to pixels),
    // game controllers, window size; losing the focus lets go of every key, button and finger.
    // The one way the window's pointer reaches the interface too (through the frame's state),
    // so a window, a script and a replay press a widget alike.
    // (In InputSdl.cpp, the one place of the input layer that sees SDL.)
    void HandleSdlEvent(const SDL_Event& event);
    // On-screen controls. Each control sets its names as a source of its own (a number from
    // NewControlSource); the sources of one name combine: an axis reads the value of largest
    // magnitude, a button is held while any source holds it. Calls without a source share
    // source 0. A value holds until its source sets it again; values are clamped to -1..1.
    // Set during a frame (as the widgets do at its start), they are read from the next frame.
    int NewControlSource() { return nextSource_++; }
    void SetVirtualAxis(const std::string& name, float value, int source = 0);
    void SetVirtualButton(const std::string& name, bool down, int source = 0);
    // Any event, as if a device had just sent it.
    void Feed(InputEvent event);

    // Plays `script` alongside the devices; frame 1 of it is the next frame stepped. Replaces a
    // script or replay already playing.
    void Play(InputScript script);
    // Plays a recorded run back as the only source of input: devices and on-screen controls
    // are not heard until its last frame has run. Throws RecordingError when the recording was
    // made with another seed than this world's, since the run could not come out the same.
    void Replay(Recording recording);
    bool playing() const { return playback_.has_value(); }
    bool replaying() const { return playback_ && playback_->exclusive; }

    // Writes every event from now on to `file`, with this world's seed and `frameDelta` (the
    // seconds the caller steps each frame with) as its header; start it before Play, which
    // feeds its first frame at once. Throws RecordingError when the file cannot be written; a
    // later write fault stops the recording with one error line.
    void StartRecording(const std::filesystem::path& file, float frameDelta);
    // Writes the end line. Also done when the input goes away.
    void StopRecording();
    bool recording() const { return recorder_ != nullptr; }

    void EndOfFrame() override;

private:
    struct Digital {
        bool held = false;
        bool down = false;  // went down this frame
        bool up = false;    // went up this frame
        void Press() {
            if (!held) held = down = true;
        }
        void Release() {
            if (held) {
                held = false;
                up = true;
            }
        }
        void Roll() { down = up = false; }
    };
    struct Pending {
        long long arrivedAt;  // frame count when it came
        InputEvent event;
    };
    struct TouchSlot {
        std::int64_t finger;
        Touch touch;
        Vec2 frameStart;  // where the finger was when the frame began
    };
    struct PadState {
        std::array<Digital, kPadButtons> buttons{};
        std::array<float, kPadAxes> axes{};
        std::array<Digital, kPadAxes> pulled{};  // the axis at least half way, for buttons
    };
    struct Playback {
        InputScript script;
        std::size_t next = 0;    // the first event not fed yet
        long long origin = 0;    // frame count when it started; its frame 1 is origin + 1
        long long frames = 0;    // a replay's length
        float frameDelta = 0;    // a replay's recorded frame time
        bool exclusive = false;  // a replay: the devices are not heard
    };

    // Brings the state up to the frame being run, applying what arrived before it.
    void Sync();
    void ApplyArrivedBefore(long long frame);
    void Roll();
    void Apply(const InputEvent& event);
    void ApplyTouch(const InputEvent& event);
    void Accept(InputEvent event);
    void FeedScript(long long upToFrame);
    void AdvancePlayback();
    void CheckRecorder();
    void ReleaseEverythingLive(std::vector<InputEvent>& out);
    void MovePointer(int x, int y, std::vector<InputEvent>& out);
    int FreeFingerId() const;
    TouchSlot* FindTouch(std::int64_t finger, bool ended);

    const Digital& KeyState(Key key);
    // nullptr, with one warning, for a name that is not a key.
    const Digital* KeyState(std::string_view name, const char* query);
    const Digital* MouseState(int button);
    float KeysTarget(const AxisBinding& axis) const;
    float PadStick(const AxisBinding& axis) const;
    float MouseDragged(const AxisBinding& axis) const;
    float Eased(const AxisBinding& axis) const;
    float VirtualAxis(std::string_view name) const;
    // The axis or button is known, else one warning.
    bool Known(std::string_view name, bool mapped, const char* what);
    // Any of the button's sources: held, went down, went up.
    struct ButtonEdges {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    ButtonEdges ButtonState(std::string_view name);
    // Under a modal panel, a name that is not the panel's.
    bool HeldByPanel(std::string_view name) const { return modal_ && !map_.IsPanelName(name); }
    void Warn(const std::string& key, const std::string& message);

    World& world_;
    InputMap map_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    int unitsWidth_ = 0;  // the window in mouse units; 0: the same as the screen
    int unitsHeight_ = 0;
    GamepadSource gamepads_;

    // What the window has pressed and not yet let go, so that losing the focus can let go.
    std::set<Key> liveKeys_;
    std::array<bool, kMouseButtons> liveMouse_{};
    std::map<std::int64_t, Vec2> liveTouches_;
    std::optional<Vec2> livePointer_;

    std::deque<Pending> pending_;
    std::vector<InputEvent> deferred_;  // touch events held back to the next frame

    long long frame_ = 0;  // the frame the state below is for
    std::array<Digital, kKeyCount> keys_{};
    std::array<Digital, kMouseButtons> mouse_{};
    Vec2 mousePosition_{0, 0};
    std::array<Vec2, kMouseButtons> mousePressedAt_{};  // where each button last went down
    std::array<bool, kMouseButtons> mouseClaimed_{};    // this press belongs to the interface
    std::vector<TouchSlot> touches_;
    std::map<int, PadState> pads_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    std::map<std::string, Digital, std::less<>> virtualButtons_;
    std::set<std::string, std::less<>> virtualNames_;  // every name a control has set
    // What each on-screen source last set, per name; sources at rest are left out.
    std::map<std::string, std::map<int, float>, std::less<>> axisSources_;
    std::map<std::string, std::set<int>, std::less<>> buttonHolders_;
    int nextSource_ = 1;
    std::map<std::string, float, std::less<>> eased_;  // keys' eased values at the last frame end
    long long easedFrame_ = 0;                         // the frame eased_ holds

    bool modal_ = false;

    std::optional<Playback> playback_;
    bool deltaWarned_ = false;
    std::unique_ptr<InputRecorder> recorder_;
    long long recordOrigin_ = 0;
    std::set<std::string> warned_;
};

}  // namespace engine
