// The kit's pictures: every one is registered, draws and exports; every id the screens ask for
// has a picture of its own; the shop models take the kit's materials and signs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "content/content_registry.h"
#include "content/ui/ui_pictures.h"
#include "engine/assets/asset_export.h"
#include "engine/assets/asset_library.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/svg.h"
#include "shell/menu_art.h"
#include "shell/trade_art.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The tests share one library, filled before the first and dropped after the last. A test that
// needs another set of pictures, as the export test does, must build its own library and leave
// this one alone.
class UiPictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        lib_ = std::make_unique<eng::AssetLibrary>();
        register_content_assets(*lib_);
    }
    // Without this the library would live on until static destruction at exit.
    static void TearDownTestSuite() { lib_.reset(); }
    // The game's content, registered once for the suite.
    static std::unique_ptr<eng::AssetLibrary> lib_;
};
std::unique_ptr<eng::AssetLibrary> UiPictures::lib_;

int opaque_pixels(const eng::Image& img) {
    int n = 0;
    // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 reads alpha
    // alone; a pixel counts when it is more than half opaque.
    for (size_t i = 3; i < img.pixels.size(); i += 4) n += img.pixels[i] > 128;
    return n;
}

TEST_F(UiPictures, EveryPictureDraws) {
    eng::AssetLibrary& lib = *lib_;
    std::vector<std::string> paths;
    for (const auto& id : ui_pictures::trade_ids()) paths.push_back("assets/trade/" + id + ".png");
    for (std::string_view id : ui_pictures::MATERIAL_IDS)
        paths.push_back("assets/trade/" + std::string(id) + ".png");
    for (std::string_view id : MenuArt::ICON_IDS) paths.push_back("assets/menu/" + std::string(id) + ".png");
    for (const std::string& p : paths) {
        eng::Image img;
        ASSERT_TRUE(lib.build_image(p, img)) << p;
        // Catches pictures that build but come out almost blank: more than a fortieth of the area
        // must be covered, so a 128 x 128 picture needs over 409 pixels.
        EXPECT_GT(opaque_pixels(img), img.width * img.height / 40) << p;
    }
    // Navigation pictures are built as SVG text, so the test rasterises them itself; 40 or fewer
    // solid pixels out of 48 * 48 = 2304 fail.
    for (const auto& id : ui_pictures::navigation_ids()) {
        std::string svg;
        ASSERT_TRUE(lib.build_bytes("assets/ui/navigation/" + id + ".svg", svg)) << id;
        eng::Image img;
        EXPECT_EQ(eng::rasterize_svg(svg, 48, 48, img), "") << id;
        EXPECT_GT(opaque_pixels(img), 40) << id;
    }
    // Materials tile: the left and right columns match closely.
    for (std::string_view id : ui_pictures::MATERIAL_IDS) {
        eng::Image m = ui_pictures::material_image(id);
        // Keeps the worst green difference over all rows, so a single row with a visible seam is
        // enough to fail.
        int diff = 0;
        for (int y = 0; y < m.height; ++y)
            diff = std::max(diff, std::abs(int(m.at(0, y)[1]) - int(m.at(m.width - 1, y)[1])));
        EXPECT_LT(diff, 40) << id;
    }
}

TEST_F(UiPictures, ScreensFindTheirOwnPictures) {
    eng::TextureRef fallback = TradeArt::texture(*lib_, "fish_no_such_species");
    std::vector<std::string> ids = {"anchor", "coin", "map", "compass", "chest", "lantern", "book",
                                    "codex_rarity_desc", "codex_rarity_asc", "quest_cast_range",
                                    "quest_depth", "wood", "canvas", "iron", "paper",
                                    "bait_basic", "bait_mid", "bait_high"};
    // Read from the screens' own tables, so rows added there are checked without touching this
    // test.
    for (const auto& r : TradeArt::SHOP_ICONS) ids.emplace_back(r.icon);
    for (const auto& r : TradeArt::ITEM_ICONS) ids.emplace_back(r.icon);
    for (const char* b : {"starter", "swift", "mule", "tide"}) ids.push_back(std::string("boat_") + b);
    for (int i = 0; i < 4; ++i) ids.push_back("line_reel_" + std::to_string(i));
    for (const char* d : {"lantern", "coral", "arch"}) ids.push_back(std::string("decor_") + d);
    for (const std::string& id : ids) EXPECT_NE(TradeArt::texture(*lib_, id), fallback) << id;
    // The comparisons above mean something only if the fallback picture is itself registered.
    EXPECT_TRUE(lib_->has_provider(std::string(TradeArt::FALLBACK_PICTURE)));
    for (std::string_view id : MenuArt::ICON_IDS) EXPECT_GT(MenuArt::icon(*lib_, std::string(id))->width(), 0);
}

TEST_F(UiPictures, ExportWritesEveryKitPicture) {
    fs::path dir = fs::path(::testing::TempDir()) / "kit_export";
    // The folder may survive an earlier run; stale files would let the existence checks pass
    // without any export.
    fs::remove_all(dir);
    // Only the kit's own pictures: others (fish pictures) need a GL context to draw.
    eng::AssetLibrary lib;
    ui_pictures::register_ui_assets(lib);
    ASSERT_EQ(eng::export_assets(lib, dir.string()), 0);
    for (const char* p : {"assets/trade/fish.png", "assets/trade/wood.png", "assets/menu/wheel.png",
                          "assets/ui/navigation/wheel.svg", "assets/trade/shop_reef.png"})
        EXPECT_TRUE(fs::exists(dir / p)) << p;
}

// Walks the whole subtree and counts surfaces whose override material is triplanar with an albedo
// texture. Materials held only by the mesh are not counted, so an untouched model does not pass on
// its own textures.
int textured(eng::Node* n) {
    int count = 0;
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n); mi && mi->mesh())
        for (size_t i = 0; i < mi->mesh()->surface_count(); ++i)
            if (auto m = std::dynamic_pointer_cast<eng::StandardMaterial>(mi->surface_override_material(i)))
                count += m->triplanar && m->albedo_texture != nullptr;
    for (const auto& c : n->children()) count += textured(c.get());
    return count;
}

TEST_F(UiPictures, ShopModelsTakeTheKitMaterialsAndSigns) {
    for (const char* path : {"assets/models/island_trade_post.glb", "assets/models/merchant_cutter.glb",
                             "assets/models/treasure_cache.glb"}) {
        std::unique_ptr<eng::Node3D> model = lib_->instantiate(path);
        ASSERT_TRUE(model) << path;
        TradeArt::apply_model(lib_.get(), model.get());
        EXPECT_GT(textured(model.get()), 0) << path;
        auto* sign = TradeArt::add_sign(lib_.get(), model.get(), "shop_harbor", {0, 2.38f, 2.58f}, 0.0027f);
        ASSERT_TRUE(sign);
        // The returned sign is a raw pointer into the model's tree, found again by its name; it is
        // valid only while the model lives.
        EXPECT_EQ(model->find_child("ShopEmblem", false), sign);
    }
}

}  // namespace
}  // namespace game
