#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// A long run keeps only its latest lines, but its counts cover every line since the last clear.
TEST(Log, CountsEveryLineWhileKeepingOnlyTheLatest) {
    engine::Log log(engine::LogLevel::Error, 2);
    log.Warning("first");
    log.Info("second");
    log.Warning("third");
    log.Warning("fourth");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines().front().text, "third");
    EXPECT_FALSE(log.Contains("first"));
    log.Clear();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    log.Error("after");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
