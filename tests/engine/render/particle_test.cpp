/*
 * Loads one ParticleBurst from JSON into a seeded world and checks how many particles live, and
 * where they are, as game time passes in set steps. The constructor installs the render system
 * first and then loads, so a one-shot burst that plays on awake already has its particles when the
 * test body starts. The tests then alternate Step with reads of particles(), and restart or end
 * the effect with Play and Stop.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/RenderSystem.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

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
    ASSERT_EQ(t.burst->particles().size(), 40u);
    t.Step(5, 0.02f);
    // Five steps of 0.02 s are 0.1 s of a 0.5 s lifetime, too soon for a particle to have died.
    EXPECT_EQ(t.burst->particles().size(), 40u);
    for (const Particle& p : t.burst->particles()) {
        EXPECT_GT(glm::length(p.position - Vec3(0, 1, 0)), 0.05f) << "every particle moves out";
    }
    std::vector<InstanceData> drawn;
    t.system->CollectParticles(drawn);
    EXPECT_EQ(drawn.size(), 40u);
    // They shrink and fade as they age.
    EXPECT_LT(drawn[0].color.a, 1);

    // With the first five this makes 35 steps, or 0.7 s, so the 0.5 s lifetime is over.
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
    EXPECT_LE(steady, 50u);
    float meanY = 0;
    for (const Particle& p : t.burst->particles())
        meanY += p.position.y;
    // The emitter stands at height 1, so a mean above 1.2 needs a real climb, not just scatter
    // round the start.
    EXPECT_GT(meanY / static_cast<float>(steady), 1.2f) << "flames rise";

    t.burst->Stop();
    t.Step(60, 0.02f);
    // 1.2 s outlasts the 1 s lifetime, so even a particle born just before Stop is gone.
    EXPECT_TRUE(t.burst->particles().empty());
    EXPECT_FALSE(t.burst->isPlaying());
}

TEST(ParticleBurst, FrozenGameTimeFreezesParticlesAndTheSameSeedGivesTheSameFlight) {
    ParticleWorld a(R"({"count": 10})", 7), b(R"({"count": 10})", 7);
    a.Step(3);
    b.Step(3);
    ASSERT_EQ(a.burst->particles().size(), b.burst->particles().size());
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
    EXPECT_EQ(t.burst->particles().size(), 5u);
}

}  // namespace
