#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Hit points of the robot (tag "Player") and of enemy units. At zero the robot fails the level;
// an enemy unit is handed to the wreck sequence on the object tagged "controls". A hit on the
// robot also shows on the screen (HitFeedback), so the player feels it.
class DamageManager : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();

    engine::List<engine::AudioClipPtr> HitSound;  // one is played at random per hit
    engine::Ref<engine::GameObject> Effect;
    engine::Ref<engine::GameObject> failpannel;
    int HP = 300;                         // set by tag each time the object is enabled
    engine::Ref<engine::Image> cooldown;  // drained on every hit
    bool coolingDown = false;
    float waitTime = 30.0f;                  // drain divisor, > 0
    static engine::Ref<DamageManager> inst;  // the most recently started

    // The hit points this object had when it was last enabled, what a full bar shows.
    int fullHP() const { return fullHP_; }

    void OnEnable() override;
    void Start() override;

    void ApplyDamage(int damage);
    void Dead();

private:
    bool checkonetime = true;  // while true, reaching zero runs Dead
    int fullHP_ = 300;
};

}  // namespace game
