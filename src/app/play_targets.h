// What an input script, the demo and the browser's test harness reach for when they play
// like a person: the K-th option button of the objects panel and the drop zone of the
// hurdle the farmer stands at.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/input_script.h"
#include "platform/math.h"

namespace fh {

class Engine;
class SceneObject;

/// The first active object under `root` (itself included) carrying `tag`, in tree order.
SceneObject* firstActiveTagged(SceneObject& root, const std::string& tag);

/// The option buttons on screen (visible, interactable, pressed to pick an object), in the
/// order of the station's objects.
std::vector<SceneObject*> optionButtons(Engine& engine);
/// The K-th of them, counted from 1; nullptr when there is none.
SceneObject* optionButton(Engine& engine, int k);

/// The world centre of the active drop zone nearest the farmer, if any.
std::optional<Vec2> currentDropZone(Engine& engine);

/// The two above, for an input script's `drag-option`.
DragTargets gameDragTargets(Engine& engine);

}  // namespace fh
