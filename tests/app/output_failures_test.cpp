// A trace, a screenshot or a sound recording that cannot be written in full fails the run:
// status 1 and one line naming the file, on a full disk (a tiny tmpfs when the tests may
// mount one, /dev/full always) or where the file cannot be made at all.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "loader_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class OutputFailures : public ::testing::Test {
protected:
    fs::path dir, tiny;
    std::string err;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_output_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // A 64 KiB disk, filled but for a few hundred bytes: room for a trace's first lines.
        fs::create_directory(dir / "tiny");
        if (geteuid() == 0 && mount("tmpfs", (dir / "tiny").c_str(), "tmpfs", 0, "size=64k") == 0) {
            tiny = dir / "tiny";
            std::ofstream filler(tiny / "filler", std::ios::binary);
            const std::string block(4096, '\0');
            while (filler.write(block.data(), block.size())) {
            }
        }
    }
    void TearDown() override {
        if (!tiny.empty()) umount(tiny.c_str());
        fs::remove_all(dir);
    }

    /// The game on the fixture scene for two seconds with `more`; its exit status.
    int run(const std::vector<std::string>& more) {
        std::string cmd = std::string("'") + FH_GAME_BINARY + "' --headless --seconds 2 --assets '" +
                          loader_fixture::kAssets + "' --fixture '" + loader_fixture::kAssets +
                          "/scenes/Plain.json' --data-dir '" + (dir / "saves").string() + "'";
        for (const std::string& m : more) cmd += " '" + m + "'";
        cmd += " >/dev/null 2>'" + (dir / "err").string() + "' </dev/null";
        const int status = std::system(cmd.c_str());
        err = slurp(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// Where a file cannot be written in full: the full tmpfs when there is one, and /dev/full.
    std::vector<std::string> fullTargets(const std::string& name) const {
        std::vector<std::string> out{"/dev/full"};
        if (!tiny.empty()) out.push_back((tiny / name).string());
        return out;
    }
};

TEST_F(OutputFailures, AFullDiskFailsTheRunNamingTheFile) {
    if (tiny.empty()) std::cout << "no tmpfs could be mounted: /dev/full only\n";
    struct Output {
        const char* option;
        const char* name;
        const char* suffix;  // after the file in the option's value
        const char* says;    // the line, {file} for the file's name
    } outputs[] = {
        {"--trace", "trace.jsonl", "", "farmhurdles: --trace: could not write all of \"{file}\"\n"},
        {"--screenshot", "shot.png", "@1", "farmhurdles: --screenshot: could not write \"{file}\"\n"},
        {"--record-audio", "sound.wav", "", "farmhurdles: --record-audio: could not write all of \"{file}\"\n"},
    };
    for (const Output& o : outputs)
        for (const std::string& file : fullTargets(o.name)) {
            SCOPED_TRACE(std::string(o.option) + " " + file);
            std::string says = o.says;
            says.replace(says.find("{file}"), 6, file);
            EXPECT_EQ(run({o.option, file + o.suffix}), 1);
            EXPECT_EQ(err, says);
        }
}

TEST_F(OutputFailures, AFileThatCannotBeMadeIsNamedAndRoomEnoughWritesWhole) {
    const std::string nowhere = (dir / "no/such/folder/out").string();
    EXPECT_EQ(run({"--trace", nowhere}), 2);
    EXPECT_EQ(err, "farmhurdles: --trace: cannot write \"" + nowhere + "\"\n");
    EXPECT_EQ(run({"--screenshot", nowhere + ".png@1"}), 1);
    EXPECT_EQ(err, "farmhurdles: --screenshot: could not write \"" + nowhere + ".png\"\n");

    // With room, all three are written and the run ends well: the checks refuse no whole file.
    const fs::path trace = dir / "t.jsonl", shot = dir / "s.png", wav = dir / "a.wav";
    ASSERT_EQ(run({"--trace", trace.string(), "--screenshot", shot.string() + "@1", "--record-audio", wav.string()}),
              0)
        << err;
    EXPECT_EQ(err, "");
    const std::string t = slurp(trace);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), '\n');
    EXPECT_GT(fs::file_size(shot), 0u);
    EXPECT_GT(fs::file_size(wav), 44u);
}

}  // namespace
