// The bounty board's rules without a world: which posters it shows on which sheet, the poster
// titles and stars, the route marker's two kinds of water, and the guide's readiness rows.
#include <gtest/gtest.h>

#include "data/fish_catalog.h"
#include "data/fish_habitats.h"
#include "quests/bounty_board.h"
#include "quests/bounty_guide.h"
#include "quests/bounty_route.h"
#include "quests/commission_rules.h"

namespace {

using game::BountyBoard;
using game::BountyFishingGuide;
using json = nlohmann::json;
namespace FC = game::FishCatalog;

// The first ordinary (non-habitat) species of a size band.
std::string species_of_band(int band) {
    // The first match in catalogue order wins. Event-only species are skipped, and so is any
    // species with a FishHabitats rule, since such a rule brings its own bait, weather and time
    // conditions and would turn a plain order into a habitat one.
    for (const auto& sp : FC::SPECIES) {
        if (sp.event_only || FC::fish_size_band(sp) != band) continue;
        bool habitat = false;
        for (const auto& r : game::FishHabitats::RULES) habitat = habitat || r.id == sp.id;
        if (!habitat) return std::string(sp.id);
    }
    // An empty string means that no species of the band qualifies. The title test asserts against
    // it before it builds orders from the result.
    return {};
}

// The order carries no "corn_step". Tests add that key themselves to turn the same order into a
// story order.
json fish_order(int island, const std::string& species, int amount = 1) {
    return {{"kind", "fish"}, {"species", species}, {"amount", amount}, {"island", island}, {"directed", true}};
}

// One offer per island, in island order, so an offer's index, its island and its token all agree:
// offer 2 belongs to island 2 and has the token "2".
std::vector<json> five_offers() {
    std::vector<json> out;
    for (int i = 0; i < 5; ++i) out.push_back(fish_order(i, species_of_band(0)));
    return out;
}

// Keeps the order in which collect returned the posters, because sheet_of cuts the list into
// sheets by position.
std::vector<std::string> tokens_of(const BountyBoard::Orders& orders) {
    std::vector<std::string> t;
    for (const auto& [token, order] : orders) t.push_back(token);
    return t;
}

// An ordinary held order hides the offer of its own island: five offers less one plus "active"
// make five tokens. The story order here also belongs to island 0, yet offer "0" stays, so
// "corn_step" is what switches the hiding off and six tokens remain.
TEST(BountyBoard, PostersAndSheetsFollowTheHeldCommission) {
    const json ordinary = fish_order(2, species_of_band(0));
    json story = fish_order(0, species_of_band(0));
    story["corn_step"] = 1;
    struct Case {
        const char* name;
        json held;
        std::vector<std::string> tokens;
        std::vector<std::string> first, second;
        bool first_blank, second_blank;
        int pages;
    };
    // A sheet holds three posters. Five tokens split into 3 and 2, which leaves the second sheet
    // with a blank place; six split into 3 and 3 with none. The held order comes first, so it is
    // on sheet 0.
    const Case cases[] = {
        {"nothing held", json::object(), {"0", "1", "2", "3", "4"}, {"0", "1", "2"}, {"3", "4"}, false, true, 2},
        {"ordinary of island 2 hides its offer", ordinary, {"active", "0", "1", "3", "4"}, {"active", "0", "1"},
         {"3", "4"}, false, true, 2},
        {"a story order hides nothing", story, {"active", "0", "1", "2", "3", "4"}, {"active", "0", "1"},
         {"2", "3", "4"}, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tokens = tokens_of(BountyBoard::collect(c.held, five_offers()));
        EXPECT_EQ(tokens, c.tokens);
        const auto one = BountyBoard::sheet_of(tokens, 0);
        const auto two = BountyBoard::sheet_of(tokens, 1);
        EXPECT_EQ(one.tokens, c.first);
        EXPECT_EQ(two.tokens, c.second);
        EXPECT_EQ(one.blank, c.first_blank);
        EXPECT_EQ(two.blank, c.second_blank);
        EXPECT_EQ(one.pages, c.pages);
        // With two pages the valid sheets are 0 and 1, so a request for 7 lands on 1 and one for
        // -3 lands on 0.
        EXPECT_EQ(BountyBoard::sheet_of(tokens, 7).sheet, c.pages - 1) << "the sheet is clamped";
        EXPECT_EQ(BountyBoard::sheet_of(tokens, -3).sheet, 0);
    }
}

TEST(BountyBoard, TitlesAndStarsReadTheSizeAndTheAmount) {
    const std::string small = species_of_band(0), medium = species_of_band(1), large = species_of_band(2);
    // Without these guards a band with no species would put an empty id into the orders, and the
    // rows below would no longer test a size.
    ASSERT_FALSE(small.empty());
    ASSERT_FALSE(medium.empty());
    ASSERT_FALSE(large.empty());
    json story = fish_order(0, large);
    story["corn_step"] = 2;
    const json supply = {{"kind", "supply"}, {"supply", "fuel"}, {"amount", 3}, {"island", 1}};
    struct Case {
        const char* name;
        json order;
        std::string title;
        int stars;
    };
    // A single fish earns its band plus one: small 1, medium 2, large 3. Two small fish and three
    // small fish both give 2 stars, so the amount adds one star at most. The story order uses the
    // large species, and its title still differs from the plain large order's, so "corn_step"
    // decides the title before the size does.
    const Case cases[] = {
        {"story", story, "一份老朋友的托付", 3},
        {"supply of three", supply, "船坞缺点物资", 2},
        {"two small", fish_order(1, small, 2), "给饭桌添点鲜", 2},
        {"three small: the amount lifts one star to two, no further", fish_order(1, small, 3), "赶集前的备货", 2},
        {"one small", fish_order(1, small), "想念这一口鲜", 1},
        {"one medium", fish_order(1, medium), "寻一尾好鱼", 2},
        {"one large", fish_order(1, large), "灯下的珍藏", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BountyBoard::title_for(c.order), c.title);
        EXPECT_EQ(BountyBoard::stars_for(c.order), c.stars);
    }
}

TEST(BountyRoute, HeldUnfinishedOrdersGetTheBonusWaterEverythingElseTheOrdinary) {
    const std::string small = species_of_band(0);
    const json order = fish_order(3, small, 2);
    // The same situation goes to the route and, further down, to the catch advisor, so that their
    // answers can be compared.
    const game::FishTargets::Situation s;
    const auto spot = game::CommissionRules::spot(order);
    ASSERT_TRUE(spot);

    // The order is passed both as the one shown and as the one held, with 1 of 2 fish owned. Held
    // and still unfinished together give the bonus water.
    const json boosted = game::BountyRoute::destination(order, order, 1, s);
    ASSERT_FALSE(boosted.empty());
    EXPECT_TRUE(boosted["quest_marker"].get<bool>());
    EXPECT_TRUE(boosted["bounty_route"].get<bool>());
    EXPECT_FLOAT_EQ(boosted["center"][0].get<float>(), spot->rule.center.x) << "the commission's own spot";
    const std::string title = std::string(FC::species_by_id(small).title) + " · 加成钓点";
    EXPECT_EQ(boosted["route_title"], title);
    EXPECT_EQ(boosted["route_cast"], "抛距 12–22 米 · 钓深 0.6–1.2 米");
    const std::string details = boosted["route_details"];
    // rfind with start position 0 can match at the front alone, so this checks that the text opens
    // with title, area and cast range, in that order.
    EXPECT_EQ(details.rfind(title + "\n" + spot->rule.area + "\n抛距 12–22 米", 0), 0u) << details;
    EXPECT_NE(details.find("全天 · 任意天气 · 任意鱼饵\n鱼竿："), std::string::npos);
    EXPECT_NE(details.find(game::BountyRoute::BOOSTED_NOTE), std::string::npos);

    // An offer, and the held order with its fish already in the hold.
    for (const auto& [held, owned] : {std::pair<json, int>{json::object(), 0}, std::pair<json, int>{order, 2}}) {
        // Each pass fails one of the two conditions: in the first nothing is held, in the second 2
        // of 2 fish are owned. A destination still comes back, but without the quest marker.
        const json ordinary = game::BountyRoute::destination(order, held, owned, s);
        ASSERT_FALSE(ordinary.empty());
        EXPECT_FALSE(ordinary["quest_marker"].get<bool>());
        EXPECT_EQ(ordinary["route_title"], std::string(FC::species_by_id(small).title) + " · 常规钓点");
        // The expected centre is asked from the advisor instead of being written out, so a change
        // to the catalogue's waters doesn't break this test.
        const game::FishTargets::FishingPlace advised = game::FishTargets::destination(s, FC::species_by_id(small));
        EXPECT_FLOAT_EQ(ordinary["center"][0].get<float>(), advised.center.x) << "the catch advisor's water";
        EXPECT_NE(ordinary["route_details"].get<std::string>().find(game::BountyRoute::ORDINARY_NOTE), std::string::npos);
    }

    // A habitat species keeps its habitat's conditions; a supply order has no water.
    const auto& rule = game::FishHabitats::RULES[0];
    // The rule's own species id makes this a habitat order, so the route carries a weather entry
    // and a bait line in place of the "any bait" text.
    const json habitat_order = fish_order(0, rule.id);
    const json h = game::BountyRoute::destination(habitat_order, habitat_order, 0, s);
    ASSERT_FALSE(h.empty());
    EXPECT_TRUE(h.contains("weather"));
    EXPECT_NE(h["route_details"].get<std::string>().find("饵料："), std::string::npos);
    EXPECT_TRUE(game::BountyRoute::destination({{"kind", "supply"}, {"supply", "fuel"}, {"amount", 1}}, json::object(), 0, s)
                    .empty());
    // An unknown species gives an empty object, the same answer as an order without water, so
    // callers need one check for both.
    EXPECT_TRUE(game::BountyRoute::destination(fish_order(0, "no_such_fish"), json::object(), 0, s).empty());
}

TEST(BountyGuide, ReadinessRowsCompareTheWaterWithThePlayer) {
    // Left at its defaults this water accepts any bait, weather and hour, which is why the
    // night-time player of the second row still has a ready time row.
    game::CommissionRules::QuestWater open_water;
    game::CommissionRules::QuestWater habitat;
    habitat.habitat = true;
    habitat.rule.bait = {1, 2};
    habitat.rule.weather = {2, 3};
    habitat.rule.night = true;
    using P = BountyFishingGuide::Player;
    struct Case {
        const char* name;
        // Points at one of the two waters above, which therefore have to be declared before the
        // table and outlive it.
        const game::CommissionRules::QuestWater* water;
        int need;
        P player;
        std::array<bool, 4> ready;  // rod, bait, weather, time
        std::string rod_title, bait_title, weather_title, time_title;
        std::string tab, tooltip;
    };
    // A player is written as rod, stock per bait, chosen bait, weather, night. In the fourth row
    // P{2, {9, 4, 0}, 0, 2, false} owns four of the allowed bait 1 but has chosen bait 0, so the
    // bait row fails; weather 2 is in {2, 3} and passes; daytime fails the night rule.
    const Case cases[] = {
        {"open water, starting rod, bait chosen and stocked", &open_water, 0, P{0, {3, 0, 0}, 0, 1, false},
         {true, true, true, true}, "竹木手轮竿即可", "任意鱼饵", "任意天气", "全天可钓", "出发准备",
         "出发前装备好鱼竿和鱼饵"},
        {"rod level 1 needed, rod 0 in hand", &open_water, 1, P{0, {3, 0, 0}, 0, 1, true},
         {false, true, true, true}, "蓝钢纺车竿及以上", "任意鱼饵", "任意天气", "全天可钓", "出发准备 · 1 项不符",
         "请检查：鱼竿"},
        {"habitat: no allowed bait in stock, wrong weather", &habitat, 0, P{2, {9, 0, 0}, 0, 1, true},
         {true, false, false, true}, "竹木手轮竿即可", "虾肉饵 / 深海鱼块", "骤雨 / 浓雾", "夜晚 20:00–05:00",
         "出发准备 · 2 项不符", "请检查：鱼饵、天气"},
        {"habitat: an allowed bait stocked but another one chosen", &habitat, 0, P{2, {9, 4, 0}, 0, 2, false},
         {true, false, true, false}, "竹木手轮竿即可", "虾肉饵 / 深海鱼块", "骤雨 / 浓雾", "夜晚 20:00–05:00",
         "出发准备 · 2 项不符", "请检查：鱼饵、时段"},
        {"habitat: everything fits", &habitat, 2, P{3, {0, 4, 0}, 1, 3, true}, {true, true, true, true},
         "黄铜深海竿及以上", "虾肉饵 / 深海鱼块", "骤雨 / 浓雾", "夜晚 20:00–05:00", "出发准备",
         "出发前装备好鱼竿和鱼饵"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = BountyFishingGuide::requirements_for(*c.water, c.need, c.player);
        // Stops the test here on a wrong count, because the lines below index rows 0 to 3
        // directly.
        ASSERT_EQ(rows.size(), 4u);
        const char* ids[] = {"rod", "bait", "weather", "time"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(rows[i].id, ids[i]);
            EXPECT_EQ(rows[i].ready, c.ready[i]) << ids[i];
        }
        EXPECT_EQ(rows[0].title, c.rod_title);
        EXPECT_EQ(rows[1].title, c.bait_title);
        EXPECT_EQ(rows[2].title, c.weather_title);
        EXPECT_EQ(rows[3].title, c.time_title);
        // The tab title counts the rows that aren't ready and leaves the count out at zero. The
        // tooltip names those rows in row order, such as bait and then time for the fourth case.
        EXPECT_EQ(BountyFishingGuide::tab_title(rows), c.tab);
        EXPECT_EQ(BountyFishingGuide::tab_tooltip(rows), c.tooltip);
    }
}

}  // namespace
