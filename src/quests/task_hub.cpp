/*
 * Runs a modal page over the sailing view. setup() builds the widgets once and leaves them hidden,
 * open() turns down the request while something else holds the game, and rebuild() fills whichever
 * of the two pages `page` names. While the hub is shown, process() watches for a new day and
 * rebuilds when one comes. The routing methods work out a destination, close the hub and then hand
 * over to the voyage, the commissions or the conversation. setup() has to come first, since the
 * page and layout code uses its widgets without testing for them.
 */
#include "quests/task_hub.h"

#include <algorithm>
#include <cmath>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "quests/activity_track.h"
#include "quests/bounty_board.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/conversation_stories.h"
#include "quests/daily_tasks.h"
#include "quests/quest_panel.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

const Color TEXT = Color::hex("#cfe0d6");
constexpr std::array<const char*, 4> TAB_TITLES = {"主线旅程", "人物支线", "每日活跃", "群岛悬赏"};
constexpr std::array<const char*, 4> TAB_ICONS = {"book", "heart", "sun", "target"};

// Anything but an array counts as an empty list, and entries that are not strings are skipped, so
// unexpected data reads as "not listed" instead of throwing.
bool text_listed(const nlohmann::json& list, std::string_view id) {
    if (!list.is_array()) return false;
    for (const auto& v : list)
        if (v.is_string() && v.get<std::string>() == id) return true;
    return false;
}

}  // namespace

TaskHub::TaskHub() : eng::Control("TaskHub") {}
TaskHub::~TaskHub() = default;

// The tightest of three limits wins. A 480 x 960 window gives 480 / 600 = 0.8 by width and about
// 1.78 by height, and as grow is at least 1 the result is 0.8. An empty window gives 1, which
// keeps the result usable as a divisor.
float TaskHub::scale_for(Vec2 view) {
    if (view.x <= 0.0f || view.y <= 0.0f) return 1.0f;
    // Shrinks below 600 x 540 (a phone held upright still reads), and grows with the window's
    // short side like every other panel, so text never turns tiny on a large screen.
    const float grow = std::max(1.0f, TradeArt::content_scale(view));
    return std::min({grow, view.x / 600.0f, view.y / 540.0f});
}

// Keeps the controllers as plain pointers and does not own them, so they must outlive the hub.
// Call it once: each call adds a whole new set of widgets.
void TaskHub::setup(World& w, SeaTrade* trade_controller, CommissionController* commissions,
                    ConversationRouter* router, DailyTasks* tasks, Host hooks) {
    world = &w;
    trade = trade_controller;
    quests = commissions;
    talk = router;
    daily = tasks;
    host = std::move(hooks);
    set_theme(TradeArt::theme());
    set_mouse_filter(MouseFilter::STOP);

    shade = add_child<eng::ColorRect>(Color(0.02f, 0.05f, 0.045f, 0.88f), "Shade");
    shade->set_mouse_filter(MouseFilter::STOP);
    panel = add_child<eng::PanelContainer>("HubPanel");
    panel->add_theme_stylebox_override(
        "panel", TradeArt::swatch(Color::hex("#122b30f6"), Color::hex("#789b85"), 10.0f));
    auto* column = panel->add_child<eng::VBoxContainer>("Column");
    column->set_separation(10);
    auto* header = column->add_child<eng::HBoxContainer>("Header");
    header->set_separation(12);
    heading = header->add_child<eng::Label>("航海任务", "Heading");
    heading->set_font_size(25);
    heading->set_font_color(Color::hex("#f1e6c2"));
    heading->set_h_size_flags(SIZE_EXPAND_FILL);
    close_button = header->add_child<eng::Button>("关闭 · Esc", "CloseHub");
    close_button->set_font_size(15);
    close_button->set_custom_minimum_size(Vec2(120, 40));
    close_button->pressed.connect(this, [this] { close(); });
    // The shade veils the whole window.
    world->hud.modals.follow(this, true, [this] { back(); });

    tabs = column->add_child<eng::TabBar>("TaskCategories");
    for (size_t i = 0; i < TAB_TITLES.size(); ++i) {
        // Hidden tabs are still added, because a tab's index doubles as its page number: the daily
        // page must sit at 2 and the bounty page at 3 to match ACTIVITY_PAGE and BOUNTY_PAGE.
        tabs->add_tab(TAB_TITLES[i], HandbookIcons::texture(this, TAB_ICONS[i]));
        // The story pages live in the story book for now: only the daily and bounty pages show.
        if (i < 2) tabs->set_tab_hidden(int(i), true);
    }
    tabs->add_theme_constant_override("icon_max_width", 22);
    // Selected before tab_changed is connected, so choose_tab() cannot run while activity and
    // bounty are still null.
    tabs->select_tab(page, false);
    tabs->tab_changed.connect(this, [this](int t) { choose_tab(t); });

    activity = column->add_child<ActivityPage>();
    activity->set_v_size_flags(SIZE_EXPAND_FILL);
    activity->setup(*this);
    activity->hide();
    bounty = column->add_child<BountyBoard>();
    bounty->setup(*this);
    bounty->hide();

    // The tracker opens the hub on its last page from now on.
    if (quests && quests->tracker) {
        // Earlier listeners are dropped so that a press on the tracker does nothing but open the
        // hub. This happens only here, so the tracker must exist by the time of setup().
        quests->tracker->pressed.disconnect_all();
        quests->tracker->pressed.connect(this, [this] { open(); });
    }
    layout_hub();
    hide();
}

// Works in unscaled units: the area is the window divided by the scale, so that scaling it back
// covers the window exactly. For 480 x 960 the scale is 0.8, the area 600 x 1200 and the panel 564
// x 740, placed at (18, 230).
void TaskHub::layout_hub() {
    const Vec2 view = parent_area_size();
    if (view.x <= 0.0f || view.y <= 0.0f) return;
    const float f = scale_for(view);
    const Vec2 area = view / f;
    set_position(Vec2(0.0f));
    set_scale(Vec2(f));
    set_size(area);
    shade->set_position(Vec2(0.0f));
    shade->set_size(area);
    const Vec2 box(std::min(1060.0f, area.x - 36.0f), std::min(740.0f, area.y - 36.0f));
    panel->set_position(Vec2(std::floor((area.x - box.x) * 0.5f), std::floor((area.y - box.y) * 0.5f)));
    panel->set_size(box);
}

// Returns silently when refused. A tab other than the two live pages, such as the default -1,
// keeps the page shown last.
void TaskHub::open(int tab) {
    if (!world || is_visible()) return;
    if (world->voyage.menu_active || world->fishing || world->showcase_timer > 0.0) return;
    if (host.opening && host.opening()) return;
    // When the busy hook is set it alone decides; the trade controller is asked only in its
    // absence.
    if (host.busy ? host.busy() : trade && trade->is_busy()) return;
    // Remembered so that close() can put the HUD back as it was found.
    was_hud = world->hud.root && world->hud.root->is_visible();
    abandoned = false;
    if (trade) trade->stop_boat();
    if (tab == ACTIVITY_PAGE || tab == BOUNTY_PAGE) page = tab;
    // The account day turns before the page is built.
    if (daily) daily->state();
    tabs->select_tab(page, false);
    show();
    // Sized to today's window first: the page picks its narrow rows from the hub's width.
    layout_hub();
    rebuild();
    refresh_clock_ = REFRESH_SECONDS;
    if (host.refresh_guidance) host.refresh_guidance();
}

// The visibility test makes a second call harmless, which the routing methods rely on, and keeps
// an old was_hud from being applied to the HUD while the hub is already hidden.
void TaskHub::close() {
    if (!is_visible()) return;
    hide();
    if (world && world->hud.root) world->hud.root->set_visible(was_hud);
    if (world) world->update_camera(0.0);
}

void TaskHub::choose_tab(int tab) {
    if (tab != ACTIVITY_PAGE && tab != BOUNTY_PAGE) return;
    page = tab;
    abandoned = false;
    // After a click the bar already stands on this tab; only a call from code has to move it.
    if (tabs->current_tab() != tab) tabs->select_tab(tab, false);
    rebuild();
}

// Any page other than the activity page is built as the bounty page. The day is noted on each
// build because process() compares against it; a stale value would cause a rebuild at every check.
void TaskHub::rebuild() {
    displayed_day = world ? world->voyage.day_number : -1;
    heading->set_text(page == BOUNTY_PAGE ? "码头上的托付" : "航海任务");
    if (page == ACTIVITY_PAGE) {
        bounty->hide();
        activity->show();
        activity->build();
    } else {
        activity->hide();
        // Today's offers are made now, so the board finds them cached.
        if (quests)
            for (int i = 0; i < 5; ++i) quests->offer(i);
        bounty->show();
        bounty->build();
    }
    layout_hub();
}

void TaskHub::process(double delta) {
    // Done before the visibility test, so widgets taken out just before the hub closed are freed
    // too. By now the callback that removed them has returned.
    discarded_.clear();
    if (!is_visible()) return;
    refresh_clock_ -= delta;
    if (refresh_clock_ > 0.0) return;
    refresh_clock_ = REFRESH_SECONDS;
    if (world && world->voyage.day_number != displayed_day) rebuild();
}

void TaskHub::back() {
    if (bounty && bounty->popup_open()) bounty->hide_popup();
    else close();
}

eng::Label* TaskHub::label(eng::Node* parent, const std::string& text, int pixels, const Color* color) {
    auto* l = parent->add_child<eng::Label>(text, "Line");
    l->set_font_size(pixels);
    l->set_font_color(color ? *color : TEXT);
    l->set_autowrap(true);
    l->set_h_size_flags(SIZE_EXPAND_FILL);
    return l;
}

eng::Button* TaskHub::command(eng::Node* parent, const std::string& text,
                              std::function<void()> callback, bool disabled) {
    auto* b = parent->add_child<eng::Button>(text, "Command");
    b->set_font_size(15);
    b->set_custom_minimum_size(Vec2(0, 42));
    b->set_disabled(disabled);
    b->pressed.connect(b, std::move(callback));
    return b;
}

// Takes the last child until none is left. Ownership moves to discarded_, so a button whose
// callback is still running stays alive until process() empties that list.
void TaskHub::clear(eng::Node* parent) {
    if (!parent) return;
    while (parent->child_count() > 0)
        discarded_.push_back(parent->remove_child(parent->child(parent->child_count() - 1)));
}

// Replaces any earlier waypoint. The height is dropped, as the map position is made from x and z
// alone.
void TaskHub::set_waypoint(const glm::vec3& point) {
    if (!world) return;
    world->voyage.waypoint = World::map_position({point.x, 0.0f, point.z});
    world->voyage.has_waypoint = true;
}

void TaskHub::nearest_shop() {
    if (!world) return;
    const glm::vec3 boat = world->boat_position();
    const TradeCatalog::ShopRecord* best = nullptr;
    float best_d = 0.0f;
    for (const auto& shop : TradeCatalog::SHOPS) {
        const glm::vec3 o = World::navigation_offset(boat, shop.approach);
        const float d = std::hypot(o.x, o.z);
        // The first shop is taken whatever its distance, so the starting 0 in best_d is never
        // compared. The strict test keeps the earlier of two equals: distances 40, 25, 25 choose
        // the second shop.
        if (!best || d < best_d) {
            best = &shop;
            best_d = d;
        }
    }
    close();
    if (best) set_waypoint(best->approach);
}

// Picks the first shop in catalog order that is not in today's list, not the nearest one. If the
// first two are listed, the third is chosen; with all of them listed nothing happens and the hub
// stays open. Without daily tasks the list is empty and the first shop is taken.
void TaskHub::unvisited_port() {
    const nlohmann::json ports = daily ? daily->state().value("ports", nlohmann::json::array())
                                       : nlohmann::json::array();
    for (const auto& shop : TradeCatalog::SHOPS) {
        if (text_listed(ports, shop.id)) continue;
        close();
        set_waypoint(shop.approach);
        return;
    }
}

// A finished order leads to the mooring of its island, an unfinished fish order to its fishing
// spot, and any other kind to the nearest shop, where the second close() does nothing.
void TaskHub::track_order(const json& quest, bool ready) {
    close();
    if (!quests || !quest.is_object()) return;
    const int island = quest.value("island", 0);
    if (ready) {
        set_waypoint(CommissionController::mooring(island));
        return;
    }
    if (quest.value("kind", std::string()) == "fish") {
        quests->mark_fishing_spot(quest);
        return;
    }
    nearest_shop();
}

void TaskHub::follow_side(const std::string& id) {
    close();
    if (!world || !talk || !host.story_resident || !host.navigate_story) return;
    const int who = host.story_resident(id);
    if (who < 0) return;
    if (world->nearby_resident() != who) {
        host.navigate_story(id);
        return;
    }
    // The intended topic is set before the panel opens. A non-empty answer from open_panel()
    // counts as a refusal and ends the method before the panel is touched.
    talk->intend_dialogue(who, "side", id);
    if (!talk->open_panel(who).empty() || !talk->panel) return;
    talk->panel->details = story_mode;
    talk->panel->rebuild();
}

void TaskHub::track_lin() {
    close();
    if (!world || !quests || !host.lin_order) return;
    const json quest = host.lin_order();
    if (!quest.is_object() || quest.empty()) return;
    // A missing, zero or negative amount counts as 1. For an order of 3, two aboard still marks
    // the water and three does not.
    if (quests->owned(quest) >= std::max(1, quest.value("amount", 1))) return;
    quests->mark_fishing_spot(quest);
    json& marker = world->voyage.habitat_marker;
    // The flag goes only onto a marker that already has content: indexing a null json value would
    // turn it into an object and so create a marker out of nothing.
    if (marker.is_object() && !marker.empty()) marker["resident_order"] = true;
}

// deliver() is passed no index, so the conversation is first opened for this resident and cleared
// of its lesson page and story topics.
void TaskHub::deliver_order(int index) {
    close();
    if (!talk) return;
    talk->open_panel(index, "ordinary");
    talk->tutorial_page = -1;
    if (talk->stories) {
        talk->stories->set_corn_active(false);
        talk->stories->deactivate_sides();
    }
    if (quests) quests->deliver();
}

}  // namespace game
