/*
 * Pins down the fish rules from end to end: the species table, the weighted draw of a catch, its
 * size, how it is shown, the record it becomes and the price it fetches. A region's pool weights
 * are adjusted for night, bait, weather, shoal and rod into one list indexed by species number,
 * and pick_from walks that list. Species numbers also index SPECIES and several expected tables
 * here, so row order matters throughout. The draw tests use seeded generators, so their results
 * repeat from run to run.
 */
#include "data/fish_catalog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <string>

#include "engine/core/rng.h"

using game::CastContext;
using namespace game::FishCatalog;
using nlohmann::json;

namespace {

double sum(const WeightList& w) {
    return std::accumulate(w.begin(), w.end(), 0.0);
}

int count_positive(const WeightList& w) {
    int n = 0;
    for (const double x : w) n += x > 0.0 ? 1 : 0;
    return n;
}

// The id must be in the table: species_number gives -1 for an unknown one, which would index
// outside the list.
double weight_of(const WeightList& w, std::string_view id) {
    return w[species_number(id)];
}

// Sizes go in exactly as given, without the clamping and rounding of make_catch, so tests can
// build out-of-range fish. The uid is the same for all of them.
json fish(std::string_view id, double length, double weight, bool shiny = false) {
    return json{
        {"uid", "u1"}, {"species", id}, {"length", length}, {"weight", weight}, {"shiny", shiny}};
}

}  // namespace

// ---- species table ----

TEST(SpeciesTable, ShapeAndEnlargement) {
    ASSERT_EQ(SPECIES.size(), 80u);
    // A pool has one weight fewer than there are species: the last row, the event-only greatwhite,
    // has no pool entry.
    for (const Pool& p : POOLS) EXPECT_EQ(p.weights.size(), 79u) << p.region;

    const SpeciesRecord& silver = SPECIES[0];
    EXPECT_EQ(silver.id, "silver");
    // Lengths grow by 1.5 and weights by its cube, 3.375, which keeps the proportions: 24 becomes
    // 36, and 0.3 becomes 1.0125.
    EXPECT_FLOAT_EQ(silver.length.min, 36.0f);
    EXPECT_FLOAT_EQ(silver.length.max, 63.0f);
    EXPECT_FLOAT_EQ(silver.weight.min, 1.0125f);
    EXPECT_FLOAT_EQ(silver.weight.max, 4.05f);
    EXPECT_FLOAT_EQ(BASE_SPECIES[0].length.min, 24.0f);  // authored value kept

    const SpeciesRecord& shark = SPECIES[79];
    EXPECT_EQ(shark.id, "greatwhite");
    EXPECT_TRUE(shark.event_only);
    EXPECT_FLOAT_EQ(shark.length.min, 360.0f);
    EXPECT_FLOAT_EQ(shark.length.max, 540.0f);
    EXPECT_FLOAT_EQ(shark.weight.min, 180.0f);
    EXPECT_FLOAT_EQ(shark.weight.max, 480.0f);

    // Every authored row is its float product, row for row.
    for (int i = 0; i < BASE_COUNT; ++i) {
        // The comparison is exact, not approximate, so the table has to be computed with the same
        // float multiplication; a product rounded differently would fail.
        EXPECT_EQ(SPECIES[i].length.min, BASE_SPECIES[i].length.min * 1.5f) << SPECIES[i].id;
        EXPECT_EQ(SPECIES[i].weight.max, BASE_SPECIES[i].weight.max * 3.375f) << SPECIES[i].id;
    }
}

TEST(SpeciesTable, RowsAreConsistent) {
    std::set<std::string_view> ids;
    for (int i = 0; i < SPECIES_COUNT; ++i) {
        const SpeciesRecord& s = SPECIES[i];
        EXPECT_TRUE(ids.insert(s.id).second) << "duplicate " << s.id;
        EXPECT_EQ(s.reward, rarity_tier(s.rarity)) << s.id;
        // Row positions carry meaning: 79 is the one event-only fish and 49 to 78 are the
        // commission fish. Inserting a row before them breaks these checks.
        EXPECT_EQ(s.event_only, i == 79) << s.id;
        EXPECT_EQ(s.quest_island.has_value(), i >= 49 && i <= 78) << s.id;
        EXPECT_EQ(s.quest_gear.has_value(), s.quest_island.has_value()) << s.id;
        EXPECT_EQ(species_number(s.id), i);
        // Comparing addresses proves that the lookup returns the table's own row, not a copy.
        EXPECT_EQ(&species_by_id(s.id), &SPECIES[i]);
    }
    // Commission species: six per island, fixed rarity and rod pattern within each group.
    const std::string_view rarities[6] = {"常见", "常见", "少见", "少见", "稀有", "罕见"};
    const int gears[6] = {0, 0, 1, 1, 2, 2};
    for (int i = 49; i <= 78; ++i) {
        // Row 62, for example, is 13 past row 49, which gives position 1 on island 2, so it must
        // be 常见 with gear 0.
        const int pos = (i - 49) % 6;
        EXPECT_EQ(*SPECIES[i].quest_island, (i - 49) / 6) << SPECIES[i].id;
        EXPECT_EQ(*SPECIES[i].quest_gear, gears[pos]) << SPECIES[i].id;
        EXPECT_EQ(SPECIES[i].rarity, rarities[pos]) << SPECIES[i].id;
    }
    for (int i = 0; i < BASE_COUNT; ++i) {
        EXPECT_EQ(SPECIES[i].rarity == "珍奇", SPECIES[i].id == "cornfish") << SPECIES[i].id;
    }
    // A miss gives a record with an empty id from one lookup and -1 from the other; neither fails
    // outright.
    EXPECT_TRUE(species_by_id("nosuchfish").id.empty());
    EXPECT_EQ(species_number("nosuchfish"), -1);
}

TEST(SpeciesTable, SizeBandsOfEveryRow) {
    // Band per species number, as listed with the table.
    const std::string bands =
        "00110100000101222200000001000100011102122222222220000120000010011120011220001112";
    for (int i = 0; i < SPECIES_COUNT; ++i) {
        // The character at position i is the band of species i, 0 for small to 2 for large, so the
        // string must change along with any reordering of the table.
        EXPECT_EQ(fish_size_band(SPECIES[i]), bands[i] - '0') << SPECIES[i].id;
    }
    // Inclusive bounds and the weight test that overrides a short length.
    EXPECT_EQ(fish_size_band(species_by_id("ray")), 1);
    EXPECT_EQ(fish_size_band(species_by_id("parrotfish")), 1);
    EXPECT_EQ(fish_size_band(species_by_id("frogfish")), 1);
    EXPECT_EQ(fish_size_band(species_by_id("koi")), 0);
}

TEST(SpeciesTable, PoolsAndRegionFallback) {
    // These totals catch an accidental edit to a pool's weights without listing every number a
    // second time.
    const double sums[5] = {385.9467, 439.6269, 434.7464, 431.0867, 466.4678};
    for (int k = 0; k < 5; ++k) {
        const auto& w = POOLS[k].weights;
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), sums[k], 1e-6) << POOLS[k].region;
    }
    // The open sea has no pool of its own and gets the weights of 雾港. The returned list has 80
    // entries, with the shark's held at zero.
    const WeightList open_sea = catch_weights("外海航道", false);
    const WeightList fog_port = catch_weights("雾港", false);
    ASSERT_EQ(open_sea.size(), 80u);
    EXPECT_EQ(open_sea, fog_port);
    EXPECT_EQ(open_sea[79], 0.0);
    EXPECT_EQ(&pool(""), &POOLS[0]);
}

TEST(SpeciesTable, RodLevelsAllowFixedCounts) {
    int allowed[3] = {0, 0, 0};
    int common_outside_small = 0;
    for (const SpeciesRecord& s : SPECIES) {
        for (int g = 0; g < 3; ++g) allowed[g] += rod_allows(s, g) ? 1 : 0;
        if (s.rarity == "常见" && fish_size_band(s) != 0) ++common_outside_small;
        // Gear levels outside the range still work: -1 behaves like 0, and 6 allows every fish.
        EXPECT_EQ(rod_allows(s, -1), rod_allows(s, 0));
        EXPECT_TRUE(rod_allows(s, 6));
    }
    EXPECT_EQ(allowed[0], 25);
    EXPECT_EQ(allowed[1], 58);
    EXPECT_EQ(allowed[2], 80);
    EXPECT_EQ(common_outside_small, 1);
    EXPECT_FALSE(rod_allows(species_by_id("garfish"), 0));
}

// ---- catch draw ----

TEST(CatchWeights, FactorsStackAtNightWithDeepBaitInFog) {
    // After the region come the night flag, the bait level and the weather index. Their factors
    // multiply, and a fish that cannot be caught here stays at zero whatever the bonuses.
    const WeightList w = catch_weights("雾港", true, 2, 3);
    EXPECT_NEAR(weight_of(w, "bream"), 36.0, 1e-9);
    EXPECT_NEAR(weight_of(w, "emberfish"), 13.875, 1e-9);
    EXPECT_NEAR(weight_of(w, "cornfish"), 1.575, 1e-9);
    EXPECT_NEAR(weight_of(w, "silver"), 65.0, 1e-9);
    EXPECT_EQ(weight_of(w, "catfish"), 0.0);
    EXPECT_EQ(weight_of(w, "deepcoil"), 0.0);
    EXPECT_EQ(weight_of(w, "moonjaw"), 0.0);
}

TEST(CatchWeights, FirstRowsTakeOnlyTheirOwnFactors) {
    // catfish and ray are rare but rows below 6 never take the rarity factor.
    const WeightList w = catch_weights("珊瑚灯岛", true, 1);
    // The products are written out so that each factor can be seen: 29 for catfish, 75 for ray and
    // 10.4 for glassray, which takes a single factor.
    EXPECT_NEAR(weight_of(w, "catfish"), 10 * 2 * 1.45, 1e-9);
    EXPECT_NEAR(weight_of(w, "ray"), 30 * 2 * 1.25, 1e-9);
    EXPECT_NEAR(weight_of(w, "glassray"), 8 * 1.3, 1e-9);
    // A bait level above 2 counts as 2.
    EXPECT_EQ(catch_weights("雾港", false, 5), catch_weights("雾港", false, 2));
}

TEST(CatchWeights, BambooRodShortCast) {
    CastContext ctx;
    ctx.gear = 0;
    ctx.cast_distance = 25.0;
    const WeightList w = catch_weights("雾港", false, 0, -1, false, ctx);
    EXPECT_EQ(count_positive(w), 25);
    // At 25 m the small band's share is 0.7. The other shares have no fish this rod allows and are
    // dropped, not spread over the rest, so the list does not add up to 1.
    EXPECT_NEAR(sum(w), 0.7, 1e-12);
}

TEST(CatchWeights, ShoalYieldsToTheRod) {
    CastContext ctx;
    ctx.gear = 0;
    // A shoal normally zeroes every fish that is not of an event rarity. With gear 0 it must
    // change nothing, whether or not a cast distance is set.
    EXPECT_EQ(catch_weights("雾港", false, 0, -1, true, ctx),
              catch_weights("雾港", false, 0, -1, false, ctx));
    ctx.cast_distance = 30.0;
    EXPECT_EQ(catch_weights("雾港", false, 0, 1, true, ctx),
              catch_weights("雾港", false, 0, 1, false, ctx));
}

TEST(CatchWeights, ShoalWithMidRodAtFiftyMetres) {
    CastContext ctx;
    ctx.gear = 1;
    ctx.cast_distance = 50.0;
    const WeightList w = catch_weights("雾港", false, 1, -1, true, ctx);
    const std::set<std::string_view> expected = {"emberfish",      "anchorjaw",    "lionfish",
                                                 "nautilusfish",   "mandarinfish", "betta",
                                                 "armoredcatfish", "frogfish"};
    std::set<std::string_view> got;
    for (int i = 0; i < SPECIES_COUNT; ++i) {
        if (w[i] > 0.0) got.insert(SPECIES[i].id);
    }
    EXPECT_EQ(got, expected);
    // The shares at 50 m are 0.2, 0.6 and 0.2. One of the 0.2 bands has no candidate left, and its
    // share is lost instead of being passed to the others.
    EXPECT_NEAR(sum(w), 0.8, 1e-12);
}

TEST(CatchWeights, ShoalWithoutRodKeepsEveryRareFishOfThePool) {
    const WeightList plain = catch_weights("珊瑚灯岛", false);
    const WeightList w = catch_weights("珊瑚灯岛", false, 0, -1, true);
    for (int i = 0; i < SPECIES_COUNT; ++i) {
        if (is_event_rarity(SPECIES[i].rarity)) {
            // Without a rod or distance there is no rescaling, so the surviving weights must equal
            // the plain ones exactly.
            EXPECT_EQ(w[i], plain[i]) << SPECIES[i].id;
        } else {
            EXPECT_EQ(w[i], 0.0) << SPECIES[i].id;
        }
    }
    EXPECT_GT(weight_of(w, "whaleshark"), 0.0);  // a habitat species, but no point given
}

TEST(CatchWeights, DistanceSetsTheBandShares) {
    CastContext ctx;
    ctx.gear = 2;
    ctx.cast_distance = 80.0;
    // Beyond 75 m the shares stay at 0.1, 0.25 and 0.65. Each band's weights are scaled to add up
    // to its share, however many fish the band holds.
    const WeightList w = catch_weights("外海航道", false, 0, -1, false, ctx);
    double bands[3] = {0, 0, 0};
    for (int i = 0; i < SPECIES_COUNT; ++i) bands[fish_size_band(SPECIES[i])] += w[i];
    EXPECT_NEAR(bands[0], 0.1, 1e-12);
    EXPECT_NEAR(bands[1], 0.25, 1e-12);
    EXPECT_NEAR(bands[2], 0.65, 1e-12);
}

TEST(CatchWeights, WeatherFavouritesAndFreshLists) {
    const WeightList base = catch_weights("橘香街岛", false);
    // Weather index 2 multiplies three favoured species by 2.5 and leaves the rest alone; a
    // favourite missing from this pool stays at zero.
    const WeightList rain = catch_weights("橘香街岛", false, 0, 2);
    for (int i = 0; i < SPECIES_COUNT; ++i) {
        const std::string_view id = SPECIES[i].id;
        const bool favoured = id == "stormminnow" || id == "catfish" || id == "anchorjaw";
        EXPECT_NEAR(rain[i], base[i] * (favoured ? 2.5 : 1.0), 1e-12) << id;
    }
    EXPECT_EQ(catch_weights("橘香街岛", false, 0, 4), base);  // out of range: no weather
    WeightList mine = catch_weights("雾港", false);
    // Changing a returned list must not leak into later calls, so the next list for the region
    // still starts with 65.
    mine[0] = -1.0;
    EXPECT_EQ(catch_weights("雾港", false)[0], 65.0);
}

TEST(Pick, RouletteWalkAndFallback) {
    const WeightList w = {0.0, 1.0, 0.0, 3.0};
    struct Case {
        double u;
        int expected;
    };
    // The total is 4, so 0.2 gives 0.8, which lies inside the first positive weight of 1. 0.25
    // gives exactly 1, which already belongs to the next positive entry, index 3. A draw of 1.0
    // runs past the end and falls back to 0.
    const Case cases[] = {{0.0, 1}, {0.2, 1}, {0.25, 3}, {0.99, 3}, {1.0, 0}};
    for (const Case& c : cases) EXPECT_EQ(pick_from(w, c.u), c.expected) << c.u;
    // With no positive weight at all the result is still a valid index, 0, so callers get no
    // signal that nothing could be drawn.
    EXPECT_EQ(pick_from(WeightList(80, 0.0), 0.5), 0);
}

TEST(Pick, NeverDrawsAZeroWeightOrTheShark) {
    eng::Rng rng(1234);
    CastContext ctx;
    ctx.gear = 1;
    ctx.cast_distance = 40.0;
    const WeightList w = catch_weights("青岬渡口", true, 2, 0, false, ctx);
    for (int n = 0; n < 5000; ++n) {
        const int i = pick("青岬渡口", true, 2, 0, false, &rng, ctx);
        // The range checks come first and stop the test on failure, because the index is then used
        // to read w, built from the same arguments as the draw.
        ASSERT_GE(i, 0);
        ASSERT_LT(i, 79);
        ASSERT_GT(w[i], 0.0) << SPECIES[i].id;
    }
}

TEST(Pick, TakesExactlyOneDraw) {
    eng::Rng a(99);
    eng::Rng b(99);
    CastContext ctx;
    ctx.gear = 0;
    ctx.cast_distance = 25.0;
    ctx.point = glm::vec3(310.0f, 0.0f, 65.0f);
    ctx.night = false;
    ctx.weather = 1;
    ctx.bait = 2;
    pick("雾港", false, 2, 1, true, &a, ctx);
    // Both generators share a seed. If pick used more or fewer numbers than this single randf, the
    // next values would differ, and so would everything later drawn from the same sequence.
    b.randf();
    EXPECT_EQ(a.randi(), b.randi());
}

// ---- fish size ----

TEST(FishSize, DistanceChances) {
    struct Case {
        double distance;
        double small, medium, large;
    };
    // Shares are flat up to 25 m and from 75 m on, and linear between the points at 25, 50 and 75.
    // At 37.5 m, halfway, small is (0.7 + 0.2) / 2 = 0.45.
    const Case cases[] = {
        {0.0, 0.7, 0.25, 0.05},   {25.0, 0.7, 0.25, 0.05},    {37.5, 0.45, 0.425, 0.125},
        {50.0, 0.2, 0.6, 0.2},    {62.5, 0.15, 0.425, 0.425}, {75.0, 0.1, 0.25, 0.65},
        {200.0, 0.1, 0.25, 0.65},
    };
    for (const Case& c : cases) {
        const auto got = distance_size_chances(c.distance);
        EXPECT_NEAR(got[0], c.small, 1e-12) << c.distance;
        EXPECT_NEAR(got[1], c.medium, 1e-12) << c.distance;
        EXPECT_NEAR(got[2], c.large, 1e-12) << c.distance;
        EXPECT_NEAR(got[0] + got[1] + got[2], 1.0, 1e-12) << c.distance;
    }
}

TEST(FishSize, SpecimenRatioBounds) {
    eng::Rng rng(5);
    double highest_bamboo = 0.0;
    int large = 0;
    for (int n = 0; n < 4000; ++n) {
        highest_bamboo = std::max(highest_bamboo, specimen_ratio(80.0, 0, rng));
        // The second argument is the gear: 0 caps the ratio at 0.3, while 2 can use the whole
        // range from 0 to 1. Ratios of 0.65 and up count as large, and their frequency should
        // match the large share at this distance.
        const double r = specimen_ratio(80.0, 2, rng);
        ASSERT_GE(r, 0.0);
        ASSERT_LE(r, 1.0);
        large += r >= 0.65 ? 1 : 0;
    }
    EXPECT_LE(highest_bamboo, 0.3);
    EXPECT_GT(highest_bamboo, 0.25);          // the bamboo rod still reaches its cap
    EXPECT_NEAR(large / 4000.0, 0.65, 0.04);  // long casts favour large fish
}

TEST(FishSize, ShinyChance) {
    eng::Rng rng(77);
    int shiny = 0;
    for (int n = 0; n < 20000; ++n) shiny += roll_shiny(rng) ? 1 : 0;
    EXPECT_NEAR(shiny / 20000.0, SHINY_CHANCE, 0.006);
}

// ---- display ----

TEST(Display, TitlesColoursAndIcons) {
    const json shiny_silver = fish("silver", 40, 2, true);
    EXPECT_EQ(catch_title(shiny_silver), "✦ 炫彩 · 雾港银鳞鱼");
    EXPECT_EQ(catch_title(fish("silver", 40, 2)), "雾港银鳞鱼");
    EXPECT_EQ(catch_icon(shiny_silver), "fish_silver_shiny");
    // Records without a shiny field are shown as ordinary fish, so the display functions accept
    // partial records.
    EXPECT_EQ(catch_icon(json{{"species", "silver"}}), "fish_silver");
    EXPECT_EQ(catch_color(shiny_silver), "#d5b5ed");
    EXPECT_EQ(catch_color(json{{"species", "silver"}}), "#b8cfca");
    EXPECT_EQ(catch_color(json{{"species", "cornfish"}}), "#ffe079");
    EXPECT_EQ(model_key("tuna"), "tuna");
    EXPECT_EQ(model_key("tuna", true), "tuna_shiny");
}

TEST(Display, SurfaceSize) {
    EXPECT_NEAR(surface_size(36.0, 1.01), 1.170, 0.0005);
    EXPECT_NEAR(surface_size(540.0, 480.0), 3.810, 0.0005);
    EXPECT_NEAR(surface_size(1.0, 0.001), 0.676, 0.0005);
    // 4.2 is the upper limit, reached here by an absurdly large fish.
    EXPECT_DOUBLE_EQ(surface_size(100000.0, 100000.0), 4.2);
}

TEST(Display, BodyScaleAndLoad) {
    const SpeciesRecord& silver = species_by_id("silver");
    // Length in metres times 1.4 is divided by the model's long side: 0.495 × 1.4 / 0.7 = 0.99. At
    // the middle length and weight the fish is neither stout nor thin, so all three axes agree.
    const glm::vec3 mid = body_scale(silver, 49.5, 2.53125, glm::vec3(0.7f, 0.2f, 0.1f));
    EXPECT_NEAR(mid.x, 0.99, 1e-5);
    EXPECT_NEAR(mid.y, 0.99, 1e-5);
    EXPECT_NEAR(mid.z, 0.99, 1e-5);
    // Minimum length with maximum weight makes the body thicker, not longer: height grows by 1.18
    // relative to length.
    const glm::vec3 stout = body_scale(silver, 36.0, 4.05, glm::vec3(0.7f, 0.2f, 0.1f));
    EXPECT_NEAR(stout.y / stout.x, 1.18, 1e-5);
    // The length axis of a seahorse is its height; of a ray the larger flat side.
    const glm::vec3 horse = body_scale(species_by_id("seahorse"), 57, 1.0, {5.0f, 0.57f, 5.0f});
    EXPECT_NEAR(horse.x, 0.57 * 1.4 / 0.57, 1e-4);
    const glm::vec3 ray = body_scale(species_by_id("ray"), 150, 10.0, {0.5f, 0.1f, 1.5f});
    EXPECT_NEAR(ray.x, 1.5 * 1.4 / 1.5, 1e-4);

    EXPECT_DOUBLE_EQ(size_load(0, 36.0, 1.0125f), 0.0);
    EXPECT_DOUBLE_EQ(size_load(0, 63.0, 4.05f), 1.0);
    EXPECT_NEAR(size_load(0, 49.5, 2.53125), 0.5, 1e-6);
    // Each measure is clamped to its range first: length counts as full and weight as zero, which
    // leaves only the length's part, 0.4.
    EXPECT_DOUBLE_EQ(size_load(0, 500.0, -3.0), 0.4);
}

// ---- catch records ----

TEST(CatchRecord, MakeClampsIndexAndSizes) {
    // An index outside the table is clamped to the first or last row, so these calls give silver
    // and greatwhite instead of failing.
    EXPECT_EQ(make_catch(-5, 40, 2)["species"], "silver");
    EXPECT_EQ(make_catch(200, 400, 200)["species"], "greatwhite");
    // Both sizes are below silver's minimum and are raised to 36 and 1.0125; the weight is then
    // rounded to two decimals, 1.01.
    const json c = make_catch(0, 33, 0.75);
    EXPECT_DOUBLE_EQ(c["length"].get<double>(), 36.0);
    EXPECT_DOUBLE_EQ(c["weight"].get<double>(), 1.01);
    EXPECT_EQ(c["shiny"], false);
    EXPECT_FALSE(c.contains("legacy_value"));
    EXPECT_DOUBLE_EQ(make_catch(9, 1, 99)["weight"].get<double>(), 1.86);
    // Lengths keep one decimal, with 50.05 going up to 50.1. A NaN length falls back to the
    // species minimum.
    EXPECT_DOUBLE_EQ(make_catch(0, 50.05, 2.345)["length"].get<double>(), 50.1);
    EXPECT_DOUBLE_EQ(make_catch(0, std::nan(""), 2.0)["length"].get<double>(), 36.0);
    EXPECT_EQ(make_catch(3, 100, 10, true)["shiny"], true);
}

TEST(CatchRecord, UidIsFreshLowerHex) {
    std::set<std::string> seen;
    for (int n = 0; n < 50; ++n) {
        const std::string uid = make_catch(0, 40, 2)["uid"];
        ASSERT_EQ(uid.size(), 24u);
        for (const char ch : uid) ASSERT_TRUE(std::isxdigit(ch) && !std::isupper(ch)) << uid;
        EXPECT_TRUE(seen.insert(uid).second);
    }
}

TEST(CatchRecord, EveryMadeFishValidatesAtBothEnds) {
    for (int i = 0; i < SPECIES_COUNT; ++i) {
        EXPECT_TRUE(valid_catch(make_catch(i, 0, 0))) << SPECIES[i].id;
        EXPECT_TRUE(valid_catch(make_catch(i, 1e6, 1e6))) << SPECIES[i].id;
    }
}

TEST(CatchRecord, Validation) {
    const json good = fish("silver", 40.0, 2.0);
    struct Case {
        const char* what;
        json record;
        bool valid;
    };
    // Both helpers change one key in a copy of the valid record, so a refused row can only be due
    // to that key.
    auto with = [&](const char* key, json v) {
        json r = good;
        r[key] = std::move(v);
        return r;
    };
    auto without = [&](const char* key) {
        json r = good;
        r.erase(key);
        return r;
    };
    // Accepted sizes run from the authored minimum to the enlarged maximum, 24 to 63 for silver's
    // length. The uid limit counts code points, not bytes, and legacy_value must be a whole
    // number, though 500.0 will do.
    const Case cases[] = {
        {"good", good, true},
        {"not a map", json::array({good}), false},
        {"no uid", without("uid"), false},
        {"empty uid", with("uid", ""), false},
        {"uid of 64", with("uid", std::string(64, 'a')), true},
        {"uid of 65", with("uid", std::string(65, 'a')), false},
        {"uid of 64 code points",
         with("uid",
              [] {
                  std::string s;
                  for (int i = 0; i < 64; ++i) s += "鱼";
                  return s;
              }()),
         true},
        {"non-hex uid", with("uid", "zz-not-hex"), true},
        {"numeric uid", with("uid", 12), false},
        {"species as number", with("species", 0), false},
        {"unknown species", with("species", "nessie"), false},
        {"no shiny", without("shiny"), true},
        {"shiny as 1", with("shiny", 1), false},
        {"legacy 500", with("legacy_value", 500), true},
        {"legacy 500.0", with("legacy_value", 500.0), true},
        {"legacy 0", with("legacy_value", 0), false},
        {"legacy 100001", with("legacy_value", 100001), false},
        {"legacy 2.5", with("legacy_value", 2.5), false},
        {"legacy huge", with("legacy_value", 1e300), false},
        {"authored minimum length", with("length", 24.0), true},
        {"maximum length", with("length", 63.0), true},
        {"below authored minimum", with("length", 23.99), false},
        {"above maximum", with("length", 63.01), false},
        {"length as text", with("length", "40"), false},
        {"length infinite", with("length", std::numeric_limits<double>::infinity()), false},
        {"weight NaN", with("weight", std::nan("")), false},
        {"no weight", without("weight"), false},
        {"weight at authored minimum", with("weight", 0.3), true},
        {"integer length", with("length", 40), true},
    };
    for (const Case& c : cases) EXPECT_EQ(valid_catch(c.record), c.valid) << c.what;

    EXPECT_TRUE(valid_catch(fish("stormminnow", 30, 1.86)));
    // The shark's lower bound is 360 / 1.5 = 240, so 240 passes and 239.9 does not.
    EXPECT_TRUE(valid_catch(fish("greatwhite", 240, 53.34)));
    EXPECT_FALSE(valid_catch(fish("greatwhite", 239.9, 100)));
}

// ---- prices ----

TEST(Prices, SalePriceExamples) {
    struct Case {
        const char* what;
        json record;
        int price;
    };
    // The size factor runs from 0.7 at the minimum to 1.3 at the maximum. The plain silver rows
    // fit 24 coins: 16.8 gives 17, the middle gives 24 and 31.2 gives 31. Sizes outside the range
    // are priced at its nearest end, and legacy_value only ever raises the price.
    const Case cases[] = {
        {"silver min", fish("silver", 36, 1.0125), 17},
        {"silver mid", fish("silver", 49.5, 2.53125), 24},
        {"silver max", fish("silver", 63, 4.05), 31},
        {"shiny silver min", fish("silver", 36, 1.0125, true), 40},
        {"shiny silver max", fish("silver", 63, 4.05, true), 62},
        {"cornfish min", fish("cornfish", 97.5, 13.5), 412},
        {"cornfish max", fish("cornfish", 195, 60.75), 764},
        {"greatwhite min", fish("greatwhite", 360, 180), 510},
        {"greatwhite max", fish("greatwhite", 540, 480), 946},
        {"legacy floor",
         [] {
             json r = fish("silver", 36, 1.0125);
             r["legacy_value"] = 500;
             return r;
         }(),
         500},
        {"legacy below price",
         [] {
             json r = fish("silver", 63, 4.05);
             r["legacy_value"] = 3;
             return r;
         }(),
         31},
        {"oversized clamps", fish("silver", 400, 400), 31},
        {"old undersized fish", fish("silver", 24, 0.3), 17},
        {"partial map", json{{"species", "silver"}, {"length", 63.0}, {"weight", 4.05}}, 31},
        // A bream (30 coins, 少见 ×1.2) at its minimum: 30 × 1.2 × 0.7 = 25.2.
        {"rarity factor", json{{"species", "bream"}, {"length", 48.0}, {"weight", 2.7}}, 25},
    };
    for (const Case& c : cases) EXPECT_EQ(sale_price(c.record), c.price) << c.what;
    // 25 coins (常见) at full size is exactly 25 x 1.3 = 32.5, and a half rounds up.
    for (const char* id : {"rustcarp", "butterfly", "anthias", "damselfish", "cardinalfish"}) {
        const auto& sp = species_by_id(id);
        // This guards the premise: with another base value the product would no longer fall on a
        // half. Below, a result that drifted just under 32.5 would come out as 32.
        ASSERT_EQ(sp.base_value, 25) << id;
        EXPECT_EQ(sale_price(fish(id, sp.length.max, sp.weight.max)), 33) << id;
    }
}

TEST(Prices, LegacyPrice) {
    const double mean = (1.0125 + 4.05) / 2.0;
    // Unlike sale_price, this one triples the price of a shiny fish and ignores legacy_value, so
    // the floor of 900 set below leaves the result at 20.
    EXPECT_EQ(legacy_sale_price(fish("silver", 36, mean)), 20);
    EXPECT_EQ(legacy_sale_price(fish("silver", 36, mean, true)), 60);
    json with_floor = fish("silver", 36, mean);
    with_floor["legacy_value"] = 900;
    EXPECT_EQ(legacy_sale_price(with_floor), 20);
    // The weight factor is not clamped: a heavier fish keeps gaining.
    EXPECT_GT(legacy_sale_price(fish("silver", 36, 40.0)),
              legacy_sale_price(fish("silver", 36, 4.05)));
}

TEST(Prices, SizeGrades) {
    struct Case {
        double length;
        std::string_view grade;
    };
    // The grade follows the position between 36 and 63: 40 is about 0.15 of the way, 45 a third,
    // 56 about 0.74 and 62 about 0.96. Lengths outside the range, such as 24 and 90, take the
    // first or last grade.
    const Case cases[] = {{40, "小型"}, {45, "中型"}, {56, "大型"}, {62, "巨型"},
                          {24, "小型"}, {63, "巨型"}, {90, "巨型"}};
    for (const Case& c : cases) {
        EXPECT_EQ(size_grade(fish("silver", c.length, 2.0)), c.grade) << c.length;
    }
}
