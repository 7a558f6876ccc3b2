// The game's text log: kept in memory, traced as "log" events, echoed to stderr with --verbose.
#pragma once
#include <string>
#include <vector>

namespace fh {

class Trace;

class Log {
public:
    explicit Log(Trace& trace) : trace_(trace) {}
    void setVerbose(bool v) { verbose_ = v; }
    void write(const std::string& text);
    const std::vector<std::string>& lines() const { return lines_; }
    /// The accessibility channel: what is read aloud (platform/reading.h). Kept apart from
    /// the lines above and never traced as a log line; echoed as "read aloud: ..." when
    /// verbose.
    void say(const std::string& text);
    const std::vector<std::string>& said() const { return said_; }

private:
    Trace& trace_;
    bool verbose_ = false;
    std::vector<std::string> lines_;
    std::vector<std::string> said_;
};

}  // namespace fh
