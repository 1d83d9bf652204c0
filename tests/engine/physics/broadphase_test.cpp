/*
 * Drives SplitBroadphase directly through Bullet's broadphase interface, with no dynamics world
 * around it, and checks it against plain box arithmetic. The fixture keeps its own copy of every
 * box it adds or moves, calls calculateOverlappingPairs as a world would, then compares all pairs
 * of its copies with the pair cache. One test does this on a random field and adds box and ray
 * queries; the other counts the pairs offered to the filter to show that inert proxies are not
 * tried against each other needlessly.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/SplitBroadphase.h"

using namespace engine::physics;

namespace {

// The group bits handed to the broadphase as inert; OfferCount uses the same mask, so both agree
// on what counts as an inert pair.
constexpr int kInert = kKinematicGroup | kStaticGroup;
constexpr std::array<int, 6> kGroups = {kDynamicGroup, kParkedGroup,      kKinematicGroup,
                                        kStaticGroup,  kBodyTriggerGroup, kStaticTriggerGroup};

bool Takes(int groupA, int groupB) {
    // Both sides must accept: each group has to be in the other's mask. This mirrors the test
    // OfferCount makes on the proxies.
    return (groupA & MaskOf(groupB)) && (groupB & MaskOf(groupA));
}

bool Overlap(const btVector3& minA, const btVector3& maxA, const btVector3& minB,
             const btVector3& maxB) {
    for (int i = 0; i < 3; ++i) {
        // Strict comparison, so boxes that just touch count as overlapping and their pair is
        // expected.
        if (maxA[i] < minB[i] || maxB[i] < minA[i]) return false;
    }
    return true;
}

// Counts the pairs of two inert proxies offered to the pair cache, and lets the groups decide.
class OfferCount : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & kInert) && (b->m_collisionFilterGroup & kInert))
            ++inertPairs;
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask);
    }
    // Mutable because Bullet declares the filter method const, yet the count has to grow inside
    // it.
    mutable int inertPairs = 0;
};

// Bullet's ray callback derives from its box callback, so one collector serves both aabbTest and
// rayTest.
class Collect : public btBroadphaseRayCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*> found;
};

bool Has(const std::vector<const btBroadphaseProxy*>& found, const btBroadphaseProxy* proxy) {
    return std::find(found.begin(), found.end(), proxy) != found.end();
}

// A box in the broadphase as the world would keep it, and how it behaves from step to step.
struct Thing {
    // Null once the thing has been removed. The entry itself stays in the list, so indices and
    // references to other things remain valid.
    btBroadphaseProxy* proxy = nullptr;
    int group = 0;
    btVector3 min;
    btVector3 max;
    // The random test casts a number from 0 to 3 to this type, so a new habit also needs a wider
    // range there.
    enum class Habit { Rests, Walks, StopsAndGoes, Jumps } habit = Habit::Rests;
};

class Broadphase : public testing::Test {
protected:
    Broadphase() : dispatcher_(&configuration_), broadphase_(kInert) {
        // The pair cache keeps this pointer. `offers_` is destroyed before `broadphase_`, which is
        // harmless as the destructor body has by then removed every proxy.
        broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&offers_);
        // Growth past 1000 would move the elements and leave those references dangling. The larger
        // test adds 400 things and then 12 more.
        things_.reserve(1000);  // references to things stay good while more are added
    }
    ~Broadphase() override {
        for (Thing& t : things_)
            Remove(t);
    }

    Thing& Add(int group, const btVector3& center, const btVector3& half, Thing::Habit habit) {
        Thing& t = things_.emplace_back();
        t.group = group;
        t.min = center - half;
        t.max = center + half;
        t.habit = habit;
        t.proxy = broadphase_.createProxy(t.min, t.max, BOX_SHAPE_PROXYTYPE, nullptr, group,
                                          MaskOf(group), &dispatcher_);
        return t;
    }
    // Shifts the kept box and passes the same corners on, so the copy used for checking cannot
    // drift from what the broadphase was told.
    void Move(Thing& t, const btVector3& by) {
        t.min += by;
        t.max += by;
        broadphase_.setAabb(t.proxy, t.min, t.max, &dispatcher_);
    }
    void Remove(Thing& t) {
        if (!t.proxy) return;
        // Pairs are cleared while the proxy still exists, since they point to it; the proxy is
        // destroyed after that.
        broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(t.proxy, &dispatcher_);
        broadphase_.destroyProxy(t.proxy, &dispatcher_);
        t.proxy = nullptr;
    }
    void Step() { broadphase_.calculateOverlappingPairs(&dispatcher_); }

    // Every pair whose boxes overlap and whose groups take each other in is held.
    void ExpectEveryPair(int step) {
        btOverlappingPairCache& cache = *broadphase_.getOverlappingPairCache();
        for (std::size_t i = 0; i < things_.size(); ++i) {
            const Thing& a = things_[i];
            for (std::size_t j = i + 1; a.proxy && j < things_.size(); ++j) {
                const Thing& b = things_[j];
                if (!b.proxy || !Takes(a.group, b.group) || !Overlap(a.min, a.max, b.min, b.max))
                    continue;
                // A failed ASSERT leaves this helper but not the test that called it, which is why
                // the random test looks at HasFatalFailure after each call.
                ASSERT_NE(cache.findPair(a.proxy, b.proxy), nullptr)
                    << "step " << step << ": things " << i << " and " << j << ", groups " << a.group
                    << " and " << b.group;
            }
        }
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    SplitBroadphase broadphase_;
    OfferCount offers_;
    std::vector<Thing> things_;
};

// Things of every group rest, walk, stop and go, jump, appear and go away; at every step each
// pair that should meet is held, and box and ray queries find everything they cross.
TEST_F(Broadphase, HoldsEveryPairThatShouldMeetAndQueriesFindEverything) {
    // The fixed seed repeats the same field from run to run with one toolchain. The distributions
    // and the order in which arguments are evaluated may differ between toolchains, so no check
    // relies on particular positions.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-20, 20);
    std::uniform_real_distribution<float> size(0.3f, 2.5f);
    std::uniform_int_distribution<int> group(0, static_cast<int>(kGroups.size()) - 1);
    std::uniform_int_distribution<int> habit(0, 3);
    auto add = [&] {
        Add(kGroups[static_cast<std::size_t>(group(random))],
            btVector3(place(random), place(random) * 0.2f, place(random)),
            btVector3(size(random), size(random), size(random)),
            static_cast<Thing::Habit>(habit(random)));
    };
    for (int i = 0; i < 400; ++i)
        add();
    std::uniform_real_distribution<float> step(-0.15f, 0.15f);
    for (int s = 0; s < 120; ++s) {
        for (Thing& t : things_) {
            if (!t.proxy) continue;
            switch (t.habit) {
                case Thing::Habit::Rests:
                    break;
                case Thing::Habit::Walks:
                    Move(t, btVector3(step(random), 0, step(random)));
                    break;
                case Thing::Habit::StopsAndGoes:
                    // Moves for five steps and rests for five: steps 0 to 4 move, 5 to 9 rest.
                    // This keeps sending things back and forth between moving and resting.
                    if ((s / 5) % 2 == 0) Move(t, btVector3(step(random), 0, step(random)));
                    break;
                case Thing::Habit::Jumps:
                    // Eight of the 120 steps bring a jump of up to 6 along X and Z, far more than
                    // the 0.15 of a walk.
                    if (s % 17 == 0) Move(t, btVector3(place(random), 0, place(random)) * 0.3f);
                    break;
            }
        }
        if (s % 10 == 3) {
            // Picks spread-out victims: step 3 gives index 39, step 13 gives 169. Should one be
            // gone already, Remove does nothing.
            Remove(things_[static_cast<std::size_t>(s * 13) % things_.size()]);
            add();
        }
        Step();
        ExpectEveryPair(s);
        if (HasFatalFailure()) return;
    }
    // Without resting inert things at the end, the queries below would not exercise both sides of
    // the split.
    EXPECT_GT(broadphase_.inertCount(), 0);

    btVector3 worldMin;
    btVector3 worldMax;
    broadphase_.getBroadphaseAabb(worldMin, worldMax);
    const btVector3 queryMin(-6, -2, -6);
    const btVector3 queryMax(6, 2, 6);
    Collect inBox;
    broadphase_.aabbTest(queryMin, queryMax, inBox);
    for (const Thing& t : things_) {
        if (!t.proxy) continue;
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(worldMin[i], t.min[i]) << "outside the broadphase's box";
            EXPECT_GE(worldMax[i], t.max[i]) << "outside the broadphase's box";
        }
        // Like the pair check, this asks that nothing is missed and allows extra finds.
        if (Overlap(t.min, t.max, queryMin, queryMax)) {
            EXPECT_TRUE(Has(inBox.found, t.proxy));
        }
    }

    // A ray along X at the height of the ground things, through the middle of the field.
    const btVector3 from(-30, 0, 0.5f);
    const btVector3 to(30, 0, 0.5f);
    Collect onRay;
    const btVector3 direction = (to - from).normalized();
    // The caller of rayTest has to fill these fields. The ray has no Y or Z component, so a huge
    // number stands in for the inverse that would divide by zero.
    onRay.m_rayDirectionInverse = btVector3(1 / direction.x(), BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    onRay.m_signs[0] = onRay.m_rayDirectionInverse[0] < 0;
    onRay.m_signs[1] = onRay.m_rayDirectionInverse[1] < 0;
    onRay.m_signs[2] = onRay.m_rayDirectionInverse[2] < 0;
    // The length of the ray, here 60, which limits how far the search goes.
    onRay.m_lambda_max = direction.dot(to - from);
    broadphase_.rayTest(from, to, onRay);
    int crossed = 0;
    for (const Thing& t : things_) {
        if (!t.proxy) continue;
        // As y and z are constant along this ray, crossing a box reduces to y = 0 and z = 0.5
        // lying within it and its x range meeting -30 to 30.
        const bool crosses = t.min.y() <= 0 && 0 <= t.max.y() && t.min.z() <= 0.5f &&
                             0.5f <= t.max.z() && t.max.x() >= -30 && t.min.x() <= 30;
        if (!crosses) continue;
        ++crossed;
        EXPECT_TRUE(Has(onRay.found, t.proxy)) << "group " << t.group;
    }
    // Makes sure the loop above had something to check.
    EXPECT_GT(crossed, 3);
}

// The cost the split saves: a kinematic body walking through rows of resting kinematic props and
// static colliders is never offered them as pairs, while a dynamic body pairs with each it meets.
// A prop that is moved joins the moving ones and goes back to its tree once it rests.
TEST_F(Broadphase, AKinematicWalkerNeverMeetsRestingPropsButADynamicBodyDoes) {
    for (int i = 0; i < 40; ++i) {
        // Props stand 1 apart and are 0.8 wide, so they never touch each other. Odd places are
        // kinematic and even ones static.
        Add(i % 2 ? kKinematicGroup : kStaticGroup, btVector3(static_cast<float>(i), 0, 0),
            btVector3(0.4f, 0.4f, 0.4f), Thing::Habit::Rests);
    }
    Thing& walker =
        Add(kKinematicGroup, btVector3(-2, 0, 0), btVector3(0.3f, 0.9f, 0.3f), Thing::Habit::Walks);
    Thing& faller = Add(kDynamicGroup, btVector3(-2, 0, 0.1f), btVector3(0.5f, 0.5f, 0.5f),
                        Thing::Habit::Walks);
    // Newly added things need steps without movement before they count as resting; the check that
    // follows relies on these two.
    Step();
    Step();
    EXPECT_EQ(broadphase_.inertCount(), 41)
        << "the props and the walker, which rests till it walks";
    // Offers made while the scene was set up are left out by comparing with this baseline.
    const int offeredAtStart = offers_.inertPairs;

    for (int s = 0; s < 100; ++s) {
        // 100 moves of 0.45 take both from x = -2 to 43, past the last prop at 39. The walker
        // therefore crosses the whole row, and the faller beside it shows that pairs with the same
        // props are still found.
        Move(walker, btVector3(0.45f, 0, 0));
        Move(faller, btVector3(0.45f, 0, 0));
        Step();
        ExpectEveryPair(s);
        EXPECT_FALSE(broadphase_.isInert(walker.proxy));
    }
    EXPECT_EQ(offers_.inertPairs, offeredAtStart) << "the walker walked the props' tree";

    // Index 11 is odd, so this is one of the kinematic props.
    Thing& pushed = things_[11];
    Move(pushed, btVector3(0, 0, 0.2f));
    Step();
    EXPECT_FALSE(broadphase_.isInert(pushed.proxy));
    // Three steps without movement are enough for both the pushed prop and the walker to be
    // counted as resting again. The faller stays out because its group is dynamic, however long it
    // rests.
    for (int s = 0; s < 3; ++s)
        Step();
    EXPECT_TRUE(broadphase_.isInert(pushed.proxy)) << "back among the resting props";
    EXPECT_TRUE(broadphase_.isInert(walker.proxy)) << "at rest again";
    EXPECT_FALSE(broadphase_.isInert(faller.proxy));
    EXPECT_EQ(broadphase_.inertCount(), 41);
    ExpectEveryPair(100);
}

}  // namespace
