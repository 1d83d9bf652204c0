#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class World;

// Plays clips from its object. One main clip (`clip`, started by Play or by being switched on
// with playOnAwake) and any number of overlapping one-shots. A source that is switched off or
// destroyed falls silent, one-shots included. Without audio installed in the world it is
// silent and never playing.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = true;
    // Kept as given, also above 1: the mixer limits the sum, not each source.
    float volume = 1;
    bool mute = false;

    // Starts the clip from its beginning, restarting it when it already plays. One-shots go on.
    void Play();
    // Silences the source: its clip and its one-shots.
    void Stop();
    // Holds the main clip where it is (one-shots go on); isPlaying() is false meanwhile.
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever the source plays, at volume times `volumeScale`.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    // Changing the clip stops the old one.
    void SetClip(AudioClipPtr next);

    // The main clip is playing (not paused, not ended); one-shots do not count.
    bool isPlaying() const;
    // Seconds into the main clip; a paused clip keeps its time, a stopped or ended one reads 0.
    float time() const;
    int playingOneShots() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioMixer* mixer() const;
    // Scripts may call Play on a switched-off source; it then does nothing, as it would not
    // be heard.
    bool CanPlay(const char* operation) const;

    VoiceHandle voice_;
};

// Plays `clip` once at `position`, with no source; it ends with its clip or when the scene is
// unloaded.
void PlayClipAtPoint(World& world, const AudioClipPtr& clip, const Vec3& position,
                     float volume = 1);

}  // namespace engine
