/*
 * Reads the text of an input recording into a Recording, and throws RecordingError with file and
 * line at the first fault. ReadRecording loads the whole file and hands it to ParseRecording,
 * which runs a Parser once over it. The Parser cuts the text into lines, then takes them strictly
 * in order: version, seed, dt, events by rising frame, and an optional end line. One line counter
 * serves both as the reading position and as the line named in errors.
 */
#include "engine/input/InputRecording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <vector>

#include "engine/core/NumberText.h"

namespace engine {

namespace {

std::string Located(const std::string& file, int line, const std::string& message) {
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return of a Windows line ending can only be at the back, so only this loop
    // removes it.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word of `s`.
std::string_view FirstWord(std::string_view& s) {
    // Expects `s` to be trimmed already, as a leading space would give an empty word. "12 key down
    // a" returns "12" and leaves "key down a"; a lone word leaves `s` empty.
    std::size_t end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view() : Trim(s.substr(end));
    return word;
}

// Succeeds only if the number fills the whole of `word`, so "5 6" fails and callers get their
// check for surplus words from it. The engine:: prefix below reaches the function from
// NumberText.h instead of this template.
template <class T>
bool ReadNumber(std::string_view word, T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        return engine::ReadNumber(word, value) == NumberRead::Ok;
    } else {
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        return !word.empty() && ec == std::errc() && end == word.data() + word.size();
    }
}

class Parser {
public:
    // Stores views into `text` and a reference to `file`, so both must outlive the parser. Even
    // empty text gives one empty line, which is why Run can use lines_[0] unchecked. "a\nb\n"
    // gives two lines, not three.
    Parser(std::string_view text, const std::string& file) : file_(file) {
        std::size_t start = 0;
        while (true) {
            std::size_t end = text.find('\n', start);
            lines_.push_back(Trim(text.substr(start, end - start)));
            // A final newline ends the last line; it does not start another.
            if (end == std::string_view::npos || end + 1 == text.size()) break;
            start = end + 1;
        }
    }

    Recording Run() {
        recording_.file = file_;
        ReadVersion(lines_[0]);
        ReadHeader();
        std::string_view line;
        while (NextLine(line)) {
            // Tested before the line is looked at, so a second end line is refused too. Blank
            // lines and comments may still follow, because NextLine skips them.
            if (recording_.finished) Fail("nothing may follow the end line");
            std::string_view rest = line;
            std::string_view word = FirstWord(rest);
            if (word == "end") {
                ReadEnd(rest);
            } else {
                ReadEvent(word, rest);
            }
        }
        // With no end line the run's true length is unknown, so it is taken to reach the last
        // frame that has an event.
        if (!recording_.finished) recording_.frames = recording_.script.lastFrame();
        // A member is not moved from on return by itself; the explicit move avoids copying the
        // script. It also means Run can be called only once.
        return std::move(recording_);
    }

private:
    // The next line that is neither blank nor a comment; false at the end of the text.
    bool NextLine(std::string_view& line) {
        while (static_cast<std::size_t>(lineNumber_) < lines_.size()) {
            // lineNumber_ counts the lines taken, so before the increment it is the index of the
            // next line and afterwards the number, from 1, of the line just returned.
            line = lines_[static_cast<std::size_t>(lineNumber_++)];
            if (!line.empty() && line.front() != '#') return true;
        }
        return false;
    }

    void ReadVersion(std::string_view line) {
        lineNumber_ = 1;
        std::string_view rest = line;
        std::string_view magic = FirstWord(rest);
        int version = 0;
        if (magic != kRecordingMagic || !ReadNumber(rest, version)) {
            Fail("not an input recording: the first line should be \"" +
                 std::string(kRecordingMagic) + " " + std::to_string(kRecordingVersion) + "\"");
        }
        if (version != kRecordingVersion) {
            Fail("input recording version " + std::to_string(version) +
                 " is not supported; this build reads version " +
                 std::to_string(kRecordingVersion));
        }
    }

    void ReadHeader() {
        std::string_view rest = HeaderLine("seed");
        if (!ReadNumber(rest, recording_.seed))
            Fail("seed \"" + std::string(rest) + "\" is not a whole number");
        rest = HeaderLine("dt");
        // Infinity and NaN would both get past the `<= 0` test, so isfinite is needed to turn them
        // away.
        if (!ReadNumber(rest, recording_.frameDelta) || !std::isfinite(recording_.frameDelta) ||
            recording_.frameDelta <= 0) {
            Fail("frame delta \"" + std::string(rest) + "\" is not a number of seconds above 0");
        }
    }

    // Fixes the order of the header: the next line that is not blank or a comment must start with
    // `key`. "dt 0.02" returns "0.02".
    std::string_view HeaderLine(const char* key) {
        std::string_view line;
        if (!NextLine(line)) Fail(std::string("the header has no ") + key + " line");
        std::string_view rest = line;
        if (FirstWord(rest) != key) {
            Fail(std::string("expected the ") + key + " line of the header, found \"" +
                 std::string(line) + "\"");
        }
        return rest;
    }

    void ReadEnd(std::string_view rest) {
        long long frames = 0;
        if (!ReadNumber(rest, frames) || frames < 0) {
            Fail("end \"" + std::string(rest) + "\" is not a number of frames");
        }
        // The end may lie after the last event, as a run can go on without input: with events up
        // to frame 90, "end 120" passes and "end 80" fails.
        if (frames < recording_.script.lastFrame()) {
            Fail("the run ends at frame " + std::to_string(frames) + " but has events at frame " +
                 std::to_string(recording_.script.lastFrame()));
        }
        recording_.frames = frames;
        recording_.finished = true;
    }

    void ReadEvent(std::string_view frameWord, std::string_view rest) {
        long long frame = 0;
        if (!ReadNumber(frameWord, frame)) {
            Fail("expected a frame number or \"end\", found \"" + std::string(frameWord) + "\"");
        }
        if (frame < 1) Fail("frame " + std::to_string(frame) + " is before the first frame (1)");
        // Equal frames are allowed, since several events can fall in one frame: 5, 5, 7 is
        // accepted, but a 6 after that is not.
        if (frame < recording_.script.lastFrame()) {
            Fail("frame " + std::to_string(frame) + " comes after frame " +
                 std::to_string(recording_.script.lastFrame()) + "; frames must not go back");
        }
        InputEvent event;
        std::string error;
        // ParseEvent knows nothing of files, so its message gets the file and line added here.
        if (!ParseEvent(rest, event, error)) Fail(error);
        recording_.script.At(frame, std::move(event));
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw RecordingError(file_, lineNumber_, message);
    }

    const std::string& file_;
    std::vector<std::string_view> lines_;
    int lineNumber_ = 0;  // of the line being read, from 1
    Recording recording_;
};

}  // namespace

RecordingError::RecordingError(std::string file_, int line_, const std::string& message)
    : std::runtime_error(Located(file_, line_, message)), file(std::move(file_)), line(line_) {}

Recording ReadRecording(const std::filesystem::path& file) {
    // Binary mode passes the bytes on unchanged on every platform; Trim deals with the line
    // endings.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw RecordingError(
            file.string(), 0,
            std::string("cannot open the input recording (") + std::strerror(errno) + ")");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary string lives until ParseRecording returns, which is as long as the parser's
    // views need it. An empty file arrives as empty text and fails the version check.
    return ParseRecording(text.str(), file.string());
}

// `file` is not opened here; it only names the source in errors and in the result.
Recording ParseRecording(std::string_view text, const std::string& file) {
    return Parser(text, file).Run();
}

}  // namespace engine
