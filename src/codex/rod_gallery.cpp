/*
 * Fills the handbook panel's rows with either a grid of rod cards or one rod's detail page,
 * depending on the panel's rod_detail. Pressing a card asks the panel to open that level and the
 * back button asks it to close again, so the panel holds the navigation state. Both pages get
 * their ownership text from status, fed by the world's voyage gear and the host's unlocks.
 */
#include "codex/rod_gallery.h"

#include <algorithm>

#include "codex/codex_host.h"
#include "codex/fish_advice_art.h"
#include "codex/fish_codex.h"
#include "codex/rod_exhibits.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "world/world.h"

namespace game {

using eng::Color;
using eng::Vec2;

RodCard::RodCard() : eng::Button("", "RodCard") {
    set_cursor_shape(CursorShape::POINTING_HAND);
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_focus_mode(FocusMode::NONE);
}

void RodCard::draw(eng::Canvas& c) {
    // Most of a long grid lies scrolled out of its list: draw only what shows.
    if (is_clipped_or_hidden()) return;
    const Vec2 s = size();
    const DrawMode mode = draw_mode();
    // Every mode other than normal and disabled gets the brighter frame in the rod's accent
    // colour.
    const bool lit = mode != DrawMode::NORMAL && mode != DrawMode::DISABLED;
    auto frame = FishAdviceArt::box(Color::hex(lit ? "#1d4048" : "#173a42"), lit ? accent : Color::hex("#3c6b6d"), 12.0f);
    frame->set_border_width_all(lit ? 3.0f : 2.0f);
    frame->draw(c, eng::Rect2(Vec2(0.0f), s));
    // Leaves 90 units below the picture for the title and ownership lines. At the minimum size of
    // 240 by 242 the display is 216 by 140.
    const eng::Rect2 display(Vec2(12.0f, 12.0f), Vec2(s.x - 24.0f, std::max(1.0f, s.y - 12.0f - 90.0f)));
    c.draw_rounded_rect(display, Color::hex("#dfe8e0"), 8.0f);
    if (rod_texture && rod_texture->width() > 0) {
        const eng::Rect2 area = display.grow(-12.0f);
        // The smaller ratio keeps the whole picture visible in proportion: a 400 by 200 picture in
        // a 192 by 116 area is scaled by 0.48 to 192 by 96, then centred.
        const float k = std::min(area.size.x / float(rod_texture->width()), area.size.y / float(rod_texture->height()));
        const Vec2 d(float(rod_texture->width()) * k, float(rod_texture->height()) * k);
        c.draw_texture_rect(rod_texture, eng::Rect2(area.position + (area.size - d) * 0.5f, d));
    }
    std::shared_ptr<eng::Font> font = get_theme_font();
    if (!font) return;
    const float tw = font->measure(title, 21);
    c.draw_string(*font, Vec2((s.x - tw) * 0.5f, s.y - 50.0f), title, 21, Color::hex("#eef0e2"));
    // The extra 14 is room for the dot, 8 wide, and a gap of 6, so dot and text are centred as one
    // group.
    const float ow = font->measure(ownership, 18) + 14.0f;
    const float x0 = (s.x - ow) * 0.5f;
    c.draw_circle(Vec2(x0 + 4.0f, s.y - 22.0f), 4.0f, accent);
    c.draw_string(*font, Vec2(x0 + 14.0f, s.y - 16.0f), ownership, 18, Color::hex("#c9d8d0"));
}

namespace RodGallery {

// Ordinary rods are cumulative: gear_level 2 owns levels 0, 1 and 2. Levels 4 to 6 depend only on
// their own flags, and any other level is never owned.
bool owned(int gear_level, const RodUnlocks& unlocks, int level) {
    switch (level) {
    case 4: return unlocks.frontier;
    case 5: return unlocks.henglan;
    case 6: return unlocks.christmas;
    default: return level >= 0 && level <= 3 && gear_level >= level;
    }
}

std::string status(int gear_level, const RodUnlocks& unlocks, int level) {
    if (owned(gear_level, unlocks, level)) return "已拥有";
    // Only level 3 can show remaining trials, and ownership has already taken precedence.
    if (level == 3 && unlocks.trial_remaining > 0) return eng::format("体验剩余 %d 次", unlocks.trial_remaining);
    return "未拥有";
}

namespace {

// Without a world the gear counts as 0, which still owns the level 0 rod; without a rods hook the
// default unlocks apply.
int gear_of(const FishCodex& panel) { return panel.world ? panel.world->voyage.gear : 0; }
RodUnlocks unlocks_of(const FishCodex& panel) { return panel.host.rods ? panel.host.rods() : RodUnlocks{}; }

}  // namespace

void build(FishCodex& panel) {
    if (panel.rod_detail >= 0) {
        detail(panel, panel.rod_detail);
        return;
    }
    auto* grid = panel.rows->add_child<eng::GridContainer>(panel.panel_width() >= 790.0f ? 3 : 2, "RodGallery");
    grid->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    grid->add_theme_constant_override("h_separation", 14);
    grid->add_theme_constant_override("v_separation", 14);
    const RodUnlocks u = unlocks_of(panel);
    for (const auto& rod : TradeCatalog::GEARS) {
        auto* card = grid->add_child<RodCard>();
        card->set_name(std::string(rod.id));
        card->title = std::string(rod.title);
        card->ownership = status(gear_of(panel), u, rod.level);
        card->rod_texture = RodExhibits::texture(grid, rod.level);
        card->accent = Color::hex(TradeCatalog::RARITY_COLORS[size_t(std::clamp(rod.level, 0, 6))]);
        card->set_tooltip_text("查看特性与鱼竿故事");
        // The level is copied for the callback, while the panel is captured by reference and must
        // outlive the card.
        const int level = rod.level;
        card->pressed.connect(card, [&panel, level] { panel.open_rod(level); });
    }
}

void detail(FishCodex& panel, int level) {
    const int l = std::clamp(level, 0, 6);
    auto* back = panel.rows->add_child<eng::Button>("‹ 返回展馆", "BackToRods");
    back->set_custom_minimum_size(Vec2(0, 44));
    back->set_focus_mode(eng::Control::FocusMode::NONE);
    back->pressed.connect(back, [&panel] { panel.close_rod(); });
    auto* paper = panel.rows->add_child<eng::PanelContainer>("RodDetail");
    paper->add_theme_stylebox_override("panel", FishAdviceArt::box(Color::hex("#efe6cf"), Color::hex("#b9a67a"), 12.0f, 18.0f));
    auto* col = paper->add_child<eng::VBoxContainer>("DetailColumn");
    col->set_separation(8);
    auto* pic = col->add_child<eng::TextureRect>(RodExhibits::texture(panel.rows, l), "RodPicture");
    pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    pic->set_custom_minimum_size(Vec2(280, 190));
    const Color ink = Color::hex("#2b2a22");
    // Picks the rod by position, whereas the cards pass rod.level, so GEARS must stay ordered with
    // level l at index l.
    const auto& rod = TradeCatalog::GEARS[size_t(l)];
    // The unique_ptr takes over the label from text_label and passes ownership to the column.
    auto add = [&](const std::string& text, int size) { col->add_child(std::unique_ptr<eng::Node>(panel.text_label(text, size, ink))); };
    add(std::string(rod.title), 26);
    add(status(gear_of(panel), unlocks_of(panel), l) + "  ·  " + std::string(RodExhibits::SOURCES[size_t(l)]), 18);
    add("鱼竿特性", 22);
    add(std::string(RodExhibits::FEATURES[size_t(l)]), 20);
    add("鱼竿故事", 22);
    add(std::string(RodExhibits::STORIES[size_t(l)]), 20);
}

}  // namespace RodGallery

}  // namespace game
