/*
 * Rolls, checks, stores and hands out four-item cache records, and runs the panel that searches
 * them. The static functions work on plain JSON and need no panel; the panel reaches the saved
 * collection through trade and looks up the open record again by cache_id whenever it needs it.
 * open_cache files the record, then tick plays out the lid and after that the search timer. At
 * each expiry it advances "next", grants the item and saves. rebuild redraws every cell from the
 * record, so "next" alone decides where a reopened search goes on.
 */
#include "trade/loot_search.h"

#include <algorithm>
#include <cmath>

#include "data/record_checks.h"
#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/input/sdl_events.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "engine/ui/widgets.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "trade/ledger_world.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

bool LootSearch::valid_item(const json& item) {
    using RecordChecks::at;
    using RecordChecks::whole;
    if (!item.is_object()) return false;
    // Optional, but when present it must be a real boolean, because grant and roll_items read it
    // as one.
    if (item.contains("legacy_reward") && !item["legacy_reward"].is_boolean()) return false;
    const json& kind = at(item, "kind");
    if (!kind.is_string()) return false;
    const std::string& k = kind.get_ref<const std::string&>();
    if (std::find(KINDS.begin(), KINDS.end(), k) == KINDS.end()) return false;
    if (!whole(at(item, "amount"), 1, 10000)) return false;
    // The level later indexes fixed tables, so its range depends on the kind: level 3 passes for
    // gear and fails for bait. Coins and scrap need no level.
    if (k == "bait") return whole(at(item, "level"), 0, 2);
    if (k == "gear") return whole(at(item, "level"), 0, 3);
    return true;
}

bool LootSearch::valid_record(const json& record) {
    using RecordChecks::at;
    if (!record.is_object()) return false;
    if (!at(record, "title").is_string()) return false;
    const json& items = at(record, "items");
    // Exactly four, because tick indexes the list by "next" without checking its size again.
    if (!items.is_array() || items.size() != ITEM_COUNT) return false;
    // The upper bound is included: 4 means all items are taken, and only such a record may be
    // evicted by store.
    if (!RecordChecks::whole(at(record, "next"), 0, ITEM_COUNT)) return false;
    if (record.contains("found") && !RecordChecks::whole(record["found"], 0, 1e15)) return false;
    return std::all_of(items.begin(), items.end(), valid_item);
}

// An empty object passes, while a single bad key or record rejects the whole collection.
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
    // Tested before the size limit, so filing a known cache again neither rerolls it nor pushes
    // another one out.
    if (records.contains(key)) return true;
    // Must come before the eviction below, or a refused key would already have cost an old record.
    if (!RecordChecks::text(json(key), MAX_KEY_CHARS)) return false;
    // The running number of the newest cache; records from before it count as oldest.
    auto found = [](const json& r) {
        return RecordChecks::to_int(RecordChecks::at(r, "found"), 0, int64_t(1e15), 0);
    };
    // Taken before anything is erased, so numbers keep rising even if the newest record is the one
    // evicted: with 7 as the highest, the new cache gets 8 either way.
    int64_t newest = 0;
    for (const json& r : records) newest = std::max(newest, found(r));
    if (records.size() >= MAX_RECORDS) {
        auto oldest = records.end();
        for (auto it = records.begin(); it != records.end(); ++it) {
            // Equal lower and upper bounds let only "next" == 4 through, so a cache with items
            // still to find is never dropped.
            if (!RecordChecks::whole(RecordChecks::at(*it, "next"), ITEM_COUNT, ITEM_COUNT)) continue;
            // The strict comparison keeps the first of several equal numbers, which in a JSON
            // object means the first in key order.
            if (oldest == records.end() || found(*it) < found(*oldest)) oldest = it;
        }
        if (oldest == records.end()) return false;
        records.erase(oldest);
    }
    // The stamp goes on a copy and overwrites any "found" the caller's record already carried.
    json stamped = record;
    stamped["found"] = newest + 1;
    records[key] = std::move(stamped);
    return true;
}

// The order of draws is part of the result: a source that names its scrap uses one draw fewer, so
// the same seed then gives different bait and bonus. The items come out in a form valid_item
// accepts.
LootSearch::json LootSearch::roll_items(const json& source, eng::Rng& random) {
    // A source number clamped as a real before it becomes a count.
    auto amount = [&](const char* key, int fallback) -> int {
        const json& v = RecordChecks::at(source, key);
        if (!v.is_number()) return fallback;
        const double d = v.get<double>();
        // NaN would pass through clamp, and converting it to int is undefined, so it is caught
        // first. For finite numbers, 12.7 becomes 12, 0 becomes 1 and 20000 becomes 10000.
        if (!std::isfinite(d)) return fallback;
        return int(std::floor(std::clamp(d, 1.0, 10000.0)));
    };
    json items = json::array();
    items.push_back({{"kind", "coins"}, {"amount", amount("coins", 60)}});
    // Only a number counts as given scrap; text or a missing value leads to the draw. A number
    // that is not finite gives 1 without drawing.
    const bool has_scrap = RecordChecks::at(source, "scrap").is_number();
    items.push_back(
        {{"kind", "scrap"}, {"amount", has_scrap ? amount("scrap", 1) : int(random.randi_range(1, 3))}});
    const int bait_level = int(random.randi_range(0, 2));
    items.push_back({{"kind", "bait"}, {"level", bait_level}, {"amount", int(random.randi_range(2, 5))}});
    // A draw of 0.03 gives the rod, while 0.05 itself already gives coins.
    if (random.randd() < RARE_ROD_CHANCE) {
        json rod = {{"kind", "gear"}, {"level", 3}, {"amount", 1}};
        const json& legacy = RecordChecks::at(source, "legacy_reward");
        // Written only when true, so an ordinary rod carries no flag and grant pays the ordinary
        // price if it is a duplicate.
        if (legacy.is_boolean() && legacy.get<bool>()) rod["legacy_reward"] = true;
        items.push_back(rod);
    } else {
        items.push_back({{"kind", "coins"}, {"amount", int(random.randi_range(20, 60))}});
    }
    return items;
}


// Changes the player's goods and perhaps the item, but neither "next" nor the save; tick does both
// around the call. Pass the stored item itself, not a copy, or the converted coins will not show
// in the panel. An unknown kind grants nothing and leaves both flags false.
LootSearch::Granted LootSearch::grant(json& item, TradeLedger& ledger, LedgerWorld& world) {
    using RecordChecks::at;
    Granted out;
    const std::string kind = at(item, "kind").is_string() ? item["kind"].get<std::string>() : "";
    const int64_t amount = RecordChecks::to_int(at(item, "amount"), 1, 10000, 1);
    const int level = int(RecordChecks::to_int(at(item, "level"), 0, 3, 0));
    if (kind == "coins") {
        ledger.add_coins(amount);
        out.coin_sound = true;
    } else if (kind == "scrap") {
        // Anything over the cap is lost: 998 in store plus 3 found makes 999.
        world.hooks.set_supply("scrap", std::min(999.0, world.hooks.supply("scrap") + double(amount)));
    } else if (kind == "bait") {
        // The list is read, repaired, changed and written back whole. Padding it to three entries
        // makes sure the index below exists even for a short list.
        json stock = world.hooks.bait_stock();
        if (!stock.is_array()) stock = json::array({0, 0, 0});
        while (stock.size() < 3) stock.push_back(0);
        const int64_t have = RecordChecks::to_int(stock[size_t(std::min(level, 2))], 0, 99, 0);
        // 97 in store plus 5 found makes 99, not 102.
        stock[size_t(std::min(level, 2))] = std::min<int64_t>(99, have + amount);
        world.hooks.set_bait_stock(stock);
    } else if (kind == "gear") {
        // Equal counts as owned. With rod level 2, a level 1 rod pays 80 coins and leaves the
        // level alone; a level 3 rod raises it to 3. With level 3 already owned, another pays 150,
        // or 750 when marked.
        if (world.hooks.gear_level() >= level) {
            const bool legacy = at(item, "legacy_reward").is_boolean() && item["legacy_reward"].get<bool>();
            const int coins = level == 3 && legacy ? LEGACY_ROD_COINS : ROD_COINS[size_t(level)];
            // rebuild takes the presence of this member as the sign that the rod was turned into
            // coins.
            item["converted_coins"] = coins;
            ledger.add_coins(coins);
            out.coin_sound = true;
        } else {
            world.hooks.set_gear_level(level);
        }
        // Set on both paths, so a duplicate dragon rod is announced as well.
        out.rare = level == 3;
    }
    return out;
}

std::string LootSearch::item_title(const json& item) {
    using RecordChecks::at;
    const std::string kind = at(item, "kind").is_string() ? item["kind"].get<std::string>() : "";
    const int64_t amount = RecordChecks::to_int(at(item, "amount"), 1, 10000, 1);
    const int level = int(RecordChecks::to_int(at(item, "level"), 0, 3, 0));
    if (kind == "coins") return eng::format("银币 ×%d", amount);
    if (kind == "scrap") return eng::format("修船木料 ×%d", amount);
    // The level was read with the gear range 0..3, so it is cut to 2 before it indexes the bait
    // table.
    if (kind == "bait") return std::string(TradeCatalog::BAITS[size_t(std::min(level, 2))].title) + " ×" + std::to_string(amount);
    if (kind == "gear") return std::string(TradeCatalog::GEARS[size_t(level)].title);
    return "? 未知物资";
}

// --- the panel ---------------------------------------------------------------------------

LootSearch::LootSearch() : eng::Control("LootSearch") {
    // Seeds the generator that open_cache rolls new caches with.
    random.randomize();
    // Starts hidden and without widgets; the first open_cache builds them.
    hide();
}

LootSearch::~LootSearch() = default;

// Pins the panel to the bottom right corner at a fixed height of 310. The width follows the
// parent: an area 360 wide gives 332, and from 468 upwards it stays at 440. rebuild calls this
// again, so a changed parent size is picked up there.
void LootSearch::place() {
    const eng::Vec2 area = parent_area_size();
    const float width = std::min(440.0f, area.x - 28.0f);
    set_anchors_preset(eng::LayoutPreset::BOTTOM_RIGHT);
    set_offset(eng::SIDE_RIGHT, -14.0f);
    set_offset(eng::SIDE_LEFT, -14.0f - width);
    set_offset(eng::SIDE_BOTTOM, -20.0f);
    set_offset(eng::SIDE_TOP, -20.0f - 310.0f);
}

// Builds the widgets once; later calls return at the flag. Until it has run, the widget pointers
// are null, which is why rebuild checks the same flag.
void LootSearch::construct() {
    if (constructed_) return;
    constructed_ = true;
    set_theme(TradeArt::theme());
    auto* frame = add_child<eng::PanelContainer>("Frame");
    frame->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    auto box = std::make_shared<eng::StyleBoxFlat>();
    box->bg_color = eng::Color(0.06f, 0.15f, 0.13f, 0.94f);
    box->border_color = eng::Color::hex("#f0c86a").with_alpha(0.75f);
    box->set_border_width_all(1.5f);
    for (float& r : box->corner_radius) r = 12.0f;
    box->set_content_margin_all(14.0f);
    frame->add_theme_stylebox_override("panel", box);
    auto* column = frame->add_child<eng::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 8);
    auto* heading = column->add_child<eng::Label>("Heading");
    heading->set_text("沉箱寻物");
    heading->add_theme_font_size_override("font_size", 20);
    heading->add_theme_color_override("font_color", eng::Color::hex("#f0c86a"));
    status_label = column->add_child<eng::Label>("Status");
    status_label->add_theme_font_size_override("font_size", 15);
    auto* grid = column->add_child<eng::GridContainer>(2, "Cells");
    grid->add_theme_constant_override("h_separation", 10);
    grid->add_theme_constant_override("v_separation", 8);
    grid->set_v_size_flags(SIZE_EXPAND_FILL);
    for (size_t i = 0; i < ITEM_COUNT; ++i) {
        auto* cell = grid->add_child<eng::HBoxContainer>("Cell" + std::to_string(i));
        cell->set_h_size_flags(SIZE_EXPAND_FILL);
        cell->add_theme_constant_override("separation", 8);
        cell_icon[i] = cell->add_child<eng::TextureRect>(nullptr, "Icon");
        cell_icon[i]->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        cell_icon[i]->set_custom_minimum_size({40.0f, 40.0f});
        cell_text[i] = cell->add_child<eng::Label>("Text");
        cell_text[i]->add_theme_font_size_override("font_size", 14);
        cell_text[i]->set_h_size_flags(SIZE_EXPAND_FILL);
    }
    progress = column->add_child<eng::ProgressBar>("Search");
    progress->set_min(0.0);
    // The bar runs from 0 to 1 because tick and rebuild set it to search_time divided by
    // SEARCH_SECONDS.
    progress->set_max(1.0);
    progress->set_custom_minimum_size({0.0f, 8.0f});
    auto* buttons = column->add_child<eng::HBoxContainer>("Buttons");
    buttons->add_theme_constant_override("separation", 10);
    action = buttons->add_child<eng::Button>("", "Action");
    action->set_h_size_flags(SIZE_EXPAND_FILL);
    // Pausing keeps search_time, so an item stopped at 0.9 s needs only 0.7 s more. rebuild
    // disables the button while the lid moves or nothing is left.
    action->pressed.connect(this, [this] {
        searching = !searching;
        rebuild();
    });
    close_button = buttons->add_child<eng::Button>("收起 · 保留搜索进度", "Close");
    close_button->set_h_size_flags(SIZE_EXPAND_FILL);
    // With a trade the closing goes through it; close is called directly only when the panel
    // stands alone.
    close_button->pressed.connect(this, [this] {
        if (trade) trade->close_panel();
        else close();
    });
    auto* player = add_child<eng::AudioPlayer>("LootSound");
    sound_ = player;
}

LootSearch::json* LootSearch::record() const {
    json* records = trade && !cache_id.empty() ? trade->loot_records() : nullptr;
    // contains comes first because operator[] on a missing key would insert an empty record into
    // the saved collection. The pointer leads into that live collection, so fetch it again rather
    // than keep it.
    if (!records || !records->is_object() || !records->contains(cache_id)) return nullptr;
    return &(*records)[cache_id];
}

void LootSearch::open_cache(const std::string& id, const std::string& title, const json& source,
                            bool show_model) {
    construct();
    cache_id = id;
    json* records = trade ? trade->loot_records() : nullptr;
    // A known cache keeps its items and its progress; title and source are then ignored.
    if (records && !records->contains(id)) {
        const json rec = {{"title", title}, {"items", roll_items(source, random)}, {"next", 0}};
        if (!store(*records, id, rec)) {
            eng::log_error("loot: no room for cache %s", id);
            if (trade && trade->world) trade->world->show_event("仓库里未搜索的宝箱太多，这只宝箱没能收下");
            // With the id cleared, record returns null, so no later tick can work on a cache that
            // was never filed.
            cache_id.clear();
            return;
        }
        // Saved before the first item is granted, so the rolled contents are already fixed if the
        // game is reloaded.
        if (trade) trade->save();
    }
    const json* rec = record();
    search_time = 0.0;
    // A missing record reads as 4, that is as finished, so the search does not start.
    const int64_t next = rec ? RecordChecks::to_int(RecordChecks::at(*rec, "next"), 0, 4, 0) : 4;
    searching = next < int64_t(ITEM_COUNT);
    // 1.0 means the lid is already open. Only a freshly loaded model of an untouched cache sets it
    // back to 0 below.
    opening_time = 1.0;
    if (eng::mouse_mode() != eng::MouseMode::VISIBLE) eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    place();
    show();
    if (trade) trade->update_deck_equipment();
    if (show_model && trade) {
        // The earlier chest leaves the scene before another is attached, and the pointer is
        // cleared so tick cannot reach the old node.
        if (preview) {
            if (auto* parent = preview->parent()) parent->remove_child(preview);
            preview = nullptr;
        }
        std::string err;
        eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
        std::unique_ptr<eng::Node3D> chest =
            lib ? lib->instantiate(SeaTrade::CACHE_MODEL, &err) : nullptr;
        // Without a model the search still works: preview stays null and opening_time stays at
        // 1.0, so there is no lid to wait for.
        if (chest) {
            chest->set_name("LootPreview");
            TradeArt::apply_model(lib, chest.get());
            preview = trade->attach_chest_to_deck(std::move(chest));
            // A cache resumed at item 2 skips the lid animation and its sound.
            if (next == 0) {
                opening_time = 0.0;
                trade->play_chest_sound("open");
            }
        } else {
            eng::log_error("loot: cannot load %s: %s", SeaTrade::CACHE_MODEL, err);
        }
        trade->frame_salvage(preview);
    }
    // Comes last, because the button and cell texts depend on searching and opening_time as set
    // above.
    rebuild();
}

// Converts a linear volume to decibels, 5 dB down. 1.0 gives -5, 0.5 about -11, and 0 is raised to
// 0.0001, which gives -85 and is then held at -80. Without that minimum the logarithm of 0 would
// be minus infinity.
float LootSearch::grant_db(double sfx_volume) {
    return float(std::max(GRANT_FLOOR_DB, 20.0 * std::log10(std::max(sfx_volume, 0.0001)) - 5.0));
}

void LootSearch::play_grant(bool coins) {
    if (!sound_) return;
    double volume = 1.0;
    // Read at each grant, so a changed setting takes effect with the next item.
    if (const GameSettings* s = GameSettings::find(this)) volume = s->values.get_real("sfx_volume");
    sound_->load(coins ? "assets/audio/loot/coins.wav" : "assets/audio/fishing/hook.wav");
    sound_->set_volume_db(grant_db(volume));
    sound_->play();
}

std::string LootSearch::rare_find_text() const {
    const GameSettings* s = GameSettings::find(this);
    const std::string inspect = s ? s->key_label(World::CMD_NEARBY) : std::string("F");
    const std::string special = s ? s->key_label(eng::key::SHIFT) : std::string("Shift");
    // The inspection key fills the first and third place; without settings the keys read F, Shift
    // and F.
    return eng::format(RARE_FIND, inspect, special, inspect);
}

// Works in two phases: while the lid moves, the early return keeps that time out of the search. A
// hidden panel does not advance at all.
void LootSearch::tick(double delta) {
    if (!is_visible()) return;
    if (trade) trade->frame_salvage(preview);
    if (opening_time < 1.0) {
        opening_time = std::min(1.0, opening_time + delta / LID_SECONDS);
        if (preview)
            if (auto* lid = dynamic_cast<eng::Node3D*>(preview->find_child("LidPivot"))) {
                const double u = opening_time;
                // The factor u²(3 - 2u) starts and ends gently: halfway it is 0.5, for -0.675 rad,
                // and at the end the lid stands at -1.35 rad, about 77 degrees.
                lid->set_basis(eng::rotation_x(float(-1.35 * u * u * (3.0 - 2.0 * u))));
            }
        // Redraws once as the lid finishes, which enables the button and shows the search text.
        if (opening_time >= 1.0) rebuild();
        return;
    }
    if (!searching) return;
    json* rec = record();
    if (!rec) {
        searching = false;
        return;
    }
    int64_t next = RecordChecks::to_int(RecordChecks::at(*rec, "next"), 0, 4, 0);
    if (next >= int64_t(ITEM_COUNT)) {
        searching = false;
        rebuild();
        return;
    }
    search_time += delta;
    if (progress) progress->set_value(std::min(1.0, search_time / SEARCH_SECONDS));
    if (search_time < SEARCH_SECONDS) return;
    // The excess is dropped rather than carried over, so one long frame grants at most one item.
    search_time = 0.0;
    if (progress) progress->set_value(0.0);
    // A reference into the saved record, so what grant writes into it is saved too. "next" moves
    // on before the grant and the save, so the save holds the item as taken along with the goods.
    json& item = (*rec)["items"][size_t(next)];
    (*rec)["next"] = next + 1;
    if (trade && trade->ledger && trade->ledger_world) {
        const Granted g = grant(item, *trade->ledger, *trade->ledger_world);
        play_grant(g.coin_sound);
        if (g.rare && trade->world) trade->world->show_event(rare_find_text());
        trade->save();
    }
    if (next + 1 >= int64_t(ITEM_COUNT)) searching = false;
    rebuild();
}

// Leaves the record and cache_id alone. The time spent on the current item is not kept, since
// open_cache starts it again from zero.
void LootSearch::close() {
    searching = false;
    if (sound_) sound_->stop();
    if (preview) {
        if (auto* parent = preview->parent()) parent->remove_child(preview);
        preview = nullptr;
    }
    hide();
    if (trade) trade->update_deck_equipment();
}

void LootSearch::rebuild() {
    if (!constructed_) return;
    place();
    const json* rec = record();
    const std::string title = rec && RecordChecks::at(*rec, "title").is_string() ? (*rec)["title"].get<std::string>() : "";
    // Without a record this reads 0, so the panel shows an empty title and four unknown cells.
    const int64_t next = rec ? RecordChecks::to_int(RecordChecks::at(*rec, "next"), 0, 4, 0) : 0;
    status_label->set_text(eng::format("%s · %d / 4", title, next));
    for (size_t i = 0; i < ITEM_COUNT; ++i) {
        const json item = rec && (*rec)["items"].is_array() && i < (*rec)["items"].size() ? (*rec)["items"][i] : json();
        // Cells below "next" show their contents, the rest look alike whatever they hold. With
        // "next" at 2, cells 0 and 1 are revealed, cell 2 may read as being searched and cell 3
        // stays unknown.
        if (int64_t(i) < next) {
            const std::string kind = RecordChecks::at(item, "kind").is_string() ? item["kind"].get<std::string>() : "";
            const int level = int(RecordChecks::to_int(RecordChecks::at(item, "level"), 0, 3, 0));
            // Bait and gear have icons of their own, named by catalog id, and replace this first
            // choice below.
            std::string icon = kind == "coins" ? "coin" : kind == "scrap" ? "scrap" : "chest";
            if (kind == "bait") icon = std::string(TradeCatalog::BAITS[size_t(std::min(level, 2))].id);
            if (kind == "gear") icon = std::string(TradeCatalog::GEARS[size_t(level)].id);
            cell_icon[i]->set_texture(TradeArt::texture(cell_icon[i], icon));
            cell_icon[i]->set_modulate(eng::Color::white());
            const bool converted = item.contains("converted_coins");
            cell_text[i]->set_text(item_title(item) + "\n" +
                                   (converted ? eng::format("重复折银 +%d", RecordChecks::to_int(item["converted_coins"], 0, 100000, 0))
                                              : std::string("已收好")));
            cell_text[i]->add_theme_color_override(
                "font_color", kind == "gear" ? eng::Color::hex(TradeCatalog::RARITY_COLORS[size_t(level)])
                                             : eng::Color::hex("#cfded6"));
        } else {
            cell_icon[i]->set_texture(TradeArt::texture(cell_icon[i], "chest"));
            cell_icon[i]->set_modulate(eng::Color(0.35f, 0.38f, 0.36f, 1.0f));
            cell_text[i]->set_text(int64_t(i) == next && searching && opening_time >= 1.0 ? "搜索中…" : "? 未知物资");
            cell_text[i]->add_theme_color_override("font_color", eng::Color::hex("#9fb5aa"));
        }
    }
    progress->set_value(std::min(1.0, search_time / SEARCH_SECONDS));
    const bool done = next >= int64_t(ITEM_COUNT);
    const bool lid = opening_time < 1.0;
    action->set_disabled(done || lid);
    // The order matters: a moving lid hides the other states, and a finished cache never offers to
    // continue.
    action->set_text(lid ? "打开箱盖…" : done ? "搜索完成" : searching ? "暂停搜索" : "继续搜索");
}

}  // namespace game
