/*
 * Builds the sea-chart marker for one order and puts it on the chart. destination() first decides
 * whether the order is the held, unfinished one, takes its water from CommissionRules or from
 * FishTargets accordingly, and adds the route's text fields to the marker. mark() passes it the
 * held order from the voyage, then stores the result together with a waypoint. An empty JSON
 * object means nothing to mark, and mark() then leaves the voyage as it was.
 */
#include "quests/bounty_route.h"

#include <algorithm>

#include "data/fish_catalog.h"
#include "data/fish_habitats.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "quests/commission_rules.h"
#include "world/world.h"

namespace game::BountyRoute {

namespace {

bool is_fish(const json& order) {
    return order.is_object() && order.value("kind", std::string()) == "fish";
}

}  // namespace

json destination(const json& order, const json& held, int owned, const FishTargets::Situation& s) {
    if (!is_fish(order)) return json::object();
    const FishCatalog::SpeciesRecord& sp = FishCatalog::species_by_id(order.value("species", std::string()));
    if (sp.id.empty()) return json::object();
    // The comparison covers the whole JSON value, so an offer that differs from the held order in
    // one field counts as ordinary. With an amount of 3, owning 2 fish gives the boosted water and
    // owning 3 the ordinary one.
    const bool boosted = order == held && owned < std::max(1, order.value("amount", 1));

    json place;
    std::string conditions;
    if (boosted) {
        const auto water = CommissionRules::spot(order);
        if (!water) return json::object();
        place = CommissionRules::water_marker(*water);
        if (water->habitat) conditions = FishHabitats::description(water->rule);
    } else {
        const FishTargets::FishingPlace p = FishTargets::destination(s, sp);
        if (p.empty()) return json::object();
        place = p.marker();
        if (p.habitat) {
            FishHabitats::HabitatRule r;
            r.id = p.id;
            r.area = p.area;
            r.center = p.center;
            r.radius = p.radius;
            r.weather = p.weather;
            r.bait = p.bait;
            r.gear = p.gear;
            r.night = p.night;
            conditions = FishHabitats::description(r);
        }
    }
    // Only a habitat's water carries weather; everywhere else any weather, bait and hour do.
    if (!place.contains("weather")) {
        // The clamp keeps the rod level a valid index into GEARS.
        const int need = std::clamp(FishTargets::minimum_gear(sp), 0, int(TradeCatalog::GEARS.size()) - 1);
        conditions = "全天 · 任意天气 · 任意鱼饵\n鱼竿：" + std::string(TradeCatalog::GEARS[size_t(need)].title) + "及以上";
    }

    const std::string title = std::string(sp.title) + " · " + (boosted ? "加成钓点" : "常规钓点");
    std::string cast;
    if (const auto a = CommissionRules::cast_advice(order))
        cast = eng::format("抛距 %.0f–%.0f 米 · 钓深 %.1f–%.1f 米", a->distance.low, a->distance.high, a->depth.low,
                           a->depth.high);
    // CommissionController::clear_fishing_marker() acts only on markers with this flag set, so it
    // leaves an ordinary route alone.
    place["quest_marker"] = boosted;
    place["bounty_route"] = true;
    place["route_title"] = title;
    place["route_cast"] = cast;
    place["route_details"] = title + "\n" + place.value("area", std::string()) + "\n" + cast + "\n" + conditions +
                             "\n" + (boosted ? BOOSTED_NOTE : ORDINARY_NOTE) + "\n" + CLOSING_NOTE;
    return place;
}

bool mark(World& world, const json& order, int owned, const FishTargets::Situation& s,
          const std::function<void()>& open_chart) {
    json m = destination(order, world.voyage.island_quest, owned, s);
    if (m.empty()) return false;
    // The centre is stored as [x, z] and has to be read before the marker is moved away.
    const glm::vec3 c(m["center"][0].get<float>(), 0.0f, m["center"][1].get<float>());
    world.voyage.habitat_marker = std::move(m);
    world.voyage.waypoint = World::map_position(c);
    world.voyage.has_waypoint = true;
    if (open_chart) open_chart();
    return true;
}

}  // namespace game::BountyRoute
