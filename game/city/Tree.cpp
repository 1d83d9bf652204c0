/*
 * Two tree classes share one felling routine, which frees and pushes the body, adds the points and
 * counts for modes 1 and 2. They differ only in the LevelTargets counter they raise afterwards,
 * when CountsInMode3 accepts the tree.
 */
#include "game/city/Tree.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/LevelTargets.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

namespace {

constexpr float kPush = 25;

// Gravity on, kinematic off, push, points, sound and the counts of game modes 1 and 2.
void FellTree(engine::Component& tree, float score) {
    engine::Rigidbody& body = tree.gameObject().Require<engine::Rigidbody>();
    body.SetUseGravity(true);
    // Comes before AddForce, because a kinematic body would ignore the push.
    body.SetIsKinematic(false);
    body.AddForce(tree.transform().forward() * kPush);
    Globalscript::Score += score;
    PointsPopups::Show(tree.transform().position(), score);
    AudioScript::instance->PlayTreesound();
    CountInModes1And2(tree);
}

}  // namespace

void Tree::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    FellTree(*this, score);
    // Kept out of FellTree because the counter depends on the class: this one raises `tree`, Tree1
    // raises `civillian`.
    if (CountsInMode3(*this)) LevelTargets::instance->tree += 1;
}

void Tree1::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    FellTree(*this, score);
    // A level goal that counts civilians advances here, while `tree` stays unchanged.
    if (CountsInMode3(*this)) LevelTargets::instance->civillian += 1;
}

void Tree::Bind(engine::ClassRegistry& r) {
    engine::Class<Tree>(r, "Tree").Field("score", &Tree::score);
}

void Tree1::Bind(engine::ClassRegistry& r) {
    engine::Class<Tree1>(r, "Tree1").Field("score", &Tree1::score);
}

}  // namespace game
