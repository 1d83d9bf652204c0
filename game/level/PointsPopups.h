#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The points a destroyed prop gave, shown where it stood: a number that rises and fades over
// `seconds`. Props call Show; without an enabled PointsPopups in the scene nothing shows. Game
// time drives them; headless runs keep them too, so tests can see them.
class PointsPopups : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();
    static engine::Ref<PointsPopups> instance;    // the one enabled last
    static constexpr std::size_t kMaxShown = 48;  // the oldest go first beyond this

    struct Popup {
        engine::Vec3 where;  // world position at the start
        float points = 0;
        float age = 0;  // seconds
    };

    float riseSpeed = 3;   // metres per second upwards
    float seconds = 1.2f;  // > 0
    int fontSize = 28;     // pixels at a 720-pixel-high screen
    engine::Color color{1, 0.86f, 0.25f, 1};

    // Shows `points` at `where` on the scene's popups, if there are any.
    static void Show(const engine::Vec3& where, float points);

    void OnEnable() override;
    void Update() override;
    void OnGUI() override;

    void Add(const engine::Vec3& where, float points);
    const std::vector<Popup>& popups() const { return popups_; }
    // Where a popup is now, and how opaque (1 at the start, 0 at the end).
    engine::Vec3 PositionOf(const Popup& p) const;
    float AlphaOf(const Popup& p) const;

private:
    std::vector<Popup> popups_;  // oldest first
};

}  // namespace game
