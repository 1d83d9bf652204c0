#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;
class SilentAudioDevice;

// Names one playing voice; goes stale when the voice ends or its slot is reused.
struct VoiceHandle {
    int slot = -1;
    std::uint32_t id = 0;
};

// Mixes every playing voice into stereo at the device's rate, once a frame after LateUpdate, by
// the frame's real time (a paused game still has its music). The same mixing runs whatever the
// device, so playback advances deterministically with the frames in headless runs. The sum is
// limited to [-1, 1] by a gain that drops at once on a peak and recovers over tens of
// milliseconds, so loud sources (volume above 1) are held down instead of clipping. Voices and
// the mix buffer are allocated once.
class AudioMixer : public System {
public:
    static constexpr int kMaxVoices = 64;

    AudioMixer(World& world, std::unique_ptr<AudioDevice> device);

    AudioDevice& device() { return *device_; }
    // The device when it is the silent one (its history shows what played), else null.
    SilentAudioDevice* silentDevice();
    int sampleRate() const { return device_->sampleRate(); }

    // Starts `clip` from its beginning. A source's main clip follows the source's volume, mute
    // and loop flag as it plays; a one-shot plays at the source's volume times `volume` and
    // follows its mute; a voice without a source plays at `volume`. When every voice is busy,
    // the oldest one that does not loop is cut for it. Returns a stale handle when nothing
    // could start.
    VoiceHandle Start(const AudioClipPtr& clip, AudioSource* source, bool oneShot, float volume,
                      const Vec3& position);
    void Stop(VoiceHandle voice);
    bool IsPlaying(VoiceHandle voice) const;
    void SetPaused(VoiceHandle voice, bool paused);
    bool IsPaused(VoiceHandle voice) const;
    // Seconds into the voice's clip; 0 for a stale handle.
    double TimeOf(VoiceHandle voice) const;
    // Every voice of `source`, its main clip and its one-shots.
    void StopAll(const AudioSource& source);
    int OneShotsOf(const AudioSource& source) const;
    int playingVoices() const;

    // The last block handed to the device: interleaved stereo, the frame's sound.
    std::span<const float> lastBlock() const { return {mix_.data(), lastBlockSamples_}; }

    void LateStep(float) override;
    // Clips played at a point belong to the scene they were played in.
    void SceneUnloading(Scene&) override;

private:
    struct Voice {
        AudioClipPtr clip;
        Ref<AudioSource> source;
        std::uint32_t id = 0;  // 0: free
        std::uint64_t startOrder = 0;
        double position = 0;  // in frames of the clip
        float volume = 1;
        bool hasSource = false;
        bool oneShot = false;
        bool paused = false;
    };

    // The voice the handle names, or null when the handle is stale.
    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    bool Names(VoiceHandle voice) const;
    int FreeSlot();
    void Release(Voice& voice);
    void MixBlock(int frames);
    // False when the voice ended inside the block.
    bool MixVoice(Voice& voice, float* out, int frames);
    void Limit(int frames);

    World& world_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    std::vector<float> mix_;
    std::size_t lastBlockSamples_ = 0;
    int blockFrames_;
    double pendingFrames_ = 0;  // output frames owed to the device, carried between frames
    float limiterGain_ = 1;
    float limiterRelease_;
    std::uint32_t nextId_ = 1;
    std::uint64_t nextStartOrder_ = 0;
};

}  // namespace engine
