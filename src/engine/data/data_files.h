// Finding and reading the files of the game's data.
//
// A data file's kind is the name of the folder it sits in, at any depth under the assets
// folder: scenes/, prefabs/, animators/ or sounds/; it is named by its stem. So the shared
// files (assets/shared/prefabs/HUD.json) and a station's own (assets/levels/L2/stations/
// S1_Puddle/prefabs/Hurdle_L2_S1.json) are found the same way, and a name is one file.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace fh {

/// The whole of a data file. Throws DataError `<file>: cannot be read`.
std::string readDataFile(const std::string& file);

/// The data files under an assets folder, by kind.
struct AssetFiles {
    std::map<std::string, std::string> scenes, prefabs, animators;  ///< name -> file
    std::vector<std::string> sounds;                                ///< every sound library, sorted
};

/// Finds every data file under `root`. Two files of one kind with the same name are a
/// DataError naming both.
AssetFiles findAssetFiles(const std::string& root);

/// The stations of a level scene: the `station.json` of each `S<k>_<Name>` folder in the
/// `stations/` folder beside the `scenes/` folder that holds the scene, in order of k.
/// None for a scene that sits anywhere else. A folder named otherwise, or two with the
/// same k, are a DataError.
std::vector<std::string> stationFiles(const std::string& sceneFile);

}  // namespace fh
