// Where the game finds its data when no --assets is given: an installed copy under the
// prefix the binary was installed to, else the source tree for a binary that still sits in
// its build folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace fh::app {

/// Where an install keeps the game data, relative to the folder holding the binary
/// ("../share/farmhurdles/assets" for the usual bin/ and share/).
extern const char* const kAssetsFromBinary;

/// The folders that may hold the game data for the binary at `exe`, in the order they are
/// tried: `<exe>/../share/farmhurdles/assets` (kAssetsFromBinary: an install, under any
/// prefix or DESTDIR), then `sourceAssets` when `exe` lies inside `buildTree` (a run from
/// the build folder), then `<exe>/../assets` (a copy unpacked beside the binary's folder).
/// An empty `sourceAssets` or `buildTree` leaves the source tree out.
std::vector<std::filesystem::path> assetCandidates(const std::filesystem::path& exe,
                                                   const std::filesystem::path& sourceAssets,
                                                   const std::filesystem::path& buildTree);

/// The first candidate that is a folder; when none is, the first candidate, so that the
/// error the loader reports names where an installed game expects its data.
std::filesystem::path findAssets(const std::filesystem::path& exe, const std::filesystem::path& sourceAssets,
                                 const std::filesystem::path& buildTree);

/// findAssets() for this process: its own binary (/proc/self/exe) and the source and build
/// folders it was compiled in. "assets" (from the working folder) when the binary cannot be
/// found.
std::string defaultAssetsDir();

}  // namespace fh::app
