/*
 * Checks the sound player that the fixture's scene carries: the audio sources it builds, the
 * operations that play them and how the shared instance is chosen. The first test compares the
 * sources with a table, row by row. The later ones call the operations and count plays and active
 * voices. Music already runs once the scene is loaded, so the counts must allow for that first
 * play.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CityWorld.h"
#include "engine/audio/AudioSource.h"
#include "game/city/AudioScript.h"

using namespace engine;
using city_testing::CityWorld;
using game::AudioScript;

namespace {

// One expected source. The field is a pointer to member, so the loop can read a different
// AudioScript reference for each row.
struct SourceRow {
    Ref<AudioSource> AudioScript::*field;
    const char* clip;
    float volume;
    bool loop;
    bool playOnAwake;
};

TEST(CitySound, BuildsItsTwentySourcesInOrderAndStartsTheMusic) {
    CityWorld w;
    w.Load(CityWorld::Scene(""));  // the fixture's "Sound" object
    // The row order matters: row i is compared with the i-th AudioSource on the object, so a
    // source built out of turn fails here even if its settings are right.
    const std::vector<SourceRow> table = {
        {&AudioScript::DinsaurSoundSource, "dinosaur_roar", 2, false, false},
        {&AudioScript::bgMusicAudioSource, "bg_music", 0.2f, true, true},
        {&AudioScript::buttonClickSource, "button_click", 1, false, false},
        {&AudioScript::HornClickSource, "horn", 1, false, false},
        {&AudioScript::FailedClickSource, "level_failed", 1, false, false},
        {&AudioScript::CompleteClickSource, "level_complete", 1, false, false},
        {&AudioScript::WoodenClipSource, "wooden", 1, false, false},
        {&AudioScript::StreetLightSource, "street_lights", 1, false, false},
        {&AudioScript::BarrelClipSource, "barrel", 1, false, false},
        {&AudioScript::MetalFenceSource, "metal_fence", 3, false, false},
        {&AudioScript::MailBoxSource, "mailbox", 1, false, false},
        {&AudioScript::BrickWallCollisionSource, "brick_wall", 3, false, false},
        {&AudioScript::LoadingSoundSource, "loading", 1, true, false},
        {&AudioScript::Gascylindersource, "gas_cylinder", 4, false, false},
        {&AudioScript::Treesoundsource, "tree_fall", 2, false, false},
        {&AudioScript::CarsoundSource, "car_crash", 3, false, false},
        {&AudioScript::HousesoundSource, "house_collapse", 5, false, false},
        {&AudioScript::PoleSource, "pole", 3, false, false},
        {&AudioScript::HelpSource, "help_male", 3, false, false},
        {&AudioScript::FemalesoundSource, "help_female", 3, false, false},
    };
    AudioScript& player = w.Get<AudioScript>("Sound");
    EXPECT_EQ(AudioScript::instance.TryGet(), &player);
    const std::vector<AudioSource*> built = w.Find("Sound").GetComponents<AudioSource>();
    // Fatal on failure, because the loop indexes both lists by the table's size and would
    // otherwise read past the end.
    ASSERT_EQ(built.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SourceRow& row = table[i];
        SCOPED_TRACE(row.clip);
        // Compares identity, not settings: the named field must refer to this very component.
        EXPECT_EQ((player.*row.field).TryGet(), built[i]);
        // Stops the test before the clip is dereferenced if it was not found.
        ASSERT_TRUE(built[i]->clip);
        EXPECT_EQ(built[i]->clip->name(), row.clip);
        EXPECT_GT(built[i]->clip->length(), 0.04);  // made by tools/make_sounds.py
        EXPECT_LE(built[i]->clip->length(), 2.0);
        EXPECT_EQ(built[i]->volume, row.volume);
        EXPECT_EQ(built[i]->loop, row.loop);
        EXPECT_EQ(built[i]->playOnAwake, row.playOnAwake);
    }
    EXPECT_TRUE(player.bgMusicAudioSource->isPlaying());
    // Only the music has playOnAwake set, so it must be the single entry. The loading sound loops
    // too but waits to be asked.
    EXPECT_EQ(w.Played(), std::vector<std::string>{"bg_music"});
    EXPECT_EQ(w.Warnings(), 0u);
}

TEST(CitySound, EachSoundOperationRestartsItsOwnSource) {
    CityWorld w;
    w.Load(CityWorld::Scene(""));
    AudioScript& player = w.Get<AudioScript>("Sound");
    // These 19 operations cover every source but the music, which is driven by playMusic and has
    // its own test.
    const std::vector<std::pair<const char*, const char*>> operations = {
        {"PlayRaorSound", "dinosaur_roar"},
        {"playButtonClickSound", "button_click"},
        {"playHornClickSound", "horn"},
        {"playFailSound", "level_failed"},
        {"playCompleteSound", "level_complete"},
        {"playMailBoxSound", "mailbox"},
        {"playMetalFenceSound", "metal_fence"},
        {"playBarrelClipSound", "barrel"},
        {"playStreetLightsSound", "street_lights"},
        {"playwoodenclipSound", "wooden"},
        {"playBrickWallCollisionSound", "brick_wall"},
        {"playLoadingSound", "loading"},
        {"PlayGasCylinderSound", "gas_cylinder"},
        {"PlayTreesound", "tree_fall"},
        {"PlayCarsounds", "car_crash"},
        {"playHousesounds", "house_collapse"},
        {"PlayPolesound", "pole"},
        {"PlayHelp", "help_male"},
        {"PlayFemaleSound", "help_female"},
    };
    AudioMixer& mixer = w.world->Get<AudioMixer>();
    for (const auto& [operation, clip] : operations) {
        // Looked up by name at run time, so a renamed or unregistered operation shows up as a null
        // method here rather than as a build error.
        const MethodInfo* method = player.classInfo()->FindMethod(operation);
        ASSERT_NE(method, nullptr) << operation;
        // Read afresh on every turn, because no time passes in the loop and voices started by
        // earlier operations are still playing.
        const int voices = mixer.playingVoices();
        method->call(player, Arg{});
        // The second call comes while the first sound is still playing. Two plays but only one
        // added voice show that the source starts over instead of layering a second sound.
        method->call(player, Arg{});
        EXPECT_EQ(w.TimesPlayed(clip), 2) << operation;
        EXPECT_EQ(mixer.playingVoices(), voices + 1) << operation;  // restarted, not doubled
    }
}

TEST(CitySound, PlayMusicStartsWithMinusOneStopsWithMinusTwoAndIgnoresOtherValues) {
    CityWorld w;
    w.Load(CityWorld::Scene(""));
    AudioScript& player = w.Get<AudioScript>("Sound");
    AudioSource& music = *player.bgMusicAudioSource;
    // The music is already playing from the load, so 0 must leave it running; further down, 7 must
    // leave it stopped.
    player.playMusic(0);
    EXPECT_TRUE(music.isPlaying());
    player.playMusic(-2);
    EXPECT_FALSE(music.isPlaying());
    player.playMusic(7);
    EXPECT_FALSE(music.isPlaying());
    player.playMusic(-1);
    EXPECT_TRUE(music.isPlaying());
    // Two plays: the one at load and the one from -1. A restart caused by 0 or 7 would raise the
    // count.
    EXPECT_EQ(w.TimesPlayed("bg_music"), 2);
}

TEST(CitySound, TheLastSoundPlayerCreatedIsTheOneReached) {
    CityWorld w;
    // The fixture's own Sound object is still in the scene, so two players exist and the later one
    // must have replaced the first as the shared instance.
    w.Load(CityWorld::Scene(R"({"name": "Second", "components": [{"type": "AudioScript"}]})"));
    EXPECT_EQ(AudioScript::instance.TryGet(), &w.Get<AudioScript>("Second"));
}

}  // namespace
