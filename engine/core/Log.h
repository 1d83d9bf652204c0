#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* ToString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine's diagnostic log. Lines at or above the echo level go to stderr; the most recent
// lines of every level are kept in memory so tests and the overlay can read them.
class Log {
public:
    explicit Log(LogLevel echoLevel = LogLevel::Info, std::size_t keep = 4096);

    void Write(LogLevel level, std::string_view text);
    void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    void SetEchoLevel(LogLevel level) { echoLevel_ = level; }
    LogLevel EchoLevel() const { return echoLevel_; }

    const std::deque<LogLine>& Lines() const { return lines_; }
    // Lines at `level` or above that contain `needle`.
    std::vector<std::string> Find(std::string_view needle, LogLevel level = LogLevel::Debug) const;
    bool Contains(std::string_view needle, LogLevel level = LogLevel::Debug) const;
    // Lines written at `level` since the start or the last Clear(), also those no longer kept.
    std::size_t Count(LogLevel level) const { return counts_[static_cast<std::size_t>(level)]; }
    void Clear() {
        lines_.clear();
        counts_ = {};
    }

private:
    LogLevel echoLevel_;
    std::size_t keep_;
    std::deque<LogLine> lines_;
    std::array<std::size_t, 4> counts_{};
};

}  // namespace engine
