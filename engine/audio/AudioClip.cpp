/*
 * Decodes WAV data into interleaved float samples and holds them as a clip. LoadWav reads a whole
 * file into memory and hands the bytes to FromWav, which walks the chunks, has the format checked,
 * converts the samples and passes them to the constructor. The constructor has the last word on
 * each clip, however it was made: it refuses impossible parameters and brings samples into -1 to
 * 1. Faults in a file are thrown as AudioLoadError with the file's name in front, bad constructor
 * arguments as std::invalid_argument.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "engine/core/Bits.h"
#include "engine/core/Files.h"

namespace engine {

AudioLoadError::AudioLoadError(const std::string& file, const std::string& reason)
    : std::runtime_error(file + ": " + reason) {}

// The checks use the members because the name and samples parameters have been moved from by then.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)) {
    if (sampleRate_ <= 0) {
        throw std::invalid_argument("clip \"" + name_ + "\": sample rate must be positive");
    }
    // Has to come before the whole-frame check, which divides by the channel count.
    if (channels_ != 1 && channels_ != 2) {
        throw std::invalid_argument("clip \"" + name_ + "\": only mono or stereo");
    }
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0) {
        throw std::invalid_argument("clip \"" + name_ + "\": samples do not make whole frames");
    }
    // A stray NaN would poison the whole mix, not just this clip; a sample beyond full scale
    // would overflow it (the sum of two huge samples is infinite, and infinity times the
    // limiter's gain is NaN).
    for (float& s : samples_) {
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
}

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Reads low byte first, whatever the machine's own order. There is no bounds check here or in the
// helpers below; the caller makes sure the bytes exist.
std::uint16_t ReadU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift, since a byte of 128 or more moved up 24 bits would not
// fit a signed int.
std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Compares exactly four characters, so a shorter name needs its padding, as in "fmt " with the
// space.
bool IdIs(std::span<const std::uint8_t> b, std::size_t at, std::string_view id) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (b[at + i] != static_cast<std::uint8_t>(id[i])) return false;
    }
    return true;
}

// Replaces unprintable bytes with question marks, so a damaged file still gives a readable error
// message.
std::string IdText(std::span<const std::uint8_t> b, std::size_t at) {
    std::string id;
    for (std::size_t i = 0; i < 4; ++i) {
        char c = static_cast<char>(b[at + i]);
        id += (c >= 32 && c < 127) ? c : '?';
    }
    return id;
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    // Bytes per frame, that is, one sample for each channel.
    int blockAlign = 0;
    int bits = 0;
};

// Only extracts the fields; CheckFormat judges them. The minimum of 16 bytes covers the reads up
// to at + 15.
Format ReadFormat(std::span<const std::uint8_t> b, std::size_t at, std::size_t size,
                  const std::string& file) {
    if (size < 16) {
        throw AudioLoadError(file, "the fmt chunk is " + std::to_string(size) +
                                       " bytes, too small to describe the samples");
    }
    Format f;
    f.tag = ReadU16(b, at);
    f.channels = ReadU16(b, at + 2);
    // The cap keeps a huge rate from turning negative in the cast to int. A rate of 0 passes
    // through and is refused by CheckFormat.
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(b, at + 4), 1u << 30));
    f.blockAlign = ReadU16(b, at + 12);
    f.bits = ReadU16(b, at + 14);
    // The extensible header keeps the real format code in the first bytes of its subformat.
    if (f.tag == kFormatExtensible && size >= 40) f.tag = ReadU16(b, at + 24);
    return f;
}

// Once this returns, bits is 16 or 32 and the frame size is not 0, which FromWav relies on when it
// divides by them. An extensible header too short to hold the real code still has its own tag and
// is refused here.
void CheckFormat(const Format& f, const std::string& file) {
    const std::string supported = " (16-bit PCM or 32-bit float only)";
    if (f.tag == kFormatPcm && f.bits != 16) {
        throw AudioLoadError(file,
                             std::to_string(f.bits) + "-bit PCM is not supported" + supported);
    }
    if (f.tag == kFormatFloat && f.bits != 32) {
        throw AudioLoadError(file,
                             std::to_string(f.bits) + "-bit float is not supported" + supported);
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
        throw AudioLoadError(
            file, "sample format " + std::to_string(f.tag) + " is not supported" + supported);
    }
    if (f.channels != 1 && f.channels != 2) {
        throw AudioLoadError(
            file, std::to_string(f.channels) + " channels are not supported (mono or stereo only)");
    }
    if (f.sampleRate <= 0) throw AudioLoadError(file, "the sample rate is 0");
    // 16-bit stereo, for instance, must have frames of 2 * 16 / 8 = 4 bytes.
    if (f.blockAlign != f.channels * f.bits / 8) {
        throw AudioLoadError(file, "the frame size " + std::to_string(f.blockAlign) +
                                       " does not fit " + std::to_string(f.channels) +
                                       " channels of " + std::to_string(f.bits) + " bits");
    }
}

}  // namespace

AudioClip AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name,
                             const std::string& file) {
    // The length test comes first so that both tags lie within the bytes.
    if (bytes.size() < 12 || !IdIs(bytes, 0, "RIFF") || !IdIs(bytes, 8, "WAVE")) {
        throw AudioLoadError(file, "not a WAV file (no RIFF/WAVE header)");
    }
    std::optional<Format> format;
    std::size_t dataAt = 0;
    std::size_t dataSize = 0;
    bool haveData = false;
    std::size_t at = 12;
    // The two chunks may come in either order, and others are stepped over. Reading stops once
    // both are found, so whatever follows them is not examined.
    while (!(format && haveData) && at + 8 <= bytes.size()) {
        const std::size_t size = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Subtracting cannot wrap, because the loop condition keeps body within the file, whereas
        // adding a huge size to body could where std::size_t has 32 bits.
        if (size > bytes.size() - body) {
            throw AudioLoadError(file, "cut short: the \"" + IdText(bytes, at) + "\" chunk holds " +
                                           std::to_string(size) + " bytes but the file has " +
                                           std::to_string(bytes.size() - body) + " left");
        }
        if (IdIs(bytes, at, "fmt ")) {
            format = ReadFormat(bytes, body, size, file);
        } else if (IdIs(bytes, at, "data")) {
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (!format || !haveData) {
        // One to seven bytes left over cannot hold a chunk header. If the walk ended at or past
        // the end, the chunk is simply absent.
        if (at < bytes.size()) throw AudioLoadError(file, "cut short inside a chunk header");
        throw AudioLoadError(file, format ? "no data chunk" : "no fmt chunk");
    }
    CheckFormat(*format, file);
    const auto frameBytes = static_cast<std::size_t>(format->blockAlign);
    if (dataSize % frameBytes != 0) {
        throw AudioLoadError(file, "cut short: the data chunk of " + std::to_string(dataSize) +
                                       " bytes ends inside a " + std::to_string(frameBytes) +
                                       "-byte frame");
    }

    const std::size_t sampleBytes = static_cast<std::size_t>(format->bits) / 8;
    // An empty data chunk is accepted and gives a clip without samples.
    std::vector<float> samples(dataSize / sampleBytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t p = dataAt + i * sampleBytes;
        if (format->tag == kFormatPcm) {
            // The cast to a signed type restores the sign before scaling: -32768 becomes -1 and
            // 32767 just under 1.
            samples[i] =
                static_cast<float>(static_cast<std::int16_t>(ReadU16(bytes, p))) / 32768.0f;
        } else {
            // Float data may hold NaN or values beyond full scale; the constructor deals with
            // those.
            samples[i] = BitCast<float>(ReadU32(bytes, p));
        }
    }
    return AudioClip(std::move(name), format->sampleRate, format->channels, std::move(samples));
}

AudioClip AudioClip::LoadWav(const std::filesystem::path& path, std::string name) {
    std::error_code error;
    // With an error code the call does not throw, so a directory or a failed lookup also ends as
    // "no such file".
    if (!std::filesystem::is_regular_file(path, error)) {
        throw AudioLoadError(path.string(), "no such file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioLoadError(path.string(), "cannot be opened");
    const std::vector<std::uint8_t> bytes = ReadAll(in);
    // Reaching the end of the file does not set bad(); only a real read error does.
    if (in.bad()) throw AudioLoadError(path.string(), "cannot be read");
    return FromWav(bytes, std::move(name), path.string());
}

}  // namespace engine
