/*
 * Each message is checked against the echo level for stderr, then counted and stored whatever its
 * level. Find and Contains search the stored lines, so they miss those already pushed out, while
 * the counts still include them.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

Log::Log(LogLevel echoLevel, std::size_t keep) : echoLevel_(echoLevel), keep_(keep) {}

void Log::Write(LogLevel level, std::string_view text) {
    if (level >= echoLevel_) {
        // A string_view need not end in a null, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()),
                     text.data());
    }
    ++counts_[static_cast<std::size_t>(level)];
    lines_.push_back({level, std::string(text)});
    // Trimming follows the push, so with a keep_ of 0 even the new line goes.
    while (lines_.size() > keep_)
        lines_.pop_front();
}

std::vector<std::string> Log::Find(std::string_view needle, LogLevel level) const {
    std::vector<std::string> found;
    for (const LogLine& line : lines_) {
        if (line.level >= level && line.text.find(needle) != std::string::npos) {
            found.push_back(line.text);
        }
    }
    return found;
}

bool Log::Contains(std::string_view needle, LogLevel level) const {
    for (const LogLine& line : lines_) {
        if (line.level >= level && line.text.find(needle) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
