/*
 * Finds, decodes and caches sounds by path, with the state kept in one Registry per asset library.
 * Direct loads and the preload thread both go through load_into, which looks in the cache, then
 * for a file, then for a provider, and stores what it gets. The Registry mutex guards the maps,
 * the queue and the flags, and is released while a sound is decoded or built. A new registration
 * drops the cached stream, so the next load builds from the new provider.
 */
#include "engine/audio/sound_library.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng::sounds {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, Provider> providers;
    std::map<std::string, std::shared_ptr<AudioStream>> cache;
    // Sounds waiting to be decoded ahead of their first play, by one thread of their own.
    std::deque<std::string> waiting;
    std::thread preloader;
    std::condition_variable preloaded;
    bool preloading = false;
    bool stopping = false;
    // The thread looks at the flag between sounds, so the join lasts until the sound in progress
    // is done. The lock is given up first because the thread needs it to finish.
    ~Registry() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        if (preloader.joinable()) preloader.join();
    }
};

Registry& reg(AssetLibrary& library) {
    return library.attached<Registry>();
}

bool is_ogg_path(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
}

}  // namespace

void register_provider(AssetLibrary& library, const std::string& path, Provider provider) {
    if (!AssetLibrary::valid_path(path)) {
        log_error("Sound provider refused for bad path '%s'", path);
        return;
    }
    {
        auto& r = reg(library);
        std::lock_guard<std::mutex> lock(r.mutex);
        r.providers[path] = provider;
        r.cache.erase(path);
    }
    // For export only: loading takes the samples straight from the provider.
    library.register_bytes(path, [path, provider]() -> std::string {
        auto s = provider ? provider() : nullptr;
        if (!s) return "";
        return is_ogg_path(path) ? s->to_ogg() : s->to_wav();
    });
}

bool has_provider(AssetLibrary& library, const std::string& path) {
    auto& r = reg(library);
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.providers.count(path) > 0;
}

std::vector<std::string> provider_paths(AssetLibrary& library) {
    auto& r = reg(library);
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> out;
    // The map keeps its keys in order, which is what makes the result sorted.
    for (const auto& [k, v] : r.providers) out.push_back(k);
    return out;
}

namespace {

std::shared_ptr<AudioStream> load_into(Registry& r, AssetLibrary& library, const std::string& path,
                                       std::string* err) {
    // Copied out under the lock and called after its release: std::mutex is not recursive, so a
    // provider that itself loads a sound would otherwise block here.
    Provider provider;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.cache.find(path);
        if (it != r.cache.end()) return it->second;
        auto p = r.providers.find(path);
        if (p != r.providers.end()) provider = p->second;
    }
    AssetLibrary& lib = library;
    std::shared_ptr<AudioStream> stream;
    std::string why;
    if (!AssetLibrary::valid_path(path)) {
        why = "bad sound path '" + path + "'";
    } else if (std::string file = lib.find_file(path); !file.empty()) {
        std::string bytes;
        if (files::read_file(file, bytes, AssetLibrary::MAX_FILE_BYTES, &why)) {
            stream = AudioStream::from_bytes(bytes, &why);
        }
        if (!stream) why = file + ": " + why;
    }
    // A file that exists but does not decode still falls back to a provider registered here, and
    // the file's error is then dropped. The library's bytes provider is tried just when nothing
    // has failed yet, as why must be empty.
    if (!stream && provider) {
        stream = provider();
        if (!stream) why = "the provider for " + path + " built no sound";
    } else if (!stream && why.empty() && lib.has_provider(path)) {
        std::string bytes;
        if (lib.build_bytes(path, bytes, &why)) stream = AudioStream::from_bytes(bytes, &why);
        if (!stream) why = path + ": " + why;
    }
    if (!stream) {
        if (why.empty()) why = "no sound file or provider for " + path;
        if (err) *err = why;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(r.mutex);
    // Failures are not stored, so a path that failed is tried afresh on the next load.
    r.cache[path] = stream;
    return stream;
}

}  // namespace

std::shared_ptr<AudioStream> load(AssetLibrary& library, const std::string& path, std::string* err) {
    return load_into(reg(library), library, path, err);
}

void preload(AssetLibrary& library, const std::vector<std::string>& paths) {
    auto& r = reg(library);
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const std::string& p : paths)
        if (!r.cache.count(p)) r.waiting.push_back(p);
    // A running thread checks the queue again under this lock before it ends, so it takes the new
    // paths too.
    if (r.waiting.empty() || r.preloading) return;
    // Joining with the lock held cannot deadlock: preloading turns false under the lock, which the
    // thread then keeps until its function ends. Without the join, assigning over a joinable
    // std::thread would end the program.
    if (r.preloader.joinable()) r.preloader.join();  // finished: it left with nothing to do
    r.preloading = true;
    r.preloader = std::thread([&library, &r] {
        std::unique_lock<std::mutex> held(r.mutex);
        while (!r.waiting.empty() && !r.stopping) {
            const std::string path = r.waiting.front();
            r.waiting.pop_front();
            held.unlock();
            std::string err;
            if (!load_into(r, library, path, &err)) log_error("Cannot preload sound %s: %s", path, err);
            held.lock();
        }
        // Something is left here only when stopping cut the loop short.
        r.waiting.clear();
        r.preloading = false;
        r.preloaded.notify_all();
    });
}

void wait_for_preloads(AssetLibrary& library) {
    auto& r = reg(library);
    std::unique_lock<std::mutex> lock(r.mutex);
    // Sounds that failed count as done; with no preload running this returns at once.
    r.preloaded.wait(lock, [&r] { return !r.preloading; });
}

bool is_loaded(AssetLibrary& library, const std::string& path) {
    auto& r = reg(library);
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.cache.count(path) > 0;
}

void clear_cache(AssetLibrary& library) {
    auto& r = reg(library);
    std::lock_guard<std::mutex> lock(r.mutex);
    // Streams that callers still hold live on through their shared_ptr, and the providers stay
    // registered.
    r.cache.clear();
}

}  // namespace eng::sounds
