// What the X server shows in a window of the test process, read on a connection of its
// own (apart from the X library's macros, which clash with the test framework's names).
#pragma once
#include <cstdint>
#include <vector>

namespace fh::testing {

/// The top left `width` x `height` pixels (0xRRGGBB, row by row) of this process's window
/// as the X server holds them; empty when there is none to read (no xdotool to find it,
/// no X library).
std::vector<uint32_t> shownWindowPixels(int width, int height);

}  // namespace fh::testing
