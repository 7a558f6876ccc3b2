// The event bus behind --trace: one JSON object per line, each with the frame number,
// the unscaled time since start and the event's fields. Listeners (input scripts'
// wait-for) see every event whether or not a file is written.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fh {

using TraceValue = std::variant<std::string_view, double, int, bool>;
struct TraceField {
    const char* key;
    TraceValue value;
};

class Trace {
public:
    ~Trace();
    /// "-" writes to standard output. Returns false (and leaves tracing off) if the file can't be opened.
    bool open(const std::string& file);
    /// Flushes and closes the file; false when any line could not be written in full (a
    /// full disk): the file then ends at the last whole line, and nothing more was written.
    bool finish();
    void setClock(long frame, double seconds) { frame_ = frame; seconds_ = seconds; }
    long frame() const { return frame_; }
    double seconds() const { return seconds_; }

    void emit(const char* event, std::initializer_list<TraceField> fields);

    /// A listener sees each event as (event name, fields); fields' values are compared as text.
    using Listener = std::function<void(std::string_view event, const std::vector<std::pair<std::string, std::string>>& fields)>;
    void setListener(Listener l) { listener_ = std::move(l); }

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool failed_ = false;  ///< a line was cut short: the lines after it are not written
    long frame_ = 0;
    double seconds_ = 0;
    Listener listener_;
    std::string line_;
    std::vector<std::pair<std::string, std::string>> scratch_;
    bool inListener_ = false;  ///< an event emitted by the listener itself gets its own fields
};

/// Formats a trace value as the text wait-for compares against ("5", "0.5", "true", "ON").
std::string traceText(const TraceValue& v);

}  // namespace fh
