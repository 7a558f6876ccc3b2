// The build order: the game's scenes in the order they are numbered, one list of names.
#pragma once
#include <string>
#include <vector>

namespace fh {

/// What a game asks of its build order, position by position: `first` in that order, then
/// `numbered` followed by 1, 2, 3... (the menus, then the levels: the game finds a level by
/// its position, and its next level one position on). An empty rule takes any order.
struct BuildOrderRule {
    std::vector<std::string> first;
    std::string numbered;
};

/// Reads a build order file, `["MainMenu", "LevelScene", "Level1", ...]`: at least one
/// name, none empty, none twice, and in the order `rule` asks. Throws DataError naming the
/// file and the entry.
std::vector<std::string> readBuildOrder(const std::string& file, const BuildOrderRule& rule = {});

}  // namespace fh
