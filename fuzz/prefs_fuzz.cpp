// Fuzz target: the preferences file reader. A file either parses or is refused with a
// std::runtime_error; what parses survives a write and a re-read unchanged.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, fh::Preferences::Value> values;
    try {
        values = fh::Preferences::parse(text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // A store the game wrote must read back as the same store, or a restart loses progress.
    if (fh::Preferences::parse(fh::Preferences::serialise(values)) != values) __builtin_trap();
    return 0;
}
