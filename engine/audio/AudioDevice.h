#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class AudioClip;
class AudioSource;

enum class AudioDeviceKind {
    Silent,  // headless runs and tests: nothing is heard, what started is kept in a history
    Sdl,     // the sound card, through SDL
};

// What the mixer tells its device when a voice starts.
struct AudioStart {
    const AudioClip& clip;
    const AudioSource* source;  // null for a clip played at a point
    bool oneShot;
    float volume;  // the source's volume times the one-shot scale, as given (may exceed 1)
    Vec3 position;
    double time;  // real seconds since the world started
};

// Where the mixed sound goes: interleaved stereo float frames at sampleRate().
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int sampleRate() const = 0;
    virtual void Submit(std::span<const float> frames) = 0;
    virtual void Started(const AudioStart&) {}
};

// One entry of the silent device's history.
struct PlayRecord {
    std::string clip;
    std::string object;  // path of the source's object; empty for a clip played at a point
    bool oneShot = false;
    float volume = 1;
    Vec3 position{0, 0, 0};
    double time = 0;
};

// Hears nothing; keeps the most recent starts so tests and headless runs can see what played.
// The last 512 are plenty for that; a long headless run would otherwise spend its first
// quarter-hour filling a longer history, which reads as growth.
class SilentAudioDevice : public AudioDevice {
public:
    explicit SilentAudioDevice(int sampleRate = 48000, std::size_t keep = 512);

    int sampleRate() const override { return sampleRate_; }
    void Submit(std::span<const float>) override {}
    void Started(const AudioStart& start) override;

    const std::deque<PlayRecord>& history() const { return history_; }
    void ClearHistory() { history_.clear(); }

private:
    int sampleRate_;
    std::size_t keep_;
    std::deque<PlayRecord> history_;
};

}  // namespace engine
