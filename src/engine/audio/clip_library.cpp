#include "engine/audio/clip_library.h"

#include <algorithm>
#include <system_error>

#include "engine/audio/audio_synth.h"
#include "engine/base/data_error.h"

namespace fh::audio {
namespace {

// What the first screens need: neither the music nor a sound of one level's own stations.
bool neededFirst(const Recipe& r, const std::string& file) {
    return !loops(r) && file.find("/levels/") == std::string::npos;
}

}  // namespace

ClipLibrary::~ClipLibrary() { stopWorker(); }

void ClipLibrary::stopWorker() {
    if (!worker_.joinable()) return;
    stop_ = true;
    worker_.join();
    stop_ = false;
}

void ClipLibrary::load(const std::vector<std::string>& files) {
    waitForAll();  // a worker of an earlier load finishes first
    stopWorker();
    // Parse and check every file before synthesising anything, so bad data adds no clip.
    std::vector<Recipe> recipes;
    std::vector<const std::string*> from;
    std::map<std::string, const std::string*> seen;
    for (const std::string& file : files) {
        for (Recipe& r : readLibrary(file)) {
            auto old = origin_.find(r.name);
            if (old != origin_.end())
                throw DataError(file + ": clips." + r.name + ": clip already defined in " + old->second);
            auto [it, fresh] = seen.emplace(r.name, &file);
            if (!fresh)
                throw DataError(file + ": clips." + r.name + ": clip already defined in " + *it->second);
            recipes.push_back(std::move(r));
            from.push_back(&file);
        }
    }
    std::vector<Entry*> now, later;
    for (size_t i = 0; i < recipes.size(); ++i) {
        Entry& e = clips_[recipes[i].name];
        e.clip.name = recipes[i].name;
        e.clip.pending = &e.pending;
        e.recipe = std::move(recipes[i]);
        e.state = Pending;
        e.pending = true;
        byClip_[&e.clip] = &e;
        origin_[e.recipe.name] = *from[i];
        (deferred_ && !neededFirst(e.recipe, *from[i]) ? later : now).push_back(&e);
    }
    // Recipes are independent and synthesis is pure, so they share out over a few threads,
    // the long music loops first so no thread is left with one at the end.
    std::stable_sort(now.begin(), now.end(), [](Entry* a, Entry* b) { return a->recipe.isMusic && !b->recipe.isMusic; });
    std::atomic<size_t> next{0};
    auto share = [&] {
        for (size_t k = next++; k < now.size(); k = next++)
            if (claim(*now[k])) make(*now[k]);
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min({cores - 1, size_t{7}, now.size() > 1 ? now.size() - 1 : 0});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(share);
        } catch (const std::system_error&) {
            break;  // no threads here (a browser build without them): this thread does it all
        }
    }
    share();
    for (std::thread& t : threads) t.join();
    if (later.empty()) return;
    // The music first (the menu plays it at once), then each level's sounds in turn.
    std::stable_sort(later.begin(), later.end(), [](Entry* a, Entry* b) { return loops(a->recipe) && !loops(b->recipe); });
    queue_ = std::move(later);
    try {
        worker_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        work();  // no threads: made here and now, as before
    }
}

bool ClipLibrary::claim(Entry& e) {
    int expected = Pending;
    return e.state.compare_exchange_strong(expected, Working);
}

void ClipLibrary::make(Entry& e) {
    Sound s = render(e.recipe);
    e.clip.samples.assign(s.samples);
    e.clip.channels = s.channels;
    {
        std::lock_guard<std::mutex> lock(madeLock_);
        e.state = Ready;
        e.pending.store(false, std::memory_order_release);
    }
    made_.notify_all();
}

void ClipLibrary::work() {
    for (Entry* e : queue_) {
        if (stop_) return;
        if (claim(*e)) make(*e);
    }
}

void ClipLibrary::ensure(const Clip* clip) {
    auto it = byClip_.find(clip);
    if (it == byClip_.end()) return;  // not one of ours: made by whoever made it
    Entry& e = *it->second;
    if (e.state == Ready) return;
    if (claim(e)) {
        make(e);
        return;
    }
    std::unique_lock<std::mutex> lock(madeLock_);
    made_.wait(lock, [&] { return e.state == Ready; });
}

void ClipLibrary::waitForAll() {
    for (auto& [clip, e] : byClip_) ensure(clip);
}

const Clip* ClipLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second.clip;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& [name, entry] : clips_) names.push_back(name);
    return names;
}

}  // namespace fh::audio
