#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A static solid box (in the object's local space, placed by its transform) cut out of the
// walkable area, with the agents' radius kept clear around it. Read once, when the scene loads.
class NavMeshObstacle : public Component {
public:
    Vec3 center{0, 0, 0};  // local space
    Vec3 size{1, 1, 1};    // local space, each > 0
};

}  // namespace engine
