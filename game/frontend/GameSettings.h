#pragma once

#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/frontend/ControlBindings.h"

namespace engine {
class Slider;
class Store;
}  // namespace engine

namespace game {

// The player's settings, saved under keys of their own and applied to every scene as it loads
// and at once when they change: music volume (looping sources), effects volume (every other
// source, one-shots included), mute, graphics quality (high: shadows, the full resolution, every
// particle and the clouds; low: no shadows, the 3D picture at three quarters, half the particles
// and a clear sky), the frame cap, and which controls are
// shown (touch shows the on-screen sticks and buttons; keys and gamepad hide them).
class GameSettings : public engine::System {
public:
    static constexpr const char* kMusicVolume = "Settings.MusicVolume";      // percent, 0-100
    static constexpr const char* kEffectsVolume = "Settings.EffectsVolume";  // percent, 0-100
    static constexpr const char* kMute = "Settings.Mute";                    // 1: silent
    static constexpr const char* kQuality = "Settings.Quality";              // 0 low, 1 high
    static constexpr const char* kFrameCap = "Settings.FrameCap";  // frames/s: 30, 60; 0 none
    static constexpr const char* kControls = "Settings.Controls";  // 0 touch, 1 keys, 2 gamepad
    static constexpr const char* kMouseSensitivity = "Settings.MouseSensitivity";  // %, 25-400
    static constexpr const char* kInvertCamera = "Settings.InvertCamera";  // 1: up looks down
    static constexpr const char* kFullscreen = "Settings.Fullscreen";      // 1: whole display
    static constexpr const char* kResolution = "Settings.Resolution";      // window size, see below
    static constexpr const char* kShowFps = "Settings.ShowFps";            // 1: frame-time readout
    static constexpr int kDefaultMusic = 80;
    static constexpr int kDefaultEffects = 100;
    static constexpr int kDefaultQuality = 1;
    static constexpr int kDefaultFrameCap = 60;
    static constexpr float kLowRenderScale = 0.75f;
    // Low: round shapes within 3 pixels of their outline, nothing under 4 pixels across drawn.
    static constexpr float kLowOutlineTolerance = 3;
    static constexpr float kLowSmallestOnScreen = 4;
    static constexpr int kMinSensitivity = 25;
    static constexpr int kMaxSensitivity = 400;
    static constexpr int kDefaultSensitivity = 100;
    struct Resolution {
        int width, height;
    };
    // The window sizes offered; "Settings.Resolution" is an index into them.
    static constexpr Resolution kResolutions[] = {
        {1280, 720}, {1600, 900}, {1920, 1080}, {1024, 576}};
    static constexpr int kResolutionCount = 4;
    static constexpr float kLowEffectsDetail = 0.5f;
    enum Controls { kTouch = 0, kKeys = 1, kGamepad = 2 };

    explicit GameSettings(engine::World& world) : world_(world) {}

    int music() const;
    int effects() const;
    bool muted() const;
    int quality() const;
    int frameCap() const;  // 30, 60 or 0 (no limit); anything else saved reads as the default
    int controls() const;
    int mouseSensitivity() const;  // percent
    bool invertCamera() const;
    bool fullscreen() const;
    int resolution() const;  // index into kResolutions
    bool showFps() const;

    // Each saves its value (kept within its range) and applies it to the live scene.
    void SetMusic(int percent);
    void SetEffects(int percent);
    void SetMuted(bool muted);
    void SetQuality(int quality);
    void SetFrameCap(int framesPerSecond);
    void SetControls(int controls);
    void SetMouseSensitivity(int percent);
    void SetInvertCamera(bool inverted);
    void SetFullscreen(bool fullscreen);
    void SetResolution(int index);
    void SetShowFps(bool shown);
    // Every setting and binding back to the game's defaults.
    void ResetToDefaults();

    // Saved values out of their range are put back in it (and saved so), one log line each;
    // done once when the settings are installed.
    void Repair();
    // The player's bindings over the game's defaults; changing them needs an Apply.
    ControlBindings bindings() const;

    void Apply();
    void SceneLoaded(engine::Scene&) override { Apply(); }
    void SceneUnloading(engine::Scene&) override;

private:
    struct Base {
        engine::Ref<engine::AudioSource> source;  // a gone source's address may be reused
        float volume;
        bool mute;
    };
    struct LightBase {
        engine::Ref<engine::Light> light;
        bool shadows;
    };
    struct GraphicBase {
        engine::Ref<engine::Graphic> graphic;
        bool enabled;
    };
    void ShowTouchControls(engine::GameObject& control, bool shown);
    engine::Store& store() const;

    engine::World& world_;
    // What the scene gave each source and light, so a setting scales it instead of replacing it.
    std::map<const engine::AudioSource*, Base> sources_;
    std::map<const engine::Light*, LightBase> lights_;
    std::map<const engine::Graphic*, GraphicBase> graphics_;
};

// Puts the settings in the world (once), repairs what was saved out of range and applies them;
// the program does it at start.
GameSettings& InstallSettings(engine::World& world);

// The settings panel of the main menu and the pause panel: two volume sliders and a button per
// setting that steps it (sound, quality, frame cap, which controls are shown, mouse
// sensitivity, camera inversion, window or fullscreen, window size, frame-time readout), and
// "Reset to defaults". The buttons to the remap and controls screens are click lists.
class SettingsPanel : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Slider> MusicSlider;
    engine::Ref<engine::Slider> EffectsSlider;
    engine::Ref<engine::Text> MuteText;
    engine::Ref<engine::Text> QualityText;
    engine::Ref<engine::Text> FrameCapText;
    engine::Ref<engine::Text> ControlsText;
    engine::Ref<engine::Text> SensitivityText;
    engine::Ref<engine::Text> InvertText;
    engine::Ref<engine::Text> WindowText;
    engine::Ref<engine::Text> ResolutionText;
    engine::Ref<engine::Text> FpsText;

    // The steps of the sensitivity button, percent.
    static constexpr int kSensitivitySteps[] = {25, 50, 75, 100, 150, 200, 300, 400};

    void OnEnable() override;

    void SetMusicVolume(float value);
    void SetEffectsVolume(float value);
    void ToggleMute();
    void ToggleQuality();
    void NextFrameCap();
    void NextControls();
    void NextSensitivity();
    void ToggleInvertCamera();
    void ToggleFullscreen();
    void NextResolution();
    void ToggleFps();
    void ResetAll();

private:
    void Show();
};

}  // namespace game
