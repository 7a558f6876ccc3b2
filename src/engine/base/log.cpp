// The game's text log: every line is kept, traced, and echoed to stderr when verbose.
#include "platform/log.h"

#include <cstdio>

#include "platform/trace.h"

namespace fh {

void Log::write(const std::string& text) {
    lines_.push_back(text);
    trace_.emit("log", {{"text", text}});
    if (verbose_) std::fprintf(stderr, "%s\n", text.c_str());
}

void Log::say(const std::string& text) {
    said_.push_back(text);
    if (verbose_) std::fprintf(stderr, "read aloud: %s\n", text.c_str());
}

}  // namespace fh
