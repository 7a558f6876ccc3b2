// Fuzz target: the input-script parser. A script either parses or is refused with a
// ScriptError naming the file and line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/automation/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const fh::InputCommand& c : fh::parseInputScript(text, "fuzz.txt"))
            if (c.line < 1 || c.file != "fuzz.txt") __builtin_trap();
    } catch (const fh::ScriptError& e) {
        if (std::string(e.what()).rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    }
    return 0;
}
