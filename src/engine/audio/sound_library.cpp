#include "engine/audio/sound_library.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng::sounds {

namespace {

constexpr size_t MAX_SOUND_FILE = size_t(256) << 20;

struct Registry {
    std::mutex mutex;
    std::map<std::string, Provider> providers;
    std::map<std::string, std::shared_ptr<AudioStream>> cache;
    std::vector<std::string> roots{"."};
};

Registry& reg() {
    static Registry r;
    return r;
}

std::string resolve(const std::string& path, const std::vector<std::string>& roots) {
    if (!path.empty() && path[0] == '/') return files::is_file(path) ? path : "";
    for (const auto& root : roots) {
        std::string full = root.empty() || root == "." ? path : files::join(root, path);
        if (files::is_file(full)) return full;
    }
    return "";
}

}  // namespace

void register_provider(const std::string& path, Provider provider) {
    auto& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.providers[path] = std::move(provider);
    r.cache.erase(path);
}

bool has_provider(const std::string& path) {
    auto& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.providers.count(path) > 0;
}

std::vector<std::string> provider_paths() {
    auto& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& [k, v] : r.providers) out.push_back(k);
    return out;
}

void set_search_roots(std::vector<std::string> roots) {
    auto& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.roots = std::move(roots);
    r.cache.clear();
}

std::shared_ptr<AudioStream> load(const std::string& path, std::string* err) {
    auto& r = reg();
    Provider provider;
    std::string file;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.cache.find(path);
        if (it != r.cache.end()) return it->second;
        file = resolve(path, r.roots);
        auto p = r.providers.find(path);
        if (p != r.providers.end()) provider = p->second;
    }
    std::shared_ptr<AudioStream> stream;
    std::string why;
    if (!file.empty()) {
        std::string bytes;
        if (files::read_file(file, bytes, MAX_SOUND_FILE, &why)) {
            stream = AudioStream::from_bytes(bytes, &why);
        }
        if (!stream) why = file + ": " + why;
    }
    if (!stream && provider) {
        stream = provider();
        if (!stream) why = "the provider for " + path + " built no sound";
    }
    if (!stream) {
        if (why.empty()) why = "no sound file or provider for " + path;
        if (err) *err = why;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(r.mutex);
    r.cache[path] = stream;
    return stream;
}

void clear_cache() {
    auto& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.cache.clear();
}

int export_all(const std::string& dir) {
    int failures = 0;
    for (const auto& path : provider_paths()) {
        Provider provider;
        {
            auto& r = reg();
            std::lock_guard<std::mutex> lock(r.mutex);
            provider = r.providers[path];
        }
        auto stream = provider ? provider() : nullptr;
        if (!stream) {
            log_error("Sound export: the provider for %s built no sound", path);
            ++failures;
            continue;
        }
        std::string out = files::join(dir, path);
        size_t dot = out.find_last_of('.');
        size_t slash = out.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            out.resize(dot);
        }
        out += ".wav";
        size_t cut = out.find_last_of('/');
        std::string e = cut == std::string::npos ? "" : files::make_dirs(out.substr(0, cut));
        if (e.empty()) e = files::write_atomic(out, stream->to_wav());
        if (!e.empty()) {
            log_error("Sound export: %s: %s", out, e);
            ++failures;
        }
    }
    return failures;
}

}  // namespace eng::sounds
