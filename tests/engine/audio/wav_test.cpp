/*
 * Builds WAV files in memory and checks what the loader makes of them. The Put functions append
 * fields to a byte vector, Fmt and the sample helpers produce chunk bodies, and Riff wraps those
 * into a whole file that Cut or Head may then shorten. The table test passes each file straight to
 * AudioClip::FromWav and compares either the decoded clip or the error message. The fixture test
 * writes files to a temporary folder instead and loads them by name through AudioLibrary, checking
 * its caching and its warnings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Bits.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v, low byte first, as RIFF expects: 8000 (0x1F40) becomes 0x40, 0x1F.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Reads exactly four characters, so a shorter id needs padding, as the space in "fmt " does.
void PutId(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(id[i]));
}
// The size field holds the unpadded length, while an odd body gets one extra zero byte so that the
// next chunk starts at an even offset. A body of 3 bytes states size 3 but takes 8 + 3 + 1 = 12
// bytes.
void PutChunk(Bytes& b, const char* id, const Bytes& body) {
    PutId(b, id);
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
}

// Gives the 16-byte fmt body. Byte rate and frame size are derived from the arguments: 44100 Hz, 2
// channels and 16 bits give 176400 bytes per second and 4 bytes per frame.
Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    Bytes f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(f, bits);
    return f;
}

// The extensible header, naming `format` in its subformat.
Bytes FmtExtensible(std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
                    std::uint16_t bits) {
    // This tag sends the reader to the subformat for the real format. The extension size of 22
    // counts what follows it: 2 for valid bits, 4 for the mask, 2 for the format and 14 for the
    // tail.
    Bytes f = Fmt(0xFFFE, channels, rate, bits);
    Put16(f, 22);    // extension size
    Put16(f, bits);  // valid bits
    // The mask has as many bits set as there are channels: one for mono, two for stereo.
    Put32(f, channels == 1 ? 0x4 : 0x3);
    Put16(f, format);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), guidTail, guidTail + 14);
    return f;
}

// Chunks are written in the order given, so a case can put one before "fmt " or leave one out. The
// outer size counts from "WAVE" on and so excludes the 8 bytes of "RIFF" and the size itself.
Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body;
    PutId(body, "WAVE");
    for (const auto& [id, chunk] : chunks)
        PutChunk(body, id, chunk);
    Bytes b;
    PutId(b, "RIFF");
    Put32(b, static_cast<std::uint32_t>(body.size()));
    for (std::uint8_t byte : body)
        b.push_back(byte);
    return b;
}

// Stereo samples are interleaved, left then right. Going through int16_t keeps the two's
// complement bits, so -32768 is stored as 0x00, 0x80.
Bytes Pcm16(std::initializer_list<int> samples) {
    Bytes b;
    for (int s : samples)
        Put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    return b;
}

// Copies the bit patterns unchanged, so NaN and infinity reach the loader as they are.
Bytes Float32(std::initializer_list<float> samples) {
    Bytes b;
    for (float s : samples)
        Put32(b, engine::BitCast<std::uint32_t>(s));
    return b;
}

// Drops bytes from the end but leaves the size fields alone: cutting 3 from a file with four
// 16-bit samples leaves 5 bytes where the data chunk states 8. `bytes` must not exceed the file
// size, or the subtraction wraps.
Bytes Cut(Bytes b, std::size_t bytes) {
    b.resize(b.size() - bytes);
    return b;
}

// Keeps only the first `bytes`. The case using 12 + 24 + 4 keeps the RIFF header, the whole fmt
// chunk (8 + 16) and the data chunk's id, but not its size.
Bytes Head(Bytes b, std::size_t bytes) {
    b.resize(bytes);
    return b;
}

// When `error` is set, the channels, rate and samples are not looked at.
struct WavCase {
    const char* what;
    Bytes file;
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    const char* error = nullptr;  // set: loading fails with a message containing it
};

TEST(WavLoading, DecodesSupportedFilesAndRefusesOthersByName) {
    // Expected 16-bit samples are the integer divided by 32768, so 16384 gives 0.5 and 32767 stays
    // just below 1.
    const std::vector<WavCase> cases = {
        {"16-bit mono",
         Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Pcm16({0, 16384, -32768, 32767})}}),
         1,
         8000,
         {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
        {"16-bit stereo",
         Riff({{"fmt ", Fmt(1, 2, 44100, 16)}, {"data", Pcm16({8192, -8192, 32767, -32768})}}),
         2,
         44100,
         {0.25f, -0.25f, 32767.0f / 32768.0f, -1.0f}},
        {"float stereo",
         Riff({{"fmt ", Fmt(3, 2, 48000, 32)}, {"data", Float32({0.25f, -0.75f, 1.0f, -1.0f})}}),
         2,
         48000,
         {0.25f, -0.75f, 1.0f, -1.0f}},
        {"extensible float after an odd-sized chunk",
         Riff({{"LIST", Bytes{'I', 'N', 'F'}},
               {"fmt ", FmtExtensible(3, 1, 22050, 32)},
               {"data", Float32({0.5f, -0.5f})}}),
         1,
         22050,
         {0.5f, -0.5f}},
        {"non-finite floats become silence",
         Riff({{"fmt ", Fmt(3, 1, 8000, 32)},
               {"data", Float32({std::numeric_limits<float>::quiet_NaN(), 0.5f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()})}}),
         1,
         8000,
         {0.0f, 0.5f, 0.0f, 0.0f}},
        {"floats beyond full scale are clamped to it",
         Riff({{"fmt ", Fmt(3, 2, 8000, 32)},
               {"data", Float32({1.5f, -7.0f, 3e38f, -3e38f, 1.0f, -1.0f})}}),
         2,
         8000,
         {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f}},
        {"8-bit PCM",
         Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", Bytes{128, 255}}}),
         0,
         0,
         {},
         "8-bit PCM is not supported"},
        {"64-bit float",
         Riff({{"fmt ", Fmt(3, 1, 8000, 64)}, {"data", Bytes(16, 0)}}),
         0,
         0,
         {},
         "64-bit float is not supported"},
        {"three channels",
         Riff({{"fmt ", Fmt(1, 3, 8000, 16)}, {"data", Pcm16({0, 0, 0})}}),
         0,
         0,
         {},
         "3 channels"},
        {"truncated data",
         Cut(Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Pcm16({1, 2, 3, 4})}}), 3),
         0,
         0,
         {},
         "cut short"},
        {"data ending inside a frame",
         Riff({{"fmt ", Fmt(1, 2, 8000, 16)}, {"data", Pcm16({1, 2, 3})}}),
         0,
         0,
         {},
         "cut short"},
        {"cut inside the data chunk's header",
         Head(Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Pcm16({1, 2})}}), 12 + 24 + 4),
         0,
         0,
         {},
         "cut short"},
        {"no data chunk", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}}), 0, 0, {}, "no data chunk"},
        {"no fmt chunk", Riff({{"data", Pcm16({1, 2})}}), 0, 0, {}, "no fmt chunk"},
        {"not a WAV",
         Bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         0,
         {},
         "not a WAV file"},
        {"empty file", Bytes{}, 0, 0, {}, "not a WAV file"},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.error) {
            // Only AudioLoadError counts as a refusal; ADD_FAILURE is reached when nothing is
            // thrown.
            try {
                AudioClip::FromWav(c.file, "x", "sounds/x.wav");
                ADD_FAILURE() << "loaded";
            } catch (const AudioLoadError& e) {
                const std::string message = e.what();
                // Searching backwards from position 0 can match only at the start, so this checks
                // that the message begins with the file's name.
                EXPECT_EQ(message.rfind("sounds/x.wav: ", 0), 0u) << message;
                EXPECT_NE(message.find(c.error), std::string::npos) << message;
            }
            // Refused cases have no clip to check, and their zero channel count would be a divisor
            // below.
            continue;
        }
        AudioClip clip = AudioClip::FromWav(c.file, "x", "sounds/x.wav");
        EXPECT_EQ(clip.channels(), c.channels);
        EXPECT_EQ(clip.sampleRate(), c.rate);
        // Exact comparison works because n / 32768 fits a float without rounding. A NaN left in
        // the clip would fail here, since it equals nothing.
        EXPECT_EQ(clip.samples(), c.samples);
        EXPECT_EQ(clip.frames(), static_cast<std::int64_t>(c.samples.size()) / c.channels);
    }
}

// A folder of sound files for one test, removed afterwards.
class SoundsDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("mechtown-audio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const std::string& file, const Bytes& bytes) {
        // Binary mode keeps the bytes unaltered, and the stream closes on return, so the file is
        // complete before a library reads it.
        std::ofstream out(dir_ / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir_;
    Log log_{LogLevel::Error};
};

TEST_F(SoundsDir, TheLibraryLoadsEachNameOnceAndReportsAFailureOnce) {
    Write("boom.wav", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", Pcm16({100, 200})}}));
    Write("broken.wav", Bytes{'n', 'o', 'p', 'e'});
    AudioLibrary library(log_, dir_);

    AudioClipPtr boom = library.Load("boom");
    ASSERT_TRUE(boom);
    EXPECT_EQ(boom->name(), "boom");
    EXPECT_EQ(boom->frames(), 2);
    // With the file gone, the second Load can succeed only from the clip already held.
    std::filesystem::remove(dir_ / "boom.wav");
    EXPECT_EQ(library.Load("boom"), boom);  // kept, not read again

    EXPECT_FALSE(library.Load("broken", "level.json:4: Props/Tree"));
    // This repeat must fail without a new warning, hence the single line expected below, which
    // carries the place given to the first Load.
    EXPECT_FALSE(library.Load("broken"));
    EXPECT_FALSE(library.Load("absent"));
    std::vector<std::string> broken = log_.Find("\"broken\"", LogLevel::Warning);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("level.json:4: Props/Tree"), std::string::npos) << broken[0];
    EXPECT_NE(broken[0].find((dir_ / "broken.wav").string() + ": not a WAV file"),
              std::string::npos)
        << broken[0];
    EXPECT_TRUE(log_.Contains((dir_ / "absent.wav").string() + ": no such file"));

    // A clip made in code answers to its name without a file.
    AudioClipPtr beep = library.Add(AudioClip("beep", 8000, 1, {0.5f}));
    EXPECT_EQ(library.Load("beep"), beep);
}

}  // namespace
