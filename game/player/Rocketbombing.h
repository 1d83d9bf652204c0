#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The rocket launcher on a form's "rocketnozzle": one rocket per call, no cooldown.
class Rocketbombing : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> bullet;  // the rocket template; carries a Rigidbody
    engine::Ref<engine::Transform> muzzlePoint;
    float speed = 10;  // units per second
    engine::AudioClipPtr rocketsound;
    engine::Ref<engine::AudioSource> player;

    void onfirerocket();
};

}  // namespace game
