/*
 * Polls the player's hit points each frame and redraws the bar image only when the value differs
 * from the last one drawn.
 */
#include "game/enemies/HealthText.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/enemies/DamageManager.h"

namespace game {

void HealthText::Bind(engine::ClassRegistry& r) {
    engine::Class<HealthText>(r, "HealthText")
        .Field("healthGui", &HealthText::healthGui)
        .Field("oldHealthGui", &HealthText::oldHealthGui)
        .Field("textColor", &HealthText::textColor)
        .Field("showNegativeHP", &HealthText::showNegativeHP)
        .Field("healthImage", &HealthText::healthImage)
        .Field("healthText", &HealthText::healthText);
}

DamageManager& HealthText::Source() {
    for (engine::GameObject* robot : world().FindObjectsWithTag("Player")) {
        if (auto* hp = robot->GetComponent<DamageManager>()) return *hp;
    }
    // Reached when no tagged object carries hit points; the most recently started instance stands
    // in, so one must exist by then.
    return *DamageManager::inst;
}

void HealthText::Start() {
    // The negated value differs from any nonzero HP, so 10000 is stored as -10000 and the first
    // Update draws the bar.
    oldHealthGui = -static_cast<float>(Source().HP);
}

void HealthText::Update() {
    DamageManager& robot = Source();
    healthGui = static_cast<float>(robot.HP);
    if (healthGui == oldHealthGui) return;
    // The divisor is kept at 1 or more to avoid a division by zero.
    const float full = static_cast<float>(robot.fullHP() > 0 ? robot.fullHP() : 1);
    // 2500 of 10000 fills a quarter. Below zero the fill is held at 0 unless showNegativeHP lets
    // the negative ratio through.
    healthImage->SetFillAmount(healthGui < 0 && !showNegativeHP ? 0 : healthGui / full);
    oldHealthGui = healthGui;
}

}  // namespace game
