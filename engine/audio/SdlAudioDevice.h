#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// The sound card. The main thread queues each frame's mix (no callback thread, so nothing is
// shared and nothing needs a lock). The queue is kept a few frames long: when the game runs
// ahead of the card a frame's sound is dropped, and when the card has run dry a short cushion
// of silence goes first so that small frame-time jitter does not starve it again.
class SdlAudioDevice : public AudioDevice {
public:
    // Null, with `error` set, when SDL has no usable audio device.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const override { return sampleRate_; }
    void Submit(std::span<const float> frames) override;

    std::uint32_t queuedFrames() const;
    // The longest the queue may grow to, in frames.
    std::uint32_t maxQueuedFrames() const { return maxQueuedFrames_; }

private:
    SdlAudioDevice(SDL_AudioDeviceID id, int sampleRate);

    SDL_AudioDeviceID id_;
    int sampleRate_;
    std::uint32_t maxQueuedFrames_;
    std::vector<float> cushion_;  // silence, queued ahead of sound after the card ran dry
};

}  // namespace engine
