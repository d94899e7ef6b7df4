/*
 * Guides the player through one order, from where to go and how to cast to what to bring and how
 * handing in works. The frame of head, tabs, scroll area and footer is laid out once, and a single
 * page box is then cleared and refilled whenever another tab is shown. The preparation rows come
 * from static functions fed with the order's water and a snapshot of the player, so the tab title,
 * its tooltip and the page share one result. A timed check compares a text key of that snapshot
 * and rebuilds the rows when it differs. Clicks end in the board or the task hub, which do the
 * marking and tracking. setup has to run before anything else here, since it stores the board and
 * order and creates the page box.
 */
#include "quests/bounty_guide.h"

#include <algorithm>

#include "codex/fish_targets.h"
#include "data/fish_catalog.h"
#include "data/fish_habitats.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "quests/bounty_board.h"
#include "quests/commission_controller.h"
#include "quests/task_hub.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;

const Color INK = Color::hex("#e6efe6");
const Color MUTED = Color::hex("#93ada3");
const Color MET = Color::hex("#8fd39a");
const Color UNMET = Color::hex("#d9875e");

// A missing key, a non-string value or an order that is not an object gives an empty string, so
// callers need no checks of their own before reading.
std::string text_of(const json& q, const char* key) {
    return q.is_object() && q.contains(key) && q[key].is_string() ? q[key].get<std::string>() : std::string();
}
// Never below 1: a missing, zero or negative amount counts as 1. Otherwise the test owned >=
// amount would call an order complete with nothing in the hold.
int amount_of(const json& q) {
    return std::max(1, q.is_object() && q.contains("amount") && q["amount"].is_number() ? q["amount"].get<int>() : 1);
}
// The clamp to 0–4 matters because the result indexes TaskHub::NAMES directly; an order without an
// island falls back to 0.
int island_of(const json& q) {
    return std::clamp(q.is_object() && q.contains("island") && q["island"].is_number() ? q["island"].get<int>() : 0, 0, 4);
}

// N is deduced from the name table, so the bounds test follows the table's size. Ids outside it
// are skipped and leave no stray separator: {0, 9, 2} with three names gives the first and third
// joined by one " / ".
template <size_t N>
std::string joined(const std::vector<int>& ids, const std::array<std::string_view, N>& names) {
    std::string out;
    for (int i : ids) {
        if (i < 0 || i >= int(N)) continue;
        if (!out.empty()) out += " / ";
        out += names[size_t(i)];
    }
    return out;
}

bool listed(const std::vector<int>& ids, int v) { return std::find(ids.begin(), ids.end(), v) != ids.end(); }

}  // namespace

// --- the cast sketch ------------------------------------------------------------------------

FishingAdviceDiagram::FishingAdviceDiagram() : eng::Control("CastDiagram") {
    // The sketch handles no input itself, so it does not take the pointer from the controls around
    // it.
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size({0.0f, 96.0f});
    set_h_size_flags(SIZE_EXPAND_FILL);
}

// Only the width follows the control; the heights are fixed and fit the 96 px minimum. The float
// and hook keep their places whatever the advice says, so the picture is not to scale.
void FishingAdviceDiagram::draw(eng::Canvas& c) {
    const auto font = get_theme_font();
    const Vec2 s = size();
    // The 133 px right of the float hold the depth ruler (16 px on) and its texts (24 px on). At a
    // width of 400 the float stands at 267, the ruler at 283 and the texts start at 291.
    const float fx = s.x - 133.0f;
    const float water = 42.0f;
    c.draw_rect(eng::Rect2({0.0f, water}, {s.x, s.y - water}), Color(0.16f, 0.42f, 0.5f, 0.45f));
    c.draw_line({0.0f, water}, {s.x, water}, Color::hex("#9fd6de"), 1.5f);
    // Boat and rod at the left.
    c.draw_polygon({{8, water - 6}, {48, water - 6}, {40, water + 4}, {14, water + 4}}, {Color::hex("#b98a58")});
    // The rod tip is also the left end of the distance ruler, so moving it shifts the line, the
    // ruler and the centred text together.
    const Vec2 tip(44.0f, 14.0f);
    c.draw_line({28.0f, water - 6}, tip, Color::hex("#e8d9b0"), 2.0f);
    c.draw_dashed_line(tip, {fx, water}, Color(0.95f, 0.95f, 0.9f, 0.7f), 1.0f, 4.0f, 3.0f);
    c.draw_arc({fx, water}, 5.0f, 0.0f, 6.2832f, 20, Color::hex("#f06c4f"), 2.0f);
    c.draw_circle({fx, water}, 2.0f, Color::hex("#f06c4f"));
    c.draw_line({fx, water + 5}, {fx, 76.0f}, Color(0.95f, 0.95f, 0.9f, 0.8f), 1.0f);
    // Angles 0 to pi draw the lower half, as y grows downwards. The centre lies one radius left of
    // the line, so the right end of the hook meets the line's lower end.
    c.draw_arc({fx - 3.0f, 76.0f}, 3.0f, 0.0f, 3.1416f, 10, Color::hex("#e6e6e6"), 1.5f);
    // Distance above the water, depth to the right of the float.
    c.draw_line({tip.x, 6.0f}, {fx, 6.0f}, Color::hex("#f5d486"), 1.0f);
    c.draw_line({tip.x, 2.0f}, {tip.x, 10.0f}, Color::hex("#f5d486"), 1.0f);
    c.draw_line({fx, 2.0f}, {fx, 10.0f}, Color::hex("#f5d486"), 1.0f);
    const float dx = fx + 16.0f;
    c.draw_line({dx, water}, {dx, 82.0f}, Color::hex("#79f0c9"), 1.0f);
    c.draw_line({dx - 4, water}, {dx + 4, water}, Color::hex("#79f0c9"), 1.0f);
    c.draw_line({dx - 4, 82.0f}, {dx + 4, 82.0f}, Color::hex("#79f0c9"), 1.0f);
    // The shapes are drawn before this test, so without a theme font the sketch still appears,
    // just without its numbers.
    if (!font) return;
    const std::string far = eng::format("抛多远  %.0f–%.0f 米", distance.low, distance.high);
    const float fw = font->measure(far, 13);
    // Centred between rod tip and float, but never starting left of the tip. With the float at 267
    // and a text 150 wide it starts at 80.5; with the float at 160 the centre would give 27, so 44
    // is used.
    c.draw_string(*font, {std::max(tip.x, (tip.x + fx - fw) * 0.5f), 26.0f}, far, 13, Color::hex("#f5d486"));
    c.draw_string(*font, {dx + 8.0f, 60.0f}, "钓多深", 13, Color::hex("#79f0c9"));
    c.draw_string(*font, {dx + 8.0f, 78.0f}, eng::format("%.1f–%.1f 米", depth.low, depth.high), 13,
                  Color::hex("#79f0c9"));
    c.draw_string(*font, {8.0f, s.y - 6.0f}, "船 → 鱼饵落点", 12, Color::hex("#d6e9ea"));
}

// --- readiness -----------------------------------------------------------------------------

std::vector<BountyFishingGuide::Requirement> BountyFishingGuide::requirements_for(
    const CommissionRules::QuestWater& water, int need_gear, const Player& p) {
    std::vector<Requirement> out;
    // Clamped because it indexes GEARS. The player's rod is compared with the clamped value, so a
    // demand beyond the table is met by the last rod in it.
    const int need = std::clamp(need_gear, 0, int(TradeCatalog::GEARS.size()) - 1);
    const auto& rod = TradeCatalog::GEARS[size_t(need)];
    const bool rod_ok = p.gear >= need;
    out.push_back({"rod", rod_ok, std::string(rod.title) + (need == 0 ? "即可" : "及以上"),
                   rod_ok ? "已拥有 · 出发前装备" : "需要升级鱼竿", std::string(rod.id)});

    // Water without a habitat gets the full lists, so the membership tests below need no special
    // case and the length checks choose the "any" titles.
    const std::vector<int> baits = water.habitat ? water.rule.bait : std::vector<int>{0, 1, 2};
    const std::vector<int> weathers = water.habitat ? water.rule.weather : std::vector<int>{0, 1, 2, 3};
    // As on the advice card: the bait chosen for casting has to be an allowed one, in stock.
    const int chosen = std::clamp(p.bait, 0, 2);
    // Both parts are needed: the chosen bait must be allowed and in stock. With baits {1, 2}, bait
    // 0 chosen and stock {5, 0, 3}, the row is unmet but bait 2 is at hand, so the label says to
    // switch. With stock {5, 0, 0} it says to restock instead.
    const bool bait_ok = listed(baits, chosen) && p.stock[size_t(chosen)] > 0;
    bool any_stock = false;
    // The ids come from the water's rule and index a stock of three, hence the range check.
    for (int b : baits)
        if (b >= 0 && b < 3 && p.stock[size_t(b)] > 0) any_stock = true;
    // Only the length is tested, so a habitat that lists three baits also reads as "any bait".
    std::string bait_title = baits.size() >= 3 ? std::string("任意鱼饵") : joined(baits, FishHabitats::BAIT_NAMES);
    // The row shows one icon even for several baits, that of the first listed; an empty list falls
    // back to bait 0.
    const int first = baits.empty() ? 0 : std::clamp(baits.front(), 0, 2);
    out.push_back({"bait", bait_ok, bait_title,
                   bait_ok ? "已装好 · 有库存" : any_stock ? "换上对应鱼饵" : "先补充对应鱼饵",
                   std::string(TradeCatalog::BAITS[size_t(first)].id)});

    const bool weather_ok = listed(weathers, p.weather);
    out.push_back({"weather", weather_ok,
                   weathers.size() >= 4 ? std::string("任意天气") : joined(weathers, FishHabitats::WEATHER_NAMES),
                   weather_ok ? "当前位置符合" : "当前位置不符", "cloud"});

    // A habitat's rule is either night or day, so the hour must match exactly; other water is open
    // around the clock.
    const bool time_ok = !water.habitat || p.night == water.rule.night;
    out.push_back({"time", time_ok,
                   !water.habitat ? std::string("全天可钓")
                                  : water.rule.night ? std::string("夜晚 20:00–05:00") : std::string("白天 05:00–20:00"),
                   time_ok ? "当前时段符合" : "等到对应时段", "clock"});
    return out;
}

// The closed tab thus shows what is wrong without being opened: bait and time unmet gives "出发准备 ·
// 2 项不符". The count is cast to int to suit %d, as count_if returns a wider type.
std::string BountyFishingGuide::tab_title(const std::vector<Requirement>& rows) {
    const auto unmet = std::count_if(rows.begin(), rows.end(), [](const Requirement& r) { return !r.ready; });
    return unmet == 0 ? std::string("出发准备") : eng::format("出发准备 · %d 项不符", int(unmet));
}

// The outer loop runs over NAMES, so the order of the names is fixed here and not by the rows.
// Bait and time unmet gives "请检查：鱼饵、时段".
std::string BountyFishingGuide::tab_tooltip(const std::vector<Requirement>& rows) {
    static const std::array<std::pair<const char*, const char*>, 4> NAMES = {
        {{"rod", "鱼竿"}, {"bait", "鱼饵"}, {"weather", "天气"}, {"time", "时段"}}};
    std::string missing;
    for (const auto& [id, name] : NAMES)
        for (const Requirement& r : rows)
            if (r.id == id && !r.ready) missing += (missing.empty() ? "" : "、") + std::string(name);
    return missing.empty() ? std::string("出发前装备好鱼竿和鱼饵") : "请检查：" + missing;
}

// --- the guide ----------------------------------------------------------------------------------

BountyFishingGuide::BountyFishingGuide() : eng::VBoxContainer("FishingRecipe") {}

// Any other kind, or none, is handled as a supply order throughout the guide.
bool BountyFishingGuide::fish() const { return text_of(order, "kind") == "fish"; }

// Rod, bait, weather and hour come from the hub's situation callback, the bait stock from the
// world. Without a callback a default situation is used, and without a world the stock stays at
// zero, so the bait row reads as unmet.
BountyFishingGuide::Player BountyFishingGuide::player() const {
    Player p;
    TaskHub* hub = board ? board->hub : nullptr;
    const FishTargets::Situation s = hub && hub->host.situation ? hub->host.situation() : FishTargets::Situation{};
    p.gear = FishTargets::gear(s);
    p.bait = s.bait;
    p.weather = s.weather;
    p.night = s.night;
    if (hub && hub->world) p.stock = hub->world->voyage.bait_stock_counts;
    return p;
}

// Must contain each Player field that requirements_for reads; a field left out could change
// without the rows being refreshed. Rod 1, stock 5/0/3, bait 0, weather 2 by day gives
// "1|5,0,3|0|2|0".
std::string BountyFishingGuide::readiness_key() const {
    const Player p = player();
    return eng::format("%d|%d,%d,%d|%d|%d|%d", p.gear, p.stock[0], p.stock[1], p.stock[2], p.bait, p.weather,
                       int(p.night));
}

// Returns the inner column, not the panel, so callers can add lines straight to it. To reach the
// panel itself, as for a tooltip, go through the column's parent.
eng::VBoxContainer* BountyFishingGuide::card(eng::Node* parent, const std::string& title) {
    auto* box = parent->add_child<eng::PanelContainer>("Card");
    box->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#1f4444f0"), Color::hex("#4f7a6d"), 8.0f));
    box->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* col = box->add_child<eng::VBoxContainer>("CardColumn");
    col->set_separation(4);
    auto* head = col->add_child<eng::Label>(title, "CardTitle");
    head->set_font_size(17);
    head->set_font_color(Color::hex("#f1e6c2"));
    return col;
}

void BountyFishingGuide::line(eng::Node* parent, const std::string& text, bool hint, int size) {
    auto* l = parent->add_child<eng::Label>(text, "Line");
    l->set_font_size(size);
    l->set_font_color(hint ? MUTED : INK);
    l->set_autowrap(true);
    l->set_h_size_flags(SIZE_EXPAND_FILL);
}

// Meant to run once per guide, as each call adds another head, tab bar and footer. Board and order
// are stored first because fish() and the page builders read them.
void BountyFishingGuide::setup(BountyBoard& owner, const json& selected_order) {
    board = &owner;
    order = selected_order;
    set_separation(8);
    set_h_size_flags(SIZE_EXPAND_FILL);
    TaskHub* hub = board->hub;
    CommissionController* c = hub ? hub->quests : nullptr;

    auto* head = add_child<eng::HBoxContainer>("Head");
    head->set_separation(10);
    std::string icon;
    if (fish()) icon = "fish_" + text_of(order, "species");
    else {
        icon = std::string(TradeArt::icon_for(TradeArt::ITEM_ICONS, text_of(order, "supply")));
        // A supply with no entry in the icon table still gets a picture.
        if (icon.empty()) icon = "scrap";
    }
    auto* pic = head->add_child<eng::TextureRect>(TradeArt::texture(this, icon), "Picture");
    pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    pic->set_custom_minimum_size({52.0f, 52.0f});
    auto* titles = head->add_child<eng::VBoxContainer>("Titles");
    titles->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* t = titles->add_child<eng::Label>("这份委托怎么完成？", "Title");
    t->set_font_size(20);
    t->set_font_color(Color::hex("#f1e6c2"));
    line(titles, eng::format("%s ×%d  →  交给%s", c ? c->item_name(order) : text_of(order, "species"),
                             amount_of(order), TaskHub::NAMES[size_t(island_of(order))]),
         false, 15);
    auto* close = head->add_child<eng::Button>("×", "CloseGuide");
    close->set_font_size(18);
    close->set_custom_minimum_size({40.0f, 40.0f});
    close->set_v_size_flags(SIZE_SHRINK_CENTER);
    close->pressed.connect(this, [this] {
        if (board) board->hide_popup();
    });

    tabs = add_child<eng::TabBar>("AdviceTabs");
    tabs->add_tab("怎么完成");
    tabs->add_tab("出发准备");
    tabs->add_tab("接单规则");
    // For supply orders the preparation tab is hidden rather than left out, so tab indices 0, 1
    // and 2 match the pages for both kinds of order.
    tabs->set_tab_hidden(1, !fish());
    tabs->select_tab(0, false);
    // Connected after the first selection, so the handler does not run while page_box_ is still
    // null; the first page is filled at the end of setup.
    tabs->tab_changed.connect(this, [this](int i) { show_page(i); });

    scroll = add_child<eng::ScrollContainer>("RecipeScroll");
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_custom_minimum_size({0.0f, 310.0f});
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    page_box_ = scroll->add_child<eng::VBoxContainer>("Page");
    page_box_->set_separation(8);
    page_box_->set_h_size_flags(SIZE_EXPAND_FILL);

    // The footer: what the main button does depends on the order and what is in the hold.
    auto* foot = add_child<eng::HBoxContainer>("Footer");
    foot->set_separation(8);
    // Four cases follow. An order not yet taken leads back to the board. A held fish order still
    // short marks the bonus spot: 2 owned of 3 lands here. A held order that is complete marks the
    // receiver, and a held supply order still short points to the shop. The extra spot button
    // appears for fish orders when the main button does not mark the spot already.
    const bool active = board->selection == "active";
    const bool ready = c && c->owned(order) >= amount_of(order);
    std::string main_text = "返回委托板接单";
    bool main_is_spot = false, separate_spot = false;
    if (!active) separate_spot = fish();
    else if (fish() && !ready) {
        main_text = "标记加成钓点";
        main_is_spot = true;
    } else if (ready) {
        main_text = "标记交付人";
        separate_spot = fish();
    } else {
        main_text = "前往商店";
    }
    main_button = foot->add_child<eng::Button>(main_text, "GuideMain");
    main_button->set_font_size(16);
    main_button->set_custom_minimum_size({0.0f, 42.0f});
    main_button->set_h_size_flags(SIZE_EXPAND_FILL);
    main_button->set_tooltip_text(active ? main_is_spot ? "打开海图，标出本单加成水域；悬停光圈查看钓组和天气条件。"
                                                        : "关闭任务界面，在海图标记本次目标"
                                         : "收起钓法，返回委托板选择「揭下这张委托」");
    if (main_is_spot) {
        main_button->set_icon(HandbookIcons::texture(this, "route"));
        main_button->set_icon_max_width(20);
    }
    // navigate works out the case again at the click, so the action follows the hold at that
    // moment and not the text chosen above.
    main_button->pressed.connect(this, [this] { navigate(); });
    // spot_button stays null in the other cases, so test it before use.
    if (separate_spot) {
        spot_button = foot->add_child<eng::Button>("标记常规钓点", "GuideSpot");
        spot_button->set_font_size(16);
        spot_button->set_custom_minimum_size({0.0f, 42.0f});
        spot_button->set_h_size_flags(SIZE_EXPAND_FILL);
        spot_button->set_icon(HandbookIcons::texture(this, "route"));
        spot_button->set_icon_max_width(20);
        spot_button->set_tooltip_text("未接单或已集齐时标记常规可遇水域，不消耗接单次数。");
        spot_button->pressed.connect(this, [this] {
            if (board) board->mark_spot(order);
        });
    }
    // Has to come last: it uses the tabs, the scroll area and the page box made above. For a fish
    // order it also sets the preparation tab's title.
    show_page(0);
}

// Reached from setup and from the tab bar. page_ has to be set before the builders run, since
// refresh_preparation uses it to decide whether to draw rows.
void BountyFishingGuide::show_page(int index) {
    page_ = std::clamp(index, 0, 2);
    // When the tab bar itself caused the call, its tab is already current and is not selected
    // again.
    if (tabs && tabs->current_tab() != page_) tabs->select_tab(page_, false);
    if (board && board->hub) board->hub->clear(page_box_);
    // The sketch is a child of the page just cleared, so the pointer is dropped here; build_how
    // sets it again for a fish order.
    diagram = nullptr;
    if (page_ == 0) build_how();
    else if (page_ == 1) refresh_preparation();
    else build_rules();
    // Otherwise a short page could open at the scroll position of a longer one.
    if (scroll) scroll->set_v_scroll(0.0f);
}

void BountyFishingGuide::build_how() {
    TaskHub* hub = board ? board->hub : nullptr;
    CommissionController* c = hub ? hub->quests : nullptr;
    const std::string issuer = TaskHub::NAMES[size_t(island_of(order))];
    // Supply orders need no water or cast advice, so two cards are enough and the function ends
    // early.
    if (!fish()) {
        auto* a = card(page_box_, "①  准备委托物资");
        line(a, eng::format("%s ×%d", c ? c->item_name(order) : text_of(order, "supply"), amount_of(order)), false, 20);
        const int owned = c ? c->owned(order) : 0;
        // The owned count is capped at the amount: 5 in the hold for an order of 3 reads "3 / 3".
        line(a, eng::format("已有 %d / %d · 不足的可以去岛屿商店补充。", std::min(owned, amount_of(order)), amount_of(order)));
        auto* b = card(page_box_, "②  回到发布人处");
        line(b, eng::format("找%s交付，领取银币和威望。", issuer));
        return;
    }
    const auto water = CommissionRules::spot(order);
    const auto advice = CommissionRules::cast_advice(order);
    auto* where = card(page_box_, "①  去哪里");
    // Without a known spot the area name and its tooltip are left out, while the general hint
    // below still applies.
    if (water) {
        line(where, water->rule.area);
        where->parent_control()->set_tooltip_text(
            eng::format("圆心 X %.0f / Z %.0f · 半径 %.0f 米；本次鱼群会游动到这里，按标记找。",
                        double(water->rule.center.x), double(water->rule.center.z), water->rule.radius));
    }
    line(where, "跟随海图标记。让鱼饵落进光圈，船不必开进圈内。", true);
    auto* how = card(page_box_, "②  怎么抛");
    diagram = how->add_child<FishingAdviceDiagram>();
    // Without advice the sketch keeps its defaults of 12–22 m distance and 0.6–1.2 m depth.
    if (advice) {
        diagram->distance = advice->distance;
        diagram->depth = advice->depth;
    }
    // The text names the key currently bound to casting, so it stays right after rebinding; the
    // space key stands in when no settings are found.
    const GameSettings* settings = hub && hub->world ? GameSettings::find(hub->world) : nullptr;
    const std::string charge = settings ? settings->key_name(World::CMD_FISH) : std::string("空格");
    const MobileControls* touch = hub && hub->world ? MobileControls::of(hub->world) : nullptr;
    line(how,
         touch && touch->enabled() ? std::string("按住「抛竿 / 扬竿」蓄力，松手抛出；抛竿前在右上面板调钓深。")
                                   : "按住左键或 " + charge + " 蓄力，松开抛出；抛竿前用滚轮或 + / − 调钓深。",
         true);
    auto* after = card(page_box_, "③  钓到后");
    line(after, eng::format("选「入护」 → 凑齐 %d 条 → 找%s交付", amount_of(order), issuer));
    line(after, "已有同种鱼也能交，不必专门去重钓。", true);
    // The preparation rows are worked out now, so the second tab's title is right at once.
    build_preparation(nullptr);
}

// The page box is touched only while the preparation page is open, because it otherwise holds
// another page. In that case just the rows, the tab title and the tooltip are renewed.
void BountyFishingGuide::refresh_preparation() {
    if (!fish()) return;
    if (page_ == 1) {
        if (board && board->hub) board->hub->clear(page_box_);
        build_preparation(page_box_);
    } else {
        build_preparation(nullptr);
    }
}

// With a null page the rows and tab texts are worked out but nothing is drawn.
void BountyFishingGuide::build_preparation(eng::VBoxContainer* page) {
    ++preparation_builds;
    const auto water = CommissionRules::spot(order);
    if (!water) return;
    const auto& sp = FishCatalog::species_by_id(text_of(order, "species"));
    // An empty id means the species was not found; the demand then drops to rod 0, which any rod
    // meets.
    requirements = requirements_for(*water, sp.id.empty() ? 0 : FishTargets::minimum_gear(sp), player());
    // Taken together with the rows, so that process compares later states with the one these rows
    // show.
    status_key = readiness_key();
    if (tabs) {
        tabs->set_tab_title(1, tab_title(requirements));
        tabs->set_tab_tooltip(1, tab_tooltip(requirements));
    }
    if (!page) return;
    auto row = [&](eng::Node* parent, const Requirement& r) {
        auto* h = parent->add_child<eng::HBoxContainer>("Condition_" + r.id);
        h->set_separation(10);
        // The icon names belong to two sets: rod and bait are trade goods, weather and time use
        // handbook icons.
        auto* icon = h->add_child<eng::TextureRect>(
            r.id == "rod" || r.id == "bait" ? TradeArt::texture(this, r.icon) : HandbookIcons::texture(this, r.icon),
            "Icon");
        icon->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        icon->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        icon->set_custom_minimum_size({30.0f, 30.0f});
        icon->set_v_size_flags(SIZE_SHRINK_CENTER);
        auto* col = h->add_child<eng::VBoxContainer>("Texts");
        col->set_separation(0);
        col->set_h_size_flags(SIZE_EXPAND_FILL);
        line(col, r.title, false, 15);
        // The leading mark carries the state as well, so the row does not depend on colour alone.
        auto* st = col->add_child<eng::Label>((r.ready ? "✓ " : "! ") + r.label, "Status");
        st->set_font_size(14);
        st->set_font_color(r.ready ? MET : UNMET);
    };
    // Rows are picked by id and not by position, so a requirement with a new id needs a place in
    // one of these two cards to be seen.
    auto* bring = card(page, "要带什么");
    for (const Requirement& r : requirements)
        if (r.id == "rod" || r.id == "bait") row(bring, r);
    auto* when = card(page, "什么时候钓");
    for (const Requirement& r : requirements)
        if (r.id == "weather" || r.id == "time") row(when, r);
    if (water->habitat) line(when, "各水域天气不同，到鱼群附近后再看天气图标。", true);
}

void BountyFishingGuide::build_rules() {
    auto* a = card(page_box_, "接单与交付");
    // The mere presence of the key marks a story order; its value is not read. Such orders skip
    // the daily limit lines.
    if (order.is_object() && order.contains("corn_step")) {
        line(a, "剧情鱼单不占每日悬赏次数。");
    } else {
        line(a, "每天最多揭 1 张，五个岛共用这一次。");
        line(a, "已接单可以留到明天；放弃不退接单次数。");
    }
    line(a, "交付优先用普通鱼；需要用炫彩鱼时会再问你。");
    if (fish()) {
        auto* b = card(page_box_, "为什么照着钓，也不一定立刻中？");
        line(b, "任务鱼未集齐时，鱼饵落点、抛距、钓深和准备条件都符合：每次抽鱼有 30% 概率是目标鱼。");
        // Three separate draws at 30% all miss with a chance of 0.7 × 0.7 × 0.7, about 34%, hence
        // the wording. The odds on this page are plain text, so a change to the rules must be
        // repeated here.
        line(b, "30% 不是钓三次必出，也不是三次累计保底。\n不满足加成条件时按普通鱼情；特殊鱼仍要符合自身的天气、时段和装备要求。");
        line(b, "炫彩概率 5%，普通鱼就能交付。", true);
    }
    auto* c = card(page_box_, "纸单上的星星");
    line(c, "表示鱼的体型或需要的数量，不是鱼的稀有度。");
}

// The checks run from the most general to the most specific: new day, order not taken, commission
// no longer the same, then what is still missing.
void BountyFishingGuide::navigate() {
    if (!board || !board->hub) return;
    TaskHub* hub = board->hub;
    // Tested first because yesterday's offers no longer hold; nothing of the guide is used after
    // the rebuild.
    if (board->day_changed()) {
        hub->rebuild();
        return;
    }
    if (board->selection != "active") {
        board->hide_popup();
        return;
    }
    // Compares the whole order by value. If the held commission has changed since the guide was
    // opened, the click does nothing.
    if (!hub->world || hub->world->voyage.island_quest != order) return;
    CommissionController* c = hub->quests;
    const bool ready = c && c->owned(order) >= amount_of(order);
    if (fish() && !ready) {
        board->mark_spot(order);
        return;
    }
    board->hide_popup();
    // The copy lives until the call ends, so it does not depend on the guide's own member while
    // the hub works. hub was fetched into a local earlier for use after the popup is hidden.
    hub->track_order(json(order), ready);
}

void BountyFishingGuide::process(double dt) {
    // While hidden, and for supply orders, the clock stands still and no state is gathered.
    if (!is_visible_in_tree() || !fish()) return;
    clock_ += dt;
    // Limits the check to about once in 0.4 s. The remainder is dropped, so a single long frame of
    // 1 s causes one check and not two.
    if (clock_ < REFRESH_SECONDS) return;
    clock_ = 0.0;
    // Rebuilding replaces the labels on an open page, so it waits for a real change, such as bait
    // stock going from 0 to 5.
    if (readiness_key() != status_key) refresh_preparation();
}

}  // namespace game
