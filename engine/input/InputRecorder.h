#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/input/InputEvent.h"

namespace engine {

// Writes a recording (see InputRecording.h) as the run goes: the header at once, each event
// as it arrives, and the end line when the recording is finished or the recorder goes away.
// Flush() after every frame keeps a crashed run's events up to its last whole frame.
class InputRecorder {
public:
    // Throws RecordingError when the file cannot be written.
    InputRecorder(const std::filesystem::path& file, std::uint64_t seed, float frameDelta);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Write(long long frame, const InputEvent& event);
    void Flush();
    // Writes the end line; nothing is written after it.
    void Finish(long long frames);

    const std::filesystem::path& file() const { return file_; }
    // A write failed (disk full, file gone); what was written before stays readable.
    bool failed() const { return out_.fail(); }
    bool finished() const { return finished_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
    long long lastFrame_ = 0;
    bool finished_ = false;
};

}  // namespace engine
