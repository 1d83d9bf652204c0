/*
 * Keeps resting inert proxies in a tree beside Bullet's two, with each proxy's stage telling which
 * side holds it. A new proxy goes to the side its group and mask call for; setAabb sends an inert
 * one to the moving tree, and calculateOverlappingPairs brings it back once it has gone a whole
 * step without moving. Whenever a proxy changes trees or grows a new box, it is tested against the
 * trees it can pair with, and the pairs go to Bullet's own cache. Ray and box queries ask Bullet's
 * trees first, then the inert one.
 */
#include "engine/physics/SplitBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <new>

namespace engine::physics {

namespace {

// Bullet's lists of the proxies moved at each stage: links[0] is the previous one, links[1] the
// next.
void Append(btDbvtProxy& proxy, btDbvtProxy*& list) {
    // The proxy becomes the head of the list. Unlink recognises the head by this null link.
    proxy.links[0] = nullptr;
    proxy.links[1] = list;
    if (list) list->links[0] = &proxy;
    list = &proxy;
}

void Unlink(btDbvtProxy& proxy, btDbvtProxy*& list) {
    if (proxy.links[0]) {
        proxy.links[0]->links[1] = proxy.links[1];
    } else {
        list = proxy.links[1];
    }
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
    proxy.links[0] = proxy.links[1] = nullptr;
}

bool SameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
    return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}

// Offers every pair of leaves it is given to the pair cache, whose filter decides.
class PairMaker : public btDbvt::ICollide {
public:
    PairMaker(btOverlappingPairCache& cache, int& newPairs, const btDbvtNode* leaf = nullptr)
        : cache_(cache), newPairs_(newPairs), leaf_(leaf) {}

    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        // A proxy tested against the tree that holds it meets its own leaf, as in ToMoving, and
        // must not pair with itself.
        if (a == b) return;
        cache_.addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data),
                                  static_cast<btBroadphaseProxy*>(b->data));
        // Counts offers, including those the filter refuses.
        ++newPairs_;
    }
    // Tests of a box against a tree report one leaf at a time, so the other side is the leaf given
    // to the constructor; it must be set for such tests.
    void Process(const btDbvtNode* other) override { Process(other, leaf_); }

private:
    btOverlappingPairCache& cache_;
    int& newPairs_;
    const btDbvtNode* leaf_;
};

template <class Callback>
class LeafVisitor : public btDbvt::ICollide {
public:
    explicit LeafVisitor(Callback& callback) : callback_(callback) {}
    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* leaf) override {
        callback_.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }

private:
    Callback& callback_;
};

}  // namespace

SplitBroadphase::SplitBroadphase(int inertGroups) : inertGroups_(inertGroups) {}

bool SplitBroadphase::InertKind(int group, int mask) const {
    // The group may hold inert bits only, and the mask none of them. With inertGroups_ 6, group 2
    // with mask 1 passes, group 3 fails for its bit 1, and mask 5 fails for its bit 4. Group 0
    // would slip through the second test, hence the first.
    return group != 0 && (group & ~inertGroups_) == 0 && (mask & inertGroups_) == 0;
}

bool SplitBroadphase::MeetsInert(const btBroadphaseProxy& proxy) const {
    // The groups of inert proxies consist of inert bits alone, so a mask without any of these bits
    // can accept none of them, and the walk through their tree can be skipped.
    return (proxy.m_collisionFilterMask & inertGroups_) != 0;
}

bool SplitBroadphase::isInert(const btBroadphaseProxy* proxy) const {
    return static_cast<const btDbvtProxy*>(proxy)->stage == kInertStage;
}

void SplitBroadphase::PairWith(btDbvt& tree, btDbvtProxy& proxy) {
    PairMaker maker(*m_paircache, m_newpairs);
    // The leaf is walked as a tree of one node, so it must already be inserted with its current
    // volume. An empty tree has a null root and gives no pairs.
    tree.collideTTpersistentStack(tree.m_root, proxy.leaf, maker);
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    if (!InertKind(collisionFilterGroup, collisionFilterMask)) {
        auto* made = static_cast<btDbvtProxy*>(
            btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                          collisionFilterGroup, collisionFilterMask, dispatcher));
        // Bullet has tested the new proxy against its own two trees only.
        if (MeetsInert(*made)) {
            PairMaker maker(*m_paircache, m_newpairs, made->leaf);
            inert_.collideTV(inert_.m_root, made->leaf->volume, maker);
        }
        return made;
    }
    // Made the way Bullet makes its own, since its pair cache and destroyProxy take them so.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // Taken from the counter Bullet uses for its own proxies, since the pair cache looks pairs up
    // by these ids and they must differ across all three trees.
    proxy->m_uniqueId = ++m_gid;
    proxy->stage = kInertStage;
    proxy->leaf = inert_.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    // Asks calculateOverlappingPairs to rebalance the tree over the coming steps.
    inertLeft_ = inert_.m_leaves;
    // The inert tree itself is left out, as its members never accept one another.
    PairMaker maker(*m_paircache, m_newpairs, proxy->leaf);
    m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, proxy->leaf->volume, maker);
    m_sets[FIXED_SET].collideTV(m_sets[FIXED_SET].m_root, proxy->leaf->volume, maker);
    return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage != kInertStage) {
        btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
        return;
    }
    inert_.remove(proxy->leaf);
    // Must come before the proxy is freed, because the cached pairs point to it.
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    // Undoes the placement new in createProxy: the destructor is called by hand, then the aligned
    // memory is returned.
    proxy->~btDbvtProxy();
    btAlignedFree(proxy);
    m_needcleanup = true;
}

void SplitBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
    auto& proxy = *static_cast<btDbvtProxy*>(absproxy);
    if (proxy.stage == kInertStage) {
        // Happens even when the box is unchanged. No test against the inert tree is needed, since
        // an inert kind's mask takes in no inert group.
        ToMoving(proxy, aabbMin, aabbMax);
        return;
    }
    if (!MeetsInert(proxy)) {
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet tests a proxy against its own two trees when its leaf changes; the inert tree is
    // tested on the same occasions.
    const bool wasResting = proxy.stage == STAGECOUNT;
    // A copy, because the call below may change the leaf's volume.
    const btDbvtVolume before = proxy.leaf->volume;
    btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
    // Bullet fattens the boxes of moving leaves, so a small move inside the fat box leaves the
    // volume as it was and can meet nothing new. A proxy that was resting gets a new leaf and is
    // tested in any case.
    if (wasResting || !SameVolume(before, proxy.leaf->volume)) PairWith(inert_, proxy);
}

// An inert proxy that moves is a moving one like any other until it rests again.
void SplitBroadphase::ToMoving(btDbvtProxy& proxy, const btVector3& aabbMin,
                               const btVector3& aabbMax) {
    inert_.remove(proxy.leaf);
    proxy.leaf = m_sets[DYNAMIC_SET].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), &proxy);
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    proxy.stage = m_stageCurrent;
    // The list must match the stage just set, because ToInert later unlinks the proxy from the
    // list its stage names.
    Append(proxy, m_stageRoots[m_stageCurrent]);
    // Makes Bullet's next pass look for pairs whose boxes no longer overlap.
    m_needcleanup = true;
    PairWith(m_sets[FIXED_SET], proxy);
    PairWith(m_sets[DYNAMIC_SET], proxy);
}

// In place of Bullet's resting tree, as Bullet moves a proxy there: its exact box, tested
// against that tree.
void SplitBroadphase::ToInert(btDbvtProxy& proxy) {
    // Done while the stage still names the list the proxy is in.
    Unlink(proxy, m_stageRoots[proxy.stage]);
    m_sets[DYNAMIC_SET].remove(proxy.leaf);
    proxy.leaf = inert_.insert(btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax), &proxy);
    proxy.stage = kInertStage;
    inertLeft_ = inert_.m_leaves;
    m_needcleanup = true;
    PairWith(m_sets[FIXED_SET], proxy);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bullet's collide moves the proxies of the next stage, not moved for a whole step, to its
    // resting tree; the inert ones go to theirs first.
    btDbvtProxy* proxy = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT];
    while (proxy) {
        // Read first, because ToInert clears the links.
        btDbvtProxy* next = proxy->links[1];
        if (InertKind(proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask)) ToInert(*proxy);
        proxy = next;
    }
    // Advances the current stage, so it must follow the loop above. With Bullet's two stages and
    // stage 0 current, the loop takes the inert kinds out of list 1 and this call then sends the
    // rest of list 1 to Bullet's resting tree.
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    // Rebalanced a little each step after inserts, as Bullet does with its resting tree.
    if (inertLeft_ > 0) {
        // At least one pass, so that small trees make progress too: 200 leaves at an m_fupdates of
        // 1 give 3 passes, and inertLeft_ falls from 200 to 197.
        const int passes = 1 + (inert_.m_leaves * m_fupdates) / 100;
        inert_.optimizeIncremental(passes);
        inertLeft_ = std::max(0, inertLeft_ - passes);
    }
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    LeafVisitor<btBroadphaseRayCallback> visitor(rayCallback);
    // The inverse direction, signs and length come ready in the callback. rayStack_ is a member so
    // that its memory is reused from ray to ray.
    inert_.rayTestInternal(inert_.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                           rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax,
                           rayStack_, visitor);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    LeafVisitor<btBroadphaseAabbCallback> visitor(callback);
    inert_.collideTV(inert_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), visitor);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    if (inert_.empty()) {
        btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
        return;
    }
    // The root's volume encloses its whole tree, so merging the roots is enough. Empty trees have
    // no root and are skipped.
    btDbvtVolume bounds = inert_.m_root->volume;
    for (const btDbvt& tree : m_sets) {
        if (tree.empty()) continue;
        btDbvtVolume merged;
        Merge(bounds, tree.m_root->volume, merged);
        bounds = merged;
    }
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

// Bullet starts its pools afresh only when it holds no proxy at all.
void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
    // Bullet counts the proxies in its own two trees only. Restarting its id counter while inert
    // ones remain would hand out ids still in use.
    if (inert_.empty()) btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace engine::physics
