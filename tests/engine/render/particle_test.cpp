/*
 * Loads small JSON scenes into a test world, steps it with fixed time steps and checks what
 * particle bursts throw, how long their particles live and which ones reach the drawing. Most
 * checks read the burst's particle list directly, and a few ask the render system for the
 * instances it would draw. Game time moves only through Step, so each particle count follows from
 * steps times step length set against the lifetime.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/DisplaySettings.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/RenderSystem.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// A world with one burst on an object at height 1. `fields` is spliced into the scene as it
// stands, so it must be a complete JSON object. The seed feeds the world, so two worlds given the
// same one can be compared particle by particle.
struct ParticleWorld : TestWorld {
    explicit ParticleWorld(const std::string& fields, std::uint64_t seed = 1)
        : TestWorld(RegisterRenderClasses, seed) {
        system = &InstallRenderSystem(*world);
        Load(R"({"objects": [{"name": "Fire", "position": [0, 1, 0], "components": [
            {"type": "ParticleBurst", "fields": )" +
             fields + "}]}]}");
        burst = Find("Fire").GetComponent<ParticleBurst>();
    }
    RenderSystem* system;
    ParticleBurst* burst;
};

TEST(ParticleBurst, ABurstThrowsItsParticlesOutOnceAndTheyDieWithinTheirLifetime) {
    ParticleWorld t(R"({"count": 40, "lifetime": 0.5, "speed": 6})");
    // No step has run yet, so the whole burst must already be out when loading ends.
    ASSERT_EQ(t.burst->particles().size(), 40u);
    // Five steps make 0.1 s, a fifth of the 0.5 s lifetime: long enough to move and fade, too
    // short for a particle to die.
    t.Step(5, 0.02f);
    EXPECT_EQ(t.burst->particles().size(), 40u);
    for (const Particle& p : t.burst->particles()) {
        EXPECT_GT(glm::length(p.position - Vec3(0, 1, 0)), 0.05f) << "every particle moves out";
    }
    std::vector<InstanceData> drawn;
    t.system->CollectParticles(drawn);
    EXPECT_EQ(drawn.size(), 40u);
    // They shrink and fade as they age.
    EXPECT_LT(drawn[0].color.a, 1);

    // Brings the total to 0.7 s, past the 0.5 s lifetime.
    t.Step(30, 0.02f);
    EXPECT_TRUE(t.burst->particles().empty());
    EXPECT_FALSE(t.burst->isPlaying());
    t.burst->Play();
    EXPECT_EQ(t.burst->particles().size(), 40u);
}

TEST(ParticleBurst, FireKeepsEmittingCountPerLifetimeUntilStopped) {
    ParticleWorld t(R"({"count": 50, "lifetime": 1, "loop": true})");
    t.Step(100, 0.02f);  // two lifetimes: the flame has reached its steady size
    std::size_t steady = t.burst->particles().size();
    EXPECT_GT(steady, 35u);
    // Emitting 50 a second with lives of at most 1 s leaves no more than 50 alive at once.
    EXPECT_LE(steady, 50u);
    float meanY = 0;
    for (const Particle& p : t.burst->particles())
        meanY += p.position.y;
    // The fire sits at height 1, so a mean above 1.2 needs a real climb and not just scatter about
    // the start.
    EXPECT_GT(meanY / static_cast<float>(steady), 1.2f) << "flames rise";

    t.burst->Stop();
    // 1.2 s outlasts the 1 s lifetime, so even a particle emitted just before Stop is gone.
    t.Step(60, 0.02f);
    EXPECT_TRUE(t.burst->particles().empty());
    EXPECT_FALSE(t.burst->isPlaying());
}

TEST(ParticleBurst, FrozenGameTimeFreezesParticlesAndTheSameSeedGivesTheSameFlight) {
    ParticleWorld a(R"({"count": 10})", 7), b(R"({"count": 10})", 7);
    a.Step(3);
    b.Step(3);
    ASSERT_EQ(a.burst->particles().size(), b.burst->particles().size());
    // Positions are compared exactly, without a tolerance: equal seeds and equal steps must repeat
    // the same arithmetic.
    for (std::size_t i = 0; i < a.burst->particles().size(); ++i)
        EXPECT_EQ(a.burst->particles()[i].position, b.burst->particles()[i].position);

    a.world->time().timeScale = 0;
    Vec3 before = a.burst->particles()[0].position;
    a.Step(10);
    EXPECT_EQ(a.burst->particles()[0].position, before);
}

TEST(ParticleBurst, WaitsForPlayWhenNotPlayingOnAwake) {
    ParticleWorld t(R"({"count": 5, "playOnAwake": false})");
    EXPECT_FALSE(t.burst->isPlaying());
    t.Step();
    EXPECT_TRUE(t.burst->particles().empty());
    t.burst->Play();
    // Play throws the burst at once, without waiting for a step.
    EXPECT_EQ(t.burst->particles().size(), 5u);
}

// An effect shown again and again: one burst a switch-on, the first one included, and what a
// burst left frozen while it was off is dropped rather than flying on.
TEST(ParticleBurst, PlayOnEnableThrowsAFreshBurstEachTimeItIsSwitchedOn) {
    ParticleWorld t(R"({"count": 20, "lifetime": 1, "playOnEnable": true})");
    // 20 and not 40: waking and being enabled for the first time must not throw a burst each.
    ASSERT_EQ(t.burst->particles().size(), 20u);
    // Ages the first burst by 0.2 s, so a leftover particle would show below as an age other than
    // 0.
    t.Step(10, 0.02f);
    t.burst->gameObject().SetActive(false);
    t.Step(10, 0.02f);
    t.burst->gameObject().SetActive(true);
    ASSERT_EQ(t.burst->particles().size(), 20u);
    for (const Particle& p : t.burst->particles())
        EXPECT_EQ(p.age, 0);
    // Lets the burst run out, so that the next switch-on is tried from a finished burst as well as
    // from an interrupted one.
    t.Step(60, 0.02f);
    EXPECT_FALSE(t.burst->isPlaying());
    t.burst->gameObject().SetActive(false);
    t.burst->gameObject().SetActive(true);
    EXPECT_EQ(t.burst->particles().size(), 20u);
}

TEST(ParticleBurst, EffectsDetailThinsBurstsAndFireButABurstKeepsOneParticle) {
    struct Case {
        const char* fields;
        float detail;
        std::size_t least, most;  // particles after a burst, or in a steady flame
    };
    // A burst scales with detail, as in 40 * 0.5 = 20, while 1 * 0.1 still leaves one particle. A
    // flame's bounds are looser because its count varies as particles come and go.
    const Case cases[] = {
        {R"({"count": 40})", 1.0f, 40, 40},
        {R"({"count": 40})", 0.5f, 20, 20},
        {R"({"count": 1})", 0.1f, 1, 1},
        {R"({"count": 40})", 0.0f, 4, 4},  // clamped to a tenth
        {R"({"count": 50, "lifetime": 1, "loop": true})", 1.0f, 36, 50},
        {R"({"count": 50, "lifetime": 1, "loop": true})", 0.5f, 18, 25},
    };
    for (const Case& c : cases) {
        // `c.fields + 1` skips the opening brace so that playOnAwake can be put in front. The
        // fields must therefore start with a brace and hold at least one member, or the comma is
        // left dangling.
        ParticleWorld t(R"({"playOnAwake": false, )" + std::string(c.fields + 1));
        // The settings join the world after the scene has loaded. With playOnAwake off, nothing is
        // thrown before the detail is set.
        t.world->Add(std::make_unique<DisplaySettings>()).effectsDetail = c.detail;
        t.burst->Play();
        if (t.burst->loop) t.Step(100, 0.02f);
        const std::size_t n = t.burst->particles().size();
        EXPECT_GE(n, c.least) << c.fields << " at " << c.detail;
        EXPECT_LE(n, c.most) << c.fields << " at " << c.detail;
    }
}

TEST(ParticleBurst, BoundsHoldEveryParticleAsTheyFly) {
    ParticleWorld t(R"({"count": 60, "speed": 9, "size": 0.5, "lifetime": 2})");
    for (int frame = 0; frame < 4; ++frame) {
        t.Step(10, 0.02f);
        // Without this an empty burst would pass, as the loop below would check nothing.
        ASSERT_FALSE(t.burst->particles().empty());
        for (const Particle& p : t.burst->particles()) {
            // 0.87 is just over half the diagonal of a unit cube (0.866), so a particle of size
            // 0.5 reaches about 0.435 from its centre however it is turned.
            EXPECT_LE(glm::length(p.position - t.burst->boundsCentre()) + 0.5f * 0.87f,
                      t.burst->boundsRadius() + 1e-4f);
        }
    }
    EXPECT_GT(t.burst->boundsRadius(), 1.0f) << "the cloud has spread out";
}

// A camera at (0, 1, -10) looking along +z; bursts in front, behind, far aside and just
// aside but large enough to reach into the view.
TEST(ParticleBurst, BurstsOutOfEveryViewAreLeftOutOfTheDrawing) {
    TestWorld t(RegisterRenderClasses);
    RenderSystem& system = InstallRenderSystem(*t.world);
    t.Load(R"({"objects": [
        {"name": "Eye", "position": [0, 1, -10], "components": [{"type": "Camera"}]},
        {"name": "Ahead", "position": [0, 1, 0], "components": [
            {"type": "ParticleBurst", "fields": {"count": 5, "size": 0.2, "speed": 0.1}}]},
        {"name": "Behind", "position": [0, 1, -30], "components": [
            {"type": "ParticleBurst", "fields": {"count": 7, "size": 0.2, "speed": 0.1}}]},
        {"name": "Aside", "position": [60, 1, 0], "components": [
            {"type": "ParticleBurst", "fields": {"count": 11, "size": 0.2, "speed": 0.1}}]},
        {"name": "Large", "position": [14, 1, 0], "components": [
            {"type": "ParticleBurst", "fields": {"count": 13, "size": 10, "speed": 0.1}}]}
    ]})");
    t.Step();
    Camera& eye = *t.Find("Eye").GetComponent<Camera>();
    // Projection times view takes world positions to clip space.
    const std::vector<Mat4> views{eye.projectionMatrix() * eye.viewMatrix()};
    std::vector<InstanceData> drawn;
    // The return value counts bursts left out, not particles: here Behind and Aside. Large is
    // centred 14 m aside, but its particles of size 10 reach about 8.7 m from their centres, to
    // within some 5.3 m of the line of sight.
    EXPECT_EQ(system.CollectParticles(drawn, views), 2);
    EXPECT_EQ(drawn.size(), 5u + 13u);

    drawn.clear();
    EXPECT_EQ(system.CollectParticles(drawn), 0) << "without views nothing is left out";
    EXPECT_EQ(drawn.size(), 5u + 7u + 11u + 13u);
}

}  // namespace
