/*
 * Checks how a commission judges a cast, where its water lies, which fish bites, what an offer
 * asks for, what it pays and how its directions read. Quests are plain JSON objects, and the cast
 * tests pair them with a CastContext. Where a verdict and a block reason are checked together, the
 * reason must be empty exactly when the cast counts, so the two paths can't drift apart. Several
 * tests edit one quest step by step, so each expectation depends on the fields set before it.
 */
#include "quests/commission_rules.h"

#include <set>

#include <gtest/gtest.h>

#include "data/fish_catalog.h"
#include "data/fish_habitats.h"

namespace {

using json = nlohmann::json;
using game::CastContext;
namespace Rules = game::CommissionRules;
namespace Fish = game::FishCatalog;

// The quest has no spot fields, economy terms or batch terms. Its water is therefore the island's
// fixed one, and its reward follows the old scheme until a test adds the keys.
json fish_quest(const std::string& species, int island = 0) {
    return {{"kind", "fish"}, {"species", species}, {"amount", 1}, {"island", island}, {"directed", true}};
}

// A species with a habitat rule has conditions of its own, so it can't serve where a test wants
// the rod to be the sole obstacle.
bool habitat_species(std::string_view id) {
    for (const auto& r : game::FishHabitats::RULES)
        if (r.id == id) return true;
    return false;
}

// A cast into the middle of island 0's fixed water with the rod, bait and clock of a small fish.
CastContext small_cast(double distance) {
    // Every condition is met here, so a test can spoil exactly one of them. The depth 0.9 is the
    // middle of the small fish's range of 0.6 to 1.2, as 17 is of the cast range of 12 to 22.
    CastContext c;
    c.point = glm::vec3(Rules::SPOTS[0].x, 0.0f, Rules::SPOTS[0].z);
    c.gear = 0;
    c.bait = 0;
    c.weather = 1;
    c.night = false;
    c.cast_distance = distance;
    c.depth = 0.9;
    return c;
}

TEST(CommissionCast, RangesHoldTheirTolerance) {
    const json q = fish_quest("silver");
    // The distances below are the limits of band 0. If the catalogue moved this species to another
    // band, the cases would test the wrong range.
    ASSERT_EQ(Fish::fish_size_band(Fish::species_by_id("silver")), 0);
    struct Case {
        double distance;
        bool counts;
    };
    // The allowance at each end lies between 0.000005 and 0.0001: 22.000005 and 11.999995 still
    // count, 22.0001 and 11.9999 don't. It absorbs rounding without widening the range noticeably.
    for (const Case& c : {Case{22.000005, true}, Case{22.0001, false}, Case{11.999995, true},
                          Case{11.9999, false}, Case{17.0, true}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(Rules::cast_matches(q, small_cast(c.distance)), c.counts);
        EXPECT_EQ(Rules::cast_block_reason(q, small_cast(c.distance)).empty(), c.counts);
    }
    // A context without a depth is refused although its distance fits, so a missing depth doesn't
    // pass as "any depth".
    CastContext no_depth = small_cast(17.0);
    no_depth.depth.reset();
    EXPECT_FALSE(Rules::cast_matches(q, no_depth));
    EXPECT_EQ(Rules::cast_block_reason(q, no_depth), "钓深不符，用滚轮调整");
}

TEST(CommissionCast, WaterWrapsAcrossTheSeam) {
    json q = fish_quest("silver");
    // The plain difference in x is 375 - (-372) = 747. Being 13 m apart the other way round means
    // a world 760 wide, and without wrapping both radii below would refuse the cast.
    q["spot_x"] = -372.0;
    q["spot_z"] = 40.0;
    CastContext c = small_cast(17.0);
    c.point = glm::vec3(375.0f, 0.0f, 40.0f);  // 13 m east of the seam-crossing centre
    for (double radius : {13.5, 12.5}) {
        SCOPED_TRACE(radius);
        q["spot_radius"] = radius;
        EXPECT_EQ(Rules::matches(q, c), radius > 13.0);
        EXPECT_EQ(Rules::cast_block_reason(q, c).empty(), radius > 13.0);
    }
}

TEST(CommissionCast, SpotFollowsTheQuestOnlyWithAllThreeFields) {
    json q = fish_quest("sardine", 2);
    q["spot_x"] = 10.0;
    q["spot_z"] = -20.0;
    // Two of the three spot fields are set at this point, so both are ignored and the water is
    // still the fixed one of island 2.
    auto fixed = Rules::spot(q);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->rule.area, Rules::SPOTS[2].area);
    EXPECT_FLOAT_EQ(fixed->rule.center.x, Rules::SPOTS[2].x);
    q["spot_radius"] = 24.0;
    auto moved = Rules::spot(q);
    ASSERT_TRUE(moved);
    // The quest names no "spot_area", so the moved water gets this general name. The species id is
    // carried over unchanged.
    EXPECT_EQ(moved->rule.area, "本次任务鱼群");
    EXPECT_FLOAT_EQ(moved->rule.center.z, -20.0f);
    EXPECT_EQ(moved->rule.id, "sardine");
    json supply = {{"kind", "supply"}, {"supply", "fuel"}, {"amount", 2}, {"island", 1}};
    EXPECT_FALSE(Rules::spot(supply));
    // The cast itself would be a good one. The refusal comes from the quest, which has no fish to
    // judge it by.
    EXPECT_EQ(Rules::cast_block_reason(supply, small_cast(17.0)), "任务鱼信息无效");
    EXPECT_EQ(Rules::species_index(fish_quest("no_such_fish")), -1);
}

// A context that does not say which rod is in hand is judged as the starting rod in both tests.
TEST(CommissionCast, UnknownRodIsTheStartingRodEverywhere) {
    // Looks for a small, non-habitat species that rod 0 can't take and rod 1 can. small_cast meets
    // all its other conditions, so the rod alone decides the result.
    const Fish::SpeciesRecord* pick = nullptr;
    for (const auto& sp : Fish::SPECIES)
        if (!Fish::rod_allows(sp, 0) && Fish::rod_allows(sp, 1) && !habitat_species(sp.id) &&
            Fish::fish_size_band(sp) == 0) {
            pick = &sp;
            break;
        }
    // Has to stop the test, since the pointer is dereferenced on the next line.
    ASSERT_NE(pick, nullptr);
    const json q = fish_quest(std::string(pick->id));
    CastContext c = small_cast(17.0);
    // An unset rod must be refused with the same reason as rod 0. Setting rod 1 afterwards, with
    // nothing else changed, lets the cast through.
    c.gear.reset();
    EXPECT_FALSE(Rules::matches(q, c));
    EXPECT_EQ(Rules::cast_block_reason(q, c), "需蓝钢纺车竿及以上");
    c.gear = 1;
    EXPECT_TRUE(Rules::matches(q, c));
    EXPECT_EQ(Rules::cast_block_reason(q, c), "");
}

TEST(CommissionCast, PickTargetDrawsAndFallsBack) {
    struct Case {
        const char* name;
        std::vector<double> weights;
        std::vector<double> draws;
        int expect;
    };
    // Row 1 is the target. A first draw below 0.3 takes it; otherwise a second draw picks among
    // the other rows by weight. With weights 1 and 3 left, 0.0 falls on row 0, and 0.99 of the
    // total 4 is 3.96, which falls on row 2. When the others weigh nothing, row 0 is the fallback.
    const std::vector<Case> cases = {
        {"first draw below 0.3 hooks the target", {1, 2, 3}, {0.29}, 1},
        {"otherwise never the target: row 0", {1, 2, 3}, {0.3, 0.0}, 0},
        {"otherwise never the target: last row", {1, 2, 3}, {0.9, 0.99}, 2},
        {"only the target has weight: the target", {0, 5, 0}, {0.1}, 1},
        {"only the target has weight: row 0", {0, 5, 0}, {0.5, 0.5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t at = 0;
        auto draw = [&] { return at < c.draws.size() ? c.draws[at++] : 0.0; };
        EXPECT_EQ(Rules::pick_target(1, c.weights, draw), c.expect);
        // Fails when a listed draw is left unused, so a case with two draws proves that the second
        // one was taken.
        EXPECT_EQ(at, c.draws.size());
    }
}

TEST(CommissionOffer, SpeciesPerIslandAndDay) {
    for (int island = 0; island < 5; ++island) {
        // An island may ask for its local fish and for catalogue species tied to it that need no
        // more than the starting rod. A species without a quest_gear counts as rod 0.
        std::set<std::string> allowed(Rules::LOCAL_FISH[size_t(island)].begin(),
                                      Rules::LOCAL_FISH[size_t(island)].end());
        for (const auto& sp : Fish::SPECIES)
            if (sp.quest_island && *sp.quest_island == island && sp.quest_gear.value_or(0) == 0)
                allowed.insert(std::string(sp.id));
        std::set<std::string> seen;
        for (int day = 1; day <= 12; ++day) {
            // The arguments are island, reputation, rod and the day's number. Adding the island
            // shifts the range of days, so the islands don't all run through the same numbers.
            const json o = Rules::offer(island, 0, 0, day + island);
            const std::string id = o["species"];
            SCOPED_TRACE(id);
            EXPECT_TRUE(allowed.count(id));
            EXPECT_TRUE(Fish::rod_allows(Fish::species_by_id(id), 0));
            EXPECT_EQ(o["amount"], 1);
            EXPECT_EQ(o["island"], island);
            EXPECT_EQ(o["directed"], true);
            seen.insert(id);
        }
        // The day turns the list.
        EXPECT_GT(seen.size(), 1u);
    }
    // Old Corn at reputation 5: the starting rod keeps his base row, rod 2 takes the rare list.
    const std::set<std::string> rare(Rules::HOME_RARE_FISH.begin(), Rules::HOME_RARE_FISH.end());
    const std::set<std::string> base(Rules::LOCAL_FISH[0].begin(), Rules::LOCAL_FISH[0].end());
    // The refusals in the loop would also hold for a fish from neither list. These flags make sure
    // that each rod really drew from its own list at least once in the twelve offers.
    bool base_seen = false, rare_seen = false;
    for (int v = 0; v < 12; ++v) {
        const std::string low = Rules::offer(0, 5, 0, v)["species"];
        EXPECT_FALSE(rare.count(low)) << low;
        base_seen = base_seen || base.count(low);
        const std::string high = Rules::offer(0, 5, 2, v)["species"];
        EXPECT_FALSE(base.count(high)) << high;
        rare_seen = rare_seen || rare.count(high);
    }
    EXPECT_TRUE(base_seen);
    EXPECT_TRUE(rare_seen);
}

// A fish record of that species whose sale price is exactly `price`, or an empty object.
json fish_worth(int price) {
    // Tries 201 evenly spaced weights per species, from the minimum at step 0 to the maximum at
    // step 200, with the length held at its minimum. The first record whose price matches exactly
    // is returned, and the caller has to check for the empty object.
    for (const auto& sp : Fish::SPECIES)
        for (int step = 0; step <= 200; ++step) {
            const double w = sp.weight.min + (sp.weight.max - sp.weight.min) * step / 200.0;
            json f = {{"species", std::string(sp.id)}, {"shiny", false}, {"length", sp.length.min},
                      {"weight", w}};
            if (Fish::sale_price(f) == price) return f;
        }
    return json::object();
}

TEST(CommissionPrices, SettlementAndLegacyReward) {
    json q = fish_quest("silver", 1);
    q["economy_terms"] = true;
    q["amount"] = 2;
    q["bonus"] = 45;
    const json a = fish_worth(30), b = fish_worth(34);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // The sale prices plus the bonus: 30 + 34 + 45 = 109. With a bonus of 0 the same fish give 64.
    EXPECT_EQ(Rules::settlement(q, {a, b}), 109);
    q["bonus"] = 0;
    EXPECT_EQ(Rules::settlement(q, {a, b}), 64);
    // A locked reward replaces the whole sum, so the fish and the bonus no longer matter.
    q["locked_reward"] = 77;
    EXPECT_EQ(Rules::settlement(q, {a, b}), 77);

    json old = fish_quest("silver", 1);
    old["directed"] = false;
    EXPECT_EQ(Rules::legacy_reward(old), 40);
    EXPECT_EQ(Rules::reward(old), 40);  // no economy terms: the old scheme
    old["directed"] = true;
    const int single = Rules::legacy_reward(old);
    EXPECT_EQ(single % 5, 0);
    // Without "batch_terms" the amount is ignored and three fish pay as much as one. With the key
    // set, the single reward is multiplied by three.
    old["amount"] = 3;
    EXPECT_EQ(Rules::legacy_reward(old), single);
    old["batch_terms"] = true;
    EXPECT_EQ(Rules::legacy_reward(old), 3 * single);
}

TEST(CommissionText, DirectionsNameTheWaterAndTheRod) {
    json q = fish_quest("silver", 0);
    const std::string fixed = Rules::directions(q);
    EXPECT_EQ(fixed.rfind("家园南侧浅海鱼群 · X -78 / Z 96 · 半径 24 米\n全天、任意天气；任意鱼饵 / 竹木手轮竿即可。\n推荐抛线 12–22 m · 钓深 0.6–1.2 m", 0), 0u) << fixed;
    // This is the same chance as the 0.3 threshold in pick_target's cases, so the text and the
    // draw have to change together.
    EXPECT_NE(fixed.find("任务鱼概率 30%；"), std::string::npos);
    EXPECT_NE(fixed.find("炫彩概率 5%，交付优先使用普通鱼。"), std::string::npos);
    EXPECT_EQ(fixed.find("可能需要远行"), std::string::npos);
    // All three spot fields together turn this into a moving water, which adds the line about
    // travelling that the fixed water must not show.
    q["spot_x"] = 100.0;
    q["spot_z"] = 100.0;
    q["spot_radius"] = 24.0;
    q["spot_area"] = "铁锚港周边游弋鱼群";
    EXPECT_NE(Rules::directions(q).find("\n本次按游弋鱼群的活动位置标点，可能需要远行。"), std::string::npos);
    EXPECT_EQ(Rules::directions({{"kind", "supply"}, {"supply", "fuel"}, {"island", 0}, {"amount", 1}}),
              "带足物资后返回发布委托的岛民处。");
}

}  // namespace
