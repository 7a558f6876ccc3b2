// A store on a fresh temporary save folder, and small helpers to look at that folder, for
// the preferences tests.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/trace.h"

namespace prefs_fixture {

namespace fs = std::filesystem;
using Values = std::map<std::string, fh::Preferences::Value>;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

/// Names in `dir` that start with `prefix`.
inline std::vector<fs::path> named(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}
inline std::vector<fs::path> brokenFiles(const fs::path& dir) { return named(dir, "prefs.json.broken-"); }
inline std::vector<fs::path> tempFiles(const fs::path& dir) { return named(dir, "prefs.json.tmp"); }

struct Store {
    fh::Trace trace;
    fh::Log log{trace};
    fh::Preferences prefs{log, trace};
};

/// The faults a test injects are removed again when it ends.
class PrefsStore : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        fh::Preferences::setFaultHook({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / "prefs.json"; }
    Values saved() const { return fh::Preferences::parse(slurp(file())); }
};

}  // namespace prefs_fixture
