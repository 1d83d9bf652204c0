/*
 * Plays sound by pushing blocks of stereo floats onto an SDL device queue. Open starts SDL's audio
 * subsystem, opens and unpauses a device, and passes its id and actual rate to the constructor,
 * which sizes the queue limit and the silence cushion from that rate. Submit then checks the
 * queue's length for each block. The destructor closes the device before giving back the subsystem
 * that Open started.
 */
#include "engine/audio/SdlAudioDevice.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// Sound drivers (ALSA above all) write their own lines to stderr while they look for a device
// that is not there; the reason reaches our log through SDL_GetError instead. While it lives,
// stderr goes nowhere.
class QuietStderr {
public:
#if defined(__unix__) || defined(__APPLE__)
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        // Any failed step puts stderr back. When dup itself failed, the test stops before dup2, so
        // stderr was never redirected.
        if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) Restore();
        // After dup2, stderr holds its own reference to /dev/null, so this descriptor is no longer
        // needed.
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        Restore();
    }
#endif
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
#if defined(__unix__) || defined(__APPLE__)
    void Restore() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        // -1 means nothing is left to restore, so the destructor does nothing after a failed
        // constructor.
        saved_ = -1;
    }
    int saved_;
#endif
};

constexpr int kRequestedRate = 48000;
constexpr int kChannels = 2;
constexpr std::uint32_t kBytesPerFrame = kChannels * sizeof(float);
constexpr double kMaxQueuedSeconds = 0.1;
constexpr double kCushionSeconds = 0.03;
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kRequestedRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 512;
    SDL_AudioSpec have{};
    // Only the rate may differ from what was asked; SDL converts anything else for us.
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        // The message is fetched before the subsystem shuts down.
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused; without this the queue would never drain.
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id, have.freq));
}

// At 48000 Hz the limit is 4800 frames and the cushion 1440 frames, or 2880 floats. The cast to
// whole frames comes before the channel factor, so left and right stay paired.
SdlAudioDevice::SdlAudioDevice(SDL_AudioDeviceID id, int sampleRate)
    : id_(id),
      sampleRate_(sampleRate),
      maxQueuedFrames_(static_cast<std::uint32_t>(sampleRate * kMaxQueuedSeconds)),
      cushion_(static_cast<std::size_t>(sampleRate * kCushionSeconds) * kChannels, 0.0f) {}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Submit(std::span<const float> frames) {
    const std::uint32_t queued = queuedFrames();
    const auto count = static_cast<std::uint32_t>(frames.size() / kChannels);
    // A block is dropped whole, never cut: with a limit of 4800, 4000 queued plus 800 still fits,
    // 4200 plus 800 does not.
    if (queued + count > maxQueuedFrames_) return;
    if (queued == 0) {
        SDL_QueueAudio(id_, cushion_.data(),
                       static_cast<std::uint32_t>(cushion_.size() * sizeof(float)));
    }
    SDL_QueueAudio(id_, frames.data(), count * kBytesPerFrame);
}

std::uint32_t SdlAudioDevice::queuedFrames() const {
    return SDL_GetQueuedAudioSize(id_) / kBytesPerFrame;
}

}  // namespace engine
