// Every model registered, exported by --export-assets and read back through glTF intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "content/content_registry.h"
#include "engine/assets/asset_export.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/gltf.h"
#include "engine/core/files.h"

namespace game {
namespace {

std::vector<std::string> names(const eng::SceneAsset& a) {
    std::vector<std::string> out;
    for (const auto& n : a.nodes) out.push_back(n.name);
    std::sort(out.begin(), out.end());
    return out;
}

// Each node's name with its place (to the millimetre), so pivots keep their joints.
std::vector<std::string> placed(const eng::SceneAsset& a) {
    std::vector<std::string> out;
    for (const auto& n : a.nodes) {
        glm::ivec3 mm = glm::round(n.transform.origin * 1000.0f);
        out.push_back(n.name + "@" + std::to_string(mm.x) + "," + std::to_string(mm.y) + "," +
                      std::to_string(mm.z));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ModelExport, EveryModelIsRegisteredAndSurvivesTheExport) {
    eng::AssetLibrary lib;
    register_content_assets(lib);
    const auto& paths = model_asset_paths();
    ASSERT_EQ(paths.size(), 4u + 3u + 9u + 4u + 3u + 7u);  // the last: the opening film's sets and props
    std::string dir =
        std::string(std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "/tmp") +
        "/models_export";
    std::filesystem::remove_all(dir);
    eng::export_assets(lib, dir);  // the world's own assets are checked by their tests
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(lib.has_provider(path));
        auto built = lib.build_scene(path);
        ASSERT_NE(built, nullptr);
        // Loading by path gives the same model the game will place.
        auto placed_model = lib.instantiate(path);
        ASSERT_NE(placed_model, nullptr);
        EXPECT_EQ(placed_model->name(), built->nodes[built->roots.at(0)].name);
        std::string data;
        ASSERT_TRUE(eng::files::read_file(dir + "/" + path, data, 64u << 20));
        std::string err;
        auto back = eng::import_gltf(data, true, path, &err);
        ASSERT_NE(back, nullptr) << err;
        EXPECT_EQ(names(*back), names(*built));
        EXPECT_EQ(placed(*back), placed(*built));
        // Geometry comes back too, not just the names.
        size_t tris_built = 0, tris_back = 0;
        for (const auto& n : built->nodes) tris_built += n.mesh ? n.mesh->triangle_count() : 0;
        for (const auto& n : back->nodes) tris_back += n.mesh ? n.mesh->triangle_count() : 0;
        EXPECT_EQ(tris_back, tris_built);
        EXPECT_GT(tris_back, 0u);
    }
    lib.reset();
}

}  // namespace
}  // namespace game
