#include "trade/loot_search.h"

#include <algorithm>
#include <cmath>

#include "data/record_checks.h"
#include "engine/core/rng.h"

namespace game {

bool LootSearch::valid_item(const json& item) {
    using RecordChecks::at;
    using RecordChecks::whole;
    if (!item.is_object()) return false;
    if (item.contains("legacy_reward") && !item["legacy_reward"].is_boolean()) return false;
    const json& kind = at(item, "kind");
    if (!kind.is_string()) return false;
    const std::string& k = kind.get_ref<const std::string&>();
    if (std::find(KINDS.begin(), KINDS.end(), k) == KINDS.end()) return false;
    if (!whole(at(item, "amount"), 1, 10000)) return false;
    if (k == "bait") return whole(at(item, "level"), 0, 2);
    if (k == "gear") return whole(at(item, "level"), 0, 3);
    return true;
}

bool LootSearch::valid_record(const json& record) {
    using RecordChecks::at;
    if (!record.is_object()) return false;
    if (!at(record, "title").is_string()) return false;
    const json& items = at(record, "items");
    if (!items.is_array() || items.size() != ITEM_COUNT) return false;
    if (!RecordChecks::whole(at(record, "next"), 0, ITEM_COUNT)) return false;
    return std::all_of(items.begin(), items.end(), valid_item);
}

bool LootSearch::valid_records(const json& records) {
    if (!records.is_object() || records.size() > MAX_RECORDS) return false;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (!RecordChecks::text(json(it.key()), MAX_KEY_CHARS)) return false;
        if (!valid_record(it.value())) return false;
    }
    return true;
}

bool LootSearch::store(json& records, const std::string& key, const json& record) {
    if (!records.is_object()) records = json::object();
    if (records.contains(key)) return true;
    if (!RecordChecks::text(json(key), MAX_KEY_CHARS)) return false;
    if (records.size() >= MAX_RECORDS) {
        auto finished = std::find_if(records.begin(), records.end(), [](const json& r) {
            return RecordChecks::whole(RecordChecks::at(r, "next"), ITEM_COUNT, ITEM_COUNT);
        });
        if (finished == records.end()) return false;
        records.erase(finished);
    }
    records[key] = record;
    return true;
}

LootSearch::json LootSearch::roll_items(const json& source, eng::Rng& random) {
    // A source number clamped as a real before it becomes a count.
    auto amount = [&](const char* key, int fallback) -> int {
        const json& v = RecordChecks::at(source, key);
        if (!v.is_number()) return fallback;
        const double d = v.get<double>();
        if (!std::isfinite(d)) return fallback;
        return int(std::floor(std::clamp(d, 1.0, 10000.0)));
    };
    json items = json::array();
    items.push_back({{"kind", "coins"}, {"amount", amount("coins", 60)}});
    const bool has_scrap = RecordChecks::at(source, "scrap").is_number();
    items.push_back(
        {{"kind", "scrap"}, {"amount", has_scrap ? amount("scrap", 1) : int(random.randi_range(1, 3))}});
    const int bait_level = int(random.randi_range(0, 2));
    items.push_back({{"kind", "bait"}, {"level", bait_level}, {"amount", int(random.randi_range(2, 5))}});
    if (random.randd() < RARE_ROD_CHANCE) {
        json rod = {{"kind", "gear"}, {"level", 3}, {"amount", 1}};
        const json& legacy = RecordChecks::at(source, "legacy_reward");
        if (legacy.is_boolean() && legacy.get<bool>()) rod["legacy_reward"] = true;
        items.push_back(rod);
    } else {
        items.push_back({{"kind", "coins"}, {"amount", int(random.randi_range(20, 60))}});
    }
    return items;
}

}  // namespace game
