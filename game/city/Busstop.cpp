/*
 * Two separate classes share one reaction to a "Player" touch, written out in each, so a change to
 * the push must be made twice.
 */
#include "game/city/Busstop.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CountingRule.h"

namespace game {

void Busstop::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    // The direction is the object's own facing and not the contact's, so a touch from behind and
    // one from the front push it the same way.
    gameObject().Require<engine::Rigidbody>().AddForce(transform().forward() * 25.0f);
}

void Embralla::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    gameObject().Require<engine::Rigidbody>().AddForce(transform().forward() * 25.0f);
}

void Busstop::Bind(engine::ClassRegistry& r) {
    engine::Class<Busstop>(r, "Busstop");
}

void Embralla::Bind(engine::ClassRegistry& r) {
    engine::Class<Embralla>(r, "Embralla");
}

}  // namespace game
