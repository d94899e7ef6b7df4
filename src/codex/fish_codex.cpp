/*
 * Builds and runs the handbook panel and draws the tank cells of its species grid. A filter, tab
 * or history change sets its field and calls refresh, which shows the matching controls, rebuilds
 * the grid or another page, and lays out the frame last. The pages share the one rows container,
 * so a rebuild first empties it through clear_rows. The grid is kept while its key equals
 * last_grid; the rod gallery and the trip history are compared by signature about once a second in
 * process. Since ledger, world and advice card arrive through setup, it comes before the first
 * refresh.
 */
#include "codex/fish_codex.h"

#include <algorithm>
#include <cmath>

#include "codex/aquarium_view.h"
#include "codex/fish_advice.h"
#include "codex/fish_advice_art.h"
#include "codex/fish_targets.h"
#include "codex/rod_gallery.h"
#include "codex/voyage_log.h"
#include "codex/voyage_plan_view.h"
#include "data/fish_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "shell/collection_icons.h"
#include "shell/touch_scroll.h"
#include "shell/trade_art.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
namespace FC = FishCatalog;

// Second line of the sort buttons' tooltips. Both are written out by hand, so they must follow
// RARITY_ORDER and its reverse if that array changes.
const char* const ORDER_UP = "常见 → 少见 → 稀有 → 罕见 → 珍奇";
const char* const ORDER_DOWN = "珍奇 → 罕见 → 稀有 → 少见 → 常见";

}  // namespace

// --- the species cell --------------------------------------------------------------------

AquariumCell::AquariumCell() : eng::Button("", "AquariumCell") {
    set_cursor_shape(CursorShape::POINTING_HAND);
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_focus_mode(FocusMode::NONE);
}

// Paints from back to front: card, shiny strip, tank, picture, text. Positions derive from size(),
// so a cell of 220 x 205 gets a tank of 200 x 129 and text baselines at 171 and 193.
void AquariumCell::draw(eng::Canvas& c) {
    // Most of a long grid lies scrolled out of its list: draw only what shows.
    if (is_clipped_or_hidden()) return;
    const Vec2 s = size();
    const DrawMode mode = draw_mode();
    const bool warm = mode == DrawMode::HOVER || mode == DrawMode::PRESSED || mode == DrawMode::HOVER_PRESSED;
    const Color fill = Color::hex(mode == DrawMode::PRESSED ? "#17333a" : warm ? "#1d4048" : "#173a42");
    FishAdviceArt::box(fill, Color::hex(warm ? "#e8b86a" : "#3c6b6d"), 12.0f)->draw(c, eng::Rect2(Vec2(0.0f), s));
    if (shiny) {
        // The strip is 32 hues side by side between margins of 8 px. At a width of 220 each is
        // 6.375 wide, and the extra 0.5 makes neighbours overlap so that no seam shows.
        const float w = (s.x - 16.0f) / 32.0f;
        for (int i = 0; i < 32; ++i)
            c.draw_rect(eng::Rect2(Vec2(8.0f + w * float(i), 4.0f), Vec2(w + 0.5f, 5.0f)),
                        Color::from_hsv(float(i) / 32.0f, 0.38f, 0.95f, discovered ? 0.9f : 0.3f));
    }
    // The little tank: water, surface, pebbles with weed, bubbles.
    const eng::Rect2 tank(Vec2(10.0f, 12.0f), Vec2(s.x - 20.0f, s.y - 64.0f - 12.0f));
    c.draw_rect(tank, Color::hex("#1f5d68"));
    c.draw_line(tank.position + Vec2(0, 8), Vec2(tank.position.x + tank.size.x, tank.position.y + 8),
                Color::hex("#7fc9c8"), 1.5f);
    const float floor_y = tank.position.y + tank.size.y;
    for (int i = 0; i < 4; ++i) {
        const float x = tank.position.x + tank.size.x * (0.14f + 0.24f * float(i));
        c.draw_circle(Vec2(x, floor_y - 4.0f), 5.0f, Color::hex("#8d9b8a"));
        c.draw_line(Vec2(x + 3, floor_y - 6), Vec2(x + 6, floor_y - 22), Color::hex("#5fa884"), 2.0f);
    }
    // Three bubbles near the right wall, 16 px apart and growing downward from radius 2.5 to 4.5;
    // i % 2 shifts the middle one 4 px aside.
    for (int i = 0; i < 3; ++i)
        c.draw_arc(Vec2(tank.position.x + tank.size.x - 16.0f + 4.0f * float(i % 2), tank.position.y + 22.0f + 16.0f * float(i)),
                   2.5f + float(i), 0.0f, 6.2831853f, 12, Color::hex("#a8e0dc"), 1.2f);
    if (fish_texture && fish_texture->width() > 0) {
        const eng::Rect2 area(Vec2(28.0f, 34.0f), Vec2(s.x - 56.0f, std::max(1.0f, s.y - 34.0f - 112.0f + 64.0f)));
        // The smaller ratio fits the whole picture without distortion. In a cell of 220 x 205 the
        // area is 164 x 123; a picture of 328 x 123 gets k = min(0.5, 1) = 0.5, is drawn 164 x
        // 61.5 and has 30.75 px left above and below.
        const float k = std::min(area.size.x / float(fish_texture->width()), area.size.y / float(fish_texture->height()));
        const Vec2 d(float(fish_texture->width()) * k, float(fish_texture->height()) * k);
        c.draw_texture_rect(fish_texture, eng::Rect2(area.position + (area.size - d) * 0.5f, d));
    }
    std::shared_ptr<eng::Font> font = get_theme_font();
    // Without a theme font the tank and the picture stay, and just the two text lines are left
    // out.
    if (!font) return;
    const std::string title = shiny ? "✦ 炫彩 · " + fish_name : fish_name;
    const float tw = font->measure(title, 20);
    c.draw_string(*font, Vec2((s.x - tw) * 0.5f, s.y - 34.0f), title, 20, rarity_color);
    const std::string status = discovered ? "已发现 · 点击查看" : "未发现 · 查看鱼情";
    const float sw = font->measure(status, 15);
    c.draw_string(*font, Vec2((s.x - sw) * 0.5f, s.y - 12.0f), status, 15, Color::hex(discovered ? "#cfe3da" : "#8fa6a0"));
}

// --- the panel ---------------------------------------------------------------------------

FishCodex::FishCodex() : eng::Control("FishCodex") {
    // Builds the fixed frame from top to bottom. These controls live as long as the panel: page
    // changes toggle their visibility and replace only what is inside rows.
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_theme(TradeArt::theme());
    set_mouse_filter(MouseFilter::STOP);
    frame = add_child<eng::PanelContainer>("CodexFrame");
    frame->add_theme_stylebox_override("panel", FishAdviceArt::box(Color::hex("#10272f"), Color::hex("#4a7f7c"), 16.0f, 14.0f));
    auto* column = frame->add_child<eng::VBoxContainer>("Column");
    column->set_separation(8);

    auto* header = column->add_child<eng::HBoxContainer>("Header");
    auto* title = header->add_child<eng::Label>("航海图鉴", "Heading");
    title->set_font_size(26);
    title->set_font_color(Color::hex("#e2c687"));
    title->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* close = header->add_child<eng::Button>("×", "CloseCodex");
    close->set_font_size(24);
    close->set_custom_minimum_size(Vec2(44, 44));
    close->set_tooltip_text("关闭图鉴");
    close->set_focus_mode(FocusMode::NONE);
    // Closing only hides, so the filters and the page last built are still there when the panel is
    // shown again.
    close->pressed.connect(this, [this] { hide(); });

    sections = column->add_child<eng::TabBar>("Sections");
    const char* const section_icons[] = {"rod", "codex", "aquarium"};
    const char* const section_titles[] = {"鱼竿展馆", "航海图鉴", "水族馆"};
    for (int i = 0; i < 3; ++i) {
        sections->add_tab(section_titles[i], CollectionIcons::icon(section_icons[i]));
        sections->set_tab_tooltip(i, section_titles[i]);
    }
    sections->add_theme_constant_override("icon_max_width", 28);
    // Tab 1 matches the initial value of section. The handler is connected after this, so the
    // selection cannot reach select_section while scroll and rows are still null.
    sections->select_tab(1, false);
    sections->tab_changed.connect(this, [this](int i) { select_section(i); });

    auto* sort = column->add_child<eng::HBoxContainer>("SortRow");
    sort_row = sort;
    sort->set_separation(8);
    goal_filter = sort->add_child<eng::OptionButton>("GoalFilter");
    for (std::string_view g : GOALS) goal_filter->add_item(std::string(g));
    goal_filter->select(0);
    goal_filter->set_focus_mode(FocusMode::NONE);
    goal_filter->item_selected.connect(this, [this](int i) { select_goal(i); });
    auto* rl = sort->add_child<eng::Label>("稀有度", "RarityLabel");
    rl->set_font_color(Color::hex("#b8cfca"));
    rl->set_v_size_flags(SIZE_SHRINK_CENTER);
    auto group = std::make_shared<eng::ButtonGroup>();
    // The helper captures by reference because it runs only inside this constructor; the pressed
    // handler outlives it and therefore copies descending.
    auto sort_button = [&](const char* icon, const char* name, bool descending) {
        auto* b = sort->add_child<eng::Button>("", name);
        b->set_meta("trade_icon", std::string(icon));
        b->set_icon_max_width(26);
        b->set_custom_minimum_size(Vec2(40, 40));
        b->set_toggle_mode(true);
        b->set_button_group(group);
        b->set_focus_mode(FocusMode::NONE);
        b->set_tooltip_text(std::string("按稀有度") + (descending ? "高到低" : "低到高") + "排列\n" +
                            (descending ? ORDER_DOWN : ORDER_UP));
        b->pressed.connect(this, [this, descending] { set_descending(descending); });
        return b;
    };
    sort_desc = sort_button("codex_rarity_desc", "SortDescending", true);
    sort_asc = sort_button("codex_rarity_asc", "SortAscending", false);
    // Ascending starts pressed to agree with rarity_descending being false.
    sort_asc->set_pressed_no_signal(true);

    rarity_tabs = column->add_child<eng::TabBar>("RarityTabs");
    for (std::string_view r : RARITY_TABS) rarity_tabs->add_tab(std::string(r));
    rarity_tabs->select_tab(0, false);
    rarity_tabs->tab_changed.connect(this, [this](int i) { select_rarity(i); });

    count_line = column->add_child<eng::Label>("", "CountLine");
    count_line->set_font_color(Color::hex("#b8cfca"));
    count_line->set_tooltip_text("已发现鱼种 / 全部鱼种 · ✦ 炫彩发现数");
    count_line->set_mouse_filter(MouseFilter::PASS);

    scroll = column->add_child<TouchScroll>("CodexScroll");
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    rows = scroll->add_child<eng::VBoxContainer>("Rows");
    rows->set_h_size_flags(SIZE_EXPAND_FILL);
    rows->set_separation(10);
    hide();
}

FishCodex::~FishCodex() = default;

// Call this once the panel has a parent: the icon lookup starts from this node, which is why the
// constructor left only names in the buttons' meta. The card may be null; a click on a cell then
// does nothing.
void FishCodex::setup(const CodexHost& hooks, FishAdvice* card) {
    host = hooks;
    world = hooks.world;
    advice = card;
    for (eng::Button* b : {sort_desc, sort_asc}) b->set_icon(TradeArt::texture(this, b->get_meta_as<std::string>("trade_icon")));
}

// Sizes and centres the frame in the units of the nearest CanvasLayer above it. With a view of
// 1920 x 1080, layer scale 1 and content scale 1.5, f is 1.5, the box is 980 x 640 (both at their
// caps) and, covering 1470 x 960, it sits at (225, 60).
void FishCodex::layout_panel() {
    eng::Ui* ui = eng::Ui::find(tree());
    const Vec2 view = ui ? ui->viewport_size() : size();
    if (view.x <= 0.0f || view.y <= 0.0f || !frame) return;
    // The HUD's layer already draws at the window's content scale: lay out in its units.
    float layer_scale = 1.0f;
    for (const eng::Node* n = parent(); n; n = n->parent())
        if (auto* layer = dynamic_cast<const eng::CanvasLayer*>(n)) {
            // A zero or negative scale counts as 1, since the view is divided by it.
            layer_scale = layer->scale.x > 0.0f ? layer->scale.x : 1.0f;
            break;
        }
    const Vec2 local = view / layer_scale;
    // The frame takes on only the part of the content scale that the layer does not apply itself:
    // content scale 2 on a layer of scale 2 gives f = 1 instead of enlarging the panel twice.
    const float f = std::max(1.0f, TradeArt::content_scale(view) / layer_scale);
    const Vec2 box(std::min(980.0f, local.x / f - 48.0f), std::min(640.0f, local.y / f - 32.0f));
    frame->set_scale(Vec2(f));
    frame->set_size(box);
    frame->set_position((local - box * f) * 0.5f);
    // The threshold must match the one in refresh_grid. Applying it here lets an existing grid
    // change its columns on a resize without a rebuild; it is found by name, so the names must
    // stay in step too.
    const int cols = box.x >= 790.0f ? 3 : 2;
    for (const char* name : {"AquariumGrid", "RodGallery"})
        if (auto* g = dynamic_cast<eng::GridContainer*>(rows->find_child(name, false))) g->set_columns(cols);
}

// Width before the frame's own scale, the unit in which the cell widths and the 790 threshold are
// given.
float FishCodex::panel_width() const { return frame ? frame->size().x : 0.0f; }

// The label is returned without an owner, so the caller must hand it to a parent, as refresh_grid
// does through a unique_ptr. On touch a size of 15 becomes 18, while 20 stays 20.
eng::Label* FishCodex::text_label(const std::string& text, int size, const Color& color) {
    auto* l = new eng::Label(text);
    const bool touch = host.touch && host.touch();
    l->set_font_size(touch ? std::max(18, size) : size);
    l->set_font_color(color);
    l->set_autowrap(true);
    l->set_h_size_flags(SIZE_EXPAND_FILL);
    return l;
}

int FishCodex::advisor_gear() const {
    return FishTargets::gear(host.situation ? host.situation() : FishTargets::Situation{});
}

void FishCodex::clear_rows() {
    if (scroll) scroll->cancel();
    // The back button shows why nodes are parked in discarded_: its pressed signal runs
    // close_history, refresh and a rebuild that removes the button itself, so destroying it here
    // would free it in the middle of its own signal. Hiding takes the old controls off at once.
    while (rows->child_count() > 0) {
        std::unique_ptr<eng::Node> n = rows->remove_child(rows->children().back().get());
        if (auto* c = dynamic_cast<eng::Control*>(n.get())) c->hide();
        discarded_.push_back(std::move(n));
    }
}

// A missing ledger counts as nothing found. The total is the number of species, not of forms,
// because shiny finds have a figure of their own.
void FishCodex::update_count() {
    const size_t found = host.ledger ? host.ledger->discovered.size() : 0;
    const size_t shiny = host.ledger ? host.ledger->shiny_discovered.size() : 0;
    count_line->set_text(eng::format("%d / %d     ✦ %d", int64_t(found), int64_t(FC::SPECIES.size()), int64_t(shiny)));
}

void FishCodex::update_controls() {
    sections->set_visible(!history_open);
    const bool grid = section == 1 && !history_open;
    sort_row->set_visible(grid);
    rarity_tabs->set_visible(grid);
    count_line->set_visible(grid);
}

// The sort direction reverses only the rarity groups. Inside a group the species keep their
// catalogue order, and the ordinary form comes before the shiny one.
std::vector<std::pair<int, bool>> FishCodex::listed_forms() const {
    std::vector<std::pair<int, bool>> out;
    const TradeLedger* ledger = host.ledger;
    const int g = advisor_gear();
    std::vector<std::string_view> order(RARITY_ORDER.begin(), RARITY_ORDER.end());
    if (rarity_descending) std::reverse(order.begin(), order.end());
    for (std::string_view r : order) {
        // The two special tabs equal no entry of RARITY_ORDER, so they have to pass every group
        // here; the shiny tab drops the ordinary forms further down.
        if (rarity != "全部" && rarity != "炫彩" && rarity != r) continue;
        for (size_t i = 0; i < FC::SPECIES.size(); ++i) {
            const FC::SpeciesRecord& sp = FC::SPECIES[i];
            if (sp.rarity != r) continue;
            // Goal is an index into GOALS. With gear 2, a species whose minimum is 3 is left out
            // under goal 1 before its forms are looked at, yet goal 2 still lists its undiscovered
            // forms.
            if (goal == 1 && FishTargets::minimum_gear(sp) > g) continue;
            for (bool form : {false, true}) {
                if (rarity == "炫彩" && !form) continue;
                if (form && sp.event_only) continue;
                const std::string id(sp.id);
                // Each form is looked up in its own set, so a species found in its ordinary form
                // can still be listed as an undiscovered shiny one.
                const bool found = ledger && (form ? ledger->shiny_discovered.count(id) : ledger->discovered.count(id));
                if ((goal == 1 || goal == 2) && found) continue;
                if (goal == 3 && !found) continue;
                out.emplace_back(int(i), form);
            }
        }
    }
    return out;
}

void FishCodex::refresh_grid() {
    // The key must hold every input of listed_forms. A new filter that is not added here would
    // leave the old grid on screen.
    GridKey key;
    key.rarity = rarity;
    key.descending = rarity_descending;
    key.goal = goal;
    key.gear = advisor_gear();
    if (host.ledger) {
        key.discovered = host.ledger->discovered;
        key.shiny = host.ledger->shiny_discovered;
    }
    // Equal keys alone are not enough: the other pages empty rows without touching last_grid, so
    // close_history and select_section reset grid_built to force a rebuild.
    if (grid_built && key == last_grid) return;
    last_grid = key;
    grid_built = true;
    ++grid_builds;
    clear_rows();
    update_count();
    const std::vector<std::pair<int, bool>> forms = listed_forms();
    if (forms.empty()) {
        rows->add_child(std::unique_ptr<eng::Node>(text_label(EMPTY_TEXT, 18, Color::hex("#b8cfca"))));
        return;
    }
    const int cols = panel_width() >= 790.0f ? 3 : 2;
    // The list's width: the panel less its margins and the touch scroll bar.
    const float room = panel_width() - 28.0f - TouchScroll::BAR_WIDTH - 12.0f * float(cols - 1);
    // The 28 is the frame's margin of 14 on both sides. A panel 400 wide has two columns and 400 -
    // 28 - 12 = 360 px, less the scroll bar, to share between them.
    const float cell_width = std::clamp(room / float(cols), 150.0f, 220.0f);
    auto* grid = rows->add_child<eng::GridContainer>(cols, "AquariumGrid");
    grid->set_h_size_flags(SIZE_EXPAND_FILL);
    grid->add_theme_constant_override("h_separation", 12);
    grid->add_theme_constant_override("v_separation", 12);
    for (const auto& [index, form] : forms) {
        const FC::SpeciesRecord& sp = FC::SPECIES[size_t(index)];
        const std::string id(sp.id);
        const bool found = host.ledger && (form ? host.ledger->shiny_discovered.count(id) : host.ledger->discovered.count(id));
        auto* cell = grid->add_child<AquariumCell>();
        cell->min_width = cell_width;
        cell->set_name("Fish_" + id + (form ? "_shiny" : ""));
        cell->fish_name = std::string(sp.title);
        cell->shiny = form;
        cell->discovered = found;
        cell->rarity_color = Color::hex(found && form ? FC::SHINY_COLOR : FC::rarity_color(sp.rarity));
        // An undiscovered form shows the unknown icon, though its title and size range still
        // appear in the tooltip.
        cell->fish_texture = found ? TradeArt::texture(this, "fish_" + id + (form ? "_shiny" : ""))
                                   : FishAdviceArt::icon(this, "unknown");
        cell->set_tooltip_text(eng::format("%s · %s\n%d–%d cm / %.1f–%.1f kg", std::string(sp.title), std::string(sp.rarity),
                                           int(std::lround(sp.length.min)), int(std::lround(sp.length.max)),
                                           sp.weight.min, sp.weight.max));
        cell->pressed.connect(cell, [this, id, form = form] {
            if (advice) advice->open(id, form);
        });
    }
}

// Condenses what the polled pages depend on into one comparable string, for example [3, 0, 0, 0,
// 0, 2, 5, ""] for gear 3, nothing unlocked, no trials left, two album entries, five trips and no
// target. Album and records enter by size only, and absent or wrongly typed state counts as zero
// or empty.
std::string FishCodex::signature() const {
    const RodUnlocks r = host.rods ? host.rods() : RodUnlocks{};
    int64_t album = 0, trips = 0;
    std::string target;
    if (world)
        if (auto* log = world->component<VoyageLog>()) {
            const auto& st = log->state();
            if (st.contains("album") && st["album"].is_object()) album = int64_t(st["album"].size());
            if (st.contains("records") && st["records"].is_array()) trips = int64_t(st["records"].size());
            if (st.contains("active") && st["active"].is_object() && !st["active"].empty())
                target = st["active"].value("target", std::string());
        }
    return eng::format("[%d, %d, %d, %d, %d, %d, %d, \"%s\"]", world ? world->voyage.gear : 0, int(r.frontier),
                       int(r.henglan), int(r.christmas), r.trial_remaining, album, trips, target);
}

// Rebuilds on each call, unlike refresh_grid. The signature is stored before the page is built, so
// the next poll compares against the state the page started from.
void FishCodex::refresh_plan() {
    ++plan_builds;
    if (scroll) scroll->cancel();
    plan_signature = signature();
    clear_rows();
    update_count();
    if (history_open) {
        auto* back = rows->add_child<eng::Button>("返回图鉴", "BackToCodex");
        back->set_custom_minimum_size(Vec2(0, 44));
        back->set_focus_mode(FocusMode::NONE);
        back->pressed.connect(back, [this] { close_history(); });
        VoyagePlanView::history(*this);
    } else if (section == 0) {
        RodGallery::build(*this);
    } else {
        // On the tree first: its pictures and models come from the tree's library.
        auto* view = rows->add_child<AquariumView>();
        view->setup(host);
    }
}

void FishCodex::refresh() {
    update_controls();
    if (section == 1 && !history_open) refresh_grid();
    else refresh_plan();
    // Comes last because a grid just built used the frame's former width; this gives it the column
    // count of the new one.
    layout_panel();
}

void FishCodex::open_history() {
    // Must be set before refresh, which reads it to choose the page and hide the section tabs.
    history_open = true;
    refresh();
    if (scroll) scroll->set_v_scroll(0.0f);
}

void FishCodex::close_history() {
    history_open = false;
    grid_built = false;
    refresh();
    if (scroll) scroll->set_v_scroll(0.0f);
}

void FishCodex::open_rod(int level) {
    // The offset is saved before the rebuild, as the detail page starts at the top; close_rod has
    // it restored.
    rod_scroll = scroll ? scroll->v_scroll() : 0.0f;
    rod_detail = level;
    if (scroll) scroll->cancel();
    refresh_plan();
    if (scroll) scroll->set_v_scroll(0.0f);
}

void FishCodex::close_rod() {
    rod_detail = -1;
    if (scroll) scroll->cancel();
    refresh_plan();
    // The offset is not restored here but in process, after the rebuild is done.
    scroll_back_ = true;
}

void FishCodex::select_section(int index) {
    section = std::clamp(index, 0, 2);
    // A click has already moved the tab bar, so this matters when the section is chosen from code.
    if (sections->current_tab() != section) sections->select_tab(section, false);
    rod_detail = -1;
    grid_built = false;
    if (scroll) scroll->cancel();
    refresh();
    if (scroll) scroll->set_v_scroll(0.0f);
}

void FishCodex::select_rarity(int index) {
    // Clamping keeps the array access in range: index 9 selects the last tab, 6.
    rarity = std::string(RARITY_TABS[size_t(std::clamp(index, 0, int(RARITY_TABS.size()) - 1))]);
    refresh();
    if (scroll) scroll->set_v_scroll(0.0f);
}

void FishCodex::select_goal(int index) {
    goal = std::clamp(index, 0, int(GOALS.size()) - 1);
    refresh();
    if (scroll) scroll->set_v_scroll(0.0f);
}

void FishCodex::set_descending(bool on) {
    if (on == rarity_descending) return;
    rarity_descending = on;
    sort_desc->set_pressed_no_signal(on);
    sort_asc->set_pressed_no_signal(!on);
    refresh();
    if (scroll) scroll->set_v_scroll(0.0f);
}

// Parked controls are freed first, even while the panel is hidden, because by now the signal that
// discarded them has returned.
void FishCodex::process(double dt) {
    discarded_.clear();
    if (scroll_back_) {
        scroll_back_ = false;
        if (scroll) scroll->set_v_scroll(rod_scroll);
    }
    if (!is_visible()) return;
    // The grid and the aquarium are not polled here; they change through refresh.
    if (!(history_open || section == 0)) return;
    poll_clock += dt;
    if (poll_clock < POLL_SECONDS) return;
    poll_clock = 0.0;
    // Calls refresh_plan directly, so a change found by polling leaves the filters and the frame's
    // layout alone.
    if (signature() != plan_signature) refresh_plan();
}

}  // namespace game
