#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderSystem;

// The sky behind a scene: a gradient from the horizon up to the zenith, a ground colour below
// the horizon, and clouds drifting on a layer high over the camera. It is drawn where a camera
// clears its colour, in place of the plain colour; the first sky enabled is used. The cloud
// pattern comes from `seed` alone, so the same seed shows the same sky.
class Sky : public Component {
public:
    Color zenithColor{0.22f, 0.42f, 0.78f, 1};
    Color horizonColor{0.68f, 0.76f, 0.86f, 1};
    Color groundColor{0.36f, 0.42f, 0.34f, 1};  // below the horizon, past every mesh
    Color cloudColor{1, 1, 1, 1};
    float cloudCover = 0.45f;     // share of the sky under cloud, 0..1
    float cloudScale = 1.5f;      // cloud features across one unit of the layer; larger is smaller
    Vec3 wind{0.01f, 0, 0.004f};  // cloud layer units per second
    int seed = 1;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Cloud cover as drawn: none while the display settings' effectsDetail is below 1.
    float shownCloudCover() const { return cloudsShown_ ? cloudCover : 0.0f; }
    // Where the cloud pattern starts (from the seed) plus how far the wind moved it.
    Vec3 cloudOffset() const;

private:
    RenderSystem* system_ = nullptr;
    bool cloudsShown_ = true;
    Vec3 drift_{0};  // game time drives it: a paused game holds its clouds still
};

}  // namespace engine
