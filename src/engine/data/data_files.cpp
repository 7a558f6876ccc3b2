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
    // Binary mode keeps the bytes as stored, with no line-end translation on Windows. An empty
    // file gives an empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sorts files by the name of the folder directly around them. A root that is not a folder gives an
// empty result instead of an exception.
AssetFiles findAssetFiles(const std::string& root) {
    std::vector<fs::path> found;
    std::error_code ec;
    if (fs::is_directory(root, ec))
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            if (it->is_directory() && p.filename().string().starts_with(".")) {
                it.disable_recursion_pending();  // editors' and tools' hidden folders
                continue;
            }
            // Depth 0 is the root's own content, so a JSON file lying directly in the root is
            // skipped; one in root/scenes has depth 1.
            if (it->is_regular_file() && p.extension() == ".json" && it.depth() > 0) found.push_back(p);
        }
    // Sorted, so the same tree always gives the same sound order and the same messages.
    std::sort(found.begin(), found.end());

    AssetFiles out;
    for (const fs::path& p : found) {
        // Only the nearest folder counts: shared/animators/Farmer.json is the animator "Farmer",
        // while animators/farm/Farmer.json has kind "farm" and is left out.
        const std::string kind = p.parent_path().filename().string();
        const std::string name = p.stem().string(), file = p.string();
        std::map<std::string, std::string>* named = kind == "scenes"      ? &out.scenes
                                                    : kind == "prefabs"   ? &out.prefabs
                                                    : kind == "animators" ? &out.animators
                                                                          : nullptr;
        // Sound files are listed by path alone, so two may share a name.
        if (kind == "sounds") out.sounds.push_back(file);
        if (!named) continue;
        // An entry already there is kept, which gives the message the path of the earlier file.
        auto [at, fresh] = named->emplace(name, file);
        // Names are unique per kind across all folders; a scene and a prefab may share one.
        // Cutting the last letter turns "scenes" into "scene".
        if (!fresh)
            throw DataError(file + ": " + kind.substr(0, kind.size() - 1) + " \"" + name + "\" is also " +
                            at->second);
    }
    return out;
}

namespace {

/// k of a station folder named `S<k>_<Name>`; -1 for any other name.
int stationNumber(const std::string& folder) {
    // Takes at most four digits, which keeps stoi within an int. For "S12_Barn" i stops at 3, on
    // the underscore, and characters 1 to 2 give 12. "S12_" fails for want of a name, "S12345_X"
    // because a digit stands where the underscore should be.
    size_t i = 1;
    while (i < folder.size() && i < 5 && folder[i] >= '0' && folder[i] <= '9') ++i;
    const bool named = folder.size() > i + 1 && folder[0] == 'S' && i > 1 && folder[i] == '_';
    return named ? std::stoi(folder.substr(1, i - 1)) : -1;
}

}  // namespace

std::vector<std::string> stationFiles(const std::string& sceneFile) {
    const fs::path scenes = fs::path(sceneFile).parent_path();
    // Stations belong to a "scenes" folder, not to one scene: every scene file in it gets the list
    // from the "stations" folder beside it.
    if (scenes.filename() != "scenes") return {};
    const fs::path stations = scenes.parent_path() / "stations";
    std::error_code ec;
    if (!fs::is_directory(stations, ec)) return {};

    std::vector<std::pair<int, fs::path>> numbered;
    for (auto& e : fs::directory_iterator(stations, ec)) {
        const std::string name = e.path().filename().string();
        // Loose files and hidden folders are passed over; any other folder must follow the naming
        // rule.
        if (!e.is_directory() || name.starts_with(".")) continue;
        const int k = stationNumber(name);
        if (k < 0) throw DataError(e.path().string() + ": a station folder is named S<number>_<Name>");
        numbered.emplace_back(k, e.path());
    }
    // Directory order is unspecified, and sorting by text would put S10 before S2. Sorting by
    // number first also makes equal numbers neighbours, which the check below relies on.
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> out;
    for (size_t i = 0; i < numbered.size(); ++i) {
        // Only repeats are refused, gaps are fine. S1_A and S01_B clash, as both read as 1.
        if (i > 0 && numbered[i].first == numbered[i - 1].first)
            throw DataError(numbered[i].second.string() + ": station " + std::to_string(numbered[i].first) +
                            " is also " + numbered[i - 1].second.string());
        // Builds the path without opening it, so a folder that lacks the file is still listed.
        out.push_back((numbered[i].second / "station.json").string());
    }
    return out;
}

}  // namespace fh
