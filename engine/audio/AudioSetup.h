#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/ClassInfo.h"

namespace engine {

class AudioMixer;
class World;

// AudioSource, with its fields clip, loop, playOnAwake, volume, mute and its operations Play,
// Stop, Pause and UnPause.
void RegisterAudioClasses(ClassRegistry& registry);

// Gives `world` its clip library (over <assetsDir>/sounds) and its mixer. A sound card that
// cannot be opened is reported in one log line and the world plays silently instead.
// Installing again returns the mixer already there.
AudioMixer& InstallAudio(World& world, AudioDeviceKind kind);

}  // namespace engine
