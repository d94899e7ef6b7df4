/*
 * Serves scenes, pictures, textures and raw bytes by relative path, from a file under the search
 * roots or else from a provider registered in code. A load call rejects bad paths, uses its cache
 * if it has one, tries find_file, and falls back to the matching build call, which runs the
 * provider directly. A file that exists but cannot be read or decoded is an error, and the
 * provider is not tried. Failures return null or false, with the reason in err if the caller
 * passed one. Scene trees hold the library as a service, and trees_mutex_ guards the list of those
 * trees.
 */
#include "engine/assets/asset_library.h"

#include "engine/assets/gltf.h"
#include "engine/core/files.h"
#include "engine/core/held_service.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

#include <algorithm>
#include <cctype>

namespace eng {

namespace {
// Ignores the case of s only, so suf must be given in lower case.
bool ends_with(const std::string& s, const char* suf) {
    size_t n = std::char_traits<char>::length(suf);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suf[i]) return false;
    return true;
}
// Drops the folders and the last ending: "props/lamp.v2.glb" gives "lamp.v2".
std::string stem(const std::string& p) {
    size_t a = p.find_last_of('/');
    std::string f = a == std::string::npos ? p : p.substr(a + 1);
    size_t d = f.find_last_of('.');
    return d == std::string::npos ? f : f.substr(0, d);
}
void fail(std::string* err, const std::string& msg) {
    if (err) *err = msg;
}
}  // namespace

AssetLibrary::AssetLibrary() : roots_{std::string(LZ_SOURCE_DIR)} {}

using LibraryService = HeldService<AssetLibrary>;

AssetLibrary* AssetLibrary::of(const Node* any) {
    return any ? of(any->tree()) : nullptr;
}

AssetLibrary* AssetLibrary::of(const SceneTree* tree) {
    return LibraryService::find(tree, SERVICE_NAME);
}

AssetLibrary& AssetLibrary::install(SceneTree& tree, std::shared_ptr<AssetLibrary> library) {
    AssetLibrary& lib = LibraryService::install(tree, SERVICE_NAME, std::move(library));
    // Install is also how callers reach the library: each tree is noted once, gone ones dropped.
    Node* held = LibraryService::on(&tree, SERVICE_NAME);
    std::lock_guard<std::mutex> lock(lib.trees_mutex_);
    // Holders that died with their tree are dropped here, so the list does not grow as trees come
    // and go.
    std::erase_if(lib.trees_, [](const WeakRef<Node>& t) { return !t; });
    if (held && std::none_of(lib.trees_.begin(), lib.trees_.end(),
                             [held](const WeakRef<Node>& t) { return t == held; }))
        lib.trees_.emplace_back(held);
    return lib;
}

// Gives the earliest noted tree whose holder is still alive and still inside a tree, or null when
// there is none.
SceneTree* AssetLibrary::tree() const {
    std::lock_guard<std::mutex> lock(trees_mutex_);
    for (const WeakRef<Node>& held : trees_)
        if (Node* n = held.get())
            if (SceneTree* t = n->tree()) return t;
    return nullptr;
}

// Accepts only plain relative paths, since find_file appends them to a root and the export to its
// target folder. Any empty, "." or ".." part is refused, so "a//b" and "a/../b" both fail.
bool AssetLibrary::valid_path(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos ||
        p.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash be caught: for "a/" the second round starts at 2, the size, and
    // finds an empty part.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void AssetLibrary::register_scene(const std::string& path, SceneProvider p) {
    if (!valid_path(path)) return log_error("asset provider refused for bad path '%s'", path);
    providers_[path] = Provider{Kind::SCENE, std::move(p), nullptr, nullptr};
    // The cached scene came from the earlier source; without this, load_scene would keep returning
    // it.
    scenes_.erase(path);
}

void AssetLibrary::register_image(const std::string& path, ImageProvider p) {
    if (!valid_path(path)) return log_error("asset provider refused for bad path '%s'", path);
    providers_[path] = Provider{Kind::IMAGE, nullptr, std::move(p), nullptr};
    images_.erase(path);
    // Textures are made from the picture at the same path, so they go stale together with it.
    textures_.erase(path);
}

void AssetLibrary::register_bytes(const std::string& path, BytesProvider p) {
    if (!valid_path(path)) return log_error("asset provider refused for bad path '%s'", path);
    providers_[path] = Provider{Kind::BYTES, nullptr, nullptr, std::move(p)};
}

bool AssetLibrary::has_provider(const std::string& path) const {
    return providers_.count(path) != 0;
}

// Returns a copy of the paths and kinds, so a caller may run providers while walking it even if
// they register more.
std::vector<std::pair<std::string, AssetLibrary::Kind>> AssetLibrary::providers() const {
    std::vector<std::pair<std::string, Kind>> out;
    for (const auto& [k, v] : providers_) out.emplace_back(k, v.kind);
    return out;
}

void AssetLibrary::set_search_roots(std::vector<std::string> roots) {
    roots_ = std::move(roots);
    // Cached assets may have come from files under the old roots.
    clear_cache();
}

// Roots are tried in order and the first that has the file wins. An empty result means a bad path
// or no such file.
std::string AssetLibrary::find_file(const std::string& path) const {
    if (!valid_path(path)) return "";
    for (const auto& r : roots_) {
        std::string f = r + "/" + path;
        if (files::exists(f)) return f;
    }
    return "";
}

void AssetLibrary::clear_cache() {
    scenes_.clear();
    images_.clear();
    textures_.clear();
}

// The caches go too, or assets built by the removed providers would still be served.
void AssetLibrary::reset() {
    clear_cache();
    providers_.clear();
}

SceneAssetRef AssetLibrary::load_scene(const std::string& path, std::string* err) {
    if (!valid_path(path)) {
        fail(err, "bad asset path '" + path + "'");
        return nullptr;
    }
    if (auto it = scenes_.find(path); it != scenes_.end()) return it->second;
    SceneAssetRef a = read_scene(path, err);
    // Only successes are kept, so a failed path is tried again on the next call.
    if (a) scenes_[path] = a;
    return a;
}

// Expects a path that has already been checked, and leaves the caching to its callers. The path's
// ending, in any case, decides between binary and text glTF.
SceneAssetRef AssetLibrary::read_scene(const std::string& path, std::string* err) {
    if (std::string file = find_file(path); !file.empty()) {
        std::string data, e;
        if (!files::read_file(file, data, MAX_FILE_BYTES, &e)) {
            fail(err, "cannot read " + path + ": " + e);
            return nullptr;
        }
        bool glb = ends_with(path, ".glb");
        if (!glb && !ends_with(path, ".gltf")) {
            fail(err, "not a glTF file: " + path);
            return nullptr;
        }
        std::shared_ptr<SceneAsset> a = import_gltf(data, glb, stem(path), &e);
        if (!a) fail(err, path + ": " + e);
        return a;
    }
    return build_scene(path, err);
}

// Uses a cached scene if there is one but never adds to the cache, so an asset read here is not
// held by the library afterwards.
std::unique_ptr<Node3D> AssetLibrary::instantiate_uncached(const std::string& path, std::string* err) {
    if (!valid_path(path)) {
        fail(err, "bad asset path '" + path + "'");
        return nullptr;
    }
    if (auto it = scenes_.find(path); it != scenes_.end()) return it->second->instantiate();
    SceneAssetRef a = read_scene(path, err);
    return a ? a->instantiate() : nullptr;
}

std::unique_ptr<Node3D> AssetLibrary::instantiate(const std::string& path, std::string* err) {
    SceneAssetRef a = load_scene(path, err);
    return a ? a->instantiate() : nullptr;
}

std::shared_ptr<const Image> AssetLibrary::load_image(const std::string& path, std::string* err) {
    if (!valid_path(path)) {
        fail(err, "bad asset path '" + path + "'");
        return nullptr;
    }
    if (auto it = images_.find(path); it != images_.end()) {
        // The cache holds pictures weakly: once the last user lets go, lock() gives null and the
        // picture is loaded again below.
        if (auto kept = it->second.lock()) return kept;
    }
    auto img = std::make_shared<Image>();
    if (std::string file = find_file(path); !file.empty()) {
        std::string data, e;
        // A failed read skips the decoding, so e holds the reason of the step that failed.
        if (!files::read_file(file, data, MAX_FILE_BYTES, &e) || !decode_image(data, *img, &e)) {
            fail(err, path + ": " + e);
            return nullptr;
        }
    } else if (!build_image(path, *img, err)) {
        return nullptr;
    }
    images_[path] = img;
    return img;
}

TextureRef AssetLibrary::load_texture(const std::string& path, std::string* err) {
    // No path check is needed first: load_image refuses bad paths, so none of them ever gets into
    // textures_.
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto img = load_image(path, err);
    if (!img) return nullptr;
    // Made without a display too: the pixels go up on first use.
    TextureRef t = make_texture(img->width, img->height, img->pixels.data(), {true, true, true});
    if (t) {
        // The texture then keeps its picture alive. Without this, images_ alone would not, as its
        // entries are weak.
        if (keep_pictures) t->source = img;
        textures_[path] = t;
    }
    return t;
}

// Nothing is cached: each call reads the file or runs the provider again. Clearing out first means
// a refused path or a missing provider leaves it empty.
bool AssetLibrary::load_bytes(const std::string& path, std::string& out, std::string* err) {
    out.clear();
    if (!valid_path(path)) {
        fail(err, "bad asset path '" + path + "'");
        return false;
    }
    if (std::string file = find_file(path); !file.empty()) {
        std::string e;
        if (!files::read_file(file, out, MAX_FILE_BYTES, &e)) {
            fail(err, path + ": " + e);
            return false;
        }
        return true;
    }
    return build_bytes(path, out, err);
}

// Goes straight to the provider, past files and cache, so each call builds a new asset. A path
// registered under another kind counts as missing.
std::shared_ptr<SceneAsset> AssetLibrary::build_scene(const std::string& path, std::string* err) {
    auto it = providers_.find(path);
    if (it == providers_.end() || it->second.kind != Kind::SCENE) {
        fail(err, "no such asset: " + path);
        return nullptr;
    }
    std::shared_ptr<SceneAsset> a = it->second.scene();
    if (!a) {
        fail(err, "provider built nothing for " + path);
        return nullptr;
    }
    // Gives the asset the name a file at this path would pass to import_gltf: "props/lamp.glb"
    // becomes "lamp".
    if (a->name.empty()) a->name = stem(path);
    return a;
}

bool AssetLibrary::build_image(const std::string& path, Image& out, std::string* err) {
    auto it = providers_.find(path);
    if (it == providers_.end() || it->second.kind != Kind::IMAGE) {
        fail(err, "no such asset: " + path);
        return false;
    }
    out = it->second.image();
    // The pixels must fill the picture exactly at 4 bytes each: 64 by 32 needs 8192. The cast
    // makes the product size_t, so large sizes do not overflow int.
    if (out.empty() || out.pixels.size() != size_t(out.width) * out.height * 4) {
        fail(err, "provider built no picture for " + path);
        return false;
    }
    return true;
}

bool AssetLibrary::build_bytes(const std::string& path, std::string& out, std::string* err) {
    auto it = providers_.find(path);
    if (it == providers_.end() || it->second.kind != Kind::BYTES) {
        fail(err, "no such asset: " + path);
        return false;
    }
    // An empty string is a valid result here, unlike an empty picture or a null scene.
    out = it->second.bytes();
    return true;
}

}  // namespace eng
