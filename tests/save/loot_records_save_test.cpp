// A whole game's worth of caches: the save keeps loading however many chests were found.
#include <gtest/gtest.h>

#include "engine/core/json_util.h"
#include "engine/core/rng.h"
#include "save/game_save.h"
#include "save/save_fake_world.h"
#include "trade/loot_search.h"
#include "trade/trade_ledger.h"

namespace game {
namespace {

using json = nlohmann::json;

TEST(LootRecordsSave, SixHundredCachesFoundStillLoad) {
    TradeLedger ledger;
    GameSave save(ledger);
    save_test::FakeWorld world;
    eng::Rng rng(7);
    for (int i = 0; i < 600; ++i) {
        const std::string key = "caught_" + std::to_string(1767139200 + i) + "_" + std::to_string(i);
        const json rec = {{"title", "钓获漂流宝箱"},
                          {"items", LootSearch::roll_items(json::object(), rng)},
                          {"next", 0}};
        ASSERT_TRUE(LootSearch::store(save.loot_records, key, rec)) << i;
        // Every cache but the very first is searched out before the next one turns up.
        if (i > 0) save.loot_records[key]["next"] = 4;
    }
    const std::string text = save.snapshot(world).dump(1, '\t');
    json doc;
    ASSERT_TRUE(eng::json_util::parse(text, doc));
    TradeLedger again_ledger;
    GameSave again(again_ledger);
    save_test::FakeWorld again_world;
    ASSERT_TRUE(again.restore(doc, again_world));
    const json& kept = again.loot_records;
    EXPECT_EQ(kept.size(), LootSearch::MAX_RECORDS);
    // The unfinished first cache is never dropped; the oldest finished ones made room.
    EXPECT_TRUE(kept.contains("caught_1767139200_0"));
    EXPECT_FALSE(kept.contains("caught_1767139201_1"));
    EXPECT_FALSE(kept.contains("caught_1767139288_88"));
    EXPECT_TRUE(kept.contains("caught_1767139289_89"));
    EXPECT_TRUE(kept.contains("caught_1767139799_599"));
}

}  // namespace
}  // namespace game
