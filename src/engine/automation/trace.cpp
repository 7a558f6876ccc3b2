// The trace bus: JSON lines for --trace and the same events, as text, for listeners.
#include "platform/trace.h"

#include <charconv>
#include <cmath>

namespace fh {
namespace {

// Shortest text that reads back as the same number. Values that came in as floats (most
// game values do) are written as the float they were, so 0.1f reads "0.1", not
// "0.10000000149011612".
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    std::to_chars_result r;
    float f = static_cast<float>(v);
    if (static_cast<double>(f) == v)
        r = std::to_chars(buf, buf + sizeof buf, f);
    else
        r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendInt(std::string& out, long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// JSON string escaping; bytes from 0x80 up are UTF-8 and pass through untouched.
void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xf];
                    out += hex[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void appendText(std::string& out, const TraceValue& v) {
    if (auto* s = std::get_if<std::string_view>(&v))
        out.append(s->data(), s->size());
    else if (auto* d = std::get_if<double>(&v))
        appendNumber(out, *d);
    else if (auto* i = std::get_if<int>(&v))
        appendInt(out, *i);
    else
        out += std::get<bool>(v) ? "true" : "false";
}

void appendJson(std::string& out, const TraceValue& v) {
    if (auto* s = std::get_if<std::string_view>(&v))
        appendQuoted(out, *s);
    else
        appendText(out, v);
}

}  // namespace

Trace::~Trace() {
    if (file_) std::fflush(file_);
    if (ownsFile_) std::fclose(file_);
}

bool Trace::finish() {
    if (file_ && std::fflush(file_) != 0) failed_ = true;
    if (ownsFile_ && std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    ownsFile_ = false;
    return !failed_;
}

bool Trace::open(const std::string& file) {
    if (ownsFile_ && file_) std::fclose(file_);
    file_ = nullptr;
    ownsFile_ = false;
    failed_ = false;
    if (file == "-") {
        file_ = stdout;
        return true;
    }
    file_ = std::fopen(file.c_str(), "w");
    ownsFile_ = file_ != nullptr;
    return file_ != nullptr;
}

void Trace::emit(const char* event, std::initializer_list<TraceField> fields) {
    if (file_ && !failed_) {
        line_.clear();
        line_ += "{\"frame\":";
        appendInt(line_, frame_);
        line_ += ",\"time\":";
        appendNumber(line_, seconds_);
        line_ += ",\"event\":";
        appendQuoted(line_, event);
        for (const TraceField& f : fields) {
            line_ += ',';
            appendQuoted(line_, f.key);
            line_ += ':';
            appendJson(line_, f.value);
        }
        line_ += "}\n";
        // A run may end by a crash or a kill; each line must already be on disk by then.
        if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() || std::fflush(file_) != 0)
            failed_ = true;
    }
    if (listener_) {
        // Reused scratch: short keys and values stay in the strings' own storage. An event
        // the listener itself emits must not overwrite the fields it is reading.
        std::vector<std::pair<std::string, std::string>> nested;
        auto& out = inListener_ ? nested : scratch_;
        out.resize(fields.size());
        size_t n = 0;
        for (const TraceField& f : fields) {
            out[n].first.assign(f.key);
            out[n].second.clear();
            appendText(out[n].second, f.value);
            ++n;
        }
        bool outer = !inListener_;
        inListener_ = true;
        listener_(event, out);
        if (outer) inListener_ = false;
    }
}

std::string traceText(const TraceValue& v) {
    std::string out;
    appendText(out, v);
    return out;
}

}  // namespace fh
