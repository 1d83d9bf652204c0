/*
 * Runs a humanoid robot's weapons in two per-frame steps that meet in the flag shoot. Update fires
 * if the flag is already set, then decides from the target, the parent robot and the animator
 * whether it stays set. LateUpdate reads the same flag to put the left hand on the weapon and turn
 * the gun to the target, or to undo both. The weapon, gun, hold and rotation lists run in parallel
 * and are read at CurrentWeapon.
 */
#include "game/enemies/HumanoidAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/enemies/Pursuit.h"
#include "game/enemies/RobotAI.h"
#include "game/enemies/Shooting.h"

namespace game {

void HumanoidAI::Bind(engine::ClassRegistry& r) {
    engine::Class<HumanoidAI>(r, "HumanoidAI")
        .Field("Target", &HumanoidAI::Target)
        .Field("TargetOffset", &HumanoidAI::TargetOffset)
        .Field("TargetOffsetToUse", &HumanoidAI::TargetOffsetToUse)
        .Field("RoboParent", &HumanoidAI::RoboParent)
        .Field("WeaponLists", &HumanoidAI::WeaponLists)
        .Field("GunsLists", &HumanoidAI::GunsLists)
        .Field("LeftIks", &HumanoidAI::LeftIks)
        .Field("CurrentWeapon", &HumanoidAI::CurrentWeapon)
        .Field("shoot", &HumanoidAI::shoot)
        .Method("LaunchWeapon", static_cast<void (HumanoidAI::*)()>(&HumanoidAI::LaunchWeapon))
        .Method("SelectWeapon", &HumanoidAI::SelectWeapon);
}

void HumanoidAI::Awake() {
    IniPositions.Clear();
    for (int i = 0; i < WeaponLists.size(); ++i) {
        // A weapon without a gun still gets an entry, the identity rotation, so that IniPositions
        // keeps the same indices as WeaponLists.
        engine::GameObject* gun = GunsLists.Contains(i) ? GunsLists[i].TryGet() : nullptr;
        IniPositions.Add(gun ? gun->transform().localRotation() : engine::Quat(1, 0, 0, 0));
    }
    // The parent's target is copied once, here; without a parent, Target keeps the value it
    // already had.
    if (RobotAI* parent = RoboParent.TryGet()) Target = parent->Target;
    TargetOffsetToUse = TargetOffset;
}

void HumanoidAI::OnEnable() {
    CurrentWeapon = world().random().Range(0, WeaponLists.size());
    SwitchWeapon(CurrentWeapon, true);
}

void HumanoidAI::OnDisable() {
    // Switching off the whole list also covers a weapon left active when LaunchWeapon(int) moved
    // CurrentWeapon, as that call switches no objects.
    for (int i = 0; i < WeaponLists.size(); ++i)
        SwitchWeapon(i, false);
}

void HumanoidAI::SwitchWeapon(int index, bool on) {
    if (!WeaponLists.Contains(index)) return;
    if (engine::GameObject* weapon = WeaponLists[index].TryGet()) weapon->SetActive(on);
}

void HumanoidAI::Update() {
    // Runs before the decision below, so a shoot that turns true in this frame first fires in the
    // next one.
    if (shoot) LaunchWeapon();
    const engine::Transform* target = Target.TryGet();
    if (!target || !IsLiveCharacter(target->gameObject()) || (RoboParent && RoboParent->dead)) {
        shoot = false;
        return;
    }
    engine::Animator& anim = *RoboParent->HumanoidAIAnim;
    if (anim.GetCurrentStateName(1) != "rifle idle") {
        shoot = false;
    } else if (anim.GetNormalizedTime(1) > 0.1f) {
        // Up to 0.1 the flag keeps its value, which is false after any other state, so firing
        // waits until a tenth of the idle pose has played.
        shoot = true;
    }
}

void HumanoidAI::LateUpdate() {
    engine::Animator* anim = RoboParent ? RoboParent->HumanoidAIAnim.TryGet() : nullptr;
    if (anim && shoot && LeftIks.Contains(CurrentWeapon)) {
        if (engine::Transform* hold = LeftIks[CurrentWeapon].TryGet()) {
            anim->SetIKPosition(engine::AvatarIKGoal::LeftHand, hold->position());
            anim->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, 1);
        }
    } else if (anim) {
        // Weight 0 hands the left hand back to the animation; otherwise the last hold would keep
        // pulling it.
        anim->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, 0);
    }
    if (!GunsLists.Contains(CurrentWeapon)) return;
    engine::GameObject* gun = GunsLists[CurrentWeapon].TryGet();
    if (!gun) return;
    if (shoot && Target) {
        pursuit::AimAt(gun->transform(), Target->position() + TargetOffsetToUse);
    } else if (IniPositions.Contains(CurrentWeapon)) {
        gun->transform().SetLocalRotation(IniPositions[CurrentWeapon]);
    }
}

void HumanoidAI::LaunchWeapon() {
    FireWeapon(WeaponLists, CurrentWeapon);
}

void HumanoidAI::LaunchWeapon(int index) {
    CurrentWeapon = index;
    LaunchWeapon();
}

void HumanoidAI::SelectWeapon(int index) {
    if (!WeaponLists.Contains(index)) return;
    SwitchWeapon(CurrentWeapon, false);
    CurrentWeapon = index;
    SwitchWeapon(CurrentWeapon, true);
}

}  // namespace game
