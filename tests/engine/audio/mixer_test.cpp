/*
 * Plays steady or simple clips and reads the samples of the last mixed block, the voices in use
 * and the device's record of plays. A step of 20 ms mixes 960 frames of left and right samples, so
 * clip times and block contents follow from the number of steps. The two SDL tests choose the
 * audio driver through the environment, which has to happen before the device is opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "AudioTestWorld.h"
#include "engine/audio/SdlAudioDevice.h"

using namespace engine;
using audio_testing::AudioTestWorld;

namespace {

TEST(AudioMixer, LoudSourcesKeepTheirVolumeAndTheOutputIsLimited) {
    AudioTestWorld a;
    AudioSource& house = a.NewSource("House");
    house.clip = a.Clip("crash", 1.0, 0.5f);
    house.volume = 5;
    AudioSource& car = a.NewSource("Car");
    car.clip = a.Clip("crunch", 1.0, 0.5f);
    car.volume = 3;
    house.Play();
    car.Play();
    // The two sources add up to 0.5 * 5 + 0.5 * 3 = 4, four times full scale, so this block has to
    // be limited while the volumes stay as they were set.
    a.Step(3);

    EXPECT_EQ(house.volume, 5.0f);
    auto [low, high] = std::minmax_element(a.mixer.lastBlock().begin(), a.mixer.lastBlock().end());
    EXPECT_GT(*low, 0.0f);  // held down, not wrapped round to the other sign
    EXPECT_LE(*high, 1.0f);
    EXPECT_GT(*high, 0.99f);  // and not made quiet either
    ASSERT_GE(a.history().size(), 2u);
    EXPECT_FLOAT_EQ(a.history()[0].volume, 5.0f);

    // Once the loud sound is gone, quiet sound comes through unchanged.
    house.Stop();
    car.Stop();
    AudioSource& bird = a.NewSource("Bird");
    bird.clip = a.Clip("tweet", 1.0, 0.25f);
    bird.Play();
    // Half a second gives the limiter time to let go, and the clip of 1 s is still playing. Exact
    // equality at both ends of the block shows that no gain is left on it.
    a.Step(25);
    EXPECT_EQ(a.mixer.lastBlock().front(), 0.25f);
    EXPECT_EQ(a.mixer.lastBlock().back(), 0.25f);
}

TEST(AudioMixer, VoicesThatAddUpPastTheLargestFloatNeverHandTheDeviceANaN) {
    AudioTestWorld a;
    // Four full-scale voices at a volume near the largest float sum to infinity.
    for (const char* name : {"A", "B", "C", "D"}) {
        AudioSource& s = a.NewSource(name);
        s.clip = a.Clip(name, 1.0, 1.0f);
        // Two such voices already pass the largest float, about 3.4e38. Scaling an infinite sum
        // down can give inf / inf or inf * 0, and both are NaN.
        s.volume = 3e38f;
        s.Play();
    }
    for (int frame = 0; frame < 3; ++frame) {
        a.Step();
        for (float sample : a.mixer.lastBlock()) {
            ASSERT_TRUE(std::isfinite(sample)) << "frame " << frame;
            ASSERT_LE(std::abs(sample), 1.0f) << "frame " << frame;
        }
    }
}

TEST(AudioMixer, AHugeFrameMixesNoMoreThanTheLongestFrame) {
    AudioTestWorld a;
    AudioSource& s = a.NewSource("Song");
    s.clip = a.Clip("song", 10.0);
    s.Play();
    a.t.Step(1, 100000.0f);  // 4.8 billion frames, mixed for minutes, without the cap
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), Time::kMaxFrameSeconds, 1e-3);
    // A frame time that is not a number must add nothing, so the time stays where the first step
    // left it.
    a.t.Step(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(s.time(), Time::kMaxFrameSeconds, 1e-3);
}

TEST(AudioMixer, AMutedOrSilencedSourceKeepsItsTimeButIsNotHeard) {
    for (bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "muted" : "volume 0");
        AudioTestWorld a;
        AudioSource& s = a.NewSource("S");
        s.clip = a.Clip("song", 1.0);
        s.mute = mute;
        s.volume = mute ? 1.0f : 0.0f;
        s.Play();
        a.Step(5);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_NEAR(s.time(), 0.1f, 1e-4);
        // The clip is a steady 0.25, so sound that leaked through would raise the largest sample
        // above 0.
        EXPECT_EQ(*std::max_element(a.mixer.lastBlock().begin(), a.mixer.lastBlock().end()), 0.0f);
    }
}

TEST(AudioMixer, ClipsAreMixedAtTheOutputRateOnBothSides) {
    AudioTestWorld a;
    // 24 kHz, alternating 0 and 0.5: at 48 kHz every other output frame falls between two.
    std::vector<float> zigzag(2400);
    for (std::size_t i = 0; i < zigzag.size(); ++i)
        zigzag[i] = i % 2 ? 0.5f : 0.0f;
    AudioSource& low = a.NewSource("Low");
    low.clip = a.library().Add(AudioClip("zigzag", 24000, 1, zigzag));
    low.Play();
    a.Step();
    std::span<const float> out = a.mixer.lastBlock();
    // Left and right samples alternate, so the even indices are the left side. The midpoints
    // between the source values 0, 0.5 and 0 give the 0.25 entries.
    const std::vector<float> left = {out[0], out[2], out[4], out[6]};
    EXPECT_EQ(left, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.25f}));
    EXPECT_EQ(out[2], out[3]);  // mono feeds both sides
    // Four steps make 0.08 s, still inside the clip; the fifth reaches its end.
    a.Step(3);
    EXPECT_TRUE(low.isPlaying());  // 2400 frames at 24 kHz last 0.1 s, not 0.05 s
    a.Step();
    EXPECT_FALSE(low.isPlaying());

    AudioSource& wide = a.NewSource("Wide");
    std::vector<float> samples(9600);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 2 ? -0.5f : 0.5f;
    wide.clip = a.library().Add(AudioClip("wide", 48000, 2, samples));
    wide.Play();
    a.Step();
    EXPECT_EQ(a.mixer.lastBlock()[0], 0.5f);
    EXPECT_EQ(a.mixer.lastBlock()[1], -0.5f);
}

TEST(AudioMixer, WhenEveryVoiceIsBusyTheOldestOneShotMakesRoom) {
    AudioTestWorld a;
    AudioClipPtr shot = a.Clip("shot", 1.0);
    AudioSource& music = a.NewSource("Music");
    music.clip = shot;
    music.loop = true;
    music.Play();
    AudioSource& gun = a.NewSource("Gun");
    // With the music this asks for kMaxVoices + 6 voices, so six shots are cut and kMaxVoices - 1
    // remain. No step runs before the check: a voice counts as soon as it is started.
    for (int i = 0; i < AudioMixer::kMaxVoices + 5; ++i)
        gun.PlayOneShot(shot);
    EXPECT_EQ(a.mixer.playingVoices(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(music.isPlaying());  // the looping clip is never the one cut
    EXPECT_EQ(gun.playingOneShots(), AudioMixer::kMaxVoices - 1);
}

// SDL picks its audio driver from the environment when the subsystem starts.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        // Copied to a string at once, because setenv may invalidate the pointer from getenv. With
        // no old value the optional stays empty, and the destructor removes the variable instead
        // of setting it.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (old_) {
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::optional<std::string> old_;
};

TEST(SdlAudio, ASoundCardThatCannotBeOpenedFallsBackToSilenceWithOneLogLine) {
    // Declared before the world and so destroyed after it, which keeps the setting in place for as
    // long as the mixer exists.
    ScopedAudioDriver driver("no-such-driver");
    testing_support::TestWorld t(RegisterAudioClasses);
    AudioMixer& mixer = InstallAudio(*t.world, AudioDeviceKind::Sdl);
    ASSERT_NE(mixer.silentDevice(), nullptr);
    EXPECT_EQ(t.log.Find("cannot open the sound device", LogLevel::Warning).size(), 1u);

    AudioSource& s = t.world->CreateObject("S").AddComponent<AudioSource>();
    s.clip = t.world->Get<AudioLibrary>().Add(AudioClip("beep", 48000, 1, {0.5f, 0.5f}));
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(mixer.silentDevice()->history().size(), 1u);
}

TEST(SdlAudio, TheQueueStaysAFewFramesLongWhenTheGameRunsAhead) {
    ScopedAudioDriver driver("dummy");
    std::string error;
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(error);
    ASSERT_TRUE(device) << error;
    const std::vector<float> frame(static_cast<std::size_t>(device->sampleRate() / 50) * 2, 0.1f);
    // Hands over 100 blocks of 20 ms, 2 s of sound, without waiting. At 48 kHz that is 96000
    // frames, against a bound of 6000 for an eighth of a second.
    for (int i = 0; i < 100; ++i)
        device->Submit(frame);
    EXPECT_GT(device->queuedFrames(), 0u);
    EXPECT_LE(device->queuedFrames(), device->maxQueuedFrames());
    EXPECT_LE(device->maxQueuedFrames(), static_cast<std::uint32_t>(device->sampleRate() / 8));
}

}  // namespace
