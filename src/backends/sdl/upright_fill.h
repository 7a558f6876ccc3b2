// Upright rectangles and gradients on SDL's software renderer, as filled rows. It fills a
// triangle pixel by pixel, and one with a colour for each corner (a gradient) at about 7 ns
// a pixel: the sky alone cost 7 ms a frame while the farm scrolls. A filled row costs a
// memset.
#pragma once
#include <SDL.h>

#include "backends/sdl/shape_geometry.h"
#include "platform/draw_list.h"

namespace fh::sdl {

/// Whether `item` (placed by `t`) is a square-cornered, unoutlined Rect or Gradient that
/// stands upright (or upside down).
bool fillsUpright(const DrawItem& item, const ScreenTransform& t);
/// Fills such an item into the renderer's target inside its clip, with the pixels its two
/// triangles would cover. Opaque colours replace what lies under them, others blend.
void fillUpright(SDL_Renderer* renderer, const DrawItem& item, const ScreenTransform& t);

}  // namespace fh::sdl
