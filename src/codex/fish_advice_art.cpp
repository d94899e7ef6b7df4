/*
 * Supplies the advice card's icons, boxes, labels and buttons, and draws its portrait and
 * backdrop. Pictures and buttons store their icon id as metadata and load the texture at once only
 * if their parent is in a tree; load_icons later fills in the rest. The portrait is cropped to its
 * visible pixels when set and fitted to the control when drawn, while the backdrop takes its look
 * from an accent and a flag set by the card.
 */
#include "codex/fish_advice_art.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "shell/trade_art.h"

namespace game::FishAdviceArt {

namespace {
constexpr float TAU = 6.2831853f;
const char* const KNOWN[] = {"unknown", "rod",  "bait", "clock", "weather", "route",
                             "target",  "back", "next", "close", "info"};
}  // namespace

// An id not in KNOWN becomes the info icon. If there is no asset library or the file fails to
// load, the general fish texture stands in, so a missing icon does not stop the card.
eng::TextureRef icon(const eng::Node* from, const std::string& id) {
    std::string key = "info";
    for (const char* k : KNOWN)
        if (id == k) key = id;
    eng::AssetLibrary* lib = eng::AssetLibrary::of(from);
    if (!lib) return TradeArt::texture(from, "fish");
    std::string err;
    eng::TextureRef t = lib->load_texture("assets/ui/fish_advice/" + key + ".png", &err);
    if (!t) {
        eng::log_error("fish advice: no icon %s (%s)", key, err);
        return TradeArt::texture(from, "fish");
    }
    return t;
}

std::shared_ptr<eng::StyleBoxFlat> box(const eng::Color& fill, const eng::Color& border,
                                       float radius, float margin) {
    auto b = std::make_shared<eng::StyleBoxFlat>();
    b->bg_color = fill;
    b->border_color = border;
    b->set_border_width_all(1.0f);
    b->set_corner_radius_all(radius);
    b->set_content_margin_all(margin);
    return b;
}

eng::Label* label(eng::Node* parent, const std::string& text, int pixels, const eng::Color& color) {
    auto* l = parent->add_child<eng::Label>(text);
    l->set_font_size(pixels);
    l->set_font_color(color);
    l->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    return l;
}

namespace {
// picture and button write the icon id under this key, and load_icons reads it back.
constexpr const char* ICON_META = "advice_icon";
}  // namespace

// Visits the node and then its whole subtree. Running it again just sets the same icons anew,
// because the ids stay in the metadata.
void load_icons(eng::Node& root) {
    if (root.has_meta(ICON_META)) {
        const std::string id = root.get_meta_as<std::string>(ICON_META);
        if (auto* b = dynamic_cast<eng::Button*>(&root)) b->set_icon(icon(&root, id));
        else if (auto* t = dynamic_cast<eng::TextureRect*>(&root)) t->set_texture(icon(&root, id));
    }
    for (const auto& c : root.children()) load_icons(*c);
}

eng::TextureRect* picture(eng::Node* parent, const std::string& id, float extent) {
    auto* p = parent->add_child<eng::TextureRect>(parent->tree() ? icon(parent, id) : nullptr);
    p->set_meta(ICON_META, id);
    p->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    p->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    p->set_custom_minimum_size(eng::Vec2(extent, extent));
    p->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    return p;
}

void style_button(eng::Button* b, bool primary) {
    const eng::Color fill = eng::Color::hex(primary ? "#e2b85f" : "#1d4a52");
    const eng::Color edge = eng::Color::hex(primary ? "#f4d88f" : "#3f7a7c");
    b->add_theme_stylebox_override("normal", box(fill, edge, 10.0f, 8.0f));
    b->add_theme_stylebox_override("hover", box(fill.lerp(eng::Color::white(), 0.12f), edge, 10.0f, 8.0f));
    b->add_theme_stylebox_override("pressed", box(fill.lerp(eng::Color::black(), 0.12f), edge, 10.0f, 8.0f));
    b->add_theme_stylebox_override("disabled", box(eng::Color::hex("#2f3436"), eng::Color::hex("#474d4f"), 10.0f, 8.0f));
    const eng::Color ink = eng::Color::hex(primary ? "#1f1a0e" : "#e8efe9");
    b->add_theme_color_override("font_color", ink);
    b->add_theme_color_override("font_hover_color", ink);
    b->add_theme_color_override("font_pressed_color", ink);
    b->add_theme_color_override("font_disabled_color", eng::Color::hex("#8a9290"));
}

eng::Button* button(eng::Node* parent, const std::string& id, const std::string& text,
                    std::function<void()> action, bool primary) {
    auto* b = parent->add_child<eng::Button>(text);
    b->set_meta(ICON_META, id);
    if (parent->tree()) b->set_icon(icon(parent, id));
    b->set_icon_max_width(24);
    b->set_font_size(18);
    b->set_focus_mode(eng::Control::FocusMode::NONE);
    float chars = 0.0f;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). A text of
    // four Chinese characters has 12 bytes but counts as 4, which gives a minimum width of 50 + 18
    // * 4 = 122.
    for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80 ? 1.0f : 0.0f;
    b->set_custom_minimum_size(text.empty() ? eng::Vec2(48, 48) : eng::Vec2(50 + 18 * chars, 48));
    style_button(b, primary);
    b->pressed.connect(b, std::move(action));
    return b;
}

// Finds the smallest box around pixels with any alpha, widened by grow and kept inside the image.
// In a 100 x 50 image with visible pixels at x 10-39 and y 5-20, a grow of 8 gives origin (2, 0)
// and size 46 x 29. A fully transparent image returns its whole area.
eng::Rect2 opaque_bounds(const eng::Image& img, int grow) {
    if (img.empty()) return eng::Rect2(eng::Vec2(0.0f), eng::Vec2(0.0f));
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y)[3] > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return eng::Rect2(eng::Vec2(0.0f), eng::Vec2(float(img.width), float(img.height)));
    x0 = std::max(0, x0 - grow);
    y0 = std::max(0, y0 - grow);
    x1 = std::min(img.width - 1, x1 + grow);
    y1 = std::min(img.height - 1, y1 + grow);
    return eng::Rect2(eng::Vec2(float(x0), float(y0)), eng::Vec2(float(x1 - x0 + 1), float(y1 - y0 + 1)));
}

Portrait::Portrait() : eng::Control("Portrait") { set_mouse_filter(MouseFilter::IGNORE); }

// The region starts as the whole texture, which remains in use if the file cannot be read. The
// path must name the same picture as the texture, since the crop is measured on the file and then
// rescaled: at half size, x 40 becomes 20.
void Portrait::show_picture(const eng::TextureRef& tex, const std::string& path) {
    texture = tex;
    region = eng::Rect2(eng::Vec2(0.0f), tex ? eng::Vec2(float(tex->width()), float(tex->height())) : eng::Vec2(0.0f));
    eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
    if (!tex || !lib || tex->width() <= 0) return;
    std::shared_ptr<const eng::Image> img = lib->load_image(path);
    if (!img || img->empty()) return;
    const eng::Rect2 b = opaque_bounds(*img, 8);
    // The texture may hold the picture at another size than the file.
    const eng::Vec2 k(float(tex->width()) / float(img->width), float(tex->height()) / float(img->height));
    region = eng::Rect2(b.position * k, b.size * k);
}

// Fits the cropped region inside the control without distortion and centres it. A 300 x 150 region
// in a 600 x 190 control is scaled by 190 / 150 and drawn 380 x 190, starting at x 110.
void Portrait::draw(eng::Canvas& c) {
    if (!texture || region.size.x <= 0.0f || region.size.y <= 0.0f) return;
    const eng::Vec2 s = size();
    const float k = std::min(s.x / region.size.x, s.y / region.size.y);
    const eng::Vec2 d = region.size * k;
    c.draw_texture_rect_region(texture, eng::Rect2((s - d) * 0.5f, d), region);
}

Backdrop::Backdrop() : eng::Control("FishAdviceBackdrop") {
    set_mouse_filter(MouseFilter::IGNORE);
}

void Backdrop::draw(eng::Canvas& c) {
    const eng::Vec2 s = size();
    const eng::Vec2 o(s.x * 0.5f, s.y * 0.48f);
    // The rainbow ring is made of 48 short arcs, each 7.5 degrees long with its own hue.
    if (shiny) {
        for (int i = 0; i < 48; ++i) {
            const float a0 = TAU * float(i) / 48.0f, a1 = TAU * float(i + 1) / 48.0f;
            c.draw_arc(o, 82.0f, a0, a1, 3, eng::Color::from_hsv(float(i) / 48.0f, 0.45f, 1.0f, 0.55f), 3.0f);
        }
    }
    eng::Color ring = accent;
    ring.a = 0.12f;
    for (float r : {62.0f, 88.0f, 112.0f}) c.draw_arc(o, r, 0.0f, TAU, 64, ring, 1.5f);
    eng::Color wave = accent;
    wave.a = 0.09f;
    // Each wave lies 9 px below the last and is shifted in phase, so the lines do not run
    // parallel. At a height of 190 the lowest one swings 7 px around y 176.6 and stays within the
    // control.
    for (int i = 0; i < 5; ++i) {
        std::vector<eng::Vec2> pts;
        for (float x = 0.0f; x <= s.x; x += 8.0f)
            pts.emplace_back(x, 0.74f * s.y + 9.0f * float(i) + 7.0f * std::sin(0.023f * x + 0.7f * float(i)));
        c.draw_polyline(pts, wave, 1.5f);
    }
    eng::Color spark = accent;
    spark.a = 0.5f;
    for (eng::Vec2 p : {eng::Vec2(0.14f, 0.22f), eng::Vec2(0.8f, 0.18f), eng::Vec2(0.83f, 0.61f)}) {
        const eng::Vec2 q(p.x * s.x, p.y * s.y);
        c.draw_line(q - eng::Vec2(5, 0), q + eng::Vec2(5, 0), spark, 1.5f);
        c.draw_line(q - eng::Vec2(0, 5), q + eng::Vec2(0, 5), spark, 1.5f);
    }
}

}  // namespace game::FishAdviceArt
