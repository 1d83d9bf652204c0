/*
 * Loads a world with one cloudy sky object and checks what its render system and sky component
 * report. SkyWorld builds that world from a seed, so worlds differing in nothing but the seed can
 * be compared. The first test steps game time and reads the cloud offset; the second changes the
 * display settings and the object's active state, stepping after each settings change so that the
 * shown cloud cover follows.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/DisplaySettings.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sky.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

struct SkyWorld : TestWorld {
    explicit SkyWorld(int seed) : TestWorld(RegisterRenderClasses) {
        system = &InstallRenderSystem(*world);
        Load(R"({"objects": [{"name": "Sky", "components": [{"type": "Sky", "fields": {
            "seed": )" +
             std::to_string(seed) + R"(, "cloudCover": 0.6, "wind": [2, 0, 1]}}]}]})");
        sky = Find("Sky").GetComponent<Sky>();
    }
    RenderSystem* system;
    Sky* sky;
};

TEST(Sky, TheSeedPlacesTheCloudsAndGameTimeDriftsThem) {
    SkyWorld a(3), b(3), c(4);
    EXPECT_EQ(a.system->sky(), a.sky);
    EXPECT_EQ(a.sky->cloudOffset(), b.sky->cloudOffset());
    EXPECT_NE(a.sky->cloudOffset(), c.sky->cloudOffset());

    const Vec3 start = a.sky->cloudOffset();
    a.Step(50, 0.02f);  // one second of wind (2, 0, 1)
    EXPECT_NEAR(a.sky->cloudOffset().x - start.x, 2.0f, 1e-3f);
    EXPECT_NEAR(a.sky->cloudOffset().z - start.z, 1.0f, 1e-3f);
    // Step still passes 0.02 seconds a frame here, so a drift that ignored the time scale would
    // move the clouds by another 0.8 along x.
    a.world->time().timeScale = 0;
    const Vec3 paused = a.sky->cloudOffset();
    a.Step(20, 0.02f);
    EXPECT_EQ(a.sky->cloudOffset(), paused);
}

TEST(Sky, LowEffectsDetailClearsTheCloudsAndSwitchingOffLeavesThePlainColour) {
    SkyWorld t(1);
    auto& display = t.world->Add(std::make_unique<DisplaySettings>());
    t.Step();
    EXPECT_FLOAT_EQ(t.sky->shownCloudCover(), 0.6f);
    display.effectsDetail = 0.5f;
    t.Step();
    EXPECT_FLOAT_EQ(t.sky->shownCloudCover(), 0.0f);

    t.Find("Sky").SetActive(false);
    EXPECT_EQ(t.system->sky(), nullptr);
}

}  // namespace
