#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The weapon selector beside the transformation controller: fires the selected one of four
// weapon launchers from the live form's "rocketnozzle" while its fire button is held, and
// cycles the weapons, the robot's weapon models and the switch button's icon.
class WeaponController : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr int kCycledWeapons = 4;

    engine::List<engine::Ref<engine::GameObject>> WeaponLists;     // the launchers
    engine::List<engine::Ref<engine::GameObject>> roboweaponlist;  // models on the robot
    int CurrentWeapon = 0;
    engine::List<engine::Sprite> images;             // the switch button's icon per weapon
    engine::Ref<engine::GameObject> weaponsbuttons;  // the switch button
    bool checkfire = false;                          // fire button held

    void Start() override;
    void Update() override;

    void onfireweapon(bool setcheckfire);
    void changeweaponsystem();
    void LaunchWeapon(int index);
    void LaunchWeapon();  // the selected weapon
    // Selects weapon `index` and shows its model on the robot alone. An index outside
    // WeaponLists changes nothing and is logged once.
    void SelectWeapon(int v);

private:
    void ShowModel(int index);

    int reportedIndex_ = -1;  // the bad index last logged by SelectWeapon
};

// Calls the shoot operation of the weapon launcher on `launcher`; a launcher that is missing
// stops the caller.
void ShootLauncher(engine::GameObject& launcher);

}  // namespace game
