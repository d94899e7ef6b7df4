/*
 * Keeps the player's tackle choices, the session and the menu records in step. The configure
 * methods rebuild what is offered and selected from what the player owns, while the select,
 * request and quick_switch methods act on a player's wish and refuse it outside READY or while a
 * rod change runs. session holds the values in force and the selectors mirror them. The line reel
 * menu must be filled before either configure method runs, since its items 0 to 3 are indexed
 * unchecked.
 */
#include "fishing/fishing_equipment.h"

#include <algorithm>
#include <cstdio>

#include "data/dragon_rod_trial.h"
#include "data/line_reels.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_studio.h"

namespace game {

// selected is set before the handler runs, so a handler that refuses can put it back, as
// select_line_reel does. Choosing the current item again still runs the handler.
void EquipmentSelector::choose(int index) {
    if (!enabled || index < 0 || index >= int(items.size())) return;
    if (items[size_t(index)].disabled) return;
    selected = index;
    if (on_choose) on_choose(index);
}

namespace FishingEquipment {

std::vector<EquipmentSelector> make_selectors() {
    std::vector<EquipmentSelector> out(4);
    out[ZONE].caption = "钓位";
    for (auto t : ZONE_ITEMS) out[ZONE].items.push_back({std::string(t), false});
    out[BAIT].caption = "钓饵";
    for (auto t : BAIT_ITEMS) out[BAIT].items.push_back({std::string(t), false});
    out[ROD].caption = "鱼竿";
    for (auto t : ROD_ITEMS) out[ROD].items.push_back({std::string(t), false});
    out[DEPTH].caption = "钓深 / m";
    out[DEPTH].value = 1.2;
    return out;
}

// An item's place in the list is its reel level, which configure_line_reels counts on.
EquipmentSelector make_line_reel_selector() {
    EquipmentSelector s;
    s.caption = "LineReelSelector";
    for (const auto& r : LineReels::ITEMS) s.items.push_back({std::string(r.title), false});
    return s;
}

}  // namespace FishingEquipment

using namespace FishingEquipment;

namespace {
std::string format_int(const char* fmt, long long v) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
}  // namespace

// Only a hosted view without bypass_bait can run out. Until configure_host_equipment has handed
// over the stock, such a view counts as having none.
bool FishingStudio::has_bait() const {
    if (!hosted || bypass_bait) return true;
    if (!host_bait_stock) return false;
    return std::any_of(host_bait_stock->begin(), host_bait_stock->end(), [](int c) { return c > 0; });
}

void FishingStudio::configure_host_equipment(std::array<int, 3>& stock, int owned_gear,
                                             bool preserve_choice, bool frontier_owned,
                                             bool henglan_owned, bool christmas_owned) {
    equipment.owned_gear_level = owned_gear;
    configure_line_reels();
    if (equipment.settings.size() < 3) return;
    // Only the address is kept, and has_bait reads through it later, so the caller's array must
    // outlive that use.
    host_bait_stock = &stock;
    equipment.frontier_owned = frontier_owned;
    equipment.henglan_owned = henglan_owned;
    equipment.christmas_owned = christmas_owned;

    auto& bait = equipment.settings[BAIT];
    for (int i = 0; i < 3; ++i) {
        auto& item = bait.items[size_t(i)];
        item.disabled = stock[size_t(i)] <= 0 && !bypass_bait;
        item.text = std::string(BAIT_ITEMS[size_t(i)]) +
                    (bypass_bait ? std::string(" ∞") : " ×" + std::to_string(stock[size_t(i)]));
    }
    int chosen_bait = 0;
    // The highest bait in stock is the default, and a kept choice wins only while it can be used:
    // with stock {4, 0, 2}, bait 0 is kept but bait 1 gives way to 2.
    for (int i = 2; i >= 0; --i) {
        if (stock[size_t(i)] > 0) {
            chosen_bait = i;
            break;
        }
    }
    if (preserve_choice) {
        int cur = std::clamp(session.bait, 0, 2);
        if (stock[size_t(cur)] > 0 || bypass_bait) chosen_bait = cur;
    }
    bait.selected = chosen_bait;
    session.bait = chosen_bait;

    bool trial = dragon_trial && dragon_trial->available();
    // The clamp cuts a kept trial or special rod down to the owned level, and the next two steps
    // restore it if it is still allowed. With owned_gear 2 and gear 5 kept, rod becomes 2, then 5
    // again when henglan_owned is set.
    int rod = preserve_choice ? std::clamp(session.gear, 0, owned_gear) : std::clamp(owned_gear, 0, 3);
    if (trial && (!preserve_choice || session.gear == 3)) rod = 3;
    if (preserve_choice) {
        if ((session.gear == 4 && frontier_owned) || (session.gear == 5 && henglan_owned) ||
            (session.gear == 6 && christmas_owned))
            rod = session.gear;
    }
    if (rig) rig->set_equipment_visual(chosen_bait, rod);

    auto& rods = equipment.settings[ROD];
    for (int i = 0; i <= 3; ++i) rods.items[size_t(i)].disabled = i > owned_gear;
    // Overrides the loop's result for rod 3, which an available trial also opens.
    rods.items[3].disabled = owned_gear < 3 && !trial;
    rods.items[3].text = owned_gear < 3 && trial
                             ? format_int(DRAGON_TRIAL_ITEM, (long long)dragon_trial->remaining)
                             : std::string(ROD_ITEMS[3]);
    rods.items[4].disabled = !frontier_owned;
    rods.items[5].disabled = !henglan_owned;
    rods.items[6].disabled = !christmas_owned;
    rods.selected = rod;
    session.gear = rod;

    if (session.phase == Phase::READY) {
        equipment.action_enabled = has_bait();
        equipment.action_tooltip = equipment.action_enabled ? ACTION_READY : ACTION_NO_BAIT;
    }
}

void FishingStudio::configure_line_reels() {
    std::vector<int> owned;
    int equipped = session.line_reel_level;
    if (hosted && host) {
        owned = host->owned_line_reels();
        equipped = host->equipped_line_reel();
    } else {
        owned = {0, 1, 2, 3};
    }
    // The level in force changes only in these phases; in the others a newly equipped level waits
    // and the menu goes on showing the session's.
    Phase ph = session.phase;
    if (ph == Phase::READY || ph == Phase::INTRO || ph == Phase::RESULT)
        session.line_reel_level = std::clamp(equipped, 0, 3);
    for (int l = 0; l < 4; ++l)
        equipment.line_reel_menu.items[size_t(l)].disabled =
            std::find(owned.begin(), owned.end(), l) == owned.end();
    int lvl = session.line_reel_level;
    equipment.line_reel_menu.selected = lvl;
    equipment.line_reel_menu.color = std::string(LineReels::row(lvl).color);
    equipment.line_reel_menu.tooltip = LineReels::detail(lvl) + REEL_TOOLTIP_TAIL;
    char buf[96];
    std::snprintf(buf, sizeof buf, REEL_STATS, session.line_strength_multiplier(),
                  session.line_damage_multiplier());
    equipment.reel_stats = buf;
    equipment.reel_stats_tooltip = REEL_STATS_TOOLTIP;
}

void FishingStudio::select_line_reel(int level) {
    // choose() has already moved the menu's mark, so a refusal must move it back.
    if (session.phase != Phase::READY || controls.gear_switch_time >= 0.0) {
        equipment.line_reel_menu.selected = session.line_reel_level;
        return;
    }
    // The host goes first: configure_line_reels reads the equipped level back from it and would
    // undo a change made only in session.
    if (hosted && host) {
        if (!host->equip_line_reel(level)) {
            configure_line_reels();
            return;
        }
        host->save_game();
    }
    session.line_reel_level = std::clamp(level, 0, 3);
    configure_line_reels();
}

void FishingStudio::quick_switch_line_reel() {
    if (session.phase != Phase::READY || controls.gear_switch_time >= 0.0) {
        show_cast_warning(REEL_REFUSED);
        return;
    }
    int cur = session.line_reel_level;
    // Goes round the other three levels in a ring: from 2, with only 0 and 2 owned, 3 is skipped
    // and 0 taken.
    for (int step = 1; step <= 3; ++step) {
        int l = (cur + step) % 4;
        if (equipment.line_reel_menu.items[size_t(l)].disabled) continue;
        select_line_reel(l);
        show_event(std::string(REEL_EVENT) + std::string(LineReels::row(l).title), 1.5);
        return;
    }
    show_cast_warning(REEL_ONLY_BASIC);
}

void FishingStudio::request_rod_switch(int rod) {
    if (equipment.settings.size() <= size_t(ROD)) return;
    const auto& rods = equipment.settings[ROD];
    if (rod < 0 || rod >= int(rods.items.size())) return;
    if (session.phase != Phase::READY || controls.gear_switch_time >= 0.0) return;
    if (rod == session.gear || rods.items[size_t(rod)].disabled) return;
    if (rig) rig->cancel_inspection();
    // Only queues the change; session.gear keeps the old rod here. A time of 0 or more marks the
    // switch as running, which blocks further rod and reel changes.
    controls.pending_gear = rod;
    controls.gear_switch_time = 0.0;
}

void FishingStudio::quick_switch_rod() {
    if (equipment.settings.size() <= size_t(ROD)) return;
    if (session.phase != Phase::READY || controls.gear_switch_time >= 0.0) return;
    const auto& rods = equipment.settings[ROD];
    const int n = int(rods.items.size());
    // Stopping short of n keeps the current rod out of the search; from 5 of 7 the order is 6, 0,
    // 1 and on to 4.
    for (int step = 1; step < n; ++step) {
        int r = (session.gear + step) % n;
        if (!rods.items[size_t(r)].disabled) {
            request_rod_switch(r);
            return;
        }
    }
    show_event(NO_OTHER_ROD, 1.5);
}

void FishingStudio::enable_selectors() {
    if (equipment.settings.size() < 4) return;
    bool ready = session.phase == Phase::READY;
    // The zone can be picked only in the standalone range, never in a hosted view.
    equipment.settings[ZONE].enabled = ready && !hosted;
    equipment.settings[BAIT].enabled = ready;
    equipment.settings[ROD].enabled = ready;
    equipment.settings[DEPTH].editable = ready;
    equipment.settings[DEPTH].value = session.depth;
    bool broken = session.phase == Phase::RESULT && session.line_broken;
    for (auto& s : equipment.settings) s.visible = !broken;
    equipment.line_reel_menu.visible = !broken && !touch_device;
    if (ready) configure_line_reels();
}

}  // namespace game
