// Reads an object's "layout" block: how the screen interface places it on screens of
// other shapes than the 1920x1080 design.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "platform/components.h"

namespace fh {

struct DataSite;

/// {"screen": true, "minTouch": 44, "minText": 12} on a canvas; {"anchor": [-1, 1], "fit": true,
/// "portrait": {"position": [0, -600], "size": [1040, 680], "grid": {"rows": 2, "cell": [340, 250]}}}
/// on what lies under it. Unknown keys and wrong types fail naming the field.
Layout readLayout(const DataSite& site, const nlohmann::json& v);

}  // namespace fh
