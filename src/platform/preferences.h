// The persistent key/value store. Values live in memory; a save writes the whole file
// atomically (temporary file, flush, fsync, rename), so a crash at any moment leaves
// either the old or the new file. A broken file is kept aside.
//
// Saving is safe with two copies of the game on one save folder: a save takes a lock on
// the folder, re-reads the file and writes back only the keys this run changed since its
// last save, so neither copy writes a stale value over the other's. Progress (ClearLevels)
// that the other copy raised meanwhile is never lowered.
//
// Inside a frame (see FrameGroup) sets are held and written together when the frame
// ends, so what one frame changes (a level clear: PlayingLevel, PlayingStage, ClearLevels)
// is saved whole or not at all. Outside a frame, at start-up or in a test, a set is
// written at once.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fh {

class Log;
class Trace;

class Preferences {
public:
    Preferences(Log& log, Trace& trace) : log_(log), trace_(trace) {}

    /// The default folder: $XDG_DATA_HOME/farmhurdles, else ~/.local/share/farmhurdles.
    static std::string defaultFolder();
    /// Loads (or starts empty) the store file in `folder`, creating the folder on first write.
    /// A file that was read whole and does not parse (or a folder in its place) is renamed
    /// aside and the game starts from defaults. A file that cannot be read (after a few
    /// tries), or that is not a regular file of at most kMaxFileSize bytes, is left as it
    /// is and progress is kept in memory only for this run. Each says so once in the log.
    /// Never calling open keeps everything in memory.
    void open(const std::string& folder);

    int getInt(const std::string& key, int fallback) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    /// While read-only (used when scene data failed to load) sets change memory only.
    void setReadOnly(bool ro) { readOnly_ = ro; }
    /// False once open() found a file it must leave alone: progress stays in memory.
    bool saving() const { return !readOnly_ && !keepInMemory_ && !folder_.empty(); }

    /// Holds the writes of the sets made while it lives (groups nest) and writes them as
    /// one save when the outermost ends. Engine::frame keeps one for the whole frame. If
    /// it ends by an exception, nothing is written and the changes wait for the next save.
    class FrameGroup {
    public:
        explicit FrameGroup(Preferences& prefs);
        ~FrameGroup();
        FrameGroup(const FrameGroup&) = delete;
        FrameGroup& operator=(const FrameGroup&) = delete;

    private:
        Preferences& prefs_;
        int exceptions_;
    };
    /// Writes the changes not saved yet (a no-op when there are none or nothing is saved).
    /// A save that fails keeps them to try again at the next one.
    void flush();

    /// Parses a store file's text; throws std::runtime_error on anything but a JSON object.
    /// A value that is neither a whole number in int's range nor text is left out, and
    /// its key added to `dropped` when given. Exposed for the fuzz target and tests.
    using Value = std::variant<int, std::string>;
    static std::map<std::string, Value> parse(const std::string& text,
                                              std::vector<std::string>* dropped = nullptr);
    static std::string serialise(const std::map<std::string, Value>& values);

    /// The largest store file read; a larger one is left alone.
    static constexpr long kMaxFileSize = 1 << 20;

    /// For tests: called at each step of reading or saving the file ("open", "read",
    /// "lock", "create", "write", "sync", "rename"); a non-zero errno it returns makes that
    /// step fail with it. An empty function removes it.
    using FaultHook = std::function<int(std::string_view step)>;
    static void setFaultHook(FaultHook hook);

private:
    struct Stored;
    Stored readStored() const;
    void markChanged(const std::string& key);
    bool moveAside(const std::string& problem);
    void saveFailed(const std::string& problem);
    Log& log_;
    Trace& trace_;
    std::string folder_, path_;
    std::map<std::string, Value> values_;  ///< what the game sees
    std::map<std::string, Value> seen_;    ///< the file as this run last read or wrote it
    std::set<std::string> changed_;        ///< keys set since the last save
    bool readOnly_ = false;
    bool keepInMemory_ = false;  ///< open() found a file it must not touch
    bool saveFailing_ = false;   ///< said once in the log until a save works again
    bool tidied_ = false;        ///< temporary files left by killed runs were removed
    int groups_ = 0;             ///< FrameGroups alive
    int saves_ = 0;              ///< files written by this run
};

}  // namespace fh
