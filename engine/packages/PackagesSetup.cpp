/*
 * Fills a class registry with the package components, so that their fields and operations can be
 * reached by name rather than by C++ type. Simple components are described here, member by member,
 * as chains of names and member pointers; the others list their own members in a static `Bind`,
 * which is called in the same pass. Nothing is created or run here: the one lasting effect is what
 * the registry holds afterwards.
 */
#include "engine/packages/PackagesSetup.h"

#include "engine/data/Reflect.h"
#include "engine/packages/FlightMovement.h"
#include "engine/packages/FollowCamera.h"
#include "engine/packages/FreeLookCam.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/Projectile.h"
#include "engine/packages/RagdollSwitch.h"
#include "engine/packages/RotationTween.h"
#include "engine/packages/TrafficCar.h"
#include "engine/packages/TrafficLane.h"
#include "engine/packages/VehicleController.h"
#include "engine/packages/WaypointMover.h"
#include "engine/packages/WeaponLauncher.h"

namespace engine {

// Must stand before the function below: registering `style` may use these names, and a template
// specialization has to be declared before its first use.
template <>
struct EnumNames<RotationTween::Style> {
    // In the order of the enumerators: `PingPong` has value 2 and its name is at index 2. A new
    // style needs its name at the matching place.
    static constexpr const char* names[] = {"Once", "Loop", "PingPong"};
};

// The strings are separate from the C++ identifiers, so renaming a member in code leaves its
// registered name as it was, while changing a string breaks lookups by the old name.
void RegisterPackageClasses(ClassRegistry& registry) {
    FollowCamera::Bind(registry);
    Class<RotationTween>(registry, "RotationTween")
        .Field("from", &RotationTween::from)
        .Field("to", &RotationTween::to)
        .Field("duration", &RotationTween::duration)
        .Field("style", &RotationTween::style);
    Class<WaypointMover>(registry, "WaypointMover")
        .Field("path", &WaypointMover::path)
        .Field("speed", &WaypointMover::speed)
        .Field("loop", &WaypointMover::loop)
        .Field("faceTravel", &WaypointMover::faceTravel)
        .Field("animator", &WaypointMover::animator)
        .Field("idleState", &WaypointMover::idleState)
        .Field("walkState", &WaypointMover::walkState)
        .Method("Pause", &WaypointMover::Pause)
        .Method("Resume", &WaypointMover::Resume)
        .Method("Disable", &WaypointMover::Disable);
    Class<MinimapItem>(registry, "MinimapItem")
        .Field("color", &MinimapItem::color)
        .Field("shown", &MinimapItem::shown)
        .Method("Hide", &MinimapItem::Hide)
        .Method("Show", &MinimapItem::Show);
    Class<Minimap>(registry, "Minimap")
        .Field("player", &Minimap::player)
        .Field("range", &Minimap::range)
        .Field("rotateWithPlayer", &Minimap::rotateWithPlayer)
        .Field("icons", &Minimap::icons)
        .Field("mapRadius", &Minimap::mapRadius)
        .Field("itemSize", &Minimap::itemSize)
        .Field("redrawEvery", &Minimap::redrawEvery)
        .Method("ShowIcon", &Minimap::ShowIcon)
        .Method("HideIcon", &Minimap::HideIcon);
    // `RagdollOn` and `RagdollOff` take no argument and forward to `SetRagdoll`, which takes the
    // state as a bool.
    Class<RagdollSwitch>(registry, "RagdollSwitch")
        .Field("animator", &RagdollSwitch::animator)
        .Field("bones", &RagdollSwitch::bones)
        .Method("RagdollOn", &RagdollSwitch::RagdollOn)
        .Method("RagdollOff", &RagdollSwitch::RagdollOff)
        .Method("SetRagdoll", &RagdollSwitch::SetRagdoll);
    WeaponLauncher::Bind(registry);
    Projectile::Bind(registry);
    TrafficLane::Bind(registry);
    TrafficCar::Bind(registry);
    VehicleController::Bind(registry);
    FlightMovement::Bind(registry);
    FreeLookCam::Bind(registry);
}

}  // namespace engine
