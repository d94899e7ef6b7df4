/*
 * Builds the modal advice card once and then keeps it in step with the game. The constructor
 * leaves it hidden; setup must pass in the hooks before open can work. Opening and paging choose a
 * species and make refresh search for water anew, while process calls refresh twice a second to
 * follow weather, bait and rod. Tiles, portrait and colours each remember a key and are redone
 * only when it changes. The place refresh finds is what navigate and set_goal act on.
 */
#include "codex/fish_advice.h"

#include <algorithm>

#include "codex/fish_advice_art.h"
#include "codex/fish_codex.h"
#include "codex/voyage_log.h"
#include "data/fish_habitats.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "shell/shiny_text.h"
#include "shell/touch_scroll.h"
#include "shell/trade_art.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
namespace FC = FishCatalog;
namespace FH = FishHabitats;

const Color BASE = Color::hex("#112b35");
const Color INK = Color::hex("#e8efe9");
const Color TEAL = Color::hex("#1f5f5a");
const Color AMBER = Color::hex("#5a4319");

// Indices outside the name table are skipped without leaving a stray separator, since one is added
// only before a valid name.
std::string joined(const std::vector<int>& items, const auto& names) {
    std::string out;
    for (int i : items) {
        if (i < 0 || size_t(i) >= names.size()) continue;
        if (!out.empty()) out += " / ";
        out += std::string(names[size_t(i)]);
    }
    return out;
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

float FishAdvice::card_scale(Vec2 design) {
    // Never grows; below 600 x 600 it shrinks like the task hub, and on a narrow window the
    // card gets narrower instead of shrinking its print to a phone's width.
    return std::min({1.0f, design.x / 600.0f, design.y / 600.0f});
}

// Dividing by the scale gives the size before scaling, so the margin holds on the drawn card. A
// 480 x 800 design has scale 0.8: the width is (480 - 24) / 0.8 = 570, drawn 456 wide, and the
// height of 970 is cut to MAX_HEIGHT.
Vec2 FishAdvice::card_size(Vec2 design) {
    const float f = card_scale(design);
    return Vec2(std::min(WIDTH, (design.x - 24.0f) / f), std::min(MAX_HEIGHT, (design.y - 24.0f) / f));
}

// Only the body goes into the scroll area; the header and the button row stay outside it and so
// remain in reach when the card is low. Labels that depend on the species start empty and are
// filled by refresh.
FishAdvice::FishAdvice() : eng::Control("FishAdvice") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_theme(TradeArt::theme());
    auto* shade = add_child<eng::ColorRect>(Color(0.0f, 0.03f, 0.05f, 0.6f), "Shade");
    shade->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    shade->set_mouse_filter(MouseFilter::STOP);
    panel = add_child<eng::PanelContainer>("FishCard");
    auto* column = panel->add_child<eng::VBoxContainer>("Column");
    column->set_separation(8);

    auto* header = column->add_child<eng::HBoxContainer>("Header");
    auto* titles = header->add_child<eng::VBoxContainer>("Titles");
    titles->set_h_size_flags(SIZE_EXPAND_FILL);
    titles->set_separation(2);
    caption = FishAdviceArt::label(titles, "rado  /  鱼情手册", 14, Color::hex("#9fc3bd"));
    auto* heading_strip = titles->add_child<eng::PanelContainer>("HeadingStrip");
    // The strips collected in this list are the ones apply_theme recolours with the rarity.
    strips_.push_back(heading_strip);
    heading = FishAdviceArt::label(heading_strip, "", 26);
    heading->set_name("Heading");
    rarity_line = FishAdviceArt::label(titles, "", 16);
    close_button = FishAdviceArt::button(header, "close", "", [this] { close(); });
    close_button->set_name("CloseFishCard");
    close_button->set_v_size_flags(SIZE_SHRINK_BEGIN);

    body_ = column->add_child<TouchScroll>("Body");
    body_->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    body_->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* content = body_->add_child<eng::VBoxContainer>("Content");
    content->set_h_size_flags(SIZE_EXPAND_FILL);
    content->set_separation(10);

    portrait_card = content->add_child<eng::PanelContainer>("PortraitCard");
    auto* pcol = portrait_card->add_child<eng::VBoxContainer>("PortraitColumn");
    auto* cap_strip = pcol->add_child<eng::PanelContainer>("CaptionStrip");
    strips_.push_back(cap_strip);
    portrait_caption = FishAdviceArt::label(cap_strip, "", 15);
    auto* area = pcol->add_child<eng::Control>("PortraitArea");
    area->set_custom_minimum_size(Vec2(0, 190));
    area->set_mouse_filter(MouseFilter::IGNORE);
    backdrop = area->add_child<FishAdviceArt::Backdrop>();
    backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    portrait = area->add_child<FishAdviceArt::Portrait>();
    portrait->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT, 8.0f);
    auto* len_strip = pcol->add_child<eng::PanelContainer>("LengthStrip");
    strips_.push_back(len_strip);
    length_line = FishAdviceArt::label(len_strip, "", 15);

    FishAdviceArt::label(content, "出钓条件", 18, Color::hex("#d8e6df"));
    tiles = content->add_child<eng::GridContainer>(2, "Conditions");
    tiles->set_columns(2);
    tiles->add_theme_constant_override("h_separation", 10);
    tiles->add_theme_constant_override("v_separation", 10);

    auto* water_box = content->add_child<eng::PanelContainer>("WaterBox");
    water_box->add_theme_stylebox_override("panel", FishAdviceArt::box(Color::hex("#163a44"), Color::hex("#2f6a6c")));
    auto* wrow = water_box->add_child<eng::HBoxContainer>("WaterRow");
    wrow->set_separation(10);
    FishAdviceArt::picture(wrow, "route", 36);
    auto* wcol = wrow->add_child<eng::VBoxContainer>("WaterColumn");
    wcol->set_h_size_flags(SIZE_EXPAND_FILL);
    FishAdviceArt::label(wcol, "推荐水域", 16, Color::hex("#9fc3bd"));
    water = FishAdviceArt::label(wcol, "", 18);
    water->set_name("WaterText");
    water->set_autowrap(true);

    auto* buttons = column->add_child<eng::HBoxContainer>("Buttons");
    buttons->set_separation(8);
    previous = FishAdviceArt::button(buttons, "back", "", [this] { page(-1); });
    previous->set_name("Previous");
    previous->set_tooltip_text("上一种");
    next = FishAdviceArt::button(buttons, "next", "", [this] { page(1); });
    next->set_name("Next");
    next->set_tooltip_text("下一种");
    counter = FishAdviceArt::label(buttons, "", 16, Color::hex("#b8cfca"));
    counter->set_name("Counter");
    counter->set_v_size_flags(SIZE_SHRINK_CENTER);
    auto* spacer = buttons->add_child<eng::Control>("Spacer");
    spacer->set_h_size_flags(SIZE_EXPAND_FILL);
    spacer->set_mouse_filter(MouseFilter::IGNORE);
    mark = FishAdviceArt::button(buttons, "route", "标记水域", [this] { navigate(); });
    mark->set_name("MarkWater");
    goal = FishAdviceArt::button(buttons, "target", "设为目标", [this] { set_goal(); }, true);
    goal->set_name("SetGoal");
    hide();
}

// Icons made while the card was outside a tree carry only their id, so they are loaded here. Call
// this before open, which returns at once while host.world is null.
void FishAdvice::setup(const CodexHost& hooks) {
    host = hooks;
    FishAdviceArt::load_icons(*this);
    hide();
}

// Works in design pixels, then centres the panel by its scaled size. With a 1920 x 1080 view and a
// content scale of 1.5, the design is 1280 x 720 and the panel 904 x 448, drawn as 1356 x 672 at
// (282, 204). Without a usable view size the old layout stays.
void FishAdvice::layout_panel() {
    if (!panel) return;
    eng::Ui* ui = eng::Ui::find(tree());
    const Vec2 view = ui ? ui->viewport_size() : size();
    if (view.x <= 0.0f || view.y <= 0.0f) return;
    const float s0 = std::max(1.0f, TradeArt::content_scale(view));
    const Vec2 design = view / s0;
    const float f = card_scale(design);
    const Vec2 box = card_size(design);
    panel->set_scale(Vec2(s0 * f));
    panel->set_size(box);
    panel->set_position((view - box * (s0 * f)) * 0.5f);
}

// Refuses while the player is fishing or another card holds the world. An empty id asks for a
// recommendation; an id with no species number keeps the previous selection, so selected stays a
// valid index.
void FishAdvice::open(const std::string& id, bool shiny) {
    if (!host.world) return;
    if ((host.busy && host.busy()) || host.world->fishing) return;
    // Must be read before the handbook is hidden below, or close could not tell where the player
    // came from.
    return_to_codex = codex && codex->is_visible();
    shiny_variant = shiny;
    close_button->set_tooltip_text(return_to_codex ? "返回图鉴" : "返回航行");
    if (id.empty()) {
        const int n = FC::species_number(FishTargets::recommend(host.situation ? host.situation() : FishTargets::Situation{}));
        if (n >= 0) selected = n;
    } else if (const int n = FC::species_number(id); n >= 0) {
        selected = n;
    }
    if (host.trade) host.trade->stop_boat();
    if (codex) codex->hide();
    show();
    refresh(true);
    layout_panel();
}

// The HUD returns to the visibility the trade controller remembered, but going back to the
// handbook shows it regardless. navigate passes false, so the handbook does not reopen over the
// chart.
void FishAdvice::close(bool restore_origin) {
    hide();
    World* w = host.world;
    if (w && w->hud.root && host.trade) w->hud.root->set_visible(host.trade->hud_was_visible);
    if (restore_origin && return_to_codex && codex) {
        if (w && w->hud.root) w->hud.root->show();
        codex->show();
    }
    return_to_codex = false;
    if (w) w->update_camera(10.0);
}

// The waypoint is the centre of the place, converted to map coordinates. Closing the card changes
// neither selected nor place, so both still serve for the message afterwards.
void FishAdvice::navigate() {
    if (place.empty() || !host.world) return;
    World& w = *host.world;
    w.voyage.habitat_marker = place.marker();
    w.voyage.waypoint = World::map_position(place.center);
    w.voyage.has_waypoint = true;
    close(false);
    if (host.expand_chart) host.expand_chart(true);
    const auto& sp = FC::SPECIES[size_t(selected)];
    w.show_event(eng::format("已追踪：%s · %s", std::string(sp.title), place.area));
}

// Repeats navigate's guard so that no goal is started and saved when there is no water to sail to.
void FishAdvice::set_goal() {
    if (place.empty() || !host.world) return;
    const auto& sp = FC::SPECIES[size_t(selected)];
    if (auto* log = host.world->component<VoyageLog>()) log->start("寻找" + std::string(sp.title), sp.id);
    if (host.save) host.save();
    navigate();
}

// Wraps at both ends. Adding n is needed because a C++ remainder keeps the sign of the dividend:
// with 10 species, paging back from 0 gives (-1 + 10) % 10 = 9.
void FishAdvice::page(int step) {
    const int n = int(FC::SPECIES.size());
    selected = ((selected + step) % n + n) % n;
    refresh(true);
}

// Time counts only while the card is visible. Passing false keeps the advised water steady while
// the player reads; refresh then searches again only if the place is empty.
void FishAdvice::process(double dt) {
    if (!is_visible()) return;
    refresh_clock += dt;
    if (refresh_clock < REFRESH_SECONDS) return;
    refresh_clock = 0.0;
    refresh(false);
}

// The kind alone decides whether the colours are redone, so a kind must go with one accent and one
// shiny flag. refresh keeps to this by giving the shiny variant a kind of its own, whatever the
// rarity.
void FishAdvice::apply_theme(const std::string& kind, const Color& accent, bool shiny) {
    if (kind == rarity_theme) return;
    rarity_theme = kind;
    panel->add_theme_stylebox_override("panel", FishAdviceArt::box(BASE.lerp(accent, 0.055f), BASE.lerp(accent, 0.42f), 16.0f, 16.0f));
    portrait_card->add_theme_stylebox_override("panel", FishAdviceArt::box(BASE.lerp(accent, 0.19f), BASE.lerp(accent, 0.62f), 12.0f, 10.0f));
    for (eng::Control* strip : strips_)
        strip->add_theme_stylebox_override("panel", FishAdviceArt::box(BASE.lerp(accent, 0.11f), BASE.lerp(accent, 0.11f), 6.0f, 4.0f));
    const Color soft = accent.lerp(Color::white(), 0.4f);
    portrait_caption->set_font_color(soft);
    length_line->set_font_color(soft);
    backdrop->accent = accent;
    backdrop->shiny = shiny;
}

// The row and its contents ignore the mouse, so that hovering over a text or the icon still
// reaches the tile, which holds the tooltip.
void FishAdvice::add_tile(const std::string& icon, const std::string& title, const std::string& detail,
                          bool met, const std::string& tooltip) {
    auto* tile = tiles->add_child<eng::PanelContainer>("Tile");
    tile->set_h_size_flags(SIZE_EXPAND_FILL);
    tile->add_theme_stylebox_override("panel", met ? FishAdviceArt::box(TEAL, Color::hex("#3f8f84"), 10.0f, 10.0f)
                                                   : FishAdviceArt::box(AMBER, Color::hex("#b3863a"), 10.0f, 10.0f));
    tile->set_tooltip_text(tooltip);
    auto* row = tile->add_child<eng::HBoxContainer>("Row");
    row->set_separation(10);
    row->set_mouse_filter(MouseFilter::IGNORE);
    FishAdviceArt::picture(row, icon, 34);
    auto* col = row->add_child<eng::VBoxContainer>("Text");
    col->set_mouse_filter(MouseFilter::IGNORE);
    FishAdviceArt::label(col, title, 17, met ? INK : Color::hex("#f2c46d"));
    FishAdviceArt::label(col, detail, 14, met ? Color::hex("#bfe0d8") : Color::hex("#e7b35a"));
}

// refresh calls this only when its conditions key changes, so a new input shown on a tile must
// also go into that key.
void FishAdvice::build_tiles(const FC::SpeciesRecord& species) {
    while (tiles->child_count() > 0) tiles->remove_child(tiles->children().back().get());
    ++tile_builds;
    const FishTargets::Situation s = host.situation ? host.situation() : FishTargets::Situation{};
    const int g = FishTargets::gear(s);
    const int need = FishTargets::minimum_gear(species);
    const bool rod_met = g >= need;
    add_tile("rod", std::string(FH::ROD_NAMES[size_t(std::clamp(need, 0, 3))]),
             rod_met ? "已满足 · 此竿及以上" : "需升级鱼竿", rod_met);
    // These species skip the habitat rule and get fixed texts; only the rod can turn a tile amber,
    // here the rod and the clock tile.
    if (species.event_only) {
        add_tile("bait", "5% 截鱼", "即将收鱼时触发", true);
        add_tile("clock", "角力5秒", "低于黄铜竿会断线", rod_met);
        add_tile("weather", "无固定钓点", "原鱼被吞后触发角力", true);
        return;
    }
    // A species without a habitat rule accepts each bait and weather listed here, and its clock
    // tile is met at any hour.
    const FH::HabitatRule* rule = FishTargets::habitat(species.id);
    const std::vector<int> baits = rule ? rule->bait : std::vector<int>{0, 1, 2};
    const std::vector<int> weathers = rule ? rule->weather : std::vector<int>{0, 1, 2, 3};
    const std::array<int, 3> stock = host.bait_stock ? host.bait_stock() : std::array<int, 3>{};
    const int bait = std::clamp(s.bait, 0, 2);
    // The chosen bait must both suit the species and be in stock. Otherwise the tile names the
    // first suitable one: with baits {1, 2} allowed and 0 chosen, it shows bait 1 in amber.
    // Without a stock hook the counts are zero, so the tile stays unmet.
    const bool bait_met = contains(baits, bait) && stock[size_t(bait)] > 0;
    const int shown_bait = bait_met ? bait : (baits.empty() ? 0 : baits.front());
    add_tile("bait", std::string(FH::BAIT_NAMES[size_t(std::clamp(shown_bait, 0, 2))]),
             bait_met ? "已装好" : "需装饵 / 补充", bait_met, "可用鱼饵：" + joined(baits, FH::BAIT_NAMES));
    if (!rule) add_tile("clock", "全天可钓", "不限时段", true);
    else
        add_tile("clock", rule->night ? "夜间出钓" : "白天出钓", rule->night ? "20:00–05:00" : "05:00–20:00",
                 s.night == rule->night);
    const bool weather_met = contains(weathers, s.weather);
    add_tile("weather", weathers.size() == 4 ? std::string("任意天气") : joined(weathers, FH::WEATHER_NAMES),
             weather_met ? "当前天气适宜" : "等待天气变化", weather_met);
}

void FishAdvice::refresh(bool recalculate) {
    if (!host.world) return;
    const FC::SpeciesRecord& sp = FC::SPECIES[size_t(std::clamp(selected, 0, int(FC::SPECIES.size()) - 1))];
    // Cleared first, because the accent, the texts, the discovery test and the picture name below
    // all depend on the flag.
    if (sp.event_only) shiny_variant = false;
    const Color accent = Color::hex(shiny_variant ? FC::SHINY_COLOR : FC::rarity_color(sp.rarity));
    apply_theme(shiny_variant ? "炫彩" : std::string(sp.rarity), accent, shiny_variant);
    const FishTargets::Situation s = host.situation ? host.situation() : FishTargets::Situation{};
    if (recalculate || place.empty()) place = FishTargets::destination(s, sp);
    const std::string id(sp.id);
    // Shiny finds are recorded apart, so a species found in its plain form can still show as
    // undiscovered here.
    const bool found = host.ledger && (shiny_variant ? host.ledger->shiny_discovered.count(id) > 0
                                                     : host.ledger->discovered.count(id) > 0);
    heading->set_text(shiny_variant ? "✦ 炫彩 · " + std::string(sp.title) : std::string(sp.title));
    ShinyText::apply(heading, shiny_variant, accent);
    if (!shiny_variant) heading->set_font_color(accent);
    rarity_line->set_text((shiny_variant ? std::string("✦ 炫彩 · ") : std::string("◇  ")) + std::string(sp.rarity));
    rarity_line->set_font_color(accent);
    counter->set_text(eng::format("%02d / %02d", selected + 1, int(FC::SPECIES.size())));
    portrait_caption->set_text(std::string(shiny_variant ? "炫彩珍藏 · " : "rado鱼录 · ") + (found ? "已发现" : "待发现"));
    length_line->set_text(eng::format("体长 %.0f–%.0f cm", sp.length.min, sp.length.max));
    const std::array<int, 3> stock = host.bait_stock ? host.bait_stock() : std::array<int, 3>{};
    // Holds what the tiles are built from. Using up one bait changes the key and rebuilds them;
    // the shiny flag is left out because no tile depends on it.
    const std::string key = eng::format("%s|%d|%d|%d,%d,%d|%d|%d", id, s.weather, int(s.night), stock[0], stock[1],
                                        stock[2], FishTargets::gear(s), s.bait);
    if (key != last_conditions) {
        last_conditions = key;
        build_tiles(sp);
    }
    if (sp.event_only) water->set_text(SHARK_WATER);
    else water->set_text(place.empty() ? std::string("暂无推荐水域") : replaced(place.area, FishTargets::GENERATED_SUFFIX, " · 试钓水面"));
    // Equal keys skip the reload, which matters because show_picture scans the pixels of the
    // picture for its bounds.
    const std::string pid = id + (shiny_variant ? "|1" : "|0") + (found ? "|1" : "|0");
    if (pid != portrait_id) {
        portrait_id = pid;
        const std::string picture = "fish_" + id + (shiny_variant ? "_shiny" : "");
        if (found) portrait->show_picture(TradeArt::texture(this, picture), "assets/trade/" + picture + ".png");
        else portrait->show_picture(FishAdviceArt::icon(this, "unknown"), "assets/ui/fish_advice/unknown.png");
    }
    // Mirrors the guards in navigate and set_goal, which do nothing without a place.
    mark->set_disabled(place.empty());
    goal->set_disabled(place.empty());
    mark->set_tooltip_text(FishTargets::habitat(sp.id) ? "标记专属鱼群范围" : "标记推荐试钓水面");
}

}  // namespace game
