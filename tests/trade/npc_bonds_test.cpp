// Friendship: gains, the one-gift-a-day rule, what may be given and every refusal, the rescue's
// fee and helper draw.
#include <gtest/gtest.h>

#include "../world/world_fixture.h"
#include "data/fish_catalog.h"
#include "engine/core/format.h"
#include "engine/core/rng.h"
#include "trade/npc_bonds.h"
#include "trade/trade_ledger.h"

namespace {

using game::NpcBonds;
using json = nlohmann::json;

// A world and a ledger with the player beside resident `person` and talking to them.
struct Gifts {
    world_test::LoggedWorld world;
    game::TradeLedger ledger;
    int saves = 0;
    // The values stand for the resident nearby, the one being talked to, and whether the panel is
    // open. The refusal table below varies them separately.
    NpcBonds::Presence here(int person) const { return {person, person, true}; }
    // The callback counts saves, so a test can tell that a gift saves once and a refusal not at
    // all.
    std::string give(int person, const std::string& id) {
        return NpcBonds::give(person, world, ledger, here(person), id, [this] { ++saves; });
    }
    std::string error(int person, const std::string& id) const {
        return NpcBonds::gift_error(person, world, ledger, here(person), id);
    }
    // The returned reference points into the hold and goes stale when another fish is added, so
    // tests that add several keep copies.
    json& add_fish(std::string_view species, double length, bool shiny = false) {
        world.voyage.hold.push_back(
            game::FishCatalog::make_catch(game::FishCatalog::species_number(species), length, 1.0, shiny));
        return world.voyage.hold.back();
    }
};

// Fish are named by uid and not by species, so two of the same species can be told apart.
std::string fish_id(const json& fish) { return "fish:" + fish["uid"].get<std::string>(); }

// A resident's share in the rescue draw is the level plus 1, so even level 0 can be drawn.
// Resident 0 at 50 has 51 shares and the other five have 1 each, 56 in all. The fee falls as the
// level rises: 100 at level 0, 50 at 50 and nothing at 100.
TEST(NpcBonds, ANewGameOwesOldCornHalfAndEveryoneElseAll) {
    game::TradeLedger ledger;
    EXPECT_EQ(NpcBonds::value(ledger, 0), 50);
    EXPECT_EQ(NpcBonds::fee(ledger, 0), 50);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(NpcBonds::fee(ledger, i), 100);
        EXPECT_DOUBLE_EQ(NpcBonds::probability(ledger, i), 1.0 / 56.0);
    }
    EXPECT_DOUBLE_EQ(NpcBonds::probability(ledger, 0), 51.0 / 56.0);
    // The draw walks the six shares in order; a roll past them all falls to the last one.
    struct Case {
        double roll;
        int helper;
    };
    // The first share ends at 51/56, about 0.9107, so 0.91 still falls in it and 0.912 goes to
    // resident 1. Resident 2 covers 52/56 to 53/56, and 0.9999 lies past 55/56, in the last share.
    for (const Case& c : {Case{0.0, 0}, Case{0.91, 0}, Case{0.912, 1}, Case{52.5 / 56, 2},
                          Case{0.9999, 5}, Case{1.0, 5}, Case{1.5, 5}})
        EXPECT_EQ(NpcBonds::choose_helper(ledger, c.roll), c.helper) << c.roll;
    // Clamped index and level.
    NpcBonds::add(ledger, 9, 80.0);
    EXPECT_EQ(NpcBonds::value(ledger, 5), 80);
    NpcBonds::add(ledger, 5, 80.0);
    EXPECT_EQ(NpcBonds::value(ledger, 5), 100);
    EXPECT_EQ(NpcBonds::fee(ledger, 5), 0);
    NpcBonds::add(ledger, -3, -500.0);
    EXPECT_EQ(NpcBonds::value(ledger, 0), 0);
    // This overload draws the roll itself. It takes two generators with the same seed, because a
    // shared one would have moved on by the second call.
    eng::Rng seeded(7), again(7);
    EXPECT_EQ(NpcBonds::choose_helper(ledger, seeded), NpcBonds::choose_helper(ledger, again));
}

TEST(NpcBonds, GiftsGainByFavouriteAndTakeWhatTheyName) {
    struct Case {
        int person;
        const char* id;
        int gain;
    };
    // The gain depends on the pair of resident and item: gift_corn brings resident 0 a gain of 12
    // but resident 1 only 4, while medicine brings them 6 and 12.
    for (const Case& c : {Case{0, "gift_corn", 12}, Case{1, "gift_corn", 4}, Case{1, "medicine", 12},
                          Case{0, "medicine", 6}, Case{2, "scrap", 8}, Case{3, "hunger", 6},
                          Case{4, "thirst", 7}, Case{5, "bait", 5}, Case{5, "gift_thread", 14}}) {
        // Built anew for each row, since a gift uses up the resident's day and lowers the stock.
        Gifts g;
        g.ledger.gift_stock = {{"gift_corn", 2}, {"gift_thread", 1}};
        g.world.voyage.medicines = 3;
        g.world.voyage.scrap = 5;
        g.world.voyage.ship_reserves = {{"fuel", 0}, {"hunger", 12}, {"thirst", 10}};
        const int before = NpcBonds::value(g.ledger, c.person);
        const int had = NpcBonds::stock(g.world, g.ledger, c.id);
        ASSERT_EQ(g.give(c.person, c.id), "") << c.id;
        EXPECT_EQ(NpcBonds::value(g.ledger, c.person), before + c.gain) << c.id;
        // Asked after the gift, when the single gift_thread is already gone, so an item has to be
        // found even at stock 0. The amount is what one gift costs: 10 for hunger, which takes the
        // 12 held down to 2.
        const NpcBonds::Option o = NpcBonds::selected_item(c.person, g.world, g.ledger, c.id);
        EXPECT_EQ(NpcBonds::stock(g.world, g.ledger, c.id), had - o.amount) << c.id;
        // The one-gift rule depends on this stored day, so it has to be the day of the gift.
        EXPECT_EQ(g.ledger.bonds_gift_days[size_t(c.person)], g.world.voyage.day_number);
        EXPECT_EQ(g.saves, 1) << c.id;
    }
    // A gift used up leaves the bag valid and the other gifts alone.
    Gifts g;
    g.ledger.gift_stock = {{"gift_thread", 1}, {"gift_lamp", 3}};
    ASSERT_EQ(g.give(5, "gift_thread"), "");
    // The used-up gift is removed from the bag and not kept with a count of 0.
    EXPECT_EQ(g.ledger.gift_stock, (json{{"gift_lamp", 3}}));
}

TEST(NpcBonds, OneGiftPerResidentPerGameDay) {
    Gifts g;
    g.ledger.gift_stock = {{"gift_corn", 5}};
    g.world.voyage.day_number = 4;
    ASSERT_EQ(g.give(0, "gift_corn"), "");
    EXPECT_EQ(g.give(0, "gift_corn"), "今天已赠礼，明天再来");
    EXPECT_EQ(g.ledger.gift_stock["gift_corn"], 4) << "a refusal takes nothing";
    EXPECT_EQ(g.give(1, "gift_corn"), "") << "another resident that day";
    g.world.voyage.day_number = 5;
    EXPECT_EQ(g.give(0, "gift_corn"), "");
    // 50 + 12 on day 4 + 12 on day 5. The refused gift in between added nothing.
    EXPECT_EQ(NpcBonds::value(g.ledger, 0), 74);
}

TEST(NpcBonds, EveryRefusalInItsOrder) {
    Gifts g;
    g.world.voyage.ship_reserves = {{"fuel", 0}, {"hunger", 5}, {"thirst", 0}};
    g.ledger.gift_stock = {{"gift_tea", 1}};
    const json shiny = g.add_fish("anchovy", 12.0, true);
    struct Case {
        const char* what;
        int person;
        NpcBonds::Presence here;
        std::string id;
        std::string error;
    };
    // The rows go from the presence to the item and then to the amount. Resident 6 is refused
    // although the presence matches, because residents run from 0 to 5. A shiny fish gets the same
    // text as an unknown id, and a shortage names both the amount needed and the amount held.
    const Case cases[] = {
        {"not beside the resident", 1, {-1, 1, true}, "gift_tea", "请靠近这位居民交谈"},
        {"beside another one", 1, {2, 1, true}, "gift_tea", "请靠近这位居民交谈"},
        {"talking to another one", 1, {1, 2, true}, "gift_tea", "请靠近这位居民交谈"},
        {"the panel is closed", 1, {1, 1, false}, "gift_tea", "请靠近这位居民交谈"},
        {"no such resident", 6, {6, 6, true}, "gift_tea", "请靠近这位居民交谈"},
        {"nothing chosen", 1, {1, 1, true}, "", "先选择要提交的物品"},
        {"unknown id", 1, {1, 1, true}, "gift_none", "物品已不在船上，或属于受保护的任务鱼/炫彩鱼"},
        {"a shiny fish", 1, {1, 1, true}, fish_id(shiny), "物品已不在船上，或属于受保护的任务鱼/炫彩鱼"},
        {"too little food", 1, {1, 1, true}, "hunger", "物品不足：备用干粮需要 10，持有 5"},
        {"a gift not held", 1, {1, 1, true}, "gift_lamp", "物品不足：暖光灯芯礼盒需要 1，持有 0"},
        {"one that passes", 1, {1, 1, true}, "gift_tea", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NpcBonds::gift_error(c.person, g.world, g.ledger, c.here, c.id), c.error) << c.what;
    // Kept to show that a refused gift has no effect: the reserves stay as they were and nothing
    // is saved.
    const json before = g.world.voyage.ship_reserves;
    EXPECT_NE(g.give(1, "hunger"), "");
    EXPECT_EQ(g.world.voyage.ship_reserves, before);
    EXPECT_EQ(g.saves, 0);
    // A full friendship refuses before the day rule, and the rescue is then free.
    NpcBonds::add(g.ledger, 1, 100.0);
    g.ledger.bonds_gift_days[1] = g.world.voyage.day_number;
    EXPECT_EQ(g.error(1, "gift_tea"), "已经满好感，无需再送礼");
    EXPECT_EQ(NpcBonds::fee(g.ledger, 1), 0);
}

TEST(NpcBonds, AGiftAtNinetyFiveStopsAtAHundred) {
    Gifts g;
    g.ledger.gift_stock = {{"gift_corn", 1}};
    // 50 + 45 is 95, and the 12 for the favourite gift would make it 107 without the limit.
    NpcBonds::add(g.ledger, 0, 45.0);
    ASSERT_EQ(g.give(0, "gift_corn"), "");
    EXPECT_EQ(NpcBonds::value(g.ledger, 0), 100);
}

TEST(NpcBonds, ProtectedFishStayOffTheListAndTheRestComeCheapestFirst) {
    Gifts g;
    // Two of the five fish are protected: the mackerel because the quest asks for its species, and
    // the shiny anchovy. Three remain.
    g.world.voyage.island_quest = {{"kind", "fish"}, {"species", "mackerel"}};
    g.add_fish("mackerel", 40.0);
    g.add_fish("anchovy", 12.0, true);
    const json big = g.add_fish("tuna", 120.0);
    const json small = g.add_fish("anchovy", 13.0);
    const json anthias = g.add_fish("anthias", 15.0);
    ASSERT_GT(game::FishCatalog::sale_price(big), game::FishCatalog::sale_price(small));
    // Asks gift_fish again on each call, so the result follows the story set just before.
    auto ids = [&g] {
        std::vector<std::string> out;
        for (const json& f : NpcBonds::gift_fish(g.world)) out.push_back(fish_id(f));
        return out;
    };
    const auto sorted = ids();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted.front(), fish_id(small));
    EXPECT_EQ(sorted.back(), fish_id(big));
    // Lin's accepted order, or the second volume's pending one, keeps the anthias back.
    g.world.voyage.story = {{"islanders", {{"people", {{"lin", {{"order", "accepted"}}}}}}}};
    EXPECT_EQ(ids().size(), 2u);
    g.world.voyage.story = {{"volume_two", {{"order", "pending"}}}};
    EXPECT_EQ(ids().size(), 2u);
    g.world.voyage.story = {{"volume_two", {{"order", "done"}}}};
    EXPECT_EQ(ids().size(), 3u);
    // A fish for Old Corn gains 10 and leaves the hold; for anyone else 4.
    const auto options = NpcBonds::options(0, g.world, g.ledger);
    // The list has a fixed layout: six gifts from index 0, five supplies from index 6, then the
    // fish from index 11, cheapest first. Index 11 is therefore the small anchovy.
    ASSERT_EQ(options.size(), 6u + 5u + 3u);
    EXPECT_EQ(options[0].id, "gift_corn");
    EXPECT_EQ(options[6].id, "medicine");
    EXPECT_EQ(options[11].gain, 10);
    EXPECT_EQ(NpcBonds::options(3, g.world, g.ledger)[11].gain, 4);
    EXPECT_EQ(options[11].title, game::FishCatalog::catch_title(small) +
                                     eng::format(" · %.1f cm", small["length"].get<double>()));
    const size_t held = g.world.voyage.hold.size();
    ASSERT_EQ(g.give(0, fish_id(small)), "");
    EXPECT_EQ(g.world.voyage.hold.size(), held - 1);
    EXPECT_EQ(NpcBonds::value(g.ledger, 0), 60);
    // The same fish again, another day: it is gone.
    g.world.voyage.day_number += 1;
    EXPECT_EQ(g.give(0, fish_id(small)), "物品已不在船上，或属于受保护的任务鱼/炫彩鱼");
}

TEST(NpcBonds, RestoreTakesCopiesAndSnapshotRoundTrips) {
    game::TradeLedger ledger;
    const json saved = {{"levels", {10, 20, 30, 40, 50, 60}}, {"gift_days", {-1, 3, -1, 9, -1, 0}}};
    NpcBonds::restore(ledger, saved);
    EXPECT_EQ(NpcBonds::snapshot(ledger), saved);
    // An empty record brings back the initial values and does not keep those restored just before,
    // so nothing carries over from one game into another.
    NpcBonds::restore(ledger, json::object());
    EXPECT_EQ(NpcBonds::snapshot(ledger), NpcBonds::initial());
}

}  // namespace
