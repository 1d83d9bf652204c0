#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

// Plays `clip` once on the audio source of `owner`'s object; a missing source stops the caller
// like any missing scene reference.
inline void PlayOnOwnSource(engine::Component& owner, const engine::AudioClipPtr& clip) {
    owner.gameObject().Require<engine::AudioSource>().PlayOneShot(clip);
}

// The audio source of the object tagged "MainCamera", or nullptr (no camera, or no source).
inline engine::AudioSource* MainCameraSource(engine::World& world) {
    engine::GameObject* camera = world.FindWithTag("MainCamera");
    return camera ? camera->GetComponent<engine::AudioSource>() : nullptr;
}

}  // namespace game
