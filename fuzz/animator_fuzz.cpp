// Fuzz target: an animation controller file. Anything but a controller or a one-line
// DataError is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data_error_check.h"
#include "engine/data/animator_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        fh::parseAnimatorController(std::string(reinterpret_cast<const char*>(data), size), "Fuzzed.json");
    } catch (const fh::DataError& e) {
        requireOneLine(e);
    }
    return 0;
}
