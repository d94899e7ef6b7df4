/*
 * Registers two named scenes, each with a function that builds its node tree and packs it into a
 * SceneAsset.
 */
#include "content/world/world_assets.h"

#include "content/world/fog_harbor.h"
#include "engine/assets/asset_library.h"

namespace game {

void register_world_assets(eng::AssetLibrary& library) {
    library.register_scene(HOME_ISLAND_MODEL, [] {
        auto model = build_home_island_model();
        return eng::SceneAsset::from_tree(*model);
    });
    // Holds library by reference, so the library must outlive this builder.
    library.register_scene(FOG_HARBOR_SCENE, [&library] {
        auto scene = build_fog_harbor(library);
        return eng::SceneAsset::from_tree(static_cast<const eng::Node3D&>(*scene));
    });
}

}  // namespace game
