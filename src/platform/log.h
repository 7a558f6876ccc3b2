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

private:
    Trace& trace_;
    bool verbose_ = false;
    std::vector<std::string> lines_;
};

}  // namespace fh
