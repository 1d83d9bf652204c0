#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// Fires copies of a projectile template from its own position along its own forward. `Shoot()`
// may be called every frame: it fires only when the fire-rate timer (game time), the ammunition
// and the magazine allow, at most one shot per call. Each shot calls the operation `shotCall` on
// every component that registers it on the object tagged `shotListenerTag` (both set by the
// scene; either empty: no call).
class WeaponLauncher : public Component {
public:
    static void Bind(ClassRegistry& registry);

    Ref<GameObject> projectile;  // template with a Rigidbody (and usually a Projectile)
    // Template shown at the muzzle on each shot, facing the launcher's way, for
    // kMuzzleFlashSeconds; empty: none.
    Ref<GameObject> muzzleFlash;
    static constexpr float kMuzzleFlashSeconds = 0.5f;
    float muzzleSpeed = 40;       // metres per second, >= 0
    float fireRate = 5;           // shots per second, > 0
    int ammunition = -1;          // rounds left; -1 = unlimited, 0 = empty
    int magazineSize = 0;         // rounds per magazine; 0 = no magazine, no reloads
    float reloadTime = 1;         // seconds to refill an emptied magazine, >= 0
    float spread = 0;             // degrees, 0 to 90: largest angle between a shot and forward
    std::string shotListenerTag;  // tag of the object told of each shot
    std::string shotCall;         // the operation called there, without arguments

    void Shoot();
    // Starts refilling the magazine now (nothing without a magazine, or while already full).
    void Reload();

    int roundsInMagazine() const { return roundsInMagazine_; }
    bool reloading() const { return reloading_; }

private:
    bool Ready(double now);
    void Fire();
    Vec3 ShotDirection();
    void NotifyListener();
    int MagazineLoad() const;

    double nextShot_ = -1;  // game time of the earliest next shot; below 0 = at once
    int roundsInMagazine_ = 0;
    bool reloading_ = false;
    double reloadDone_ = 0;
    bool loaded_ = false;  // the first magazine was put in
};

}  // namespace engine
