#pragma once

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSetup.h"
#include "engine/audio/AudioSource.h"

namespace audio_testing {

// A headless world with silent audio at 48 kHz, stepped in 20 ms frames (960 output frames).
struct AudioTestWorld {
    AudioTestWorld() : mixer(engine::InstallAudio(*t.world, engine::AudioDeviceKind::Silent)) {}

    // `seconds` of a steady `value` at `rate`, added to the library as `name`.
    engine::AudioClipPtr Clip(const std::string& name, double seconds, float value = 0.25f,
                              int rate = 48000) {
        std::vector<float> samples(static_cast<std::size_t>(seconds * rate + 0.5), value);
        return library().Add(engine::AudioClip(name, rate, 1, std::move(samples)));
    }
    engine::AudioLibrary& library() { return t.world->Get<engine::AudioLibrary>(); }
    const std::deque<engine::PlayRecord>& history() { return mixer.silentDevice()->history(); }
    engine::AudioSource& Source(const std::string& path) {
        return *t.Find(path).GetComponent<engine::AudioSource>();
    }
    // A live object with a source that does not play by itself.
    engine::AudioSource& NewSource(const std::string& name) {
        auto& source = t.world->CreateObject(name).AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        return source;
    }
    void Step(int frames = 1) { t.Step(frames, 0.02f); }

    testing_support::TestWorld t{engine::RegisterAudioClasses};
    engine::AudioMixer& mixer;
};

}  // namespace audio_testing
