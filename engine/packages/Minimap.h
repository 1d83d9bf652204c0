#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Codec.h"

namespace engine {

class ClassInfo;
class GameObject;

// Marks its object on the minimap while it is shown, its object active and the item enabled.
class MinimapItem : public Component {
public:
    Color color;
    bool shown = true;

    void Hide() { shown = false; }
    void Show() { shown = true; }
};

// One kind of marker the map draws for every object of a tag or of a class, without a
// MinimapItem on each: the level's targets, the enemies.
struct MinimapIcon {
    std::string tag;        // the objects with this tag; or, when empty,
    std::string className;  // the objects that carry a component of this class
    Color color;
    float size = 10;  // reference pixels across, > 0
    bool shown = true;
};

// The minimap: the markers of the items and icons within `range` of the player, laid out around
// the player, who sits at the middle of the map. With `rotateWithPlayer` the player's heading
// points up the map. With `mapRadius` above 0 it draws them, as small images among its
// children (items first, then the icons in their order, so an icon lies over an item).
class Minimap : public Component {
public:
    Ref<Transform> player;
    float range = 100;  // world units from the middle of the map to its edge, > 0
    bool rotateWithPlayer = true;
    List<MinimapIcon> icons;
    float mapRadius =
        0;  // reference pixels from the middle of the widget to its edge; 0: no drawing
    float itemSize = 6;        // reference pixels across an item's marker, > 0
    float redrawEvery = 0.2f;  // seconds of unscaled time between two layouts of the markers, >= 0
    // Seconds of unscaled time between two gatherings of the scene's items and classed objects:
    // one that comes into the scene shows at most this late.
    static constexpr double kGatherEvery = 2;

    void SetPlayer(Transform* next) { player = next; }
    // Shows or hides the icons whose tag or class name is `key`.
    void ShowIcon(const std::string& key) { SetIconsShown(key, true); }
    void HideIcon(const std::string& key) { SetIconsShown(key, false); }

    struct Marker {
        MinimapItem* item;  // the item; null for an icon's marker
        // -1 to 1 across the map: +x to the right, +y up the map (ahead of the player).
        Vec2 position;
        int icon = -1;  // index in `icons` for an icon's marker
        GameObject* object = nullptr;
    };
    // The shown items within range, in the scene's order, then the shown icons' objects within
    // range, icon by icon; none without a player.
    std::vector<Marker> Markers() const;

    void LateUpdate() override;

private:
    void SetIconsShown(const std::string& key, bool shown);
    void Gather() const;
    void Draw(const std::vector<Marker>& markers);

    // Gathered from the scene now and then (a walk over all objects is too dear each redraw).
    mutable std::vector<Ref<MinimapItem>> items_;
    mutable std::vector<std::vector<Ref<GameObject>>> classed_;  // per icon with a class
    mutable double gatheredAt_ = -1;
    std::vector<Ref<GameObject>> dots_;  // the drawn markers, reused
    double drawnAt_ = -1;
};

template <>
struct Codec<MinimapIcon> {
    static std::string TypeName() { return "minimap icon"; }
    static void Load(MinimapIcon& icon, const json::Value& v, LoadContext& ctx);
};

}  // namespace engine
