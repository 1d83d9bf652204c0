#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// Marks its object on the minimap while it is shown, its object active and the item enabled.
class MinimapItem : public Component {
public:
    Color color;
    bool shown = true;

    void Hide() { shown = false; }
    void Show() { shown = true; }
};

// The minimap: the markers of the items within `range` of the player, laid out around the
// player, who sits at the middle of the map. With `rotateWithPlayer` the player's heading
// points up the map.
class Minimap : public Component {
public:
    Ref<Transform> player;
    float range = 100;  // world units from the middle of the map to its edge, > 0
    bool rotateWithPlayer = true;

    void SetPlayer(Transform* next) { player = next; }

    struct Marker {
        MinimapItem* item;
        // -1 to 1 across the map: +x to the right, +y up the map (ahead of the player).
        Vec2 position;
    };
    // The shown items of the scene within range, in the scene's order; none without a player.
    // Costs a walk over the scene's objects, as a map drawn once a frame can afford.
    std::vector<Marker> Markers() const;
};

}  // namespace engine
