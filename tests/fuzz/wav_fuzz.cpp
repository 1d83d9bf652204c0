#include <cmath>
#include <span>

#include "FuzzInput.h"
#include "engine/audio/AudioClip.h"

// The WAV reader: any bytes give a clip of whole frames with every sample in [-1, 1], or an
// AudioLoadError.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    try {
        const AudioClip clip =
            AudioClip::FromWav(std::span<const std::uint8_t>(data, size), "fuzz", "fuzz.wav");
        if (clip.sampleRate() <= 0 || (clip.channels() != 1 && clip.channels() != 2))
            fuzz_support::Broken("a clip with a rate or channel count it cannot play");
        if (clip.samples().size() % static_cast<std::size_t>(clip.channels()) != 0)
            fuzz_support::Broken("a clip that is not whole frames");
        for (float sample : clip.samples()) {
            if (!(std::fabs(sample) <= 1.0f)) fuzz_support::Broken("a sample outside [-1, 1]");
        }
    } catch (const AudioLoadError&) {
    }
    return 0;
}
