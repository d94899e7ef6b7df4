/*
 * Makes the menu look out of the trade look: icons, boxes, one theme and a few ready-made
 * controls. Icon lookups go through a cache attached to the asset library, which load() fills from
 * an SVG, a PNG or the trade picture, in that order. The theme is a changed duplicate shared by
 * all callers, while navigation() puts overrides on a single button. picture() hands its control
 * to the caller; divider() and grain() add theirs to the parent, and return null when the parent
 * is null.
 */
#include "shell/menu_art.h"

#include <cmath>
#include <map>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/svg.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "shell/trade_art.h"

namespace game::MenuArt {

namespace {

// The menu icons handed out, kept with the library they came from.
struct Icons {
    std::map<std::string, eng::TextureRef> by_id;
};

std::map<std::string, eng::TextureRef>& textures(eng::AssetLibrary& lib) { return lib.attached<Icons>().by_id; }

// Found either through a provider or as a file. Asking first lets an icon without an SVG go on to
// its PNG without an error in the log.
bool packed(eng::AssetLibrary& lib, const std::string& path) {
    return lib.has_provider(path) || !lib.find_file(path).empty();
}

eng::TextureRef load(eng::AssetLibrary& lib, const std::string& id) {
    std::string err;
    std::string svg_path = "assets/ui/navigation/" + id + ".svg";
    if (packed(lib, svg_path)) {
        std::string svg;
        if (lib.load_bytes(svg_path, svg, &err)) {
            if (auto tex = eng::svg_texture(svg, 96, 96)) return tex;
        }
        // An empty err means that the bytes were read but gave no texture. Either way the search
        // goes on with the PNG.
        eng::log_error("menu icon %s: %s", svg_path, err.empty() ? "unreadable SVG" : err);
    }
    std::string png_path = "assets/menu/" + id + ".png";
    if (auto tex = lib.load_texture(png_path, &err)) return tex;
    eng::log_error("menu icon %s: %s", png_path, err);
    // An unreadable menu icon shows the trade look's fallback picture instead of nothing.
    return TradeArt::texture(lib, id);
}

eng::ThemeRef build_theme() {
    // The trade theme is shared, so the changes go into a duplicate.
    auto t = TradeArt::theme()->duplicate();
    t->default_font_size = 17;
    t->set_color("font_color", "Label", PAPER);

    auto framed = [](const char* fill, const eng::Color& border) {
        auto b = box(eng::Color::hex(fill), border, 10.0f);
        return b;
    };
    for (const char* type : {"Button", "OptionButton"}) {
        t->set_stylebox("normal", type, framed("#2c4240", eng::Color::hex("#4d6257")));
        t->set_stylebox("hover", type, framed("#3a5148", BRASS));
        t->set_stylebox("pressed", type, framed("#354c43", BRASS));
        t->set_stylebox("disabled", type, framed("#253736", eng::Color::hex("#354641")));
        // Focus has a border but no fill of its own.
        auto focus = box(eng::Color::transparent(), BRASS, 10.0f);
        t->set_stylebox("focus", type, focus);
        t->set_color("font_color", type, PAPER);
        t->set_color("font_hover_color", type, eng::Color::hex("#fff2ce"));
        t->set_color("font_disabled_color", type, eng::Color::hex("#687f76"));
        t->set_constant("h_separation", type, 12);
        t->set_constant("icon_max_width", type, 28);
    }
    t->set_stylebox("panel", "TabContainer", std::make_shared<eng::StyleBoxEmpty>());

    t->set_stylebox("panel", "PopupMenu", box(INK, BRASS, 10.0f));
    auto hover = box(eng::Color::hex("#354e44"), eng::Color::transparent(), 12.0f);
    // box() starts from a swatch with a border, so the width is set to zero to get a plain filled
    // row.
    hover->set_border_width_all(0.0f);
    t->set_stylebox("hover", "PopupMenu", hover);
    t->set_color("font_color", "PopupMenu", PAPER);
    t->set_color("font_hover_color", "PopupMenu", PAPER);
    t->set_constant("v_separation", "PopupMenu", 12);

    t->set_stylebox("panel", "AcceptDialog", box(INK, BRASS, 24.0f));

    t->set_stylebox("normal", "CheckButton", std::make_shared<eng::StyleBoxEmpty>());
    t->set_stylebox("hover", "CheckButton", std::make_shared<eng::StyleBoxEmpty>());

    // A flat bar without side padding; the 2 px margins above and below make up its 4 px of
    // vertical padding.
    auto rail = [](const eng::Color& fill) {
        auto b = box(fill, eng::Color::transparent(), 0.0f);
        b->set_border_width_all(0.0f);
        b->set_content_margin(eng::SIDE_TOP, 2.0f);
        b->set_content_margin(eng::SIDE_BOTTOM, 2.0f);
        return b;
    };
    t->set_stylebox("slider", "HSlider", rail(eng::Color::hex("#0f2224")));
    t->set_stylebox("grabber_area", "HSlider", rail(BRASS));
    t->set_stylebox("grabber_area_highlight", "HSlider", rail(BRASS));
    t->set_icon("grabber", "HSlider", diamond(BRASS));
    t->set_icon("grabber_highlight", "HSlider", diamond(eng::Color::hex("#f3d99d")));
    t->set_icon("grabber_disabled", "HSlider", diamond(MUTED));
    return t;
}

}  // namespace

// Whatever load() returns is stored, the fallback picture included, so a broken icon is tried and
// logged once per library and not on each request.
eng::TextureRef icon(eng::AssetLibrary& lib, const std::string& id) {
    auto& c = textures(lib);
    if (auto it = c.find(id); it != c.end()) return it->second;
    eng::TextureRef tex = load(lib, id);
    c[id] = tex;
    return tex;
}

bool cached(eng::AssetLibrary& lib, const std::string& id) { return textures(lib).count(id) != 0; }

// Without a library there is nowhere to attach a cache, so the trade look supplies the picture
// directly.
eng::TextureRef icon(const eng::Node* from, const std::string& id) {
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(from)) return icon(*lib, id);
    return TradeArt::texture(from, id);
}

std::shared_ptr<eng::StyleBoxFlat> box(const eng::Color& color, const eng::Color& border,
                                       float padding) {
    auto b = TradeArt::swatch(color, border, 3.0f);
    b->set_content_margin_all(padding);
    return b;
}

// Built at the first call and then shared, so a change made through this reference would show in
// each control that uses the theme. Differences for one control belong in overrides, as in
// navigation().
const eng::ThemeRef& theme() {
    static eng::ThemeRef cached_theme = build_theme();
    return cached_theme;
}

// A pixel is painted when its horizontal and vertical distances from the centre (8.5, 8.5) add up
// to at most 8.5. Row 0 stays empty, row 1 has the two pixels 8 and 9, and row 8 runs from 1 to
// 16.
eng::Image diamond_image(const eng::Color& color) {
    eng::Image img(18, 18, 0u);
    eng::Color light = color.lerp(eng::Color::white(), 0.16f);
    // Mixing with white also pulls the alpha towards 1, so the original alpha is put back and both
    // halves stay equally opaque.
    light.a = color.a;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            if (std::fabs(x - 8.5f) + std::fabs(y - 8.5f) > 8.5f) continue;
            img.set(x, y, (y < 8 ? light : color).to_rgba32());
        }
    }
    return img;
}

eng::TextureRef diamond(const eng::Color& color) {
    eng::Image img = diamond_image(color);
    auto tex = std::make_shared<eng::Texture>();
    // The texture must be created before the image is moved into source, since the move takes the
    // pixels away from img.
    tex->create(img.width, img.height, img.pixels.data());
    tex->source = std::make_shared<eng::Image>(std::move(img));
    return tex;
}

std::unique_ptr<eng::TextureRect> picture(const eng::Node* from, const std::string& id, int side) {
    auto pic = std::make_unique<eng::TextureRect>(icon(from, id), "Picture");
    // Without this the texture's own size, 96 px for an SVG icon, could count instead of side.
    pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    pic->set_custom_minimum_size(eng::Vec2(static_cast<float>(side)));
    pic->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    return pic;
}

// Sets the sizes and the state boxes on the button itself and adds hover fades. Each call connects
// another pair of handlers, so a button should pass through here once. A null button is ignored.
void navigation(eng::Button* button, const std::string& id, bool big) {
    if (!button) return;
    button->set_icon(icon(button, id));
    button->alignment = eng::HAlign::LEFT;
    button->set_icon_max_width(big ? 44 : 36);
    button->add_theme_constant_override("h_separation", big ? 18 : 12);
    button->set_font_size(big ? 21 : 17);
    eng::Vec2 min = button->custom_minimum_size();
    // Raises the minimum height but never lowers one that is already larger, and keeps the width.
    button->set_custom_minimum_size(eng::Vec2(min.x, std::max(min.y, big ? 62.0f : 56.0f)));

    // Returns a new box on each call, so states can be changed separately. The padding is 12 px in
    // all of them, which keeps the caption still when the state changes.
    auto plain = [] {
        auto b = std::make_shared<eng::StyleBoxFlat>();
        b->bg_color = eng::Color::transparent();
        b->set_content_margin_all(12.0f);
        return b;
    };
    button->add_theme_stylebox_override("normal", plain());
    button->add_theme_stylebox_override("disabled", plain());
    for (const char* state : {"hover", "pressed"}) {
        auto b = plain();
        b->bg_color = eng::Color(0.31f, 0.39f, 0.32f, 0.55f);
        b->border_color = BRASS;
        // Hover and press are marked by a 3 px bar on the left, focus by a 1 px line below.
        b->border_width[eng::SIDE_LEFT] = 3.0f;
        b->set_content_margin_all(12.0f);
        button->add_theme_stylebox_override(state, b);
    }
    auto focus = plain();
    focus->border_color = BRASS;
    focus->border_width[eng::SIDE_BOTTOM] = 1.0f;
    focus->set_content_margin_all(12.0f);
    button->add_theme_stylebox_override("focus", focus);

    eng::Button* b = button;
    button->mouse_entered.connect([b] {
        auto tw = eng::create_tween(b);
        // The fade starts from the colour of the moment, so a pointer that leaves halfway causes
        // no jump.
        tw->tween_value<eng::Color>([b] { return b->self_modulate(); },
                                    [b](eng::Color c) { b->set_self_modulate(c); },
                                    eng::Color::hex("#fff4d7"), 0.12);
    });
    button->mouse_exited.connect([b] {
        auto tw = eng::create_tween(b);
        tw->tween_value<eng::Color>([b] { return b->self_modulate(); },
                                    [b](eng::Color c) { b->set_self_modulate(c); },
                                    eng::Color::white(), 0.16);
    });
}

namespace {

class Divider : public eng::Control {
  public:
    Divider() : eng::Control("Divider") {
        set_custom_minimum_size(eng::Vec2(0.0f, 8.0f));
        set_mouse_filter(MouseFilter::IGNORE);
    }
    void draw(eng::Canvas& canvas) override {
        // The half pixel puts the 1 px line on the middle of a pixel row: a height of 8 gives y =
        // 4.5, which fills row 4 and doesn't blur over two.
        float y = std::floor(size().y * 0.5f) + 0.5f;
        canvas.draw_line(eng::Vec2(0.0f, y), eng::Vec2(size().x, y),
                         eng::Color(0.65f, 0.66f, 0.48f, 0.24f), 1.0f);
    }
};

}  // namespace

eng::Control* divider(eng::Node* parent) {
    if (!parent) return nullptr;
    return parent->adopt(std::make_unique<Divider>());
}

eng::Control* grain(eng::Node* parent, float opacity) {
    if (!parent) return nullptr;
    // The grain lies over the children that the parent already has; children added later come
    // above it.
    auto* pic = parent->add_child<eng::TextureRect>(TradeArt::texture(parent, "canvas"), "Grain");
    pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    pic->stretch = eng::TextureRect::Stretch::TILE;
    pic->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    pic->set_self_modulate(eng::Color(1.0f, 1.0f, 1.0f, opacity));
    pic->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    return pic;
}

}  // namespace game::MenuArt
