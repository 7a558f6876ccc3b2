#include "engine/audio/clip_library.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "engine/audio/audio_recipe.h"
#include "engine/audio/audio_synth.h"
#include "engine/base/data_error.h"

namespace fh::audio {

void ClipLibrary::load(const std::vector<std::string>& files) {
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
    // Recipes are independent and synthesis is pure, so they share out over a few threads,
    // the long music loops first so no thread is left with one at the end.
    std::vector<size_t> order(recipes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return recipes[a].isMusic && !recipes[b].isMusic; });
    std::vector<Sound> samples(recipes.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < order.size(); k = next++)
            samples[order[k]] = render(recipes[order[k]]);
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min({cores - 1, size_t{7}, recipes.size() > 1 ? recipes.size() - 1 : 0});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no threads here (a browser build without them): this thread does it all
        }
    }
    work();
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < recipes.size(); ++i) {
        Clip& c = clips_[recipes[i].name];
        c.name = recipes[i].name;
        c.samples.assign(samples[i].samples);
        c.channels = samples[i].channels;
        origin_[recipes[i].name] = *from[i];
    }
}

const Clip* ClipLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

}  // namespace fh::audio
