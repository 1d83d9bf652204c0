/*
 * Keeps a short list of score numbers placed in the world and draws them over the scene. The
 * static Show reaches the component enabled last through `instance` and appends an entry. Update
 * ages the entries by game time and drops the expired ones. OnGUI derives each entry's place and
 * opacity from its age alone, so drawing changes no state.
 */
#include "game/level/PointsPopups.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UISystem.h"

namespace game {

engine::Ref<PointsPopups> PointsPopups::instance;

void PointsPopups::Bind(engine::ClassRegistry& registry) {
    engine::Class<PointsPopups>(registry, "PointsPopups")
        .Field("riseSpeed", &PointsPopups::riseSpeed)
        .Field("seconds", &PointsPopups::seconds)
        .Field("fontSize", &PointsPopups::fontSize)
        .Field("color", &PointsPopups::color);
}

void PointsPopups::ResetClassState() {
    instance.Reset();
}

void PointsPopups::Show(const engine::Vec3& where, float points) {
    if (PointsPopups* popups = instance.TryGet(); popups && popups->isActiveAndEnabled())
        popups->Add(where, points);
}

void PointsPopups::OnEnable() {
    instance = this;
}

void PointsPopups::Add(const engine::Vec3& where, float points) {
    // Entries are appended as they come, so the front is the oldest; dropping it before the push
    // holds the list at kMaxShown.
    if (popups_.size() >= kMaxShown) popups_.erase(popups_.begin());
    popups_.push_back(Popup{where, points, 0});
}

void PointsPopups::Update() {
    const float dt = world().time().deltaTime;
    for (Popup& p : popups_)
        p.age += dt;
    // The same floor of 0.01 as in AlphaOf, so an entry goes at the age at which its opacity
    // reaches 0.
    std::erase_if(popups_, [&](const Popup& p) { return p.age >= std::max(seconds, 0.01f); });
}

engine::Vec3 PointsPopups::PositionOf(const Popup& p) const {
    return p.where + engine::Vec3(0, riseSpeed * p.age, 0);
}

float PointsPopups::AlphaOf(const Popup& p) const {
    // With `seconds` at 1.2, an age of 0.3 gives 1 - 0.25 = 0.75. The floor keeps a duration of 0
    // from dividing by zero.
    return std::clamp(1 - p.age / std::max(seconds, 0.01f), 0.0f, 1.0f);
}

void PointsPopups::OnGUI() {
    if (popups_.empty()) return;
    auto* system = world().Find<engine::RenderSystem>();
    if (!system) return;
    const std::vector<engine::Camera*> cameras = system->CamerasInDrawOrder();
    if (cameras.empty()) return;
    // The last camera drawn is the one on top, the one the player sees.
    const engine::Camera& camera = *cameras.back();
    auto& ui = world().Get<engine::UISystem>();
    const auto height = static_cast<float>(ui.screenHeight());
    // Converts the camera's pixels to screen pixels: a camera 720 high on a screen 1080 high gives
    // 1.5.
    const auto scale = height / static_cast<float>(std::max(camera.pixelHeight(), 1));
    // Text keeps its share of the screen height: 28 becomes 42 at 1080 and 14 at 360, but stays at
    // least 8.
    const int size = std::max(8, static_cast<int>(static_cast<float>(fontSize) * height / 720));
    auto& overlay = world().Get<engine::Overlay>();
    for (const Popup& p : popups_) {
        const engine::Vec3 screen = camera.WorldToScreenPoint(PositionOf(p));
        if (screen.z <= 0) continue;  // behind the camera
        char text[32];
        std::snprintf(text, sizeof text, "+%g", static_cast<double>(p.points));
        engine::Color c = color;
        c.a *= AlphaOf(p);
        // Screen points count y up from the bottom and the overlay counts it down from the top,
        // hence the flip.
        const float x = screen.x * scale, y = height - screen.y * scale;
        const auto box = static_cast<float>(size) * 4;
        overlay.Label(
            {x - box / 2, y - static_cast<float>(size) / 2, box, static_cast<float>(size)}, text,
            size, c, engine::TextAnchor::MiddleCenter);
    }
}

}  // namespace game
