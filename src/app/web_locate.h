// Where things are on the canvas, for the page's automated test: it taps and drags with
// real touch events and asks here only where to put the finger.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/math.h"

namespace fh {
class Engine;
}

namespace fh::web {

/// Centre, in canvas pixels, of the first visible interactable control bound to `op`
/// (with authored argument `arg` when given).
std::optional<Vec2> locateControl(Engine& engine, const std::string& op, std::optional<int> arg);
/// Centre of the k-th option button (from 1) of the objects panel.
std::optional<Vec2> locateOption(Engine& engine, int k);
/// Centre of the drop zone (tag "IntractObject") nearest the character.
std::optional<Vec2> locateDropZone(Engine& engine);

/// What the player sees of the interface now, in canvas pixels: the narrower side of the
/// smallest visible control and the smallest visible text, and the control that has it.
struct ScreenSizes {
    float smallestControl = 0, smallestText = 0;
    std::string control, text;  ///< their paths, for a test's message
};
ScreenSizes measureScreen(Engine& engine);
/// The drawn rectangle, in canvas pixels (left, top, width, height), of the first visible
/// control bound to `op`, and the smallest text inside it (0 when it has none).
std::optional<std::array<float, 5>> measureControl(Engine& engine, const std::string& op, std::optional<int> arg);

}  // namespace fh::web
