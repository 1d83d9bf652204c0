/*
 * Small scene behaviours that share no state with each other: a frame-time label, two spinners, a
 * switch that applies the saved robot, and a clamp for a crosshair. Those that act do so from
 * engine callbacks, Start for the one-time choice and Update or OnGUI for per-frame work. The Bind
 * methods register each class by name, along with the fields listed there.
 */
#include "game/frontend/DisplayUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/data/Reflect.h"
#include "engine/save/Store.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UISystem.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"

namespace game {

void FPSDisplay::Update() {
    // Moves a tenth of the way to the newest frame time, so one slow frame barely shows: 0.020 s
    // held and 0.030 s measured give 0.021 s. It climbs from 0, so the first readings come out too
    // short.
    deltaTime += (world().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

std::string FPSDisplay::Readout(float seconds) {
    char text[64];
    // Before the first Update the duration is 0, and the test turns that into 0 fps instead of a
    // division by zero. 0.02 s reads "20.0 ms (50 fps)".
    const double fps = seconds > 0 ? 1.0 / seconds : 0.0;
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", seconds * 1000.0, fps);
    return text;
}

void FPSDisplay::OnGUI() {
    auto& ui = world().Get<engine::UISystem>();
    const int w = ui.screenWidth();
    const int h = ui.screenHeight();
    const engine::Rect area{0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    world().Get<engine::Overlay>().Label(area, Readout(deltaTime), h * 2 / 10,
                                         engine::Color{0, 0, 0.5f, 1});
}

void FPSDisplay::Bind(engine::ClassRegistry& r) {
    engine::Class<FPSDisplay>(r, "FPSDisplay");
}

void Rotate::Update() {
    transform().Rotate(engine::Vec3{0, 50, 0});
}

void Rotate::Bind(engine::ClassRegistry& r) {
    engine::Class<Rotate>(r, "Rotate").Field("cube", &Rotate::cube);
}

void rotation::Update() {
    // Scaling by the frame time keeps the turn independent of the frame rate: speed 50 over 0.02 s
    // is 1 degree.
    transform().Rotate(engine::Vec3{world().time().deltaTime * static_cast<float>(speed), 0, 0});
}

void rotation::Bind(engine::ClassRegistry& r) {
    engine::Class<rotation>(r, "rotation").Field("speed", &rotation::speed);
}

void RobotMaterial::Start() {
    // Saved body -> rig entry, body entry; the rig and body orders differ for 1 and 2.
    static constexpr int kChoices[3][2] = {{0, 0}, {2, 1}, {1, 2}};
    auto& animator = gameObject().Require<engine::Animator>();
    // A saved 1 picks rig 2 and body 1. A value outside 0 to 2 matches no row, so the rig and
    // bodies stay as the scene set them. Nothing here hides the other bodies.
    for (int saved = 0; saved < 3; ++saved) {
        if (Prefs(*this).GetInt(keys::kRobot) != saved) continue;
        animator.SetAvatar(Avatar[kChoices[saved][0]]);
        Robo[kChoices[saved][1]]->SetActive(true);
    }
}

void RobotMaterial::Bind(engine::ClassRegistry& r) {
    engine::Class<RobotMaterial>(r, "RobotMaterial")
        .Field("Avatar", &RobotMaterial::Avatar)
        .Field("Robo", &RobotMaterial::Robo);
}

void CrosshairMovment::Update() {
    // Reads this object's own position but writes the clamped one to OriginTransform, so x 1200
    // becomes 993 there while z passes through unchanged.
    const engine::Vec3 local = transform().localPosition();
    movementx = std::clamp(local.x, kMinX, kMaxX);
    movementy = std::clamp(local.y, kMinY, kMaxY);
    OriginTransform->SetLocalPosition({movementx, movementy, local.z});
}

void CrosshairMovment::Bind(engine::ClassRegistry& r) {
    engine::Class<CrosshairMovment>(r, "CrosshairMovment")
        .Field("RotationSpeed", &CrosshairMovment::RotationSpeed)
        .Field("OriginTransform", &CrosshairMovment::OriginTransform)
        .Field("movementy", &CrosshairMovment::movementy)
        .Field("movementx", &CrosshairMovment::movementx);
}

void csAnimationPlay::Bind(engine::ClassRegistry& r) {
    engine::Class<csAnimationPlay>(r, "csAnimationPlay");
}

}  // namespace game
