#include "engine/packages/PackagesSetup.h"

#include "engine/data/Reflect.h"
#include "engine/packages/FollowCamera.h"

namespace engine {

void RegisterPackageClasses(ClassRegistry& registry) {
    Class<FollowCamera>(registry, "FollowCamera")
        .Field("target", &FollowCamera::target)
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("headingOffset", &FollowCamera::headingOffset);
}

}  // namespace engine
