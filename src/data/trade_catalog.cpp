/*
 * Finds catalog rows by id and works out what things cost or fetch in whole coins. An unknown id
 * gives an empty row, which price relies on to tell an island shop from another seller. Marked-up
 * and discounted prices round up, while reserve sales round down.
 */
#include "data/trade_catalog.h"

#include <algorithm>

namespace game::TradeCatalog {

namespace {

template <class Row, size_t N>
const Row& find_row(const std::array<Row, N>& table, std::string_view id) {
    // Static, so the reference returned for an unknown id outlives the call.
    static const Row EMPTY{};
    for (const Row& row : table) {
        if (row.id == id) return row;
    }
    return EMPTY;
}

// Rounded up, in whole coins; integer maths keeps 20 × 1.15 at exactly 23.
int64_t ceil_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    // Division drops the fraction, so a positive remainder adds one: fuel at 16 × 80 / 100 is 12.8
    // and costs 13.
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

}  // namespace

const ShopRecord& shop(std::string_view id) {
    return find_row(SHOPS, id);
}
const GoodsRecord& good(std::string_view id) {
    return find_row(GOODS, id);
}
const BaitRecord& bait(std::string_view id) {
    return find_row(BAITS, id);
}
const RodRecord& gear(std::string_view id) {
    return find_row(GEARS, id);
}
const UpgradeRecord& upgrade(std::string_view id) {
    return find_row(UPGRADES, id);
}
const TreasureRecord& treasure(std::string_view id) {
    return find_row(TREASURES, id);
}

int price(std::string_view seller, std::string_view item_id, int item_price) {
    if (seller == MERCHANT) return static_cast<int>(ceil_div(int64_t(item_price) * 115, 100));
    const ShopRecord& s = shop(seller);
    if (!s.id.empty() && s.discount == item_id) {
        return static_cast<int>(ceil_div(int64_t(item_price) * 80, 100));
    }
    return item_price;
}

int64_t reserve_sale_price(std::string_view id, int64_t quantity) {
    // An id without a reserve rate keeps 0 and sells for nothing.
    int64_t rate = 0;
    for (const ReserveRate& r : SELL_RESERVES) {
        if (r.id == id) rate = r.rate;
    }
    // Reserves hold at most a few hundred units; the clamp only guards the product.
    const int64_t q = std::clamp<int64_t>(quantity, 0, int64_t(1) << 40);
    // Divides last: 7 units of fuel make 21 / 10, so 2 coins.
    return q * rate / 10;
}

}  // namespace game::TradeCatalog
