/*
 * Each frame copies this object's local position to OriginTransform, holding x and y inside the
 * header's rectangle and passing z through unchanged.
 */
#include "game/frontend/CrosshairMovment.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

void CrosshairMovment::Update() {
    const engine::Vec3 local = transform().localPosition();
    // An x of 1200 becomes 993 and one of -500 becomes -467.99; values between pass as they are.
    movementx = std::clamp(local.x, kMinX, kMaxX);
    movementy = std::clamp(local.y, kMinY, kMaxY);
    OriginTransform->SetLocalPosition({movementx, movementy, local.z});
}

void CrosshairMovment::Bind(engine::ClassRegistry& r) {
    engine::Class<CrosshairMovment>(r, "CrosshairMovment")
        .Field("RotationSpeed", &CrosshairMovment::RotationSpeed)
        .Field("OriginTransform", &CrosshairMovment::OriginTransform)
        .Field("movementy", &CrosshairMovment::movementy)
        .Field("movementx", &CrosshairMovment::movementx);
}

}  // namespace game
