// The build order: the game's scenes in the order they are numbered, one list of names.
#pragma once
#include <string>
#include <vector>

namespace fh {

/// Reads a build order file, `["MainMenu", "LevelScene", "Level1", ...]`: at least one
/// name, none empty, none twice. Throws DataError naming the file and the entry.
std::vector<std::string> readBuildOrder(const std::string& file);

}  // namespace fh
