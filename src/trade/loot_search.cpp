#include "trade/loot_search.h"

#include <algorithm>

#include "data/record_checks.h"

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

}  // namespace game
