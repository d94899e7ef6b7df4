/*
 * Checks which saved tanks and decoration sets the validators accept. Most rules are rows that
 * make one change to a good base value and name the expected verdict, so a refusal can be traced
 * to that change. The tank's rules also depend on the fish in the hold, as a uid may not occur in
 * both.
 */
#include "../world/mutation_cases.h"
#include "codex/aquarium_decor.h"
#include "codex/aquarium_stock.h"
#include "data/fish_catalog.h"

namespace {

using namespace record_test;
namespace FishCatalog = game::FishCatalog;

json fish(const std::string& uid, const char* species = "silver") {
    json f = FishCatalog::make_catch(FishCatalog::species_number(species), 40, 1.0);
    f["uid"] = uid;
    return f;
}

TEST(AquariumStock, RulesOfTheTank) {
    json hold = json::array({fish("h1"), fish("h2")});
    json base = json::array({fish("t1"), fish("t2", "anthias")});
    // The tank check needs the hold as a second argument, while the table runner takes a check of
    // one value, so the hold is bound here.
    auto valid = [&](const json& v) { return game::AquariumStock::valid(v, hold); };
    check_cases(base,
                {
                    {"empty tank", [](json& v) { v = json::array(); }, true},
                    {"an object", [](json& v) { v = json::object(); }, false},
                    {"uid twice", [](json& v) { v.push_back(fish("t1")); }, false},
                    {"uid also in the hold", [](json& v) { v.push_back(fish("h2")); }, false},
                    {"unknown species", set("1/species", "dragon"), false},
                    {"length NaN", set("0/length", NaN), false},
                    {"shiny as 1", set("0/shiny", 1), false},
                    {"empty uid", set("0/uid", ""), false},
                },
                valid);

    // Uids t0 to t11 fill the tank to its limit. The thirteenth fish has a fresh uid and is
    // otherwise ordinary, so its refusal can only come from the count.
    json twelve = json::array();
    for (int i = 0; i < 12; ++i) twelve.push_back(fish("t" + std::to_string(i)));
    EXPECT_TRUE(game::AquariumStock::valid(twelve, hold));
    twelve.push_back(fish("t12"));
    EXPECT_FALSE(game::AquariumStock::valid(twelve, hold));
}

TEST(AquariumStock, HoldFishWithoutUidCountsAsTheEmptyUid) {
    // Such a hold entry cannot clash with a tank fish, whose uid is never empty.
    json hold = json::array({json{{"species", "silver"}}, 7});
    // The hold has an object without a uid and a bare number, so the clash check must get past
    // entries of the wrong shape without failing.
    EXPECT_TRUE(game::AquariumStock::valid(json::array({fish("t1")}), hold));
}

TEST(AquariumDecor, RulesOfTheDecorations) {
    // False is as good a value as true here. The rows below show that the type counts: the number
    // 1 and the text "true" are both refused.
    json base = {{"lantern", true}, {"coral", false}, {"arch", true}};
    check_cases(base,
                {
                    {"empty", [](json& v) { v = json::object(); }, true},
                    {"unknown id",
                     [](json& v) {
                         // A braced list of pairs that start with a string becomes a JSON object,
                         // so this replaces the whole set with one unknown key.
                         v = {{"castle", true}};
                     },
                     false},
                    {"placement as 1", set("coral", 1), false},
                    {"placement as text", set("coral", "true"), false},
                    {"a list", [](json& v) { v = json::array({"lantern"}); }, false},
                },
                game::AquariumDecor::valid);
    EXPECT_EQ(game::AquariumDecor::item("coral").price, 65);
    EXPECT_STREQ(game::AquariumDecor::item("castle").id, "");
}

}  // namespace
