/*
 * Replaces a destroyed unit with an explosion and a wreck whose pieces fly apart. show_damgaecar
 * finds the unit's tag in kRows, which says what wreck to use, what to count and whether the unit
 * is destroyed or just hidden; OnCollisionEnter handles traffic cars that hit this object, without
 * the table. Both read the unit's pose before hiding it and end in Burst, which copies the wreck
 * and throws its pieces. The counters raised on the way belong to Tallies and Manager, not to this
 * class.
 */
#include "game/enemies/RocketColisionChecker.h"

#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Manager.h"
#include "game/state/Tallies.h"

namespace game {

engine::Ref<RocketColisionChecker> RocketColisionChecker::instance;

namespace {

// How units of one tag are treated. The wreck is a pointer to member, so a constant table can name
// a template field that is read from the live checker as this->*row.wreck.
struct WreckRow {
    std::string_view tag;
    engine::Ref<engine::GameObject> RocketColisionChecker::*wreck;
    bool killCounter;
    const char* logAfterHiding;  // null for none
    bool destroyUnit;
    bool levelCounterPerPiece;
};

using R = RocketColisionChecker;
// The first row with a matching tag wins. TrafficCar is the one row that raises no counter and
// leaves the unit hidden instead of destroying it.
const WreckRow kRows[] = {
    {"Enemy", &R::dummyCar, true, nullptr, true, true},
    {"tank", &R::dummydroid, true, nullptr, true, true},
    {"tank1", &R::robotDummy, true, nullptr, true, true},
    {"tank2", &R::tankDummy, true, "dets", true, true},
    {"tank3", &R::robotDummy, true, "dets", true, false},
    {"Enemy1", &R::robotDummy, true, "dets", true, true},
    {"TrafficCar", &R::dummyCar, false, nullptr, false, false},
};

// The object's active transforms: itself first, then its descendants in hierarchy order.
void CollectActive(engine::Transform& t, std::vector<engine::Transform*>& out) {
    // An inactive object cuts off its whole branch, as its descendants are not active in the
    // hierarchy either.
    if (!t.gameObject().activeInHierarchy()) return;
    out.push_back(&t);
    for (engine::Transform* child : t.children())
        CollectActive(*child, out);
}

}  // namespace

void RocketColisionChecker::Bind(engine::ClassRegistry& r) {
    engine::Class<RocketColisionChecker>(r, "RocketColisionChecker")
        .Field("bulletCarExplosion", &R::bulletCarExplosion)
        .Field("dummyCar", &R::dummyCar)
        .Field("dummydroid", &R::dummydroid)
        .Field("robotDummy", &R::robotDummy)
        .Field("tankDummy", &R::tankDummy)
        .Field("mechroboDummy", &R::mechroboDummy)
        .Field("animaldummy", &R::animaldummy)
        .Field("bulletImpactFX", &R::bulletImpactFX)
        .Field("carshitcount", &R::carshitcount)
        .Method("show_damgaecar", &R::show_damgaecar);
}

void RocketColisionChecker::ResetClassState() {
    instance.Reset();
}

void RocketColisionChecker::show_damgaecar(engine::GameObject* colinfo) {
    // A null unit is an error, whereas a unit whose tag has no row is passed over silently.
    if (!colinfo) throw engine::MissingReference("show_damgaecar was given no unit");
    for (const WreckRow& row : kRows) {
        if (!colinfo->CompareTag(row.tag)) continue;
        if (row.killCounter) Tallies::carshitcount += 1;
        // The pose is copied first because Burst needs it after the unit has been hidden and
        // perhaps destroyed.
        const engine::Vec3 at = colinfo->transform().position();
        const engine::Quat turn = colinfo->transform().rotation();
        Explode(at);
        if (!row.destroyUnit) world().log().Debug("3");
        colinfo->SetActive(false);
        if (row.logAfterHiding) world().log().Debug(row.logAfterHiding);
        if (row.destroyUnit) world().Destroy(*colinfo);
        Burst(this->*row.wreck, at, turn, row.levelCounterPerPiece);
        return;
    }
}

// Treats a traffic car as its row in kRows does, apart from the logged text.
void RocketColisionChecker::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject& car = *collision.gameObject;
    if (!car.CompareTag("TrafficCar")) return;
    const engine::Vec3 at = car.transform().position();
    const engine::Quat turn = car.transform().rotation();
    Explode(at);
    world().log().Debug("1");
    car.SetActive(false);
    Burst(dummyCar, at, turn, false);
}

void RocketColisionChecker::Explode(const engine::Vec3& position) {
    if (engine::GameObject* effect = bulletCarExplosion.TryGet()) {
        world().Instantiate(*effect, position, engine::Quat{1, 0, 0, 0});
    }
}

// Without a wreck template nothing is spawned and no piece is counted.
void RocketColisionChecker::Burst(const engine::Ref<engine::GameObject>& original,
                                  const engine::Vec3& position, const engine::Quat& rotation,
                                  bool countPieces) {
    engine::GameObject* wreck = original.TryGet();
    if (!wreck) return;
    engine::GameObject& copy = world().Instantiate(*wreck, position, rotation);
    std::vector<engine::Transform*> pieces;
    // The pieces are gathered before the first is detached, because SetParent changes the child
    // lists that CollectActive walks.
    CollectActive(copy.transform(), pieces);
    for (engine::Transform* piece : pieces) {
        // As a root of its own, a piece moves freely and its removal does not take other pieces
        // along.
        piece->SetParent(nullptr, true);
        engine::GameObject& object = piece->gameObject();
        auto* body = object.GetComponent<engine::Rigidbody>();
        if (!body) body = &object.AddComponent<engine::Rigidbody>();
        engine::Random& random = world().random();
        const float x = random.Range(-kPieceSpread, kPieceSpread);
        const float z = random.Range(-kPieceSpread, kPieceSpread);
        // An impulse is divided by the mass, so a piece of mass 2 leaves at half the speed of one
        // of mass 1.
        body->AddForce({x, kPieceLift, z}, engine::ForceMode::Impulse);
        // The level counter rises per piece, not per unit: a wreck with five active transforms,
        // its root included, adds 5.
        if (countPieces) {
            if (Manager* manager = Manager::instance.TryGet()) manager->completetete2 += 1;
        }
        world().Destroy(object, kPieceLifetime);
    }
}

}  // namespace game
