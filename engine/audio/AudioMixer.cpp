/*
 * Plays voices from a fixed pool of slots and sums them into one stereo buffer. Start claims a
 * slot and returns a slot and id pair; the other calls check that pair, so a handle whose voice
 * has ended does nothing. Each LateStep turns elapsed real time into a number of output frames,
 * mixes them in blocks, limits the sum and submits it to the device. Source settings are read
 * afresh for every block, while clip position, limiter gain and the fraction of a frame still owed
 * carry over.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {

namespace {
constexpr int kChannels = 2;
constexpr double kBlockSeconds = 0.1;
constexpr double kLimiterReleaseSeconds = 0.05;

float Sanitized(float volume) {
    return std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
}
}  // namespace

// A block holds a tenth of a second, 4800 frames at 48000 Hz. The release factor is the share of
// the remaining gap the limiter closes per frame: 1 - exp(-1/2400), about 0.0004, at that rate.
AudioMixer::AudioMixer(World& world, std::unique_ptr<AudioDevice> device)
    : world_(world),
      device_(std::move(device)),
      voices_(kMaxVoices),
      blockFrames_(std::max(1, static_cast<int>(device_->sampleRate() * kBlockSeconds))),
      limiterRelease_(static_cast<float>(
          1.0 - std::exp(-1.0 / (kLimiterReleaseSeconds * device_->sampleRate())))) {
    mix_.resize(static_cast<std::size_t>(blockFrames_) * kChannels);
}

SilentAudioDevice* AudioMixer::silentDevice() {
    return dynamic_cast<SilentAudioDevice*>(device_.get());
}

bool AudioMixer::Names(VoiceHandle voice) const {
    return voice.slot >= 0 && voice.slot < kMaxVoices && voice.id != 0 &&
           voices_[static_cast<std::size_t>(voice.slot)].id == voice.id;
}

AudioMixer::Voice* AudioMixer::Find(VoiceHandle voice) {
    return Names(voice) ? &voices_[static_cast<std::size_t>(voice.slot)] : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceHandle voice) const {
    return Names(voice) ? &voices_[static_cast<std::size_t>(voice.slot)] : nullptr;
}

// Returns the first free slot, or else cuts the voice with the lowest startOrder. One-shots count
// as not looping even when their source loops, so -1 comes back only when all slots hold looping
// main clips.
int AudioMixer::FreeSlot() {
    int oldest = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices_[static_cast<std::size_t>(i)];
        if (v.id == 0) return i;
        const AudioSource* source = v.source.TryGet();
        bool loops = !v.oneShot && source && source->loop;
        if (!loops &&
            (oldest < 0 || v.startOrder < voices_[static_cast<std::size_t>(oldest)].startOrder)) {
            oldest = i;
        }
    }
    if (oldest >= 0) Release(voices_[static_cast<std::size_t>(oldest)]);
    return oldest;
}

void AudioMixer::Release(Voice& voice) {
    // Resetting the whole voice drops its share of the clip and sets the id to 0, which makes
    // outstanding handles stale.
    voice = Voice{};
}

VoiceHandle AudioMixer::Start(const AudioClipPtr& clip, AudioSource* source, bool oneShot,
                              float volume, const Vec3& position) {
    // Tested before FreeSlot, so a request with nothing to play never cuts a sounding voice.
    if (!clip || clip->frames() == 0) return {};
    int slot = FreeSlot();
    if (slot < 0) {
        world_.log().Debug("audio: every voice is looping, \"" + clip->name() + "\" not played");
        return {};
    }
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    v.clip = clip;
    v.source = Ref<AudioSource>(source);
    v.hasSource = source != nullptr;
    v.id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 marks a free slot
    // Age has its own 64-bit counter because ids wrap around and could not be compared for order.
    v.startOrder = nextStartOrder_++;
    v.volume = volume;
    v.oneShot = oneShot;

    // For the device's report only: a source at 0.5 with a one-shot scale of 3 reports 1.5. Mute
    // is not reflected here.
    float heard = volume;
    if (source) heard = oneShot ? source->volume * volume : source->volume;
    device_->Started(
        AudioStart{*clip, source, oneShot, heard, position, world_.time().unscaledTime});
    return VoiceHandle{slot, v.id};
}

void AudioMixer::Stop(VoiceHandle voice) {
    if (Voice* v = Find(voice)) Release(*v);
}

bool AudioMixer::IsPlaying(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && !v->paused;
}

void AudioMixer::SetPaused(VoiceHandle voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

bool AudioMixer::IsPaused(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

double AudioMixer::TimeOf(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v ? v->position / v->clip->sampleRate() : 0.0;
}

void AudioMixer::StopAll(const AudioSource& source) {
    for (Voice& v : voices_) {
        if (v.id != 0 && v.source.Raw() == &source) Release(v);
    }
}

int AudioMixer::OneShotsOf(const AudioSource& source) const {
    int count = 0;
    for (const Voice& v : voices_) {
        if (v.id != 0 && v.oneShot && v.source.Raw() == &source) ++count;
    }
    return count;
}

int AudioMixer::playingVoices() const {
    int count = 0;
    for (const Voice& v : voices_) {
        if (v.id != 0 && !v.paused) ++count;
    }
    return count;
}

void AudioMixer::LateStep(float) {
    pendingFrames_ += static_cast<double>(world_.time().unscaledDeltaTime) * sampleRate();
    // Frame times in float seconds fall a hair short of whole frames; without the tolerance a
    // steady 20 ms frame would come out one frame short and then one frame long.
    auto owed = static_cast<std::int64_t>(std::floor(pendingFrames_ + 1e-3));
    pendingFrames_ -= static_cast<double>(owed);
    lastBlockSamples_ = 0;
    // A long frame is split to fit the buffer: 12000 frames go out as 4800, 4800 and 2400, and
    // lastBlock() then shows just the final 2400.
    while (owed > 0) {
        const int frames = static_cast<int>(std::min<std::int64_t>(owed, blockFrames_));
        MixBlock(frames);
        lastBlockSamples_ = static_cast<std::size_t>(frames) * kChannels;
        device_->Submit({mix_.data(), lastBlockSamples_});
        owed -= frames;
    }
}

void AudioMixer::SceneUnloading(Scene&) {
    for (Voice& v : voices_) {
        // hasSource is tested instead of the reference, which can also be empty because a source
        // has gone away.
        if (v.id != 0 && !v.hasSource) Release(v);
    }
}

void AudioMixer::MixBlock(int frames) {
    std::fill_n(mix_.begin(), static_cast<std::size_t>(frames) * kChannels, 0.0f);
    bool audible = false;
    for (Voice& v : voices_) {
        if (v.id == 0 || v.paused) continue;
        audible = true;
        if (!MixVoice(v, mix_.data(), frames)) Release(v);
    }
    // A block of silence with the limiter at rest comes out as it went in.
    if (audible || limiterGain_ != 1.0f) Limit(frames);
}

bool AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    float gain = Sanitized(v.volume);
    bool loop = false;
    if (v.hasSource) {
        const AudioSource* source = v.source.TryGet();
        if (!source) return false;
        // A main clip ignores its own stored volume and takes the source's alone; one-shots
        // multiply the two.
        gain = source->mute ? 0.0f : Sanitized(source->volume) * (v.oneShot ? gain : 1.0f);
        loop = !v.oneShot && source->loop;
    }
    const AudioClip& clip = *v.clip;
    const std::int64_t length = clip.frames();
    const auto end = static_cast<double>(length);
    // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz device advances 0.91875 each
    // time.
    const double step = static_cast<double>(clip.sampleRate()) / sampleRate();

    if (gain > 0) {
        const float* samples = clip.samples().data();
        const std::int64_t channels = clip.channels();
        const std::int64_t right = channels - 1;  // a mono clip feeds both sides
        for (int i = 0; i < frames; ++i) {
            if (v.position >= end) {
                if (!loop) return false;
                // The remainder keeps the loop in time: position 100.4 in a 100-frame clip resumes
                // at 0.4, and a step longer than the clip still lands inside it.
                v.position = std::fmod(v.position, end);
            }
            const auto at = static_cast<std::int64_t>(v.position);
            const auto t = static_cast<float>(v.position - static_cast<double>(at));
            std::int64_t next = at + 1;
            // The last frame blends into the first when looping; otherwise -1 selects the fade
            // towards zero below.
            if (next >= length) next = loop ? 0 : -1;
            const float* a = samples + at * channels;
            float left = a[0];
            float rightSample = a[right];
            if (next >= 0) {
                const float* b = samples + next * channels;
                left += (b[0] - left) * t;
                rightSample += (b[right] - rightSample) * t;
            } else {
                left -= left * t;
                rightSample -= rightSample * t;
            }
            out[2 * i] += gain * left;
            out[2 * i + 1] += gain * rightSample;
            v.position += step;
        }
    } else {
        v.position += step * frames;  // silent voices keep time all the same
    }
    // The test inside the loop runs before a sample is read, so an end reached on the block's last
    // step is caught here, as is one passed while silent.
    if (v.position >= end) {
        if (!loop) return false;
        v.position = std::fmod(v.position, end);
    }
    return true;
}

void AudioMixer::Limit(int frames) {
    for (int i = 0; i < frames; ++i) {
        float& left = mix_[static_cast<std::size_t>(2 * i)];
        float& right = mix_[static_cast<std::size_t>(2 * i + 1)];
        // Voices far above volume 1 can still add up past the largest float; the device gets
        // silence for that sample, never a NaN.
        if (!std::isfinite(left)) left = 0;
        if (!std::isfinite(right)) right = 0;
        const float peak = std::max(std::abs(left), std::abs(right));
        const float target = peak > 1.0f ? 1.0f / peak : 1.0f;
        if (target < limiterGain_) {
            limiterGain_ = target;
        } else {
            limiterGain_ += (target - limiterGain_) * limiterRelease_;
            // Recovery only nears 1; snapping there keeps quiet sound bit-exact afterwards.
            if (limiterGain_ > 0.9999f && target == 1.0f) limiterGain_ = 1.0f;
        }
        // The gain does not rise above the target, so the clamp only trims rounding error.
        left = std::clamp(left * limiterGain_, -1.0f, 1.0f);
        right = std::clamp(right * limiterGain_, -1.0f, 1.0f);
    }
}

}  // namespace engine
