// Parsing one JSON data file (a scene, a prefab, an animator, a sound library). Anything the
// JSON reader refuses, a syntax error or a number too large to hold, becomes one DataError
// line naming the file, so a typo in the data never ends the game with an uncaught exception.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace fh {

/// Lists and objects within each other, the outermost counted: the deepest of the game's
/// own files (the HUD) nests 14, so 64 leaves room and still keeps every
/// walk over the data (merging, layering stations, building) far from the stack's end.
constexpr int kMaxDataNesting = 64;

/// `text` read from `file`; comments are allowed. Throws DataError
/// `<file>: not valid JSON: <what the reader says>`, or
/// `<file>: nested deeper than 64 lists and objects` as soon as the reader gets that deep.
nlohmann::json parseDataJson(const std::string& text, const std::string& file);

}  // namespace fh
