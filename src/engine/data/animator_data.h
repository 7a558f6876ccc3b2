// Reading animation controllers from their JSON files (any animators/ folder under assets/).
#pragma once
#include <memory>
#include <string>

#include "platform/animator.h"

namespace fh {

/// Parses and checks one controller. `file` names it in messages and becomes its `file`.
/// Throws DataError with one line naming the file and the field, for example
/// `assets/shared/animators/Farmer.json: states.Walk.tracks[2].property: unknown property "ofsetX"`.
std::shared_ptr<AnimatorController> parseAnimatorController(const std::string& jsonText,
                                                            const std::string& file);

}  // namespace fh
