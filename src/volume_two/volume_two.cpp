/*
 * Carries the fish order from the first question to its settlement or cancellation, and puts its
 * water on the chart. open_talk picks the scene from the order word; quote copies fish into the
 * preview, and deliver checks that preview against the hold before it moves fish, coins and record
 * together. The lasting state is the "volume_two" object in the world's story record, reached
 * through state(), while the talk and its preview live in members. setup has to come first, since
 * state() uses the world unchecked. physics_process tidies up behind the scenes: talks whose panel
 * has closed and order water no longer needed.
 */
#include "volume_two/volume_two.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/record_checks.h"
#include "engine/core/format.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two_state.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;
namespace RC = RecordChecks;

constexpr float HOME_BERTH_REACH = 9.0f;
constexpr float HOME_BERTH_SPEED = 0.3f;
// The ring tested around the order water: 16 points, one every 22.5 degrees, lie about 11 units
// apart at radius 28. A restricted patch narrower than that can fall between two points.
constexpr float RING_RADIUS = 28.0f;
constexpr int RING_POINTS = 16;

// value() throws on anything but an object, so the type is tested first.
bool ordinary_anthias(const json& c) {
    return c.is_object() && c.value("species", "") == VolumeTwoState::ORDER_SPECIES && !RC::is_true(RC::at(c, "shiny"));
}

TaskFocus volume_focus() {
    TaskFocus f;
    f.route = "volume";
    return f;
}

// Compares squares and ignores height. The bound itself counts as near: exactly 9 units away is
// within a reach of 9.
bool near_wrapped(const glm::vec3& a, const glm::vec3& b, float reach) {
    const glm::vec3 d = World::navigation_offset(a, b);
    return d.x * d.x + d.z * d.z <= reach * reach;
}

}  // namespace

// The shorter length is raised to at least 1, which keeps zero out of the division. 49 and 40 give
// 1.225 and match; 50 and 40 give exactly 1.25 and do not.
bool same_size_pair(double first_cm, double second_cm) {
    const double longer = std::max(first_cm, second_cm);
    const double shorter = std::max(1.0, std::min(first_cm, second_cm));
    return longer / shorter < 1.25;
}

VolumeTwo::VolumeTwo() { set_name("VolumeTwo"); }
// The volume lives and dies as the story's child: the story never outlives it, so there is no
// pointer of the story's to clear here (the story is already half gone by then).
VolumeTwo::~VolumeTwo() = default;

void VolumeTwo::setup(World& w, IslandStory& host, SeaTrade* trade_controller, ConversationRouter* conversations,
                      CommissionController* commissions) {
    world = &w;
    story = &host;
    trade = trade_controller;
    router = conversations;
    quests = commissions;
    host.volume_two = this;
    w.events.on<FishSettled>(this, [this](const FishSettled& e) { caught(e.record, e.kept); });
    setup_trip();
}

// Repairs as it reads: a story record that is not an object is replaced by an empty one, and a
// missing or malformed volume record by the initial one. Nothing is saved here; that is left to
// the caller.
json& VolumeTwo::state() {
    json& s = world->voyage.story;
    if (!s.is_object()) s = json::object();
    json& v = s["volume_two"];
    if (!v.is_object()) v = VolumeTwoState::initial();
    return v;
}

// Goes through the mutable overload, so even a const read may create the record.
const json& VolumeTwo::state() const { return const_cast<VolumeTwo*>(this)->state(); }

// Unlike state(), this leaves the record untouched and works without a world. The conditional
// makes s a temporary copy of the story, which lives until the return, so the word is handed back
// by value. A missing or non-string order reads as "new".
std::string VolumeTwo::order() const {
    const json& s = world ? world->voyage.story : json();
    const json& v = RC::at(s, "volume_two");
    const json& o = RC::at(v, "order");
    return o.is_string() ? o.get<std::string>() : "new";
}

// Also the null check for world and story: methods that pass it, such as open_talk, use story
// without asking again.
bool VolumeTwo::unlocked() const {
    return world && story && story->current_chapter() >= UNLOCK_CHAPTER;
}

// The scene name and preview_order stay behind; an empty preview is enough to make deliver refuse.
void VolumeTwo::stop_talk() {
    talking_ = false;
    preview.clear();
    preview_total = 0;
}

// Once stored, the request is returned as it is, so the water stays put however the restrictions
// change later. It does not save; inquire, accept_order and deliver call it before their own save.
const json& VolumeTwo::request() {
    json& v = state();
    json& r = v["request"];
    if (r.is_object() && !r.empty()) return r;
    const CommissionRules::FixedWater& home = CommissionRules::SPOTS[1];
    json q = {{"kind", "fish"},       {"species", VolumeTwoState::ORDER_SPECIES},
              {"amount", ORDER_FISH}, {"island", 1},
              {"directed", true},     {"spot_x", home.x},
              {"spot_z", home.z},     {"spot_radius", home.radius},
              {"spot_area", home.area}};
    const auto restricted = quests ? quests->host.fishing_restriction : nullptr;
    bool blocked = false;
    // One restricted point is enough to move the water. Without the hook the loop does not run and
    // the home water stands. k = 4, for example, is 90 degrees: the point 28 units along z from
    // the centre.
    for (int k = 0; k < RING_POINTS && restricted; ++k) {
        const double a = k * 2.0 * M_PI / RING_POINTS;
        const glm::vec3 p(home.x + RING_RADIUS * float(std::cos(a)), 0.0f, home.z + RING_RADIUS * float(std::sin(a)));
        if (!restricted(p).empty()) blocked = true;
    }
    if (blocked && quests) quests->randomize_spot(q, "volume_two");
    r = q;
    return r;
}

// Returns copies, so a quoted fish keeps its values while deliver erases entries from the hold.
std::vector<json> VolumeTwo::available_fish() const {
    std::vector<json> out;
    if (!world || !world->voyage.hold.is_array()) return out;
    for (const json& c : world->voyage.hold)
        if (ordinary_anthias(c)) out.push_back(c);
    return out;
}

int VolumeTwo::ready_count() const { return std::min(ORDER_FISH, int(available_fish().size())); }

// An empty object means no order water is due, and physics_process takes it as the sign to clear
// the chart. The flag tells this marker apart from others that use the same habitat_marker slot.
json VolumeTwo::marker() {
    if (!unlocked() || order() != "pending" || int(available_fish().size()) >= ORDER_FISH) return json::object();
    const std::optional<CommissionRules::QuestWater> water = CommissionRules::spot(request());
    if (!water) return json::object();
    const glm::vec3 c = water->rule.center;
    return {{"id", water->rule.id},
            {"area", "vu的鱼单 · " + water->rule.area},
            {"center", json::array({c.x, c.z})},
            {"radius", water->rule.radius},
            {"volume_two_marker", true}};
}

// Leaves markers without the flag alone. The waypoint goes too, but only while it still lies
// within 0.1 of the marker's centre, so one set elsewhere survives. c points into m, so it has to
// be read before m is emptied.
void VolumeTwo::clear_marker() {
    if (!world) return;
    json& m = world->voyage.habitat_marker;
    if (!RC::is_true(RC::at(m, "volume_two_marker"))) return;
    const json& c = RC::at(m, "center");
    if (world->voyage.has_waypoint && c.is_array() && c.size() >= 2 && c[0].is_number() && c[1].is_number()) {
        const glm::vec3 centre(c[0].get<float>(), 0.0f, c[1].get<float>());
        if (near_wrapped(world->voyage.waypoint, centre, 0.1f)) world->voyage.has_waypoint = false;
    }
    m = json::object();
    if (quests && quests->host.redraw_chart) quests->host.redraw_chart();
}

bool VolumeTwo::near_lin() const { return world && world->nearby_resident() == LIN; }

bool VolumeTwo::home_berth() const {
    if (!world) return false;
    const glm::vec3 v = world->boat_velocity();
    return near_wrapped(world->boat_position(), home_island::BERTH, HOME_BERTH_REACH) &&
           std::hypot(v.x, v.z) < HOME_BERTH_SPEED;
}

bool VolumeTwo::fishing() const { return world && world->fishing; }

// Someone out of reach becomes a destination instead of a talk. A panel open on another person is
// closed first, and a non-empty answer from open_panel ends the attempt. talking_ is set after the
// panel is confirmed open, since physics_process ends any talk whose panel is closed.
void VolumeTwo::open_talk(int person) {
    if (!unlocked() || fishing() || !router || !quests || (person != CORN && person != LIN)) return;
    if (person == LIN && !near_lin()) return navigate("lin");
    if (person == CORN && !aboard() && !home_berth()) return navigate("home");
    if (story->book_visible()) story->close();
    if (router->panel_open() && quests->selected != person) router->close_panel();
    if (!router->panel_open() && !router->open_panel(person, "ordinary").empty()) return;
    if (!router->panel_open()) return;
    router->reset_dialogue("volume");
    router->task_focus = volume_focus();
    router->tutorial_page = -1;
    router->gear_upgrade = false;
    story->set_corn_active(false);
    story->deactivate_sides();
    if (router->panel) router->panel->help_topic.clear();
    talking_ = true;
    page = 0;
    preview.clear();
    preview_total = 0;
    const std::string o = order();
    // The last case takes "one", "two" and "cancelled" alike; the sheet shown there tells them
    // apart.
    if (person == LIN) dialogue = o == "new" ? "lin" : o == "pending" ? "order" : "receipt";
    else dialogue = aboard() ? "aboard" : "invite";
    if (router->panel) router->panel->rebuild();
}

void VolumeTwo::go_scene(const std::string& id) {
    dialogue = id;
    page = 0;
    if (router && router->panel) router->panel->rebuild();
}

void VolumeTwo::next_line() {
    ++page;
    if (router && router->panel) router->panel->rebuild();
}

// The order stays "new" here, so fish already in the hold can be quoted from the terms without
// accepting first.
void VolumeTwo::inquire() {
    if (!unlocked() || !near_lin()) return;
    state()["inquired"] = true;
    request();
    save();
    go_scene("terms");
}

void VolumeTwo::accept_order() {
    if (!unlocked() || !near_lin() || order() != "new") return;
    json& v = state();
    v["inquired"] = true;
    v["order"] = "pending";
    request();
    save();
    pages.selected = 1;
    go_scene("accepted");
}

// The old preview is dropped before the checks, so a refused quote leaves nothing to deliver. The
// first fish in hold order are taken: prices of 40 and 55 make a total of 95. preview_order keeps
// the order word the offer was made under.
bool VolumeTwo::quote(int count) {
    preview.clear();
    preview_total = 0;
    const std::string o = order();
    if (!unlocked() || !near_lin() || (o != "new" && o != "pending") || (count != 1 && count != 2)) return false;
    const std::vector<json> fish = available_fish();
    if (int(fish.size()) < count) return false;
    for (int i = 0; i < count; ++i) {
        preview.push_back(fish[size_t(i)]);
        preview_total += FishCatalog::sale_price(fish[size_t(i)]);
    }
    preview_order = o;
    go_scene("quote");
    return true;
}

void VolumeTwo::cancel_quote() {
    preview.clear();
    preview_total = 0;
    go_scene(order() == "pending" ? "order" : "terms");
}

// Every refusal comes before the first change to record, hold or coins. The panel is asked
// directly because talking_ can lag behind its closing by up to MARKER_CHECK.
bool VolumeTwo::deliver() {
    const std::string o = order();
    const bool shown = router && router->panel_open();
    if (!unlocked() || !near_lin() || !talking_ || !shown || preview.empty() || o != preview_order ||
        (o != "new" && o != "pending"))
        return false;
    const std::vector<json> fish = available_fish();
    // Whole catch records are compared, not just their uids, so a fish altered since the quote
    // counts as changed. The notice is set before cancel_quote, which rebuilds the panel that
    // shows it.
    for (const json& p : preview)
        if (std::find(fish.begin(), fish.end(), p) == fish.end()) {
            notice = CHANGED_HOLD;
            cancel_quote();
            return false;
        }
    json& v = state();
    const std::string voyage = v.value("voyage", "idle");
    // Decides both the recorded flag and the diary page opened below: page 1 before a trip, page 5
    // once one has begun.
    const bool before_trip = voyage == "idle" || voyage == "aborted";
    v["order"] = preview.size() == 2 ? "two" : "one";
    // A delivery may come straight from "new", so the request is made sure of here too.
    request();
    v["receipt"] = preview;
    v["paid"] = preview_total;
    v["inquired"] = true;
    v["before_sailing"] = before_trip;
    json& hold = world->voyage.hold;
    for (const json& p : preview) {
        const std::string uid = p.value("uid", "");
        // The test runs before the decrement, so a hold of three visits 2, 1, 0 and the unsigned
        // index is never used after wrapping. The break limits each quoted fish to one erased
        // entry.
        for (size_t i = hold.size(); i-- > 0;)
            if (hold[i].is_object() && hold[i].value("uid", "") == uid) {
                hold.erase(i);
                break;
            }
    }
    if (trade && trade->ledger) trade->ledger->add_coins(preview_total);
    // Count and pay are copied out because the preview is emptied before FishSold goes out; a
    // handler that called deliver again would be refused.
    const int sold = int(preview.size());
    const int64_t paid = preview_total;
    preview.clear();
    preview_total = 0;
    world->events.emit(FishSold{sold});
    clear_marker();
    // Saved after hold, coins, record and chart have all changed, so one save holds the whole
    // exchange.
    save();
    pages.selected = before_trip ? 1 : 5;
    if (quests) quests->refresh_tracker();
    go_scene("receipt");
    present_completion();
    world->show_event(eng::format("vu的鱼单 · %s · 银币 +%d", order_text(), paid));
    return true;
}

// Final: accept_order wants "new", and quote wants "new" or "pending", so a cancelled order cannot
// be taken up again.
void VolumeTwo::cancel_order() {
    if (!unlocked() || !near_lin() || order() != "pending") return;
    state()["order"] = "cancelled";
    preview.clear();
    preview_total = 0;
    clear_marker();
    save();
    go_scene("receipt");
}

std::string VolumeTwo::order_text() const {
    const std::string o = order();
    if (o == "pending") return eng::format("普通桃霞花鲈 %d / 2", ready_count());
    if (o == "two") return "两条 · 已结清";
    if (o == "one") return "一条 · 一次结清";
    if (o == "cancelled") return "鱼单已取消";
    return "尚未接单";
}

void VolumeTwo::close_panel() {
    if (router) router->close_panel();
}

// An earlier dialogue intention is dropped first, so going to the water leaves none behind, while
// "home" and "lin" register their own person.
void VolumeTwo::navigate(const std::string& where) {
    if (!world || fishing()) return;
    if (router) {
        router->task_focus = volume_focus();
        router->pending_dialogue.reset();
    }
    if (story && story->book_visible()) story->close();
    if (router && router->panel_open()) close_panel();
    std::string said;
    glm::vec3 target(0.0f);
    if (where == "water") {
        json m = marker();
        // When no fish are owed the unflagged water is used instead; the periodic check leaves
        // that one on the chart.
        if (m.empty()) m = marker_water();
        if (m.empty()) return;
        world->voyage.habitat_marker = m;
        target = glm::vec3(m["center"][0].get<float>(), 0.0f, m["center"][1].get<float>());
        said = m.value("area", "");
    } else if (where == "home" || where == "lin") {
        const bool home = where == "home";
        target = home ? home_island::BERTH : LIN_APPROACH;
        said = home ? "家园泊位 · 同行终点" : "橘香街 · vu";
        if (router) router->intend_dialogue(home ? CORN : LIN, "volume");
    } else {
        return;
    }
    world->voyage.waypoint = World::map_position(target);
    world->voyage.has_waypoint = true;
    if (quests && quests->host.redraw_chart) quests->host.redraw_chart();
    if (quests && quests->host.expand_chart) quests->host.expand_chart();
    world->show_event("已标记：" + said);
}

json VolumeTwo::marker_water() {
    const std::optional<CommissionRules::QuestWater> water = CommissionRules::spot(request());
    if (!water) return json::object();
    const glm::vec3 c = water->rule.center;
    return {{"id", water->rule.id},
            {"area", water->rule.area},
            {"center", json::array({c.x, c.z})},
            {"radius", water->rule.radius}};
}

// story->open() may not bring the book up, hence the second look. A running page turn is cancelled
// before the section changes, and the rebuild precedes the reveal so that the new page exists to
// be shown.
void VolumeTwo::open_journal() {
    if (!story || busy()) return;
    if (router && router->panel_open()) close_panel();
    story->open();
    if (!story->book_visible() || !story->panel) return;
    StoryBook& book = *story->panel;
    book.cancel_page_turn();
    book.section = 0;
    book.volume_page = true;
    book.rebuild();
    book.reveal_current();
}

// The page is chosen before the book is rebuilt in open_journal. If that refuses, the choice still
// stands for the next opening.
void VolumeTwo::open_receipt() {
    pages.selected = 4;
    pages.old_note = pages.collapsed = false;
    open_journal();
}

void VolumeTwo::save() {
    if (trade) trade->save();
    if (story) story->refresh();
}

void VolumeTwo::note(const std::string& text) { VolumeTwoState::note(state(), text); }

void VolumeTwo::physics_process(double dt) {
    if (!world) return;
    marker_clock_ += dt;
    if (marker_clock_ < MARKER_CHECK) return;
    marker_clock_ = 0.0;
    if (talking_ && router && !router->panel_open()) stop_talk();
    // A spent order water leaves the chart once the fish are aboard or the order is settled.
    if (RC::is_true(RC::at(world->voyage.habitat_marker, "volume_two_marker")) && marker().empty()) clear_marker();
}

}  // namespace game
