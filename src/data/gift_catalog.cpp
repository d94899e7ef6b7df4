/*
 * Finds a gift by a linear search of ITEMS and checks a stock object against the same list.
 */
#include "data/gift_catalog.h"

#include "engine/core/json_util.h"

namespace game::GiftCatalog {

const GiftRecord& item(std::string_view id) {
    // Static, so the returned reference stays valid after the call.
    static const GiftRecord EMPTY{};
    for (const GiftRecord& row : ITEMS) {
        if (row.id == id) return row;
    }
    return EMPTY;
}

bool valid_stock(const nlohmann::json& stock) {
    if (!stock.is_object()) return false;
    for (const auto& [id, count] : stock.items()) {
        if (item(id).id.empty()) return false;
        if (!eng::json_util::is_whole(count, 0, MAX_STOCK)) return false;
    }
    return true;
}

}  // namespace game::GiftCatalog
