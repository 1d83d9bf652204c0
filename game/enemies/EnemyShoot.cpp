/*
 * Aiming, firing and dying of shooters are split over cooperating components. The aim classes
 * choose a target by list order through shared range tests, and the gun component reads its
 * parent's target list each frame to decide for itself whether to shoot. The health component
 * waits for the player's touch and ends the shooter through Die once the bar is empty.
 */
#include "game/enemies/EnemyShoot.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/WaypointMover.h"
#include "engine/packages/WeaponLauncher.h"
#include "engine/ui/Image.h"
#include "game/enemies/Pursuit.h"

namespace game {

// Binds the inherited members under the concrete type, so both aim classes expose the same fields
// and the Die method.
template <class T>
void EnemyShoot::BindFields(engine::ClassRegistry& r, const char* name) {
    engine::Class<T>(r, name)
        .Field("Target", &T::Target)
        .Field("anim", &T::anim)
        .Field("shoot", &T::shoot)
        .Method("Die", &T::Die);
}

void EnemyShoot1::Bind(engine::ClassRegistry& r) {
    BindFields<EnemyShoot1>(r, "EnemyShoot1");
}

void EnemyShoot2::Bind(engine::ClassRegistry& r) {
    BindFields<EnemyShoot2>(r, "EnemyShoot2");
}

float EnemyShoot::DistanceTo(int index) const {
    // A short list and an empty reference both give -1, which no real distance can be, so callers
    // can tell absence from closeness.
    if (!Target.Contains(index)) return -1;
    const engine::GameObject* t = Target[index].TryGet();
    if (!t) return -1;
    return glm::distance(transform().position(), t->transform().position());
}

engine::GameObject* EnemyShoot::InRange(int index, float range) const {
    const float d = DistanceTo(index);
    // The range is exclusive: a target at exactly 300 is outside a range of 300. The negative test
    // must stay, or a missing entry would pass as very near and be dereferenced below.
    if (d < 0 || d >= range) return nullptr;
    engine::GameObject* t = Target[index].TryGet();
    return pursuit::Active(t) ? t : nullptr;
}

engine::WaypointMover* EnemyShoot::Mover() const {
    return gameObject().GetComponent<engine::WaypointMover>();
}

void EnemyShoot::Die() {
    // A gun that is already gone is skipped, and the body's delayed removal is still scheduled.
    if (engine::GameObject* gun = shoot.TryGet()) world().Destroy(*gun);
    world().Destroy(gameObject(), kBodyDelay);
}

void EnemyShoot1::Update() {
    engine::GameObject* gun = shoot.TryGet();
    if (engine::GameObject* first = InRange(0, kFarRange)) {
        if (gun) gun->transform().LookAt(first->transform().position());
        if (engine::WaypointMover* mover = Mover()) mover->Pause();
    } else {
        // Reached only when the first target is out of range or inactive. The scan stops at the
        // first match, so a lower index beats a nearer target.
        for (int i = 1; i <= 4; ++i) {
            if (engine::GameObject* t = InRange(i, kNearRange)) {
                if (gun) gun->transform().LookAt(t->transform().position());
                break;
            }
        }
    }
    // Each of the three tests issues its own resume; their targets' activity does not count.
    for (int i = 0; i <= 2; ++i) {
        // A missing entry's -1 is never above the near range, so it issues no resume.
        if (DistanceTo(i) > kNearRange) {
            if (engine::WaypointMover* mover = Mover()) mover->Resume();
        }
    }
}

void EnemyShoot2::Update() {
    for (int i = 0; i <= 4; ++i) {
        // List order outranks distance: an active target 0 at 90 is chosen over target 3 at 5.
        // With nothing in range the body keeps its last heading.
        if (engine::GameObject* t = InRange(i, i <= 2 ? kFarRange : kNearRange)) {
            transform().LookAt(t->transform().position());
            return;
        }
    }
}

void ShooterHealth::Bind(engine::ClassRegistry& r) {
    engine::Class<ShooterHealth>(r, "ShooterHealth")
        .Field("HealthBar", &ShooterHealth::HealthBar)
        .Field("Target", &ShooterHealth::Target)
        .Method("EnemyHealth", &ShooterHealth::EnemyHealth);
}

void ShooterHealth::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject& toucher = other.gameObject();
    if (!toucher.CompareTag("Player")) return;
    world().log().Debug("Collider:" + toucher.tag());
    EnemyHealth();
}

void ShooterHealth::EnemyHealth() {
    const auto& bar = HealthBar->Require<engine::Image>();
    // Compared with exactly 0, so a bar with even a sliver left keeps the shooter alive. The bar
    // is read only when a touch or a direct call brings control here.
    if (bar.fillAmount() != 0) return;
    auto* shooter = gameObject().GetComponent<EnemyShoot1>();
    if (!shooter) return;
    shooter->Die();
    // Removes this component while the body remains for its delay, so later touches do not run Die
    // again.
    world().Destroy(*this);
}

void ShooterGun::Bind(engine::ClassRegistry& r) {
    engine::Class<ShooterGun>(r, "ShooterGun")
        .Field("range", &ShooterGun::range, engine::Positive());
}

void ShooterGun::Update() {
    // Looked up by the base class, so the same gun component serves both kinds of shooter.
    auto* shooter = gameObject().GetComponentInParent<EnemyShoot>();
    auto* launcher = gameObject().GetComponent<engine::WeaponLauncher>();
    if (!shooter || !launcher) return;
    const engine::Vec3 here = transform().position();
    for (const auto& target : shooter->Target) {
        const engine::GameObject* t = target.TryGet();
        // Measured from the gun part itself, not from the shooter's root, and independent of the
        // ranges used for aiming.
        if (pursuit::Active(t) && glm::distance(here, t->transform().position()) < range) {
            launcher->Shoot();
            // One Shoot call per frame at most, however many targets qualify.
            return;
        }
    }
}

}  // namespace game
