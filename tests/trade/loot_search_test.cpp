#include "trade/loot_search.h"

#include "../world/mutation_cases.h"

namespace {

using namespace record_test;
using game::LootSearch;

json cache() {
    return {{"title", "漂流补给箱"},
            {"next", 2},
            {"items",
             {{{"kind", "coins"}, {"amount", 60}},
              {{"kind", "scrap"}, {"amount", 3}},
              {{"kind", "bait"}, {"amount", 4}, {"level", 2}},
              {{"kind", "gear"}, {"amount", 1}, {"level", 3}, {"legacy_reward", true}}}}};
}

TEST(LootSearch, RulesOfTheSavedCaches) {
    json base = {{"cargo_1767139200_42", cache()}, {"map_light_0", cache()}};
    auto valid = [](const json& v) { return LootSearch::valid_records(v); };
    check_cases(base,
                {
                    {"empty collection", [](json& v) { v = json::object(); }, true},
                    {"a list", [](json& v) { v = json::array(); }, false},
                    {"whole reals", set("map_light_0/next", 4.0), true},
                    {"next 5", set("map_light_0/next", 5), false},
                    {"next 1.5", set("map_light_0/next", 1.5), false},
                    {"three items", [](json& v) { v["map_light_0"]["items"].erase(0); }, false},
                    {"title missing", [](json& v) { v["map_light_0"].erase("title"); }, false},
                    {"title a number", set("map_light_0/title", 7), false},
                    {"unknown kind", set("map_light_0/items/0/kind", "pearl"), false},
                    {"amount 0", set("map_light_0/items/0/amount", 0), false},
                    {"amount 10000", set("map_light_0/items/0/amount", 10000), true},
                    {"amount 10001", set("map_light_0/items/0/amount", 10001), false},
                    {"amount NaN", set("map_light_0/items/1/amount", NaN), false},
                    {"amount huge", set("map_light_0/items/1/amount", 1e300), false},
                    {"bait level 3", set("map_light_0/items/2/level", 3), false},
                    {"bait without level",
                     [](json& v) { v["map_light_0"]["items"][2].erase("level"); }, false},
                    {"gear level 4", set("map_light_0/items/3/level", 4), false},
                    {"legacy flag as 1", set("map_light_0/items/3/legacy_reward", 1), false},
                    {"coins ignore a level", set("map_light_0/items/0/level", 99), true},
                    {"item not an object", set("map_light_0/items/0", "coins"), false},
                    {"key of 96 characters", [](json& v) { v[cjk(96)] = cache(); }, true},
                    {"key of 97 characters", [](json& v) { v[cjk(97)] = cache(); }, false},
                },
                valid);
}

TEST(LootSearch, AtMost512Records) {
    json records = json::object();
    for (int i = 0; i < 512; ++i) records["caught_" + std::to_string(i)] = cache();
    EXPECT_TRUE(LootSearch::valid_records(records));
    records["caught_512"] = cache();
    EXPECT_FALSE(LootSearch::valid_records(records));
}

}  // namespace
