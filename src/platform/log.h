// The game's text log: its last lines kept in memory, every line traced as a "log" event
// and echoed to stderr with --verbose.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace fh {

class Trace;

class Log {
public:
    /// A fault that logs every frame must not grow the memory without end: the log keeps
    /// its last lines only, and a line longer than kMaxLineBytes (a whole broken file
    /// quoted in a message) is cut there, with a note of how much was left out.
    static constexpr size_t kKeptLines = 1000;
    static constexpr size_t kMaxLineBytes = 4096;

    explicit Log(Trace& trace) : trace_(trace) {}
    void setVerbose(bool v) { verbose_ = v; }
    void write(const std::string& text);
    /// The last kKeptLines lines, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    /// Every line written since the start, including those no longer kept.
    size_t written() const { return written_; }
    /// The accessibility channel: what is read aloud (platform/reading.h). Kept apart from
    /// the lines above and never traced as a log line; echoed as "read aloud: ..." when
    /// verbose.
    void say(const std::string& text);
    const std::vector<std::string>& said() const { return said_; }

private:
    Trace& trace_;
    bool verbose_ = false;
    std::deque<std::string> lines_;
    size_t written_ = 0;
    std::vector<std::string> said_;
};

}  // namespace fh
