#pragma once
// Loading by path with a cache. A real file at the path (under a search root) wins;
// otherwise the provider registered for that path builds the asset in code.
// Paths are relative ("assets/models/boat.glb"); ".." and absolute paths are refused.
//
// A service on the scene tree: the app installs its library where it makes the tree, each
// test its own. Nodes reach it through their tree (AssetLibrary::of), free functions take it
// from their caller, and the library knows the trees it is on.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/scene_asset.h"
#include "engine/core/node.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {

class Node;
class SceneTree;

class AssetLibrary {
  public:
    static constexpr const char* SERVICE_NAME = "AssetLibrary";
    using SceneProvider = std::function<std::shared_ptr<SceneAsset>()>;
    using ImageProvider = std::function<Image()>;
    using BytesProvider = std::function<std::string()>;
    enum class Kind { SCENE, IMAGE, BYTES };

    AssetLibrary();
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    // The library installed on the tree of `any` (or on `tree`), or null.
    static AssetLibrary* of(const Node* any);
    static AssetLibrary* of(const SceneTree* tree);
    // Puts `library` (a new one when null) on the tree; a tree that has a library keeps it.
    // Trees may share one library (a test's, kept for its whole run).
    static AssetLibrary& install(SceneTree& tree, std::shared_ptr<AssetLibrary> library = nullptr);
    // A running tree the library is installed on (the first such), or null: a provider that
    // draws (a picture of the game's own models) draws with that tree's renderer.
    SceneTree* tree() const;

    // Later registrations for the same path replace earlier ones (and drop its cache).
    void register_scene(const std::string& path, SceneProvider p);
    void register_image(const std::string& path, ImageProvider p);
    void register_bytes(const std::string& path, BytesProvider p);
    bool has_provider(const std::string& path) const;
    // Every provider path with its kind, in path order.
    std::vector<std::pair<std::string, Kind>> providers() const;

    // glTF (.glb/.gltf) files or scene providers.
    SceneAssetRef load_scene(const std::string& path, std::string* err = nullptr);
    // A fresh node tree of the scene (null on failure).
    std::unique_ptr<Node3D> instantiate(const std::string& path, std::string* err = nullptr);
    // The same, but a scene not cached yet is built for this one tree and not kept: a picture
    // of a model that is seldom drawn holds its meshes (and their GPU copies) only while it
    // is taken.
    std::unique_ptr<Node3D> instantiate_uncached(const std::string& path, std::string* err = nullptr);
    // PNG/JPEG files or image providers. The decoded picture is shared while anyone holds
    // it (a texture's source, a caller) and freed with the last holder: a picture that only
    // went up to the GPU keeps no CPU copy here.
    std::shared_ptr<const Image> load_image(const std::string& path, std::string* err = nullptr);
    // The image as a texture (cached; uploaded on first use once a GL context exists). Its
    // picture stays on the CPU side only with keep_pictures (as its source, for export).
    TextureRef load_texture(const std::string& path, std::string* err = nullptr);
    bool keep_pictures = false;
    // Raw bytes of a file or a bytes provider (sounds, data).
    bool load_bytes(const std::string& path, std::string& out, std::string* err = nullptr);

    // Runs the provider itself (no file lookup, no cache); for export and checks.
    std::shared_ptr<SceneAsset> build_scene(const std::string& path, std::string* err = nullptr);
    bool build_image(const std::string& path, Image& out, std::string* err = nullptr);
    bool build_bytes(const std::string& path, std::string& out, std::string* err = nullptr);

    // Folders searched for real files, in order (default: the source tree).
    void set_search_roots(std::vector<std::string> roots);
    const std::vector<std::string>& search_roots() const { return roots_; }
    // The real file for `path`, or "" when none exists.
    std::string find_file(const std::string& path) const;
    void clear_cache();
    // Drops every provider and cache entry (tests); what is attached stays.
    void reset();

    // What a layer above keeps per library (the sound registry, the generation switch): made
    // on first use, kept as long as the library. Safe off the main thread.
    template <typename T>
    T& attached() {
        std::lock_guard<std::mutex> lock(attached_mutex_);
        std::shared_ptr<void>& slot = attached_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    static bool valid_path(const std::string& path);
    static constexpr size_t MAX_FILE_BYTES = 256u << 20;

  private:
    SceneAssetRef read_scene(const std::string& path, std::string* err);
    struct Provider {
        Kind kind;
        SceneProvider scene;
        ImageProvider image;
        BytesProvider bytes;
    };
    std::map<std::string, Provider> providers_;
    std::map<std::string, SceneAssetRef> scenes_;
    std::map<std::string, std::weak_ptr<const Image>> images_;
    std::map<std::string, TextureRef> textures_;
    std::vector<std::string> roots_;
    mutable std::mutex trees_mutex_;
    std::vector<WeakRef<Node>> trees_;  // the services holding this library
    std::mutex attached_mutex_;
    std::map<std::type_index, std::shared_ptr<void>> attached_;
};

}  // namespace eng
