// Supplies, survival and the hull condition, and the event notice.
#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
#include "engine/core/format.h"
#include "engine/core/rng.h"
#include "engine/physics/physics_nodes.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "shell/game_settings.h"
#include "world/hull_feedback.h"
#include "world/world.h"
#include "world/world_peers.h"

namespace game {

namespace {
// Works out speed, fuel use and warnings from the hull's condition, drains hunger and thirst,
// returns the boat to port and runs the event line. The hull is mostly used as a share of its
// current maximum, which lasting damage lowers. Both update_survival and update_hull_feedback
// refresh the warning and the survival line, and remembered values keep repeated calls from
// redoing work. Notices pass through the toast queue, while the text of a failed save is held
// apart and fills the line whenever the queue is empty.
double hull_ratio(double hull, double hull_max) { return hull_max > 0.0 ? hull / hull_max : 0.0; }
}  // namespace

double World::sailing_speed() const {
    const BoatCatalog::BoatRecord& rec = BoatCatalog::boat(voyage.active_boat_id);
    // An empty id marks a boat the catalog does not know; it sails at the starter boat's speed.
    const double base = rec.id.empty() ? BoatCatalog::boat("starter").speed : rec.speed;
    return base * (voyage.engine_level > 0 ? ENGINE_SPEED_FACTOR : 1.0) *
           HullFeedback::speed_factor(hull_ratio(voyage.hull, voyage.hull_max));
}

double World::sailing_acceleration(bool boosting_now) const {
    const BoatCatalog::BoatRecord& rec = BoatCatalog::boat(voyage.active_boat_id);
    if (boosting_now) return rec.boost_acceleration.value_or(BOOST_ACCELERATION);
    return rec.acceleration.value_or(DEFAULT_ACCELERATION);
}

// Dividing by the speed factor undoes the slowdown from damage, so a battered boat does not save
// fuel by being slow. With a factor of 0.8, an actual speed of 8 is charged as 10, then scaled by
// the fuel factor. Negative speed burns nothing.
double World::sailing_fuel_rate(bool boosting_now, double actual_speed) const {
    const double r = hull_ratio(voyage.hull, voyage.hull_max);
    return std::max(0.0, actual_speed) / HullFeedback::speed_factor(r) *
           (boosting_now ? BOOST_FUEL_PER_METRE : FUEL_PER_METRE) * HullFeedback::fuel_factor(r);
}

double World::supply_capacity(std::string_view id) const {
    if (id == "hull") return voyage.hull_max;
    if (id == "scrap") return 999.0;
    return 100.0;
}

// Lasting damage lowers the maximum; the current hull is only cut down to fit, never raised. The
// plates flag must already be set, since it selects the capacity.
void World::restore_hull_damage(double value) {
    const double capacity = voyage.reinforced_plates ? REINFORCED_HULL_CAPACITY : HULL_CAPACITY;
    // Must precede the clamp, which would let NaN through.
    if (!std::isfinite(value)) value = 0.0;
    // The upper bound keeps the maximum at LEAST_HULL_CAPACITY or more.
    voyage.hull_damage = std::clamp(value, 0.0, capacity - LEAST_HULL_CAPACITY);
    voyage.hull_max = capacity - voyage.hull_damage;
    voyage.hull = std::min(voyage.hull, voyage.hull_max);
    if (eng::ProgressBar* bar = hud.resource_bar("船体")) bar->set_max(voyage.hull_max);
}

// Numbers the eighths of a day in one running count from day 1. Day 2 at 0.9 gives 8 + floor(7.2)
// = 15.
int World::night_slot(int day, double time_of_day) {
    return (day - 1) * 8 + int(std::floor(time_of_day * 8.0));
}

std::string World::survival_text() const {
    return eng::format("燃料 %03d  饥饿 %03d  饮水 %03d  船体 %03d  废料 %02d", int(voyage.fuel),
                       int(voyage.hunger), int(voyage.thirst), int(voyage.hull), voyage.scrap);
}

void World::refresh_survival_line() {
    if (!hud.survival_label) return;
    const std::array<int, 5> now{int(voyage.fuel), int(voyage.hunger), int(voyage.thirst), int(voyage.hull),
                                 voyage.scrap};
    SupplyLinesShown& shown = supply_lines_shown;
    // Compares the whole numbers as printed, so a drain from 57.8 to 57.2 leaves the text alone.
    // The label pointer is compared too, because a replaced label needs its text even when the
    // numbers are the same.
    if (now == shown.survival && hud.survival_label == shown.survival_label) return;
    shown.survival = now;
    shown.survival_label = hud.survival_label;
    hud.survival_label->set_text(survival_text());
}

void World::update_survival(double delta) {
    voyage.hunger = std::max(0.0, voyage.hunger - delta * HUNGER_DRAIN);
    voyage.thirst = std::max(0.0, voyage.thirst - delta * THIRST_DRAIN);
    const int slot = night_slot(voyage.day_number, voyage.world_time);
    if (voyage.night && slot != voyage.night_event_day) {
        // Recorded before the roll, so a failed roll also uses up the slot and each one gets a
        // single chance.
        voyage.night_event_day = slot;
        static eng::Rng driftwood_rng;
        // The random_unit hook, when set, replaces the built-in generator.
        const double roll = random_unit ? random_unit() : double(driftwood_rng.randf());
        if (roll < DRIFTWOOD_CHANCE) {
            voyage.scrap = std::min(999, voyage.scrap + 1);
            show_event("晚风里捡到漂流木，废料 +1");
        }
    }
    // Ticked before the line is refreshed, so the text shown matches the queue after this step.
    toasts.tick(delta);
    refresh_event_line();
    refresh_survival_line();
    update_hull_warning();
}

void World::update_hull_warning() {
    const double percent = voyage.hull_max > 0.0 ? voyage.hull / voyage.hull_max * 100.0 : 0.0;
    const int level = percent <= 35.0 ? 2 : percent < 70.0 ? 1 : 0;
    // Only a worsening level is announced. A drop from 80% straight to 30% shows just the severe
    // notice, while a repair lowers the stored level and lets a later drop warn again. Exactly 70%
    // is still level 0, and exactly 35% is level 2.
    if (level > hull_warning_level)
        show_event(level == 2 ? "船舱严重进水！" : "船体破损，船舱开始渗水");
    hull_warning_level = level;
}

// Flooding is rounded but the hull percentage is cut, so 69.9% reads as 69%. Without settings the
// repair key shows as unbound.
std::string World::hull_status_tooltip() const {
    const double percent = voyage.hull_max > 0.0 ? voyage.hull / voyage.hull_max * 100.0 : 0.0;
    const int water = int(std::lround(hull_flooding() * 100.0));
    GameSettings* s = settings();
    const std::string repair = s ? s->key_name(CMD_REPAIR) : std::string(GameSettings::UNBOUND);
    return eng::format(
        "船体 %d%% · 积水 %d%%\n航速 %d%% · 油耗 ×%.1f · %s 修缮\n"
        "耐久归零将遇险返航：损失 50%% 银币、70%% 渔获。",
        int(percent), water, int(std::lround(HullFeedback::speed_factor(percent / 100.0) * 100.0)),
        HullFeedback::fuel_factor(percent / 100.0), repair);
}

void World::apply_hull_bar(double flooding) {
    eng::ProgressBar* bar = hud.resource_bar("船体");
    if (!bar) return;
    bar->set_max(voyage.hull_max);
    bar->set_value(voyage.hull);
    // The fill colour follows the hull feedback's condition colour once that exists.
    const std::array<int, 3> tip{int(voyage.hull), int(voyage.hull_max), int(std::lround(flooding * 100.0))};
    SupplyLinesShown& shown = supply_lines_shown;
    // The bar's value is set on each call; only the tooltip text is skipped while its rounded
    // figures and the bar stay the same.
    if (tip == shown.hull_tip && bar == shown.hull_bar) return;
    shown.hull_tip = tip;
    shown.hull_bar = bar;
    bar->set_tooltip_text(eng::format("船体 %d / %d · 积水 %d%%", tip[0], tip[1], tip[2]));
}

void World::update_hull_feedback(double delta) {
    // Runs first so that the warning, pose and bar below work from the condition after this step.
    update_hull_condition(delta);
    update_hull_warning();
    hull_apply_pose();
    apply_hull_bar(hull_flooding());
    refresh_survival_line();
}

void World::return_to_port() {
    // Called while the boat is still where it was, before any state is reset.
    if (before_port_return) before_port_return();
    reset_impact();
    if (trade_busy()) close_trade_panel();
    if (showcase_timer > 0.0) end_showcase();
    if (boat) {
        boat->set_position(SPAWN);
        clear_stern_wake();
        // Without this the boat would carry its old speed away from the spawn point.
        boat->velocity = glm::vec3(0.0f);
        set_boat_heading(SPAWN_HEADING);
        boat->sync_transform();
    }
    if (auto* angling = component<FishingAboard>()) angling->finish_fishing(true);
    yaw = SPAWN_HEADING;
    drive_reference_active = false;
    dragging = false;
    pitch = 0.56;
    distance = 54.0;
    voyage.has_waypoint = false;
    set_chart_open(false);
    // Comes after the yaw, pitch and distance are set, so the camera is updated from the port
    // view.
    update_camera(10.0);
}

void World::show_event(const std::string& text, double seconds) {
    // An empty event clears the line.
    if (text.empty()) {
        // Drops only the toast on show; the refresh then brings up the next one waiting, or the
        // failed save's text.
        toasts.drop_current();
        if (hud.event_label) hud.event_label->set_text("");
        refresh_event_line();
        return;
    }
    // While a save is outstanding, other events carry the unsaved badge; the failure text itself
    // goes without it.
    const bool badge = !unsaved_text_.empty() && text != unsaved_text_;
    toasts.push(badge ? std::string(UNSAVED_BADGE) + " · " + text : text, seconds);
    refresh_event_line();
}

// Shows the current toast, else the failed save's text, else hides the label. Text, visibility and
// colour are touched only when they differ.
void World::refresh_event_line() {
    if (!hud.event_label) return;
    // With no toast in line, a failed save's text stands on the line until a save succeeds.
    const std::string& line = toasts.empty() ? unsaved_text_ : toasts.current();
    if (line.empty()) {
        if (hud.event_label->is_visible()) hud.event_label->hide();
        return;
    }
    if (hud.event_label->text() != line) hud.event_label->set_text(line);
    if (!hud.event_label->is_visible()) hud.event_label->show();
    // A toast waiting for room keeps its place in the layout, unseen, so the placement can
    // tell when its spot is free again.
    const float alpha = toasts.empty() || toasts.room() ? 1.0f : 0.0f;
    if (hud.event_label->modulate().a != alpha) hud.event_label->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, alpha));
}

void World::save_result(bool ok, const std::string& failure_text) {
    if (!ok) {
        // Only the first failure in a row may queue a toast, so repeated failed saves do not fill
        // the queue. With no toast waiting, nothing is pushed, because the refresh shows the text
        // directly.
        const bool first = unsaved_text_.empty();
        unsaved_text_ = failure_text.empty() ? std::string(UNSAVED_BADGE) : failure_text;
        // Behind other toasts the failure takes its turn like them, then stands.
        if (first && !toasts.empty() && toasts.current() != unsaved_text_) toasts.push(unsaved_text_, EVENT_SECONDS);
        refresh_event_line();
        return;
    }
    if (unsaved_text_.empty()) return;
    // The failure line leaves with the save that mends it; a later event keeps its time.
    if (toasts.current() == unsaved_text_) toasts.drop_current();
    // Cleared only after the comparison above, which needs the old text to recognise its toast.
    unsaved_text_.clear();
    refresh_event_line();
}

}  // namespace game
