#pragma once
// Loading by path with a cache. A real file at the path (under a search root) wins;
// otherwise the provider registered for that path builds the asset in code.
// Paths are relative ("assets/models/boat.glb"); ".." and absolute paths are refused.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/scene_asset.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {

class AssetLibrary {
  public:
    using SceneProvider = std::function<std::shared_ptr<SceneAsset>()>;
    using ImageProvider = std::function<Image()>;
    using BytesProvider = std::function<std::string()>;
    enum class Kind { SCENE, IMAGE, BYTES };

    static AssetLibrary& instance();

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
    // PNG/JPEG files or image providers. The decoded picture is shared while anyone holds
    // it (a texture's source, a caller) and freed with the last holder: a picture that only
    // went up to the GPU keeps no CPU copy here.
    std::shared_ptr<const Image> load_image(const std::string& path, std::string* err = nullptr);
    // The image as a texture (cached; uploaded on first use once a GL context exists).
    TextureRef load_texture(const std::string& path, std::string* err = nullptr);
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
    // Drops every provider and cache entry (tests).
    void reset();

    static bool valid_path(const std::string& path);
    static constexpr size_t MAX_FILE_BYTES = 256u << 20;

  private:
    AssetLibrary();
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
};

}  // namespace eng
