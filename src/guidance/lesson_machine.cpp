/*
 * Drives the lesson from frame(), which reads back the saved record, may join a player at the
 * sale, and then hands over to advance(). Steps change through set_step(), which also zeroes the
 * timers and writes the record; only the read-back sets the step directly. A kept fish arrives
 * through on_catch_decided(), while a sale is noticed as a rise of the sold counter over
 * sold_before. The waypoint is shared with the rest of the voyage, so lesson_waypoint and
 * owns_waypoint remember which mark is the lesson's.
 */
#include "guidance/lesson_machine.h"

#include <algorithm>
#include <cmath>

#include "data/trade_catalog.h"
#include "world/voyage_state.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;

// A missing key, a value that is not a number or a record that is not an object reads as 0, so
// callers need no check of their own.
int64_t whole_of(const json& record, const char* key) {
    if (!record.is_object()) return 0;
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return 0;
    return int64_t(std::llround(it->get<double>()));
}

bool flag_of(const json& record, const char* key) {
    if (!record.is_object()) return false;
    auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

bool same_point(const glm::vec3& a, const glm::vec3& b) {
    return std::abs(a.x - b.x) < 0.01f && std::abs(a.z - b.z) < 0.01f;
}

}  // namespace

int64_t LessonMachine::sold() const { return whole_of(host_.voyage().story, "sold"); }

int LessonMachine::hold_size() const {
    const json& hold = host_.voyage().hold;
    return hold.is_array() ? int(hold.size()) : 0;
}

bool LessonMachine::frame(double delta) {
    const bool held = host_.menu_held();
    // The read-back waits until the menu is gone and then runs once. It has to come before the
    // joining test below, which relies on the restored `started`.
    if (restore_pending && !held) {
        restore_pending = false;
        restore_saved();
    }
    // A player who kept a fish without ever meeting the lesson is met at the sale.
    const json& story = host_.voyage().story;
    if (!started && !flag_of(story, "fishing_tutorial_seen") && sold() == 0 && hold_size() > 0 &&
        !held) {
        started = true;
        active = true;
        sold_before = 0;
        set_step(SALE_STEP);
        mark_sale_shop();
    }
    if (!active) return false;
    if (host_.game_paused() || held) {
        if (hide_panel) hide_panel();
        return false;
    }
    advance(delta);
    return true;
}

void LessonMachine::advance(double delta) {
    if (step == SALE_STEP) {
        if (sold() > sold_before) {
            completed = true;
            active = false;
            json& story = host_.voyage().story;
            if (story.is_object()) {
                story["fishing_tutorial_seen"] = true;
                story["corn_stage"] = std::max<int64_t>(3, whole_of(story, "corn_stage"));
            }
            clear_marker();
            remember();
            if (hide_panel) hide_panel();
            host_.toast(DONE_TEXT);
        }
        return;
    }
    const FishingGlance s = host_.fishing();
    if (!s.open) {
        if (step > 0) set_step(0);
        return;
    }
    const int phase = int(s.phase);
    // Only a change of phase moves the step here. Acting on the phase in each frame would call
    // set_step over and over, zeroing the timers and saving every time.
    if (phase != prior_phase) {
        prior_phase = phase;
        if (s.phase == Phase::CAST) set_step(3);
        else if (s.phase == Phase::FIGHT && step < 4) set_step(4);
        else if (s.phase == Phase::LAND) set_step(6);
        else if (s.phase == Phase::RESULT && !s.landed) set_step(2);
        else if ((s.phase == Phase::RECALL || s.phase == Phase::READY) && step >= 3 && step <= 6)
            set_step(2);
    }
    if (step == 0 && s.phase == Phase::READY) set_step(1);
    if (step == 1) {
        const auto& stock = host_.voyage().bait_stock_counts;
        const bool stocked = s.bait >= 0 && s.bait < int(stock.size()) && stock[size_t(s.bait)] > 0;
        if (host_.touch()) {
            if (stocked) set_step(2);
        } else {
            // With a mouse the pointer has to come out and go away again; bait in stock is not
            // enough.
            if (s.pointer_ui) pointer_seen = true;
            if (pointer_seen && !s.pointer_ui && stocked) set_step(2);
        }
    }
    if (step == 4 && s.phase == Phase::FIGHT) {
        // The product passes 0.5 only when rod and pull lean the same way strongly enough: 0.8 *
        // 0.7 = 0.56 counts, 0.8 * 0.6 = 0.48 does not. Frames that fail leave held_time alone, so
        // the time adds up over several tries.
        if (s.reeling && s.rod_side * s.direction_hint > 0.5) {
            held_time += delta;
            if (held_time >= STEER_TIME) set_step(5);
        }
    } else if (step == 5 && s.phase == Phase::FIGHT) {
        if (s.reeling) {
            release_time = 0.0;
        } else {
            release_time += delta;
            // Tension at or over LINE_DANGER holds the step back while the timer runs on, so the
            // step changes in the first slack frame below that limit.
            if (release_time >= EASE_TIME && s.tension < FishingSession::LINE_DANGER) set_step(6);
        }
    }
}

void LessonMachine::set_step(int index) {
    // The test needs the old step, so it precedes the assignment. A caller that wants a new mark
    // sets it after this call, or leaving step 0 would clear it.
    if (step == 0 && index > 0) clear_marker();
    step = std::clamp(index, 0, STEPS - 1);
    held_time = 0.0;
    release_time = 0.0;
    if (show_page) show_page(step);
    remember();
}

void LessonMachine::start() {
    active = true;
    started = true;
    completed = false;
    pointer_seen = false;
    prior_phase = -1;
    held_time = 0.0;
    release_time = 0.0;
    sold_before = sold();
    kept_before = hold_size();
    set_step(0);
    mark_water();
    if (refresh_panel) refresh_panel();
}

void LessonMachine::resume() {
    if (!started || completed) {
        start();
        return;
    }
    active = true;
    remember();
    if (refresh_panel) refresh_panel();
}

void LessonMachine::pause() {
    active = false;
    clear_marker();
    if (hide_panel) hide_panel();
    remember();
    host_.toast(PAUSED_TEXT);
}

void LessonMachine::on_catch_decided(bool keep) {
    const json& story = host_.voyage().story;
    if (!active) {
        if (started || flag_of(story, "fishing_tutorial_seen") || !keep || sold() > 0) return;
        started = true;
        active = true;
        // The fish is already in the hold, so the baseline is one less: with 1 fish aboard it is
        // 0, and the test below sees 1 > 0.
        kept_before = std::max(0, hold_size() - 1);
    }
    if (keep && host_.fishing().landed && hold_size() > kept_before) {
        sold_before = sold();
        set_step(SALE_STEP);
        mark_sale_shop();
        return;
    }
    set_step(2);
    kept_before = hold_size();
    host_.toast(NOT_KEPT_TEXT);
}

void LessonMachine::mark_water() {
    VoyageState& v = host_.voyage();
    v.waypoint = FISHING_CENTER;
    v.has_waypoint = true;
    lesson_waypoint = FISHING_CENTER;
    owns_waypoint = true;
}

void LessonMachine::mark_sale_shop() {
    const glm::vec3 boat = host_.boat_position();
    float best = 0.0f;
    const TradeCatalog::ShopRecord* nearest = nullptr;
    for (const TradeCatalog::ShopRecord& shop : TradeCatalog::SHOPS) {
        const glm::vec3 d = World::navigation_offset(boat, shop.approach);
        const float len = std::sqrt(d.x * d.x + d.z * d.z);
        if (!nearest || len < best) {
            nearest = &shop;
            best = len;
        }
    }
    if (!nearest) return;
    // The id is stored even when a finished commission keeps the waypoint, because the lesson's
    // shop button and its distance check work from it.
    sale_shop = std::string(nearest->id);
    if (host_.return_marked()) return;
    VoyageState& v = host_.voyage();
    v.waypoint = nearest->approach;
    v.has_waypoint = true;
    lesson_waypoint = nearest->approach;
    owns_waypoint = true;
}

void LessonMachine::clear_marker() {
    VoyageState& v = host_.voyage();
    const bool quest_spot = flag_of(v.habitat_marker, "quest_marker");
    // The mark goes only while it still lies where the lesson put it. A waypoint that was moved,
    // that leads back to an issuer or that belongs to a quest spot stays, and the lesson just
    // gives up its claim.
    if (owns_waypoint && v.has_waypoint && same_point(v.waypoint, lesson_waypoint) &&
        !host_.return_marked() && !quest_spot) {
        v.has_waypoint = false;
        host_.redraw_chart();
    }
    owns_waypoint = false;
    if (hide_halo) hide_halo();
}

void LessonMachine::remember() {
    if (!started) return;
    json& story = host_.voyage().story;
    if (!story.is_object()) return;
    story[RECORD_KEY] = json{{"active", active},
                             {"step", step},
                             {"sold_before", sold_before},
                             {"completed", completed}};
    host_.save();
}

void LessonMachine::restore_saved() {
    json& story = host_.voyage().story;
    if (!story.is_object() || !story.contains(RECORD_KEY)) return;
    const json& record = story[RECORD_KEY];
    started = true;
    completed = flag_of(record, "completed");
    if (completed) story["fishing_tutorial_seen"] = true;
    active = flag_of(record, "active") && !completed;
    sold_before = whole_of(record, "sold_before");
    kept_before = hold_size();
    // Only the sale step survives a reload, and only with a fish in the hold or a sale made since.
    // A record at step 4 starts again at 0.
    const bool sale_due = whole_of(record, "step") == SALE_STEP &&
                          (hold_size() > 0 || sold() > sold_before);
    step = sale_due ? SALE_STEP : 0;
    prior_phase = -1;
    pointer_seen = false;
    held_time = 0.0;
    release_time = 0.0;
    if (show_page) show_page(step);
    if (active && !host_.voyage().has_waypoint) {
        if (step == SALE_STEP) mark_sale_shop();
        else mark_water();
    } else if (step == SALE_STEP) {
        // No nearest shop was picked on this path, and with an empty id the shop button would do
        // nothing.
        sale_shop = SALE_HARBOR;
    }
    if (refresh_panel) refresh_panel();
}

nlohmann::json LessonMachine::fishing_marker() const {
    if (!active || step >= SALE_STEP) return json::object();
    return json{{"center", {FISHING_CENTER.x, FISHING_CENTER.y, FISHING_CENTER.z}},
                {"radius", FISHING_RADIUS},
                {"lesson_marker", true}};
}

}  // namespace game
