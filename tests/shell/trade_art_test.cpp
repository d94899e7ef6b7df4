// The trade look: picture lookup order, fallback and cache, the theme and swatch values, the
// retexturing of shop models and their signs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "shell/collection_icons.h"
#include "shell/trade_art.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Checks which picture TradeArt serves for an id, what it caches, the values of its theme and
// swatches, and the materials and sign it puts on shop models. The picture tests share one
// library, filled with registered pictures and pointed at a folder of damaged files, and mostly
// recognise the served picture by its width. An id requested in one test stays cached for the
// next, so tests that depend on a first request use ids of their own or make that request before
// changing anything. The model tests each start with a new library.
const char* SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8" fill="#f00"/></svg>)";

// Pictures of distinct sizes, so a texture's width tells which file served it.
void picture(eng::AssetLibrary& lib, const std::string& path, int side) {
    // The library runs this builder when the picture is loaded, after this function has returned,
    // so side is captured by value.
    lib.register_image(path, [side] { return eng::Image(side, side, 0xff0000ffu); });
}
// The 8 × 8 drawing comes back as a texture 128 px wide. No registered PNG has that width, so 128
// in a test means that the vector was served.
void vector(eng::AssetLibrary& lib, const std::string& path) {
    lib.register_bytes(path, [] { return std::string(SVG); });
}

class TradeArtPictures : public ::testing::Test {
  protected:
    // Runs once for the whole suite, which is why the library and its folder are static.
    static void SetUpTestSuite() {
        root_ = fs::path(::testing::TempDir()) / "trade_art_pictures";
        // Both folders must exist before the files are written: an ofstream that cannot open its
        // file reports nothing, and the damaged pictures would simply be absent.
        fs::create_directories(root_ / "assets/trade");
        fs::create_directories(root_ / "assets/ui/navigation");
        // Damaged files: a truncated PNG and text that is no SVG.
        std::ofstream(root_ / "assets/trade/t_damaged.png") << "\x89PNG\r\n broken";
        std::ofstream(root_ / "assets/ui/navigation/t_bad_vector.svg") << "not a picture";
        // LookupOrderAndFallback relies on this one being unreadable when it asks for the
        // fallback.
        std::ofstream(root_ / "assets/trade/fish.png") << "also broken";
        lib_ = std::make_unique<eng::AssetLibrary>();
        eng::AssetLibrary& lib = *lib_;
        // Lets the library find the damaged files under the same relative paths that the
        // registered pictures use.
        lib.set_search_roots({root_.string()});
        // Shares its id with the damaged navigation icon above, so width 21 shows that the search
        // went on after the failure.
        picture(lib, "assets/trade/t_bad_vector.png", 21);
        vector(lib, "assets/ui/navigation/t_both.svg");
        picture(lib, "assets/trade/t_both.png", 20);
        picture(lib, "assets/trade/t_png.png", 22);
        picture(lib, "assets/trade/t_png_svg.png", 23);
        vector(lib, "assets/trade/t_png_svg.svg");
        vector(lib, "assets/trade/t_svg.svg");
        // Registered under the trade folder and in the rod gallery with widths 24 and 40, so the
        // width tells which folder won.
        picture(lib, "assets/trade/gear_christmas.png", 24);
        picture(lib, "assets/ui/rod_gallery/christmas.png", 40);
        // Serves the id gear_mid: a rod's gallery file need not carry the name of its id.
        picture(lib, "assets/ui/rod_gallery/bluefin.png", 41);
    }
    // The static pointer would otherwise keep the library until the program exits.
    static void TearDownTestSuite() { lib_.reset(); }
    static fs::path root_;
    // The suite's library: what one test cached, the next sees.
    static std::unique_ptr<eng::AssetLibrary> lib_;
};
fs::path TradeArtPictures::root_;
std::unique_ptr<eng::AssetLibrary> TradeArtPictures::lib_;

TEST_F(TradeArtPictures, LookupOrderAndFallback) {
    // A damaged fish picture on disk: even the fallback must still give a picture.
    eng::TextureRef fallback = TradeArt::texture(*lib_, "t_nothing_at_all");
    ASSERT_TRUE(fallback);
    EXPECT_GT(fallback->width(), 0);

    struct Case {
        const char* id;
        int width;  // 0: the fallback picture
    };
    const Case cases[] = {
        {"t_both", 128},         // navigation icon before the trade picture
        {"t_png", 22},           //
        {"t_png_svg", 23},       // png before svg
        {"t_svg", 128},          //
        {"t_damaged", 0},        // unreadable file: falls back, no crash
        {"t_bad_vector", 21},    // unreadable navigation icon: the next picture serves
        {"gear_christmas", 40},  // rods take the gallery picture, not the trade one
        {"gear_mid", 41},
        {"gear_basic", 0},  // no gallery picture yet
        {"fish_unknown_shiny", 0},
    };
    for (const Case& c : cases) {
        eng::TextureRef t = TradeArt::texture(*lib_, c.id);
        ASSERT_TRUE(t) << c.id;
        // Compared as the same texture, not by width: a fallback of some other origin could happen
        // to have an equal width.
        if (c.width == 0)
            EXPECT_EQ(t, fallback) << c.id;
        else
            EXPECT_EQ(t->width(), c.width) << c.id;
        // Holds for the ids that fell back as well, so a failed search is remembered like a
        // successful one.
        EXPECT_TRUE(TradeArt::cached(*lib_, c.id)) << c.id;
    }
}

TEST_F(TradeArtPictures, CachedForTheRunIncludingTheFallback) {
    // Nothing is registered under this id yet, so the fallback is what gets cached. The picture
    // registered next comes too late to replace it.
    eng::TextureRef first = TradeArt::texture(*lib_, "t_late");
    picture(*lib_, "assets/trade/t_late.png", 30);  // appears after the first request
    EXPECT_EQ(TradeArt::texture(*lib_, "t_late"), first);
    // The request has to come before the 31 px picture is registered. Run alone, this test would
    // otherwise cache 31 and fail the width check below.
    eng::TextureRef png = TradeArt::texture(*lib_, "t_png");
    picture(*lib_, "assets/trade/t_png.png", 31);
    EXPECT_EQ(TradeArt::texture(*lib_, "t_png"), png);
    EXPECT_EQ(TradeArt::texture(*lib_, "t_png")->width(), 22);
}

// The panel's pictures go to the GPU and nowhere else: neither the library nor the texture
// keeps the decoded picture (two dozen fish were over 20 MB of copies).
TEST_F(TradeArtPictures, NoDecodedCopyOutlivesTheTexture) {
    int built = 0;
    // The builder counts its runs, which makes every decoding visible. The id belongs to this test
    // alone, so the first request cannot be answered from the cache.
    lib_->register_image("assets/trade/t_once.png", [&built] {
        ++built;
        return eng::Image(48, 48, 0x00ff00ffu);
    });
    eng::TextureRef t = TradeArt::texture(*lib_, "t_once");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 48);
    // The texture holds no link back to the decoded picture.
    EXPECT_EQ(t->source, nullptr);
    EXPECT_EQ(built, 1);
    // Had anything kept the picture, the library would hand back the same one unbuilt.
    EXPECT_NE(lib_->load_image("assets/trade/t_once.png"), nullptr);
    EXPECT_EQ(built, 2);
}

TEST_F(TradeArtPictures, TheTreesLibraryServesAndOffATreeATileStandsIn) {
    eng::SceneTree tree{true};
    // This form of shared_ptr has an empty owner: it points at the suite's library without owning
    // it, so destroying the tree leaves the library alive for the other tests. The library must
    // therefore outlive the tree.
    eng::AssetLibrary::install(tree, std::shared_ptr<eng::AssetLibrary>(std::shared_ptr<void>(), lib_.get()));
    tree.set_scene_now(std::make_unique<eng::Node>("Main"));
    EXPECT_EQ(TradeArt::texture(tree.current_scene(), "t_png"), TradeArt::texture(*lib_, "t_png"));
    // A node outside any tree has no library to reach, yet the caller still gets a usable texture,
    // distinct from the real picture.
    eng::Node loose("Loose");
    eng::TextureRef tile = TradeArt::texture(&loose, "t_png");
    ASSERT_TRUE(tile);
    EXPECT_NE(tile, TradeArt::texture(*lib_, "t_png"));
}

TEST_F(TradeArtPictures, CollectionIdsAreHandedOnAndNotCachedHere) {
    eng::TextureRef t = TradeArt::texture(*lib_, "collection_codex");
    // The part after "collection_" is the id that CollectionIcons knows, and the texture is the
    // very one it returns. TradeArt records nothing for it, as the last check shows.
    EXPECT_EQ(t, CollectionIcons::icon("codex"));
    EXPECT_EQ(t->width(), CollectionIcons::SIDE);
    EXPECT_FALSE(TradeArt::cached(*lib_, "collection_codex"));
}

TEST(TradeArtTables, RowsAndLookup) {
    EXPECT_EQ(TradeArt::icon_for(TradeArt::SHOP_ICONS, "merchant"), "shop_merchant");
    EXPECT_EQ(TradeArt::icon_for(TradeArt::ITEM_ICONS, "thirst"), "water");
    EXPECT_EQ(TradeArt::icon_for(TradeArt::ITEM_ICONS, "hull"), "repair");
    EXPECT_EQ(TradeArt::icon_for(TradeArt::EQUIPMENT_ICONS, "gear_frontier"), "gear_frontier");
    // An unknown key gives an empty string, so a caller can tell a missing row without an error.
    EXPECT_EQ(TradeArt::icon_for(TradeArt::ITEM_ICONS, "nothing"), "");
}

// With only a fill given, the border is #63756b, the corners have radius 1 and the margins are 12
// px at the sides and 8 above and below. The optional arguments are the border colour and the
// corner radius.
TEST(TradeArtSwatch, ValuesAndFreshBoxes) {
    auto a = TradeArt::swatch(eng::Color::hex("#112233"));
    EXPECT_EQ(a->bg_color, eng::Color::hex("#112233"));
    EXPECT_EQ(a->border_color, eng::Color::hex("#63756b"));
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(a->border_width[s], 1.0f);
        EXPECT_EQ(a->corner_radius[s], 1.0f);
    }
    EXPECT_EQ(a->margin(eng::SIDE_LEFT), 12.0f);
    EXPECT_EQ(a->margin(eng::SIDE_RIGHT), 12.0f);
    EXPECT_EQ(a->margin(eng::SIDE_TOP), 8.0f);
    EXPECT_EQ(a->margin(eng::SIDE_BOTTOM), 8.0f);
    auto b = TradeArt::swatch(eng::Color::hex("#112233"), eng::Color::hex("#ffffff"), 4);
    EXPECT_EQ(b->corner_radius[2], 4.0f);
    // Changing one box must not reach the next: were swatches shared, the call below would report
    // a margin of 0 instead of 12.
    b->set_content_margin_all(0);
    EXPECT_EQ(TradeArt::swatch(eng::Color::hex("#112233"))->margin(eng::SIDE_LEFT), 12.0f);
}

TEST(TradeArtTheme, SharedAndItsValues) {
    const eng::ThemeRef& t = TradeArt::theme();
    // Every caller gets the same theme object, so an edit made through it would show everywhere.
    // Whoever needs other values works on a duplicate, as the end of this test does.
    EXPECT_EQ(t.get(), TradeArt::theme().get());
    EXPECT_EQ(t->default_font_size, 16);
    ASSERT_TRUE(t->default_font);

    struct Box {
        const char* name;
        const char* type;
        const char* fill;
        const char* border;
        float border_width;
    };
    const Box boxes[] = {
        {"normal", "Button", "#354a43", "#63756b", 1},
        {"hover", "Button", "#506754", "#c6b47d", 1},
        {"pressed", "Button", "#22332e", "#d3bd7d", 1},
        {"disabled", "Button", "#2e3432", "#494e48", 1},
        {"focus", "Button", "#00000000", "#efd191", 2},
        {"tab_selected", "TabBar", "#496254", "#c3b98b", 1},
        {"tab_unselected", "TabBar", "#252f2d", "#48574f", 1},
        {"tab_hovered", "TabBar", "#3e5347", "#a6b298", 1},
        {"background", "ProgressBar", "#1b2522", "#63756b", 1},
        {"fill", "ProgressBar", "#bba66d", "#cdbf8d", 1},
        {"scroll", "VScrollBar", "#202824", "#202824", 1},
        {"grabber", "VScrollBar", "#69765e", "#69765e", 1},
        {"grabber_highlight", "VScrollBar", "#b3b98b", "#63756b", 1},
        {"panel", "TooltipPanel", "#252e29", "#aa9869", 1},
    };
    for (const Box& b : boxes) {
        // The colours and widths exist only on the flat kind of box, so the cast also checks that
        // the theme uses that kind.
        auto box = std::dynamic_pointer_cast<eng::StyleBoxFlat>(t->get_stylebox(b.name, b.type));
        ASSERT_TRUE(box) << b.type << "/" << b.name;
        EXPECT_EQ(box->bg_color, eng::Color::hex(b.fill)) << b.type << "/" << b.name;
        EXPECT_EQ(box->border_color, eng::Color::hex(b.border)) << b.type << "/" << b.name;
        EXPECT_EQ(box->border_width[0], b.border_width) << b.type << "/" << b.name;
        EXPECT_EQ(box->corner_radius[0], 1.0f) << b.type << "/" << b.name;
    }
    // Boxes of the scroll bar have their own margins: none at the top and 3 px at the left.
    for (const char* name : {"scroll", "grabber", "grabber_highlight"}) {
        auto box = t->get_stylebox(name, "VScrollBar");
        EXPECT_EQ(box->margin(eng::SIDE_TOP), 0.0f);
        EXPECT_EQ(box->margin(eng::SIDE_LEFT), 3.0f);
    }
    struct Text {
        const char* name;
        const char* type;
        const char* color;
    };
    const Text texts[] = {
        {"font_color", "Button", "#ece9d8"},         {"font_hover_color", "Button", "#fff5cc"},
        {"font_disabled_color", "Button", "#90978e"}, {"font_selected_color", "TabBar", "#fff1c8"},
        {"font_unselected_color", "TabBar", "#b6c3b8"},
    };
    for (const Text& x : texts) EXPECT_EQ(t->get_color(x.name, x.type), eng::Color::hex(x.color)) << x.name;
    // The theme sets no colour of its own for pressed button text.
    EXPECT_FALSE(t->has_color("font_pressed_color", "Button"));
    EXPECT_EQ(t->get_font_size("font_size", "TabBar"), 15);
    EXPECT_EQ(t->get_constant("icon_max_width", "TabBar"), 23);

    auto copy = t->duplicate();
    copy->default_font_size = 30;
    copy->get_stylebox("normal", "Button");
    // Styleboxes come back as shared pointers. If duplicate() copied only those pointers, turning
    // this box white would turn the shared theme's buttons white too; the checks below require
    // #354a43 to survive.
    std::dynamic_pointer_cast<eng::StyleBoxFlat>(copy->get_stylebox("normal", "Button"))->bg_color =
        eng::Color::hex("#ffffff");
    EXPECT_EQ(TradeArt::theme()->default_font_size, 16);
    EXPECT_EQ(std::dynamic_pointer_cast<eng::StyleBoxFlat>(t->get_stylebox("normal", "Button"))->bg_color,
              eng::Color::hex("#354a43"));
}

// Case is ignored. Iron must be the whole name, so "cast iron" gives nothing, while the wood and
// canvas words count anywhere in it. A name with both timber and canvas is wood, so the order of
// the tests inside material_kind() matters. An unknown or empty name gives an empty kind.
TEST(TradeArtModels, MaterialNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Iron", "iron"},          {"IRON", "iron"},          {"cast iron", ""},
        {"Old Timber", "wood"},    {"deck PLANKS", "wood"},   {"Canvas awning", "canvas"},
        {"timber and canvas", "wood"}, {"navigation paper chart", "paper"},
        {"Navigation Paper", "paper"}, {"glass", ""},          {"", ""},
    };
    for (auto [name, kind] : cases) EXPECT_EQ(TradeArt::material_kind(name), kind) << name;
}

TEST(TradeArtModels, ApplyModelOverridesOnlyStandardMaterialsItKnows) {
    eng::AssetLibrary lib;
    eng::Node3D model("Shop");
    // Gives the node and its material the same name. The nested node further down is called "Deep"
    // and only its material names paper, which shows that the material's name decides.
    auto add = [&](const char* name, eng::MaterialRef m) {
        m->name = name;
        auto* mi = model.add_child<eng::MeshInstance3D>(name);
        mi->set_mesh(eng::primitives::make_mesh(eng::primitives::box(), m));
        return mi;
    };
    auto timber = std::make_shared<eng::StandardMaterial>();
    auto* wood = add("Timber", timber);
    auto* iron = add("iron", std::make_shared<eng::StandardMaterial>());
    auto* glass = add("glass", std::make_shared<eng::StandardMaterial>());
    // Canvas is a known kind, but this is a shader material, so it has to be left alone. The glass
    // above is the opposite case: a standard material of no known kind.
    auto* shader = add("canvas", std::make_shared<eng::ShaderMaterial>());
    // Deeper in the tree too.
    auto* deep = wood->add_child<eng::MeshInstance3D>("Deep");
    auto paper = std::make_shared<eng::StandardMaterial>();
    paper->name = "navigation paper";
    deep->set_mesh(eng::primitives::make_mesh(eng::primitives::box(), paper));

    TradeArt::apply_model(&lib, &model);

    // Null both when there is no override and when it is not a standard material, so each
    // ASSERT_TRUE below checks the two at once, before the pointer is used.
    auto got = [](eng::MeshInstance3D* mi) {
        return std::dynamic_pointer_cast<eng::StandardMaterial>(mi->surface_override_material(0));
    };
    ASSERT_TRUE(got(wood));
    EXPECT_TRUE(got(wood)->triplanar);
    EXPECT_FLOAT_EQ(got(wood)->uv_scale.x, 0.45f);
    // The red part of the tint is 0xc5 = 197, so about 0.773: the value is kept as written,
    // without conversion to linear light.
    EXPECT_NEAR(got(wood)->albedo.r, 0xc5 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(got(wood)->roughness, 0.88f);
    // Compared with what texture() returns for the same library, so the check holds whether a real
    // picture or the fallback is served.
    EXPECT_EQ(got(wood)->albedo_texture, TradeArt::texture(lib, "wood"));
    EXPECT_FALSE(timber->triplanar);  // the imported material itself is untouched
    ASSERT_TRUE(got(iron));
    EXPECT_FLOAT_EQ(got(iron)->uv_scale.x, 0.65f);
    // White leaves the iron texture's colours as they are, whereas wood is tinted.
    EXPECT_EQ(got(iron)->albedo, glm::vec4(1.0f));
    ASSERT_TRUE(got(deep));
    EXPECT_EQ(got(deep)->albedo_texture, TradeArt::texture(lib, "paper"));
    EXPECT_FALSE(glass->surface_override_material(0));
    EXPECT_FALSE(shader->surface_override_material(0));
}

TEST(TradeArtModels, SignIsAFixedLitEmblem) {
    eng::AssetLibrary lib;
    eng::Node3D model("Shop");
    // The sign becomes a child of the model, so it moves with the shop, and the position given is
    // relative to the model.
    eng::MeshInstance3D* sign = TradeArt::add_sign(&lib, &model, "shop_harbor", {0, 2.38f, 2.58f}, 0.0027f);
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->name(), "ShopEmblem");
    EXPECT_EQ(sign->parent(), &model);
    EXPECT_EQ(sign->position(), glm::vec3(0, 2.38f, 2.58f));
    // Read from the mesh itself: the sign carries its material there, not as an override like the
    // retextured parts.
    auto m = std::dynamic_pointer_cast<eng::StandardMaterial>(sign->mesh()->surface_material(0));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->albedo_texture, TradeArt::texture(lib, "shop_harbor"));
    // Without billboarding the emblem keeps its place on the shop front instead of turning to the
    // camera, and being shaded it takes the scene's light.
    EXPECT_FALSE(m->billboard);
    EXPECT_FALSE(m->unshaded);
}

// The scale is the shorter side over 720, whichever way the screen is held: 540 × 960 and 960 ×
// 540 both give 540 / 720 = 0.75. An empty viewport gives 1, not 0, so nothing is scaled away
// before the size is known.
TEST(TradeArtLayout, ContentScaleKeepsASevenTwentyShortSide) {
    const std::pair<eng::Vec2, float> cases[] = {
        {{1280, 720}, 1.0f}, {{540, 960}, 0.75f}, {{1920, 1080}, 1.5f},
        {{800, 600}, 600.0f / 720.0f}, {{960, 540}, 0.75f}, {{0, 0}, 1.0f},
    };
    for (auto [vp, s] : cases) EXPECT_FLOAT_EQ(TradeArt::content_scale(vp), s) << vp.x << "x" << vp.y;
}

}  // namespace
}  // namespace game
