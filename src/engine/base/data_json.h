// Parsing one JSON data file (a scene, a prefab, an animator, a sound library). Anything the
// JSON reader refuses, a syntax error or a number too large to hold, becomes one DataError
// line naming the file, so a typo in the data never ends the game with an uncaught exception.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace fh {

/// `text` read from `file`; comments are allowed. Throws DataError
/// `<file>: not valid JSON: <what the reader says>`.
nlohmann::json parseDataJson(const std::string& text, const std::string& file);

}  // namespace fh
