// Lays the screen interface out for the screen the camera shows: anchors, fits, the
// portrait arrangement and the smallest sizes a finger and an eye need (see Layout).
#pragma once

namespace fh {

class Camera;
class SceneObject;

/// Places every object under each screen canvas below `root` for `camera`'s screen, active
/// or not, starting each time from what the scene data said. On a 16:9 screen whose
/// controls and texts are all large enough this leaves everything as authored. Allocates
/// only the first time it meets an object. False when neither the screen nor the objects
/// changed since the last call, which then left everything where it stood.
bool layOutScreen(SceneObject& root, const Camera& camera);

}  // namespace fh
