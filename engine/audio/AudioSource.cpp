/*
 * Forwards a component's playback calls to the world's mixer and does nothing when there is none.
 * The source remembers the handle of its main clip alone; one-shots are reached through the
 * source's identity. Disabling or destroying the source ends both kinds.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

AudioMixer* AudioSource::mixer() const {
    return world().Find<AudioMixer>();
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    world().log().Debug(gameObject().Path() + "/AudioSource." + operation +
                        ": the source is switched off, nothing plays");
    return false;
}

void AudioSource::Play() {
    AudioMixer* m = mixer();
    if (!m || !CanPlay("Play")) return;
    // Restarts the main clip without touching one-shots. If Start finds nothing to play, voice_
    // becomes a stale handle and isPlaying() reports false.
    m->Stop(voice_);
    voice_ = m->Start(clip, this, false, 1, transform().position());
}

void AudioSource::Stop() {
    if (AudioMixer* m = mixer()) m->StopAll(*this);
    voice_ = {};
}

void AudioSource::Pause() {
    if (AudioMixer* m = mixer()) m->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (AudioMixer* m = mixer()) m->SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    AudioMixer* m = mixer();
    if (!m || !CanPlay("PlayOneShot")) return;
    // The handle is dropped, so Pause and SetClip leave one-shots running.
    m->Start(oneShot, this, true, volumeScale, transform().position());
}

void AudioSource::SetClip(AudioClipPtr next) {
    // Assigning the same clip again lets it play on uninterrupted.
    if (next == clip) return;
    if (AudioMixer* m = mixer()) m->Stop(voice_);
    voice_ = {};
    clip = std::move(next);
}

bool AudioSource::isPlaying() const {
    const AudioMixer* m = mixer();
    return m && m->IsPlaying(voice_);
}

float AudioSource::time() const {
    const AudioMixer* m = mixer();
    return m ? static_cast<float>(m->TimeOf(voice_)) : 0.0f;
}

int AudioSource::playingOneShots() const {
    const AudioMixer* m = mixer();
    return m ? m->OneShotsOf(*this) : 0;
}

void AudioSource::OnEnable() {
    // Runs on every enabling, so switching a source off and on restarts its clip from the
    // beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void PlayClipAtPoint(World& world, const AudioClipPtr& clip, const Vec3& position, float volume) {
    // The position only reaches the device's start report; mixing applies no distance or panning.
    if (AudioMixer* m = world.Find<AudioMixer>()) m->Start(clip, nullptr, true, volume, position);
}

}  // namespace engine
