#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "codex/fish_targets.h"
#include "data/fish_catalog.h"
#include "world/world.h"

namespace {

namespace T = game::FishTargets;
namespace FC = game::FishCatalog;

const FC::SpeciesRecord& sp(const char* id) { return FC::species_by_id(id); }

TEST(FishTargets, RodThatCountsNow) {
    struct Case {
        const char* name;
        bool fishing;
        int session_gear, gear_level;
        bool rare;
        int expected;
    };
    const Case cases[] = {
        {"ordinary rod 1", false, 0, 1, false, 1},
        {"frontier rod claimed over rod 0 counts as 3", false, 0, 0, true, 3},
        {"rare rod never lowers a better ordinary rod", false, 0, 3, true, 3},
        {"fishing with the Christmas rod", true, 6, 1, false, 6},
        {"fishing with rod 0 while owning rod 2", true, 0, 2, true, 0},
    };
    for (const Case& c : cases) {
        T::Situation s;
        s.fishing = c.fishing;
        s.session_gear = c.session_gear;
        s.gear_level = c.gear_level;
        s.rare_rod = c.rare;
        EXPECT_EQ(T::gear(s), c.expected) << c.name;
    }
}

TEST(FishTargets, SharkAndHabitatSpecies) {
    T::Situation s;
    EXPECT_EQ(T::minimum_gear(sp("greatwhite")), 2);
    EXPECT_TRUE(T::destination(s, sp("greatwhite")).empty());
    EXPECT_EQ(T::minimum_gear(sp("cornfish")), 2);
    const T::FishingPlace p = T::destination(s, sp("cornfish"));
    ASSERT_TRUE(p.habitat);
    EXPECT_EQ(p.area, "家园南方金穗暖流");
    EXPECT_DOUBLE_EQ(p.radius, 30.0);
    EXPECT_EQ(p.weather, std::vector<int>({1}));
    EXPECT_EQ(p.bait, std::vector<int>({2}));
    EXPECT_EQ(p.gear, 2);
    EXPECT_FALSE(p.night);
    // A habitat's marker carries its conditions; a generated one does not.
    EXPECT_TRUE(p.marker().contains("weather"));
    EXPECT_FALSE(T::destination(s, sp("silver")).marker().contains("weather"));
    // Every species needs rod 0, 1 or 2, and a habitat never asks less than its rule.
    for (const auto& row : FC::SPECIES) {
        const int g = T::minimum_gear(row);
        EXPECT_GE(g, 0);
        EXPECT_LE(g, 2);
        if (const auto* rule = T::habitat(row.id)) {
            EXPECT_GE(g, rule->gear) << row.id;
        }
    }
}

TEST(FishTargets, FogHarbourTriesOnlyRings75And60) {
    // Find a species whose best water is the fog harbour.
    T::Situation open;
    const FC::SpeciesRecord* harbour = nullptr;
    for (const auto& row : FC::SPECIES) {
        const T::FishingPlace p = T::destination(open, row);
        if (!p.empty() && !p.habitat && p.area.rfind("雾港", 0) == 0) {
            harbour = &row;
            break;
        }
    }
    ASSERT_NE(harbour, nullptr);
    const glm::vec3 c = game::World::REGIONS[0].center;
    // Nothing blocked: the first angle of the 75 m ring.
    T::FishingPlace first = T::destination(open, *harbour);
    EXPECT_NEAR(first.center.x, c.x, 1e-3);
    EXPECT_NEAR(first.center.z, c.z + 75.0f, 1e-3);
    EXPECT_DOUBLE_EQ(first.radius, 8.0);
    EXPECT_EQ(first.area, "雾港 · 推荐试钓水面");

    std::set<int> rings;
    T::Situation blocked;
    blocked.restriction = [&](const glm::vec3& p) {
        const double d = std::hypot(p.x - c.x, p.z - c.z);
        rings.insert(int(std::lround(d)));
        return std::string("禁钓");
    };
    EXPECT_TRUE(T::destination(blocked, *harbour).empty());
    EXPECT_EQ(rings, std::set<int>({60, 75}));

    // A no-fishing zone 8 m beside the first candidate pushes it to the next angle.
    T::Situation shore;
    const glm::vec3 beside = first.center + glm::vec3(8.0f, 0.0f, 0.0f);
    shore.restriction = [&](const glm::vec3& p) {
        return glm::length(p - beside) < 0.01f ? std::string("岸线") : std::string();
    };
    const T::FishingPlace next = T::destination(shore, *harbour);
    EXPECT_NEAR(next.center.x, c.x + 75.0f * std::sin(glm::radians(15.0f)), 1e-3);
}

TEST(FishTargets, RecommendPrefersNewlyReachable) {
    T::Situation s;
    s.region = "雾港";
    s.gear_level = 2;
    const std::string pick = T::recommend(s, 0);
    const auto& row = sp(pick.c_str());
    EXPECT_FALSE(FC::rod_allows(row, 0)) << pick << " was already in reach of rod 0";
    EXPECT_TRUE(FC::rod_allows(row, 2));
    // Newly reachable even when every old-rod species is undiscovered: 200 beats 65 + 100.
    for (const auto& r : FC::SPECIES)
        if (FC::rod_allows(r, 0)) s.discovered.erase(std::string(r.id));
    EXPECT_FALSE(FC::rod_allows(sp(T::recommend(s, 0).c_str()), 0));
    // The shark is never suggested.
    EXPECT_NE(T::recommend(s), "greatwhite");
    // An undiscovered species beats a discovered one; ties go to the earlier row.
    T::Situation all;
    all.region = "外海航道";
    all.gear_level = 0;
    const std::string a = T::recommend(all);
    all.discovered.insert(a);
    const std::string b = T::recommend(all);
    EXPECT_NE(a, b);
    EXPECT_EQ(T::habitat(b), nullptr);
}

}  // namespace
