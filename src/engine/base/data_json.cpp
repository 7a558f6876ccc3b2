#include "engine/base/data_json.h"

#include "engine/base/data_error.h"

namespace fh {

nlohmann::json parseDataJson(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        // The reader's messages start with an "[json.exception.parse_error.101] " tag.
        std::string what = e.what();
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        throw DataError(file + ": not valid JSON: " + what);
    }
}

}  // namespace fh
