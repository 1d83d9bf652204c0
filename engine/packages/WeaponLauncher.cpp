#include "engine/packages/WeaponLauncher.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/NamedCalls.h"
#include "engine/packages/Projectile.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Frame times are 32-bit floats: a shot due at 0.1 s must fire in the frame that reaches it.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void WeaponLauncher::Bind(ClassRegistry& registry) {
    Class<WeaponLauncher>(registry, "WeaponLauncher")
        .Field("projectile", &WeaponLauncher::projectile)
        .Field("muzzleFlash", &WeaponLauncher::muzzleFlash)
        .Field("muzzleSpeed", &WeaponLauncher::muzzleSpeed)
        .Field("fireRate", &WeaponLauncher::fireRate)
        .Field("ammunition", &WeaponLauncher::ammunition)
        .Field("magazineSize", &WeaponLauncher::magazineSize)
        .Field("reloadTime", &WeaponLauncher::reloadTime)
        .Field("spread", &WeaponLauncher::spread)
        .Field("shotListenerTag", &WeaponLauncher::shotListenerTag)
        .Field("shotCall", &WeaponLauncher::shotCall)
        .Method("Shoot", &WeaponLauncher::Shoot)
        .Method("Reload", &WeaponLauncher::Reload);
}

void WeaponLauncher::Shoot() {
    const double now = world().time().time;
    if (!Ready(now)) return;
    // Comes before the bookkeeping, so if it throws for a template without a Rigidbody, no round
    // is spent.
    Fire();
    // Called a little late, the cadence is kept, so a rate that does not divide the frame rate
    // still averages out; after a pause in firing the timer starts afresh.
    const double interval = fireRate > 0 ? 1.0 / fireRate : 0;
    // At 10 shots per second with a shot due at 1.0, a call at 1.03 sets the next to 1.1, not
    // 1.13; a call at 1.25 is over an interval late and sets 1.35.
    nextShot_ =
        (nextShot_ >= 0 && now - nextShot_ < interval) ? nextShot_ + interval : now + interval;
    if (ammunition > 0) --ammunition;
    // Ammunition has already been lowered, so the very last round starts no reload.
    if (magazineSize > 0 && --roundsInMagazine_ <= 0 && ammunition != 0) {
        reloading_ = true;
        reloadDone_ = now + reloadTime;
    }
}

void WeaponLauncher::Reload() {
    if (magazineSize <= 0 || reloading_ || ammunition == 0) return;
    if (loaded_ && roundsInMagazine_ >= MagazineLoad()) return;
    // Marks the first magazine as handled, or Ready would fill it at once.
    loaded_ = true;
    reloading_ = true;
    reloadDone_ = world().time().time + reloadTime;
}

// Ammunition includes the rounds in the magazine, as each shot lowers both. With 5 left and a size
// of 8, 5 is a full load.
int WeaponLauncher::MagazineLoad() const {
    return ammunition < 0 ? magazineSize : std::min(magazineSize, ammunition);
}

// Changes state as well as testing it: it fills the first magazine and ends a reload that is due,
// so reloading() stays true until a Shoot call after that time.
bool WeaponLauncher::Ready(double now) {
    if (ammunition == 0 || !(fireRate > 0)) return false;
    if (magazineSize > 0) {
        if (!loaded_) {
            loaded_ = true;
            roundsInMagazine_ = MagazineLoad();
        }
        if (reloading_) {
            if (now + kTimeEpsilon < reloadDone_) return false;
            reloading_ = false;
            roundsInMagazine_ = MagazineLoad();
        }
        if (roundsInMagazine_ <= 0) return false;
    }
    return nextShot_ < 0 || now + kTimeEpsilon >= nextShot_;
}

void WeaponLauncher::Fire() {
    GameObject& original = *projectile;
    if (!original.GetComponent<Rigidbody>()) {
        throw MissingReference("the projectile " + original.name() + " of " + gameObject().Path() +
                               " has no Rigidbody");
    }
    const Vec3 direction = ShotDirection();
    const Quat rotation =
        spread > 0 ? LookRotation(direction, transform().up()) : transform().rotation();
    // The flash first: the shot stays the last object made, which the launcher's listeners see.
    if (GameObject* flashTemplate = muzzleFlash.TryGet()) {
        GameObject& flash =
            world().Instantiate(*flashTemplate, transform().position(), transform().rotation());
        flash.SetActive(true);
        world().Destroy(flash, kMuzzleFlashSeconds);
    }
    GameObject& shot = world().Instantiate(original, transform().position(), rotation);
    // A template kept switched off in the scene still gives a live shot.
    shot.SetActive(true);
    std::vector<Projectile*> parts;
    shot.GetComponentsInChildren(parts, true);
    for (Projectile* p : parts)
        p->SetShooter(&transform().root());
    shot.GetComponent<Rigidbody>()->SetVelocity(direction * muzzleSpeed);
    NotifyListener();
}

Vec3 WeaponLauncher::ShotDirection() {
    const Vec3 forward = transform().forward();
    const float cone = std::clamp(spread, 0.0f, 90.0f);
    // Without spread no random number is drawn, so the world's sequence is left as it was.
    if (cone <= 0) return forward;
    // Uniform over the cone's cap: the cosine of the angle off forward is drawn evenly.
    Random& random = world().random();
    const float cosLimit = std::cos(glm::radians(cone));
    const float cosOff = random.Range(cosLimit, 1.0f);
    // For a 60 degree spread cosLimit is 0.5; a draw of 0.75 gives a sine of about 0.66, some 41
    // degrees off forward. The max keeps rounding from putting a negative number under the root.
    const float sinOff = std::sqrt(std::max(0.0f, 1 - cosOff * cosOff));
    const float around = random.Range(0.0f, glm::two_pi<float>());
    const Vec3 local(sinOff * std::cos(around), sinOff * std::sin(around), cosOff);
    return glm::normalize(transform().rotation() * local);
}

void WeaponLauncher::NotifyListener() {
    if (shotListenerTag.empty() || shotCall.empty()) return;
    GameObject* listener = world().FindWithTag(shotListenerTag);
    if (!listener) return;
    std::vector<NamedCall> calls;
    FindNamedCalls(*listener, shotCall, calls);
    CallEach(world(), calls, Arg{});
}

}  // namespace engine
