/*
 * Builds one audio source per played sound when the component awakes and then serves each request
 * by playing the matching source. Awake passes every clip with its loop flag, start flag and
 * volume to getAudioSource, which adds the source to this object. Callers such as Barrel reach the
 * component through the static instance, so an AudioScript must have awoken before they ask for a
 * sound.
 */
#include "game/city/AudioScript.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"

namespace game {

engine::Ref<AudioScript> AudioScript::instance;

void AudioScript::Awake() {
    // No earlier instance is checked for, so the latest to awake takes over the handle.
    instance = this;
    // The clip fields must be filled before this point, because the clips are handed to the
    // sources here and nowhere else in this class. The assignments below also replace whatever the
    // source fields held before.
    DinsaurSoundSource = &getAudioSource(DinosaurSound, false, false, 2);
    // The music loops at volume 0.2, the lowest of all the sources; the effects use 1 to 5.
    bgMusicAudioSource = &getAudioSource(bgMusic, true, true, 0.2f);
    buttonClickSource = &getAudioSource(buttonClick, false, false, 1);
    HornClickSource = &getAudioSource(horn, false, false, 1);
    FailedClickSource = &getAudioSource(Failed, false, false, 1);
    CompleteClickSource = &getAudioSource(Complete, false, false, 1);
    WoodenClipSource = &getAudioSource(woodenclip, false, false, 1);
    StreetLightSource = &getAudioSource(StreetLightsClip, false, false, 1);
    BarrelClipSource = &getAudioSource(BarrelClip, false, false, 1);
    MetalFenceSource = &getAudioSource(MetalFenceClip, false, false, 3);
    MailBoxSource = &getAudioSource(MailBoxClip, false, false, 1);
    BrickWallCollisionSource = &getAudioSource(BrickWallCollisionClip, false, false, 3);
    // This is the only source besides the music that loops, and the only effect that does. Nothing
    // in this class stops it.
    LoadingSoundSource = &getAudioSource(Loading_Sound, true, false, 1);
    Gascylindersource = &getAudioSource(GasCylinder, false, false, 4);
    Treesoundsource = &getAudioSource(TreeClip, false, false, 2);
    CarsoundSource = &getAudioSource(CarCollisonClip, false, false, 3);
    // Volume 5 is the highest value handed out here.
    HousesoundSource = &getAudioSource(HouseCollisionClip, false, false, 5);
    PoleSource = &getAudioSource(Polesoundclip, false, false, 3);
    HelpSource = &getAudioSource(Helpsound, false, false, 3);
    FemalesoundSource = &getAudioSource(SoundFemale, false, false, 3);
    // The explicit call starts the music once all the sources exist, without relying on
    // playOnAwake.
    bgMusicAudioSource->Play();
}

// Adds a new source on every call and looks for no existing one, so calling it twice with the same
// clip leaves two sources on the object. The caller keeps the returned reference in a handle,
// which is how the play operations find the source later.
engine::AudioSource& AudioScript::getAudioSource(const engine::AudioClipPtr& clip, bool loop,
                                                 bool playAwake, float vol) {
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.SetClip(clip);
    source.loop = loop;
    // The flag is set only after AddComponent has returned, so it cannot affect anything the
    // source does while it is being added.
    source.playOnAwake = playAwake;
    // The volume is passed on as given, without clamping it to 1 here.
    source.volume = vol;
    return source;
}

// The two tests exclude each other, so one call either starts or stops the music, never both. It
// acts on the background source alone and leaves the effects playing.
void AudioScript::playMusic(int animation) {
    if (animation == -1) bgMusicAudioSource->Play();
    if (animation == -2) bgMusicAudioSource->Stop();
}

// Like the operations below, this uses the handle filled in Awake and has no check for an empty
// one. Each sound has its own source, so starting one does not swap the clip of another.
void AudioScript::PlayRaorSound() {
    DinsaurSoundSource->Play();
}
// Nothing in the game calls it; it plays the source built for it.
void AudioScript::playButtonClickSound() {
    buttonClickSource->Play();
}
// Plays the horn clip at volume 1.
void AudioScript::playHornClickSound() {
    HornClickSource->Play();
}
void AudioScript::playFailSound() {
    FailedClickSource->Play();
}
void AudioScript::playCompleteSound() {
    CompleteClickSource->Play();
}
// The mailbox, barrel, street light and wooden sounds share volume 1, set in Awake; to change how
// loud one is, change its line there.
void AudioScript::playMailBoxSound() {
    MailBoxSource->Play();
}
// Its source has volume 3, the same as the brick wall's.
void AudioScript::playMetalFenceSound() {
    MetalFenceSource->Play();
}
// Barrel does not use this operation when it bursts; it asks for PlayGasCylinderSound.
void AudioScript::playBarrelClipSound() {
    BarrelClipSource->Play();
}
void AudioScript::playStreetLightsSound() {
    StreetLightSource->Play();
}
void AudioScript::playwoodenclipSound() {
    WoodenClipSource->Play();
}
void AudioScript::playBrickWallCollisionSound() {
    BrickWallCollisionSource->Play();
}
// Since the source loops, one call keeps the sound going until something stops the source through
// its public handle or the source goes away.
void AudioScript::playLoadingSound() {
    LoadingSoundSource->Play();
}
// Barrel calls this when the player bursts it; the source has volume 4.
void AudioScript::PlayGasCylinderSound() {
    Gascylindersource->Play();
}
// Volume 2, as for DinosaurSound.
void AudioScript::PlayTreesound() {
    Treesoundsource->Play();
}
void AudioScript::PlayCarsounds() {
    CarsoundSource->Play();
}
void AudioScript::playHousesounds() {
    HousesoundSource->Play();
}
void AudioScript::PlayPolesound() {
    PoleSource->Play();
}
// Help and female sounds have separate sources, both at volume 3, so either can play while the
// other does.
void AudioScript::PlayHelp() {
    HelpSource->Play();
}
void AudioScript::PlayFemaleSound() {
    FemalesoundSource->Play();
}

// Empties only the handle; the component and its sources are not touched.
void AudioScript::ResetClassState() {
    instance = {};
}

// Registers all clips, including the seven that get no source, along with the source handles and
// the sound operations. getAudioSource and the static instance are not registered. The strings
// repeat the member names letter by letter, unusual spellings included, and data that uses a name
// has to match it exactly.
void AudioScript::Bind(engine::ClassRegistry& r) {
    engine::Class<AudioScript>(r, "AudioScript")
        .Field("bgMusic", &AudioScript::bgMusic)
        .Field("buttonClick", &AudioScript::buttonClick)
        .Field("DinosaurSound", &AudioScript::DinosaurSound)
        .Field("Loading_Sound", &AudioScript::Loading_Sound)
        .Field("Failed", &AudioScript::Failed)
        .Field("Complete", &AudioScript::Complete)
        .Field("horn", &AudioScript::horn)
        .Field("TreeClip", &AudioScript::TreeClip)
        .Field("CarCollisonClip", &AudioScript::CarCollisonClip)
        .Field("HouseCollisionClip", &AudioScript::HouseCollisionClip)
        .Field("ContainerCollisionClip", &AudioScript::ContainerCollisionClip)
        .Field("SignBoardClip", &AudioScript::SignBoardClip)
        .Field("HydrantsClip", &AudioScript::HydrantsClip)
        .Field("TrashCollisionClip", &AudioScript::TrashCollisionClip)
        .Field("FenceCollisionClip", &AudioScript::FenceCollisionClip)
        .Field("walkClip", &AudioScript::walkClip)
        .Field("runClip", &AudioScript::runClip)
        .Field("BrickWallCollisionClip", &AudioScript::BrickWallCollisionClip)
        .Field("MailBoxClip", &AudioScript::MailBoxClip)
        .Field("MetalFenceClip", &AudioScript::MetalFenceClip)
        .Field("StreetLightsClip", &AudioScript::StreetLightsClip)
        .Field("BarrelClip", &AudioScript::BarrelClip)
        .Field("woodenclip", &AudioScript::woodenclip)
        .Field("GasCylinder", &AudioScript::GasCylinder)
        .Field("Polesoundclip", &AudioScript::Polesoundclip)
        .Field("Helpsound", &AudioScript::Helpsound)
        .Field("SoundFemale", &AudioScript::SoundFemale)
        .Field("bgMusicAudioSource", &AudioScript::bgMusicAudioSource)
        .Field("DinsaurSoundSource", &AudioScript::DinsaurSoundSource)
        .Field("LoadingSoundSource", &AudioScript::LoadingSoundSource)
        .Field("buttonClickSource", &AudioScript::buttonClickSource)
        .Field("HornClickSource", &AudioScript::HornClickSource)
        .Field("FailedClickSource", &AudioScript::FailedClickSource)
        .Field("CompleteClickSource", &AudioScript::CompleteClickSource)
        .Field("WoodenClipSource", &AudioScript::WoodenClipSource)
        .Field("StreetLightSource", &AudioScript::StreetLightSource)
        .Field("BarrelClipSource", &AudioScript::BarrelClipSource)
        .Field("MetalFenceSource", &AudioScript::MetalFenceSource)
        .Field("MailBoxSource", &AudioScript::MailBoxSource)
        .Field("BrickWallCollisionSource", &AudioScript::BrickWallCollisionSource)
        .Field("Gascylindersource", &AudioScript::Gascylindersource)
        .Field("Treesoundsource", &AudioScript::Treesoundsource)
        .Field("CarsoundSource", &AudioScript::CarsoundSource)
        .Field("HousesoundSource", &AudioScript::HousesoundSource)
        .Field("PoleSource", &AudioScript::PoleSource)
        .Field("HelpSource", &AudioScript::HelpSource)
        .Field("FemalesoundSource", &AudioScript::FemalesoundSource)
        .Method("playMusic", &AudioScript::playMusic)
        .Method("PlayRaorSound", &AudioScript::PlayRaorSound)
        .Method("playButtonClickSound", &AudioScript::playButtonClickSound)
        .Method("playHornClickSound", &AudioScript::playHornClickSound)
        .Method("playFailSound", &AudioScript::playFailSound)
        .Method("playCompleteSound", &AudioScript::playCompleteSound)
        .Method("playMailBoxSound", &AudioScript::playMailBoxSound)
        .Method("playMetalFenceSound", &AudioScript::playMetalFenceSound)
        .Method("playBarrelClipSound", &AudioScript::playBarrelClipSound)
        .Method("playStreetLightsSound", &AudioScript::playStreetLightsSound)
        .Method("playwoodenclipSound", &AudioScript::playwoodenclipSound)
        .Method("playBrickWallCollisionSound", &AudioScript::playBrickWallCollisionSound)
        .Method("playLoadingSound", &AudioScript::playLoadingSound)
        .Method("PlayGasCylinderSound", &AudioScript::PlayGasCylinderSound)
        .Method("PlayTreesound", &AudioScript::PlayTreesound)
        .Method("PlayCarsounds", &AudioScript::PlayCarsounds)
        .Method("playHousesounds", &AudioScript::playHousesounds)
        .Method("PlayPolesound", &AudioScript::PlayPolesound)
        .Method("PlayHelp", &AudioScript::PlayHelp)
        .Method("PlayFemaleSound", &AudioScript::PlayFemaleSound);
}

}  // namespace game
