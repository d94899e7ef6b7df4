// The pages only some sellers have: the shipyard's refits and boats (with the boat preview),
// and the merchant's aquarium decorations. Each row forecasts what the counter will accept;
// the buttons go to the controller, which re-checks, performs, saves and rebuilds.
#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "trade/boat_shop_preview.h"
#include "trade/ledger_world.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "world/boat_fleet.h"
#include "world/world.h"

namespace game {

namespace cat = TradeCatalog;

namespace {

// Hands a newly allocated control to the parent, which owns it from then on. The returned pointer
// is a borrowed handle for further setup and must not be deleted by the caller.
template <class T>
T* put(eng::Node* parent, T* raw) {
    return parent->adopt(std::unique_ptr<T>(raw));
}

std::string str(std::string_view v) { return std::string(v); }

constexpr const char* ORANGE = "#e59a52";

}  // namespace

// Chooses the boat that build_boat_page shows above its list. An id the catalog doesn't know, such
// as the empty one sent by the collapse button, clears the choice. The page is rebuilt first and
// then scrolled to the top, because the preview is placed before the rows.
void TradePanel::preview_boat(const std::string& id) {
    boat_preview_id = BoatCatalog::boat(id).id.empty() ? std::string() : id;
    rebuild();
    if (scroll) scroll->set_v_scroll(0.0f);
}

// Unlike the refits and boats, a decoration is bought directly from the DecorShelf peer and not
// through the controller. The shelf's answer becomes the status line, and the rebuild comes after
// the purchase so that ownership and coins are read afresh. Without a shelf nothing happens.
void TradePanel::buy_decor(const std::string& id) {
    DecorShelf* shelf = trade ? trade->peer<DecorShelf>() : nullptr;
    if (!shelf) return;
    status = shelf->buy_decor(id);
    rebuild();
}

// Lists the hull maximum repair first, then one row per catalog upgrade. Coins are read once, so
// every row is judged against the same balance.
void TradePanel::build_refit_page() {
    SeaTrade& t = *trade;
    World& w = *t.world;
    TradeLedger& ledger = *t.ledger;
    const int64_t coins = ledger.coins();
    const auto rep = ledger.reputation.find("industry");
    subtitle->set_text(eng::format("船体 %d / %d  ·  引擎 %s  ·  岛屿威望 %d", int64_t(w.voyage.hull),
                                   int64_t(w.voyage.hull_max), std::string(w.voyage.engine_level > 0 ? "增压" : "标准"),
                                   rep == ledger.reputation.end() ? int64_t(0) : rep->second));

    const int64_t price = t.ledger_world ? ledger.structure_price(*t.ledger_world) : 0;
    // Worn maximum hull is tracked as hull_damage, apart from the current hull. This row depends
    // only on that damage, so a boat with low hull but no damage still reads as intact and its
    // button is disabled.
    const bool intact = !(w.voyage.hull_damage > 0.0);
    // The undamaged maximum depends on the reinforcement: 135 with hull_reinforced, otherwise 100.
    // It is only the target figure in the text; the price comes from the ledger.
    const int64_t full = ledger.upgrades.count("hull_reinforced") ? 135 : 100;
    item_row("修复船体上限",
             eng::format("上限 %.1f → %d · 恢复 %.1f 点\n每点 3 银币，共 %d 银币；当前耐久需另行修补",
                         w.voyage.hull_max, full, w.voyage.hull_damage, price),
             intact ? "上限完好" : coins >= price ? "修复上限" : "银币不足", [this] { trade->repair_structure(); },
             intact || coins < price, "repair");

    for (const cat::UpgradeRecord& u : cat::UPGRADES) {
        const std::string id(u.id);
        const int64_t cost = discounted_price(u.price);
        const bool owned = ledger.upgrades.count(id) > 0;
        const bool affordable = coins >= cost;
        item_row(str(u.title), eng::format("%s\n%d 银币", str(u.detail), cost),
                 owned ? "已安装" : affordable ? "购买安装" : "银币不足", [this, id] { trade->buy_upgrade(id); },
                 owned || !affordable, id, owned ? "已经安装" : "", "", GOLD);
        // item_row leaves the row second to last, with its separator after it, hence child_count()
        // - 2. The row's first child is the picture, enlarged here. Anything item_row appends
        // after the separator would shift this index.
        if (auto* row = content->child(content->child_count() - 2); row && row->child_count() > 0)
            static_cast<eng::Control*>(row->child(0))->set_custom_minimum_size({100.0f, 110.0f});
    }
}

// Builds the optional preview and then one row per catalog boat. Without a fleet component the
// page stays empty, since ownership, the active boat and switch errors all come from it.
void TradePanel::build_boat_page() {
    SeaTrade& t = *trade;
    World& w = *t.world;
    TradeLedger& ledger = *t.ledger;
    BoatFleet* fleet = w.component<BoatFleet>();
    if (!fleet) return;
    const int64_t coins = ledger.coins();
    section_title->set_text("铁锚船坞 · 永久购入 / 已有船只免费换乘");
    subtitle->set_text(eng::format("当前：%s · 换船保留改装、损伤和补给\n备用仓扩建等级通用，转入小仓船前需腾出多余补给",
                                   str(fleet->record().title)));

    const BoatCatalog::BoatRecord& previewed = BoatCatalog::boat(boat_preview_id);
    if (!previewed.id.empty()) {
        // The three header parts give their space to the preview. They are lasting members of the
        // panel, not rows, so they stay hidden until something shows them again.
        subtitle->hide();
        wallet_row->hide();
        section_title->hide();
        put(content, label(eng::format("预览 · %s · %s", str(previewed.title), str(previewed.role)), 16, GOLD));
        auto* preview = new BoatShopPreview();
        preview->set_name("BoatPreview");
        // Boat and engine level are set before adoption, so the preview already has them when it
        // enters the tree.
        preview->boat_id = std::string(previewed.id);
        preview->engine_level = w.voyage.engine_level;
        content->adopt(std::unique_ptr<BoatShopPreview>(preview));
        put(content, label(eng::format("拖动旋转查看 · 点击试听或预览加速 · 基础备用仓 %d", int64_t(previewed.cargo)), 13));
        put(content, command("收起预览", [this] { preview_boat(""); }));
    }

    // The turbo engine scales each boat's listed speed by 1.25: a boat with speed 8 is shown at
    // 10.0 m/s.
    const double speed_factor = ledger.upgrades.count("engine_turbo") ? 1.25 : 1.0;
    for (const BoatCatalog::BoatRecord& boat : BoatCatalog::BOATS) {
        const std::string id(boat.id);
        const bool owned = fleet->owns(id);
        const bool current = fleet->active == id;
        // An owned boat costs 0, so the coin test never stops a free switch; only the fleet's
        // reason can.
        const int64_t price = owned ? 0 : ledger.dock_price(boat.price);
        const std::string reason = current ? std::string() : fleet->switch_error(id);
        const bool affordable = coins >= price;
        // The berth case is recognised by a word inside the fleet's message. Rewording that
        // message in BoatFleet without this search would turn the short label into the general
        // one.
        const bool berth = reason.find("泊位") != std::string::npos;
        // The first match wins: current, blocked, owned, affordable, too expensive. An owned boat
        // without berth space therefore shows the berth label, not the free switch.
        const std::string text = current            ? "驾驶中"
                                 : !reason.empty()  ? (berth ? "泊位不足" : "暂不能换船")
                                 : owned            ? "免费换乘"
                                 : affordable       ? "购入并换乘"
                                                    : "银币不足";
        // Each reserve level adds 30 to the boat's own capacity, so a base of 60 at level 2 reads
        // 120 with 60 as the base.
        const std::string detail =
            eng::format("%s\n航速 %.1f m/s · 备用仓 %d（基础 %d）\n%s", str(boat.detail), boat.speed * speed_factor,
                        int64_t(boat.cargo + 30 * w.voyage.reserve_level), int64_t(boat.cargo),
                        owned ? std::string("已拥有") : eng::format("%d 银币", price));
        item_row(str(boat.title) + " · " + str(boat.role), detail, text, [this, id] { trade->select_boat(id); },
                 current || !reason.empty() || !affordable, "boat_" + id, reason, "", GOLD);

        // The finished row is rearranged here: its third child, the button, moves into a new
        // column that also holds the notes and the preview button. A row with fewer than three
        // children is left as item_row made it.
        auto* row = content->child(content->child_count() - 2);
        if (!row || row->child_count() < 3) continue;
        static_cast<eng::Control*>(row->child(0))->set_custom_minimum_size({132.0f, 120.0f});
        // remove_child returns ownership, so the button lives in this local until the column
        // adopts it below. The column is added after the removal and so takes the button's place
        // at the end of the row.
        std::unique_ptr<eng::Node> button = row->remove_child(row->child(2));
        auto* side = row->add_child<eng::VBoxContainer>("ButtonColumn");
        side->set_custom_minimum_size({160.0f, 0.0f});
        side->set_separation(4);
        side->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
        auto* b = static_cast<eng::Button*>(side->adopt(std::move(button)));
        b->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        if (!current && !reason.empty())
            put(side, label(berth ? std::string("泊位空间不足，请向外挪船") : reason, 12, ORANGE))->set_name("Warning");
        // Shown beside any berth warning, as the two tests are independent. With a price of 900
        // and 650 coins it reads 250.
        if (!owned && !affordable)
            put(side, label(eng::format("还差 %d 银币", price - coins), 12, WARNING_COLOR))->set_name("Shortfall");
        put(side, command("预览船型", [this, id] { preview_boat(id); }))->set_name("PreviewBoat");
    }
}

// Lists what the shelf offers, at the shelf's own price with no dock discount applied here. Owned
// or unaffordable pieces get a disabled button.
void TradePanel::build_decor_page() {
    SeaTrade& t = *trade;
    const DecorShelf* shelf = t.peer<DecorShelf>();
    if (!shelf) return;
    const int64_t coins = t.ledger->coins();
    for (const DecorOffer& d : shelf->decor_offers()) {
        // The id is copied because the button's handler runs long after this loop variable is
        // gone.
        const std::string id = d.id;
        item_row(d.title, eng::format("%s · %d 银币", d.copy, d.price), d.owned ? "已拥有" : "购买",
                 [this, id] { buy_decor(id); }, d.owned || coins < d.price, "decor_" + id);
    }
    put(content, label("购买后自动摆入水族馆，可在馆内收起或重新摆放。", 13));
}

}  // namespace game
