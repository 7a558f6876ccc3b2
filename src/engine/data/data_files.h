// Finding and reading the files of the game's data.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace fh {

/// The whole of a data file. Throws DataError `<file>: cannot be read`.
std::string readDataFile(const std::string& file);

/// The *.json files of a folder, sorted, as (stem, path); none when there is no such folder.
std::vector<std::pair<std::string, std::string>> jsonFilesIn(const std::string& folder);

}  // namespace fh
