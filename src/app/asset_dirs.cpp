// Finding the game data from the binary's own location.
#include "app/asset_dirs.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace fh::app {

namespace fs = std::filesystem;

#ifndef FH_ASSETS_FROM_BINARY
#define FH_ASSETS_FROM_BINARY "../share/farmhurdles/assets"
#endif

const char* const kAssetsFromBinary = FH_ASSETS_FROM_BINARY;

namespace {

/// True when `path` is `folder` or lies below it, once symbolic links in either are
/// resolved (the kernel names the binary by its real path).
bool inside(const fs::path& path, const fs::path& folder) {
    auto real = [](const fs::path& x, std::error_code& ec) {
        fs::path a = fs::absolute(x, ec);
        return ec ? a : fs::weakly_canonical(a, ec);
    };
    std::error_code pe, fe;
    fs::path p = real(path, pe), f = real(folder, fe);
    if (pe || fe) return false;
    auto fi = std::mismatch(f.begin(), f.end(), p.begin(), p.end()).first;
    // A trailing slash on the folder leaves one empty element behind.
    return fi == f.end() || (std::next(fi) == f.end() && fi->empty());
}

}  // namespace

std::vector<fs::path> assetCandidates(const fs::path& exe, const fs::path& sourceAssets,
                                      const fs::path& buildTree) {
    std::vector<fs::path> out;
    out.push_back((exe.parent_path() / kAssetsFromBinary).lexically_normal());
    if (!sourceAssets.empty() && !buildTree.empty() && inside(exe, buildTree))
        out.push_back(sourceAssets.lexically_normal());
    out.push_back((exe.parent_path().parent_path() / "assets").lexically_normal());
    return out;
}

fs::path findAssets(const fs::path& exe, const fs::path& sourceAssets, const fs::path& buildTree) {
    auto candidates = assetCandidates(exe, sourceAssets, buildTree);
    for (auto& c : candidates) {
        std::error_code ec;
        if (fs::is_directory(c, ec)) return c;
    }
    return candidates.front();
}

std::string defaultAssetsDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "assets";
#if defined(FH_DEFAULT_ASSETS) && defined(FH_BUILD_TREE)
    return findAssets(exe, FH_DEFAULT_ASSETS, FH_BUILD_TREE).string();
#else
    return findAssets(exe, {}, {}).string();
#endif
}

}  // namespace fh::app
