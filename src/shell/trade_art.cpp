/*
 * Turns picture ids into textures and builds the shared look of the panels from them. A lookup by
 * id passes through the cache attached to the asset library, then tries the candidate files, and
 * ends at the fish picture or a painted tile, so one missing file does not stop a panel from being
 * drawn. The model functions use the same lookup for shop surfaces and emblems. Modal cards take
 * two steps: add_modal_frame builds the nodes, and place_modal sizes them whenever the view is
 * known. The theme is separate from the library and is built once for the whole program.
 */
#include "shell/trade_art.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/containers.h"
#include "engine/ui/font.h"
#include "engine/ui/svg.h"
#include "engine/ui/widgets.h"
#include "shell/collection_icons.h"

namespace game::TradeArt {

namespace {

// Trade pictures drawn as vectors are rasterised at this size.
constexpr int SVG_SIDE = 128;

// The pictures handed out, kept with the library they came from.
struct Pictures {
    std::map<std::string, eng::TextureRef> by_id;
    // Stays null until some id first needs it, and while the file cannot be loaded.
    eng::TextureRef fish;
    eng::TextureRef painted;
};

// Hands out a reference, so what callers store here lands in the library's own cache and is not
// shared with another library.
Pictures& pictures(eng::AssetLibrary& lib) { return lib.attached<Pictures>(); }

// These ids are the non-empty results of material_kind. Their textures must repeat, because
// apply_model tiles them over surfaces of any size; icons are loaded without repeat.
bool is_material_id(std::string_view id) {
    return id == "wood" || id == "canvas" || id == "iron" || id == "paper";
}

eng::TextureRef from_image(const eng::Image& img, bool repeat) {
    auto tex = std::make_shared<eng::Texture>();
    eng::TextureOptions opt;
    opt.linear = true;
    opt.mipmaps = true;
    opt.repeat = repeat;
    // No CPU copy is kept: these pictures are never exported or read back.
    if (!tex->create(img.width, img.height, img.pixels.data(), opt)) return nullptr;
    return tex;
}

// Tested before loading so that a candidate that simply does not exist is passed over quietly;
// load_picture would log it as an error.
bool packed(eng::AssetLibrary& lib, const std::string& path) {
    return lib.has_provider(path) || !lib.find_file(path).empty();
}

// A packed picture as a texture; null (with a note in the log) when it cannot be read.
eng::TextureRef load_picture(eng::AssetLibrary& lib, const std::string& path, bool repeat) {
    std::string err;
    // Only a lower-case ".svg" ending takes the vector path; other names go to the image loader.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0) {
        std::string svg;
        eng::Image img;
        if (!lib.load_bytes(path, svg, &err)) {
            eng::log_error("picture %s: %s", path, err);
            return nullptr;
        }
        // The rasteriser reports through its return value: an empty string means success, so err
        // is overwritten here and tested straight after.
        err = eng::rasterize_svg(svg, SVG_SIDE, SVG_SIDE, img);
        if (!err.empty()) {
            eng::log_error("picture %s: %s", path, err);
            return nullptr;
        }
        return from_image(img, repeat);
    }
    auto img = lib.load_image(path, &err);
    if (!img || img->empty()) {
        // An image can load without an error text and still have no pixels, so the log gets a
        // reason of its own in that case.
        eng::log_error("picture %s: %s", path, err.empty() ? "empty picture" : err);
        return nullptr;
    }
    return from_image(*img, repeat);
}

// The last resort when even the fish picture is unreadable: a plain teal tile.
eng::TextureRef painted_fallback(Pictures& pics) {
    if (!pics.painted) pics.painted = from_image(eng::Image(16, 16, 0x3f8f86ffu), false);
    return pics.painted;
}

eng::TextureRef fallback(eng::AssetLibrary& lib) {
    Pictures& pics = pictures(lib);
    if (!pics.fish) pics.fish = load_picture(lib, std::string(FALLBACK_PICTURE), false);
    return pics.fish ? pics.fish : painted_fallback(pics);
}

}  // namespace

// A linear search in which the first matching row wins. The returned view points at the row's
// characters, not at a copy.
std::string_view icon_for(std::span<const IconRow> table, std::string_view id) {
    for (const IconRow& row : table)
        if (row.id == id) return row.icon;
    return {};
}

eng::TextureRef rod_gallery_texture(eng::AssetLibrary& lib, int level) {
    // The level indexes ROD_MODELS directly, so it must be checked first: 0 to 6 pass, while -1
    // and 7 give null.
    if (level < 0 || level >= static_cast<int>(ROD_MODELS.size())) return nullptr;
    std::string path = "assets/ui/rod_gallery/" + std::string(ROD_MODELS[level]) + ".png";
    if (!packed(lib, path)) return nullptr;
    return load_picture(lib, path, false);
}

eng::TextureRef texture(eng::AssetLibrary& lib, const std::string& id) {
    constexpr std::string_view prefix = "collection_";
    // Returns before the cache is touched, which is why cached() is false for these ids. The
    // prefix is cut off, so "collection_x" asks for the icon "x".
    if (id.compare(0, prefix.size(), prefix) == 0)
        return CollectionIcons::icon(id.substr(prefix.size()));
    auto& cache = pictures(lib).by_id;
    if (auto it = cache.find(id); it != cache.end()) return it->second;

    eng::TextureRef tex;
    auto rod = std::find(ROD_IDS.begin(), ROD_IDS.end(), id);
    // The position in ROD_IDS is the rod level, so ROD_IDS and ROD_MODELS must keep the same
    // order. For example "gear_royal" is at index 3, which gives "royal" and the file
    // assets/ui/rod_gallery/royal.png.
    if (rod != ROD_IDS.end()) {
        // Rods show their gallery picture, even where a trade picture of that name exists.
        tex = rod_gallery_texture(lib, static_cast<int>(rod - ROD_IDS.begin()));
    } else {
        // Earlier entries win: a navigation icon hides a trade picture of the same id, and a png
        // hides an svg.
        const std::string candidates[] = {"assets/ui/navigation/" + id + ".svg",
                                          "assets/trade/" + id + ".png",
                                          "assets/trade/" + id + ".svg"};
        for (const std::string& path : candidates) {
            if (!packed(lib, path)) continue;
            // A damaged file counts as missing: the next picture (and at last the fish) serves.
            tex = load_picture(lib, path, is_material_id(id));
            if (tex) break;
        }
    }
    if (!tex) tex = fallback(lib);
    cache[id] = tex;
    return tex;
}

bool cached(eng::AssetLibrary& lib, const std::string& id) { return pictures(lib).by_id.count(id) != 0; }

eng::TextureRef texture(const eng::Node* from, const std::string& id) {
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(from)) return texture(*lib, id);
    eng::log_error("picture %s asked for off the scene tree: no asset library", id);
    // With no library there is nowhere to cache, so each such call creates a new tile.
    return from_image(eng::Image(16, 16, 0x3f8f86ffu), false);
}

// Being a fresh box, the result can be altered by the caller without changing other styles;
// build_theme relies on this for the focus ring and the scroll bars.
std::shared_ptr<eng::StyleBoxFlat> swatch(const eng::Color& color, const eng::Color& border,
                                          float radius) {
    auto box = std::make_shared<eng::StyleBoxFlat>();
    box->bg_color = color;
    box->border_color = border;
    box->set_border_width_all(1.0f);
    box->set_corner_radius_all(radius);
    box->set_content_margin(eng::SIDE_LEFT, 12.0f);
    box->set_content_margin(eng::SIDE_RIGHT, 12.0f);
    box->set_content_margin(eng::SIDE_TOP, 8.0f);
    box->set_content_margin(eng::SIDE_BOTTOM, 8.0f);
    return box;
}

namespace {

eng::ThemeRef build_theme() {
    using eng::Color;
    auto t = std::make_shared<eng::Theme>();
    std::vector<std::string> families(FONT_FAMILIES.begin(), FONT_FAMILIES.end());
    t->default_font = eng::Font::from_families(families);
    t->default_font_size = 16;
    auto hex = [](const char* s) { return Color::hex(s); };

    t->set_stylebox("normal", "Button", swatch(hex("#354a43")));
    t->set_stylebox("hover", "Button", swatch(hex("#506754"), hex("#c6b47d")));
    t->set_stylebox("pressed", "Button", swatch(hex("#22332e"), hex("#d3bd7d")));
    t->set_stylebox("disabled", "Button", swatch(hex("#2e3432"), hex("#494e48")));
    auto focus = swatch(Color::transparent(), hex("#efd191"));
    // Widens the swatch's 1 px border to 2; with the transparent fill only a ring is drawn, and
    // the button's own box stays visible.
    focus->set_border_width_all(2.0f);
    t->set_stylebox("focus", "Button", focus);
    t->set_color("font_color", "Button", hex("#ece9d8"));
    t->set_color("font_hover_color", "Button", hex("#fff5cc"));
    t->set_color("font_disabled_color", "Button", hex("#90978e"));

    t->set_stylebox("tab_selected", "TabBar", swatch(hex("#496254"), hex("#c3b98b")));
    t->set_stylebox("tab_unselected", "TabBar", swatch(hex("#252f2d"), hex("#48574f")));
    t->set_stylebox("tab_hovered", "TabBar", swatch(hex("#3e5347"), hex("#a6b298")));
    t->set_color("font_selected_color", "TabBar", hex("#fff1c8"));
    t->set_color("font_unselected_color", "TabBar", hex("#b6c3b8"));
    t->set_font_size("font_size", "TabBar", 15);
    t->set_constant("icon_max_width", "TabBar", 23);

    t->set_stylebox("background", "ProgressBar", swatch(hex("#1b2522")));
    t->set_stylebox("fill", "ProgressBar", swatch(hex("#bba66d"), hex("#cdbf8d")));

    // Replaces the swatch margins of 12 and 8 with 3 and 0, since a scroll bar has no text to keep
    // clear of its edges. It changes the box it is given and returns the same one.
    auto slim = [](std::shared_ptr<eng::StyleBoxFlat> b) {
        b->set_content_margin(eng::SIDE_TOP, 0.0f);
        b->set_content_margin(eng::SIDE_BOTTOM, 0.0f);
        b->set_content_margin(eng::SIDE_LEFT, 3.0f);
        b->set_content_margin(eng::SIDE_RIGHT, 3.0f);
        return b;
    };
    t->set_stylebox("scroll", "VScrollBar", slim(swatch(hex("#202824"), hex("#202824"))));
    t->set_stylebox("grabber", "VScrollBar", slim(swatch(hex("#69765e"), hex("#69765e"))));
    t->set_stylebox("grabber_highlight", "VScrollBar", slim(swatch(hex("#b3b98b"))));

    t->set_stylebox("panel", "TooltipPanel", swatch(hex("#252e29"), hex("#aa9869")));
    return t;
}

}  // namespace

const eng::ThemeRef& theme() {
    // A function-local static is built on first use, and C++ makes that initialisation run once
    // even if several threads arrive together.
    static eng::ThemeRef cached_theme = build_theme();
    return cached_theme;
}

std::string material_kind(std::string_view material_name) {
    std::string n(material_name);
    // Goes through unsigned char because std::tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The tests run in order, so a name with both "plank" and "canvas" counts as wood.
    if (n.find("timber") != std::string::npos || n.find("plank") != std::string::npos)
        return "wood";
    if (n.find("canvas") != std::string::npos) return "canvas";
    // Compared whole, not searched for: "Iron" matches, but "Environment", which contains the
    // letters "iron", does not.
    if (n == "iron") return "iron";
    if (n.find("navigation paper") != std::string::npos) return "paper";
    return "";
}

// Walks the node and all its descendants. Running it again is harmless to the result: the copies
// keep their material name, so the same kind is found, and the values are set rather than
// multiplied.
void apply_model(eng::AssetLibrary* lib, eng::Node* model) {
    if (!lib || !model) return;
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(model); mi && mi->mesh()) {
        for (size_t i = 0; i < mi->mesh()->surface_count(); ++i) {
            // The override is what is shown when present, so it is preferred; the mesh's own
            // material is only the starting point when no override is set.
            eng::MaterialRef current = mi->surface_override_material(i);
            if (!current) current = mi->mesh()->surface_material(i);
            auto standard = std::dynamic_pointer_cast<eng::StandardMaterial>(current);
            if (!standard) continue;
            std::string kind = material_kind(standard->name);
            if (kind.empty()) continue;
            // Copied because the material may be shared through the mesh; changing it in place
            // would recolour other users of that mesh too.
            auto copy = std::make_shared<eng::StandardMaterial>(*standard);
            copy->albedo_texture = texture(*lib, kind);
            copy->albedo = kind == "wood" ? glm::vec4(0xc5 / 255.0f, 0xc9 / 255.0f, 0xb7 / 255.0f, 1)
                                          : glm::vec4(1.0f);
            // Triplanar mapping projects the picture along the three axes, so the result does not
            // depend on the imported texture coordinates.
            copy->triplanar = true;
            float scale = kind == "wood" ? 0.45f : 0.65f;
            copy->uv_scale = glm::vec2(scale);
            copy->roughness = 0.88f;
            mi->set_surface_override_material(i, copy);
        }
    }
    for (const auto& child : model->children()) apply_model(lib, child.get());
}

eng::MeshInstance3D* add_sign(eng::AssetLibrary* lib, eng::Node3D* model, const std::string& icon,
                              const glm::vec3& point, float pixel_size) {
    if (!lib || !model) return nullptr;
    eng::TextureRef tex = texture(*lib, icon);
    auto mat = std::make_shared<eng::StandardMaterial>();
    mat->name = "ShopEmblem";
    mat->albedo_texture = tex;
    // Cuts the picture's outline at half alpha instead of blending it, so the sign needs no
    // back-to-front sorting.
    mat->transparency = eng::Transparency::ALPHA_SCISSOR;
    mat->alpha_scissor = 0.5f;
    mat->set_double_sided(true);
    mat->roughness = 0.9f;
    // The size follows the picture: a 128-pixel vector icon at the default 0.004 gives a sign
    // 0.512 m on each side.
    glm::vec2 size(tex->width() * pixel_size, tex->height() * pixel_size);
    auto mesh = eng::primitives::make_mesh(eng::primitives::quad(size), mat);
    auto* sign = model->add_child<eng::MeshInstance3D>("ShopEmblem");
    sign->set_mesh(mesh);
    sign->set_position(point);
    return sign;
}

// 1920x1080 gives 1080 / 720 = 1.5 and 540x960 gives 0.75. An empty viewport gives 1, so callers
// can divide by the result.
float content_scale(eng::Vec2 viewport) {
    float side = std::min(viewport.x, viewport.y);
    if (side <= 0.0f) return 1.0f;
    return side / DESIGN_SHORT_SIDE;
}

ModalFrame add_modal_frame(eng::Control& host, int column_separation) {
    // Added before the panel so that the card lies over the shade.
    auto* shade = host.add_child<eng::ColorRect>(eng::Color(0.0f, 0.03f, 0.05f, 0.55f), "Shade");
    shade->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    ModalFrame f;
    f.panel = host.add_child<eng::PanelContainer>("Panel");
    f.panel->add_theme_stylebox_override(
        "panel", swatch(eng::Color::hex("#122b30f4"), eng::Color::hex("#789b85"), 10.0f));
    f.column = f.panel->add_child<eng::VBoxContainer>("Column");
    f.column->set_separation(column_separation);
    f.header = f.column->add_child<eng::HBoxContainer>("Header");
    f.header->set_separation(12);
    return f;
}

// Works in design pixels and scales at the end. For a 1920x1080 view and a max_box of 900x800, the
// scale is 1.5 and the design area 1280x720, so the box becomes 900x684; on screen that is
// 1350x1026, placed at (285, 27).
void place_modal(eng::Control& panel, eng::Vec2 view, eng::Vec2 max_box) {
    if (view.x <= 0.0f) return;
    // Never shrinks below 1: a 540x960 view would give 0.75, but there the box is narrowed to at
    // most 512 instead, so text keeps its size.
    const float scale = std::max(1.0f, content_scale(view));
    const eng::Vec2 design = view / scale;
    const eng::Vec2 box(std::min(max_box.x, design.x - 28.0f), std::min(max_box.y, design.y - 36.0f));
    panel.set_scale(eng::Vec2(scale));
    panel.set_size(box);
    panel.set_position((view - box * scale) * 0.5f);
}

bool touch_preview(const eng::App* app) {
    return app && app->command_line().has_any_switch("--touch-preview");
}

}  // namespace game::TradeArt
