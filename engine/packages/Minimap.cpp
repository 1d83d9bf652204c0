/*
 * Builds the marker list afresh on each call by turning every eligible item's offset from the
 * player into map coordinates.
 */
#include "engine/packages/Minimap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

std::vector<Minimap::Marker> Minimap::Markers() const {
    std::vector<Marker> markers;
    const Transform* centre = player.TryGet();
    // Written as a negation so that a NaN range is turned away too.
    if (!centre || !(range > 0)) return markers;
    const Vec3 origin = centre->position();
    const float heading = rotateWithPlayer ? centre->eulerAngles().y : 0;
    // With a heading of 90 and a range of 100, an item 50 units along +x lands at (0, 0.5),
    // straight ahead.
    const Quat toMap = QuatFromEuler(Vec3(0, -heading, 0));
    world().scene().ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        auto* item = object.GetComponent<MinimapItem>();
        if (!item || !item->enabled() || !item->shown) return;
        const Vec3 local = toMap * (object.transform().position() - origin);
        const Vec2 onMap(local.x / range, local.z / range);
        if (glm::length(onMap) <= 1) markers.push_back({item, onMap});
    });
    return markers;
}

}  // namespace engine
