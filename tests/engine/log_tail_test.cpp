// The log keeps a bounded tail and cuts an overlong line, so a fault that logs every frame,
// or a message quoting a whole broken file, cannot grow the memory without end.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/trace.h"

namespace {

using fh::Log;

TEST(LogTail, KeepsTheLastLinesAndCountsThemAll) {
    fh::Trace trace;
    Log log(trace);
    const size_t total = Log::kKeptLines + 500;
    for (size_t i = 0; i < total; ++i) log.write("line " + std::to_string(i));
    EXPECT_EQ(log.written(), total);
    ASSERT_EQ(log.lines().size(), Log::kKeptLines);
    EXPECT_EQ(log.lines().front(), "line 500");
    EXPECT_EQ(log.lines().back(), "line " + std::to_string(total - 1));
}

TEST(LogTail, AnOverlongLineIsCutWhereverItGoes) {
    const std::string snowman = "\xE2\x98\x83";  // three bytes
    struct Case {
        std::string text;
        std::string kept;
    } cases[] = {
        {std::string(Log::kMaxLineBytes, 'x'), std::string(Log::kMaxLineBytes, 'x')},
        {std::string(100 * 1024 * 1024, 'x'), std::string(Log::kMaxLineBytes, 'x') + "... [cut: 104853504 more bytes]"},
        // A character that would straddle the cut goes whole to the part left out.
        {std::string(Log::kMaxLineBytes - 1, 'x') + snowman + "yz",
         std::string(Log::kMaxLineBytes - 1, 'x') + "... [cut: 5 more bytes]"},
        {std::string(Log::kMaxLineBytes - 3, 'x') + snowman + "yz",
         std::string(Log::kMaxLineBytes - 3, 'x') + snowman + "... [cut: 2 more bytes]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        fh::Trace trace;
        std::string traced;
        trace.setListener([&](std::string_view event, const auto& fields) {
            if (event == "log") traced = fields.at(0).second;
        });
        Log log(trace);
        log.write(c.text);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], c.kept);
        EXPECT_EQ(traced, c.kept);
    }
}

}  // namespace
