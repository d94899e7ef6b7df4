/*
 * Runs each registered provider, encodes what it builds and writes the result under the target
 * folder. One error string carries each asset through building, encoding, folder creation and
 * writing: a step that fails fills it, and the later ones are then skipped. A failed asset is
 * logged and counted, and the loop goes on to the next.
 */
#include "engine/assets/asset_export.h"

#include <cstdio>

#include "engine/assets/asset_library.h"
#include "engine/assets/gltf.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace {
// Case matters here: "A.PNG" does not count as ending in ".png" and gets the ending added.
bool has_suffix(const std::string& s, const std::string& suf) {
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}
std::string parent_dir(const std::string& p) {
    size_t a = p.find_last_of('/');
    return a == std::string::npos ? "." : p.substr(0, a);
}
}  // namespace

int export_assets(AssetLibrary& lib, const std::string& dir) {
    if (dir.empty()) {
        log_error("export: no target folder");
        return 1;
    }
    // Must be set before the providers run: load_texture then attaches the source picture to the
    // textures it makes. Textures already cached are returned as they were.
    lib.keep_pictures = true;
    int failures = 0, written = 0;
    for (const auto& [path, kind] : lib.providers()) {
        // Registration refused paths with ".." parts or a leading slash, so the target stays below
        // dir.
        std::string target = dir + "/" + path;
        std::string data, err;
        switch (kind) {
            case AssetLibrary::Kind::SCENE: {
                // The provider's own asset, not a file that may stand in for it.
                auto a = lib.build_scene(path, &err);
                if (a) {
                    bool text = has_suffix(path, ".gltf");
                    if (!text && !has_suffix(path, ".glb")) target += ".glb";
                    err = export_gltf(*a, !text, data);
                }
                break;
            }
            case AssetLibrary::Kind::IMAGE: {
                Image img;
                if (lib.build_image(path, img, &err)) {
                    if (!has_suffix(path, ".png")) target += ".png";
                    err = encode_png(img, data);
                }
                break;
            }
            case AssetLibrary::Kind::BYTES:
                lib.build_bytes(path, data, &err);
                break;
        }
        // Reached with err still empty only if building and encoding worked, so a failed asset
        // never replaces an existing file.
        if (err.empty()) err = files::make_dirs(parent_dir(target));
        if (err.empty()) err = files::write_atomic(target, data);
        if (!err.empty()) {
            log_error("export %s failed: %s", path, err);
            ++failures;
        } else {
            ++written;
        }
    }
    std::printf("exported %d assets to %s (%d failed)\n", written, dir.c_str(), failures);
    return failures ? 1 : 0;
}

}  // namespace eng
