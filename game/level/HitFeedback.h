#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/packages/FollowCamera.h"
#include "engine/packages/FreeLookCam.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// What a player sees when the robot is hit: the screen's edges flash and fade, and the camera
// (the follow camera and the free-look rig, whichever is shown) shakes a little. The robot's hit
// points call Hit on the one enabled last. Game time drives the flash, so a paused game holds it.
class HitFeedback : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();
    static engine::Ref<HitFeedback> instance;  // the one enabled last

    engine::Ref<engine::FollowCamera> follow;  // shaken on a hit; empty: the scene's first
    engine::Ref<engine::FreeLookCam> rig;      // shaken on a hit; empty: the scene's first
    engine::Color flashColor{0.95f, 0.12f, 0.05f, 0.5f};  // at the very edge, at the hit
    float flashSeconds = 0.35f;                           // > 0
    float edge = 0.09f;         // share of the screen's shorter side the flash reaches in, 0-0.5
    float shakeMetres = 0.25f;  // >= 0
    float shakeSeconds = 0.3f;  // > 0

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    void Hit();
    // How strong the flash is now: 1 at a hit, 0 once it has faded.
    float flash() const;

private:
    float flashLeft_ = 0;  // seconds
};

}  // namespace game
