/*
 * Checks the text that Dbg hands to the log sink, plain or wrapped in a colour tag, by collecting
 * the lines in memory.
 */
#include "core/base/Dbg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/LogSink.h"

namespace {

struct CapturedLog {
    std::vector<std::string> lines;
    CapturedLog() {
        Platform::LogSink::SetWriter([this](std::string_view line) { lines.emplace_back(line); });
    }
    // The writer captures this object, so it must be removed before the lines go away.
    ~CapturedLog() { Platform::LogSink::SetWriter({}); }
};

}  // namespace

TEST(Dbg, PlainMessagesAreWrittenUnchanged) {
    CapturedLog log;
    Dbg::Log("[LocalSaveManager] :: LoadFile :: File does not exist!");
    Dbg::Log(42);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "[LocalSaveManager] :: LoadFile :: File does not exist!");
    EXPECT_EQ(log.lines[1], "42");
}

TEST(Dbg, ColouredMessagesCarryUpperCaseHexRoundedPerChannel) {
    CapturedLog log;
    Dbg::Log("start", Dbg::Yellow);
    // 0.5 * 255 = 127.5 rounds up to 128, hex 80; alpha is not written.
    Dbg::Log("half", Engine::Color{0.5f, 0.0f, 1.0f, 1.0f});
    Dbg::Log(7, Dbg::Red);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "<color=#FFEB04>start</color>");
    EXPECT_EQ(log.lines[1], "<color=#8000FF>half</color>");
    EXPECT_EQ(log.lines[2], "<color=#FF0000>7</color>");
}
