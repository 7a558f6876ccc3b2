// The clip library: every clip of the sound library files, synthesised from its recipe and
// found by name. In a window the game need not wait for any of them: a worker thread makes
// the clips of the menus and the HUD first (over a few threads), then the music,
// and a level's own sounds on a worker when the level is entered (those of the other
// levels are let go then, so only one level's sounds are held). A one-shot asked for
// before its clip is made is made on the spot (or waited for, when a worker has it in
// hand); music that is not made yet starts as soon as it is.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_recipe.h"
#include "platform/audio.h"

namespace fh::audio {

class ClipLibrary {
public:
    ClipLibrary() = default;
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    /// When later loads make their clips: all before load returns (the default: headless
    /// runs and tests make everything at once, so what they hear never depends on a
    /// thread), on worker threads (a window), or a few at a time between frames, through
    /// makeSome (a browser, which has no threads). Load returns once the files are read
    /// and checked.
    enum class Making { AtLoad, OnWorkers, BetweenFrames };
    void setMaking(Making making) { making_ = making; }
    /// While held, workers wait before they make anything (a window's start: synthesis on
    /// every core would slow the window opening); letting go sets them to work. A clip
    /// asked for meanwhile is made on the spot.
    void hold(bool held);
    /// Between frames: makes waiting clips, the first screens' first, then the music, then
    /// the level's, for about `seconds` (at least one). True while any are left to make.
    bool makeSome(double seconds);
    /// Clips made so far, on any thread: a frame that made one was slowed by it.
    uint64_t madeCount() const { return madeCount_.load(std::memory_order_relaxed); }

    /// Reads every file, then synthesises their recipes over a few threads. Bad data, or a
    /// clip name used twice (in one file, across files, or already loaded), throws
    /// DataError and adds no clip.
    void load(const std::vector<std::string>& files);
    const Clip* find(const std::string& name) const;  ///< nullptr when unknown; maybe not made yet
    std::vector<std::string> names() const;           ///< in name order

    /// Returns once `clip` (one of this library's, or any other) has its samples.
    void ensure(const Clip* clip);
    /// Returns once every clip has its samples.
    void waitForAll();

    /// Unless clips are made at load: the sounds of the level whose files sit under
    /// `levelFolder` (levelOf of one of its files; empty for a screen of no level) are made
    /// from now (on a worker, or between frames), and those of every other level that
    /// `inUse` does not claim are let go, to be made again when asked for.
    void keepLevel(const std::string& levelFolder, const std::function<bool(const Clip*)>& inUse);
    /// The level folder a data file belongs to (".../levels/L2/"), or "" outside the levels.
    static std::string levelOf(const std::string& file);

private:
    enum State : int { Pending, Working, Ready };
    struct Entry {
        Clip clip;
        Recipe recipe;
        std::atomic<bool> pending{false};  // what the mixer looks at
        std::atomic<int> state{Ready};
        std::string level;  // levelOf its file: "" for the menus' and the HUD's
    };

    bool claim(Entry& e);  // Pending -> Working; false when someone else has it
    void make(Entry& e);   // synthesises a claimed entry and marks it ready
    struct Worker {
        std::vector<Entry*> first;  // made side by side before the queue
        std::vector<Entry*> queue;  // made in order; both written before the thread starts
        std::thread thread;
        std::atomic<bool> stop{false};
        size_t made = 0;  // between frames: first and queue entries done, in that order
    };
    void work(Worker& w);  // a worker thread: its entries in order
    void stopWorker(Worker& w);
    void startWorker(Worker& w, std::vector<Entry*> queue, std::vector<Entry*> first = {});
    /// Makes the claimable entries over a few threads, this one among them, until `stop`.
    void makeSideBySide(std::vector<Entry*>& entries, const std::atomic<bool>* stop);

    std::map<std::string, Entry> clips_;         // node-based: clip pointers stay valid as files load
    std::map<std::string, std::string> origin_;  // clip name -> file that defined it
    std::map<const Clip*, Entry*> byClip_;
    Making making_ = Making::AtLoad;

    Worker music_;  // the first screens' clips, then the music (and any loop)
    Worker level_;  // the sounds of the level being played
    std::mutex madeLock_;
    std::condition_variable made_;
    std::atomic<uint64_t> madeCount_{0};
    bool held_ = false;  // under madeLock_
};

}  // namespace fh::audio
