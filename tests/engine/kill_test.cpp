// The real game binary, killed at random moments while it plays and saves: every restart
// finds a store file that loads (never one put aside as broken) holding the values from
// just before or just after the save that was under way; a save holds whole frames, so a
// level clear is never half saved; two copies killed at random on one save folder lose no
// key and undo none of each other's progress; and a demo without --data-dir leaves the
// player's saves alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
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
#include <iterator>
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
/// Random kills of the demo. A run costs about 0.8 s of one core (start-up and the first
/// saves), so a thousand take about two and a half minutes on a busy machine with many
/// cores (the kills wait for their moment, so the lanes overlap); under the sanitizers,
/// where every run costs a few times more, fewer are made.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 200;
#else
constexpr int kKills = 1000;
#endif
/// Rounds of two copies of the game on one folder, both killed in each. Each run costs
/// about a second of one core (start-up and up to level 2), so on two cores this takes
/// about three minutes; the faults it guards against showed within a few rounds. Under
/// the sanitizers a run costs a few times more, and fewer rounds are played.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPairRounds = 40;
#else
constexpr int kPairRounds = 150;
#endif
/// Kills land within this long of a start at most, so slow (sanitizer) builds stay quick; the
/// writes of the first stations of level 1 fall within it on any build.
constexpr double kLongestRun = 3;

double seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

/// Starts the game with `args`, its output to `out`, and `env` ("NAME=value") added to or
/// replacing this process's environment; returns its pid.
pid_t launch(const std::vector<std::string>& args, const std::string& out,
             const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{FH_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    std::vector<std::string> envText = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(env.begin(), env.end(), [&](const std::string& x) { return x.rfind(name, 0) == 0; }))
            envText.push_back(entry);
    }
    std::vector<char*> rawEnv;
    for (auto& e : envText) rawEnv.push_back(e.data());
    rawEnv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), rawEnv.data()) != 0) pid = -1;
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

/// The saves a run made, in order, each the writes it holds. A set made outside a frame
/// (frame 0, the start) is saved at once; the sets of one frame are saved together when
/// it ends. The trace line of a set is flushed before its save, so the last save may or
/// may not have reached the file.
using Save = std::vector<std::pair<std::string, fh::Preferences::Value>>;
std::vector<Save> tracedSaves(const fs::path& trace) {
    std::vector<Save> out;
    long lastFrame = -1;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("event", "") != "pref") continue;  // a line cut by the kill
        const long frame = j.value("frame", 0L);
        if (frame == 0 || frame != lastFrame || out.empty()) out.emplace_back();
        lastFrame = frame;
        const auto& v = j["value"];
        if (v.is_number_integer())
            out.back().emplace_back(j["key"], v.get<int>());
        else
            out.back().emplace_back(j["key"], v.get<std::string>());
    }
    return out;
}

/// The store after each save of `saves`, starting from `before`: one more than saves.
std::vector<Store> statesAfter(const Store& before, const std::vector<Save>& saves) {
    std::vector<Store> out{before};
    for (const Save& save : saves) {
        out.push_back(out.back());
        for (auto& [key, value] : save) out.back()[key] = value;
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

            // The values after every traced save, and after all but the last.
            const auto states = statesAfter(before, tracedSaves(trace));
            const Store& after = states.back();
            const Store& beforeLast = states[states.size() > 1 ? states.size() - 2 : 0];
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

/// The keys of the saves a run is sure to have made: all but its last, which the kill may
/// have cut short.
Store surelySaved(const std::vector<Save>& saves) {
    Store out;
    for (size_t i = 0; i + 1 < saves.size(); ++i)
        for (auto& [key, value] : saves[i]) out[key] = value;
    return out;
}

int clearLevels(const Store& s) {
    auto it = s.find("ClearLevels");
    return it == s.end() ? 0 : std::get<int>(it->second);
}

/// The cores this process may run on.
int coresToUse() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

/// Counts the sets a running game has traced so far, reading only what is new each time.
class TraceWatch {
public:
    explicit TraceWatch(fs::path file) : file_(std::move(file)) {}
    int sets() {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return sets_;
        in.seekg(static_cast<std::streamoff>(read_));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t whole = text.rfind('\n');
        if (whole == std::string::npos) return sets_;
        read_ += whole + 1;
        for (size_t at = 0; (at = text.find("\"event\":\"pref\"", at)) < whole; ++at) ++sets_;
        return sets_;
    }

private:
    fs::path file_;
    size_t read_ = 0;
    int sets_ = 0;
};

TEST(TwoCopiesKilledAtRandom, OnOneSaveFolderTheyLoseNoKeyAndUndoNoProgress) {
    // Two copies of the game play on one folder, the second started once the first has
    // made a random number of sets, each killed a random moment after a random number of
    // its own sets (so the kills land where the saves are, however fast this machine is);
    // the next round starts from what they left until levels 1 and 2 are cleared, then
    // from a new folder.
    TempDir dir("pair");
    const int lanes = std::clamp(coresToUse() / 3, 1, 4);
    const unsigned seed = std::random_device{}();
    std::fprintf(stderr, "two copies: seed %u, %d lanes\n", seed, lanes);
    std::atomic<int> rounds{0}, kills{0};
    std::mutex faultsLock;
    std::vector<std::string> faults;
    auto lane = [&](int index) {
        std::mt19937 rng(seed + index);
        // A demo makes 67 sets; the clear of level 1 is the 15th, that of level 2 the 32nd.
        std::uniform_int_distribution<int> secondStartsAfter(0, 16), killedAfter(1, 36);
        std::uniform_int_distribution<int> thenMicroseconds(0, 3000);
        const fs::path home = dir.path / ("lane" + std::to_string(index));
        const fs::path saves = home / "saves";
        fs::create_directories(home);
        auto fault = [&](const std::string& what) {
            std::lock_guard<std::mutex> hold(faultsLock);
            faults.push_back("lane " + std::to_string(index) + ", round " + std::to_string(rounds.load()) +
                             ": " + what);
        };
        while (rounds.fetch_add(1) < kPairRounds) {
            Store before;
            try {
                before = storeIn(saves);
            } catch (const std::exception& e) {
                return fault(std::string("store does not load: ") + e.what());
            }
            // Once both levels within reach are cleared there is nothing left to race for:
            // the next round starts from a new player's folder.
            if (clearLevels(before) >= 2) {
                fs::remove_all(saves);
                before.clear();
            }
            const fs::path traces[2] = {home / "first.jsonl", home / "second.jsonl"};
            for (auto& t : traces) fs::remove(t);
            const int secondAt = secondStartsAfter(rng);
            const int killAt[2] = {killedAfter(rng), killedAfter(rng)};
            pid_t pids[2] = {-1, -1};
            bool ended[2] = {false, false};
            TraceWatch watch[2] = {TraceWatch(traces[0]), TraceWatch(traces[1])};
            auto run = [&](int copy) {
                pids[copy] = launch({"--headless", "--demo", "--data-dir", saves.string(), "--trace",
                                     traces[copy].string()},
                                    (home / ("out" + std::to_string(copy) + ".txt")).string());
                ended[copy] = pids[copy] <= 0;
            };
            auto stop = [&](int copy) {
                std::this_thread::sleep_for(std::chrono::microseconds(thenMicroseconds(rng)));
                kill(pids[copy], SIGKILL);
                ended[copy] = true;
                if (reap(pids[copy]) == 128 + SIGKILL) ++kills;
            };
            run(0);
            const double giveUp = seconds() + 60;
            std::string endedEarly;
            while (!ended[0] || !ended[1] || pids[1] < 0) {
                if (pids[1] < 0 && (ended[0] || watch[0].sets() >= secondAt)) run(1);
                for (int copy = 0; copy < 2; ++copy) {
                    if (pids[copy] <= 0 || ended[copy]) continue;
                    int status = 0;
                    if (waitpid(pids[copy], &status, WNOHANG) == pids[copy]) {
                        ended[copy] = true;  // before its kill: it should still be playing
                        endedEarly = "a copy ended on its own with status " +
                                     std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
                    } else if (watch[copy].sets() >= killAt[copy] || seconds() > giveUp)
                        stop(copy);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (pids[0] <= 0 || pids[1] <= 0) return fault("could not start the game");
            if (!endedEarly.empty()) return fault(endedEarly);

            Store found;
            try {
                found = storeIn(saves);
            } catch (const std::exception& e) {
                return fault(std::string("store does not load after the kills: ") + e.what());
            }
            if (fs::exists(saves) && brokenFileIn(saves)) return fault("a start found the store broken");
            const std::vector<Save> made[2] = {tracedSaves(traces[0]), tracedSaves(traces[1])};
            // Every key saved before, or surely saved by either copy, is still there...
            Store expected = before;
            for (auto& m : made)
                for (auto& [key, value] : surelySaved(m)) expected[key] = value;
            for (auto& [key, value] : expected)
                if (!found.count(key)) return fault("lost " + key + "; store holds " + show(found));
            // ...with a value that was there before or that one of them set...
            for (auto& [key, value] : found) {
                bool known = before.count(key) && before.at(key) == value;
                for (auto& m : made)
                    for (auto& save : m)
                        for (auto& write : save) known = known || (write.first == key && write.second == value);
                if (!known) return fault(key + " holds a value nobody set; store holds " + show(found));
            }
            // ...and no level cleared by either is locked again.
            int cleared = clearLevels(before);
            for (auto& m : made) cleared = std::max(cleared, clearLevels(surelySaved(m)));
            if (clearLevels(found) < cleared)
                return fault("ClearLevels went back to " + std::to_string(clearLevels(found)) + " from " +
                             std::to_string(cleared));
            // A kill mid-save leaves a temporary file, which the next save clears away.
            if (fs::exists(saves)) {
                int temporary = 0;
                for (auto& entry : fs::directory_iterator(saves))
                    temporary += entry.path().filename().string().rfind("prefs.json.tmp", 0) == 0;
                if (temporary > 2) return fault(std::to_string(temporary) + " temporary files piled up");
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < lanes; ++i) threads.emplace_back(lane, i);
    for (auto& t : threads) t.join();
    for (auto& f : faults) ADD_FAILURE() << f << " (seed " << seed << ")";
    std::fprintf(stderr, "two copies: %d kills\n", kills.load());
    EXPECT_GT(kills.load(), kPairRounds);
}

TEST(KilledGame, AtEachSaveUpToALevelClearTheSaveHoldsWholeFramesOnly) {
    // FH_TEST_KILL_AT_SAVE=N makes the game kill itself as it puts its N-th save in place:
    // the file then holds its first N - 1 saves, and a level clear is never half saved.
    TempDir dir("clear");
    bool clearKilled = false;
    for (int n = 1; n < 100 && !clearKilled; ++n) {
        SCOPED_TRACE("killed at save " + std::to_string(n));
        const fs::path saves = dir.path / ("saves" + std::to_string(n));
        const fs::path trace = dir.path / ("trace" + std::to_string(n) + ".jsonl");
        pid_t pid = launch({"--headless", "--demo", "--data-dir", saves.string(), "--trace", trace.string()},
                           (dir.path / "out.txt").string(), {"FH_TEST_KILL_AT_SAVE=" + std::to_string(n)});
        ASSERT_GT(pid, 0);
        ASSERT_EQ(reap(pid), 128 + SIGKILL) << "the game did not stop at its save";
        const auto made = tracedSaves(trace);
        ASSERT_GE(made.size(), 1u);
        const auto states = statesAfter({}, made);
        Store found;
        ASSERT_NO_THROW(found = storeIn(saves));
        EXPECT_EQ(show(found), show(states[states.size() - 2]));
        if (found.count("PlayingStage") && std::get<int>(found.at("PlayingStage")) == 5) {
            EXPECT_GE(clearLevels(found), std::get<int>(found.at("PlayingLevel"))) << show(found);
        }
        for (auto& [key, value] : made.back()) clearKilled = clearKilled || key == "ClearLevels";
        EXPECT_FALSE(fs::exists(saves) && brokenFileIn(saves));
    }
    EXPECT_TRUE(clearKilled) << "no save of a level clear was reached";
}

TEST(Demo, WithoutADataDirLeavesThePlayersSaveFolderAlone) {
    struct Case {
        const char* what;
        const char* save;  ///< the player's prefs.json; nullptr: none yet
    };
    const Case cases[] = {
        {"a broken save", "{\"ClearLevels\": 2"},
        {"a save", R"({"ClearLevels": 1, "PlayingLevel": 2, "PlayingStage": 3, "Music": "OFF"})"},
        {"no save yet", nullptr},
    };
    // Every name and file under `root`, with its contents.
    auto snapshot = [](const fs::path& root) {
        std::map<std::string, std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root))
            out[fs::relative(e.path(), root).string()] = e.is_regular_file() ? readFile(e.path()) : "(folder)";
        return out;
    };
    TempDir dir("player");
    std::vector<std::thread> runs;
    std::vector<std::string> faults(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const fs::path root = dir.path / std::to_string(i);
        const fs::path folder = root / "data" / "farmhurdles";
        fs::create_directories(root / "home");
        if (cases[i].save) {
            fs::create_directories(folder);
            std::ofstream(folder / "prefs.json") << cases[i].save;
        }
        runs.emplace_back([&, i, root] {
            const auto before = snapshot(root);
            pid_t pid = launch({"--headless", "--demo"}, (root.parent_path() / (std::to_string(i) + ".txt")).string(),
                               {"XDG_DATA_HOME=" + (root / "data").string(), "HOME=" + (root / "home").string()});
            const int status = pid > 0 ? reap(pid) : -1;
            if (status != 0) faults[i] = "the demo ended with " + std::to_string(status);
            else if (snapshot(root) != before) faults[i] = "the player's folders changed";
        });
    }
    for (auto& t : runs) t.join();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(faults[i], "") << cases[i].what;
}

}  // namespace
