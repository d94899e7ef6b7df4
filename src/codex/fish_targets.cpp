/*
 * Answers questions about catching a species from the catalog tables and a Situation that the
 * caller fills in, storing nothing between calls. gear and minimum_gear settle which rod counts;
 * destination uses both when it picks water, copying a species' habitat rule if one exists and
 * otherwise searching the regions for a spot. recommend ranks the species the current rod can
 * catch in the current region.
 */
#include "codex/fish_targets.h"

#include <cmath>
#include <limits>

#include "world/world.h"

namespace game::FishTargets {

using FishCatalog::SpeciesRecord;

nlohmann::json FishingPlace::marker() const {
    nlohmann::json m = {{"id", id},
                        {"area", area},
                        {"center", nlohmann::json::array({center.x, center.z})},
                        {"radius", radius}};
    if (habitat) {
        m["weather"] = weather;
        m["bait"] = bait;
        m["gear"] = gear;
        m["night"] = night;
    }
    return m;
}

// While fishing, the rod in hand decides alone. Otherwise a rare rod counts as at least 3, so
// gear_level 1 with a rare rod gives 3.
int gear(const Situation& s) {
    if (s.fishing) return s.session_gear;
    return std::max(s.gear_level, s.rare_rod ? 3 : 0);
}

const FishHabitats::HabitatRule* habitat(std::string_view id) {
    if (id.empty()) return nullptr;
    for (const auto& rule : FishHabitats::RULES)
        if (rule.id == id) return &rule;
    return nullptr;
}

int minimum_gear(const SpeciesRecord& species) {
    if (species.event_only) return 2;
    // Starts at 2 so that a species no level from 0 to 2 allows still gets an answer. A habitat
    // rule can only raise the result: allowed from 1 with rule gear 2 gives 2.
    int level = 2;
    for (int l = 0; l <= 2; ++l)
        if (FishCatalog::rod_allows(species, l)) {
            level = l;
            break;
        }
    if (const auto* rule = habitat(species.id)) level = std::max(level, rule->gear);
    return level;
}

namespace {

FishingPlace from_rule(const FishHabitats::HabitatRule& r) {
    FishingPlace p;
    p.id = r.id;
    p.area = r.area;
    p.center = r.center;
    p.radius = r.radius;
    p.habitat = true;
    p.weather = r.weather;
    p.bait = r.bait;
    p.gear = r.gear;
    p.night = r.night;
    return p;
}

bool safe(const Situation& s, const glm::vec3& p) {
    if (!s.restriction) return true;
    // The probes are the point itself and four points PROBE_STEP away, which equals
    // GENERATED_RADIUS, so they lie on the rim of the circle that would be advised.
    const glm::vec3 probes[5] = {p, p + glm::vec3(PROBE_STEP, 0, 0), p - glm::vec3(PROBE_STEP, 0, 0),
                                 p + glm::vec3(0, 0, PROBE_STEP), p - glm::vec3(0, 0, PROBE_STEP)};
    for (const glm::vec3& q : probes)
        if (!s.restriction(q).empty()) return false;
    return true;
}

}  // namespace

FishingPlace destination(const Situation& s, const SpeciesRecord& species) {
    if (species.id.empty() || species.event_only) return {};
    if (const auto* rule = habitat(species.id)) return from_rule(*rule);
    const int index = FishCatalog::species_number(species.id);
    if (index < 0) return {};
    CastContext context;
    // Rates the species with at least the rod it needs, even when the player's own is weaker.
    context.gear = std::max(gear(s), minimum_gear(species));
    size_t best = 0;
    double best_chance = 0.0;
    for (size_t r = 0; r < World::REGIONS.size(); ++r) {
        const FishCatalog::WeightList w = FishCatalog::catch_weights(
            World::REGIONS[r].title, s.night, s.bait, s.weather, false, context);
        double sum = 0.0;
        for (double x : w) sum += x;
        // The species' share of all weights, such as 5 out of 50 for 0.1. The floor of 0.001 keeps
        // an all-zero list from dividing by zero.
        const double chance = w[size_t(index)] / std::max(sum, 0.001);
        // Strictly greater, so the earlier region wins a tie.
        if (chance > best_chance) {
            best_chance = chance;
            best = r;
        }
    }
    const Region& region = World::REGIONS[best];
    for (double ring : RINGS) {
        // The whole circle must fit in the region: with radius 80, rings 75 and 90 are skipped and
        // 60 is used, as 60 + 8 is below 80.
        if (ring + GENERATED_RADIUS >= region.radius) continue;
        for (int i = 0; i < 24; ++i) {
            const double a = glm::radians(15.0 * i);
            const glm::vec3 p(float(region.center.x + ring * std::sin(a)), 0.0f,
                              float(region.center.z + ring * std::cos(a)));
            if (!safe(s, p)) continue;
            FishingPlace place;
            place.id = std::string(species.id);
            place.area = std::string(region.title) + GENERATED_SUFFIX;
            place.center = p;
            place.radius = GENERATED_RADIUS;
            return place;
        }
    }
    return {};
}

std::string recommend(const Situation& s, int previous_gear) {
    const FishCatalog::Pool& pool = FishCatalog::pool(s.region);
    const int g = gear(s);
    std::string best = "silver";
    double best_score = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < FishCatalog::SPECIES.size(); ++i) {
        const SpeciesRecord& sp = FishCatalog::SPECIES[i];
        if (sp.event_only || !FishCatalog::rod_allows(sp, g) || habitat(sp.id)) continue;
        double score = i < pool.weights.size() ? pool.weights[i] : 0.0;
        // Bonuses add up: weight 5, undiscovered and out of reach of previous_gear scores 305. A
        // negative previous_gear turns the second bonus off.
        if (!s.discovered.count(std::string(sp.id))) score += 100.0;
        if (previous_gear >= 0 && !FishCatalog::rod_allows(sp, previous_gear)) score += 200.0;
        if (score > best_score) {
            best_score = score;
            best = std::string(sp.id);
        }
    }
    return best;
}

}  // namespace game::FishTargets
