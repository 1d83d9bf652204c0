/*
 * Turns each voice start the mixer reports into a history entry that copies names and values, so
 * it stays readable after the clip or source is gone.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace engine {

SilentAudioDevice::SilentAudioDevice(int sampleRate, std::size_t keep)
    : sampleRate_(sampleRate), keep_(keep) {}

void SilentAudioDevice::Started(const AudioStart& start) {
    PlayRecord record;
    record.clip = start.clip.name();
    if (start.source) record.object = start.source->gameObject().Path();
    record.oneShot = start.oneShot;
    record.volume = start.volume;
    record.position = start.position;
    record.time = start.time;
    history_.push_back(std::move(record));
    // Trimming after the push means that a keep of 0 leaves the history empty.
    if (history_.size() > keep_) history_.pop_front();
}

}  // namespace engine
