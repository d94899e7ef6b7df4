/*
 * Carries out the player's purchases and sales between the wallet and collections kept here and
 * the boat's supplies, bait, gear and hold, which are reached through LedgerWorld. A purchase
 * checks the goods and the seller, prices them through discounted, compares that with coins(), and
 * only then writes the goods and the payment. A sale takes the goods away first and credits the
 * income through add_coins. Money moves through set_coins, so infinite money needs no special case
 * in the transactions. Fish holds and bait stock are worked on as local JSON values, and a change
 * counts only once it is handed back through its hook.
 */
#include "trade/trade_ledger.h"

#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
#include "data/fish_catalog.h"
#include "data/line_reels.h"
#include "data/record_checks.h"
#include "data/story_fish.h"
#include "data/trade_catalog.h"
#include "data/tutorial_fish_sale.h"
#include "engine/core/json_util.h"
#include "trade/equipment_trials.h"
#include "trade/ledger_world.h"
#include "trade/npc_bonds.h"

namespace game {

using json = nlohmann::json;

namespace {

// The word 不足 in this text matters beyond its wording: TradePanel::message_color looks for it to
// choose the warning colour.
const char* const NO_COINS = "银币不足";
const char* const NO_FLEET = "船只不存在";

bool is_shop(const std::string& seller) {
    return !TradeCatalog::shop(seller).id.empty();
}

}  // namespace

// The bonds arrive as one JSON object and are split into two fields, levels and gift days.
TradeLedger::TradeLedger() {
    line_reels = LineReels::initial();
    json bonds = NpcBonds::initial();
    bonds_levels = bonds["levels"];
    bonds_gift_days = bonds["gift_days"];
}

// With infinite money the write is dropped, so stored_coins keeps the real purse for when the flag
// goes off. Without this guard add_coins would store INFINITE_COINS plus the change.
void TradeLedger::set_coins(int64_t value) {
    if (infinite_money) return;
    stored_coins = value;
}

// Each reputation point takes off 3 percent, up to 15 percent at five points; negative reputation
// counts as zero and never raises a price. The result rounds up, so small prices may not move: 10
// at 1 point is 970 scaled, (970 + 99) / 100 = 10.
int64_t TradeLedger::discounted(const std::string& seller, int64_t price) const {
    int64_t r = 0;
    if (seller != TradeCatalog::MERCHANT) {
        auto it = reputation.find(seller);
        if (it != reputation.end()) r = std::max<int64_t>(0, it->second);
    }
    int64_t percent = std::min<int64_t>(15, 3 * std::min<int64_t>(r, 5));
    // Whole-number arithmetic: 150 at 2 points must be 141, not a float's 142.
    int64_t scaled = price * (100 - percent);
    return scaled <= 0 ? scaled / 100 : (scaled + 99) / 100;
}

// The world's own ceiling; a bare host's default answers 999 for scrap and 100 otherwise.
double TradeLedger::supply_capacity(const LedgerWorld& world, const std::string& id) const {
    return world.hooks.supply_capacity(id);
}

// Scrap has a fixed ceiling of 999, while other supplies use the world's capacity. The last
// purchase may be cut short at full price: with capacity 100, 95 aboard and a pack of 20, the
// store ends at 100 and the whole pack is charged.
std::string TradeLedger::buy_supply(const std::string& seller, const std::string& id,
                                    LedgerWorld& world) {
    const auto& goods = TradeCatalog::good(id);
    if (goods.id.empty()) return "商品不存在";
    double capacity = supply_capacity(world, id);
    double have = world.hooks.supply(id);
    if (id != "scrap" && have >= capacity) return "补给已满";
    if (id == "scrap" && have >= 999.0) return "货舱已满";
    int64_t cost = discounted(seller, TradeCatalog::price(seller, goods));
    if (coins() < cost) return NO_COINS;
    set_coins(coins() - cost);
    double limit = id == "scrap" ? 999.0 : capacity;
    world.hooks.set_supply(id, std::min(limit, have + goods.amount));
    return "";
}

// Bait and gear share the seller rule and the price check but differ in where the level is read
// and what is written. The merchant sells level 2 and up, the other sellers the levels below.
std::string TradeLedger::buy_equipment(const std::string& seller, const std::string& kind,
                                       const std::string& id, LedgerWorld& world) {
    bool is_bait = kind == "bait";
    int level = 0;
    int list_price = 0;
    int amount = 0;
    if (is_bait) {
        const auto& b = TradeCatalog::bait(id);
        if (b.id.empty()) return "装备不存在";
        level = b.level;
        list_price = b.price;
        amount = b.amount;
    } else {
        const auto& g = TradeCatalog::gear(id);
        if (g.id.empty()) return "装备不存在";
        level = g.level;
        list_price = g.price;
        // Gear of levels 3 to 6 is turned away before the seller is looked at, so its own
        // explanation wins over the seller refusals below. Bait does not pass through here.
        if (level == 4) return "荒星执契由群岛钓鱼委托累计 30 次奖励获得";
        if (level == 5) return "潮契横澜暂仅通过开发者解锁";
        if (level == 6) return "铃雪来信暂通过开发者解锁";
        if (level == 3) return "珍奇鱼竿只能在宝箱中搜索获得";
    }
    if (seller == TradeCatalog::MERCHANT && level < 2) return "海上商人只出售高级装备";
    if (seller != TradeCatalog::MERCHANT && level >= 2) return "高级装备只能向海上商人购买";
    int64_t price = discounted(seller, list_price);
    if (coins() < price) return NO_COINS;
    if (is_bait) {
        // Bait stock is an array indexed by bait level. A stock that is no array, or is too short
        // for this level, counts as zero held and is padded with zeros before the write.
        json stock = world.hooks.bait_stock();
        int64_t have = stock.is_array() && static_cast<int>(stock.size()) > level
                           ? RecordChecks::to_int(stock[level], 0, 99999, 0)
                           : 0;
        if (have >= TradeCatalog::MAX_BAIT) return "该饵料已满";
        if (!stock.is_array()) stock = json::array({0, 0, 0});
        while (static_cast<int>(stock.size()) <= level) stock.push_back(0);
        stock[level] = std::min<int64_t>(TradeCatalog::MAX_BAIT, have + amount);
        world.hooks.set_bait_stock(stock);
    } else {
        // The old level is read before the new one is set, because EquipmentTrials::purchased is
        // told what the boat had before. Equal or better gear aboard refuses the purchase while
        // nothing has been written or paid.
        int previous = world.hooks.gear_level();
        if (previous >= level) return "当前渔具等级更高";
        world.hooks.set_gear_level(level);
        EquipmentTrials::purchased(world, "gear", previous);
    }
    set_coins(coins() - price);
    return "";
}

// A reel can be bought once, and buying it also equips it. Owned levels are compared as doubles,
// so a JSON 2 and a JSON 2.0 both match level 2.
std::string TradeLedger::buy_line_reel(const std::string& seller, int level) {
    if (!LineReels::sold_by(seller, level)) return "这一级鱼线轮不在此出售";
    json& owned = line_reels["owned"];
    for (const json& v : owned)
        if (v.is_number() && v.get<double>() == level) return "已经拥有这个鱼线轮";
    int64_t price = discounted(seller, LineReels::row(level).price);
    if (coins() < price) return NO_COINS;
    set_coins(coins() - price);
    owned.push_back(level);
    line_reels["equipped"] = level;
    return "";
}

// Only an owned level can be equipped; otherwise the equipped reel stays as it was and the answer
// is false.
bool TradeLedger::equip_line_reel(int level) {
    const json& owned = line_reels["owned"];
    for (const json& v : owned) {
        if (v.is_number() && v.get<double>() == level) {
            line_reels["equipped"] = level;
            return true;
        }
    }
    return false;
}

// The upgrades set is what blocks a second purchase, so an id must be recorded there as well as
// applied to the boat.
std::string TradeLedger::buy_upgrade(const std::string& seller, const std::string& id,
                                     LedgerWorld& world) {
    if (seller != "industry") return "只有铁锚船具行提供船只升级";
    const auto& u = TradeCatalog::upgrade(id);
    if (u.id.empty()) return "升级不存在";
    if (upgrades.count(id)) return "已经安装该升级";
    int64_t price = discounted(seller, u.price);
    if (coins() < price) return NO_COINS;
    set_coins(coins() - price);
    upgrades.insert(id);
    world.hooks.apply_boat_upgrade(id);
    return "";
}

int64_t TradeLedger::gift_price(const std::string& seller,
                                const GiftCatalog::GiftRecord& item) const {
    return discounted(seller, TradeCatalog::price(seller, item));
}

std::string TradeLedger::buy_gift(const std::string& seller, const std::string& id) {
    const auto& g = GiftCatalog::item(id);
    if (g.id.empty()) return "礼品不存在";
    if (!is_shop(seller)) return "请到岛屿商店购买礼品";
    // A gift without an entry yields null from value(), and to_int turns that into a count. Each
    // purchase adds exactly one piece.
    int64_t have = RecordChecks::to_int(gift_stock.value(id, json()), 0, 99999, 0);
    if (have >= GiftCatalog::MAX_STOCK) return "该礼品已满 99 件";
    int64_t cost = gift_price(seller, g);
    if (coins() < cost) return NO_COINS;
    set_coins(coins() - cost);
    gift_stock[id] = have + 1;
    return "";
}

int64_t TradeLedger::dock_price(int64_t base) const {
    return discounted("industry", base);
}

// Three coins per point of hull damage, rounded up before the dock discount rounds up again:
// damage 12.4 gives 37.2, so 38, and at five reputation points 38 * 85 = 3230 becomes 33. The
// clamp also keeps the cast to an integer in range.
int64_t TradeLedger::structure_price(const LedgerWorld& world) const {
    double damage = eng::json_util::clamp_double(world.hooks.supply("hull_damage"), 0.0, 1.0e6);
    return dock_price(static_cast<int64_t>(std::ceil(3.0 * damage)));
}

std::string TradeLedger::repair_structure(const std::string& seller, LedgerWorld& world) {
    if (seller != "industry") return "只有铁锚船具行提供上限修复";
    // Written as a negated comparison so that NaN damage is refused too.
    if (!(world.hooks.supply("hull_damage") > 0.0)) return "船体上限完好，无需修复";
    int64_t price = structure_price(world);
    if (coins() < price) return NO_COINS;
    set_coins(coins() - price);
    world.hooks.restore_hull_damage(0.0);
    return "";
}

std::string TradeLedger::select_boat(const std::string& seller, const std::string& id,
                                     LedgerWorld& world) {
    if (seller != "industry") return "只能在铁锚船具行购买或换船";
    // Boats change only through the fleet.
    FleetRoster* fleet = world.peer<FleetRoster>();
    if (!fleet) return NO_FLEET;
    std::string err = fleet->switch_error(id);
    if (!err.empty()) return err;
    // Ownership is read before mark_owned changes it, since it decides both the price and whether
    // the purchase is reported. Switching to a boat already owned costs nothing.
    bool owned = fleet->owns(id);
    int64_t price = owned ? 0 : dock_price(BoatCatalog::boat(id).price);
    if (coins() < price) return NO_COINS;
    fleet->apply(id);
    fleet->mark_owned(id);
    if (!owned) EquipmentTrials::purchased(world, "boat");
    set_coins(coins() - price);
    return "";
}

// Sells scrap by amount, or fish by count without the caller choosing which. A request for more
// fish than are aboard is refused, but fish held back by the lesson or a story only lower the
// number sold.
std::string TradeLedger::sell(const std::string& id, int64_t quantity, LedgerWorld& world) {
    if ((id != "fish_count" && id != "scrap") || quantity <= 0) return "无效交易";
    if (id == "scrap") {
        double scrap = world.hooks.supply("scrap");
        if (scrap < static_cast<double>(quantity)) return "货物不足";
        world.hooks.set_supply("scrap", scrap - static_cast<double>(quantity));
        add_coins(quantity * TradeCatalog::SELL_SCRAP);
        return "";
    }
    json hold = world.hooks.fish_hold();
    if (!hold.is_array() || static_cast<int64_t>(hold.size()) < quantity) return "货物不足";
    const TutorialSaleWorld* lesson = world.sale_world();
    if (TutorialFishSale::active(lesson)) {
        // During the lesson only its candidates are offered, at most as many as exist: asking for
        // 5 with 3 candidates tries 3. The list is a separate vector, so its uids stay usable
        // while sell_fish rewrites the hold between sales.
        std::vector<json> candidates = TutorialFishSale::candidates(*lesson);
        if (candidates.empty()) return "炫彩鱼与任务鱼已保留，请另钓普通鱼完成卖鱼教学";
        int64_t n = std::min<int64_t>(quantity, static_cast<int64_t>(candidates.size()));
        for (int64_t i = 0; i < n; ++i) sell_fish(candidates[i].value("uid", std::string()), world);
        return "";
    }
    // Fish the stories keep stay aboard; the rest are sold in hold order.
    const json* story = world.deck.live_story_state();
    json kept = json::array();
    // The hold is split in one pass. With A, a story fish, B and C aboard and a quantity of 2, A
    // and B are sold while the story fish and C stay in their order. One FishSold event then
    // carries the whole count.
    int64_t income = 0, sold = 0;
    for (const json& fish : hold) {
        if (sold < quantity && !(story && StoryFish::kept(fish, *story))) {
            income += FishCatalog::sale_price(fish);
            ++sold;
        } else {
            kept.push_back(fish);
        }
    }
    if (sold == 0) return StoryFish::KEPT_TEXT;
    world.hooks.set_fish_hold(kept);
    add_coins(income);
    world.emit(FishSold{sold});
    return "";
}

// Entries without a string uid can never match. The lesson's protection is tested before the
// story's, so its message is the one shown when both apply.
std::string TradeLedger::sell_fish(const std::string& uid, LedgerWorld& world) {
    json hold = world.hooks.fish_hold();
    if (!hold.is_array()) return "这条鱼已不在货舱中";
    auto it = std::find_if(hold.begin(), hold.end(), [&](const json& f) {
        auto u = f.find("uid");
        return u != f.end() && u->is_string() && u->get_ref<const std::string&>() == uid;
    });
    if (it == hold.end()) return "这条鱼已不在货舱中";
    const TutorialSaleWorld* lesson = world.sale_world();
    if (TutorialFishSale::active(lesson) && TutorialFishSale::protected_fish(*it, *lesson))
        return "教学保留炫彩鱼与任务鱼，请选择普通鱼出售";
    if (const json* story = world.deck.live_story_state(); story && StoryFish::kept(*it, *story))
        return StoryFish::KEPT_TEXT;
    // The price has to be taken before the erase, which invalidates the iterator.
    int64_t income = FishCatalog::sale_price(*it);
    hold.erase(it);
    world.hooks.set_fish_hold(hold);
    add_coins(income);
    world.emit(FishSold{1});
    return "";
}

std::string TradeLedger::sell_reserve(const std::string& id, int64_t quantity, LedgerWorld& world) {
    bool known = std::any_of(TradeCatalog::SELL_RESERVES.begin(), TradeCatalog::SELL_RESERVES.end(),
                             [&](const auto& r) { return r.id == id; });
    if (!known || quantity <= 0) return "无效交易";
    int have = world.deck.ship_reserve(id);
    if (have < quantity) return "备用补给不足";
    // A lot worth less than one coin is refused, so reserves are never given up for nothing. Since
    // quantity lies between 1 and have here, the remainder cast below fits an int.
    int64_t revenue = TradeCatalog::reserve_sale_price(id, quantity);
    if (revenue <= 0) return "数量不足 1 银币，请增加出售数量";
    world.deck.set_ship_reserve(id, static_cast<int>(have - quantity));
    add_coins(revenue);
    return "";
}

// Values every fish in the hold, including those a sale would hold back, so it can exceed what
// sell brings in.
int64_t TradeLedger::fish_total(LedgerWorld& world) const {
    json hold = world.hooks.fish_hold();
    int64_t total = 0;
    if (hold.is_array())
        for (const json& f : hold) total += FishCatalog::sale_price(f);
    return total;
}

// A shiny catch is entered in both sets, and repeats change nothing.
void TradeLedger::discover(const std::string& id, bool shiny) {
    discovered.insert(id);
    if (shiny) shiny_discovered.insert(id);
}

}  // namespace game
