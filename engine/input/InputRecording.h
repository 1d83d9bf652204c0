#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"

namespace engine {

// A recorded run, as text:
//
//   mechtown-input 1        format and version
//   seed 42                 the world's random seed
//   dt 0.016666668          seconds per frame
//   1 key down d            events: the frame that sees them first, then the event
//   12 axis 0.5 Horizontal
//   end 600                 the run lasted 600 frames
//
// Blank lines and lines starting with '#' are skipped after the first line. A recording cut
// short by a crash has no end line; it is read up to its last event.
inline constexpr int kRecordingVersion = 1;
inline constexpr const char* kRecordingMagic = "mechtown-input";

struct Recording {
    std::string file;  // where it was read from, for messages
    std::uint64_t seed = 1;
    float frameDelta = 0;
    long long frames = 0;   // frames the run lasted
    bool finished = false;  // the end line was there
    InputScript script;
};

// A recording that cannot be used: what() is "FILE:LINE: message" ("FILE: message" when no
// line is at fault).
class RecordingError : public std::runtime_error {
public:
    RecordingError(std::string file, int line, const std::string& message);

    std::string file;
    int line;
};

Recording ReadRecording(const std::filesystem::path& file);
// `file` names the text in messages.
Recording ParseRecording(std::string_view text, const std::string& file);

}  // namespace engine
