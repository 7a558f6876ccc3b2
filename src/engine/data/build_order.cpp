// The build order: the game's scenes in the order they are numbered, one list of names.
#include "engine/data/build_order.h"

#include <algorithm>

#include "engine/base/data_error.h"
#include "engine/base/data_json.h"
#include "engine/data/data_files.h"

namespace fh {

std::vector<std::string> readBuildOrder(const std::string& file) {
    nlohmann::json order = parseDataJson(readDataFile(file), file);
    if (!order.is_array() || order.empty()) throw DataError(file + ": expected a list of scene names");
    std::vector<std::string> names;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string at = file + ": [" + std::to_string(i) + "]";
        if (!order[i].is_string() || order[i].get<std::string>().empty())
            throw DataError(at + ": expected a scene name");
        std::string n = order[i].get<std::string>();
        if (std::find(names.begin(), names.end(), n) != names.end())
            throw DataError(at + ": \"" + n + "\" is listed twice");
        names.push_back(std::move(n));
    }
    return names;
}

}  // namespace fh
