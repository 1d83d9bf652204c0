/*
 * Keeps hit points that are set by tag on enabling and lowered by ApplyDamage, which calls Dead
 * once they run out. Dead then takes one of two ways: the robot gets the fail panel, another unit
 * goes to the wreck sequence. `checkonetime` links the methods: enabling arms it and a unit's
 * death disarms it.
 */
#include "game/enemies/DamageManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/enemies/RocketColisionChecker.h"
#include "game/level/HitFeedback.h"
#include "game/level/Manager.h"

namespace game {

engine::Ref<DamageManager> DamageManager::inst;

void DamageManager::Bind(engine::ClassRegistry& r) {
    engine::Class<DamageManager>(r, "DamageManager")
        .Field("HitSound", &DamageManager::HitSound)
        .Field("Effect", &DamageManager::Effect)
        .Field("failpannel", &DamageManager::failpannel)
        .Field("HP", &DamageManager::HP)
        .Field("cooldown", &DamageManager::cooldown)
        .Field("coolingDown", &DamageManager::coolingDown)
        .Field("waitTime", &DamageManager::waitTime)
        .Method("ApplyDamage", &DamageManager::ApplyDamage)
        .Method("Dead", &DamageManager::Dead);
}

void DamageManager::ResetClassState() {
    inst.Reset();
}

void DamageManager::OnEnable() {
    checkonetime = true;
    if (gameObject().CompareTag("Player")) {
        HP = 10000;
    } else if (gameObject().CompareTag("tank") || gameObject().CompareTag("Enemy")) {
        HP = 100;
    }
    // Taken after the choice by tag; an object with another tag keeps its present HP, and that
    // becomes its full value.
    fullHP_ = HP;
}

void DamageManager::Start() {
    inst = this;
}

void DamageManager::ApplyDamage(int damage) {
    // With 100 points, hits of 60 leave 40, then -20, which runs Dead; a third hit ends here,
    // without sound or drain.
    if (HP < 0) return;
    if (!HitSound.empty()) {
        const engine::AudioClipPtr& clip = HitSound[world().random().Range(0, HitSound.size())];
        if (clip) engine::PlayClipAtPoint(world(), clip, transform().position());
    }
    HP -= damage;
    if (HitFeedback* feedback = HitFeedback::instance.TryGet();
        feedback && damage > 0 && gameObject().CompareTag("Player")) {
        feedback->Hit();
    }
    if (HP <= 0 && checkonetime) Dead();
    if (engine::Image* bar = cooldown.TryGet()) {
        bar->SetFillAmount(bar->fillAmount() - world().time().deltaTime / waitTime);
    }
}

void DamageManager::Dead() {
    if (gameObject().CompareTag("Player")) {
        if (Manager* manager = Manager::instance.TryGet()) {
            manager->ClearUI();
            if (engine::GameObject* heli = manager->heli.TryGet()) heli->SetActive(false);
        }
        if (engine::GameObject* panel = failpannel.TryGet()) panel->SetActive(true);
        return;
    }
    // Cleared before the lookups, so a unit's death is handled once per enabling even when no
    // wreck sequence is found.
    checkonetime = false;
    engine::GameObject* controls = world().FindWithTag("controls");
    if (!controls) return;
    auto* wrecks = controls->GetComponent<RocketColisionChecker>();
    if (!wrecks) return;
    wrecks->show_damgaecar(&gameObject());
}

}  // namespace game
