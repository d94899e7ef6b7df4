/*
 * Draws the navigation layer over the sea or fishing view: rings on the water, a cursor that turns
 * into an arrow at the border of an area, the arrival note, shop buttons, treasure captions and
 * sleep letters. One class serves three overlays, told apart by studio and objective_only; the
 * sailing one has neither set. Data runs from rules and waypoints in the voyage through goal_from
 * or objective_goal into a VoyageGoal, then through camera projection to local coordinates for
 * drawing. Per frame, process registers with the overlay placement, fits the window and updates
 * the shop buttons, while draw works the goal out afresh. The placement's callbacks use the same
 * goal and rectangle methods, and hand back a shift, a top edge and waiting flags that draw obeys.
 */
#include "guidance/voyage_markers.h"

#include <algorithm>
#include <cmath>

#include "sea/sea_chart.h"
#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "fishing/fishing_studio.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_guides.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/next_step_guide.h"
#include "sea/sailing_hud.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "volume_two/volume_two.h"
#include "world/overlay_placement.h"
#include "world/world.h"
#include "world/world_curve.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;
constexpr float TAU = 6.28318530718f;
const Color DARK(0.04f, 0.08f, 0.07f, 0.62f);

// Needs a < b, since equal edges would divide by zero. Gives 0 at or below a and 1 at or above b
// with flat ends, so fades built on it start and stop without a visible jump.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Multiplies the colour's own alpha instead of replacing it, so fades can be stacked on colours
// that are already translucent.
Color alpha(Color c, float a) {
    c.a *= a;
    return c;
}

// Height is left out on purpose: ranges and arrivals are judged across the sea, and the y of a
// stored point must not add to them.
float flat_length(const glm::vec3& v) { return std::hypot(v.x, v.z); }

// Returns false for a missing, malformed or non-finite centre. Callers must check the result
// before using out, which may be untouched or hold a rejected value.
bool rule_center(const json& rule, glm::vec3& out) {
    if (!rule.is_object() || !rule.contains("center")) return false;
    const json& c = rule["center"];
    if (!c.is_array() || c.size() < 2 || !c[0].is_number() || !c[1].is_number()) return false;
    // Two numbers are x and z on the sea; three are a full point.
    if (c.size() >= 3 && c[2].is_number()) out = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>()};
    else out = {c[0].get<float>(), 0.0f, c[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.z);
}

// A number or string under the key counts as false, and the contains test has to come before the
// lookup because a const json must not be indexed with an absent key.
bool flag(const json& rule, const char* key) {
    return rule.is_object() && rule.contains(key) && rule[key].is_boolean() && rule[key].get<bool>();
}

// Compares through navigation_offset rather than plain subtraction, so two points match by the
// same measure that the distances shown to the player use. Height plays no part.
bool within(const glm::vec3& a, const glm::vec3& b, float metres) {
    return flat_length(World::navigation_offset(a, b)) <= metres;
}

// Reads a count out of loosely typed JSON. The clamp to a million either way comes before the
// cast, because turning a double outside int's range into an int is undefined; NaN and infinity
// give the fallback.
int whole(const json& record, const char* key, int fallback) {
    if (!record.is_object() || !record.contains(key) || !record[key].is_number()) return fallback;
    const double v = record[key].get<double>();
    return std::isfinite(v) ? int(std::clamp(v, -1e6, 1e6)) : fallback;
}

// Where a commission of island `island` is handed in.
glm::vec3 return_point(int island) {
    // Island 0 and indexes past the shop table both lead to the home berth, so the table is
    // indexed with 1 and up only.
    if (island <= 0 || island >= int(TradeCatalog::SHOPS.size())) return home_island::BERTH;
    return TradeCatalog::SHOPS[size_t(island)].approach;
}

}  // namespace

// Covers the whole window but ignores the mouse, so this full-size control does not swallow clicks
// meant for what lies beneath it.
VoyageMarkers::VoyageMarkers() : eng::Control("VoyageMarkers") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
    set_theme(TradeArt::theme());
    set_process_priority(PRIORITY);
    font_ = TradeArt::theme()->default_font;
    fallback_ = eng::Font::default_font();
}

// studio and objective_only have to be set before the node enters the tree, because they decide
// here whether shop buttons are built. The empty test keeps a second entry from building a
// duplicate set.
void VoyageMarkers::enter_tree() {
    eng::Control::enter_tree();
    // The shop cursors belong to the sailing overlay alone.
    if (shop_markers.empty() && !studio && !objective_only) build_shops();
    register_overlays();
}

// Buttons are added in the order of TradeCatalog::SHOPS, and other methods index shop_markers with
// the shop's index in that table, so the two orders must stay the same.
void VoyageMarkers::build_shops() {
    for (const TradeCatalog::ShopRecord& shop : TradeCatalog::SHOPS) {
        auto* b = add_child<eng::Button>("商店", "ShopCursor_" + std::string(shop.id));
        b->set_tooltip_text(std::string(shop.title) + " · 点击交易");
        b->set_custom_minimum_size({96.0f, 40.0f});
        b->set_size({96.0f, 40.0f});
        const std::string id(shop.id);
        // The lambda keeps its own copy of the id and looks the trade component up at the moment
        // of the press, so a world or trade that is absent then makes the press do nothing.
        b->pressed.connect(this, [this, id] {
            if (SeaTrade* trade = world ? world->component<SeaTrade>() : nullptr) trade->open_shop(id);
        });
        b->hide();
        shop_markers.push_back(b);
    }
}

// --- the goal ---------------------------------------------------------------------------

VoyageGoal VoyageMarkers::goal_from(const json& rule, bool has_waypoint, const glm::vec3& waypoint,
                                    const glm::vec3& boat, const json& quest, int quest_fish_in_hold,
                                    int volume_fish) {
    // The rule's water wins if there is no waypoint or the waypoint lies on it; a waypoint
    // elsewhere beats the water; with neither, the goal is returned with present still false.
    VoyageGoal g;
    glm::vec3 water_center;
    const bool has_water = rule_center(rule, water_center);
    // The 0.1 m tolerance lets a waypoint set on the fishing water be recognised as that water,
    // which keeps the rule's radius, title and fish rather than turning it into a plain mark.
    if (has_water && (!has_waypoint || within(waypoint, water_center, 0.1f))) {
        g.water = true;
        g.center = water_center;
        const double r = rule.is_object() && rule.contains("radius") && rule["radius"].is_number()
                             ? rule["radius"].get<double>()
                             : 7.0;
        // A zero, negative or non-finite radius becomes 7 m, the same as a rule without one, so
        // the ring can always be drawn and reached.
        g.radius = std::isfinite(r) && r > 0.0 ? float(r) : 7.0f;
    } else if (has_waypoint) {
        g.center = waypoint;
        g.radius = 7.0f;
    } else {
        return g;
    }
    g.present = true;
    const glm::vec3 off = World::navigation_offset(boat, g.center);
    // point is rebuilt from the boat plus the navigation offset and is what gets drawn, while
    // center keeps the stored coordinates and is what gets compared with other places.
    g.point = boat + off;
    g.distance = flat_length(off);
    // The edge counts as arrived: with a 7 m radius, 7.0 m is there and 7.1 m is not.
    g.arrived = g.distance <= g.radius;
    if (g.water) {
        // The first matching flag names the water, so the order matters for a rule that carries
        // several. A bounty route without a string title falls through to the later names.
        if (flag(rule, "volume_two_marker")) g.title = eng::format("vu鱼单 · 普通鱼 %d / 2", volume_fish);
        else if (flag(rule, "lesson_marker")) g.title = "教学钓点";
        else if (flag(rule, "bounty_route") && rule.contains("route_title") && rule["route_title"].is_string())
            g.title = rule["route_title"].get<std::string>();
        else if (flag(rule, "quest_marker")) g.title = "任务钓点";
        else g.title = "NPC 指定钓点";
        if (rule.contains("id") && rule["id"].is_string()) {
            const auto& species = FishCatalog::species_by_id(rule["id"].get<std::string>());
            g.fish = std::string(species.title);
        }
    } else {
        g.title = "标记点";
        if (quest.is_object() && !quest.empty()) {
            const int island = quest.contains("island") && quest["island"].is_number() ? quest["island"].get<int>() : 0;
            const int amount = quest.contains("amount") && quest["amount"].is_number() ? std::max(1, quest["amount"].get<int>()) : 1;
            // A plain mark becomes a hand-in point when the hold covers the commission and the
            // mark stands on that island's return point. With an amount of 3, two fish leave the
            // title as it was and three change it. A missing amount counts as 1, a missing island
            // as 0.
            if (quest_fish_in_hold >= amount && within(g.center, return_point(island), 0.1f))
                g.title = island == 0 ? "返回交付 · 老玉米" : "返回交付 · 岛民";
        }
    }
    return g;
}

// Later assignments overwrite earlier ones. In the fishing view the order of strength is owed
// quest water, volume water, habitat, lesson; at sea the quest and volume waters are ignored,
// leaving habitat and then lesson. An empty object means there is no water.
json VoyageMarkers::pick_rule(bool fishing_view, const json& habitat, const json& owed_quest_water,
                              const json& volume_water, const json& lesson_water) {
    const auto some = [](const json& r) { return r.is_object() && !r.empty(); };
    json rule = some(habitat) ? habitat : json::object();
    if (fishing_view && some(volume_water)) rule = volume_water;
    if (fishing_view && some(owed_quest_water)) rule = owed_quest_water;
    if (!some(rule) && some(lesson_water)) rule = lesson_water;
    return rule;
}

json VoyageMarkers::fishing_rule() const {
    if (!world) return json::object();
    const VoyageState& v = world->voyage;
    json quest_water = json::object(), volume_water = json::object(), lesson_water = json::object();
    // Quest and volume waters are gathered for the fishing view alone, because pick_rule would not
    // look at them otherwise.
    if (studio) {
        const json& quest = v.island_quest;
        const CommissionController* quests = world->component<CommissionController>();
        // The quest's water is offered only while fish are still owed. Once the owned count
        // reaches the amount, quest_water stays empty and the next source takes over.
        if (quests && quest.is_object() && quest.value("kind", std::string()) == "fish" &&
            quests->owned(quest) < std::max(1, whole(quest, "amount", 1)))
            if (const auto water = CommissionRules::spot(quest)) {
                const glm::vec3 c = water->rule.center;
                // The centre is written as two numbers, which rule_center reads as x and z at
                // height 0. The quest_marker flag gives goal_from its title.
                quest_water = {{"id", water->rule.id},
                               {"center", json::array({c.x, c.z})},
                               {"radius", water->rule.radius},
                               {"quest_marker", true}};
            }
        if (VolumeTwo* volume = world->components.get<VolumeTwo>()) volume_water = volume->marker();
    }
    if (const LiveLesson* lesson = world->component<LiveLesson>(); lesson && lesson->machine)
        lesson_water = lesson->machine->fishing_marker();
    return pick_rule(studio != nullptr, v.habitat_marker, quest_water, volume_water, lesson_water);
}

// A null mark means the sailing overlay has nothing marked. When its mark lies on the objective,
// an absent goal is returned, so the same spot does not get two cursors.
VoyageGoal VoyageMarkers::objective_goal(const GuidanceObjective& objective, const glm::vec3* mark,
                                         const glm::vec3& boat) {
    VoyageGoal g;
    if (mark && within(*mark, objective.center, 0.1f)) return g;  // the sailing overlay shows it
    g.present = true;
    g.center = objective.center;
    const glm::vec3 off = World::navigation_offset(boat, g.center);
    g.point = boat + off;
    g.distance = flat_length(off);
    // Comes after distance is filled in, because merge_objective works out arrived from the
    // distance already in the goal.
    merge_objective(g, objective);
    return g;
}

// Dresses a goal with the objective's title, icon and flags when both stand on the same spot;
// otherwise the goal is left untouched. The point and distance are kept, as the centres differ by
// 0.1 m at most.
void VoyageMarkers::merge_objective(VoyageGoal& goal, const GuidanceObjective& objective) {
    if (!goal.present || !within(goal.center, objective.center, 0.1f)) return;
    goal.center = objective.center;
    // An objective without a usable radius leaves the goal's own in place, and arrived is then
    // judged against whichever radius remained.
    if (std::isfinite(objective.radius) && objective.radius > 0.0) goal.radius = float(objective.radius);
    goal.water = objective.water;
    goal.title = objective.title;
    goal.fish = objective.fish;
    goal.icon = objective.icon;
    goal.shop = objective.shop;
    goal.resident = objective.resident;
    goal.onboarding = objective.onboarding;
    goal.arrived = goal.distance <= goal.radius;
}

VoyageGoal VoyageMarkers::navigation_target() const {
    if (!world) return {};
    const VoyageState& v = world->voyage;
    // The objective overlay takes its place from the task guidance alone and consults the voyage's
    // marks just to find out whether the sailing overlay already points there.
    if (objective_only) {
        const TaskGuidance* guide = world->component<TaskGuidance>();
        const std::optional<GuidanceObjective> objective = guide ? guide->step_destination() : std::nullopt;
        if (!objective) return {};
        glm::vec3 mark(0.0f);
        // A waypoint takes precedence over the habitat marker here. The comma expression copies
        // the waypoint into mark and yields true; otherwise rule_center both fills mark and says
        // whether it is usable.
        const bool marked = v.has_waypoint ? (mark = v.waypoint, true) : rule_center(v.habitat_marker, mark);
        VoyageGoal goal = objective_goal(*objective, marked ? &mark : nullptr, world->boat_position());
        settle_shop_arrival(goal);
        return goal;
    }
    // Stays 0 without a commission, which can never meet the minimum amount of 1, so no hand-in
    // title appears.
    int owned = 0;
    if (const CommissionController* quests = world->component<CommissionController>(); quests && !v.island_quest.empty())
        owned = quests->owned(v.island_quest);
    const VolumeTwo* volume = world->components.get<VolumeTwo>();
    const int volume_fish = volume ? volume->ready_count() : 0;
    // The fishing view rings its water wherever the waypoint is.
    VoyageGoal goal = goal_from(fishing_rule(), v.has_waypoint && !studio, v.waypoint, world->boat_position(),
                                v.island_quest, owned, volume_fish);
    if (const TaskGuidance* guide = world->component<TaskGuidance>())
        if (const std::optional<GuidanceObjective> objective = guide->step_destination()) merge_objective(goal, *objective);
    // Has to be the last step: merge_objective sets both the shop index and a radius-based
    // arrived, and this replaces the latter for shops.
    settle_shop_arrival(goal);
    return goal;
}

// True when the trade's current interaction target is this very shop. An index outside the table,
// or no trade component, gives false.
bool VoyageMarkers::shop_answers(int index) const {
    const SeaTrade* trade = world ? world->component<SeaTrade>() : nullptr;
    if (!trade || index < 0 || index >= int(TradeCatalog::SHOPS.size())) return false;
    const SeaTrade::InteractionTarget t = trade->interaction_target();
    return t.kind == "shop" && t.id == TradeCatalog::SHOPS[size_t(index)].id;
}

// Goals without a shop, and water goals, keep the arrival judged by their radius. For a shop,
// arrived can therefore be false well inside the ring, or true outside it.
void VoyageMarkers::settle_shop_arrival(VoyageGoal& goal) const {
    // A shop is reached where its counter opens, not at the ring's edge.
    if (goal.present && !goal.water && goal.shop >= 0) goal.arrived = shop_answers(goal.shop);
}

bool VoyageMarkers::trade_busy() const {
    const SeaTrade* trade = world ? world->component<SeaTrade>() : nullptr;
    return trade && trade->is_busy();
}

bool VoyageMarkers::chart_expanded() const {
    return world && SeaChart::expanded_in(*world);
}

bool VoyageMarkers::touch() const { return MobileControls::touch_mode(this); }

// Falls back to the letter E when there is no world or no settings, so a prompt never shows an
// empty key.
std::string VoyageMarkers::key_of(int command) const {
    const GameSettings* s = world ? world->settings() : nullptr;
    return s ? key_names_.of(*s, command) : std::string("E");
}

// Asks whether the guides' gold target is on screen or, when with_entry is set, the lesson book as
// well. cursor_drawn uses it to give way to them.
bool VoyageMarkers::novice_marker_shown(bool with_entry) const {
    const VoyageGuides* guides = world ? world->component<VoyageGuides>() : nullptr;
    if (!guides) return false;
    if (guides->novice_target && guides->novice_target->is_visible_in_tree()) return true;
    return with_entry && guides->tutorial_entry && guides->tutorial_entry->is_visible_in_tree();
}

// The common gate for the cursor, the arrival note and the shop guide. The first two tests hold
// for every overlay; after that the fishing view and the sea have separate conditions.
bool VoyageMarkers::navigation_visible() const {
    if (!world || world->voyage.menu_active || (host.toolbar_expanded && host.toolbar_expanded())) return false;
    if (trade_busy() || chart_expanded()) return false;
    // The fishing view must return before the sea tests below, which include world->fishing. It
    // also requires a water goal, because a plain waypoint has no ring to show there.
    if (studio) {
        if (!studio->host_active || !studio->hud.ui || !studio->hud.ui->is_visible_in_tree()) return false;
        if (tree() && tree()->paused) return false;
        return navigation_target().water;
    }
    if (sleeping || world->fishing || world->showcase_timer > 0.0 || (host.codex_open && host.codex_open()))
        return false;
    return world->hud.root && world->hud.root->is_visible();
}

// Linear search for the nearest berth. On equal distances the earlier shop in the table is kept,
// since a later one must be strictly nearer. There is no range limit here; callers compare with
// SHOP_GUIDE_RANGE.
ShopDestination VoyageMarkers::shop_destination() const {
    ShopDestination best;
    if (!world) return best;
    const glm::vec3 boat = world->boat_position();
    for (size_t i = 0; i < TradeCatalog::SHOPS.size(); ++i) {
        const TradeCatalog::ShopRecord& s = TradeCatalog::SHOPS[i];
        const glm::vec3 off = World::navigation_offset(boat, s.approach);
        const float d = flat_length(off);
        if (best.present && d >= best.distance) continue;
        best = {true, int(i), std::string(s.id), std::string(s.title), boat + off, d};
    }
    return best;
}

bool VoyageMarkers::shop_guide_visible() const {
    if (!navigation_visible()) return false;
    const ShopDestination d = shop_destination();
    return d.present && d.distance <= SHOP_GUIDE_RANGE;
}

std::string VoyageMarkers::navigation_hint(const VoyageGoal& goal) const {
    // Checked before the general hints so that a returning trip near the home berth shows its own
    // return instruction, whatever else the goal is.
    if (const VolumeTwo* volume = world ? world->components.get<VolumeTwo>() : nullptr;
        volume && volume->active_trip() && volume->state().value("voyage", "") == "returning" &&
        within(goal.center, home_island::BERTH, 1.0f))
        return volume->return_hint() + " · 点击下方返航按钮";
    if (goal.water) return "将鱼饵抛入光圈内 · 留意鱼情条件";
    if (goal.shop >= 0) return "靠近后点商店图标 → 出售渔获";
    // Resident 0 gets the lesson wording while the lesson is the primary entry and the
    // conversation wording after that, or when there are no guides.
    if (goal.resident == 0) {
        const VoyageGuides* guides = world ? world->component<VoyageGuides>() : nullptr;
        return guides && guides->tutorial_is_primary() ? "点击老玉米旁图标 · 进入新手指引" : "点击与老玉米交谈";
    }
    return "可查看附近 NPC / 商店的交互提示";
}

// --- placement --------------------------------------------------------------------------

VoyageMarkers* VoyageMarkers::objective_overlay(const World& world) {
    // Finds the overlay by its node name, so renaming that child breaks the link. No guidance, no
    // such child, or a child of another type all give null.
    const TaskGuidance* guide = world.component<TaskGuidance>();
    return guide ? dynamic_cast<VoyageMarkers*>(guide->find_child("ObjectiveMarkers", false)) : nullptr;
}

// Either entry can be null, so callers have to test both before use.
std::array<const VoyageMarkers*, 2> VoyageMarkers::sea_overlays(const World& world) {
    const RestActivity* rest = world.component<RestActivity>();
    return {rest ? rest->markers : nullptr, objective_overlay(world)};
}

eng::Rect2 VoyageMarkers::safe_area(Vec2 view) {
    // The insets keep clear of the HUD's side columns; a window narrower or lower than the
    // desktop's 1280×720 shrinks them with it, or a portrait phone would leave no area at all.
    const float kx = std::clamp(view.x / 1280.0f, 0.0f, 1.0f), ky = std::clamp(view.y / 720.0f, 0.0f, 1.0f);
    // At 1280×720 the area starts at (310, 155) and measures 740×410. At 640×720 the side insets
    // halve to 155 and 115, leaving a width of 370; larger windows keep the full insets.
    const float left = 310.0f * kx, right = 230.0f * kx, top = 155.0f * ky, bottom = 155.0f * ky;
    return eng::Rect2(Vec2(left, top),
                      Vec2(std::max(1.0f, view.x - left - right), std::max(1.0f, view.y - top - bottom)));
}

// The insets are fixed here: 1280×720 gives 920×200 starting at (180, 260). A view lower than 520
// still gets a height of 1, so the size never turns negative.
eng::Rect2 VoyageMarkers::fishing_safe_area(Vec2 view) {
    return eng::Rect2(Vec2(180.0f, 260.0f), Vec2(std::max(1.0f, view.x - 360.0f), std::max(1.0f, view.y - 520.0f)));
}

eng::Rect2 VoyageMarkers::cursor_area() const {
    // What else floats there is the overlay placement's to keep clear of.
    return studio ? fishing_safe_area(size()) : safe_area(size());
}

// Aims 2.4 m above the water so the marker floats over the spot. Without a camera it returns a
// default place, which is why cursor_drawn, which tests the camera, is asked first.
CursorPlace VoyageMarkers::cursor_of(const VoyageGoal& goal) const {
    const eng::Camera3D* camera = navigation_camera();
    if (!camera) return {};
    const glm::vec3 anchor = surface_point(goal.point) + glm::vec3(0.0f, 2.4f, 0.0f);
    return cursor_in(*camera, anchor, size(), cursor_area());
}

// A cursor with its label and fish line below it, about a label wide.
constexpr float BLOCK_LEFT = 85.0f, BLOCK_UP = 30.0f, BLOCK_W = 170.0f, BLOCK_H = 106.0f;

// The single test of whether the goal's cursor exists. Drawing, the cursor's placement block and
// the arrival note all ask it, so the placement does not reserve room for something that is not
// drawn.
bool VoyageMarkers::cursor_drawn(const VoyageGoal& g) const {
    if (!g.present || !navigation_camera()) return false;
    if (studio && !g.water) return false;
    // The guides' own markers stand for these goals while they show: one way to Old Corn.
    if (g.onboarding && novice_marker_shown(true)) return false;
    if (!studio && !g.water && within(g.center, home_island::BERTH, 0.1f) && novice_marker_shown(true)) return false;
    return true;
}

// The goal is worked out only while navigation shows; otherwise it stays absent, and cursor_drawn
// refuses it.
VoyageMarkers::PassGoal VoyageMarkers::goal_now() const {
    PassGoal now;
    now.visible = navigation_visible();
    if (now.visible) now.goal = navigation_target();
    return now;
}

// Within one placement pass the wish and placed callbacks share a single goal, so a shift is
// measured against the same goal that asked for the room, and the work is done once. Pass 0 is
// treated as no pass and is computed anew on each call.
const VoyageMarkers::PassGoal& VoyageMarkers::goal_for_pass() const {
    const OverlayPlacement* overlays = world ? OverlayPlacement::of(*world) : nullptr;
    const uint64_t pass = overlays ? overlays->pass() : 0;
    if (pass == 0 || pass != pass_goal_.pass) {
        pass_goal_ = goal_now();
        pass_goal_.pass = pass;
    }
    return pass_goal_;
}

std::optional<eng::Rect2> VoyageMarkers::cursor_block() const { return cursor_block(goal_now()); }

// Returns the block in global coordinates. Both corners go through the transform, so the overlay's
// scale reaches the size too. A cursor at local (400, 300) covers (315, 270) to (485, 376) before
// that transform.
std::optional<eng::Rect2> VoyageMarkers::cursor_block(const PassGoal& now) const {
    if (!now.visible) return std::nullopt;
    const VoyageGoal& goal = now.goal;
    if (!cursor_drawn(goal)) return std::nullopt;
    // Includes the current shift, so whoever wants the unmoved place has to clear cursor_shift_
    // beforehand.
    const Vec2 at = cursor_of(goal).at + cursor_shift_;
    const Vec2 a = global_transform().xform(at - Vec2(BLOCK_LEFT, BLOCK_UP));
    const Vec2 b = global_transform().xform(at - Vec2(BLOCK_LEFT, BLOCK_UP) + Vec2(BLOCK_W, BLOCK_H));
    return eng::Rect2(a, b - a);
}

void VoyageMarkers::register_overlays() {
    // Runs on entering the tree and again every frame until a world with a placement is there;
    // registered_ then stops the callbacks from being added twice.
    OverlayPlacement* overlays = world && !registered_ ? OverlayPlacement::of(*world) : nullptr;
    if (!overlays) return;
    registered_ = true;
    using P = OverlayPlacement;
    // The prefix keeps the names of the three kinds of overlay apart, as they can register with
    // the same placement.
    const std::string own = studio ? "fishing_" : objective_only ? "objective_" : "sailing_";
    overlays->add(this, own + "cursor", P::CURSOR,
                  [this]() -> std::optional<P::Wish> {
                      // The shift from the last pass is dropped before measuring. Otherwise each
                      // wish would start from an already moved cursor, and it would wander away
                      // from its goal.
                      cursor_shift_ = Vec2(0.0f);
                      cursor_waiting_ = false;
                      const auto block = cursor_block(goal_for_pass());
                      if (!block) return std::nullopt;
                      P::Wish w;
                      w.rect = *block;
                      // The block may be moved within its reach of 140 or made to wait, in which
                      // case the ring is still drawn but the cursor is not.
                      w.may = P::MOVE | P::WAIT;
                      w.reach = 140.0f;
                      return w;
                  },
                  [this](const P::Placed& p) {
                      cursor_waiting_ = !p.shown;
                      // The shift is still zero at this point, so the block is the natural place.
                      // Both corners are turned into local coordinates before subtracting, because
                      // drawing adds the shift in local units.
                      if (const auto block = cursor_block(goal_for_pass()); block && p.shown)
                          cursor_shift_ = to_local(p.rect.position) - to_local(block->position);
                  });
    // The shop cursors stand by their own rule (above the residents' markers); the floating
    // pieces keep off them.
    if (!shop_markers.empty())
        overlays->add_fixed(this, "shop_cursors", [this](std::vector<eng::Rect2>& out) {
            for (const eng::Button* b : shop_markers)
                if (b && b->is_visible_in_tree()) out.push_back(b->global_rect());
        });
    overlays->add(this, own + "arrival_note", P::ARRIVAL_NOTE,
                  [this]() -> std::optional<P::Wish> {
                      // Back to the default height before the rectangle is measured, for the same
                      // reason as the cursor's shift: arrival_rect reads arrival_top_.
                      arrival_top_ = ARRIVAL_TOP;
                      arrival_waiting_ = false;
                      const auto r = arrival_rect(goal_for_pass());
                      if (!r) return std::nullopt;
                      P::Wish w;
                      w.rect = *r;
                      w.may = P::MOVE | P::WAIT;
                      // The note stays centred and can move only up or down, which is why the
                      // placed callback takes over just the y.
                      w.vertical_only = true;
                      return w;
                  },
                  [this](const P::Placed& p) {
                      arrival_waiting_ = !p.shown;
                      if (p.shown) arrival_top_ = std::round(to_local(p.rect.position).y);
                  });
}

// The fishing view has a camera of its own, and projecting with the world's would put its markers
// in the wrong place.
const eng::Camera3D* VoyageMarkers::navigation_camera() const {
    if (studio) return studio->camera;
    return world ? world->camera : nullptr;
}

// Walks from the centre along d until the first side is met; the smaller factor is that side. For
// the 740×410 area at (310, 155) and d = (0.6, 0.8), the factors are about 617 and 256, so the
// point is (833.75, 565), on the bottom edge. The 0.001 floor avoids dividing by zero when d runs
// along an axis.
Vec2 VoyageMarkers::edge_point(const eng::Rect2& area, Vec2 d) {
    const Vec2 centre = area.position + area.size * 0.5f;
    const float k = std::min(area.size.x * 0.5f / std::max(0.001f, std::abs(d.x)),
                             area.size.y * 0.5f / std::max(0.001f, std::abs(d.y)));
    return centre + d * k;
}

CursorPlace VoyageMarkers::cursor_position(const eng::Camera3D& camera, const glm::vec3& anchor, Vec2 view) {
    return cursor_in(camera, anchor, view, safe_area(view));
}

// Gives the projected place if it is in front of the lens and inside the area; in all other cases
// a point on the area's border with the direction the arrow should take.
CursorPlace VoyageMarkers::cursor_in(const eng::Camera3D& camera, const glm::vec3& anchor, Vec2 view,
                                     const eng::Rect2& area) {
    const glm::ivec2 vp = camera.viewport_size();
    const glm::vec3 local = glm::vec3(camera.view_matrix() * glm::vec4(anchor, 1.0f));
    if (!camera.is_position_behind(anchor)) {
        const glm::vec2 p = camera.unproject_position(anchor);
        // The projection is in viewport pixels while drawing uses the control's own units, which
        // differ when the overlay is scaled, hence the conversion by view over viewport.
        const Vec2 at(p.x * view.x / float(vp.x), p.y * view.y / float(vp.y));
        if (area.has_point(at)) return {at, false, Vec2(0.0f, -1.0f)};
    }
    // Direction is taken from view space, not from the projection, which is mirrored for points
    // behind the lens. View y runs up and screen y down, so it is negated: local (-30, 5, 40)
    // gives (-30, -5), an arrow to the left and slightly up.
    Vec2 d(local.x, -local.y);
    // A point almost exactly on the lens axis has no usable direction and would be divided by
    // nearly zero below, so the arrow points down.
    if (d.x * d.x + d.y * d.y < 0.001f) d = Vec2(0.0f, 1.0f);
    d = d / std::sqrt(d.x * d.x + d.y * d.y);
    return {edge_point(area, d), true, d};
}

// Replaces the point's height with that of the curved sea as seen from the boat, raised by 0.25 so
// that rings lie just above the water. The incoming y is not used for the result's height.
glm::vec3 VoyageMarkers::surface_point(const glm::vec3& point) const {
    const glm::vec3 origin = world ? world->boat_position() : glm::vec3(0.0f);
    return {point.x, 0.25f + WorldCurve::surface_height(point, origin), point.z};
}

// --- drawing ----------------------------------------------------------------------------

void VoyageMarkers::draw_water_ring(eng::Canvas& c, const glm::vec3& center, float radius, const Color& color,
                                    float width) {
    // The ring is a circle on the curved sea, projected point by point rather than drawn as an
    // ellipse, so it follows perspective and curvature. Screen points that cannot be joined split
    // it into separate strokes.
    const eng::Camera3D* camera = navigation_camera();
    if (!camera) return;
    const eng::Camera3D& cam = *camera;
    const Vec2 view = size();
    const glm::ivec2 vp = cam.viewport_size();
    const float diagonal = std::hypot(view.x, view.y);
    // Every point of the ring on screen (or not, behind the lens), then as few of them as keep
    // it round (a chord off the curve by a quarter pixel at most): a far ring a few dozen
    // pixels across needs far fewer than one filling the view.
    std::array<Vec2, RING_ARCS> at{};
    std::array<bool, RING_ARCS> seen{};
    float perimeter = 0.0f;
    for (int i = 0; i < RING_ARCS; ++i) {
        const float a = float(i) * TAU / float(RING_ARCS);
        const glm::vec3 p = surface_point(center + glm::vec3(std::cos(a) * radius, 0.0f, std::sin(a) * radius));
        seen[i] = !cam.is_position_behind(p);
        if (!seen[i]) continue;
        const glm::vec2 s = cam.unproject_position(p);
        at[i] = Vec2(s.x * view.x / float(vp.x), s.y * view.y / float(vp.y));
        // Only steps with both ends in front of the lens add length, so a half-hidden ring is
        // measured by its visible part.
        if (i > 0 && seen[i - 1]) perimeter += std::hypot(at[i].x - at[i - 1].x, at[i].y - at[i - 1].y);
    }
    // For a circle of radius r cut into N chords, the gap to the curve is about r·π²/(2N²).
    // Keeping it at a quarter pixel gives N = sqrt(π · perimeter): a ring of 50 pixels radius has
    // a perimeter of 314 and needs 32 points.
    const float needed = std::sqrt(perimeter * TAU * 0.5f);
    int stride = 1;
    // Tries the widest stride first and keeps the first that leaves enough points; if none does,
    // every point is used. RING_ARCS should stay a multiple of 24, so that each of these strides
    // divides it and the closing chord is no longer than the others.
    for (int s : {8, 6, 4, 3, 2})
        if (float(RING_ARCS / s) >= needed) {
            stride = s;
            break;
        }
    // A stretch is drawn where both ends of a step are in front of the lens, near the view and
    // not flung across it; the whole ring is one closed stroke when nothing breaks it.
    const float margin = width + 2.0f;
    // Compares the bounding box of the segment with the view, so a chord that crosses the view
    // with both ends outside is still kept.
    const auto near_view = [&](Vec2 a, Vec2 b) {
        return std::max(a.x, b.x) >= -margin && std::min(a.x, b.x) <= view.x + margin &&
               std::max(a.y, b.y) >= -margin && std::min(a.y, b.y) <= view.y + margin;
    };
    const int steps = RING_ARCS / stride;
    std::array<bool, RING_ARCS> drawn{};
    int first_gap = -1;
    for (int k = 0; k < steps; ++k) {
        // The last step wraps round to point 0, which closes the ring.
        const int i = k * stride, j = ((k + 1) % steps) * stride;
        // Points close to the lens plane project very far out. A step longer than the view's
        // diagonal is taken for such a case and left out, which prevents lines shooting across the
        // screen.
        drawn[k] = seen[i] && seen[j] && std::hypot(at[j].x - at[i].x, at[j].y - at[i].y) <= diagonal &&
                   near_view(at[i], at[j]);
        if (drawn[k]) ++arcs_drawn;
        else if (first_gap < 0) first_gap = k;
    }
    std::vector<Vec2> run;
    if (first_gap < 0) {
        for (int k = 0; k < steps; ++k) run.push_back(at[k * stride]);
        c.draw_stroke(run, color, width, true);
        return;
    }
    // Broken: the stretches start after the first gap, so none is cut in two at point 0.
    for (int n = 1; n <= steps; ++n) {
        // With 8 steps and the first gap at 2, the order is 3, 4, 5, 6, 7, 0, 1, 2. Ending on the
        // gap itself flushes the last stretch.
        const int k = (first_gap + n) % steps;
        if (!drawn[k]) {
            if (run.size() >= 2) c.draw_stroke(run, color, width, false);
            run.clear();
            continue;
        }
        // A new stretch needs the start of its first step; after that, each step adds just its
        // end, so shared points are not doubled.
        if (run.empty()) run.push_back(at[k * stride]);
        run.push_back(at[((k + 1) % steps) * stride]);
    }
    if (run.size() >= 2) c.draw_stroke(run, color, width, false);
}

// at is the middle of the baseline. The text is pushed back inside an 8 unit margin: 120 wide
// centred on x = 30 would start at -30 and starts at 8 instead. The outline fades with the text's
// alpha.
void VoyageMarkers::marker_text(eng::Canvas& c, Vec2 at, const std::string& copy, const Color& color, int font_size) {
    if (!font_ || copy.empty()) return;
    const float w = font_->measure(copy, font_size);
    // The inner max keeps the upper bound from falling under the lower one when the text is wider
    // than the window, which std::clamp does not allow.
    float x = std::clamp(at.x - w * 0.5f, 8.0f, std::max(8.0f, size().x - w - 8.0f));
    const float y = std::clamp(at.y, 8.0f + float(font_size), std::max(8.0f + float(font_size), size().y - 8.0f));
    c.draw_string(*font_, Vec2(x, y), copy, font_size, color, 4.0f, alpha(Color(0.02f, 0.05f, 0.05f, 0.85f), color.a));
}

void VoyageMarkers::fit_to_window() {
    // The fishing view's layer scales its overlay with its HUD.
    if (studio) return;
    const Vec2 view = parent_area_size();
    if (view.x <= 0.0f || view.y <= 0.0f) return;
    // Large windows draw the markers at the HUD's scale, so their captions keep their size.
    const float k = std::max(1.0f, TradeArt::content_scale(view));
    // Skips the layout calls while nothing has changed, as this runs every frame.
    if (scale().x == k && size() == view / k && position() == Vec2(0.0f)) return;
    // Leaves the full-rect anchors from the constructor, because the size is now set by hand as
    // the window divided by the scale.
    set_anchors_preset(eng::LayoutPreset::TOP_LEFT);
    set_scale(Vec2(k));
    set_position(Vec2(0.0f));
    set_size(view / k);
}

void VoyageMarkers::process(double dt) {
    clock += dt;
    // The world (and its placement) may be handed over after this entered the tree.
    register_overlays();
    fit_to_window();
    // Follows the fit, because the shop buttons are placed and bounds-checked against size().
    update_shops();
}

void VoyageMarkers::draw(eng::Canvas& c) {
    // Counts the ring steps of one frame, so it starts over with each draw.
    arcs_drawn = 0;
    if (!world || world->voyage.menu_active) return;
    const bool visible = navigation_visible();
    // The fishing and objective overlays show navigation alone; shops, sleep letters and treasures
    // belong to the sailing overlay.
    if (studio || objective_only) {
        if (visible) draw_navigation(c);
        return;
    }
    if (visible) draw_shop_locator(c);
    if (visible) draw_navigation(c);
    if (sleeping) {
        draw_sleep_letters(c);
        return;
    }
    if (!trade_busy() && !world->fishing) draw_treasures(c);
}

void VoyageMarkers::draw_navigation(eng::Canvas& c) {
    const VoyageGoal g = navigation_target();
    if (!cursor_drawn(g)) return;
    const Color state = g.arrived ? MINT : GOLD;
    const float pulse = (std::sin(3.5f * float(clock)) + 1.0f) * 0.5f;
    if (g.distance < 160.0f) {
        // Full strength up to 110 m, half at 135 m and nothing at 160 m, so the ring has already
        // faded out when the distance test above stops drawing it.
        const float a = 1.0f - smoothstep(110.0f, 160.0f, g.distance);
        draw_water_ring(c, g.point, g.radius, alpha(state, 0.12f * a), 9.0f);
        draw_water_ring(c, g.point, g.radius, alpha(state, 0.8f * a), 2.0f);
        // The inner ring breathes between 0.87 and 0.95 of the radius, so it stays inside the true
        // edge that marks arrival.
        draw_water_ring(c, g.point, g.radius * (0.87f + 0.08f * pulse), alpha(state, (0.16f + 0.16f * pulse) * a), 2.0f);
        if (g.water) draw_water_ring(c, g.point, 2.4f + 0.5f * pulse, alpha(state, 0.8f * a), 2.0f);
    }
    // The placement found no room. The ring lies on the water and stays, while the cursor, its
    // label and the arrival note are left out.
    if (cursor_waiting_) return;
    const CursorPlace place = cursor_of(g);
    const Vec2 at = place.at + cursor_shift_;
    c.draw_circle(at, 19.0f, DARK);
    c.draw_arc(at, 19.0f + 3.0f * pulse, 0.0f, TAU, 40, alpha(state, 0.3f + 0.3f * pulse), 2.0f);
    if (place.edge) {
        const Vec2 d = place.direction;
        // Perpendicular to the direction, so the four points form a notched arrowhead that turns
        // with it.
        const Vec2 side(-d.y, d.x);
        const Vec2 tip = at + d * 11.0f;
        const Vec2 back = at - d * 7.0f;
        const Vec2 notch = at - d * 3.0f;
        c.draw_polygon({tip, back + side * 7.0f, notch, back - side * 7.0f}, {state, state, state, state});
    } else {
        const Vec2 m = at - Vec2(0.0f, 3.0f * pulse);
        // A goal without an icon, or whose texture does not come back, gets a diamond instead.
        const eng::TextureRef icon = g.icon.empty() ? eng::TextureRef() : TradeArt::texture(this, g.icon);
        if (icon)
            c.draw_texture_rect(icon, eng::Rect2(m - Vec2(11.0f), Vec2(22.0f)), false, state);
        else
            c.draw_polygon({m + Vec2(0.0f, -10.0f), m + Vec2(8.0f, 0.0f), m + Vec2(0.0f, 10.0f), m + Vec2(-8.0f, 0.0f)},
                           {state, state, state, state});
        c.draw_line(at + Vec2(0.0f, 22.0f), at + Vec2(0.0f, 31.0f), alpha(state, 0.8f), 2.0f);
    }
    // On arrival at a goal that is not water the label is dropped, since the note below already
    // says so. Water keeps its label and its fish line. The distance is cut, not rounded: 12.9 m
    // reads 12.
    if (g.water || !g.arrived) {
        std::string label = g.arrived ? "已到达 · " : "";
        label += g.title + eng::format("  %d m", int(g.distance));
        marker_text(c, at + Vec2(0.0f, 48.0f), label, state);
        if (!g.fish.empty()) marker_text(c, at + Vec2(0.0f, 67.0f), g.fish, PALE, 13);
    }
    // These conditions have to match arrival_rect, which reserves the room for this box; a change
    // to one needs the same change in the other.
    if (g.arrived && !studio && !arrival_waiting_) {
        const eng::Rect2 box = arrival_box();
        c.draw_rounded_rect(box, Color(0.05f, 0.1f, 0.09f, 0.82f), 10.0f);
        c.draw_rect(box, alpha(state, 0.5f), false, 1.0f);
        marker_text(c, Vec2(box.position.x + box.size.x * 0.5f, box.position.y + 25.0f), "已到达" + g.title, state, 16);
        marker_text(c, Vec2(box.position.x + box.size.x * 0.5f, box.position.y + 47.0f), navigation_hint(g), PALE, 13);
    }
}

constexpr float ARRIVAL_HALF_WIDTH = 182.0f;

// Rounded down to a whole unit to keep the box's thin border sharp. A width of 1280 gives 640 -
// 182 = 458.
float VoyageMarkers::arrival_left() const { return std::floor(size().x * 0.5f - ARRIVAL_HALF_WIDTH); }

eng::Rect2 VoyageMarkers::arrival_box() const {
    return eng::Rect2(Vec2(arrival_left(), arrival_top()), Vec2(2.0f * ARRIVAL_HALF_WIDTH, 59.0f));
}

std::optional<eng::Rect2> VoyageMarkers::arrival_rect() const { return arrival_rect(goal_now()); }

// Global rectangle of the note for the placement, or nothing when the note would not be drawn. The
// fishing view has no such note.
std::optional<eng::Rect2> VoyageMarkers::arrival_rect(const PassGoal& now) const {
    if (studio || !world || world->voyage.menu_active || !now.visible) return std::nullopt;
    const VoyageGoal& g = now.goal;
    if (!g.arrived || !cursor_drawn(g)) return std::nullopt;
    const eng::Rect2 box = arrival_box();
    const Vec2 a = global_transform().xform(box.position), b = global_transform().xform(box.position + box.size);
    return eng::Rect2(a, b - a);
}

float VoyageMarkers::arrival_top() const { return arrival_top_; }

void VoyageMarkers::draw_shop_locator(eng::Canvas& c) {
    const ShopDestination d = shop_destination();
    if (!d.present || d.distance > SHOP_GUIDE_RANGE || !world->camera) return;
    const float p = (std::sin(3.0f * float(clock)) + 1.0f) * 0.5f;
    draw_water_ring(c, d.point, 5.0f, alpha(GOLD, 0.14f), 8.0f);
    draw_water_ring(c, d.point, 5.0f, alpha(GOLD, 0.85f), 2.0f);
    draw_water_ring(c, d.point, 4.1f + 0.55f * p, alpha(GOLD, 0.4f), 2.0f);
    // Once the shop's own button is on screen it replaces the floating sign; the rings on the
    // water have been drawn by then and remain.
    if (d.index >= 0 && size_t(d.index) < shop_markers.size() && shop_markers[size_t(d.index)]->is_visible()) return;
    const eng::Camera3D& cam = *world->camera;
    const Vec2 view = size();
    // The sign has its own border area, not safe_area: at 1280×720 it measures 890×365 from (155,
    // 185). The minimum of 100×90 keeps it usable in small windows.
    const eng::Rect2 area(Vec2(155.0f, 185.0f), Vec2(std::max(100.0f, view.x - 390.0f), std::max(90.0f, view.y - 355.0f)));
    const glm::vec3 anchor = surface_point(d.point) + glm::vec3(0.0f, 3.0f, 0.0f);
    const glm::vec3 local = glm::vec3(cam.view_matrix() * glm::vec4(anchor, 1.0f));
    const Vec2 centre = area.position + area.size * 0.5f;
    Vec2 at(0.0f), dir(0.0f, 1.0f);
    bool edge = true;
    // The camera looks along negative z, so a negative value means the shop is ahead and can be
    // projected.
    if (local.z < 0.0f) {
        const glm::vec2 s = cam.unproject_position(anchor);
        const glm::ivec2 vp = cam.viewport_size();
        at = Vec2(s.x * view.x / float(vp.x), s.y * view.y / float(vp.y));
        edge = !area.has_point(at);
        dir = at - centre;
    } else {
        // Behind the lens there is no valid projection. The positive second part points down the
        // screen, so such a shop shows on the lower part of the border, left or right by its x.
        dir = Vec2(local.x, std::abs(local.z));
    }
    // Guards the division below when the shop projects onto the middle of the area.
    if (dir.x * dir.x + dir.y * dir.y < 0.001f) dir = Vec2(0.0f, 1.0f);
    dir = dir / std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (edge) at = edge_point(area, dir);
    c.draw_circle(at, 20.0f, DARK);
    c.draw_arc(at, 23.0f + 3.0f * p, 0.0f, TAU, 40, alpha(GOLD, 0.6f), 2.0f);
    marker_text(c, at + Vec2(0.0f, 6.0f), "店", GOLD, 16);
    if (edge) {
        const Vec2 side(-dir.y, dir.x);
        const Vec2 base = at + dir * 35.0f;
        c.draw_polygon({base + dir * 7.0f, base - dir * 4.0f + side * 5.0f, base - dir * 4.0f - side * 5.0f},
                       {GOLD, GOLD, GOLD});
    }
    marker_text(c, at + Vec2(0.0f, 45.0f), d.title + eng::format(" · %d m", int(std::lround(d.distance))), GOLD, 14);
    if (d.distance <= SHOP_CURSOR_RANGE)
        marker_text(c, at + Vec2(0.0f, 64.0f),
                    touch() ? "已到泊位 · 点击交易" : eng::format("已到泊位 · 按 %s 交易", key_of(World::CMD_INTERACT)),
                    PALE, 13);
}

void VoyageMarkers::draw_treasures(eng::Canvas& c) {
    const SeaTrade* trade = world->component<SeaTrade>();
    if (!trade || !trade->ledger || !world->camera) return;
    const eng::Camera3D& cam = *world->camera;
    const glm::vec3 boat = world->boat_position();
    const Vec2 view = size();
    const glm::ivec2 vp = cam.viewport_size();
    const bool crane = trade->ledger->upgrades.count("salvage_crane") > 0;
    for (const TreasureSpot& spot : trade->ledger->visible_treasures()) {
        const glm::vec3 off = World::navigation_offset(boat, spot.position);
        const float d = flat_length(off);
        if (d > TREASURE_RANGE) continue;
        // The boat's height cancels out, so the anchor is half a metre above the spot's own
        // height, placed horizontally by the navigation offset.
        const glm::vec3 anchor = boat + glm::vec3(off.x, spot.position.y - boat.y + 0.5f, off.z);
        if (cam.is_position_behind(anchor)) continue;
        const glm::vec2 s = cam.unproject_position(anchor);
        const Vec2 at(s.x * view.x / float(vp.x), s.y * view.y / float(vp.y));
        // Markers are dropped near the window's edge instead of being pinned there: treasures are
        // hints for what is in view and get no arrow.
        if (at.x < 24.0f || at.y < 24.0f || at.x > view.x - 24.0f || at.y > view.y - 24.0f) continue;
        // Opaque up to 32 m, half at 37 m, gone at 42 m.
        const float fade = 1.0f - smoothstep(32.0f, 42.0f, d);
        const Color gold = alpha(Color::hex("#ecd392"), fade);
        c.draw_circle(at, 17.0f, DARK);
        c.draw_polyline({at + Vec2(0.0f, -10.0f), at + Vec2(9.0f, 0.0f), at + Vec2(0.0f, 10.0f), at + Vec2(-9.0f, 0.0f),
                         at + Vec2(0.0f, -10.0f)},
                        gold, 2.0f);
        std::string caption;
        // Two ranges are at work: this class's TREASURE_RANGE decides whether a spot is drawn,
        // SeaTrade's whether it can be salvaged. Within the latter the caption names the missing
        // crane or the key to press; beyond it, just a sunken crate.
        if (d <= SeaTrade::TREASURE_RANGE && !crane) caption = "缺吊机 · 铁锚港安装";
        else
            caption = eng::format("%s · %dm", d <= SeaTrade::TREASURE_RANGE ? (touch() ? "打捞" : key_of(World::CMD_NEARBY)) : "沉箱",
                                  int(d));
        if (!font_) continue;
        const float w = font_->measure(caption, 13);
        const float x = std::clamp(at.x - w * 0.5f, 12.0f, std::max(12.0f, view.x - w - 12.0f));
        c.draw_string(*font_, Vec2(x, at.y + 34.0f), caption, 13, gold, 3.0f, alpha(Color(0.02f, 0.05f, 0.05f, 0.85f), fade));
    }
}

// Uses the engine's default font, and draws nothing if that font or the camera is absent.
void VoyageMarkers::draw_sleep_letters(eng::Canvas& c) {
    if (!world->camera || !fallback_) return;
    const eng::Camera3D& cam = *world->camera;
    const glm::vec3 anchor = world->boat_position() + glm::vec3(0.0f, 4.5f, 0.0f);
    if (cam.is_position_behind(anchor)) return;
    const glm::vec2 s = cam.unproject_position(anchor);
    const glm::ivec2 vp = cam.viewport_size();
    const Vec2 base(s.x * size().x / float(vp.x), s.y * size().y / float(vp.y));
    for (int i = 0; i < 3; ++i) {
        double whole;
        // The fraction runs from 0 to 1 in about 1.7 seconds, with the three letters a third of a
        // cycle apart. At 0.5 a letter is fully opaque, 17 in size and shifted by (31, -24); the
        // sine makes it invisible at both ends, which hides the restart.
        const float t = float(std::modf(0.6 * clock + 0.33 * i, &whole));
        const float a = std::sin(3.14159265f * t);
        const int font_size = 10 + int(std::floor(14.0f * t));
        c.draw_string(*fallback_, base + Vec2(18.0f + 26.0f * t, -48.0f * t), "Z", font_size,
                      alpha(Color::hex("#e3e8c8"), a), 2.0f, Color(0.02f, 0.05f, 0.05f, 0.8f * a));
    }
}

// Returns the y at which the rectangle clears the visible resident markers, moving it upward only
// in response to an overlap. Without guides the y comes back unchanged.
float VoyageMarkers::clear_of_resident_markers(eng::Rect2 r) const {
    const VoyageGuides* guides = world ? world->component<VoyageGuides>() : nullptr;
    if (!guides) return r.position.y;
    // A shop and the resident who keeps it share a place: the shop's icon stands above.
    for (const eng::Button* m : guides->markers) {
        if (!m || !m->is_visible_in_tree()) continue;
        const eng::Rect2 g = m->global_rect();
        const eng::Rect2 mine(to_local(g.position), g.size);
        // A marker with its top at 300 lifts a button 40 high to 300 - 12 - 40 = 248. The gap of
        // 12 is larger than the 8 used in the test, so the raised button no longer touches that
        // marker. Later markers are tested against the raised place.
        if (mine.grow(8.0f).intersects(r)) r.position.y = std::round(mine.position.y - 12.0f - r.size.y);
    }
    return r.position.y;
}

void VoyageMarkers::update_shops() {
    if (shop_markers.empty()) return;
    // A conversation has the player's eyes: the shop waits until it ends.
    const ConversationRouter* talk = world ? world->component<ConversationRouter>() : nullptr;
    // The null tests for the world and its camera are part of this condition, and the loop relies
    // on it: past the blocked branch both are used without another check.
    const bool blocked = !world || sleeping || world->voyage.menu_active || trade_busy() || world->fishing ||
                         chart_expanded() || world->showcase_timer > 0.0 || !world->camera ||
                         (talk && talk->panel_open());
    // Keeps its default while blocked or without a trade component. The target is asked for once,
    // before the loop, so all buttons follow the same answer.
    SeaTrade::InteractionTarget target;
    if (!blocked)
        if (const SeaTrade* trade = world->component<SeaTrade>()) target = trade->interaction_target();
    const Vec2 view = size();
    for (size_t i = 0; i < shop_markers.size(); ++i) {
        eng::Button* b = shop_markers[i];
        if (blocked) {
            b->hide();
            continue;
        }
        const TradeCatalog::ShopRecord& shop = TradeCatalog::SHOPS[i];
        const glm::vec3 boat = world->boat_position();
        const glm::vec3 off = World::navigation_offset(boat, shop.approach);
        glm::vec3 anchor = boat + off + glm::vec3(0.0f, 3.1f, 0.0f);
        // The curve's height is added after the horizontal place is known, because it is looked up
        // at that very point.
        anchor.y += WorldCurve::surface_height(anchor, boat);
        const eng::Camera3D& cam = *world->camera;
        const bool targeted = target.kind == "shop" && target.id == shop.id;
        // Wherever the counter answers, its icon is there to press.
        bool show = (flat_length(off) <= SHOP_CURSOR_RANGE || targeted) && !cam.is_position_behind(anchor);
        Vec2 at(0.0f);
        if (show) {
            const glm::vec2 s = cam.unproject_position(anchor);
            const glm::ivec2 vp = cam.viewport_size();
            at = Vec2(s.x * view.x / float(vp.x), s.y * view.y / float(vp.y));
            // Keeps the anchor 62 from the sides and 40 from the top and bottom; a shop beyond
            // that is hidden, and the locator's sign takes over.
            show = at.x >= 62.0f && at.x <= view.x - 62.0f && at.y >= 40.0f && at.y <= view.y - 40.0f;
        }
        const std::string key = touch() ? "点击" : key_of(World::CMD_INTERACT);
        // The text is set before the minimum size is read, since the longer wording with the key
        // makes the button wider.
        b->set_text(targeted ? key + " 商店" : "商店");
        const Vec2 bs = b->combined_minimum_size();
        Vec2 pos(std::round(at.x - bs.x * 0.5f), std::round(at.y - 68.0f));
        // Only a button that will show is moved, and this may lift it past the top of the window,
        // so the bounds are tested afterwards.
        if (show) pos.y = clear_of_resident_markers(eng::Rect2(pos, bs));
        show = show && pos.x >= 0.0f && pos.y >= 0.0f && pos.x + bs.x <= view.x && pos.y + bs.y <= view.y;
        // Size and position are applied only when shown; a hidden button keeps its old ones, which
        // do not matter until the next time it appears.
        b->set_visible(show);
        if (show) {
            b->set_size(bs);
            b->set_position(pos);
        }
    }
}

}  // namespace game
