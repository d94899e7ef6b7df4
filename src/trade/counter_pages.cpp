// The counter pages every seller has: supplies, gifts and the sale of the hold. They read the
// current state and forecast what the ledger will accept; every button goes to a counter
// operation of the controller, which re-checks, performs and rebuilds.
#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/fishing_tutorial.h"
#include "data/gift_catalog.h"
#include "data/line_reels.h"
#include "data/story_fish.h"
#include "data/trade_catalog.h"
#include "data/tutorial_fish_sale.h"
#include "engine/core/format.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "shell/reward_ads.h"
#include "shell/trade_art.h"
#include "trade/boat_storage.h"
#include "trade/equipment_trials.h"
#include "trade/ledger_world.h"
#include "trade/npc_bonds.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "world/world.h"

namespace game {

namespace cat = TradeCatalog;

namespace {

// Wraps the raw pointer in a unique_ptr at once and hands it to the parent, which owns it from
// then on. The typed pointer returned is for further setup and must not be deleted.
template <class T>
T* put(eng::Node* parent, T* raw) {
    return parent->adopt(std::unique_ptr<T>(raw));
}

std::string str(std::string_view v) { return std::string(v); }

}  // namespace

// Without a trade controller or ledger the base price comes back unchanged; otherwise the ledger
// decides by the current seller.
int64_t TradePanel::discounted_price(int64_t base) const {
    return trade && trade->ledger ? trade->ledger->discounted(trade->seller, base) : base;
}

// Builds the page from top to bottom: a hint, the optional adverts, goods, baits, rods, line reels
// and the aid row. The trade controller, its world and its ledger must be set, while ledger_world
// may be null and is tested before each use. The prices, stock and coins shown are a snapshot, so
// a change appears only after a rebuild.
void TradePanel::build_supply_page() {
    SeaTrade& t = *trade;
    World& w = *t.world;
    TradeLedger& ledger = *t.ledger;
    const std::string& seller = t.seller;
    const bool merchant = seller == cat::MERCHANT;
    const cat::ShopRecord& shop = cat::shop(seller);
    const int64_t coins = ledger.coins();

    // A pending equipment trial takes the place of the general upgrade hint. Dismissing it
    // rebuilds the page at once, so that the prompt does not linger.
    if (t.ledger_world && !EquipmentTrials::pending(*t.ledger_world).empty()) {
        content->adopt(std::unique_ptr<eng::Label>(
            label(EquipmentTrials::description(*t.ledger_world), 14, GOLD)));
        LedgerWorld* view = t.ledger_world;
        put(content, command("开始这次试用", [view] { EquipmentTrials::open(*view); }));
        put(content, command("自行探索，结束这次提示", [this, view] {
                EquipmentTrials::dismiss(*view);
                rebuild();
            }));
    } else {
        content->adopt(
            std::unique_ptr<eng::Label>(label(FishingTutorial::upgrade_text(w.voyage.gear), 14, GOLD)));
    }
    put(content, label("向下滚动查看鱼竿、鱼线轮 · 购买自动装备 · 收回钓组后可切换", 13));
    // On a touch device the two optional adverts; their progress and result show as the status.
    if (RewardAds* ads = RewardAds::of(this); ads && touch()) {
        // The page is built many times on the same panel, so this mark keeps the two signals from
        // being connected again on each rebuild, which would multiply the rebuilds and messages.
        if (!get_meta_as<bool>("advert_listening", false)) {
            set_meta("advert_listening", true);
            // The callbacks hang on the advert object and may run after the panel is gone. They go
            // through the weak reference and return when it yields null.
            eng::WeakRef<eng::Node> self(this);
            ads->changed.connect([self, ads] {
                auto* p = static_cast<TradePanel*>(self.get());
                if (!p || !p->is_visible()) return;
                // Only a running advert writes its progress here, so a change signalled while idle
                // does not overwrite the last result.
                if (ads->busy()) p->status = ads->status();
                p->rebuild();
            });
            ads->completed.connect([self](const std::string& msg) {
                auto* p = static_cast<TradePanel*>(self.get());
                if (!p) return;
                // The panel closed meanwhile: the outcome still reaches the player.
                if (!p->is_visible()) {
                    if (p->trade && p->trade->world && !msg.empty()) p->trade->world->show_event(msg);
                    return;
                }
                // The status is set before the rebuild so that the rebuilt panel can show it.
                p->status = msg;
                p->rebuild();
            });
        }
        auto* row = content->add_child<eng::HBoxContainer>("AdvertRow");
        row->set_separation(10);
        eng::Node* host = &w;
        for (const auto& [text, kind] : {std::pair<const char*, const char*>{"看广告 · 屠龙鱼竿体验 10 次", RewardAds::TRIAL},
                                         {"看广告 · 60 银币", RewardAds::COINS}}) {
            const std::string k = kind;
            eng::Button* b = command(text, [ads, host, k] { ads->request(host, k); });
            // Both buttons follow the same busy flag; the rebuild on each change signal is what
            // enables them again.
            b->set_disabled(ads->busy());
            b->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
            row->adopt(std::unique_ptr<eng::Button>(b));
        }
    }
    subtitle->set_text(merchant ? std::string("海上行商 · 流动补给")
                                : eng::format("%s · %s八折", str(shop.region), str(shop.special)));

    for (const cat::GoodsRecord& good : cat::GOODS) {
        const std::string id(good.id);
        // Two steps: the catalogue gives the seller's price for the good, then the ledger's
        // discount is applied to that.
        const int64_t price = discounted_price(cat::price(seller, good));
        // Without a ledger world the row assumes a capacity of 100.
        const double capacity = t.ledger_world ? ledger.supply_capacity(*t.ledger_world, id) : 100.0;
        const double have = w.supply(id);
        // Compares the exact amounts while the stock text rounds down: 99.6 of 100 reads as 99 /
        // 100 and can still be bought.
        const bool full = have >= capacity;
        const bool affordable = coins >= price;
        const std::string stock = id == "scrap" ? eng::format("%d 份", w.voyage.scrap)
                                                : eng::format("%d / %d", int64_t(std::floor(have)),
                                                              int64_t(std::floor(capacity)));
        const std::string detail = eng::format("%s +%d  ·  %d 银币  /  当前 %s", str(good.unit),
                                               good.amount, price, stock);
        // A full supply comes before a lack of coins, so a player who is short of both is told
        // that it is full. The reason below follows the same order.
        const std::string text = full ? "已满" : affordable ? "购买" : "银币不足";
        const std::string reason = full ? std::string("补给已满")
                                   : affordable ? detail
                                                : eng::format("需要 %d 银币，现有 %d", price, coins);
        // The badge appears only at an island shop whose special is this very good; the merchant
        // never shows it.
        const std::string badge = !merchant && shop.discount == good.id ? "八折" : "";
        // The id is captured by value, because the loop's string is gone by the time the button is
        // pressed.
        item_row(str(good.title), detail, text, [this, id] { trade->buy_supply(id); },
                 full || !affordable, str(TradeArt::icon_for(TradeArt::ITEM_ICONS, id)), reason, badge);
    }

    for (const cat::BaitRecord& bait : cat::BAITS) {
        const std::string id(bait.id);
        // Levels 0 and 1 belong to the island shops and level 2 to the merchant. Baits of the
        // other kind are still listed, disabled, with a note on where to buy them.
        const bool sold = merchant ? bait.level == 2 : bait.level < 2;
        const int64_t price = discounted_price(bait.price);
        const bool affordable = coins >= price;
        // The level serves as an index here and into the rarity colours below, so a new bait level
        // needs an entry in both.
        const int have = w.voyage.bait_stock_counts[size_t(bait.level)];
        const std::string detail =
            eng::format("%s +%d  ·  当前 %d  ·  %d 银币", str(bait.unit), bait.amount, have, price);
        std::string text = !sold ? (merchant ? "岛屿商店" : "仅行商") : affordable ? "购买" : "银币不足";
        std::string reason = !sold ? (merchant ? "海上商人只出售高级装备" : "高级饵料只能由海上商人出售") : "";
        item_row(str(bait.title), detail, text, [this, id] { trade->buy_equipment("bait", id); },
                 !sold || !affordable, id, reason, "", str(cat::RARITY_COLORS[size_t(bait.level)]));
    }

    for (const cat::RodRecord& rod : cat::GEARS) {
        // Rods from level 3 up are not listed, as neither kind of seller offers them under the
        // rule below.
        if (rod.level >= 3) continue;
        const std::string id(rod.id);
        const bool sold = merchant ? rod.level == 2 : rod.level < 2;
        const int64_t price = discounted_price(rod.price);
        const bool affordable = coins >= price;
        // The gear value is the highest rod level reached, so with gear at 2 the rods of level 0
        // and 1 count as owned too.
        const bool owned = w.voyage.gear >= rod.level;
        // The line length follows from the level: 25, 50 and 75 m for levels 0, 1 and 2.
        const std::string detail = eng::format("线长 %d m  ·  %d 银币  ·  当前%s", 25 * (rod.level + 1),
                                               price, owned ? "已拥有" : "未拥有");
        std::string text = owned    ? "已拥有"
                           : !sold  ? (merchant ? "岛屿商店" : "仅行商")
                           : affordable ? "购买"
                                        : "银币不足";
        std::string reason = !sold ? (merchant ? "海上商人只出售高级装备" : "高级渔具只能由海上商人出售") : "";
        item_row(str(rod.title), detail, text, [this, id] { trade->buy_equipment("gear", id); },
                 owned || !sold || !affordable, id, reason, "", str(cat::RARITY_COLORS[size_t(rod.level)]));
    }

    put(content, label("鱼线轮 · 独立升级承力与伤害，线长由鱼竿决定", 14, GOLD));
    const nlohmann::json& reels = ledger.line_reels;
    // If the reel state is not an object, or lacks the list, no reel counts as owned. The equipped
    // level then falls back to 0, but is_equipped also asks for ownership, so reel 0 is not marked
    // as equipped by that default.
    const nlohmann::json owned_levels =
        reels.is_object() ? reels.value("owned", nlohmann::json::array()) : nlohmann::json::array();
    const int equipped = reels.is_object() ? reels.value("equipped", 0) : 0;
    for (int level = 0; level <= LineReels::MAX_LEVEL; ++level) {
        const LineReels::LineReelRecord& reel = LineReels::row(level);
        // Entries are read as doubles and cut to int, so a stored 2 and 2.0 both match level 2,
        // and entries that are not numbers are passed over.
        bool owned = false;
        for (const auto& v : owned_levels)
            if (v.is_number() && int(v.get<double>()) == level) owned = true;
        const bool is_equipped = owned && equipped == level;
        const bool sold = LineReels::sold_by(seller, level);
        const int64_t price = discounted_price(reel.price);
        const bool affordable = coins >= price;
        const std::string detail =
            eng::format("%s · %d 银币\n%s", str(reel.rarity), price, LineReels::detail(level));
        // Checked from the strongest state down: equipped, owned, for sale here, then where else
        // to look. Only level 3 is sent to the merchant; the other unsold levels point to the
        // island shops.
        std::string text = is_equipped ? "已装备"
                           : owned     ? "已拥有"
                           : sold      ? (affordable ? "购买" : "银币不足")
                           : level == 3 ? "仅行商"
                                        : "岛屿商店";
        const std::string reason =
            owned ? std::string("按 Tab 在钓组菜单切换已拥有的鱼线轮") : str(LineReels::source(level));
        // An owned reel is disabled here even when it is not equipped, since switching is done in
        // the rig menu named in the reason.
        item_row(str(reel.title), detail, text, [this, level] { trade->buy_line_reel(level); },
                 owned || !sold || !affordable, str(reel.id), reason, "", str(reel.color));
    }

    // The row exists only while the controller would grant the aid; otherwise it is absent rather
    // than disabled.
    if (t.can_request_aid())
        item_row("雾港应急援助", "最低航行补给 · 免费", "领取", [this] { trade->request_aid(); }, false,
                 "lantern");
}

// Lists every gift in the catalogue for each seller. Prices come from the ledger's own gift rule,
// not from discounted_price, and the stock limit is checked before the coins.
void TradePanel::build_gift_page() {
    SeaTrade& t = *trade;
    TradeLedger& ledger = *t.ledger;
    section_title->set_text("岛民礼品 · 买入后放进随船礼品袋");
    subtitle->set_text("各岛商店均有出售 · 与居民交谈 → 好感·赠礼 → 选择物品并提交");
    const int64_t coins = ledger.coins();
    for (const GiftCatalog::GiftRecord& gift : GiftCatalog::ITEMS) {
        const std::string id(gift.id);
        const int64_t price = ledger.gift_price(t.seller, gift);
        // A gift that was never bought has no entry, and then counts as 0, as does an entry that
        // is not a number.
        int64_t stock = 0;
        if (ledger.gift_stock.is_object()) {
            auto it = ledger.gift_stock.find(id);
            if (it != ledger.gift_stock.end() && it->is_number()) stock = it->get<int64_t>();
        }
        const bool full = stock >= GiftCatalog::MAX_STOCK;
        const bool affordable = coins >= price;
        // The clamp keeps the index within 0 to 5, so the name table has to hold at least six
        // entries.
        const char* favourite = NpcBonds::NAMES[size_t(std::clamp(gift.favorite, 0, 5))];
        const std::string detail =
            eng::format("%s\n%s偏爱 +%d · 其他居民 +%d\n持有 %d / 99 · 每件 %d 银币", str(gift.detail),
                        std::string(favourite), gift.bonus, gift.base, stock, price);
        item_row(str(gift.title), detail, full ? "已满" : affordable ? "购买 ×1" : "银币不足",
                 [this, id] { trade->buy_gift(id); }, full || !affordable, str(gift.icon));
    }
}

// Shows the totals, one row to sell in bulk and one row per fish, followed by scrap and reserves,
// which appear even with an empty hold. Two separate rules can keep a fish back: the selling
// lesson, only while it runs, and the story list, at any time.
void TradePanel::build_sale_page() {
    SeaTrade& t = *trade;
    World& w = *t.world;
    TradeLedger& ledger = *t.ledger;
    const nlohmann::json& hold = w.voyage.hold;
    double weight = 0.0;
    for (const auto& c : hold)
        if (c.is_object()) weight += c.value("weight", 0.0);
    const int64_t total = t.ledger_world ? ledger.fish_total(*t.ledger_world) : 0;
    subtitle->set_text(eng::format("%d 尾 · %.2f kg · 总估价 %d 银币", int64_t(hold.size()), weight, total));

    const TutorialSaleWorld* lesson = t.ledger_world ? t.ledger_world->sale_world() : nullptr;
    // The lesson pointer may be null here. The code below dereferences it whenever in_lesson is
    // true, so active must return true only for a lesson that exists.
    const bool in_lesson = TutorialFishSale::active(lesson);
    const nlohmann::json* story = t.ledger_world ? t.ledger_world->deck.live_story_state() : nullptr;
    if (!hold.empty()) {
        if (!in_lesson) {
            // The count is fixed when the page is built and travels with the sale request, so the
            // request matches the number the player read on the button.
            const int64_t count = int64_t(hold.size());
            item_row("全部渔获", eng::format("%d 尾 · %d 银币", count, total), "全部出售",
                     [this, count] { trade->sell("fish_count", count); }, false, "fish");
        } else {
            // During the lesson the bulk row covers only the candidates. With ten fish of which
            // two are protected it offers eight, and with none left the button is disabled.
            const int64_t count = int64_t(TutorialFishSale::candidates(*lesson).size());
            item_row("教学 · 普通渔获",
                     eng::format("%d 尾 · %d 银币", count, TutorialFishSale::total(*lesson)), "出售普通鱼",
                     [this, count] { trade->sell("fish_count", count); }, count == 0, "fish",
                     "炫彩鱼、任务鱼自动保留");
        }
        for (const auto& c : hold) {
            if (!c.is_object()) continue;
            const FishCatalog::SpeciesRecord& sp = FishCatalog::species_by_id(c.value("species", ""));
            const bool shiny = c.value("shiny", false);
            std::string detail = eng::format("%s · %s · %.1f cm · %.2f kg\n%d 银币", str(sp.rarity),
                                             str(FishCatalog::size_grade(c)), c.value("length", 0.0),
                                             c.value("weight", 0.0), FishCatalog::sale_price(c));
            if (shiny) detail += "\n炫彩溢价 ×2 · 最低 40 银币";
            // Only catches that carry a numeric legacy value get the extra line about their
            // guaranteed minimum price.
            if (c.contains("legacy_value") && c["legacy_value"].is_number())
                detail += eng::format("\n旧渔获售价保底 %d 银币", int64_t(c["legacy_value"].get<double>()));
            // Worked out whenever a lesson object is present, even if the lesson is not active. It
            // blocks a sale only together with in_lesson, but the tag on the button below uses it
            // as it is.
            const bool safe = !lesson || !TutorialFishSale::protected_fish(c, *lesson);
            const std::string uid = c.value("uid", "");
            const bool story_kept = story && StoryFish::kept(c, *story);
            const bool kept = (in_lesson && !safe) || story_kept;
            // A fish held back by both rules shows the story wording, because story_kept is tested
            // first in the button text and in the reason.
            item_row(FishCatalog::catch_title(c), detail, story_kept ? "鱼单保留" : kept ? "教学保留" : "出售",
                     [this, uid] { trade->sell_fish(uid); }, kept, FishCatalog::catch_icon(c),
                     story_kept ? StoryFish::KEPT_TEXT : kept ? "炫彩鱼、任务鱼不用于卖鱼教学" : "", "",
                     str(FishCatalog::catch_color(c)),
                     shiny);
            // The lesson highlights only buttons that may be sold while it runs.
            auto* row = content->child(content->child_count() - 2);
            // The tag goes on the row's third child. The lookup above counts back two from the end
            // of the content, so it relies on item_row leaving exactly one child after the row; a
            // change to that layout has to be followed here.
            if (row && row->child_count() >= 3) row->child(2)->set_meta("tutorial_sale_safe", safe);
        }
    } else {
        put(content, label("鱼舱暂无渔获", 14));
    }
    build_scrap_sale();
    build_reserve_sales();
}

// Offers the whole stock through one row, and below it a chosen quantity through a number box,
// presets and a sell button. The quantity lives in scrap_sale_quantity, so it survives the rebuild
// after a sale.
void TradePanel::build_scrap_sale() {
    World& w = *trade->world;
    const int64_t stock = w.voyage.scrap;
    // The box needs a maximum no lower than its minimum of 1, so an empty stock still gives 1; the
    // disabled buttons prevent a sale in that case.
    const int64_t top = std::max<int64_t>(1, stock);
    // Fits the remembered quantity to the present stock: 50 with 12 left becomes 12, and with
    // nothing left it becomes 1.
    scrap_sale_quantity = int(std::clamp<int64_t>(scrap_sale_quantity, 1, top));
    item_row("修船木料",
             eng::format("库存 %d · 每份 %d 银币\n木料不占备用补给仓，出售木料不会腾出换船空间", stock,
                         cat::SELL_SCRAP),
             eng::format("全卖 · +%d 银币", stock * cat::SELL_SCRAP),
             [this, stock] { trade->sell("scrap", stock); }, stock < 1, "scrap");
    auto* controls = content->add_child<eng::FlowContainer>("ScrapBulkControls");
    auto* box = controls->add_child<eng::SpinBox>("ScrapSaleQuantity");
    box->set_min(1.0);
    box->set_max(double(top));
    box->set_step(1.0);
    box->set_value(double(scrap_sale_quantity));
    box->set_custom_minimum_size({110.0f, 38.0f});
    if (box->line_edit()) box->line_edit()->editable = stock > 0;
    for (int preset : {10, 100}) {
        eng::Button* b = put(controls, command(eng::format("%d 份", preset), [box, preset, stock] {
                                 // A preset larger than the stock is lowered to it, so the button
                                 // for 100 picks 37 when 37 are held.
                                 box->set_value(double(std::min<int64_t>(preset, stock)));
                             }));
        b->set_disabled(stock < 1);
    }
    // Created without text; refresh fills in the quantity and the price.
    eng::Button* sell = put(controls, command("", [this, box] {
                                // The typed text is applied before the value is read, so that the
                                // sale uses what stands in the field.
                                box->apply_text();
                                trade->sell("scrap", int64_t(box->value()));
                            }));
    sell->set_name("SellSelectedScrap");
    sell->set_disabled(stock < 1);
    auto refresh = [this, box, sell](double) {
        scrap_sale_quantity = int(box->value());
        sell->set_text(eng::format("出售 %d 份 · +%d 银币", int64_t(box->value()),
                                   int64_t(box->value()) * cat::SELL_SCRAP));
    };
    // Connected only after the initial value is set, so the direct call below is needed to give
    // the button its first text.
    box->value_changed.connect(this, refresh);
    refresh(box->value());
}

// Builds, for each reserve that can be sold, a row for the whole stock and a line for a chosen
// quantity. Unlike the scrap box, nothing is remembered here: each rebuild starts again from the
// default quantity.
void TradePanel::build_reserve_sales() {
    World& w = *trade->world;
    put(content, label("出售备用补给", 14, GOLD));
    put(content, label("出售会腾出备用仓位；当前油箱、饱食度和饮水不变。货款按所选数量计算并向下取整。", 13));
    for (const cat::ReserveRate& rate : cat::SELL_RESERVES) {
        const std::string id(rate.id);
        const int64_t stock = w.voyage.ship_reserves.value(id, 0);
        const int64_t total = cat::reserve_sale_price(id, stock);
        // The id stands in as the name if the warehouse list has no matching entry.
        std::string name = id;
        for (const auto& s : BoatStorage::SUPPLIES)
            if (id == s.id) name = s.title;
        item_row(name, eng::format("备用 %d 份 · 每 10 份 %d 银币", stock, rate.rate),
                 eng::format("全卖 · +%d 银币", total), [this, id, stock] { trade->sell_reserve(id, stock); },
                 total == 0, str(TradeArt::icon_for(TradeArt::ITEM_ICONS, id)));
        auto* controls = content->add_child<eng::FlowContainer>("ReserveSale_" + id);
        auto* box = controls->add_child<eng::SpinBox>("Quantity");
        const int64_t top = std::max<int64_t>(1, stock);
        box->set_min(1.0);
        box->set_max(double(top));
        box->set_step(1.0);
        // Starts at 10, the unit the rate is quoted in, or at the whole stock if that is less: 4
        // units give 4. An empty stock gives 1, with the sell button disabled by refresh.
        box->set_value(double(std::min<int64_t>(10, top)));
        box->set_custom_minimum_size({110.0f, 38.0f});
        if (box->line_edit()) box->line_edit()->editable = stock > 0;
        eng::Button* sell = put(controls, command("", [this, box, id] {
                                    box->apply_text();
                                    trade->sell_reserve(id, int64_t(box->value()));
                                }));
        sell->set_name("SellReserve");
        auto refresh = [box, sell, id, stock](double) {
            const int64_t q = int64_t(box->value());
            const int64_t price = cat::reserve_sale_price(id, q);
            sell->set_text(eng::format("出售 %d 份 · +%d 银币", q, price));
            // Judged again at each change of quantity, so a choice worth 0 coins disables the
            // button and a larger one can enable it.
            sell->set_disabled(price == 0 || stock == 0);
        };
        box->value_changed.connect(this, refresh);
        refresh(box->value());
    }
}

void TradePanel::build_map_page() {
    SeaTrade& t = *trade;
    TradeLedger& ledger = *t.ledger;
    // Held at 0 once the interval has passed. The minutes are rounded up, so 61 seconds left read
    // as 2 minutes and the last minute does not show as 0.
    const double left = std::max(0.0, TradeLedger::MAP_INTERVAL - ledger.map_elapsed);
    put(content, label(eng::format("一次性藏宝图 · 有效游玩 %d 分钟后补货", int64_t(std::ceil(left / 60.0))), 14));
    const std::vector<std::string> stock = t.merchant_stock();
    for (const std::string& id : stock) {
        const TreasureSpot spot = ledger.treasure(id);
        // An id for which the ledger has no treasure is passed over without a row.
        if (spot.empty()) continue;
        // Tested before ownership: an opened treasure is shown as sold out, even if its map is
        // still among the held ones.
        if (ledger.opened.count(id)) {
            put(content, label(spot.title + " · 本期已售罄", 14));
            continue;
        }
        const bool held = ledger.maps.count(id) > 0;
        const bool affordable = ledger.coins() >= spot.price;
        item_row(spot.title, eng::format("%s  ·  %d 银币", spot.region, spot.price),
                 held ? "已购" : affordable ? "购买" : "银币不足", [this, id] { trade->buy_map(id); },
                 held || !affordable, "map", held ? "已收入海图档案" : "购买后标记对应藏宝点");
    }
    if (stock.empty()) put(content, label("这一航次没有新的藏宝图。", 14));
}

// Goes through the catalogue rather than the set of held maps, so the rows keep the catalogue's
// order. Only held maps are listed; opened ones stay as disabled rows with an empty action, the
// others lead to their spot.
void TradePanel::build_archive_page() {
    const TradeLedger& ledger = *trade->ledger;
    bool any = false;
    for (const auto& row : TradeCatalog::TREASURES) {
        const std::string id(row.id);
        if (!ledger.maps.count(id)) continue;
        any = true;
        if (ledger.opened.count(id))
            item_row(std::string(row.title), std::string(row.region), "已开启", [] {}, true, "chest");
        else
            item_row(std::string(row.title), std::string(row.region), "查看藏宝点",
                     [this, id] { trade->navigate_treasure(id); }, false, "map");
    }
    if (!any) put(content, label("尚未持有藏宝图", 14));
    // Marking a shop needs no counter, so it works from the journal too.
    put(content, label("岛屿商店", 15, GOLD));
    // Every shop is listed and enabled, whoever the current seller is, since this only sets a
    // waypoint.
    for (const cat::ShopRecord& shop : cat::SHOPS) {
        const std::string id(shop.id);
        item_row(str(shop.title), eng::format("%s · %s八折", str(shop.region), str(shop.special)), "标记航点",
                 [this, id] { trade->navigate_shop(id); }, false,
                 str(TradeArt::icon_for(TradeArt::SHOP_ICONS, id)));
    }
}

}  // namespace game
