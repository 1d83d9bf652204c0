/*
 * Declares a component with three layers: clip fields that hold the sounds, source handles that
 * Awake fills from them, and operations that play through those handles. Other classes reach it
 * through the static instance. A new sound needs an entry in each layer, a line in Awake that
 * builds its source, and its registrations in Bind.
 */
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The scene's sound-effect player: one audio source per sound on its own object, built at
// creation, and one operation per sound for the props, buildings, cars and civilians.
class AudioScript : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    // It stays empty until some AudioScript awakes, and ResetClassState empties it again.
    static engine::Ref<AudioScript> instance;  // the last one created

    // Played in a loop; the only clip that Awake starts by itself.
    engine::AudioClipPtr bgMusic;
    engine::AudioClipPtr buttonClick;
    // Played through DinsaurSoundSource by PlayRaorSound.
    engine::AudioClipPtr DinosaurSound;
    // Played in a loop, unlike the other effects.
    engine::AudioClipPtr Loading_Sound;
    engine::AudioClipPtr Failed;
    engine::AudioClipPtr Complete;
    // Played through HornClickSource.
    engine::AudioClipPtr horn;
    engine::AudioClipPtr TreeClip;
    engine::AudioClipPtr CarCollisonClip;
    engine::AudioClipPtr HouseCollisionClip;
    // These seven get no source and are never played.
    engine::AudioClipPtr ContainerCollisionClip;
    engine::AudioClipPtr SignBoardClip;
    engine::AudioClipPtr HydrantsClip;
    engine::AudioClipPtr TrashCollisionClip;
    engine::AudioClipPtr FenceCollisionClip;
    engine::AudioClipPtr walkClip;
    engine::AudioClipPtr runClip;
    // From here on the clips have sources again.
    engine::AudioClipPtr BrickWallCollisionClip;
    engine::AudioClipPtr MailBoxClip;
    engine::AudioClipPtr MetalFenceClip;
    engine::AudioClipPtr StreetLightsClip;
    engine::AudioClipPtr BarrelClip;
    engine::AudioClipPtr woodenclip;
    // Played when a Barrel bursts.
    engine::AudioClipPtr GasCylinder;
    engine::AudioClipPtr Polesoundclip;
    engine::AudioClipPtr Helpsound;
    engine::AudioClipPtr SoundFemale;

    // The handles from here on are filled by Awake with sources on this same object; values set
    // earlier are replaced.
    engine::Ref<engine::AudioSource> bgMusicAudioSource;
    engine::Ref<engine::AudioSource> DinsaurSoundSource;
    engine::Ref<engine::AudioSource> LoadingSoundSource;
    engine::Ref<engine::AudioSource> buttonClickSource;
    engine::Ref<engine::AudioSource> HornClickSource;
    engine::Ref<engine::AudioSource> FailedClickSource;
    engine::Ref<engine::AudioSource> CompleteClickSource;
    engine::Ref<engine::AudioSource> WoodenClipSource;
    engine::Ref<engine::AudioSource> StreetLightSource;
    engine::Ref<engine::AudioSource> BarrelClipSource;
    engine::Ref<engine::AudioSource> MetalFenceSource;
    engine::Ref<engine::AudioSource> MailBoxSource;
    engine::Ref<engine::AudioSource> BrickWallCollisionSource;
    engine::Ref<engine::AudioSource> Gascylindersource;
    engine::Ref<engine::AudioSource> Treesoundsource;
    engine::Ref<engine::AudioSource> CarsoundSource;
    engine::Ref<engine::AudioSource> HousesoundSource;
    engine::Ref<engine::AudioSource> PoleSource;
    engine::Ref<engine::AudioSource> HelpSource;
    engine::Ref<engine::AudioSource> FemalesoundSource;

    // Must run before any of the play operations, which use the handles without checking them.
    void Awake() override;

    // Adds a source to this object with the given settings and returns it. It does not store the
    // source, so the caller has to keep the handle.
    engine::AudioSource& getAudioSource(const engine::AudioClipPtr& clip, bool loop, bool playAwake,
                                        float vol);

    // -1 plays the background music, -2 stops it, any other value does nothing.
    void playMusic(int animation);
    // Each operation from here on plays one source with the loop flag and volume Awake gave it.
    void PlayRaorSound();
    void playButtonClickSound();
    void playHornClickSound();
    void playFailSound();
    void playCompleteSound();
    void playMailBoxSound();
    void playMetalFenceSound();
    void playBarrelClipSound();
    void playStreetLightsSound();
    void playwoodenclipSound();
    void playBrickWallCollisionSound();
    // Starts a looping sound; there is no matching stop operation here.
    void playLoadingSound();
    void PlayGasCylinderSound();
    void PlayTreesound();
    void PlayCarsounds();
    void playHousesounds();
    void PlayPolesound();
    void PlayHelp();
    void PlayFemaleSound();
};

}  // namespace game
