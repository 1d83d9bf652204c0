#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Walkable ground for the navigation mesh: a box in the object's local space, moved, turned and
// scaled by its transform. Whichever face points up (within the agents' max slope) is walked on;
// the rest of the box is solid. Read once, when the scene loads.
class NavMeshSurface : public Component {
public:
    Vec3 center{0, 0, 0};  // local space
    Vec3 size{1, 1, 1};    // local space, each > 0
};

}  // namespace engine
