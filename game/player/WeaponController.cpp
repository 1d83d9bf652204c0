/*
 * Keeps the index of the chosen weapon and fires its launcher, either continuously while the fire
 * switch is on or once per launch call. Cycling and direct selection both change the index, and
 * the next shot uses it. The transformation controller must sit on the same object, since the live
 * form's name and nozzle are read through it.
 */
#include "game/player/WeaponController.h"

#include <string>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/WeaponLauncher.h"
#include "game/player/RO888RoboTransformControler.h"

namespace game {

namespace {

// The live form's direct child "rocketnozzle", read through the controller beside the
// selector.
engine::Transform& LiveNozzle(const engine::Component& selector) {
    auto& controller = selector.gameObject().Require<RO888RoboTransformControler>();
    return controller.current_obj->RequireChild("rocketnozzle").transform();
}

}  // namespace

void ShootLauncher(engine::GameObject& launcher) {
    launcher.Require<engine::WeaponLauncher>().Shoot();
}

void WeaponController::Bind(engine::ClassRegistry& r) {
    using W = WeaponController;
    engine::Class<W>(r, "WeaponController")
        .Field("WeaponLists", &W::WeaponLists)
        .Field("roboweaponlist", &W::roboweaponlist)
        .Field("CurrentWeapon", &W::CurrentWeapon)
        .Field("images", &W::images)
        .Field("weaponsbuttons", &W::weaponsbuttons)
        .Field("checkfire", &W::checkfire)
        .Method("onfireweapon", &W::onfireweapon)
        .Method("changeweaponsystem", &W::changeweaponsystem)
        .Method("LaunchWeapon", static_cast<void (W::*)(int)>(&W::LaunchWeapon))
        .Method("SelectWeapon", &W::SelectWeapon);
}

void WeaponController::Start() {
    checkfire = false;
}

void WeaponController::Update() {
    if (!checkfire) return;
    engine::GameObject& launcher = *WeaponLists[CurrentWeapon];
    const engine::Transform& nozzle = LiveNozzle(*this);
    // The launcher takes the nozzle's pose before each shot; shooting first would fire from where
    // the previous frame left it.
    launcher.transform().SetPosition(nozzle.position());
    launcher.transform().SetEulerAngles(nozzle.eulerAngles());
    ShootLauncher(launcher);
}

void WeaponController::onfireweapon(bool setcheckfire) {
    checkfire = setcheckfire;
}

void WeaponController::changeweaponsystem() {
    // The remainder wraps the index, so the last weapon of the cycle is followed by 0. The button
    // picture is looked up by the same index, so images needs an entry for each weapon in the
    // cycle.
    CurrentWeapon = (CurrentWeapon + 1) % kCycledWeapons;
    const std::string& form =
        gameObject().Require<RO888RoboTransformControler>().current_obj->name();
    // Only the walking robot has its weapon models swapped here; for another form just the index
    // and the button picture change.
    if (form == "robo" || form == "robot") {
        for (auto& model : roboweaponlist)
            model->SetActive(false);
        roboweaponlist[CurrentWeapon]->SetActive(true);
    }
    weaponsbuttons->Require<engine::Image>().sprite = images[CurrentWeapon];
    world().log().Debug("weapon " + std::to_string(CurrentWeapon) + " selected");
}

void WeaponController::LaunchWeapon(int index) {
    CurrentWeapon = index;
    // An index outside the list, or an entry that is unset, fires nothing.
    if (!WeaponLists.Contains(index)) return;
    if (engine::GameObject* launcher = WeaponLists[index].TryGet()) ShootLauncher(*launcher);
}

void WeaponController::LaunchWeapon() {
    LaunchWeapon(CurrentWeapon);
}

void WeaponController::SelectWeapon(int v) {
    if (!WeaponLists.Contains(v)) {
        // Warns once for a run of requests for the same missing weapon: 7, 7, 7 logs one line. A
        // valid choice resets the memory, so a later 7 is logged again. The current weapon stays
        // as it was.
        if (reportedIndex_ != v) {
            world().log().Warning(gameObject().Path() + ": WeaponController has no weapon " +
                                  std::to_string(v) + " of " + std::to_string(WeaponLists.size()));
            reportedIndex_ = v;
        }
        return;
    }
    reportedIndex_ = -1;
    CurrentWeapon = v;
    ShowModel(v);
}

void WeaponController::ShowModel(int index) {
    for (int i = 0; i < roboweaponlist.size(); ++i) {
        if (i == index) continue;
        if (engine::GameObject* model = roboweaponlist[i].TryGet()) model->SetActive(false);
    }
    // An index without a model leaves the robot showing none, as the loop has already hidden the
    // others.
    if (roboweaponlist.Contains(index)) {
        if (engine::GameObject* model = roboweaponlist[index].TryGet()) model->SetActive(true);
    }
}

}  // namespace game
