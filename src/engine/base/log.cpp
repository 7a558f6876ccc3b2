// The game's text log: the last lines are kept, every line is traced, and echoed to stderr
// when verbose.
#include "platform/log.h"

#include <cstdio>

#include "platform/trace.h"

namespace fh {

namespace {

/// `text` cut to `limit` bytes, on a character's first byte, with a note of what was cut.
std::string cut(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "... [cut: " + std::to_string(text.size() - end) + " more bytes]";
}

}  // namespace

void Log::write(const std::string& text) {
    std::string line = cut(text, kMaxLineBytes);
    trace_.emit("log", {{"text", line}});
    if (verbose_) std::fprintf(stderr, "%s\n", line.c_str());
    if (lines_.size() == kKeptLines) lines_.pop_front();
    lines_.push_back(std::move(line));
    ++written_;
}

void Log::say(const std::string& text) {
    said_.push_back(text);
    if (verbose_) std::fprintf(stderr, "read aloud: %s\n", text.c_str());
}

}  // namespace fh
