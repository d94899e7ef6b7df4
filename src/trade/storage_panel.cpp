/*
 * Shows the warehouse carried on the boat, reusing the trade panel's widgets and row builders.
 * Each rebuild clears the rows, refills the header, offers unfinished caches and then hands over
 * to the builder of the current tab. The panel keeps little state of its own: amounts, sort order
 * and the pending release are read from the storage object, and ship data from the voyage and the
 * ledger. Buttons call back into storage, the controller or optional host callbacks. The storage,
 * controller, ledger and world must be set before a rebuild does anything.
 */
#include "trade/storage_panel.h"

#include <algorithm>

#include "data/fish_catalog.h"
#include "data/gift_catalog.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/popups.h"
#include "engine/ui/range.h"
#include "engine/ui/widgets.h"
#include "shell/sailing_ui_art.h"
#include "shell/trade_art.h"
#include "trade/boat_storage.h"
#include "trade/npc_bonds.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/boat_fleet.h"
#include "world/world.h"

namespace game {

namespace cat = TradeCatalog;

namespace {

// Gives the parent ownership of a newly allocated control and returns a borrowed pointer for
// further setup.
template <class T>
T* put(eng::Node* parent, T* raw) {
    return parent->adopt(std::unique_ptr<T>(raw));
}

std::string str(std::string_view v) { return std::string(v); }

// Any id other than fuel or hunger falls back to the water picture, so a new kind of supply needs
// its own case here.
const char* reserve_icon(std::string_view id) {
    if (id == "fuel") return "fuel";
    if (id == "hunger") return "food";
    return "water";
}

}  // namespace

StoragePanel::StoragePanel() { set_name("StoragePanel"); }

// Runs the base construction and then replaces what the close button does. Whether the button
// existed is noted before the base call, because afterwards it can't be told apart from one made
// earlier; a repeated call leaves the handler alone.
void StoragePanel::construct() {
    const bool fresh = close_button == nullptr;
    TradePanel::construct();
    if (!fresh || !close_button) return;
    // The warehouse closes itself: it restores the HUD the trade controller hid for it.
    close_button->pressed.disconnect_all();
    close_button->pressed.connect(this, [this] {
        // Without a storage object there is nothing to restore, so the panel merely hides.
        if (storage) storage->close();
        else hide();
    });
}

void StoragePanel::rebuild() {
    if (!content || !trade || !trade->ledger || !storage || !trade->world) return;
    // These three can be hidden by the inherited boat page when it shows a preview, so each
    // rebuild starts by showing them.
    subtitle->show();
    wallet_row->show();
    section_title->show();
    clear_rows();
    World& w = *trade->world;
    const TradeLedger& ledger = *trade->ledger;
    const BoatFleet* fleet = w.component<BoatFleet>();
    // Without a fleet component the starter boat's title stands in, so the heading still names a
    // boat.
    const std::string boat_title = str(fleet ? fleet->record().title : BoatCatalog::boat(BoatCatalog::STARTER).title);
    category_label->set_text("船只资产 · 随船保存");
    heading->set_text("随船仓库 · " + boat_title);
    emblem->set_texture(TradeArt::texture(emblem, "collection_warehouse"));
    balance->set_text(eng::format("银币 %s", ledger.infinite_money ? std::string("∞")
                                                                  : eng::format("%d", ledger.coins())));
    message->set_text(status);
    progress->hide();

    const std::string tab = current_tab_title();
    // The gift tab falls into the last case here and gets its real title in build_gift_tab, which
    // runs later in the same rebuild.
    section_title->set_text(tab == "渔获" ? "鱼舱" : tab == "补给" ? "备用补给仓" : "渔具与船装");
    double weight = 0.0;
    // Entries that aren't objects are skipped, and a catch without a weight counts as 0.
    for (const auto& c : w.voyage.hold)
        if (c.is_object()) weight += c.value("weight", 0.0);
    const int64_t total = trade->ledger_world ? trade->ledger->fish_total(*trade->ledger_world) : 0;
    // The catch summary is written for every tab, but the supply, gear and gift builders replace
    // it, so of the four tabs only the catch tab keeps it.
    subtitle->set_text(eng::format("%d 尾 · %.2f kg · 估价 %d 银币", int64_t(w.voyage.fish_count()), weight, total));

    // An unfinished salvage cache is offered on every tab.
    if (const nlohmann::json* records = trade->loot_records();
        records && records->is_object()) {
        for (const auto& [id, record] : records->items()) {
            if (!record.is_object()) continue;
            // next counts the finished steps of a cache out of four. A record without it starts at
            // 0, one at 2 is offered as 2/4, and at 4 or more the cache is done and no longer
            // listed.
            const int64_t next = record.value("next", 0);
            if (next >= 4) continue;
            // The handler needs its own copy of the key, since the button outlives this loop over
            // the records.
            const std::string key = id;
            put(content, command(eng::format("搜索 %s · %d/4", record.value("title", std::string("宝箱")), next),
                                 [this, key] { trade->resume_cache(key); }));
        }
    }

    // Tabs are matched by their visible title, so renaming a tab means changing these tests and
    // the title choice above. An unmatched title leaves only the cache buttons.
    if (tab == "渔获") build_hold_tab();
    else if (tab == "补给") build_reserve_tab();
    else if (tab == "装备") build_gear_tab();
    else if (tab == "礼品") build_gift_tab();
}

// Lists the catch with a sort selector and a release button per fish. The chosen order is kept in
// storage, not in the selector, because each rebuild makes a new selector.
void StoragePanel::build_hold_tab() {
    auto* order = content->add_child<eng::OptionButton>("FishOrder");
    for (const char* name : {"按鱼种", "按重量", "按估价"}) order->add_item(name);
    // The stored mode is clamped to the three entries and selected before the handler is
    // connected, so this initial selection can't start another rebuild.
    order->select(std::clamp(storage->sort_mode, 0, 2));
    order->set_custom_minimum_size({140.0f, 36.0f});
    order->item_selected.connect(this, [this](int index) {
        storage->sort_mode = std::clamp(index, 0, 2);
        rebuild();
    });
    const nlohmann::json list = storage->fish_list();
    if (list.empty()) {
        put(content, label("鱼舱暂无渔获", 14));
        return;
    }
    for (const auto& c : list) {
        if (!c.is_object()) continue;
        const FishCatalog::SpeciesRecord& sp = FishCatalog::species_by_id(c.value("species", ""));
        const std::string uid = c.value("uid", "");
        const std::string detail = eng::format("%s · %.1f cm · %.2f kg\n估价 %d 银币", str(sp.rarity),
                                               c.value("length", 0.0), c.value("weight", 0.0),
                                               int64_t(FishCatalog::sale_price(c)));
        // Both labels call the same release_fish with the same uid. The row whose uid is in
        // pending_release asks for confirmation, so the storage object decides which press really
        // releases.
        item_row(FishCatalog::catch_title(c), detail, storage->pending_release == uid ? "确认放流" : "放流",
                 [this, uid] { storage->release_fish(uid); }, false, FishCatalog::catch_icon(c), "", "",
                 str(FishCatalog::catch_color(c)), c.value("shiny", false));
    }
}

// Pairs a withdraw and a deposit button for each supply, then adds the reserve extension and, if
// the host offers it, hull repair.
void StoragePanel::build_reserve_tab() {
    World& w = *trade->world;
    subtitle->set_text(eng::format("备用库存 %d / %d · 废料 %d · 药品 %d", storage->used(), storage->capacity(),
                                   int64_t(w.voyage.scrap), int64_t(w.voyage.medicines)));
    for (const BoatStorage::Supply& s : BoatStorage::SUPPLIES) {
        const std::string id = s.id;
        // Storage works out how much can move each way. An amount of 0 or less disables that
        // button, so the labels show the forecast for the current state.
        const int64_t take = storage->withdraw_amount(id);
        const int64_t store = storage->deposit_amount(id);
        item_row(s.title, eng::format("备用 %d · 当前 %d/100", storage->reserve(id), int64_t(w.supply(id))),
                 eng::format("取用 %d", take), [this, id] { storage->transfer(id, false); }, take <= 0,
                 reserve_icon(id));
        eng::Button* deposit = put(content, command(eng::format("存入 %d", store),
                                                    [this, id] { storage->transfer(id, true); }));
        deposit->set_name("Deposit_" + id);
        // Under the row's own button and above the row's separator, so the two read as a pair.
        deposit->set_h_size_flags(eng::Control::SIZE_SHRINK_END);
        // The new button was appended after the separator: row, separator, deposit. With three
        // children the target index is 1, which gives row, deposit, separator.
        content->move_child(deposit, int(content->child_count()) - 2);
        deposit->set_disabled(store <= 0);
    }
    const bool top = w.voyage.reserve_level >= BoatStorage::MAX_LEVEL;
    const int64_t coins = trade->ledger->coins();
    // At the highest level the button stays disabled whatever the balance; below it, the fixed
    // level price must be covered.
    item_row("扩建补给仓", eng::format("容量 +30 · %d 银币", BoatStorage::LEVEL_PRICE), top ? "已满级" : "扩建",
             [this] { storage->upgrade(); }, top || coins < BoatStorage::LEVEL_PRICE, "chest");
    // Compared with the current maximum, so a hull at 80 of a worn maximum of 80 counts as intact
    // here. Raising the maximum is the shipyard's separate repair.
    const bool intact = w.voyage.hull >= w.voyage.hull_max;
    if (storage->host.repair_boat)
        item_row("船体维护",
                 eng::format("船体 %d/%d · 消耗废料 2", int64_t(w.voyage.hull), int64_t(w.voyage.hull_max)), "修理",
                 [this] {
                     // The callback may close the panel, so the rows are rebuilt only while it is
                     // still visible.
                     storage->host.repair_boat();
                     if (is_visible()) rebuild();
                 },
                 w.voyage.scrap < 2 || intact, "repair");
}

// A read-only list of keepsake, bait, rod, special rods and upgrades; nothing here has a button.
void StoragePanel::build_gear_tab() {
    World& w = *trade->world;
    const TradeLedger& ledger = *trade->ledger;
    subtitle->set_text("随船装备 · 鱼饵库存");
    const nlohmann::json& story = w.voyage.story;
    // The order of these tests matters: value() throws on JSON that isn't an object, so each level
    // is checked before it is read. A missing flag means no notebook.
    const bool notebook = story.is_object() && story.contains("corn_story") && story["corn_story"].is_object() &&
                          story["corn_story"].value("notebook", false) == true;
    if (notebook) {
        auto* row = content->add_child<eng::HBoxContainer>("Notebook");
        row->set_separation(10);
        auto* pic = row->add_child<eng::TextureRect>(SailingUiArt::icon("notebook"), "Picture");
        pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        pic->set_custom_minimum_size({48.0f, 56.0f});
        put(row, label("小本子 ×1 · 老玉米赠送\n用来记录目的地和出航准备的剧情纪念物。", 14));
    }
    for (const cat::BaitRecord& bait : cat::BAITS) {
        auto* row = content->add_child<eng::HBoxContainer>("Bait");
        row->set_separation(10);
        put(row, artwork(str(bait.id), 44.0f));
        // The bait's level, not its position in the catalog, picks the stock counter; clamping
        // keeps the index within 0 to 2.
        put(row, label(eng::format("%s ×%d", str(bait.title),
                                   int64_t(w.voyage.bait_stock_counts[size_t(std::clamp(bait.level, 0, 2))])),
                       15));
    }
    content->add_child<eng::HSeparator>("Separator");
    // One clamped index, 0 to 3, selects both the rod and its rarity colour, so the two tables
    // must keep the same order.
    const int gear = std::clamp(w.voyage.gear, 0, 3);
    const cat::RodRecord& rod = cat::GEARS[size_t(gear)];
    auto* rod_row = content->add_child<eng::HBoxContainer>("Rod");
    rod_row->set_separation(10);
    put(rod_row, artwork(str(rod.id), 80.0f));
    put(rod_row, label("已装配：" + str(rod.title), 16, str(cat::RARITY_COLORS[size_t(gear)])));
    // Host callbacks are optional, and calling an empty std::function throws, so each is tested
    // before its call. The claimed bounty's picture also depends on a non-empty bounty line.
    if (storage->host.bounty_line) {
        const std::string line = storage->host.bounty_line();
        if (!line.empty()) put(content, label(line, 14));
        if (storage->host.bounty_claimed && storage->host.bounty_claimed())
            put(content, artwork("gear_frontier", 80.0f));
    }
    if (storage->host.henglan_unlocked && storage->host.henglan_unlocked())
        put(content, label("已拥有 · 珍奇鱼竿「潮契横澜」", 14, GOLD));
    if (storage->host.christmas_unlocked && storage->host.christmas_unlocked())
        put(content, label("已拥有 · 圣诞鱼竿「铃雪来信」", 14, GOLD));
    for (const cat::UpgradeRecord& u : cat::UPGRADES)
        put(content, label(eng::format("%s：%s", str(u.title),
                                       ledger.upgrades.count(std::string(u.id)) ? "已安装" : "未安装"),
                           14));
}

// Shows how many of each gift are aboard and whom it pleases. Giving happens in conversation, so
// the rows have a permanently disabled button and an empty handler.
void StoragePanel::build_gift_tab() {
    const TradeLedger& ledger = *trade->ledger;
    section_title->set_text("随船礼品袋");
    subtitle->set_text("与居民交谈 → 好感·赠礼，选择这里的物品提交");
    for (const GiftCatalog::GiftRecord& gift : GiftCatalog::ITEMS) {
        int64_t have = 0;
        if (ledger.gift_stock.is_object()) {
            auto it = ledger.gift_stock.find(std::string(gift.id));
            // A missing or non-numeric entry counts as 0. Reading through double accepts both 3
            // and 3.0 and drops any fraction.
            if (it != ledger.gift_stock.end() && it->is_number()) have = int64_t(it->get<double>());
        }
        // The favourite is an index into the resident names, clamped to 0 to 5 so that a bad
        // record can't read past them.
        const char* favourite = NpcBonds::NAMES[size_t(std::clamp(gift.favorite, 0, 5))];
        item_row(str(gift.title),
                 eng::format("持有 %d · %s偏爱 +%d · 其他居民 +%d\n%s", have, std::string(favourite),
                             int64_t(gift.bonus), int64_t(gift.base), str(gift.detail)),
                 "交谈时提交", [] {}, true, str(gift.icon));
    }
    put(content, label("各岛商店「礼品」页购买。礼品袋随存档保存，每种最多 99 件。", 13));
}

}  // namespace game
