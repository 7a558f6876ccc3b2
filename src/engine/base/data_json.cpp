#include "engine/base/data_json.h"

#include "engine/base/data_error.h"

namespace fh {

nlohmann::json parseDataJson(const std::string& text, const std::string& file) {
    using nlohmann::json;
    // Refused on the way in: a file nested without end is never built, let alone walked.
    const json::parser_callback_t depthGuard = [&file](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxDataNesting)
            throw DataError(file + ": nested deeper than " + std::to_string(kMaxDataNesting) +
                            " lists and objects");
        return true;
    };
    try {
        return json::parse(text, depthGuard, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        // The reader's messages start with an "[json.exception.parse_error.101] " tag.
        std::string what = e.what();
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        throw DataError(file + ": not valid JSON: " + what);
    }
}

}  // namespace fh
