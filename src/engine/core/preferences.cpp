// The saved key/value store: values in memory, saved to prefs.json atomically, so a crash
// or power cut leaves the old file or the new one, never half; and with a lock on the save
// folder and a re-read before each save, so two copies of the game on one folder never
// write stale progress over each other's.
#include "platform/preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/log.h"
#include "platform/trace.h"

namespace fh {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFileName = "prefs.json";
constexpr const char* kLockName = "prefs.json.lock";
/// Temporary files are this plus a random suffix; any left by a killed run are removed
/// by the next save, under the lock, when no other save can be writing one.
constexpr const char* kTempPrefix = "prefs.json.tmp";
constexpr const char* kClearLevels = "ClearLevels";
/// A read that fails (EIO, EMFILE, ENOMEM...) is tried this many times in all.
constexpr int kReadTries = 4;
/// How long a save waits for another copy of the game to finish its own.
constexpr auto kLockPatience = std::chrono::seconds(2);

Preferences::FaultHook& faultHook() {
    static Preferences::FaultHook hook;
    return hook;
}

/// The errno a test wants this step to fail with, or 0.
int injected(std::string_view step) {
    const auto& hook = faultHook();
    return hook ? hook(step) : 0;
}

/// FH_TEST_KILL_AT_SAVE=N: the game kills itself just before it puts its N-th save in
/// place (the temporary file written and synced), as a power cut at that moment would.
int killAtSave() {
    static const int n = [] {
        const char* v = std::getenv("FH_TEST_KILL_AT_SAVE");
        return v ? std::atoi(v) : 0;
    }();
    return n;
}

/// Writes all of `data`; on failure sets `err` to why.
void writeAll(int fd, const std::string& data, int& err) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        if ((err = injected("write")) != 0) return;
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

/// Makes a rename inside `folder` durable.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// prefs.json.broken-<local time>, with a counter when that name is taken, so an earlier
/// broken file is never overwritten.
std::string brokenName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".broken-" + stamp;
    std::string name = base;
    struct stat st;
    for (int k = 2; ::lstat(name.c_str(), &st) == 0; ++k) name = base + "-" + std::to_string(k);
    return name;
}

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    if (S_ISLNK(mode)) return "is a link, not a file";
    return "is not a regular file";
}

/// An exclusive lock on the save folder, held while it lives: flock on prefs.json.lock.
class FolderLock {
public:
    /// Waits a little for another copy of the game to finish its save; false (with the
    /// reason in `problem`) when the lock cannot be had.
    bool take(const std::string& folder, std::string& problem) {
        const std::string name = (fs::path(folder) / kLockName).string();
        // A link or a pipe at the lock's name is no lock any copy of the game could take:
        // it is replaced by a lock file (once), never followed.
        for (int attempt = 0;; ++attempt) {
            if (int err = injected("lock"); err != 0) {
                problem = "cannot open " + name + ": " + std::strerror(err);
                return false;
            }
            fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
            struct stat st;
            if (fd_ >= 0) {
                if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) break;
                ::close(fd_);
                fd_ = -1;
            } else if (errno != ELOOP && errno != ENXIO) {
                problem = "cannot open " + name + ": " + std::strerror(errno);
                return false;
            }
            const bool replaceable = ::lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
            if (!replaceable || attempt > 0 || ::unlink(name.c_str()) != 0) {
                problem = name + (replaceable ? " cannot be replaced by a lock file" : " is not a lock file");
                return false;
            }
        }
        const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > giveUp) {
                problem = "cannot lock " + name + ": " + std::strerror(errno);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
    }

private:
    int fd_ = -1;
};

/// A fresh name for a temporary file: prefs.json.tmp-<random>.
std::string tempName(const std::string& path) {
    static std::random_device entropy;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x%08x", entropy(), entropy());
    return path + suffix;
}

}  // namespace

/// What reading the store file found.
struct Preferences::Stored {
    enum Kind {
        Absent,   ///< no file: a first start
        Good,     ///< read whole and parsed
        Broken,   ///< read whole and does not parse
        Folder,   ///< a folder in the file's place
        Refused,  ///< not a regular file, or too large: left alone
        Fault,    ///< could not be read, even after a few tries: left alone
    } kind = Absent;
    std::map<std::string, Value> values;
    std::vector<std::string> dropped;
    std::string problem;
};

void Preferences::setFaultHook(FaultHook hook) { faultHook() = std::move(hook); }

std::string Preferences::defaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/farmhurdles";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/farmhurdles";
    return "farmhurdles-data";
}

std::map<std::string, Preferences::Value> Preferences::parse(const std::string& text,
                                                             std::vector<std::string>* dropped) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    std::map<std::string, Value> out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const json& v = it.value();
        if (v.is_string()) {
            out[it.key()] = v.get<std::string>();
            continue;
        }
        // Unsigned and signed 64-bit values both come through here; only ints are ours.
        const bool isInt =
            v.is_number_integer() &&
            (v.is_number_unsigned()
                 ? v.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)
                 : (v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX));
        if (isInt)
            out[it.key()] = static_cast<int>(v.get<long long>());
        else if (dropped)
            dropped->push_back(it.key());
    }
    return out;
}

std::string Preferences::serialise(const std::map<std::string, Value>& values) {
    json doc = json::object();
    for (auto& [k, v] : values) {
        if (auto* i = std::get_if<int>(&v))
            doc[k] = *i;
        else
            doc[k] = std::get<std::string>(v);
    }
    // Text that is not UTF-8 is stored with replacement characters rather than refused.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Only a regular file is read, never through a link, and never blocking: a pipe or a
// device in the file's place would otherwise hold up the start or read without end.
Preferences::Stored Preferences::readStored() const {
    Stored s;
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        int err = injected("open");
        int fd = -1;
        if (err == 0) {
            fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) err = errno;
        }
        if (fd < 0) {
            struct stat st;
            if (err == ENOENT || err == ENOTDIR) return Stored{};  // none there (yet)
            if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
                s.kind = Stored::Refused;
                s.problem = kindOf(st.st_mode);
                return s;
            }
            s.kind = Stored::Fault;
            s.problem = std::string("cannot be read: ") + std::strerror(err);
            continue;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            s.kind = Stored::Fault;
            s.problem = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            continue;
        }
        if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
            ::close(fd);
            s.kind = S_ISDIR(st.st_mode) ? Stored::Folder : Stored::Refused;
            s.problem = S_ISDIR(st.st_mode)   ? "is a folder, not a file"
                        : S_ISREG(st.st_mode) ? "is larger than 1 MiB"
                                              : kindOf(st.st_mode);
            return s;
        }
        // Read to the end, which a file that grew meanwhile may put past the limit; one
        // byte more than the limit is enough to tell.
        std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
        size_t got = 0;
        err = 0;
        for (;;) {
            if (got == text.size()) {
                if (got > static_cast<size_t>(kMaxFileSize)) break;
                text.resize(std::min(2 * got, static_cast<size_t>(kMaxFileSize) + 1));
            }
            if ((err = injected("read")) != 0) break;
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) err = errno;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        if (err != 0) {
            s.kind = Stored::Fault;
            s.problem = std::string("cannot be read: ") + std::strerror(err);
            continue;
        }
        if (got > static_cast<size_t>(kMaxFileSize)) {
            s.kind = Stored::Refused;
            s.problem = "is larger than 1 MiB";
            return s;
        }
        text.resize(got);
        s = Stored{};
        try {
            s.values = parse(text, &s.dropped);
        } catch (const std::exception& e) {
            s.kind = Stored::Broken;
            s.problem = e.what();
            return s;
        }
        s.kind = Stored::Good;
        // A save that locks level 1 would leave nothing to play.
        auto cleared = s.values.find(kClearLevels);
        if (cleared != s.values.end())
            if (auto* n = std::get_if<int>(&cleared->second); n && *n < 0) *n = 0;
        return s;
    }
    return s;
}

void Preferences::open(const std::string& folder) {
    folder_ = folder;
    path_ = (fs::path(folder) / kFileName).string();
    values_.clear();
    seen_.clear();
    changed_.clear();
    keepInMemory_ = false;
    tidied_ = false;

    Stored s = readStored();
    if ((s.kind == Stored::Broken || s.kind == Stored::Folder) && !readOnly_) {
        // Another copy of the game may be replacing the file right now: look again while
        // no save can run, and move aside only what is still broken then.
        std::string ignored;
        FolderLock lock;
        if (lock.take(folder_, ignored)) s = readStored();
        if (s.kind == Stored::Broken || s.kind == Stored::Folder) {
            moveAside(s.problem);
            return;
        }
    }
    switch (s.kind) {
        case Stored::Absent:
            return;
        case Stored::Good:
            values_ = seen_ = s.values;
            if (!s.dropped.empty()) {
                std::string keys;
                for (auto& k : s.dropped) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
                log_.write("preferences " + path_ + ": " + keys +
                           (s.dropped.size() == 1 ? " is" : " are") +
                           " neither a whole number nor text; left out, the rest loaded");
            }
            return;
        case Stored::Broken:
        case Stored::Folder:  // read-only
            log_.write("preferences " + path_ + " " + s.problem +
                       "; starting from defaults (read-only, left as it is)");
            return;
        case Stored::Refused:
        case Stored::Fault:
            keepInMemory_ = true;
            log_.write("preferences " + path_ + " " + s.problem +
                       "; left as it is, starting from defaults and keeping progress in memory only");
            return;
    }
}

bool Preferences::moveAside(const std::string& problem) {
    std::string aside = brokenName(path_);
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        syncFolder(folder_);
        log_.write("preferences " + path_ + " " + problem + "; kept as " + aside + ", starting from defaults");
        return true;
    }
    log_.write("preferences " + path_ + " " + problem + "; could not move it aside (" + std::strerror(errno) +
               "), starting from defaults");
    return false;
}

int Preferences::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

void Preferences::setInt(const std::string& key, int value) {
    values_[key] = value;
    trace_.emit("pref", {{"key", key}, {"value", value}});
    markChanged(key);
}

void Preferences::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    trace_.emit("pref", {{"key", key}, {"value", std::string_view(value)}});
    markChanged(key);
}

void Preferences::markChanged(const std::string& key) {
    changed_.insert(key);
    if (groups_ == 0) flush();
}

Preferences::FrameGroup::FrameGroup(Preferences& prefs)
    : prefs_(prefs), exceptions_(std::uncaught_exceptions()) {
    ++prefs_.groups_;
}

Preferences::FrameGroup::~FrameGroup() {
    if (--prefs_.groups_ > 0 || std::uncaught_exceptions() != exceptions_) return;
    try {
        prefs_.flush();
    } catch (const std::exception& e) {
        prefs_.saveFailed(std::string("cannot save ") + prefs_.path_ + ": " + e.what());
    }
}

void Preferences::flush() {
    if (changed_.empty()) return;
    if (!saving()) {
        changed_.clear();
        return;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::string problem;
    FolderLock lock;
    if (!lock.take(folder_, problem)) return saveFailed(problem);

    // With the lock held no other save is under way, so a temporary file is a leftover.
    if (!tidied_) {
        tidied_ = true;
        for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().rfind(kTempPrefix, 0) == 0) ::unlink(it->path().c_str());
    }

    // Start from the file as it is now: another copy of the game may have saved since.
    Stored s = readStored();
    std::map<std::string, Value> merged;
    switch (s.kind) {
        case Stored::Absent:
            break;
        case Stored::Good:
            merged = s.values;
            break;
        case Stored::Broken:
        case Stored::Folder:
            // Damaged since it was loaded: what this run knows is the best there is.
            if (!moveAside(s.problem)) return saveFailed("cannot replace " + path_);
            merged = values_;
            break;
        case Stored::Refused:
        case Stored::Fault:
            return saveFailed(path_ + " " + s.problem + ", left as it is");
    }
    for (const auto& key : changed_) {
        auto ours = values_.find(key);
        if (ours == values_.end()) continue;
        auto theirs = merged.find(key);
        // Levels cleared by another copy since this run last looked stay cleared.
        if (key == kClearLevels && theirs != merged.end()) {
            auto* mine = std::get_if<int>(&ours->second);
            auto* other = std::get_if<int>(&theirs->second);
            auto seen = seen_.find(key);
            const bool movedMeanwhile = seen == seen_.end() || seen->second != theirs->second;
            if (mine && other && *other > *mine && movedMeanwhile) continue;
        }
        merged[key] = ours->second;
    }

    const std::string data = serialise(merged);
    std::string tmp;
    int fd = -1, err = 0;
    for (int tries = 0; fd < 0 && tries < 16; ++tries) {
        tmp = tempName(path_);
        if ((err = injected("create")) != 0) break;
        // Never through a link, never an existing file: only a file this save made.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && (err = errno) != EEXIST) break;
    }
    if (fd < 0) return saveFailed("cannot write " + tmp + ": " + std::strerror(err));
    err = 0;
    writeAll(fd, data, err);
    if (err == 0 && (err = injected("sync")) == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && killAtSave() == saves_ + 1) std::raise(SIGKILL);
    // Only a complete, synced file replaces the old one.
    if (err == 0 && (err = injected("rename")) == 0 && std::rename(tmp.c_str(), path_.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return saveFailed("cannot save " + path_ + ": " + std::strerror(err));
    }
    syncFolder(folder_);
    ++saves_;
    values_ = merged;
    seen_ = std::move(merged);
    changed_.clear();
    if (saveFailing_) log_.write("preferences: saving to " + path_ + " works again");
    saveFailing_ = false;
}

// Every switch and every station saves, so a full or read-only disk would otherwise fill
// the log with the same line.
void Preferences::saveFailed(const std::string& problem) {
    if (!saveFailing_) log_.write("preferences: " + problem + "; the game goes on, but progress is not saved");
    saveFailing_ = true;
}

}  // namespace fh
