// The real game binary, killed at random moments while it plays and saves: every restart
// finds a store file that loads (never one put aside as broken) holding the values from
// just before or just after the write that was under way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/preferences.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Store = std::map<std::string, fh::Preferences::Value>;

constexpr int kLanes = 10;
constexpr int kKills = 200;
/// Kills land within this long of a start at most, so slow (sanitizer) builds stay quick; the
/// writes of the first stations of level 1 fall within it on any build.
constexpr double kLongestRun = 3;

double seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

/// Starts the game with `args`, its output to `out`; returns its pid.
pid_t launch(const std::vector<std::string>& args, const std::string& out) {
    std::vector<std::string> argv{FH_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// Waits for the process; its exit status, or 128 + signal.
int reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The store file as the next start would read it; absent counts as empty.
Store storeIn(const fs::path& dir) {
    fs::path file = dir / "prefs.json";
    if (!fs::exists(file)) return {};
    return fh::Preferences::parse(readFile(file));
}

bool brokenFileIn(const fs::path& dir) {
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("broken") != std::string::npos) return true;
    return false;
}

/// The writes a run traced, in order. The trace line of a write is flushed before the
/// file is written, so the last one may or may not have reached the file.
std::vector<std::pair<std::string, fh::Preferences::Value>> tracedWrites(const fs::path& trace) {
    std::vector<std::pair<std::string, fh::Preferences::Value>> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("event", "") != "pref") continue;  // a line cut by the kill
        const auto& v = j["value"];
        if (v.is_number_integer())
            out.emplace_back(j["key"], v.get<int>());
        else
            out.emplace_back(j["key"], v.get<std::string>());
    }
    return out;
}

std::string show(const Store& s) {
    std::string out;
    for (auto& [k, v] : s)
        out +=
            k + "=" +
            (std::holds_alternative<int>(v) ? std::to_string(std::get<int>(v)) : std::get<std::string>(v)) +
            " ";
    return out;
}

struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& what) {
        path = fs::temp_directory_path() / ("fh_" + what + "_" + std::to_string(getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

/// How long a whole demo takes here: the kills are spread over that span.
double demoSeconds(const fs::path& dir, std::string* output, int* status) {
    double start = seconds();
    pid_t pid =
        launch({"--headless", "--demo", "--data-dir", (dir / "saves").string()}, (dir / "out.txt").string());
    EXPECT_GT(pid, 0);
    *status = pid > 0 ? reap(pid) : -1;
    *output = readFile(dir / "out.txt");
    return seconds() - start;
}

TEST(Demo, PlaysEveryStationThroughLevelFiveAndSavesTheClears) {
    TempDir dir("demo");
    std::string output;
    int status = 0;
    demoSeconds(dir.path, &output, &status);
    EXPECT_EQ(status, 0) << output;
    std::istringstream lines(output);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const std::string expected =
            "Level " + std::to_string(count / 5 + 1) + ", station " + std::to_string(count % 5 + 1) + ": ";
        EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
        EXPECT_NE(line.find(" solved it after 1 miss"), std::string::npos) << line;
    }
    EXPECT_EQ(count, 25) << output;
    Store saved = storeIn(dir.path / "saves");
    EXPECT_EQ(saved["ClearLevels"], fh::Preferences::Value(5)) << show(saved);
}

TEST(KilledGame, AtRandomMomentsItsSavesAlwaysLoadAndHoldTheLastOrTheOneBefore) {
    TempDir dir("kill");
    std::string output;
    int status = 0;
    const double span = demoSeconds(dir.path, &output, &status);
    ASSERT_EQ(status, 0) << "the demo itself must run to its end first";

    const unsigned seed = std::random_device{}();
    std::fprintf(stderr, "kill test: seed %u\n", seed);
    std::atomic<int> kills{0};
    std::mutex faultsLock;
    std::vector<std::string> faults;
    auto lane = [&](int index) {
        std::mt19937 rng(seed + index);
        std::uniform_real_distribution<double> when(0.0, std::min(span, kLongestRun));
        const fs::path home = dir.path / ("lane" + std::to_string(index));
        const fs::path saves = home / "saves";
        fs::create_directories(home);
        auto fault = [&](const std::string& what) {
            std::lock_guard<std::mutex> hold(faultsLock);
            faults.push_back("lane " + std::to_string(index) + ": " + what);
        };
        // A run that ends on its own before its kill does not count; the lanes go on until
        // enough runs were killed.
        for (int runs = 0; kills.load() < kKills && runs < 4 * kKills / kLanes; ++runs) {
            Store before;
            try {
                before = storeIn(saves);
            } catch (const std::exception& e) {
                return fault(std::string("store does not load: ") + e.what());
            }
            const fs::path trace = home / "trace.jsonl";
            pid_t pid =
                launch({"--headless", "--demo", "--data-dir", saves.string(), "--trace", trace.string()},
                       (home / "out.txt").string());
            if (pid <= 0) return fault("could not start the game");
            std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
            kill(pid, SIGKILL);
            if (reap(pid) == 128 + SIGKILL) ++kills;

            // The values after every traced write, and after all but the last.
            auto writes = tracedWrites(trace);
            Store after = before, beforeLast = before;
            for (size_t w = 0; w < writes.size(); ++w) {
                if (w + 1 == writes.size()) beforeLast = after;
                after[writes[w].first] = writes[w].second;
            }
            Store found;
            try {
                found = storeIn(saves);
            } catch (const std::exception& e) {
                return fault(std::string("store does not load after a kill: ") + e.what());
            }
            if (found != after && found != beforeLast)
                return fault("store holds " + show(found) + "; expected " + show(after) + "or " +
                             show(beforeLast));
            if (fs::exists(saves) && brokenFileIn(saves)) return fault("a start found the store broken");
        }
    };
    std::vector<std::thread> lanes;
    for (int i = 0; i < kLanes; ++i) lanes.emplace_back(lane, i);
    for (auto& t : lanes) t.join();
    for (auto& f : faults) ADD_FAILURE() << f << " (seed " << seed << ")";
    EXPECT_GE(kills.load(), kKills);
}

}  // namespace
