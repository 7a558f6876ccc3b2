// Finding and reading the files of the game's data.
#include "engine/data/data_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/data_error.h"

namespace fh {

namespace fs = std::filesystem;

std::string readDataFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::pair<std::string, std::string>> jsonFilesIn(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.emplace_back(e.path().stem().string(), e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace fh
