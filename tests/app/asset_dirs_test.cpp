// Where the game looks for its data: an install under any prefix, the source tree only for
// a binary still in its build folder, and which one wins when several are there.
#include "app/asset_dirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fh::app::assetCandidates;
using fh::app::findAssets;

/// A scratch folder with room for a prefix, a source tree and a build tree.
class AssetDirs : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_assets_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path make(const std::string& rel) {
        fs::create_directories(root / rel);
        return root / rel;
    }
};

TEST_F(AssetDirs, InstalledCopyIsFoundBesideTheBinarysPrefix) {
    EXPECT_EQ(fs::path(fh::app::kAssetsFromBinary), fs::path("../share/farmhurdles/assets"));
    // Both a plain prefix and a staging DESTDIR below another folder.
    for (std::string prefix : {"usr", "stage/opt/farm"}) {
        SCOPED_TRACE(prefix);
        fs::path assets = make(prefix + "/share/farmhurdles/assets");
        EXPECT_EQ(findAssets(root / prefix / "bin/farmhurdles", root / "src/assets", root / "build"), assets);
    }
}

TEST_F(AssetDirs, EachLayoutFindsItsOwnDataFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> folders;  // made under the scratch folder
        std::string exe;
        std::string expected;  // relative to the scratch folder
    };
    const std::vector<Case> cases = {
        {"build-tree run uses the source tree", {"src/assets", "build"}, "build/farmhurdles", "src/assets"},
        {"deeper build-tree binary (the bench) too",
         {"src/assets", "build/bench"},
         "build/bench/farmhurdles-bench",
         "src/assets"},
        {"an install wins over the source tree, even inside the build folder",
         {"src/assets", "build/stage/share/farmhurdles/assets"},
         "build/stage/bin/farmhurdles",
         "build/stage/share/farmhurdles/assets"},
        {"a binary outside the build folder never reads the source tree",
         {"src/assets", "build", "elsewhere/assets"},
         "elsewhere/bin/farmhurdles",
         "elsewhere/assets"},
        {"a build folder whose name only starts like the binary's is not its build folder",
         {"src/assets", "build", "build2/share"},
         "build2/bin/farmhurdles",
         "build2/share/farmhurdles/assets"},
        {"nothing there: the install location, for the loader's message",
         {"src/assets", "build"},
         "usr/bin/farmhurdles",
         "usr/share/farmhurdles/assets"},
        {"source tree gone: the install location, not a missing source tree",
         {"build"},
         "build/farmhurdles",
         "share/farmhurdles/assets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& f : c.folders) make(f);
        EXPECT_EQ(findAssets(root / c.exe, root / "src/assets", root / "build"),
                  (root / c.expected).lexically_normal());
    }
}

TEST_F(AssetDirs, BuildTreeIsMatchedThroughSymbolicLinks) {
    // The kernel names the binary by its real path; the build folder may have been
    // configured through a link to it.
    make("real/build");
    fs::path sourceAssets = make("src/assets");
    fs::create_directory_symlink(root / "real", root / "link");
    EXPECT_EQ(findAssets(root / "real/build/farmhurdles", sourceAssets, root / "link/build/"), sourceAssets);
}

TEST_F(AssetDirs, WithoutASourceTreeOnlyTheBinarysOwnFoldersAreTried) {
    auto c = assetCandidates(root / "build/farmhurdles", {}, root / "build");
    EXPECT_EQ(c, (std::vector<fs::path>{root / "share/farmhurdles/assets", root / "assets"}));
}

}  // namespace
