// Fuzz target: the preferences file reader. A file either parses or is refused with a
// std::runtime_error; a value the store cannot hold costs only its own key; what parses
// survives a write and a re-read unchanged.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, fh::Preferences::Value> values;
    std::vector<std::string> dropped;
    try {
        values = fh::Preferences::parse(text, &dropped);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // A key left out is not also loaded.
    for (const auto& key : dropped)
        if (values.count(key)) __builtin_trap();
    // A store the game wrote must read back as the same store, with nothing left out, or a
    // restart loses progress.
    std::vector<std::string> droppedAgain;
    if (fh::Preferences::parse(fh::Preferences::serialise(values), &droppedAgain) != values) __builtin_trap();
    if (!droppedAgain.empty()) __builtin_trap();
    return 0;
}
