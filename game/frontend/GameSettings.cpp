/*
 * Keeps the player's settings in the world's Store and puts them into effect. Getters read the
 * store on each call and bring what they find into range; setters limit the value, write it and
 * call Apply, which pushes the whole set into the display, the input map and the scene's sounds,
 * lights and touch controls. Apply scales from base values remembered per component, which
 * SceneUnloading drops. SettingsPanel reaches the settings through InstallSettings, and its button
 * handlers call Show afterwards to refresh the labels.
 */
#include "game/frontend/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/DisplaySettings.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/save/Store.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Slider.h"

namespace game {

engine::Store& GameSettings::store() const {
    return world_.Get<engine::Store>();
}

// Clamped on reading as well as on writing, so a bad number in the store, say 250, still gives
// Apply a volume of 100.
int GameSettings::music() const {
    return std::clamp(store().GetInt(kMusicVolume, kDefaultMusic), 0, 100);
}
int GameSettings::effects() const {
    return std::clamp(store().GetInt(kEffectsVolume, kDefaultEffects), 0, 100);
}
// Only a stored 1 counts as muted; any other number reads as sound on.
bool GameSettings::muted() const {
    return store().GetInt(kMute) == 1;
}
int GameSettings::quality() const {
    return std::clamp(store().GetInt(kQuality, kDefaultQuality), 0, 1);
}

int GameSettings::frameCap() const {
    const int cap = store().GetInt(kFrameCap, kDefaultFrameCap);
    // 0 stands for no cap. A saved 45 is not snapped to the nearest choice but read as the
    // default.
    return cap == 30 || cap == 60 || cap == 0 ? cap : kDefaultFrameCap;
}
int GameSettings::controls() const {
    return std::clamp(store().GetInt(kControls, kTouch), 0, 2);
}
int GameSettings::mouseSensitivity() const {
    return std::clamp(store().GetInt(kMouseSensitivity, kDefaultSensitivity), kMinSensitivity,
                      kMaxSensitivity);
}
bool GameSettings::invertCamera() const {
    return store().GetInt(kInvertCamera) == 1;
}
bool GameSettings::fullscreen() const {
    return store().GetInt(kFullscreen) == 1;
}
// The result indexes kResolutions in Apply and Show without a further check, so it must stay below
// kResolutionCount.
int GameSettings::resolution() const {
    return std::clamp(store().GetInt(kResolution), 0, kResolutionCount - 1);
}
bool GameSettings::showFps() const {
    return store().GetInt(kShowFps) == 1;
}

void GameSettings::SetMusic(int percent) {
    store().SetInt(kMusicVolume, std::clamp(percent, 0, 100));
    Apply();
}
void GameSettings::SetEffects(int percent) {
    store().SetInt(kEffectsVolume, std::clamp(percent, 0, 100));
    Apply();
}
void GameSettings::SetMuted(bool muted) {
    store().SetInt(kMute, muted ? 1 : 0);
    Apply();
}
void GameSettings::SetQuality(int quality) {
    store().SetInt(kQuality, std::clamp(quality, 0, 1));
    Apply();
}
void GameSettings::SetFrameCap(int framesPerSecond) {
    // Every value but 30 and 0, 60 included, is stored as kDefaultFrameCap.
    store().SetInt(kFrameCap, framesPerSecond == 30 || framesPerSecond == 0 ? framesPerSecond
                                                                            : kDefaultFrameCap);
    Apply();
}
void GameSettings::SetControls(int controls) {
    store().SetInt(kControls, std::clamp(controls, 0, 2));
    Apply();
}

void GameSettings::SetMouseSensitivity(int percent) {
    store().SetInt(kMouseSensitivity, std::clamp(percent, kMinSensitivity, kMaxSensitivity));
    Apply();
}
void GameSettings::SetInvertCamera(bool inverted) {
    store().SetInt(kInvertCamera, inverted ? 1 : 0);
    Apply();
}
void GameSettings::SetFullscreen(bool fullscreen) {
    store().SetInt(kFullscreen, fullscreen ? 1 : 0);
    Apply();
}
void GameSettings::SetResolution(int index) {
    store().SetInt(kResolution, std::clamp(index, 0, kResolutionCount - 1));
    Apply();
}
void GameSettings::SetShowFps(bool shown) {
    store().SetInt(kShowFps, shown ? 1 : 0);
    Apply();
}

namespace {
// A saved setting and the values it may take: a range, or (frame cap) a few values.
struct Range {
    const char* key;
    int low, high, fallback;
    // Empty when all of low to high is allowed; otherwise a value missing from this list is
    // replaced by fallback.
    std::vector<int> only = {};
};
// Repair and ResetToDefaults both walk this table, so a setting left out of it is neither repaired
// nor reset. Limits and fallbacks have to agree with those in the getters and setters above.
const std::vector<Range>& Ranges() {
    using S = GameSettings;
    static const std::vector<Range> ranges = {
        {S::kMusicVolume, 0, 100, S::kDefaultMusic},
        {S::kEffectsVolume, 0, 100, S::kDefaultEffects},
        {S::kMute, 0, 1, 0},
        {S::kQuality, 0, 1, S::kDefaultQuality},
        {S::kFrameCap, 0, 60, S::kDefaultFrameCap, {0, 30, 60}},
        {S::kControls, 0, 2, S::kTouch},
        {S::kMouseSensitivity, S::kMinSensitivity, S::kMaxSensitivity, S::kDefaultSensitivity},
        {S::kInvertCamera, 0, 1, 0},
        {S::kFullscreen, 0, 1, 0},
        {S::kResolution, 0, S::kResolutionCount - 1, 0},
        {S::kShowFps, 0, 1, 0},
    };
    return ranges;
}
}  // namespace

void GameSettings::Repair() {
    for (const Range& r : Ranges()) {
        // A setting never saved stays absent, so its getter goes on supplying the default.
        if (!store().HasKey(r.key)) continue;
        const int saved = store().GetInt(r.key);
        int fixed = std::clamp(saved, r.low, r.high);
        // The clamp alone would let a frame cap of 45 through, as it lies within 0 to 60; it is
        // not on the list, so the fallback replaces it. This tests the saved value, not the
        // clamped one, so 100 also ends at the fallback rather than at 60.
        if (!r.only.empty() && std::find(r.only.begin(), r.only.end(), saved) == r.only.end())
            fixed = r.fallback;
        // Good values cause neither a warning nor a write.
        if (fixed == saved) continue;
        world_.log().Warning("settings: saved " + std::string(r.key) + " = " +
                             std::to_string(saved) + " is out of range (" + std::to_string(r.low) +
                             " to " + std::to_string(r.high) + "); using " + std::to_string(fixed));
        store().SetInt(r.key, fixed);
    }
    bindings().Repair();
}

void GameSettings::ResetToDefaults() {
    for (const Range& r : Ranges())
        if (store().HasKey(r.key)) store().SetInt(r.key, r.fallback);
    // Reset before Apply, which builds the input map from these bindings.
    bindings().ResetToDefaults();
    Apply();
}

// Makes a new object over the store and the world's log on each call, so callers don't share one.
ControlBindings GameSettings::bindings() const {
    return ControlBindings(store(), world_.log());
}

// Can run any number of times: volumes, mutes, shadows and graphics are worked out from their
// remembered bases, not from what the last run left. It reaches only the objects in the scene at
// the time of the call, so ones added later keep their own values until the next run.
void GameSettings::Apply() {
    const float music = static_cast<float>(this->music()) / 100.0f;
    const float effects = static_cast<float>(this->effects()) / 100.0f;
    const bool silent = muted();
    // The one quality switch drives light shadows and the four display detail values below.
    const bool shadows = quality() >= 1;
    const bool touch = controls() == kTouch;
    auto& display = world_.Get<engine::DisplaySettings>();
    display.renderScale = shadows ? 1.0f : kLowRenderScale;
    display.effectsDetail = shadows ? 1.0f : kLowEffectsDetail;
    display.outlineTolerance = shadows ? 1.0f : kLowOutlineTolerance;
    display.smallestOnScreen = shadows ? 0.0f : kLowSmallestOnScreen;
    display.targetFrameRate = frameCap();
    display.fullscreen = fullscreen();
    display.windowWidth = kResolutions[resolution()].width;
    display.windowHeight = kResolutions[resolution()].height;
    display.showFrameTime = showFps();
    if (auto* input = world_.Find<engine::Input>())
        input->SetMap(bindings().Map(mouseSensitivity(), invertCamera()));
    world_.scene().ForEachObject([&](engine::GameObject& object) {
        if (object.GetComponent<engine::OnScreenJoystick>() ||
            object.GetComponent<engine::OnScreenButton>()) {
            ShowTouchControls(object, touch);
        }
        for (auto* source : object.GetComponents<engine::AudioSource>()) {
            auto base = sources_.find(source);
            // The map is keyed by address, and a new source can occupy the address of a destroyed
            // one. The stored reference then no longer leads to this source, so the entry is
            // replaced instead of lending it the old one's volume. Lights and graphics are checked
            // the same way.
            if (base == sources_.end() || base->second.source.TryGet() != source) {
                base = sources_.insert_or_assign(source, Base{source, source->volume, source->mute})
                           .first;
            }
            // Looping sources count as music, the rest as effects. A base of 0.8 with music at 50
            // gives 0.4, and still 0.4 on the next run; scaling the current volume would sink to
            // 0.2.
            source->volume = base->second.volume * (source->loop ? music : effects);
            // A source that was muted by itself stays muted when the player turns the sound on.
            source->mute = base->second.mute || silent;
        }
        for (auto* light : object.GetComponents<engine::Light>()) {
            auto base = lights_.find(light);
            if (base == lights_.end() || base->second.light.TryGet() != light) {
                base = lights_.insert_or_assign(light, LightBase{light, light->shadows}).first;
            }
            // High quality gives shadows back only to lights that had them at first sight.
            light->shadows = base->second.shadows && shadows;
        }
    });
}

// Keys and pads need no sticks on the screen: their drawing and their touch area go, the
// control itself stays (so what switches it on and off is not disturbed).
void GameSettings::ShowTouchControls(engine::GameObject& control, bool shown) {
    std::vector<engine::Graphic*> graphics;
    // Inactive children are included, so one switched on later doesn't appear while touch controls
    // are hidden.
    control.GetComponentsInChildren<engine::Graphic>(graphics, /*includeInactive=*/true);
    for (engine::Graphic* graphic : graphics) {
        auto base = graphics_.find(graphic);
        if (base == graphics_.end() || base->second.graphic.TryGet() != graphic) {
            base =
                graphics_.insert_or_assign(graphic, GraphicBase{graphic, graphic->enabled()}).first;
        }
        graphic->SetEnabled(base->second.enabled && shown);
    }
}

// The maps hold bases only for the scene being left. Emptying them while its objects live on would
// make the next Apply take already scaled volumes for bases.
void GameSettings::SceneUnloading(engine::Scene&) {
    sources_.clear();
    lights_.clear();
    graphics_.clear();
}

// The first call creates the settings, repairs the saved values and then applies them; later calls
// return the same object, which the world owns, without applying again.
GameSettings& InstallSettings(engine::World& world) {
    if (auto* settings = world.Find<GameSettings>()) return *settings;
    auto& settings = world.Add(std::make_unique<GameSettings>(world));
    settings.Repair();
    settings.Apply();
    return settings;
}

void SettingsPanel::OnEnable() {
    Show();
}

// Sliders are set without notifying, so filling in the panel isn't reported as a change by the
// player.
void SettingsPanel::Show() {
    auto& settings = InstallSettings(world());
    MusicSlider->SetValueWithoutNotify(static_cast<float>(settings.music()) / 100.0f);
    EffectsSlider->SetValueWithoutNotify(static_cast<float>(settings.effects()) / 100.0f);
    MuteText->text = settings.muted() ? "Sound: off" : "Sound: on";
    QualityText->text = settings.quality() >= 1 ? "Quality: high" : "Quality: low";
    const int cap = settings.frameCap();
    FrameCapText->text = cap == 0 ? "Frame cap: none" : "Frame cap: " + std::to_string(cap);
    // Ordered by the stored value, 0 to 2, to which controls() clamps.
    static constexpr const char* kControlNames[] = {"Controls: touch", "Controls: keys",
                                                    "Controls: gamepad"};
    ControlsText->text = kControlNames[settings.controls()];
    SensitivityText->text = "Mouse: " + std::to_string(settings.mouseSensitivity()) + "%";
    InvertText->text = settings.invertCamera() ? "Camera: inverted" : "Camera: normal";
    WindowText->text = settings.fullscreen() ? "Display: fullscreen" : "Display: window";
    const GameSettings::Resolution size = GameSettings::kResolutions[settings.resolution()];
    ResolutionText->text =
        "Window: " + std::to_string(size.width) + "x" + std::to_string(size.height);
    FpsText->text = settings.showFps() ? "FPS readout: on" : "FPS readout: off";
}

void SettingsPanel::NextSensitivity() {
    auto& settings = InstallSettings(world());
    const int now = settings.mouseSensitivity();
    int next = kSensitivitySteps[0];
    // Takes the first step above the current value, which relies on the steps ascending. A value
    // between two steps moves up to the next one; at or past the last step, next keeps the first
    // and the choice wraps round.
    for (int step : kSensitivitySteps) {
        if (step > now) {
            next = step;
            break;
        }
    }
    settings.SetMouseSensitivity(next);
    Show();
}

void SettingsPanel::ToggleInvertCamera() {
    auto& settings = InstallSettings(world());
    settings.SetInvertCamera(!settings.invertCamera());
    Show();
}

void SettingsPanel::ToggleFullscreen() {
    auto& settings = InstallSettings(world());
    settings.SetFullscreen(!settings.fullscreen());
    Show();
}

void SettingsPanel::NextResolution() {
    auto& settings = InstallSettings(world());
    settings.SetResolution((settings.resolution() + 1) % GameSettings::kResolutionCount);
    Show();
}

void SettingsPanel::ToggleFps() {
    auto& settings = InstallSettings(world());
    settings.SetShowFps(!settings.showFps());
    Show();
}

void SettingsPanel::ResetAll() {
    InstallSettings(world()).ResetToDefaults();
    Show();
}

void SettingsPanel::SetMusicVolume(float value) {
    // Turns the slider's 0 to 1 into a percentage, rounding to the nearest: 0.378 becomes 38,
    // where a plain cast would give 37. The slider already shows the new value, so Show isn't
    // called.
    InstallSettings(world()).SetMusic(static_cast<int>(std::lround(value * 100)));
}

void SettingsPanel::SetEffectsVolume(float value) {
    InstallSettings(world()).SetEffects(static_cast<int>(std::lround(value * 100)));
}

void SettingsPanel::ToggleMute() {
    auto& settings = InstallSettings(world());
    settings.SetMuted(!settings.muted());
    Show();
}

void SettingsPanel::ToggleQuality() {
    auto& settings = InstallSettings(world());
    settings.SetQuality(settings.quality() >= 1 ? 0 : 1);
    Show();
}

void SettingsPanel::NextFrameCap() {
    auto& settings = InstallSettings(world());
    const int cap = settings.frameCap();
    // Cycles 30, 60, none and back to 30.
    settings.SetFrameCap(cap == 30 ? 60 : cap == 60 ? 0 : 30);
    Show();
}

void SettingsPanel::NextControls() {
    auto& settings = InstallSettings(world());
    settings.SetControls((settings.controls() + 1) % 3);
    Show();
}

// The strings are registered apart from the C++ identifiers: renaming a member leaves its
// registered name as it was, and a new handler can't be found by name until it is listed here.
void SettingsPanel::Bind(engine::ClassRegistry& r) {
    engine::Class<SettingsPanel>(r, "SettingsPanel")
        .Field("MusicSlider", &SettingsPanel::MusicSlider)
        .Field("EffectsSlider", &SettingsPanel::EffectsSlider)
        .Field("MuteText", &SettingsPanel::MuteText)
        .Field("QualityText", &SettingsPanel::QualityText)
        .Field("FrameCapText", &SettingsPanel::FrameCapText)
        .Field("ControlsText", &SettingsPanel::ControlsText)
        .Field("SensitivityText", &SettingsPanel::SensitivityText)
        .Field("InvertText", &SettingsPanel::InvertText)
        .Field("WindowText", &SettingsPanel::WindowText)
        .Field("ResolutionText", &SettingsPanel::ResolutionText)
        .Field("FpsText", &SettingsPanel::FpsText)
        .Method("SetMusicVolume", &SettingsPanel::SetMusicVolume)
        .Method("SetEffectsVolume", &SettingsPanel::SetEffectsVolume)
        .Method("ToggleMute", &SettingsPanel::ToggleMute)
        .Method("ToggleQuality", &SettingsPanel::ToggleQuality)
        .Method("NextFrameCap", &SettingsPanel::NextFrameCap)
        .Method("NextControls", &SettingsPanel::NextControls)
        .Method("NextSensitivity", &SettingsPanel::NextSensitivity)
        .Method("ToggleInvertCamera", &SettingsPanel::ToggleInvertCamera)
        .Method("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
        .Method("NextResolution", &SettingsPanel::NextResolution)
        .Method("ToggleFps", &SettingsPanel::ToggleFps)
        .Method("ResetAll", &SettingsPanel::ResetAll);
}

}  // namespace game
