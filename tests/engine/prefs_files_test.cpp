// What the game may find in the save file's place, and faults while reading it: only a
// regular file is read (a pipe or a device is refused at once and left where it is), a
// good save that fails to read is never taken for a broken one, and a save never writes
// through a link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

#include "prefs_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define FH_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FH_TEST_ASAN 1
#endif
#endif

namespace {

using namespace prefs_fixture;

class PrefsFile : public PrefsStore {};

const std::string kGoodSave = R"({"ClearLevels": 4, "Music": "OFF"})";

/// What stands at a path, as lstat sees it (a link is not followed).
std::string kindAt(const fs::path& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(p).string();
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISREG(st.st_mode)) return "file of " + std::to_string(st.st_size) + " bytes";
    return "other";
}

TEST_F(PrefsFile, OnlyARegularFileIsReadAndAnythingElseIsLeftWhereItIs) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> make;
    };
    const fs::path elsewhere = dir / "elsewhere.json";
    const Case cases[] = {
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a link to a save",
         [&](const fs::path& f) {
             spit(elsewhere, kGoodSave);
             fs::create_symlink(elsewhere, f);
         }},
        {"a file over 1 MiB",
         [](const fs::path& f) { spit(f, R"({"Music": ")" + std::string(1 << 20, 'x') + "\"}"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file());
        const std::string before = kindAt(file());

        // In a child, so that a start that blocks or reads without end fails this test
        // instead of hanging it or filling the memory.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(60);
#ifndef FH_TEST_ASAN
            rlimit limit{1L << 30, 1L << 30};
            setrlimit(RLIMIT_AS, &limit);
#endif
            Store s;
            s.prefs.open(dir.string());
            s.prefs.setInt("ClearLevels", 2);
            for (auto& line : s.log.lines()) std::fprintf(stderr, "log: %s\n", line.c_str());
            const bool ok = s.log.lines().size() == 1 && !s.prefs.saving() &&
                            s.prefs.getInt("ClearLevels", 0) == 2 && !s.prefs.has("Music");
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? std::string("start-up stopped by ") + strsignal(WTERMSIG(status))
                                    : "one log line and progress in memory expected");
        EXPECT_EQ(kindAt(file()), before);
        EXPECT_TRUE(brokenFiles(dir).empty());
        EXPECT_TRUE(tempFiles(dir).empty());
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(slurp(elsewhere), kGoodSave);
        }
    }
}

TEST_F(PrefsFile, AGoodSaveThatFailsToReadIsNeverTakenForABrokenOne) {
    struct Case {
        const char* step;
        int error;
        int failures;  ///< how many times in a row the step fails; -1: every time
    };
    std::vector<Case> cases;
    for (const char* step : {"open", "read"})
        for (int error : {EINTR, EMFILE, EIO, ENOMEM})
            for (int failures : {1, 2, -1}) cases.push_back({step, error, failures});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " fails with " + std::strerror(c.error) + ", " +
                     (c.failures < 0 ? "always" : std::to_string(c.failures) + " times"));
        fs::remove_all(dir);
        fs::create_directories(dir);
        spit(file(), kGoodSave);
        int left = c.failures;
        fh::Preferences::setFaultHook([&](std::string_view step) {
            if (step != c.step || left == 0) return 0;
            if (left > 0) --left;
            return c.error;
        });
        Store s;
        s.prefs.open(dir.string());
        fh::Preferences::setFaultHook({});
        if (c.failures > 0) {
            // Read again, and loaded.
            EXPECT_EQ(s.prefs.getInt("ClearLevels", 0), 4);
            EXPECT_TRUE(s.log.lines().empty());
            EXPECT_TRUE(s.prefs.saving());
        } else {
            // Said once; the game plays on with progress in memory, and the file is kept.
            ASSERT_EQ(s.log.lines().size(), 1u);
            EXPECT_NE(s.log.lines()[0].find(std::strerror(c.error)), std::string::npos) << s.log.lines()[0];
            EXPECT_NE(s.log.lines()[0].find("left as it is"), std::string::npos) << s.log.lines()[0];
            EXPECT_FALSE(s.prefs.saving());
            s.prefs.setInt("ClearLevels", 1);
            EXPECT_EQ(s.prefs.getInt("ClearLevels", 0), 1);
            EXPECT_EQ(slurp(file()), kGoodSave);
            EXPECT_EQ(s.log.lines().size(), 1u);
        }
        EXPECT_TRUE(brokenFiles(dir).empty());
    }
}

TEST_F(PrefsFile, ASaveNeverWritesThroughALink) {
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    const fs::path letter = outside / "letter.txt";
    const fs::path photo = dir / "photo.txt";  // same file system, for a hard link
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link at the old temporary name", [&] { fs::create_symlink(letter, dir / "prefs.json.tmp"); }},
        {"a hard link at the old temporary name", [&] { fs::create_hard_link(photo, dir / "prefs.json.tmp"); }},
        {"a link at a temporary name", [&] { fs::create_symlink(letter, dir / "prefs.json.tmp-00000000ffffffff"); }},
        {"a link at the lock", [&] { fs::create_symlink(outside / "not-there", dir / "prefs.json.lock"); }},
        {"a pipe at the lock", [&] { ASSERT_EQ(::mkfifo((dir / "prefs.json.lock").c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& e : fs::directory_iterator(dir))
            if (e.path() != outside) fs::remove_all(e.path());
        spit(letter, "Dear farmer");
        spit(photo, "a cow");
        c.make();
        Store s;
        s.prefs.open(dir.string());
        s.prefs.setInt("ClearLevels", 3);
        s.prefs.setString("Music", "OFF");
        EXPECT_EQ(slurp(letter), "Dear farmer");
        EXPECT_EQ(slurp(photo), "a cow");
        EXPECT_FALSE(fs::exists(outside / "not-there"));
        EXPECT_EQ(kindAt(file()), "file of " + std::to_string(fs::file_size(file())) + " bytes");
        EXPECT_EQ(saved(), (Values{{"ClearLevels", 3}, {"Music", "OFF"}}));
        EXPECT_TRUE(s.log.lines().empty()) << s.log.lines().front();
        // Leftovers at the temporary names are cleared away by the first save.
        EXPECT_TRUE(tempFiles(dir).empty());
    }
}

}  // namespace
