#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Codec.h"

namespace engine {

// A sound file that cannot be used: what() is "FILE: what is wrong".
class AudioLoadError : public std::runtime_error {
public:
    AudioLoadError(const std::string& file, const std::string& reason);
};

// Decoded sound: interleaved samples in [-1, 1], mono or stereo, at the rate it was recorded
// (the mixer resamples to its output rate).
class AudioClip {
public:
    // Throws std::invalid_argument when the rate is not positive, there are not one or two
    // channels, or the samples do not make whole frames. Non-finite samples become silence.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // RIFF/WAVE with 16-bit PCM or 32-bit IEEE float samples; `file` names the source in errors.
    // Throws AudioLoadError.
    static AudioClip FromWav(std::span<const std::uint8_t> bytes, std::string name,
                             const std::string& file);
    static AudioClip LoadWav(const std::filesystem::path& path, std::string name);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    // Seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

// How clips are held by components: shared, so that a voice keeps its clip alive while it plays.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Reads a clip field from scene data (see the codec below).
void LoadClipField(AudioClipPtr& field, const json::Value& value, LoadContext& ctx);

// A clip in scene data is its name in the audio library (null or "" for none). A clip that
// cannot be loaded leaves the field empty and is logged once; the scene still loads.
template <>
struct Codec<AudioClipPtr> {
    static std::string TypeName() { return "audio clip"; }
    static void Load(AudioClipPtr& field, const json::Value& value, LoadContext& ctx) {
        LoadClipField(field, value, ctx);
    }
};

}  // namespace engine
