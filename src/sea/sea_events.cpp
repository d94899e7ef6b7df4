/*
 * Runs the random encounters met while sailing, from the countdown to the reward. tick() counts
 * down and calls trigger(), which picks an encounter, stops the boat and opens the panel; the
 * panel's buttons then call resolve(), start_shoal() or close(). The pending id and the resolved
 * flag decide which of these calls may act. Cargo takes a longer path, through the world's salvage
 * and finish_cargo(). A tracked shoal outlives its panel, as its time and centre are kept apart
 * from pending.
 */
#include "sea/sea_events.h"

#include <chrono>
#include <cmath>

#include "data/trade_catalog.h"
#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/scene/light3d.h"
#include "sea/chart_route.h"
#include "sea/sea_event_panel.h"

namespace game {

// The last number is the fuel that can_resolve() demands. resolve() subtracts its own literals and
// the texts quote them too, so a changed cost must be changed in all these places.
const std::array<Encounter, 4> SeaEvents::ENCOUNTERS = {{
    {"cargo", "漂流补给箱", "浪间漂来一只封好的木箱，用船载吊机打捞。", "chest", "吊机打捞",
     "搜索银币、木料与饵料 · 仅 5% 发现屠龙鱼竿", 0.0},
    {"shoal", "珍稀洄游鱼群",
     "船旁出现成片翻涌的水纹。大型珍稀鱼正在迁徙，现在可以停船追踪并抛竿挑战。", "fish",
     "追踪鱼群",
     "附近 100 米 · 120 秒内抛竿必为稀有及以上鱼种，有机会遇见珍奇鱼\n"
     "仍需扬竿、角力并成功收鱼；垂钓期间鱼群不会散去",
     0.0},
    {"squall", "横风骤起", "一道突来的阵风压低了浪头，船身开始侧倾。", "anchor", "迎浪稳船",
     "燃料 -4 · 废料 +2", 4.0},
    {"signal", "海上求援", "远处传来求援的灯号，一位渔民缺少返航的燃料。", "lantern",
     "赠送燃料", "燃料 -8 · 银币 +35", 8.0},
}};

// An unknown id yields a shared blank entry, so the returned reference stays valid.
const Encounter& SeaEvents::encounter(std::string_view id) {
    static const Encounter none{};
    for (const Encounter& e : ENCOUNTERS)
        if (e.id == id) return e;
    return none;
}

// Odds come from repeated ids. With nothing excluded, shoal holds 6 of 9 entries, or 7 of 10 in
// weather 1; weather 2 gives squall 2 of 10. Every copy of the last event is dropped, so none
// comes twice running, and at least two entries remain.
std::vector<std::string> SeaEvents::pool(int weather, bool fishing_forbidden,
                                         std::string_view last_event) {
    std::vector<std::string> out = {"cargo", "signal", "squall"};
    for (int i = 0; i < 6; ++i) out.push_back("shoal");
    if (weather == 2) out.push_back("squall");
    if (weather == 1) out.push_back("shoal");
    std::erase_if(out, [&](const std::string& id) {
        return (fishing_forbidden && id == "shoal") || id == last_event;
    });
    return out;
}

int64_t SeaEvents::crane_price(const EncounterWorld& world) {
    return world.shop_price("industry", TradeCatalog::upgrade("salvage_crane").price);
}

SeaEvents::SeaEvents() : eng::Node3D("SeaEncounters") {}

void SeaEvents::setup(EncounterWorld& w) {
    world = &w;
    rng.randomize();
    cooldown = rng.randf_range(45.0f, 75.0f);
    auto p = std::make_unique<SeaEventPanel>();
    p->events = this;
    panel = p.get();
    // Whichever parent adopts the panel owns it; the panel member is only a plain pointer to it.
    if (eng::Control* layer = w.modal_layer()) {
        layer->adopt(std::move(p));
    } else {
        adopt(std::move(p));
    }
    panel->hide();
}

void SeaEvents::tick(double delta) {
    if (!world || world->trade_busy()) return;
    // Fishing pauses the shoal: with 50 s left, a 30 s spell still leaves 50. While any time
    // remains, the return below also holds back the next encounter's countdown.
    if (!world->fishing()) shoal_time = std::max(0.0, shoal_time - delta);
    if (shoal_time > 0.0) return;
    if (world->fishing() || world->speed() < 1.0 || world->chart_expanded() ||
        world->nearby_resident() >= 0)
        return;
    cooldown -= delta;
    if (cooldown <= 0.0) trigger();
}

void SeaEvents::trigger() {
    if (!world || world->trade_busy() || world->fishing()) return;
    bool forbidden = !world->fishing_restriction(world->boat_position()).empty();
    std::vector<std::string> choices = pool(world->weather(), forbidden, last_event);
    if (choices.empty()) return;
    const std::string id =
        choices[static_cast<size_t>(rng.randi_range(0, int64_t(choices.size()) - 1))];
    // Must precede panel->open(), which fills the card from pending.
    pending = id;
    world->note("途中遇见：" + std::string(encounter(id).title));
    last_event = id;
    resolved = false;
    cooldown = rng.randf_range(70.0f, 110.0f);
    world->stop_boat();
    if (id == "cargo") {
        auto crate = std::make_unique<eng::Node3D>("DriftingCargo");
        float yaw = world->boat_yaw();
        glm::vec3 heading(-std::sin(yaw), 0.0f, -std::cos(yaw));
        // Yaw 0 faces -Z, which puts the crate at (2, 0.3, -6) from the boat. Only the 6 turns
        // with the heading; the 2 stays along world X.
        crate->set_position(world->boat_position() + heading * 6.0f + glm::vec3(2.0f, 0.3f, 0.0f));
        crate->set_scale(glm::vec3(0.36f));
        auto* glow = crate->add_child<eng::OmniLight3D>("RewardGlow");
        glow->set_position({0.0f, 0.2f, 0.75f});
        glow->color = {1.0f, 0xd4 / 255.0f, 0x77 / 255.0f};
        glow->range = 4.0f;
        glow->energy = 0.0f;
        marker = adopt(std::move(crate));
        world->dress_crate(marker);
    }
    panel->open("encounter");
}

bool SeaEvents::can_resolve() const {
    if (pending.empty() || resolved || !world) return false;
    // Strictly more than the cost: a gift that empties the tank would start the fuel rescue.
    double cost = encounter(pending).fuel_cost;
    // With a cost of 8, a tank of exactly 8 is refused and 8.1 passes.
    if (cost > 0.0) return world->fuel() > cost;
    return true;
}

void SeaEvents::resolve() {
    if (!panel || !panel->is_visible() || !can_resolve()) return;
    if (pending == "cargo") {
        // Cargo stays unresolved here; finish_cargo() marks it once the lock reaches stage 3.
        world->begin_cargo_salvage();
        return;
    }
    if (pending == "shoal") {
        resolved = true;
        shoal_time = SHOAL_SECONDS;
        shoal_center = world->boat_position();
        panel->status = "追踪成功 · 点击开始垂钓，或在附近自行抛竿";
    } else if (pending == "squall") {
        resolved = true;
        world->set_fuel(world->fuel() - 4.0);
        // Scrap is capped, so 998 becomes 999, not 1000.
        world->set_scrap(std::min(999, world->scrap() + 2));
        panel->status = "稳住了船，也捞起了浪边木料 · 燃料 -4 · 废料 +2";
    } else if (pending == "signal") {
        resolved = true;
        world->set_fuel(world->fuel() - 8.0);
        world->add_coins(35);
        panel->status = "收到渔民的谢礼 · 燃料 -8 · 银币 +35";
    } else {
        return;
    }
    world->save();
    panel->rebuild();
}

void SeaEvents::finish_cargo() {
    if (pending != "cargo" || resolved || !world || world->lock_stage() != 3) return;
    // Set before the cache opens, so a repeated call stops at the guard. The panel is only hidden:
    // pending and the crate last until close().
    resolved = true;
    panel->hide();
    auto unix_s = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    // Wall-clock seconds tell runs apart, and the microsecond ticks separate caches opened within
    // one second.
    std::string id = "cargo_" + std::to_string(unix_s) + "_" + std::to_string(eng::ticks_usec());
    world->open_cache(id, "漂流补给箱", 60, 3);
}

bool SeaEvents::in_shoal(const glm::vec3& point) const {
    if (shoal_time <= 0.0) return false;
    // Measured the short way round the wrapping sea, so a shoal by one edge still reaches a boat
    // just past the opposite one.
    glm::vec2 off = ChartRoute::wrapped_offset({shoal_center.x, shoal_center.z}, {point.x, point.z});
    return glm::length(off) <= SHOAL_RADIUS;
}

std::string SeaEvents::shoal_note(const glm::vec3& point) const {
    if (shoal_time <= 0.0) return "";
    if (!in_shoal(point)) return " · 已离开珍稀鱼群范围";
    // Rounds up, so the last fraction of a second reads 1. The tiny subtraction keeps a rounding
    // residue just above 30 from showing as 31.
    return eng::format(" · 橙色以上保底 %ds", int(std::ceil(shoal_time - 1e-9)));
}

void SeaEvents::start_shoal() {
    if (pending != "shoal" || !resolved || !world || !in_shoal(world->boat_position())) return;
    std::string reason = world->fishing_restriction(world->boat_position());
    if (!reason.empty()) {
        panel->status = reason;
        panel->rebuild();
        return;
    }
    if (world->bait_total() <= 0) {
        panel->status = "没有饵料，请先到商店补充";
        panel->rebuild();
        return;
    }
    // close() clears pending and resets HUD and camera, so it runs before fishing starts; the
    // shoal's time and centre survive it.
    close();
    world->begin_fishing();
}

void SeaEvents::close() {
    if (!world) return;
    // During a salvage the world closes the panel itself, and pending and the crate are left in
    // place.
    if (world->cargo_salvage_running()) {
        world->close_panel();
        return;
    }
    if (panel) panel->hide();
    pending.clear();
    if (marker) {
        marker->queue_free();
        marker = nullptr;
    }
    world->restore_hud();
    world->update_camera();
}

}  // namespace game
