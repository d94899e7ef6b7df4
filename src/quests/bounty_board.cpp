/*
 * Turns the held commission and the five islands' daily offers into a paged board of paper
 * posters, with a note and buttons for the chosen one. build() takes a snapshot of day and orders,
 * show_sheet() makes the posters for one page, and refresh() updates texts, buttons and poster
 * states in place. The chosen order is kept as a token, "active" for the held one or the island
 * index as text, so it can survive a rebuild. Button presses go through act(), discard() and
 * mark_spot(), which hand over to the hub and its commission controller; process() polls a
 * signature string and rebuilds when it differs.
 */
#include "quests/bounty_board.h"

#include <algorithm>
#include <cmath>

#include "data/bounty_reward.h"
#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/render/image.h"
#include "engine/ui/all.h"
#include "quests/bounty_guide.h"
#include "quests/bounty_route.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/task_hub.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;

const Color INK = Color::hex("#3b2f22");
const Color TEXT = Color::hex("#cfe0d6");
// Indexed with island_of(), whose clamp to 0..4 matches the five entries; PROMPTS relies on the
// same range.
const std::array<Color, 5> ISLAND_COLORS = {Color::hex("#597c63"), Color::hex("#a7654c"), Color::hex("#4e6971"),
                                           Color::hex("#75826b"), Color::hex("#846586")};
// One line per issuer of islands 0 to 4, in their own voice.
constexpr std::array<const char*, 5> PROMPTS = {
    "家里的锅还空着，给我钓条鲜的回来吧。",
    "街口的小摊就等这一口了，拜托啦！",
    "港里的伙计干了一天活，添条鱼犒劳他们。",
    "渡口来往的客人多，帮我备点好货。",
    "灯塔下的老规矩，新鲜的鱼最好。",
};

// A missing key, a value that is not a string or a q that is not an object gives an empty string,
// so callers need no checks of their own.
std::string text_of(const json& q, const char* key) {
    return q.is_object() && q.contains(key) && q[key].is_string() ? q[key].get<std::string>() : std::string();
}
// Any JSON number is accepted, so 2.7 comes back as 2; everything else gives the fallback.
int int_of(const json& q, const char* key, int fallback) {
    return q.is_object() && q.contains(key) && q[key].is_number() ? q[key].get<int>() : fallback;
}
bool is_fish(const json& q) { return text_of(q, "kind") == "fish"; }
// The key's presence alone decides; its value is not looked at.
bool is_story(const json& q) { return q.is_object() && q.contains("corn_step"); }
// At least 1, which lets the poster divide by it for the progress bar.
int amount_of(const json& q) { return std::max(1, int_of(q, "amount", 1)); }
int island_of(const json& q) { return std::clamp(int_of(q, "island", 0), 0, 4); }

eng::StyleBoxRef face(const char* fill, const char* border) {
    return TradeArt::swatch(Color::hex(fill), Color::hex(border), 8.0f);
}

}  // namespace

// --- rules of the board -----------------------------------------------------------------

BountyBoard::Orders BountyBoard::collect(const json& held, const std::vector<json>& offers) {
    // The tokens keep the offer's index even when some are left out. With a plain order held for
    // island 2 and five filled offers the result is "active", "0", "1", "3", "4".
    Orders out;
    const bool holding = held.is_object() && !held.empty();
    if (holding) out.emplace_back("active", held);
    // A held order takes the place of its own island's offer. A story order hides none: -1 matches
    // no index.
    const int hidden = holding && !is_story(held) ? island_of(held) : -1;
    for (size_t i = 0; i < offers.size(); ++i) {
        if (int(i) == hidden) continue;
        if (!offers[i].is_object() || offers[i].empty()) continue;
        out.emplace_back(std::to_string(i), offers[i]);
    }
    return out;
}

BountyBoard::Sheet BountyBoard::sheet_of(const std::vector<std::string>& tokens, int sheet) {
    Sheet s;
    // Rounds up, so one token more than a full sheet opens a second page. An empty list still
    // counts as one page, which keeps the clamp below valid and the counter at "1 / 1".
    s.pages = std::max(1, int((tokens.size() + PER_SHEET - 1) / PER_SHEET));
    // Callers may pass a sheet beyond either end, as turn() does; it is pulled back here and
    // returned in s.sheet.
    s.sheet = std::clamp(sheet, 0, s.pages - 1);
    for (size_t i = size_t(s.sheet) * PER_SHEET; i < tokens.size() && s.tokens.size() < size_t(PER_SHEET); ++i)
        s.tokens.push_back(tokens[i]);
    // True for any sheet that is not full, an empty one included; show_sheet() then adds the blank
    // paper.
    s.blank = s.tokens.size() < size_t(PER_SHEET);
    return s;
}

// The first matching case wins: story, then supplies, then the amount. The size band counts only
// for a single fish, and an unknown species is treated as band 0.
std::string BountyBoard::title_for(const json& order) {
    if (is_story(order)) return "一份老朋友的托付";
    if (!is_fish(order)) return "船坞缺点物资";
    const int amount = amount_of(order);
    if (amount == 2) return "给饭桌添点鲜";
    if (amount >= 3) return "赶集前的备货";
    const auto& sp = FishCatalog::species_by_id(text_of(order, "species"));
    const int band = sp.id.empty() ? 0 : FishCatalog::fish_size_band(sp);
    return band <= 0 ? "想念这一口鲜" : band == 1 ? "寻一尾好鱼" : "灯下的珍藏";
}

// Size bands 0, 1 and 2 give 1, 2 and 3 stars, and an amount above one lifts the result to at
// least 2. Three fish of band 0 get 2 stars, while one fish of band 2 gets 3.
int BountyBoard::stars_for(const json& order) {
    int stars = 1;
    if (is_fish(order)) {
        const auto& sp = FishCatalog::species_by_id(text_of(order, "species"));
        if (!sp.id.empty()) stars = 1 + std::clamp(FishCatalog::fish_size_band(sp), 0, 2);
    }
    if (amount_of(order) > 1) stars = std::max(stars, 2);
    return std::clamp(stars, 1, 3);
}

// --- the poster -------------------------------------------------------------------------

BountyPoster::BountyPoster() : eng::BaseButton("Poster") {
    set_cursor_shape(CursorShape::POINTING_HAND);
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_v_size_flags(SIZE_EXPAND_FILL);
}

void BountyPoster::setup(BountyBoard& owner, const json& o, const std::string& t) {
    board = &owner;
    order = o;
    token = t;
    set_name("Poster_" + t);
    stars = BountyBoard::stars_for(o);
    std::string icon;
    if (is_fish(o)) {
        icon = FishCatalog::catch_icon({{"species", text_of(o, "species")}});
    } else {
        icon = std::string(TradeArt::icon_for(TradeArt::ITEM_ICONS, text_of(o, "supply")));
        // A supply without an icon of its own still needs a picture name for the texture and the
        // crop below.
        if (icon.empty()) icon = "scrap";
    }
    picture = TradeArt::texture(this, icon);
    crop = owner.picture_crop(icon, picture);
    set_tooltip_text("点击查看钓法与报酬 · " + std::string(TaskHub::NAMES[size_t(island_of(o))]));
    // The token is read when the press happens. select_order() refreshes in place and does not
    // rebuild the row, so this poster is not cleared away while its own signal is running.
    pressed.connect(this, [this] {
        if (board) board->select_order(token);
    });
}

void BountyPoster::process(double dt) {
    const float goal = (is_hovered() || chosen) ? 6.0f : 0.0f;
    // Exponential easing, so the speed hardly depends on the frame rate: at 60 frames a second
    // each step covers about 19% of the remaining gap, and a long frame cannot overshoot the goal.
    lift += (goal - lift) * float(1.0 - std::exp(-13.0 * dt));
    // Runs after act() sets fade to 0: opacity climbs from 0.35 to 1 in 0.3 seconds, and is 0.675
    // halfway.
    if (fade < 1.0) {
        fade = std::min(1.0, fade + dt / 0.3);
        set_modulate(Color(1.0f, 1.0f, 1.0f, float(0.35 + 0.65 * fade)));
    }
}

void BountyPoster::draw(eng::Canvas& c) {
    const auto font = get_theme_font();
    if (!font) return;
    const Vec2 sz = size();
    // Canvas y grows downwards, so the lift is negated. Everything drawn on the paper has to add
    // it, or it would stay behind when the poster rises.
    const float up = -lift;
    const int island = island_of(order);
    const Color tint = ISLAND_COLORS[size_t(island)];
    // A ragged ten-point outline; the same paper for the same island every time.
    auto paper = [&](Vec2 off) {
        // Fixed offsets instead of random ones keep the edge still from frame to frame and give
        // the shadow the same outline as the sheet.
        const float j[10] = {2, 5, 1, 4, 3, 2, 5, 1, 3, 4};
        const float w = sz.x - 8.0f, h = sz.y - 10.0f;
        std::vector<Vec2> pts = {
            {4 + j[0], 4 + j[1]},          {w * 0.5f, 4 + j[2]},         {w - j[3], 4 + j[4]},
            {w + 2 - j[5], h * 0.35f},     {w - j[6], h * 0.7f},         {w - j[7] - 16, h},
            {w * 0.5f, h - j[8]},          {4 + j[9], h - 2},            {2 + j[0], h * 0.66f},
            {4 + j[2], h * 0.3f}};
        for (Vec2& p : pts) p += off;
        return pts;
    };
    // The shadow follows the paper by only part of the lift. Its vertical gap grows from 5 pixels
    // at rest to 7.1 at the full lift of 6, which makes the poster seem to rise.
    c.draw_polygon(paper({3.0f, 5.0f + 0.35f * lift + up}), {Color(0.05f, 0.03f, 0.01f, 0.35f)});
    const std::vector<Vec2> outline = paper({0.0f, up});
    c.draw_polygon(outline, {taken ? Color::hex("#dcebd0") : Color::hex("#efe2c1")});
    if (chosen) c.draw_polyline(outline, Color::hex("#e0b042"), 3.0f, true);
    // Fibres scattered by island, and the folded lower corner.
    for (int i = 0; i < 18; ++i) {
        // The remainder scatters the fibres without random numbers, so they stay put between
        // frames. On a poster 240 wide, i = 2 and island 1 give 127 mod 200 + 18 = 145.
        const float fx = std::fmod(float(i * 37 + island * 53), sz.x - 40.0f) + 18.0f;
        const float fy = std::fmod(float(i * 71 + island * 29), sz.y - 60.0f) + 40.0f;
        c.draw_line({fx, fy + up}, {fx + 9.0f, fy + 2.0f + up}, Color(0.45f, 0.35f, 0.2f, 0.12f), 1.0f);
    }
    const float w = sz.x - 8.0f, h = sz.y - 10.0f;
    c.draw_polygon({{w - 16, h + up}, {w - 4, h - 16 + up}, {w - 18, h - 14 + up}}, {Color::hex("#cdbb8f")});
    // Header band with the title, and the pin above it.
    const eng::Rect2 band({12.0f, 16.0f + up}, {sz.x - 32.0f, 30.0f});
    c.draw_rect(band, tint);
    // Shrinks the text a pixel at a time until it fits, but stops at 11, so a very long string may
    // still run over.
    auto fitted = [&](const std::string& s, int px) {
        while (px > 11 && font->measure(s, px) > sz.x - 36.0f) --px;
        return px;
    };
    // y is given for the poster at rest; the lift is added inside.
    auto centred = [&](const std::string& s, float y, int px, const Color& col) {
        px = fitted(s, px);
        const float tw = font->measure(s, px);
        c.draw_string(*font, {std::floor((sz.x - 8.0f - tw) * 0.5f) + 4.0f, y + up}, s, px, col);
    };
    // band already contains the lift and centred() adds it again, hence the subtraction. The
    // baseline at rest is 16 + 21 = 37.
    centred(BountyBoard::title_for(order), band.position.y + 21.0f - up, 17, Color::hex("#fbf3dc"));
    c.draw_circle({sz.x * 0.5f - 4.0f, 10.0f + up}, 6.0f, Color::hex("#b8453a"));
    c.draw_circle({sz.x * 0.5f - 5.5f, 8.5f + up}, 2.0f, Color(1, 1, 1, 0.6f));
    // The picture, fitted into the box under the header.
    const float lines_h = 134.0f;
    // The picture gets the height left after the header and the text lines, but never less than
    // 30. A poster 400 high leaves 400 - 10 - 54 - 134 = 202.
    const float box_h = std::max(30.0f, sz.y - 10.0f - 54.0f - lines_h);
    if (picture && crop.size.x > 0.0f && crop.size.y > 0.0f) {
        const Vec2 ts = crop.size;
        // The smaller ratio keeps the picture's proportions and fits both sides; small pictures
        // are enlarged as well. The size check above keeps the divisions from meeting a zero.
        const float k = std::min((sz.x - 60.0f) / ts.x, box_h / ts.y);
        const Vec2 ds = ts * k;
        c.draw_texture_rect_region(
            picture, eng::Rect2({(sz.x - 8.0f - ds.x) * 0.5f + 4.0f, 52.0f + (box_h - ds.y) * 0.5f + up}, ds), crop);
    }
    // From here y is a running baseline. For the poster 400 high it starts at 276 and the last
    // line lands at 374, above the paper's lower edge at 390; a new line needs a larger lines_h.
    float y = 54.0f + box_h + 20.0f;
    const BountyBoard* b = board;
    CommissionController* q = b && b->hub ? b->hub->quests : nullptr;
    const std::string item = q ? q->item_name(order) : text_of(order, "species");
    centred(item + " ×" + std::to_string(amount_of(order)), y, 17, INK);
    y += 22.0f;
    std::string star_line = std::string(TaskHub::NAMES[size_t(island)]) + "  ·  ";
    for (int i = 0; i < 3; ++i) star_line += i < stars ? "★" : "☆";
    centred(star_line, y, 14, tint);
    y += 12.0f;
    const float bar_w = sz.x - 56.0f;
    // Owning more than was asked would push the bar past its frame without the clamp.
    const float frac = std::clamp(float(count) / float(amount_of(order)), 0.0f, 1.0f);
    c.draw_rect(eng::Rect2({24.0f, y + up}, {bar_w, 5.0f}), Color(0.3f, 0.25f, 0.15f, 0.25f));
    c.draw_rect(eng::Rect2({24.0f, y + up}, {bar_w * frac, 5.0f}), tint);
    y += 22.0f;
    centred(taken ? eng::format("已备 %d / %d", std::min(count, amount_of(order)), amount_of(order))
                  : std::string("点击纸单 · 看看这份托付"),
            y, 13, Color::hex("#6d5b43"));
    y += 22.0f;
    std::string reward = q ? q->reward_text(order) : std::string();
    // Keeps only what stands before the first separator, as the poster has room for one short
    // reward; without a separator the whole text stays.
    if (const size_t at = reward.find(" · "); at != std::string::npos) reward.resize(at);
    const int rpx = fitted(reward, 15);
    // The extra 22 pixels hold the coin drawn to the left, so coin and text are centred as one
    // group.
    const float rw = font->measure(reward, rpx) + 22.0f;
    const float rx = std::floor((sz.x - 8.0f - rw) * 0.5f) + 4.0f;
    c.draw_circle({rx + 8.0f, y - 5.0f + up}, 7.0f, Color::hex("#e6b93f"));
    c.draw_circle({rx + 8.0f, y - 5.0f + up}, 4.0f, Color::hex("#c9982a"));
    c.draw_string(*font, {rx + 22.0f, y + up}, reward, rpx, INK);
    y += 20.0f;
    centred("威望 +1   ·   好感 +8", y, 13, Color::hex("#6d5b43"));
    if (taken) {
        const Vec2 seal(sz.x - 42.0f, 70.0f + up);
        // The same test as in refresh() and act(), so the seal and the main button agree on when
        // the order can be handed in.
        const bool ready = count >= amount_of(order);
        c.draw_circle(seal, 24.0f, Color(0.2f, 0.5f, 0.3f, 0.85f));
        c.draw_arc(seal, 20.0f, 0.0f, 6.2832f, 32, Color(0.9f, 1.0f, 0.9f, 0.7f), 1.5f);
        const std::string s = ready ? "可交付" : "已揭单";
        c.draw_string(*font, {seal.x - font->measure(s, 12) * 0.5f, seal.y + 4.0f}, s, 12, Color::hex("#f2fbe8"));
    }
}

// --- the pin board -------------------------------------------------------------------------

BountyPinboard::BountyPinboard() : eng::MarginContainer("BountyPinboard") {
    set_margins(16, 26, 16, 22);
    set_v_size_flags(SIZE_EXPAND_FILL);
}

void BountyPinboard::draw(eng::Canvas& c) {
    const Vec2 s = size();
    c.draw_rounded_rect(eng::Rect2({0, 0}, s), Color::hex("#5a3d24"), 8.0f);
    c.draw_rounded_rect(eng::Rect2({4, 4}, {s.x - 8, s.y - 14}), Color::hex("#8a6240"), 6.0f);
    for (int i = 0; i < 5; ++i) {
        const float y = s.y * (0.15f + 0.17f * float(i));
        c.draw_line({10, y}, {s.x - 10, y + 2}, Color(0.3f, 0.18f, 0.08f, 0.22f), 1.5f);
        for (int k = 0; k < 6; ++k) {
            // The same remainder trick as the poster fibres: the grain is spread by index and does
            // not move between frames.
            const float x = std::fmod(float(k * 173 + i * 61), s.x - 60.0f) + 30.0f;
            c.draw_line({x, y + 6}, {x + 14, y + 7}, Color(0.3f, 0.18f, 0.08f, 0.16f), 1.0f);
        }
    }
    for (const Vec2 p : {Vec2(14, 14), Vec2(s.x - 14, 14), Vec2(14, s.y - 22), Vec2(s.x - 14, s.y - 22)}) {
        c.draw_circle(p, 5.0f, Color::hex("#c9a24a"));
        c.draw_circle(p - Vec2(1.5f), 1.6f, Color(1, 1, 1, 0.5f));
    }
    std::vector<Vec2> cord;
    for (int i = 0; i <= 24; ++i) {
        const float t = float(i) / 24.0f;
        // 4t(1 - t) is 0 at both ends and 1 in the middle, so the cord hangs from the upper nails
        // at y = 14 and sags by 9 pixels to y = 23.
        cord.push_back({14 + (s.x - 28) * t, 14 + 9.0f * 4.0f * t * (1.0f - t)});
    }
    c.draw_polyline(cord, Color::hex("#d8c7a0"), 1.5f);
}

// --- the board ----------------------------------------------------------------------------

BountyBoard::BountyBoard() : eng::VBoxContainer("BountyBoard") {}

// Creates the lasting widgets and their connections. Later rebuilds refill just the poster row, so
// calling this twice would add everything a second time.
void BountyBoard::setup(TaskHub& owner) {
    hub = &owner;
    set_separation(10);
    set_v_size_flags(SIZE_EXPAND_FILL);

    auto* top = add_child<eng::HBoxContainer>("JourneyRow");
    top->set_separation(10);
    journey = hub->label(top, "", 15);
    journey->set_autowrap(false);
    journey->set_stretch_ratio(3.0f);
    journey->set_v_size_flags(SIZE_SHRINK_CENTER);
    bar = top->add_child<eng::ProgressBar>("BountyProgress");
    bar->set_min(0.0);
    bar->set_max(double(BountyReward::TARGET));
    bar->set_custom_minimum_size({80.0f, 14.0f});
    bar->set_h_size_flags(SIZE_EXPAND_FILL);
    bar->set_stretch_ratio(1.0f);
    bar->set_v_size_flags(SIZE_SHRINK_CENTER);
    bar->set_mouse_filter(MouseFilter::STOP);
    bar->set_tooltip_text("累计交付30份委托，获得珍奇鱼竿「荒星执契」");
    prev = hub->command(top, "‹", [this] { turn(-1); });
    prev->set_custom_minimum_size({42.0f, 36.0f});
    counter = top->add_child<eng::Label>("1 / 1", "SheetCounter");
    counter->set_font_size(15);
    counter->set_font_color(TEXT);
    counter->set_v_size_flags(SIZE_SHRINK_CENTER);
    next = hub->command(top, "›", [this] { turn(1); });
    next->set_custom_minimum_size({42.0f, 36.0f});

    pinboard = add_child<BountyPinboard>();
    // Has to remain the pinboard's first child, because show_sheet() reaches it with child(0).
    auto* row = pinboard->add_child<eng::HBoxContainer>("Posters");
    row->set_separation(12);

    auto* bottom = add_child<eng::HBoxContainer>("NoteRow");
    bottom->set_separation(12);
    auto* note_box = bottom->add_child<eng::PanelContainer>("Note");
    note_box->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#1b3a3cee"), Color::hex("#5f8574"), 8.0f));
    note_box->set_h_size_flags(SIZE_EXPAND_FILL);
    note = hub->label(note_box, "", 15);
    auto* actions = bottom->add_child<eng::VBoxContainer>("Actions");
    actions->set_separation(6);
    actions->set_custom_minimum_size({230.0f, 0.0f});
    primary = hub->command(actions, "揭下这张委托", [this] { act(); });
    primary->set_name("BountyPrimary");
    primary->set_font_size(17);
    auto* small = actions->add_child<eng::HBoxContainer>("SmallActions");
    small->set_separation(6);
    details = hub->command(small, "怎么钓？", [this] { show_details(); });
    details->set_h_size_flags(SIZE_EXPAND_FILL);
    discard_button = hub->command(small, "放弃", [this] { discard(); });
    discard_button->set_h_size_flags(SIZE_EXPAND_FILL);
    spot = hub->command(actions, "标记常规钓点", [this] { mark_spot(); });
    spot->set_name("BountyFishingSpot");
    spot->set_icon(HandbookIcons::texture(this, "route"));
    spot->set_icon_max_width(20);

    // The guide's popup lies over the whole hub.
    auto* shade = hub->add_child<eng::ColorRect>(Color(0.0f, 0.0f, 0.0f, 0.55f), "BountyPopupShade");
    shade->set_mouse_filter(MouseFilter::STOP);
    // A press on the dark area around the popup closes it, and marking the event handled records
    // that it has been used.
    shade->gui_input_signal.connect(this, [this](eng::InputEvent& ev) {
        if (ev.type == eng::InputEvent::Type::MOUSE_BUTTON && ev.pressed) {
            hide_popup();
            ev.handled = true;
        }
    });
    popup_shade = shade;
    popup = shade->add_child<eng::PanelContainer>("BountyPopup");
    popup->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#15302ffa"), Color::hex("#c8b27a"), 10.0f));
    popup->minimum_size_changed.connect(this, [this] { fit_popup(); });
    hub->resized.connect(this, [this] { fit_popup(); });
    // The shade belongs to the hub and not to the board, so hiding the board would leave the popup
    // standing without this.
    visibility_changed.connect(this, [this] {
        if (!is_visible_in_tree()) hide_popup();
    });
    shade->hide();
}

bool BountyBoard::popup_open() const { return popup_shade && popup_shade->is_visible(); }

void BountyBoard::hide_popup() {
    if (popup_shade) popup_shade->hide();
}

void BountyBoard::fit_popup() {
    if (!hub || !popup_shade) return;
    const Vec2 area = hub->size();
    popup_shade->set_position(Vec2(0.0f));
    popup_shade->set_size(area);
    // 650 by 574 at most, with 18 pixels kept free at the sides and 24 above and below. A hub of
    // 1000 by 600 gives a box of 650 by 552 at (175, 24).
    const Vec2 box(std::min(650.0f, area.x - 36.0f), std::min(574.0f, area.y - 48.0f));
    popup->set_size(box);
    popup->set_position(Vec2(std::floor((area.x - box.x) * 0.5f), std::floor((area.y - box.y) * 0.5f)));
}

// Returns the part of the texture that holds visible pixels, so pictures with wide transparent
// borders still fill the poster's box. If the image cannot be loaded or has nothing visible, the
// whole texture is used.
eng::Rect2 BountyBoard::picture_crop(const std::string& icon, const eng::TextureRef& tex) {
    const eng::Rect2 whole({0.0f, 0.0f}, {tex ? float(tex->width()) : 0.0f, tex ? float(tex->height()) : 0.0f});
    // The key is the icon name alone and the stored rectangle is in texture pixels, so one icon
    // must keep coming with a texture of the same size. The scan over all pixels then runs once
    // per icon.
    if (const auto at = crops_.find(icon); at != crops_.end()) return at->second;
    eng::Rect2 out = whole;
    eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
    const auto img = lib ? lib->load_image("assets/trade/" + icon + ".png") : nullptr;
    if (img && !img->empty() && whole.size.x > 0.0f) {
        // The box starts inside out, so the first visible pixel sets all four sides. If none is
        // found x1 stays at -1 and the test below fails.
        int x0 = img->width, y0 = img->height, x1 = -1, y1 = -1;
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x)
                if (img->at(x, y)[3] > 8) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (x1 >= x0 && y1 >= y0) {
            // The texture may be the same picture at another size.
            const Vec2 k(whole.size.x / float(img->width), whole.size.y / float(img->height));
            // The last column and row belong to the box, hence the + 1. An image 100 wide with
            // visible columns 10 to 89, shown by a texture 50 wide, gives x = 5 and width 40.
            out = eng::Rect2({float(x0) * k.x, float(y0) * k.y},
                             {float(x1 - x0 + 1) * k.x, float(y1 - y0 + 1) * k.y});
        }
    }
    crops_[icon] = out;
    return out;
}

// Compares with the day stored by build(), so it stays true until the board is built again.
bool BountyBoard::day_changed() const {
    return hub && hub->world && hub->world->voyage.day_number != day;
}

// The pointer leads into orders and dies when build() replaces that list; copy the order before
// any call that may rebuild.
const nlohmann::json* BountyBoard::selected_order() const {
    for (const auto& [token, order] : orders)
        if (token == selection) return &order;
    return nullptr;
}

void BountyBoard::build() {
    hide_popup();
    World* w = hub ? hub->world : nullptr;
    CommissionController* q = hub ? hub->quests : nullptr;
    day = w ? w->voyage.day_number : -1;
    std::vector<json> offers;
    // Offers are added in island order because collect() uses the position both as the token and
    // as the island to hide.
    if (q)
        for (int i = 0; i < 5; ++i) offers.push_back(q->offer(i));
    orders = collect(w ? w->voyage.island_quest : json::object(), offers);
    // A selection that still exists is kept; otherwise the first order is chosen, which is the
    // held one if there is one.
    if (!selected_order()) selection = orders.empty() ? std::string() : orders.front().first;
    sheet = 0;
    for (size_t i = 0; i < orders.size(); ++i)
        if (orders[i].first == selection) sheet = int(i) / PER_SHEET;
    // Any message is lost here, so a caller that wants to show one has to set it after build() and
    // refresh again.
    feedback.clear();
    signature.clear();
    show_sheet();
}

void BountyBoard::show_sheet() {
    auto* row = pinboard->child(0);
    // The row's children and the posters list must be emptied together, since the list only points
    // at widgets living in the row.
    hub->clear(row);
    posters.clear();
    std::vector<std::string> tokens;
    for (const auto& [token, order] : orders) tokens.push_back(token);
    const Sheet s = sheet_of(tokens, sheet);
    // Stores the clamped page, so turning past an end does not add up over several calls.
    sheet = s.sheet;
    for (const std::string& token : s.tokens) {
        for (const auto& [t, order] : orders) {
            if (t != token) continue;
            auto* p = row->add_child<BountyPoster>();
            p->setup(*this, order, token);
            posters.push_back(p);
        }
    }
    if (s.blank) {
        auto* blank = row->add_child<eng::Label>(BLANK_TEXT, "BlankPaper");
        blank->set_font_size(16);
        blank->set_font_color(Color::hex("#f1e3bf"));
        blank->set_horizontal_alignment(eng::HAlign::CENTER);
        blank->set_vertical_alignment(eng::VAlign::CENTER);
        blank->set_h_size_flags(SIZE_EXPAND_FILL);
        blank->set_v_size_flags(SIZE_EXPAND_FILL);
        blank->set_custom_minimum_size({150.0f, 220.0f});
        blank->add_theme_stylebox_override("normal", TradeArt::swatch(Color(0.94f, 0.89f, 0.76f, 0.16f),
                                                                      Color(0.94f, 0.89f, 0.76f, 0.35f), 6.0f));
    }
    prev->set_disabled(sheet <= 0);
    next->set_disabled(sheet >= s.pages - 1);
    counter->set_text(eng::format("%d / %d", sheet + 1, s.pages));
    // New posters do not yet know whether they are chosen or taken or how many items are owned;
    // this fills it in.
    refresh();
}

// The selection moves to the first poster of the new page, so the note and buttons describe
// something the player can see.
void BountyBoard::turn(int direction) {
    sheet += direction;
    show_sheet();
    if (!posters.empty()) select_order(posters.front()->token);
}

void BountyBoard::select_order(const std::string& token) {
    selection = token;
    feedback.clear();
    // A half-confirmed abandon must not carry over to whatever is selected next.
    if (hub) hub->abandoned = false;
    refresh();
}

// Joins the held order, the owned count for the selected order and the number of completed
// bounties. A change in the offers or the day alone does not alter it.
std::string BountyBoard::signature_now() const {
    const json* q = selected_order();
    CommissionController* c = hub ? hub->quests : nullptr;
    const BountyReward* reward = c && c->host.bounty_reward ? c->host.bounty_reward() : nullptr;
    return (hub && hub->world ? hub->world->voyage.island_quest.dump() : std::string()) + "|" +
           std::to_string(q && c ? c->owned(*q) : 0) + "|" + std::to_string(reward ? reward->completed : 0);
}

void BountyBoard::refresh() {
    if (orders.empty() || !hub) return;
    const json* found = selected_order();
    if (!found) return;
    // A copy, so the rest of the method does not depend on the list entry staying in place.
    const json q = *found;
    World* w = hub->world;
    CommissionController* c = hub->quests;
    const bool active = selection == "active";
    const int owned = c ? c->owned(q) : 0;
    const bool ready = owned >= amount_of(q);
    const bool fish = is_fish(q);

    spot->set_visible(fish);
    if (active && !ready) {
        spot->set_text("标记加成钓点");
        spot->set_tooltip_text("打开海图，标出本单鱼群的实际加成范围；天气、时段与钓组仍需符合条件。");
    } else {
        spot->set_text("标记常规钓点");
        spot->set_tooltip_text("打开海图，标出这种鱼可常规遇到的水域；不接单、不消耗今日次数。");
    }
    for (BountyPoster* p : posters) {
        p->chosen = p->token == selection;
        p->taken = p->token == "active";
        p->count = c ? c->owned(p->order) : 0;
    }
    const BountyReward* reward = c && c->host.bounty_reward ? c->host.bounty_reward() : nullptr;
    const int64_t completed = reward ? reward->completed : 0;
    journey->set_text(eng::format("第 %d 天  ·  %s", day,
                                  reward && reward->claimed
                                      ? std::string("珍奇竿 · 荒星执契已入库")
                                      : eng::format("累计 %d / 30 单，获赠「荒星执契」", completed)));
    // The bar ends at TARGET, while the completed count may go on rising.
    bar->set_value(double(std::min<int64_t>(BountyReward::TARGET, completed)));

    const bool holding = w && w->voyage.island_quest.is_object() && !w->voyage.island_quest.empty();
    const bool available = c && c->daily_available();
    const std::string issuer = TaskHub::NAMES[size_t(island_of(q))];
    // A message replaces the usual note until another order is selected or the board is rebuilt.
    if (!feedback.empty()) {
        note->set_text(feedback);
    } else {
        std::string step;
        if (active && ready) step = eng::format("物品齐了，去找%s领报酬。", issuer);
        else if (active) {
            const auto water = CommissionRules::spot(q);
            step = eng::format("已备齐 %d / %d · %s", std::min(owned, amount_of(q)), amount_of(q),
                               fish && water ? water->rule.area : std::string("到商店准备物资"));
        } else if (available && !holding) step = "今天还可揭 1 张 · 揭单后为你标出鱼群";
        else if (holding) step = "手上还有一份托付，先完成它吧。";
        else step = "今天的委托已接，明天会有新消息。";
        std::string text = issuer + "：" + PROMPTS[size_t(island_of(q))] + "\n" + step;
        // value() throws on anything but a JSON object; collect() lets only objects into orders,
        // so the call is allowed here.
        if (q.value("economy_terms", false) && c) text += "\n" + c->reward_text(q);
        note->set_text(text);
    }

    const char* icon = "accept";
    // Stays true for a held order, which can be either delivered or tracked. An offer can be taken
    // only while the daily one is available and nothing is held.
    bool enabled = true;
    if (active && ready) {
        // Only the label depends on being at the right island; act() repeats the test when the
        // button is pressed.
        const bool near = w && w->nearby_resident() == island_of(q);
        primary->set_text(near ? "交付领报酬" : "回港交付");
        icon = "deliver";
    } else if (active) {
        primary->set_text(fish ? "标记鱼群" : "准备物资");
        icon = "route";
    } else {
        primary->set_text("揭下这张委托");
        enabled = available && !holding;
    }
    primary->set_icon(HandbookIcons::texture(this, icon));
    primary->set_icon_max_width(22);
    primary->set_disabled(!enabled);
    const auto gold = face("#e3bd5c", "#fff0b8"), dull = face("#56706a", "#7f9a90");
    for (const char* state : {"normal", "hover", "pressed"})
        primary->add_theme_stylebox_override(state, enabled ? gold : dull);
    primary->add_theme_stylebox_override("disabled", dull);
    primary->add_theme_color_override("font_color", enabled ? Color::hex("#2c2210") : Color::hex("#c4d2cc"));
    primary->add_theme_color_override("font_hover_color", Color::hex("#2c2210"));
    primary->add_theme_color_override("font_disabled_color", Color::hex("#c4d2cc"));

    discard_button->set_visible(active);
    discard_button->set_text(hub->abandoned ? "确认放弃" : "放弃");
    // Stored last, so process() compares against the state just shown and a refresh does not set
    // off a rebuild by itself.
    signature = signature_now();
}

void BountyBoard::act() {
    if (!hub) return;
    // The posters may show orders of a past day, so the press renews the hub instead of acting on
    // them.
    if (day_changed()) {
        hub->rebuild();
        return;
    }
    const json* found = selected_order();
    CommissionController* c = hub->quests;
    if (!found || !c) return;
    // build() below replaces the list found points into, and q is still needed afterwards for the
    // issuer's name.
    const json q = *found;
    if (selection != "active") {
        c->selected = island_of(q);
        if (!c->accept_request(q, true)) {
            refresh();
            return;
        }
        // Set before build(), which then finds the "active" token and opens the sheet that holds
        // it.
        selection = "active";
        build();
        // Has to follow build(), which clears the message; the refresh after it puts the text into
        // the note.
        feedback = "委托已揭下 · 海图已标记鱼群\n钓到后选择「入护」，再交给" +
                   std::string(TaskHub::NAMES[size_t(island_of(q))]);
        refresh();
        for (BountyPoster* p : posters)
            if (p->token == "active") {
                // The opacity is lowered at once as well, so the new poster is not drawn fully
                // opaque before its first process() step.
                p->fade = 0.0;
                p->set_modulate(Color(1.0f, 1.0f, 1.0f, 0.35f));
            }
        return;
    }
    // Delivery needs both the full amount and the issuer nearby. In every other case the order is
    // tracked, with ready telling the hub whether the goods are complete.
    const bool ready = c->owned(q) >= amount_of(q);
    if (ready && hub->world && hub->world->nearby_resident() == island_of(q)) hub->deliver_order(island_of(q));
    else hub->track_order(q, ready);
}

void BountyBoard::discard() {
    if (!hub || !hub->quests) return;
    if (day_changed()) {
        hub->rebuild();
        return;
    }
    // The first press only arms the flag and asks; the second one abandons. Selecting another
    // order in between disarms it.
    if (!hub->abandoned) {
        hub->abandoned = true;
        feedback = "放弃不扣物品，但不返还今日接单次数。\n确定不帮这一次了吗？";
        refresh();
        return;
    }
    // The question was already asked on the board, so the controller's own confirm flag is set
    // before the call.
    hub->quests->confirm_abandon = true;
    hub->quests->abandon();
    hub->abandoned = false;
    // If there is no offer "0", build() falls back to the first order in the list.
    selection = "0";
    build();
}

void BountyBoard::show_details() {
    if (orders.empty() || !hub) return;
    const json* q = selected_order();
    if (!q) return;
    // Removes the guide of an earlier opening, so the popup holds one guide, made for the order
    // selected now.
    hub->clear(popup);
    guide = popup->add_child<BountyFishingGuide>();
    guide->setup(*this, *q);
    popup_shade->show();
    fit_popup();
}

void BountyBoard::mark_spot(const json& request) {
    if (!hub || !hub->world) return;
    if (day_changed()) {
        hub->rebuild();
        return;
    }
    const json* chosen = selected_order();
    // A non-empty request wins over the selection. With neither, an empty object goes on to the
    // destination check.
    const json order = request.is_object() && !request.empty() ? request : chosen ? *chosen : json::object();
    CommissionController* c = hub->quests;
    const int owned = c ? c->owned(order) : 0;
    const FishTargets::Situation s = hub->host.situation ? hub->host.situation() : FishTargets::Situation{};
    // Checked before anything is closed, so when there is no place to mark the hub stays open and
    // the note can say so.
    if (BountyRoute::destination(order, hub->world->voyage.island_quest, owned, s).empty()) {
        feedback = NO_SPOT_TEXT;
        refresh();
        return;
    }
    hide_popup();
    hub->close();
    // The callback captures the controller and not the board, so it does not touch the board after
    // the hub has been closed.
    BountyRoute::mark(*hub->world, order, owned, s, [c] {
        if (!c) return;
        if (c->host.expand_chart) c->host.expand_chart();
        if (c->host.redraw_chart) c->host.redraw_chart();
    });
}

void BountyBoard::process(double dt) {
    if (!is_visible_in_tree()) return;
    clock_ += dt;
    if (clock_ < REFRESH_SECONDS) return;
    clock_ = 0.0;
    // A new day is left to the button handlers, which rebuild the whole hub; until then the old
    // sheet stays in place.
    if (day_changed()) return;
    // build() also closes the popup and drops the message, so it must run only on a real change
    // and not on every tick.
    if (selected_order() && signature_now() != signature) build();
}

}  // namespace game
