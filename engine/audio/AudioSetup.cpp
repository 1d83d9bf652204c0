/*
 * Connects audio to the rest of the engine: one function describes the source component to the
 * class registry, the other equips a world with a library and a mixer. Installation falls back to
 * the silent device, so callers get a working mixer either way.
 */
#include "engine/audio/AudioSetup.h"

#include <memory>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace engine {

void RegisterAudioClasses(ClassRegistry& registry) {
    Class<AudioSource>(registry, "AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("volume", &AudioSource::volume)
        .Field("mute", &AudioSource::mute)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

AudioMixer& InstallAudio(World& world, AudioDeviceKind kind) {
    // Checked separately from the mixer, so a library already in the world is kept along with its
    // clips.
    if (!world.Find<AudioLibrary>()) {
        world.Add(
            std::make_unique<AudioLibrary>(world.log(), world.settings().assetsDir / "sounds"));
    }
    // A second mixer would replace the first while the world still steps it.
    if (AudioMixer* installed = world.Find<AudioMixer>()) return *installed;
    // Reached only while the world has no mixer, so `kind` has no effect on later calls.
    std::unique_ptr<AudioDevice> device;
    if (kind == AudioDeviceKind::Sdl) {
        std::string error;
        device = SdlAudioDevice::Open(error);
        if (!device) {
            world.log().Warning("audio: cannot open the sound device (" + error +
                                "), playing silently");
        }
    }
    // Covers both the silent kind and a failed open; the mixer's constructor asks the device for
    // its rate and cannot take null.
    if (!device) device = std::make_unique<SilentAudioDevice>();
    return world.Add(std::make_unique<AudioMixer>(world, std::move(device)));
}

}  // namespace engine
