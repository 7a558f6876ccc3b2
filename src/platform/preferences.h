// The persistent key/value store. Values live in memory; every set writes the whole
// file through atomically (temporary file, flush, fsync, rename), so a crash at any
// moment leaves either the old or the new file. A broken file is kept aside.
#pragma once
#include <map>
#include <string>
#include <variant>

namespace fh {

class Log;
class Trace;

class Preferences {
public:
    Preferences(Log& log, Trace& trace) : log_(log), trace_(trace) {}

    /// The default folder: $XDG_DATA_HOME/farmhurdles, else ~/.local/share/farmhurdles.
    static std::string defaultFolder();
    /// Loads (or starts empty) the store file in `folder`, creating the folder on first write.
    /// An unreadable or broken file is renamed aside and the game starts from defaults,
    /// saying so once in the log.
    void open(const std::string& folder);
    const std::string& filePath() const { return path_; }

    int getInt(const std::string& key, int fallback) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    /// While read-only (used when scene data failed to load) sets change memory only.
    void setReadOnly(bool ro) { readOnly_ = ro; }

    /// Parses a store file's text; throws std::runtime_error on anything but a flat
    /// object of integers and strings. Exposed for the fuzz target and tests.
    using Value = std::variant<int, std::string>;
    static std::map<std::string, Value> parse(const std::string& text);
    static std::string serialise(const std::map<std::string, Value>& values);

private:
    void writeThrough();
    void saveFailed(const std::string& problem);
    Log& log_;
    Trace& trace_;
    std::string folder_, path_;
    std::map<std::string, Value> values_;
    bool readOnly_ = false;
    bool saveFailing_ = false;  ///< said once in the log until a save works again
};

}  // namespace fh
