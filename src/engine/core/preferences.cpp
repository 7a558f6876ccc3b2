// The saved key/value store: values in memory, written through to prefs.json atomically
// on every set, so a crash or power cut leaves the old file or the new one, never half.
#include "platform/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/log.h"
#include "platform/trace.h"

namespace fh {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFileName = "prefs.json";

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

/// Makes a rename inside `folder` durable.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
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
    std::error_code ec;
    for (int k = 2; fs::exists(name, ec); ++k) name = base + "-" + std::to_string(k);
    return name;
}

}  // namespace

std::string Preferences::defaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/farmhurdles";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/farmhurdles";
    return "farmhurdles-data";
}

std::map<std::string, Preferences::Value> Preferences::parse(const std::string& text) {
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
        } else if (v.is_number_integer()) {
            // Unsigned and signed 64-bit values both come through here; only ints are ours.
            if (v.is_number_unsigned()
                    ? v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                    : (v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX))
                throw std::runtime_error("\"" + it.key() + "\": number out of range");
            out[it.key()] = static_cast<int>(v.get<long long>());
        } else {
            throw std::runtime_error("\"" + it.key() + "\": neither a whole number nor text");
        }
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

void Preferences::open(const std::string& folder) {
    folder_ = folder;
    path_ = (fs::path(folder) / kFileName).string();
    values_.clear();

    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::string problem;
    std::ifstream in;
    if (fs::is_directory(path_, ec)) {
        problem = "is a folder, not a file";
    } else if (in.open(path_, std::ios::binary); !in) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        try {
            values_ = parse(text.str());
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    if (problem.empty()) return;

    values_.clear();
    if (readOnly_) {
        log_.write("preferences " + path_ + " " + problem +
                   "; starting from defaults (read-only, left as it is)");
        return;
    }
    std::string aside = brokenName(path_);
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        syncFolder(folder_);
        log_.write("preferences " + path_ + " " + problem + "; kept as " + aside +
                   ", starting from defaults");
    } else {
        log_.write("preferences " + path_ + " " + problem + "; could not move it aside (" +
                   std::strerror(errno) + "), starting from defaults");
    }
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
    writeThrough();
}

void Preferences::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    trace_.emit("pref", {{"key", key}, {"value", std::string_view(value)}});
    writeThrough();
}

void Preferences::writeThrough() {
    if (readOnly_ || folder_.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::string tmp = path_ + ".tmp";
    std::string data = serialise(values_);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        saveFailed("cannot write " + tmp + ": " + std::strerror(errno));
        return;
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    // Only a complete, synced file replaces the old one.
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        if (ok) err = errno;
        saveFailed("cannot save " + path_ + ": " + std::strerror(err));
        ::unlink(tmp.c_str());
        return;
    }
    syncFolder(folder_);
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
