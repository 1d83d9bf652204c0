/*
 * Gives both fence classes one reaction to a touch by an object tagged "Player". The two handlers
 * differ only in the `score` they pass to the shared helper, which releases, pushes, scores,
 * sounds and counts.
 */
#include "game/city/MetalFence.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

namespace {

void KnockFence(engine::Component& fence, float score) {
    engine::Rigidbody& body = fence.gameObject().Require<engine::Rigidbody>();
    // Released first, since a force does not move a kinematic body. The release stays, and later
    // touches push and score again.
    body.SetIsKinematic(false);
    body.AddForce(fence.transform().forward() * 10.0f);
    Globalscript::Score += score;
    PointsPopups::Show(fence.transform().position(), score);
    AudioScript::instance->playMetalFenceSound();
    CountInModes1And2(fence);
}

}  // namespace

void MetalFence::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject->CompareTag("Player")) KnockFence(*this, score);
}

void WoodFence::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject->CompareTag("Player")) KnockFence(*this, score);
}

void MetalFence::Bind(engine::ClassRegistry& r) {
    engine::Class<MetalFence>(r, "MetalFence").Field("score", &MetalFence::score);
}

void WoodFence::Bind(engine::ClassRegistry& r) {
    engine::Class<WoodFence>(r, "WoodFence").Field("score", &WoodFence::score);
}

}  // namespace game
