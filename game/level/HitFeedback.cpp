/*
 * Turns a hit into a short screen flash and a camera shake. Hit fills a countdown in seconds,
 * Update drains it, and flash() turns what is left into a strength from 0 to 1 that OnGUI paints
 * as nested frames along the screen's edges.
 */
#include "game/level/HitFeedback.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UISystem.h"

namespace game {

engine::Ref<HitFeedback> HitFeedback::instance;

namespace {

constexpr int kBands = 4;  // per edge, each fainter towards the middle: a soft edge

}  // namespace

void HitFeedback::Bind(engine::ClassRegistry& registry) {
    engine::Class<HitFeedback>(registry, "HitFeedback")
        .Field("follow", &HitFeedback::follow)
        .Field("rig", &HitFeedback::rig)
        .Field("flashColor", &HitFeedback::flashColor)
        .Field("flashSeconds", &HitFeedback::flashSeconds)
        .Field("edge", &HitFeedback::edge)
        .Field("shakeMetres", &HitFeedback::shakeMetres)
        .Field("shakeSeconds", &HitFeedback::shakeSeconds)
        .Method("Hit", &HitFeedback::Hit);
}

void HitFeedback::ResetClassState() {
    instance.Reset();
}

void HitFeedback::OnEnable() {
    instance = this;
}

// Cameras assigned beforehand are kept. A search that finds none leaves the reference empty, which
// Hit allows for.
void HitFeedback::Start() {
    if (!follow.TryGet()) follow = world().FindObjectOfType<engine::FollowCamera>();
    if (!rig.TryGet()) rig = world().FindObjectOfType<engine::FreeLookCam>();
}

void HitFeedback::Update() {
    flashLeft_ = std::max(0.0f, flashLeft_ - world().time().deltaTime);
}

void HitFeedback::Hit() {
    // Set, not added: a second hit during a flash restarts it at full length.
    flashLeft_ = std::max(flashSeconds, 0.0f);
    if (engine::FollowCamera* camera = follow.TryGet()) camera->Shake(shakeMetres, shakeSeconds);
    if (engine::FreeLookCam* look = rig.TryGet()) look->Shake(shakeMetres, shakeSeconds);
}

float HitFeedback::flash() const {
    // The test avoids dividing by zero, and the clamp holds the result at 1 if flashSeconds is
    // lowered mid-flash. With 0.35 seconds set and 0.175 left, the strength is 0.5.
    return flashSeconds > 0 ? std::clamp(flashLeft_ / flashSeconds, 0.0f, 1.0f) : 0.0f;
}

void HitFeedback::OnGUI() {
    const float strength = flash();
    if (strength <= 0) return;
    auto& ui = world().Get<engine::UISystem>();
    const auto w = static_cast<float>(ui.screenWidth());
    const auto h = static_cast<float>(ui.screenHeight());
    // On a 1920 x 1080 screen with edge 0.09, each band is 1080 x 0.09 / 4 = 24.3 wide. The 0.5
    // limit stops the innermost frame at the middle, so no rectangle gets a negative size.
    const float band = std::min(w, h) * std::clamp(edge, 0.0f, 0.5f) / kBands;
    auto& overlay = world().Get<engine::Overlay>();
    for (int i = 0; i < kBands; ++i) {
        engine::Color c = flashColor;
        // At full strength the bands take 1, 0.75, 0.5 and 0.25 of the colour's alpha, from the
        // edge inwards.
        c.a *= strength * static_cast<float>(kBands - i) / kBands;
        const float in = band * static_cast<float>(i);
        overlay.Fill({in, in, w - 2 * in, band}, c);                               // top
        overlay.Fill({in, h - in - band, w - 2 * in, band}, c);                    // bottom
        // The side strips start below the top strip and end above the bottom one, so the corners
        // are not painted twice and stay as faint as the rest.
        overlay.Fill({in, in + band, band, h - 2 * in - 2 * band}, c);             // left
        overlay.Fill({w - in - band, in + band, band, h - 2 * in - 2 * band}, c);  // right
    }
}

}  // namespace game
