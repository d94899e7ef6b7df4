// The trip that fetches Lin's fish: its start alone or with Old Corn, the casts that count in
// the order water, the way home, the end at a safe berth, the return button and the notice.
#include <algorithm>
#include <cmath>
#include <memory>

#include "data/fish_catalog.h"
#include "sea/sea_chart.h"
#include "data/home_island.h"
#include "data/record_checks.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/ui/all.h"
#include "engine/ui/ui.h"
#include "fishing/fishing_session.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/quest_catch_notice.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "trade/sea_trade.h"
#include "volume_two/corn_companion.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_diary_texts.h"
#include "volume_two/volume_two_state.h"
#include "world/hull_feedback.h"
#include "world/world.h"
#include "world/overlay_placement.h"

namespace game {

namespace {

using json = nlohmann::json;
namespace RC = RecordChecks;
namespace T = VolumeDiaryTexts;

// Allowance for not sailing straight: 800 of direct distance is budgeted as 1000.
constexpr double ROUTE_MARGIN = 1.25;
// Seconds added to the sailing time in supplies(). They raise the food and water needed, not the
// fuel.
constexpr double TRIP_SLACK = 120.0;
constexpr double RETURN_SLACK = 18.0;
constexpr double LEAST_HULL = 25.0;
// A stopped boat counts as berthed within this distance of a shop's approach point, or within
// HOME_REACH of the home berth.
constexpr float SHOP_BERTH = 8.0f;
constexpr float HOME_REACH = 9.0f;
constexpr double STILL = 0.3;
constexpr float CORN_BERTH_REACH = 35.0f;
constexpr double CORN_STILL = 0.5;
// Wider than HOME_REACH, so the button and its hint are already up while the boat is still closing
// in on the berth.
constexpr float RETURN_BUTTON_REACH = 24.0f;
// Taken off the distance shown in return_hint(): at 20 from the berth the hint says 12.
constexpr float HOME_SLACK = 8.0f;
// Corn's trial cast in his boat's model frame, scaled by the boat model (1.65, 1.5, 1.65).
constexpr float CAST_ORIGIN_UP = 0.9f * 1.5f;
constexpr float CAST_ORIGIN_AHEAD = 2.35f * 1.65f;
// The scaled cast ends about 36.3 ahead of the boat and starts about 3.9 ahead.
constexpr float CAST_END_AHEAD = 22.0f * 1.65f;
constexpr float CAST_END_UP = 0.13f * 1.5f;

// Takes its offset from World's navigation helper rather than by plain subtraction, and leaves
// height out.
float wrapped_distance(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = World::navigation_offset(a, b);
    return std::hypot(d.x, d.z);
}

double flat_speed(const glm::vec3& v) { return std::hypot(double(v.x), double(v.z)); }

// The object test guards value(), which throws on other types. A catch with no species reads as ""
// and does not match.
bool ordinary_anthias(const json& c) {
    return c.is_object() && c.value("species", "") == VolumeTwoState::ORDER_SPECIES &&
           !RC::is_true(RC::at(c, "shiny"));
}

// The upper bound equals VolumeTwoState::MAX_COUNT, the largest count the record check accepts.
int whole(const json& state, const char* key) { return int(RC::to_int(RC::at(state, key), 0, 9999999, 0)); }

void style_trip_button(eng::Button& b, int font_size) {
    b.set_theme(TradeArt::theme());
    auto fill = TradeArt::swatch(eng::Color::hex("#294e40"), eng::Color::hex("#e9ce82"), 6.0f);
    for (const char* s : {"normal", "hover", "pressed", "focus"}) b.add_theme_stylebox_override(s, fill);
    b.add_theme_color_override("font_color", eng::Color::hex("#f4ecd2"));
    b.set_font_size(font_size);
}

}  // namespace

// --- construction ---------------------------------------------------------------------------

void VolumeTwo::setup_trip() {
    pages.volume = this;
    // Helmsman and companion are made only when absent, so those already in place are kept.
    if (!helm) {
        helm = std::make_unique<CornHelmsman>();
        helm->setup(*this);
    }
    if (!companion) {
        auto* c = add_child<CornCompanion>();
        c->set_name("CornCompanion");
        companion = c;
        c->setup(*this);
    }
    if (trade) {
        // Corn's film holds the world like a panel does.
        trade->modal_shown.push_back([self = eng::WeakRef<VolumeTwo>(this)] {
            // Once the volume is gone the weak reference gives null and the answer is false, so a
            // dead volume never holds the world.
            const VolumeTwo* v = self.get();
            return v && v->busy();
        });
    }
    if (story && story->panel) {
        // The book sits on the trade layer and may outlive the volume at teardown.
        story->panel->volume_directory = [self = eng::WeakRef<VolumeTwo>(this)](StoryBook& book) {
            if (VolumeTwo* v = self.get()) v->pages.render_directory(book);
        };
        story->panel->volume_render = [self = eng::WeakRef<VolumeTwo>(this)](StoryBook& book) {
            if (VolumeTwo* v = self.get()) v->pages.render(book);
        };
        story->panel->volume_page_shown = [self = eng::WeakRef<VolumeTwo>(this)](const StoryBook& book) {
            const VolumeTwo* v = self.get();
            // -1 stands for no chapter: the book shows another page or section, or the volume is
            // gone.
            return v && book.volume_page && book.section == 0 ? v->pages.selected : -1;
        };
    }
    eng::Node* layer = trade && trade->canvas ? static_cast<eng::Node*>(trade->canvas) : nullptr;
    // Without a canvas there is nowhere to put the buttons, and an existing notice means they were
    // built before. Everything below depends on passing this test.
    if (!layer || completion_notice) return;
    auto notice = std::make_unique<eng::Button>("", "VolumeCompletionNotice");
    style_trip_button(*notice, 18);
    notice->pressed.connect(this, [this] {
        // The timer has to be cleared as well as the button hidden, because place_trip_buttons()
        // shows the notice again as long as time is left.
        notice_time = 0.0;
        completion_notice->hide();
        open_receipt();
    });
    completion_notice = static_cast<eng::Button*>(layer->add_child(std::move(notice)));
    // A button centres its icon when it has no text: the icon stands at the left on its own.
    auto* mark = completion_notice->add_child<eng::TextureRect>(HandbookIcons::texture(layer, "accept"), "Icon");
    mark->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    mark->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    // Lets clicks on the icon fall through to the button beneath; the caption below is set the
    // same way.
    mark->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    mark->set_position(eng::Vec2(14.0f, 22.0f));
    mark->set_size(eng::Vec2(30.0f, 30.0f));
    mark->set_custom_minimum_size(eng::Vec2(30.0f, 30.0f));
    notice_caption = completion_notice->add_child<eng::Label>("", "Caption");
    notice_caption->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    notice_caption->set_font_size(18);
    notice_caption->set_font_color(eng::Color::hex("#f4ecd2"));
    notice_caption->set_autowrap(true);
    notice_caption->set_horizontal_alignment(eng::HAlign::CENTER);
    notice_caption->set_vertical_alignment(eng::VAlign::CENTER);
    completion_notice->hide();
    auto back = std::make_unique<eng::Button>("", "ReturnTripAction");
    style_trip_button(*back, 17);
    back->set_icon(HandbookIcons::texture(layer, "home"));
    back->set_icon_max_width(28);
    back->pressed.connect(this, [this] { perform_return_action(); });
    return_action = static_cast<eng::Button*>(layer->add_child(std::move(back)));
    return_action->hide();
    if (OverlayPlacement* overlays = world ? OverlayPlacement::of(*world) : nullptr) {
        using P = OverlayPlacement;
        // Gives no wish for a hidden button, so it claims no room. The lambda is copied into the
        // callbacks, which are called after this function has returned.
        const auto piece = [](eng::Button* b, unsigned may) -> std::optional<P::Wish> {
            if (!b || !b->is_visible_in_tree()) return std::nullopt;
            P::Wish w;
            w.rect = b->global_rect();
            w.may = may;
            w.vertical_only = true;
            return w;
        };
        // The return button may only be moved, while the notice below may also be told to wait for
        // room.
        overlays->add(this, "return_action", P::PROMPT, [this, piece] { return piece(return_action, P::MOVE); },
                      [this](const P::Placed& p) { P::move_to(*return_action, p); });
        overlays->add(this, "completion_notice", P::TOAST,
                      [this, piece] { return piece(completion_notice, P::MOVE | P::WAIT); },
                      [this](const P::Placed& p) {
                          // A notice held back is not being read, so process() stops its countdown
                          // on this flag.
                          notice_waiting = !p.shown;
                          P::move_to(*completion_notice, p);
                      });
    }
}

// --- what the trip reads --------------------------------------------------------------------

bool VolumeTwo::rig_returning() const { return trip.rig_returning && trip.rig_returning(); }

// Asks the trip's own hook first, then the quest host's. An empty string means fishing is allowed,
// which is also the answer when neither hook is set.
std::string VolumeTwo::restriction_at(const glm::vec3& point) const {
    if (trip.fishing_restriction) return trip.fishing_restriction(point);
    if (quests && quests->host.fishing_restriction) return quests->host.fishing_restriction(point);
    return {};
}

std::optional<VolumeTwo::Water> VolumeTwo::order_water() const {
    // The cast is there to call request() from a const method. The area name is copied into the
    // result below, so a Water holds its own text.
    const std::optional<CommissionRules::QuestWater> w = CommissionRules::spot(const_cast<VolumeTwo*>(this)->request());
    if (!w) return std::nullopt;
    return Water{w->rule.center, double(w->rule.radius), std::string(w->rule.area)};
}

glm::vec3 VolumeTwo::corn_boat_position() const {
    // The live boat wins over the saved pose, and the berth is the last resort. The pose is [x, z,
    // heading], so its second figure goes into z and height is 0.
    if (helm && helm->boat) return World::map_position(helm->boat->global_position());
    const json& pose = RC::at(state(), "corn_boat");
    if (pose.is_array() && pose.size() == 3 && pose[0].is_number() && pose[1].is_number())
        return {pose[0].get<float>(), 0.0f, pose[1].get<float>()};
    return CornHelmsman::BERTH;
}

// With no boat in the world the speed is 0, so can_end() is not held up by it.
double VolumeTwo::corn_boat_speed() const { return helm && helm->boat ? flat_speed(helm->boat->velocity) : 0.0; }

void VolumeTwo::close_views() {
    if (story && story->book_visible()) story->close();
    if (router && router->panel_open()) router->close_panel();
}

namespace {
// Returns a view into the record, to be used before the record changes. A missing or malformed
// word reads as "idle".
std::string_view voyage_word(const json& record) {
    const json& v = RC::at(record, "voyage");
    return v.is_string() ? std::string_view(v.get_ref<const std::string&>()) : std::string_view("idle");
}
bool on_trip(std::string_view voyage) { return voyage == "active" || voyage == "returning"; }
}  // namespace

std::string_view VolumeTwo::voyage() const { return voyage_word(state()); }

bool VolumeTwo::active_trip() const { return on_trip(voyage()); }

// Asked several times a step (the residents, the companion, the helmsman): one look into the
// record, no copies.
bool VolumeTwo::aboard() const {
    const json& v = state();
    return on_trip(voyage_word(v)) && RC::is_true(RC::at(v, "companion"));
}

// Needs both halves, the trip ended and the order closed, and it does not matter which came first.
// An aborted trip does not count, but a cancelled order does.
bool VolumeTwo::complete() const {
    const std::string o = order();
    return state().value("voyage", "idle") == "ended" && (o == "one" || o == "two" || o == "cancelled");
}

bool VolumeTwo::busy() const { return companion && companion->busy(); }

bool VolumeTwo::safe_berth() const {
    // A boat still moving is never berthed, however close it is.
    if (!world || flat_speed(world->boat_velocity()) > STILL) return false;
    const glm::vec3 at = world->boat_position();
    if (wrapped_distance(at, home_island::BERTH) <= HOME_REACH) return true;
    return std::any_of(TradeCatalog::SHOPS.begin(), TradeCatalog::SHOPS.end(),
                       [&](const auto& shop) { return wrapped_distance(at, shop.approach) <= SHOP_BERTH; });
}

// --- supplies -------------------------------------------------------------------------------

SupplyEstimate VolumeTwo::supplies(bool return_only) const {
    SupplyEstimate e;
    if (!world) return e;
    const glm::vec3 boat = world->boat_position();
    double d = 0.0;
    if (return_only) {
        d = wrapped_distance(boat, home_island::BERTH);
    } else {
        // Without order water the centre falls back to the home berth, so the second leg is 0 and
        // only the way home is counted.
        const glm::vec3 centre = order_water() ? order_water()->center : home_island::BERTH;
        d = wrapped_distance(boat, centre) + wrapped_distance(centre, home_island::BERTH);
    }
    d *= ROUTE_MARGIN;
    // The hull share is 0 when the maximum is 0, which avoids a division by zero.
    const double r = world->voyage.hull_max > 0.0 ? world->voyage.hull / world->voyage.hull_max : 0.0;
    // Damage enters twice: through the fuel factor, and through the speed factor it is divided by,
    // so a lower speed factor raises the need.
    const double fuel = d * World::FUEL_PER_METRE * HullFeedback::fuel_factor(r) / HullFeedback::speed_factor(r);
    // The floor of 1.0 keeps the time finite for a boat that cannot move. With d at 1000 and a
    // speed of 8, a full trip takes 125 + 120 = 245 seconds.
    const double t = d / std::max(1.0, world->sailing_speed()) + (return_only ? RETURN_SLACK : TRIP_SLACK);
    // Needs are rounded up, so a fraction counts as a whole unit.
    e.fuel = std::ceil(fuel);
    e.food = std::ceil(t * World::HUNGER_DRAIN);
    e.water = std::ceil(t * World::THIRST_DRAIN);
    return e;
}

bool VolumeTwo::enough_supplies(bool return_only) const {
    if (!world) return false;
    const SupplyEstimate e = supplies(return_only);
    const VoyageState& v = world->voyage;
    // Fuel may equal the estimate, but hull, hunger and thirst must be strictly above their
    // limits, so none is planned down to its last unit.
    return v.hull > LEAST_HULL && v.fuel >= e.fuel && v.hunger > e.food && v.thirst > e.water;
}

// --- the trip -------------------------------------------------------------------------------

bool VolumeTwo::start_trip(bool with_corn, bool observe_only) {
    // Any order but "new" will do, so a cancelled one still allows a trip.
    if (!world || !unlocked() || order() == "new" || active_trip()) return false;
    // An ended trip cannot be repeated, whereas an aborted one may be started again.
    if (state().value("voyage", "idle") == "ended" || busy() || fishing() || rig_returning()) return false;
    // Only a trip with Corn has to begin at home with enough supplies; a solo trip starts without
    // either test.
    if (with_corn && (!home_berth() || !enough_supplies())) return false;
    json& v = state();
    v["voyage"] = "active";
    v["companion"] = with_corn;
    v["observing"] = observe_only;
    // Corn begins at his own berth. boat_pose() stores M_PI as -pi, the same direction inside its
    // half-open range.
    v["corn_boat"] = VolumeTwoState::boat_pose(CornHelmsman::BERTH.x, CornHelmsman::BERTH.z, M_PI);
    // Everything the last attempt left is cleared from here on, because finish_trip() judges the
    // trip by departed and casts, and an aborted attempt must not lend it either.
    v["departed"] = false;
    for (const char* k : {"casts", "npc_casts", "kept", "released"}) v[k] = 0;
    v["last_asked"] = false;
    v["last_choice"] = "";
    v["goodbye"] = false;
    v["outcomes"] = json::array();
    cast_in_trip = false;
    pages.selected = 2;
    close_views();
    if (const std::optional<Water> w = order_water()) {
        // Without known order water the waypoint already set stays as it is.
        world->voyage.waypoint = World::map_position(w->center);
        world->voyage.has_waypoint = true;
    }
    if (json m = marker(); !m.empty()) world->voyage.habitat_marker = m;
    if (quests && quests->host.redraw_chart) quests->host.redraw_chart();
    // Saved only after all trip fields are written, so a half-started trip is not stored.
    save();
    if (with_corn) {
        if (companion) companion->board();
    } else {
        world->show_event("独航开始 · 到标记水域亲自试一竿，收好钓组后可返港");
    }
    return true;
}

// Has to run before each cast: phase_changed() counts a cast only while cast_recorded is clear.
void VolumeTwo::begin_cast() { cast_in_trip = cast_recorded = false; }

void VolumeTwo::phase_changed() {
    if (!active_trip() || !fishing() || !trip.phase) return;
    const int phase = trip.phase();
    if (phase == int(Phase::WAIT) && !cast_recorded) {
        // Set before the place is tested, so each cast is judged once, at its first wait, even if
        // it landed outside the water.
        cast_recorded = true;
        const std::optional<Water> w = order_water();
        const std::optional<glm::vec3> at = trip.landing_point ? trip.landing_point() : std::nullopt;
        if (!w || !at) return;
        const glm::vec3 p = World::map_position(*at);
        // A cast on the edge of the circle still counts. One outside or in restricted water leaves
        // cast_in_trip false, so its later phases and its fish go unrecorded.
        if (wrapped_distance(p, w->center) > w->radius || !restriction_at(p).empty()) return;
        cast_in_trip = true;
        json& v = state();
        v["casts"] = whole(v, "casts") + 1;
        // A counted cast also proves departure, which together give finish_trip() what it needs
        // for "ended".
        v["departed"] = true;
        note("在" + w->area + "实际抛投了一竿。");
        save();
        return;
    }
    // Past this point only a cast that counted can add notes.
    if (!cast_in_trip) return;
    const json fish = trip.landed_fish ? trip.landed_fish() : json();
    // An empty object means no fish, the same as null.
    const bool landed = fish.is_object() && !fish.empty();
    if (phase == int(Phase::RESULT) && !landed) {
        note("这一竿没有钓上来。");
        // Clearing the flag closes the cast, so it leaves one outcome and a later phase adds no
        // second.
        cast_in_trip = false;
        save();
    } else if (phase == int(Phase::RECALL)) {
        note("收回钓组，未留鱼。");
        cast_in_trip = false;
        save();
    } else if (phase == int(Phase::RESULT) && aboard() && companion) {
        // A fish is on the line and the player has yet to decide, so cast_in_trip stays set for
        // caught() to close. Corn's question depends on whether the order still wants this fish.
        const bool wanted = ordinary_anthias(fish) && order() == "pending";
        companion->say(std::string(wanted ? T::CORN_ASKS_ORDER_FISH : T::CORN_ASKS_OTHER_FISH));
    }
}

void VolumeTwo::caught(const json& catch_record, bool kept) {
    std::string line;
    if (active_trip() && cast_in_trip) {
        json& v = state();
        const char* key = kept ? "kept" : "released";
        // The tallies cover only fish from casts that counted in the order water on this trip.
        v[key] = whole(v, key) + 1;
        note(std::string(kept ? "入护：" : "放流：") + FishCatalog::catch_title(catch_record));
        cast_in_trip = false;
        if (aboard()) {
            // Bream has its own remark whether it was kept or let go.
            if (catch_record.value("species", "") == "bream") line = T::CORN_ON_BREAM;
            else line = kept ? T::CORN_ON_KEPT : T::CORN_ON_RELEASED;
        }
    }
    // Separate from the trip tally: an ordinary anthias kept while the order is pending is
    // announced wherever it was caught, even with no trip under way.
    if (kept && ordinary_anthias(catch_record) && order() == "pending") {
        const int held = ready_count();
        if (world)
            if (auto* notice = world->components.get<QuestCatchNotice>())
                notice->present("桃霞花鲈", held, ORDER_FISH, "vu · 主线鱼单");
        if (world) world->show_event("vu的鱼单 · " + order_text());
        // Replaces the remark chosen above, so Corn speaks one line for a catch, and the order's
        // progress has priority.
        if (aboard()) line = held >= ORDER_FISH ? T::CORN_ORDER_FULL : T::CORN_ORDER_ONE_MORE;
        if (held >= ORDER_FISH) clear_marker();
    }
    if (!line.empty() && companion) companion->say(line);
}

bool VolumeTwo::hand_over(bool last) {
    // Corn casts only once his helmsman has settled and the player has made at least one counted
    // cast.
    if (!world || !aboard() || !helm || !helm->settled || whole(state(), "casts") < 1) return false;
    // "returning" is refused too, so a last cast has to be handed over before return_now() changes
    // the voyage.
    if (state().value("voyage", "") != "active" || busy() || fishing() || rig_returning()) return false;
    const glm::vec3 at = corn_boat_position();
    if (!restriction_at(at).empty()) return false;
    if (RC::is_true(RC::at(state(), "observing"))) {
        world->show_event("老玉米：这趟说好只看你钓。");
        return false;
    }
    const json& pose = RC::at(state(), "corn_boat");
    const double h = pose.is_array() && pose.size() == 3 && pose[2].is_number() ? pose[2].get<double>() : M_PI;
    // Heading 0 faces -z and heading pi faces +z, so these signs turn the saved heading into a
    // flat unit vector.
    const glm::vec3 ahead(float(-std::sin(h)), 0.0f, float(-std::cos(h)));
    const glm::vec3 origin = at + ahead * CAST_ORIGIN_AHEAD + glm::vec3(0.0f, CAST_ORIGIN_UP, 0.0f);
    const glm::vec3 end = at + ahead * CAST_END_AHEAD + glm::vec3(0.0f, CAST_END_UP, 0.0f);
    const std::string path = trip.cast_path_restriction ? trip.cast_path_restriction(origin, end) : std::string();
    // The water where the line would land and the path to it must both be free; either message
    // stops the cast before a view is closed.
    if (!restriction_at(World::map_position(end)).empty() || !path.empty()) {
        world->show_event("老玉米：前面不够开阔。把船朝向外海、停稳再试。");
        return false;
    }
    close_views();
    // True tells return_choice() that the cast has been taken up and the return must wait.
    if (companion) companion->cast_line(last);
    return true;
}

void VolumeTwo::request_return() {
    if (!active_trip() || busy() || fishing() || rig_returning()) return;
    const json& v = state();
    // The question about a last cast comes once a trip, and only if Corn has cast before, is not
    // just watching and the voyage is still "active". Otherwise the return starts at once.
    if (aboard() && whole(v, "npc_casts") > 0 && !RC::is_true(RC::at(v, "last_asked")) &&
        !RC::is_true(RC::at(v, "observing")) && v.value("voyage", "") == "active") {
        save();
        // Set before the journal opens; return_choice() accepts an answer only while it is set.
        pages.return_choice = true;
        open_journal();
        return;
    }
    return_now();
}

void VolumeTwo::return_choice(const std::string& choice) {
    if (!active_trip() || !pages.return_choice || busy()) return;
    if (choice != "wait" && choice != "leave" && choice != "continue") return;
    pages.return_choice = false;
    json& v = state();
    // Recorded for every answer, so the next request_return() goes straight home without asking
    // again.
    v["last_asked"] = true;
    v["last_choice"] = choice;
    save();
    // Waiting needs supplies for the way home and a cast Corn can make. If either fails, the
    // choice falls through to return_now().
    if (choice == "wait" && enough_supplies(true) && hand_over(true)) return;
    // The voyage stays "active" here, so fishing can go on.
    if (choice == "continue") {
        if (story) story->close();
        if (world) world->show_event("老玉米：那你先。以后你说回，我就收好。");
        return;
    }
    return_now();
}

void VolumeTwo::return_now() {
    if (!world || !active_trip()) return;
    // Both "active" and "returning" count as on the trip, so casts and catches on the way home are
    // still recorded.
    state()["voyage"] = "returning";
    save();
    pages.selected = pages.chapter_unlocked(5) ? 5 : pages.current_chapter();
    close_views();
    world->voyage.waypoint = World::map_position(home_island::BERTH);
    world->voyage.has_waypoint = true;
    if (quests && quests->host.redraw_chart) quests->host.redraw_chart();
    if (aboard()) {
        if (helm) helm->start(true);
        world->show_event("各自开船返航 · 老玉米跟随你回家园");
    } else {
        world->show_event("已标记家园；独航也可以在其他安全泊位收尾。");
    }
}

bool VolumeTwo::can_end() const {
    if (!world || !active_trip() || fishing() || rig_returning() || busy()) return false;
    // Alone, any berth will do. With Corn it must be home, with his own boat near its place and
    // almost still.
    if (!aboard()) return safe_berth();
    if (!home_berth()) return false;
    return glm::distance(corn_boat_position(), home_island::BERTH) <= CORN_BERTH_REACH &&
           corn_boat_speed() < CORN_STILL;
}

void VolumeTwo::end_trip() {
    if (!can_end()) return;
    if (aboard()) {
        // With Corn aboard the trip is not finished here: the journal shows the farewell, and the
        // reply comes back through disembark().
        pages.farewell = true;
        open_journal();
        return;
    }
    finish_trip();
}

void VolumeTwo::disembark(const std::string& reply) {
    // Tested again because the boats may have moved while the farewell page was open.
    if (!can_end() || !aboard()) return;
    note("船边告别：" + reply);
    if (story) story->close();
    // The companion puts his boat away, finishes the trip and says goodbye.
    if (companion) companion->disembark();
}

void VolumeTwo::finish_trip() {
    if (!world || !active_trip()) return;
    json& v = state();
    // The same two conditions the record check sets for "ended"; without them the trip is
    // "aborted".
    const bool ended = RC::is_true(RC::at(v, "departed")) && whole(v, "casts") > 0;
    // Read before the flag is cleared below. The record may hold a goodbye only with companion
    // false and the voyage over, so these fields change together.
    const bool with_corn = RC::is_true(RC::at(v, "companion"));
    v["voyage"] = ended ? "ended" : "aborted";
    v["goodbye"] = with_corn;
    v["companion"] = false;
    // Clamped to the range the record check allows for fuel_left.
    v["fuel_left"] = std::clamp(world->voyage.fuel, 0.0, VolumeTwoState::MAX_FUEL);
    note(ended ? "航程结束。" : "本次中止，尚未完成标记水域实钓。");
    pages.farewell = false;
    save();
    // Asked only after the voyage word is written, because complete() reads it from the record.
    const bool done = complete();
    if (done) present_completion();
    world->show_event(done ? "后续主线已写完 · 这一趟算我的" : "这一趟已经收好 · " + order_text());
    if (story && story->book_visible() && story->panel) story->panel->rebuild();
}

void VolumeTwo::interrupt_view() {
    if (helm && helm->active) helm->stop();
    if (!busy()) return;
    // busy() is true only when a companion exists, so the pointer needs no test of its own.
    companion->finish_view();
    if (active_trip()) {
        // A cut-short scene sends the trip homeward, after which hand_over() refuses another cast.
        state()["voyage"] = "returning";
        note("本次演出中断，钩线已收妥。返程按实际位置继续。");
    }
}

// --- the return button and the notice -------------------------------------------------------

std::string VolumeTwo::return_hint() const {
    if (!world) return {};
    // Names the first obstacle in the order the player has to clear them: own tackle, boat speed,
    // distance to home, Corn's tackle, Corn's berth.
    if (fishing() || rig_returning()) return "先收好自己的钓组";
    if (glm::length(world->boat_velocity()) >= STILL) return "先停稳船，再整理返航";
    if (aboard() && !home_berth()) {
        // Floored at 0 and rounded up in the text, so 9.5 from the berth reads as 2 left.
        const double left = std::max(0.0, double(wrapped_distance(world->boat_position(), home_island::BERTH)) - HOME_SLACK);
        return eng::format("向家园泊位再靠近一些 · 剩余 %d 米", int64_t(std::ceil(left)));
    }
    if (busy()) return "老玉米正在收好钓组，请稍候";
    if (can_end()) return aboard() ? "收好这一趟 · 与老玉米告别" : "收好这一趟 · 完成返航";
    if (aboard()) return "等待老玉米靠稳 · 点击继续靠泊";
    return "前往安全泊位，停稳后收尾";
}

void VolumeTwo::perform_return_action() {
    if (!world || !active_trip()) return;
    // Ends the trip when it can. Otherwise, with Corn aboard at home, his boat is set moving to
    // its berth again, and the hint tells what is still missing.
    if (can_end()) return end_trip();
    if (aboard() && !busy() && home_berth()) {
        state()["voyage"] = "returning";
        if (helm) helm->start(true);
        save();
    }
    world->show_event(return_hint());
}

void VolumeTwo::present_completion() {
    // With the order settled but the trip still open, the notice gives the money received; with
    // both done it speaks of the whole trip.
    const std::string text =
        complete() ? "✓ 这一趟已完成\n鱼单与航程均已收好 · 查看记录"
                   : eng::format("✓ 鱼单已完成 · 实收 %d 银币\n回执已夹入日记 · 点击查看", whole(state(), "paid"));
    if (notice_caption) notice_caption->set_text(text);
    // Only starts the clock. place_trip_buttons() shows the notice once no panel, chart, diary or
    // fishing is in the way.
    notice_time = NOTICE_SECONDS;
}

// --- goals ------------------------------------------------------------------------------------

std::string VolumeTwo::goal() const {
    // Tested first because a complete record also reads "ended", whose goal below would send the
    // player to settle an order already closed.
    if (complete()) return "后续主线完成 · 回看这一趟";
    const std::string v = state().value("voyage", "idle");
    if (order() == "new") return "到橘香街，问vu平时买什么鱼";
    if (v == "idle" || v == "aborted") return "选择独航，或约老玉米各开一条船同行";
    if (v == "ended") return "航程已结束 · 到vu处处理鱼单";
    if (v == "returning") return aboard() ? "可停橘香街 · 最后回家园收好这一趟" : "在安全泊位整理本趟记录";
    if (whole(state(), "casts") == 0) return "到标记水域亲自试钓";
    return "继续同钓、单独试竿，或商量返航";
}

// Followed from the moment the order is taken until both trip and order are done.
bool VolumeTwo::tracked() const { return unlocked() && order() != "new" && !complete(); }

VolumeTwo::json VolumeTwo::destination() const {
    if (!world || !tracked()) return nullptr;
    auto place = [](const glm::vec3& c) { return json::array({c.x, 0.0f, c.z}); };
    json g = {{"volume_two", true}, {"water", false}, {"fish", ""}};
    // Two fish in hand outrank every trip goal, so delivery is shown even in mid-voyage.
    if (order() == "pending" && ready_count() >= ORDER_FISH) {
        g.update({{"center", place(LIN_APPROACH)},
                  {"radius", 8},
                  {"title", "鱼已备齐 · 找vu交付"},
                  {"resident", LIN},
                  {"ready", true},
                  {"icon", "coin"}});
        return g;
    }
    // A trip just begun at a safe berth could end at once, but its first goal is what to show
    // until something has happened on it.
    const bool under_way = state().value("voyage", "") == "returning" || RC::is_true(RC::at(state(), "departed")) ||
                           whole(state(), "casts") > 0;
    if (under_way && can_end()) {
        // Alone, the goal is the boat's own position, since any berth it lies at will do; with
        // Corn it is the home berth.
        g.update({{"center", place(aboard() ? home_island::BERTH : world->boat_position())},
                  {"radius", 8},
                  {"title", "航程可收尾 · 整理本趟记录"},
                  {"ready", true},
                  {"icon", "book"}});
        return g;
    }
    // Defaults for the cases below; update() overwrites keys already there, so the water case
    // widens the radius from 8 to 24.
    g.update({{"icon", "book"}, {"title", goal()}, {"radius", 8}});
    const std::string v = state().value("voyage", "idle");
    const std::optional<Water> w = order_water();
    if (v == "active" && whole(state(), "casts") == 0 && w) {
        g.update({{"center", place(w->center)}, {"radius", 24}, {"water", true}, {"fish", "桃霞花鲈"}});
    } else if (v == "ended") {
        // The trip is over but tracked() still holds, so the order must be open and the way leads
        // to Lin.
        g["center"] = place(LIN_APPROACH);
    } else {
        g["center"] = place(home_island::BERTH);
    }
    return g;
}

void VolumeTwo::reset_session() {
    // Drops what belongs to the session only: timer, open talk, price preview, cast flags and page
    // flags. No record field is written directly here.
    notice_time = 0.0;
    if (completion_notice) completion_notice->hide();
    if (helm) helm->stop();
    talking_ = false;
    dialogue.clear();
    page = 0;
    preview.clear();
    preview_total = 0;
    cast_in_trip = cast_recorded = false;
    pages.return_choice = pages.farewell = pages.old_note = false;
    // Runs last, once the helmsman is stopped and the old flags are gone.
    if (companion) companion->restore();
}

// --- frame update ---------------------------------------------------------------------------

void VolumeTwo::place_trip_buttons() {
    eng::Ui* ui = eng::Ui::find(tree());
    // Falls back to a 1280 by 720 view when no Ui is found.
    const eng::Vec2 view = ui ? ui->viewport_size() : eng::Vec2(1280.0f, 720.0f);
    const bool held = trade && trade->is_busy();
    const bool chart = trip.chart_expanded ? trip.chart_expanded() : world && SeaChart::expanded_in(*world);
    // The diary shares the trade layer and sits beneath these buttons: they wait while it shows.
    const bool diary = story && story->panel && story->panel->is_visible_in_tree();
    const bool clear = !held && !chart && !fishing() && !diary;
    if (return_action) {
        // world is used untested here because process() has already returned without one.
        const bool near_home = wrapped_distance(world->boat_position(), home_island::BERTH) <= RETURN_BUTTON_REACH;
        const bool shown = clear && near_home && state().value("voyage", "") == "returning";
        if (shown) {
            // At most 490 wide, otherwise the view less 24 on each side: a view of 480 gives 432.
            const float w = std::min(490.0f, view.x - 48.0f);
            const std::string text = return_hint();
            if (return_action->text() != text) return_action->set_text(text);
            return_action->set_custom_minimum_size(eng::Vec2(w, 58.0f));
            return_action->set_size(eng::Vec2(w, 58.0f));
            // Where it meets the next-step card or another piece, the overlay placement moves it.
            return_action->set_position(eng::Vec2((view.x - w) * 0.5f, view.y - 160.0f - 58.0f));
            // A faint yellow tint marks the moment when pressing will really end the trip.
            return_action->set_self_modulate(can_end() ? eng::Color(1.0f, 1.0f, 0.82f, 1.0f) : eng::Color::white());
        }
        return_action->set_visible(shown);
    }
    if (completion_notice) {
        // Hidden by a panel, the notice keeps its remaining time and comes back when the view is
        // clear.
        const bool shown = notice_time > 0.0 && clear;
        if (shown) {
            const float w = std::min(430.0f, view.x - 48.0f);
            completion_notice->set_custom_minimum_size(eng::Vec2(w, 74.0f));
            completion_notice->set_size(eng::Vec2(w, 74.0f));
            completion_notice->set_position(eng::Vec2((view.x - w) * 0.5f, 85.0f));
            // Clear of the icon on the left, the two lines centred in the rest.
            notice_caption->set_position(eng::Vec2(50.0f, 4.0f));
            // The 62 is 50 for the icon on the left and 12 on the right, so a 430 wide notice
            // leaves 368 for the text.
            notice_caption->set_custom_minimum_size(eng::Vec2(w - 62.0f, 66.0f));
            notice_caption->set_size(eng::Vec2(w - 62.0f, 66.0f));
        }
        completion_notice->set_visible(shown);
    }
}

// The spent order water and a closed conversation are noticed by the physics step.
void VolumeTwo::slow_step() {
    // departed is only ever raised here, never lowered, so coming back to a berth does not undo
    // it.
    if (!active_trip() || RC::is_true(RC::at(state(), "departed"))) return;
    // Away from every berth, whatever the speed: the trip has left port.
    const glm::vec3 at = world->boat_position();
    const bool berthed = wrapped_distance(at, home_island::BERTH) <= HOME_REACH ||
                         std::any_of(TradeCatalog::SHOPS.begin(), TradeCatalog::SHOPS.end(), [&](const auto& shop) {
                             return wrapped_distance(at, shop.approach) <= SHOP_BERTH;
                         });
    if (!berthed) state()["departed"] = true;
}

void VolumeTwo::process(double dt) {
    // An open menu stops the buttons, the notice's countdown and the slow step alike.
    if (!world || world->voyage.menu_active) return;
    place_trip_buttons();
    // Only seconds on screen are counted: a notice hidden or waiting for room loses none.
    if (completion_notice && completion_notice->is_visible() && !notice_waiting) {
        notice_time = std::max(0.0, notice_time - dt);
        if (notice_time <= 0.0) completion_notice->hide();
    }
    tick_time += dt;
    // Frame time is gathered so that the berth distances are measured once per SLOW_STEP, not
    // every frame.
    if (tick_time < SLOW_STEP) return;
    tick_time = 0.0;
    slow_step();
}

void VolumeTwo::unhandled_input(eng::InputEvent& ev) {
    // While Corn's film runs, back skips its wait instead of closing anything.
    if (!busy() || !ev.is_key_press() || ev.physical != eng::key::ESCAPE) return;
    // Marks the key press as used up, so that handlers respecting the flag leave it alone.
    ev.handled = true;
    companion->skip_wait();
}

}  // namespace game
