/*
 * Streams a run into the text form that ParseRecording reads back, with finished_ shutting out
 * later events and lastFrame_ keeping the end line consistent with them.
 */
#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/input/InputRecording.h"

namespace engine {

InputRecorder::InputRecorder(const std::filesystem::path& file, std::uint64_t seed,
                             float frameDelta)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
    if (!out_) {
        throw RecordingError(
            file.string(), 0,
            std::string("cannot write the input recording (") + std::strerror(errno) + ")");
    }
    out_ << kRecordingMagic << ' ' << kRecordingVersion << '\n'
         << "seed " << seed << '\n'
         << "dt " << ExactText(frameDelta) << '\n';
    // A run that dies before its first Flush() still leaves a header that parses.
    out_.flush();
}

InputRecorder::~InputRecorder() {
    if (!finished_) Finish(lastFrame_);
}

void InputRecorder::Write(long long frame, const InputEvent& event) {
    if (finished_) return;
    lastFrame_ = std::max(lastFrame_, frame);
    out_ << frame << ' ' << FormatEvent(event) << '\n';
}

void InputRecorder::Flush() {
    out_.flush();
}

void InputRecorder::Finish(long long frames) {
    if (finished_) return;
    finished_ = true;
    // The parser refuses an end before the last event, so Finish(5) after an event at frame 9
    // writes "end 9".
    out_ << "end " << std::max(frames, lastFrame_) << '\n';
    out_.flush();
}

}  // namespace engine
