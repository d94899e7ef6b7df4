#include "content/content_registry.h"

#include <functional>
#include <memory>

#include "content/models/boats.h"
#include "content/models/figures.h"
#include "content/models/props.h"
#include "content/rig/rig_models.h"
#include "content/world/world_assets.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/scene_asset.h"

namespace game {

namespace {

using Builder = std::function<std::unique_ptr<eng::Node3D>()>;

struct Entry {
    std::string path;
    Builder build;
};

std::vector<Entry> entries() {
    std::vector<Entry> out;
    out.push_back({"assets/models/trawler.glb", [] { return boat_models::build_boat("starter"); }});
    for (const char* id : {"swift", "mule", "tide"}) {
        std::string key = id;
        out.push_back({"assets/models/fleet/" + key + ".glb",
                       [key] { return boat_models::build_boat(key); }});
    }
    for (const char* id : {"hull_reinforced", "engine_turbo", "salvage_crane"}) {
        std::string key = id;
        out.push_back({"assets/models/boat_upgrades/" + key + ".glb",
                       [key] { return boat_models::build_upgrade(key); }});
    }
    for (const std::string& key : figure_models::figure_keys())
        out.push_back({figure_models::figure_path(key),
                       [key] { return figure_models::build_named_figure(key); }});
    out.push_back(
        {"assets/models/island_trade_post.glb", [] { return prop_models::build_trade_post(); }});
    out.push_back(
        {"assets/models/treasure_cache.glb", [] { return prop_models::build_treasure_cache(); }});
    out.push_back(
        {"assets/models/merchant_cutter.glb", [] { return prop_models::build_merchant_cutter(); }});
    out.push_back({"assets/models/sea_gull.glb", [] { return prop_models::build_sea_gull(); }});
    return out;
}

}  // namespace

const std::vector<std::string>& model_asset_paths() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out;
        for (const auto& e : entries()) out.push_back(e.path);
        return out;
    }();
    return k;
}

void register_content_assets(eng::AssetLibrary& library) {
    for (auto& e : entries()) {
        Builder build = e.build;
        library.register_scene(e.path, [build]() -> std::shared_ptr<eng::SceneAsset> {
            std::unique_ptr<eng::Node3D> root = build();
            if (!root) return nullptr;
            return eng::SceneAsset::from_tree(*root);
        });
    }
    register_world_assets(library);
    rig_models::register_rig_assets(library);
}

}  // namespace game
