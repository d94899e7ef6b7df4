#pragma once
// Cache records and their items. For now only the records' rules; the search panel comes with
// the trade controller.
//
// LootRecord: {"title": text, "items": [4 x LootItem], "next": 0..4}, keyed by cache key.
// LootItem: {"kind": "coins"|"scrap"|"bait"|"gear", "amount": 1..10000, "level" (bait 0..2,
// gear 0..3), "legacy_reward" (optional flag), "converted_coins" (optional)}.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {
class Rng;
}

namespace game {

class LootSearch {
  public:
    using json = nlohmann::json;

    static constexpr size_t MAX_RECORDS = 512;
    static constexpr size_t MAX_KEY_CHARS = 96;
    static constexpr size_t ITEM_COUNT = 4;
    static constexpr double RARE_ROD_CHANCE = 0.05;
    static constexpr std::array<std::string_view, 4> KINDS = {"coins", "scrap", "bait", "gear"};

    // The saved "loot_records" collection.
    static bool valid_records(const json& records);
    static bool valid_record(const json& record);
    static bool valid_item(const json& item);
    // Files a new cache under `key` without ever growing the collection past 512: when it is
    // full, a finished cache (all four items taken; the first in key order) makes room. A key
    // already present is left as it is (a cache never rolls twice). Returns false, changing
    // nothing, when the collection is full of unfinished caches or the key is too long.
    static bool store(json& records, const std::string& key, const json& record);
    // The four items of a new cache, in search order: the source's coins (60 without), its
    // scrap (1..3 drawn without), bait of a drawn level, and a bonus that is now and then the
    // dragon rod (marked when the source carries `legacy_reward`), else 20..60 coins.
    static json roll_items(const json& source, eng::Rng& random);
};

}  // namespace game
