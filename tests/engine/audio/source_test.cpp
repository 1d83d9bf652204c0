/*
 * Plays clips in a small test world, steps it frame by frame and checks the result in three
 * places: the source's own state, the mixer's voices and last block, and the history of plays that
 * were started. A default step moves the clips on by 0.02 s, so a 0.1 s clip lasts five steps.
 * Test clips are expected to sound at 0.25, so a checked level is 0.25 times the volumes in force,
 * summed over the voices. Scenes name their clips by string, and the name is resolved while the
 * scene loads, so a clip made in code is added first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AudioTestWorld.h"
#include "engine/data/LoadContext.h"

using namespace engine;
using audio_testing::AudioTestWorld;

namespace {

// The second shot starts two steps after the first, so there is a stretch with both, one with only
// the second, and then silence.
TEST(AudioSource, OneShotsOverlapAndEachEndsOnItsOwn) {
    AudioTestWorld a;
    AudioClipPtr shot = a.Clip("rocket", 0.1);
    AudioSource& gun = a.NewSource("Gun");
    gun.volume = 2;

    // The scale passed to PlayOneShot multiplies the source's volume of 2 and defaults to 1, so
    // the shots play at 2 and 1.
    gun.PlayOneShot(shot);
    a.Step(2);
    gun.PlayOneShot(shot, 0.5f);
    EXPECT_EQ(gun.playingOneShots(), 2);
    EXPECT_FALSE(gun.isPlaying());  // one-shots are not the source's clip
    a.Step();
    // Both are heard at once: 0.25 * 2 + 0.25 * 2 * 0.5.
    EXPECT_FLOAT_EQ(a.mixer.lastBlock()[0], 0.75f);

    // The first shot has now run 2 + 1 + 2 = 5 steps and is over, while the second has run 3 and
    // has two left.
    a.Step(2);  // the first has played its 0.1 s
    EXPECT_EQ(gun.playingOneShots(), 1);
    a.Step();
    // Only the second shot is left in this block: 0.25 * 2 * 0.5.
    EXPECT_FLOAT_EQ(a.mixer.lastBlock()[0], 0.25f);
    a.Step();
    EXPECT_EQ(gun.playingOneShots(), 0);
    EXPECT_EQ(a.mixer.playingVoices(), 0);

    // History keeps entries for plays that have already ended, and its volume is the product of
    // source volume and shot scale.
    ASSERT_EQ(a.history().size(), 2u);
    for (const PlayRecord& r : a.history()) {
        EXPECT_EQ(r.clip, "rocket");
        EXPECT_EQ(r.object, "Gun");
        EXPECT_TRUE(r.oneShot);
    }
    EXPECT_FLOAT_EQ(a.history()[0].volume, 2.0f);
    EXPECT_FLOAT_EQ(a.history()[1].volume, 1.0f);
}

TEST(AudioSource, PlayRestartsAPlayingClipFromTheBeginning) {
    AudioTestWorld a;
    AudioSource& music = a.NewSource("Music");
    music.clip = a.Clip("song", 1.0);
    // The horn lasts 1 s, longer than the whole test, so it is still playing when Play is called
    // the second time.
    music.PlayOneShot(a.Clip("horn", 1.0));

    music.Play();
    a.Step(10);
    EXPECT_NEAR(music.time(), 0.2f, 1e-4);
    music.Play();
    EXPECT_TRUE(music.isPlaying());
    // Exact comparison works here because Play sets the time to zero at once, before any step adds
    // to it.
    EXPECT_EQ(music.time(), 0.0f);
    EXPECT_EQ(music.playingOneShots(), 1);  // Play leaves one-shots alone
    a.Step();
    EXPECT_NEAR(music.time(), 0.02f, 1e-4);
    // The three entries are the horn, the first Play and the restart, so a restart counts as a new
    // play.
    ASSERT_EQ(a.history().size(), 3u);
    EXPECT_FALSE(a.history()[2].oneShot);
    EXPECT_EQ(a.history()[2].clip, "song");
}

TEST(AudioSource, ALoopingClipKeepsPlayingPastItsLengthAndAPlainOneEnds) {
    AudioTestWorld a;
    AudioClipPtr hum = a.Clip("hum", 0.1);
    AudioSource& looping = a.NewSource("Looping");
    looping.clip = hum;
    looping.loop = true;
    AudioSource& once = a.NewSource("Once");
    once.clip = hum;

    looping.Play();
    once.Play();
    // Twelve steps are 0.24 s: two full passes of the 0.1 s clip and 0.04 s of the third, which is
    // the time expected below.
    a.Step(12);
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_NEAR(looping.time(), 0.04f, 1e-4);
    // Both sources share one clip, so a level of 0.5 here would mean that the plain one was still
    // sounding.
    EXPECT_FLOAT_EQ(a.mixer.lastBlock().back(), 0.25f);  // only the looping one is heard
    EXPECT_FALSE(once.isPlaying());
    // A clip that ran out leaves the time at 0, not at the clip's length.
    EXPECT_EQ(once.time(), 0.0f);

    looping.loop = false;  // read as it plays: this pass is the last
    // From 0.04 s, three more steps reach exactly 0.1 s, the end of the pass in progress.
    a.Step(3);
    EXPECT_FALSE(looping.isPlaying());
}

TEST(AudioSource, PauseHoldsTheClipWhereItIs) {
    AudioTestWorld a;
    AudioSource& s = a.NewSource("S");
    s.clip = a.Clip("song", 1.0);
    s.Play();
    a.Step(5);
    s.Pause();
    // These steps pass while the source is paused, so they must not count: the time stays at 0.1 s
    // and goes on from there to 0.2 s after UnPause.
    a.Step(5);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.1f, 1e-4);
    EXPECT_EQ(a.mixer.lastBlock()[0], 0.0f);
    s.UnPause();
    a.Step(5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2f, 1e-4);
}

// Runs each way of silencing a source in a fresh world, with both a clip and a one-shot sounding.
// Both last 1 s, far longer than the few steps taken, so silence can't come from a clip running
// out.
TEST(AudioSource, StoppingOrSwitchingOffSilencesTheClipAndItsOneShots) {
    struct Case {
        const char* what;
        std::function<void(AudioTestWorld&, AudioSource&)> silence;
        int frames;  // until it is silent
    };
    const std::vector<Case> cases = {
        {"Stop", [](AudioTestWorld&, AudioSource& s) { s.Stop(); }, 1},
        {"object switched off",
         [](AudioTestWorld&, AudioSource& s) { s.gameObject().SetActive(false); }, 1},
        {"source disabled", [](AudioTestWorld&, AudioSource& s) { s.SetEnabled(false); }, 1},
        // A destroyed object is still there, and heard, until the end of its frame.
        {"object destroyed",
         [](AudioTestWorld& a, AudioSource& s) { a.t.world->Destroy(s.gameObject()); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioTestWorld a;
        AudioSource& s = a.NewSource("S");
        s.clip = a.Clip("song", 1.0);
        s.Play();
        s.PlayOneShot(a.Clip("shot", 1.0));
        // One step lets both voices be mixed before they are silenced.
        a.Step();
        c.silence(a, s);
        a.Step(c.frames);
        EXPECT_EQ(a.mixer.playingVoices(), 0);
        EXPECT_EQ(a.mixer.lastBlock()[0], 0.0f);
    }
}

TEST(AudioSource, ASwitchedOffSourceDoesNotStart) {
    AudioTestWorld a;
    AudioSource& s = a.NewSource("S");
    s.clip = a.Clip("song", 1.0);
    s.SetEnabled(false);
    // Play and PlayOneShot on a disabled source are dropped without an error, and neither leaves
    // an entry in the history.
    s.Play();
    s.PlayOneShot(s.clip);
    EXPECT_EQ(a.mixer.playingVoices(), 0);
    EXPECT_TRUE(a.history().empty());
}

TEST(AudioSource, PlayOnAwakeStartsTheClipWheneverTheSourceIsSwitchedOn) {
    AudioTestWorld a;
    // Puts the clip in the library under its name, so that the scene's "beep" resolves without a
    // sound file.
    a.Clip("beep", 1.0);
    a.t.Load(R"({"objects": [
      {"name": "Auto", "components": [{"type": "AudioSource", "fields": {"clip": "beep"}}]},
      {"name": "Manual", "components": [
        {"type": "AudioSource", "fields": {"clip": "beep", "playOnAwake": false}}]},
      {"name": "Later", "active": false, "components": [
        {"type": "AudioSource", "fields": {"clip": "beep", "volume": 0.5, "loop": true}}]}
    ]})");
    // Auto leaves playOnAwake out and still starts, so the field is on by default.
    EXPECT_TRUE(a.Source("Auto").isPlaying());
    EXPECT_FALSE(a.Source("Manual").isPlaying());
    EXPECT_FALSE(a.Source("Later").isPlaying());

    a.Step(5);
    a.t.Find("Later").SetActive(true);
    EXPECT_TRUE(a.Source("Later").isPlaying());
    // Switching off drops the position reached after five steps; switching on again is a new play,
    // the third in the history after Auto and Later.
    a.t.Find("Auto").SetActive(false);
    a.t.Find("Auto").SetActive(true);
    EXPECT_EQ(a.Source("Auto").time(), 0.0f);  // started again, from the beginning
    ASSERT_EQ(a.history().size(), 3u);
    EXPECT_EQ(a.history()[1].object, "Later");
    EXPECT_FLOAT_EQ(a.history()[1].volume, 0.5f);

    // Added by a script, the source is switched on before its clip is set: it waits for Play.
    auto& added = a.t.Find("Manual").AddComponent<AudioSource>();
    added.clip = a.library().Load("beep");
    EXPECT_FALSE(added.isPlaying());
}

// A missing sound file costs a warning, not the scene. The source is left with an empty clip, and
// playing it does nothing.
TEST(AudioSource, ASceneWithAnUnloadableClipLoadsAndItsSourceStaysSilent) {
    AudioTestWorld a;
    a.t.Load(R"({"objects": [
      {"name": "Tree", "components": [{"type": "AudioSource", "fields": {"clip": "crack"}}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "fields": {"clip": null}}]}
    ]})");
    AudioSource& tree = a.Source("Tree");
    EXPECT_FALSE(tree.clip);
    EXPECT_FALSE(tree.isPlaying());
    tree.Play();
    a.Step();
    EXPECT_EQ(a.mixer.playingVoices(), 0);
    EXPECT_TRUE(a.history().empty());

    // One line only: the later Play does not report the clip again. The line names the object that
    // asked for the clip and the path that was tried.
    std::vector<std::string> lines = a.t.log.Find("crack");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Tree"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("/nonexistent-test-assets/sounds/crack.wav: no such file"),
              std::string::npos)
        << lines[0];
}

// Unlike a name without a file, a value of the wrong type is an error in the scene itself, so the
// load throws.
TEST(AudioSource, AClipFieldThatIsNotANameFailsTheSceneLoad) {
    AudioTestWorld a;
    EXPECT_THROW(a.t.Load(R"({"objects": [
      {"name": "Tree", "components": [{"type": "AudioSource", "fields": {"clip": 3}}]}]})"),
                 LoadError);
}

TEST(AudioSource, WithoutAudioInstalledSourcesLoadAndStaySilent) {
    // A plain TestWorld registers the audio component class but installs no audio, so scenes with
    // sources still parse.
    testing_support::TestWorld t(RegisterAudioClasses);
    t.Load(R"({"objects": [
      {"name": "Tree", "components": [{"type": "AudioSource", "fields": {"clip": "crack"}}]}]})");
    EXPECT_EQ(t.log.Find("this world has no audio", LogLevel::Warning).size(), 1u);
    AudioSource& tree = *t.Find("Tree").GetComponent<AudioSource>();
    // Neither call may fail when there is no audio to play through.
    tree.Play();
    PlayClipAtPoint(*t.world, tree.clip, Vec3{0, 0, 0});
    t.Step();
    EXPECT_FALSE(tree.isPlaying());
}

TEST(PlayClipAtPoint, PlaysOnceWithoutASourceUntilItEndsOrTheSceneGoes) {
    AudioTestWorld a;
    AudioClipPtr boom = a.Clip("boom", 0.1);
    PlayClipAtPoint(*a.t.world, boom, Vec3{1, 2, 3}, 0.5f);
    ASSERT_EQ(a.history().size(), 1u);
    // No source is behind this play, so the object name is empty and the position comes from the
    // call.
    EXPECT_EQ(a.history()[0].object, "");
    EXPECT_EQ(a.history()[0].position, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(a.history()[0].volume, 0.5f);
    a.Step();
    EXPECT_FLOAT_EQ(a.mixer.lastBlock()[0], 0.125f);
    // Together with the step above this makes five, the full 0.1 s, at a level of 0.25 * 0.5 while
    // it lasted.
    a.Step(4);
    EXPECT_EQ(a.mixer.playingVoices(), 0);

    PlayClipAtPoint(*a.t.world, boom, Vec3{0, 0, 0});
    // No step is taken after this load, so the voice must be gone because the scene was replaced,
    // not because the clip ended.
    a.t.Load(R"({"objects": []})", "next");
    EXPECT_EQ(a.mixer.playingVoices(), 0);
}

}  // namespace
