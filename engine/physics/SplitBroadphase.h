#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

// Bullet's broadphase with a third tree for resting objects that never pair among themselves.
// Internal to the physics layer.
namespace engine::physics {

// Bullet's two trees (moving and resting proxies) hold everything that can pair with anything;
// a third tree holds the resting proxies of the "inert" groups: groups whose masks take in none
// of them (static colliders, kinematic bodies). A move is tested against the inert tree only
// when the mover's mask takes in an inert group, so a kinematic body walking among thousands of
// resting kinematic props never walks their tree, while a dynamic body still meets them all.
// An inert proxy that moves joins the moving tree and comes back once it rests, as Bullet's own
// proxies go over to its resting tree. Pairs are found the moment a box changes, as by Bullet's
// own broadphase (no deferred collision).
class SplitBroadphase : public btDbvtBroadphase {
public:
    // `inertGroups`: filter group bits none of whose masks has any of these bits.
    explicit SplitBroadphase(int inertGroups);

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    // For tests and diagnostics: the proxies resting in the inert tree.
    int inertCount() const { return inert_.m_leaves; }
    bool isInert(const btBroadphaseProxy* proxy) const;

private:
    // Bullet's stages are 0 to STAGECOUNT - 1 (moving) and STAGECOUNT (resting).
    static constexpr int kInertStage = STAGECOUNT + 1;

    bool InertKind(int group, int mask) const;
    bool MeetsInert(const btBroadphaseProxy& proxy) const;
    void PairWith(btDbvt& tree, btDbvtProxy& proxy);
    void ToMoving(btDbvtProxy& proxy, const btVector3& aabbMin, const btVector3& aabbMax);
    void ToInert(btDbvtProxy& proxy);

    int inertGroups_;
    btDbvt inert_;
    int inertLeft_ = 0;  // leaves of the inert tree still to rebalance after inserts
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace engine::physics
