// Turns the scene tree into the frame's draw list, and the drawn placement of one object
// (its authored transform with the animator's offsets and scales through its parents).
#pragma once
#include <vector>

#include "platform/draw_list.h"
#include "platform/math.h"

namespace fh {

class SceneObject;

/// Where an object is drawn: centre in world units (turned with its parents) and the scale
/// its rectangle is drawn at.
struct DrawnPlacement {
    Vec2 position;
    Vec2 scale{1, 1};
};
DrawnPlacement drawnPlacement(const SceneObject& object);

/// How the controls under the pointer show it: the one held down (still over it) darkens
/// and sinks, the one a mouse rests on lightens and grows a little. Either may be null.
struct ControlLook {
    const SceneObject* pressed = nullptr;
    const SceneObject* hovered = nullptr;
};

/// Refills `out.items` from the tree under `root`: one item per enabled graphic of every
/// active, unhidden object, each animator's live props right after its owner's subtree,
/// sorted by draw layer with tree order kept inside a layer.
void buildDrawList(const SceneObject& root, DrawList& out, ControlLook look = {});

}  // namespace fh
