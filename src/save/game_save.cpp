// The whole-game save: building its document from the trade ledger and the world's records,
// checking every rule before anything changes, applying it with the migrations of older
// versions, writing and reading the main save file, and the two-phase daily payments into it.
#include "save/game_save.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "codex/aquarium_decor.h"
#include "codex/aquarium_stock.h"
#include "data/boat_catalog.h"
#include "data/economy_account.h"
#include "data/save_disk.h"
#include "data/fish_catalog.h"
#include "data/gift_catalog.h"
#include "data/line_reels.h"
#include "data/quest_validation.h"
#include "data/record_checks.h"
#include "data/save_io.h"
#include "data/trade_catalog.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/write_queue.h"
#include "quests/daily_tasks.h"
#include "story/story_catalog.h"
#include "trade/boat_storage.h"
#include "trade/ledger_world.h"
#include "trade/loot_search.h"
#include "trade/npc_bonds.h"
#include "trade/trade_ledger.h"
#include "volume_two/diary_photos.h"
#include "volume_two/volume_two_state.h"
#include "world/clock_state.h"
#include "world/fleet_state.h"
#include "world/navigation_state.h"
#include "world/storage_state.h"

namespace game {

using json = nlohmann::json;

namespace {

// This limit covers both the saved list of fish and the number of fish made from the bare count of
// a version 1 document.
constexpr size_t MAX_HOLD = 999;
constexpr size_t MAX_RECEIPT_CHARS = 100;
constexpr size_t MAX_SAVED_AT_CHARS = 40;

using RecordChecks::at;
using RecordChecks::finite;
using RecordChecks::is_true;
using RecordChecks::real;

// Anything that is not an object simply lacks the key, so nested blocks can be asked without a
// type check. A key that holds null counts as present.
bool has(const json& obj, const char* key) {
    return obj.is_object() && obj.contains(key);
}

// Id sets are stored as objects of id to true. The restore asks for a true value by id, so an
// absent id and one marked false both mean "not in the set".
json true_set(const std::set<std::string>& ids) {
    json out = json::object();
    for (const auto& id : ids) out[id] = true;
    return out;
}

json object_or_empty(const json& v) {
    return v.is_object() ? v : json::object();
}

// The older commission reward, fixed into a commission carried over from an older save.
int64_t legacy_quest_reward(const json& quest) {
    if (has(quest, "locked_reward"))
        return RecordChecks::to_int(at(quest, "locked_reward"), 0, 100000, 0);
    // A flat 40 is the answer for a commission that is not for fish, is not directed, or names a
    // species the catalogue does not know.
    if (at(quest, "kind") != "fish" || !is_true(at(quest, "directed"))) return 40;
    const auto& sp = FishCatalog::species_by_id(at(quest, "species").get<std::string>());
    if (sp.id.empty()) return 40;
    // The reward is based on the smallest length and weight of the species, whatever fish is
    // handed in later.
    json smallest = {
        {"species", std::string(sp.id)}, {"length", sp.length.min}, {"weight", sp.weight.min}};
    double price = FishCatalog::legacy_sale_price(smallest);
    double factor = RecordChecks::to_int(at(quest, "island"), 0, 4, 0) == 0 ? 1.65 : 1.35;
    // Rounded up to the next multiple of 5. A price of 20 on island 1 gives 20 × 1.35 + 45 = 72,
    // so 75; on island 0 it gives 78, so 80. With batch terms and an amount of 3, that 80 becomes
    // 240.
    int64_t reward = static_cast<int64_t>(std::ceil((price * factor + 45.0) / 5.0)) * 5;
    if (is_true(at(quest, "batch_terms")))
        reward *= RecordChecks::to_int(at(quest, "amount"), 1, 5, 1);
    return std::clamp<int64_t>(reward, 0, 100000);
}

// A fish of the hold rebuilt from the keys the game keeps; others are dropped.
json rebuilt_fish(const json& f, bool older_than_ten) {
    json fish = json::object();
    fish["uid"] = f["uid"];
    fish["species"] = f["species"];
    fish["length"] = f["length"];
    fish["weight"] = f["weight"];
    fish["shiny"] = is_true(at(f, "shiny"));
    // A fish from before version 10 has its older sale price fixed on it, within 1 to 100000. From
    // version 10 on, only a fish that already carries such a value keeps it, so the price survives
    // further saves while newer fish have none.
    if (older_than_ten) {
        fish["legacy_value"] = std::clamp(FishCatalog::legacy_sale_price(fish), 1, 100000);
    } else if (has(f, "legacy_value")) {
        fish["legacy_value"] = RecordChecks::to_int(f["legacy_value"], 1, 100000, 1);
    }
    return fish;
}

// The story record with the volume-two records it carries.
bool valid_story(const json& story) {
    if (!StoryCatalog::valid(story)) return false;
    if (has(story, "volume_two") && !VolumeTwoState::valid(story["volume_two"])) return false;
    return !has(story, "diary_photos") || DiaryPhotos::valid(story["diary_photos"]);
}

// Why a document was refused goes to the log, so a broken file can be diagnosed.
bool refuse(const char* why) {
    // Returning false lets a check log its reason and leave in one statement.
    eng::log_warning("Save document refused (%s)", why);
    return false;
}

// A photo whose header is sound but whose picture cannot be shown goes on its own; the rest
// of the voyage loads. The story is copied only then.
void restore_story_without_broken_photos(const json& story, WorldSaveHooks& world) {
    std::vector<std::string> broken;
    if (has(story, "diary_photos")) broken = DiaryPhotos::undecodable(story["diary_photos"]);
    if (broken.empty()) {
        world.restore_story(story);
        return;
    }
    json kept = story;
    for (const std::string& key : broken) {
        kept["diary_photos"].erase(key);
        eng::log_warning("Diary photo '%s' cannot be decoded: dropped, the rest of the save kept",
                         key);
    }
    world.restore_story(kept);
}

}  // namespace

// What check_document works out and restore uses again: the version and the rebuilt hold. After a
// refusal it may be half filled, and restore then drops it.
struct GameSave::RestorePlan {
    int version = 10;
    json hold = json::array();
};

// Each part must be present and sound: the version exactly 1, the elapsed time within the map
// interval, legacy maps known to the catalogue and marked true, and the receipt a text of at most
// 100 characters. A missing receipt fails too, since it is not a string.
bool GameSave::valid_economy(const json& value) {
    if (!value.is_object()) return false;
    const json& v = at(value, "version");
    if (!v.is_number() || v.get<double>() != 1.0) return false;
    const json& elapsed = at(value, "map_elapsed");
    if (!finite(elapsed) || elapsed.get<double>() < 0.0 ||
        elapsed.get<double>() > TradeLedger::MAP_INTERVAL)
        return false;
    const json& legacy = at(value, "legacy_maps");
    if (!legacy.is_object()) return false;
    for (const auto& [k, t] : legacy.items())
        if (TradeCatalog::treasure(k).id.empty() || !is_true(t)) return false;
    const json& receipt = at(value, "receipt");
    if (!receipt.is_string() ||
        eng::json_util::text_length(receipt.get_ref<const std::string&>()) > MAX_RECEIPT_CHARS)
        return false;
    return true;
}

json GameSave::snapshot(LedgerWorld& world) {
    // This comes before the ledger is read, so whatever the book changes there is already in the
    // document. Only the world root does it.
    if (CoinBook* book = world.peer<CoinBook>(); book && world.hooks.is_world_root()) book->observe_money();
    json cargo = json::object();
    json hold = world.hooks.fish_hold();
    if (!hold.is_array()) hold = json::array();
    // The count is taken from the very array that is saved, and before that array is moved away,
    // because check_document refuses a document in which the two differ.
    cargo["fish_count"] = hold.size();
    // JSON cannot hold NaN or infinity, and check_document demands a finite number for each of
    // these keys, so such a value is written as 0 to keep the file loadable.
    for (const char* key : {"scrap", "fuel", "hunger", "thirst", "hull", "medicines"}) {
        double v = world.hooks.supply(key);
        cargo[key] = std::isfinite(v) ? v : 0.0;
    }
    cargo["fish_hold"] = std::move(hold);
    // Three counts within 0..99, so the game never writes a stock its restore refuses.
    json bait = world.hooks.bait_stock();
    json counts = json::array();
    // A missing or non-numeric count becomes 0, a fraction is cut and the rest is limited: 3.7 is
    // saved as 3 and 120 as 99.
    for (size_t i = 0; i < 3; ++i) {
        double n =
            bait.is_array() && i < bait.size() && bait[i].is_number() ? bait[i].get<double>() : 0.0;
        counts.push_back(eng::json_util::to_int_clamped(
            std::trunc(eng::json_util::clamp_double(n, 0.0, 99.0)), 0, 99));
    }
    cargo["bait_stock"] = std::move(counts);
    cargo["gear_level"] = std::clamp(world.hooks.gear_level(), 0, 3);
    const double damage = world.hooks.supply("hull_damage");
    cargo["hull_damage"] = std::isfinite(damage) ? damage : 0.0;

    json doc = json::object();
    doc["version"] = SAVE_VERSION;
    doc["coins"] = ledger.stored_coins;
    doc["maps"] = true_set(ledger.maps);
    doc["opened"] = true_set(ledger.opened);
    doc["visited"] = true_set(visited);
    json rep = json::object();
    for (const auto& [shop, r] : ledger.reputation) rep[shop] = r;
    doc["reputation"] = std::move(rep);
    doc["upgrades"] = true_set(ledger.upgrades);
    doc["discovered"] = true_set(ledger.discovered);
    doc["cargo"] = std::move(cargo);
    doc["shiny_discovered"] = true_set(ledger.shiny_discovered);
    doc["aquarium_fish"] = aquarium_fish;
    doc["aquarium_decor"] = aquarium_decor;
    // Ids the catalogue does not know are left out, because valid_economy would refuse the whole
    // document over one of them.
    json legacy = json::object();
    for (const auto& id : ledger.legacy_maps)
        if (!TradeCatalog::treasure(id).id.empty()) legacy[id] = true;
    // The elapsed time is limited to the range valid_economy accepts. The id of the last payment
    // goes into the same file as the coins, so after a reload apply_economy_reward still knows
    // that this payment has been made.
    doc["economy"] = {{"version", 1},
                      {"map_elapsed", eng::json_util::clamp_double(ledger.map_elapsed, 0.0,
                                                                   TradeLedger::MAP_INTERVAL)},
                      {"legacy_maps", std::move(legacy)},
                      {"receipt", last_economy_receipt}};
    doc["npc_bonds"] = {{"levels", ledger.bonds_levels}, {"gift_days", ledger.bonds_gift_days}};
    doc["gift_stock"] = ledger.gift_stock;
    doc["line_reels"] = ledger.line_reels;
    doc["bounty_reward"] = bounty_reward.snapshot();
    doc["daily_tasks"] = daily_state;
    doc["dragon_trial_casts"] = dragon_trial.remaining;
    doc["henglan_unlocked"] = henglan_unlocked;
    doc["christmas_unlocked"] = christmas_unlocked;
    // Each position becomes an array of two numbers, the form in which restore reads it back by
    // index.
    json positions = json::object();
    for (const auto& [id, p] : ledger.treasure_positions)
        positions[id] = json::array({p.first, p.second});
    json generations = json::object();
    for (const auto& [id, g] : ledger.treasure_generations) generations[id] = g;
    doc["treasure_cycle"] = {{"cycle", ledger.map_cycle},
                             {"refresh_day", ledger.merchant_map_refresh_day},
                             {"stock", ledger.map_stock},
                             {"positions", std::move(positions)},
                             {"generations", std::move(generations)}};
    doc["loot_records"] = loot_records;
    doc["fleet"] = world.hooks.fleet_state();
    doc["story"] = world.hooks.story_state();
    doc["clock"] = world.hooks.clock_state();
    doc["quest"] = world.hooks.quest_state();
    doc["storage"] = world.hooks.storage_state();
    doc["navigation"] = world.hooks.navigation_state();
    doc["saved_at"] = eng::local_datetime_text();
    return doc;
}

// Checks the document from end to end and fills the plan without touching the game, which is why
// it is const. The first broken rule is logged and refuses the whole document. Later checks lean
// on earlier ones, so their order matters: several values are read without a type check because a
// rule above has already proved their type.
bool GameSave::check_document(const json& data, RestorePlan& plan) const {
    if (!data.is_object()) return refuse("not an object");
    // The slot page shows it: a date and time, nothing longer.
    if (has(data, "saved_at") &&
        (!data["saved_at"].is_string() ||
         eng::json_util::text_length(data["saved_at"].get_ref<const std::string&>()) >
             MAX_SAVED_AT_CHARS))
        return refuse("saved_at is not a short date text");
    if (has(data, "dragon_trial_casts") && !DragonRodTrial::valid(data["dragon_trial_casts"]))
        return refuse("dragon rod casts");
    // A missing version, a fraction, or a number above SAVE_VERSION, such as a newer game would
    // write, is refused here, before the rules that depend on the version.
    if (!RecordChecks::whole(at(data, "version"), 1, SAVE_VERSION))
        return refuse("unknown version");
    plan.version = static_cast<int>(data["version"].get<double>());
    // The economy block is required from version 10 and the bounty reward from version 9. A bounty
    // reward found in an older document is still checked.
    if (plan.version >= 10 && !valid_economy(at(data, "economy"))) return refuse("economy block");
    if (plan.version >= 9 && !has(data, "bounty_reward")) return refuse("bounty reward missing");
    if (has(data, "bounty_reward") && !BountyReward::valid(data["bounty_reward"]))
        return refuse("bounty reward");
    if (has(data, "daily_tasks") && !DailyTasks::valid(data["daily_tasks"]))
        return refuse("daily tasks");
    for (const char* key : {"henglan_unlocked", "christmas_unlocked"})
        if (has(data, key) && !data[key].is_boolean()) return refuse("unlock flag not a boolean");
    // Treasure cycle, loot and fleet.
    if (has(data, "treasure_cycle") && !TradeLedger::valid_treasure_cycle(data["treasure_cycle"]))
        return refuse("treasure cycle");
    if (has(data, "loot_records") && !LootSearch::valid_records(data["loot_records"]))
        return refuse("loot records");
    // Both arms lvalues, so the saved block is referenced rather than copied.
    const json initial_fleet = has(data, "fleet") ? json() : FleetState::initial();
    const json& fleet = has(data, "fleet") ? data["fleet"] : initial_fleet;
    if (!BoatCatalog::valid_state(fleet)) return refuse("fleet");
    // The blocks every version has, and the optional maps.
    for (const char* key : {"maps", "opened", "visited", "cargo"})
        if (!at(data, key).is_object()) return refuse("required block not an object");
    for (const char* key : {"upgrades", "reputation", "discovered", "shiny_discovered"})
        if (has(data, key) && !data[key].is_object()) return refuse("optional block not an object");
    // A mark of false is accepted here and simply means not seen; any other type refuses the
    // document.
    if (has(data, "shiny_discovered"))
        for (const auto& [k, v] : data["shiny_discovered"].items())
            if (!v.is_boolean()) return refuse("shiny mark not a boolean");
    // Sub-records, each by its own rule.
    if (has(data, "quest") && !QuestValidation::valid_quest(data["quest"]))
        return refuse("commission");
    if (has(data, "story") && !valid_story(data["story"])) return refuse("story");
    if (has(data, "npc_bonds") && !NpcBonds::valid(data["npc_bonds"])) return refuse("friendships");
    if (has(data, "gift_stock") && !GiftCatalog::valid_stock(data["gift_stock"]))
        return refuse("gift stock");
    if (has(data, "line_reels") && !LineReels::valid(data["line_reels"]))
        return refuse("line reels");
    // The world records checked against the saved fleet.
    if (has(data, "storage")) {
        // The rules of the reserve hold depend on the cargo space of the active boat. Reading the
        // boat's id as a string relies on the fleet having passed its check above, so this must
        // stay after it.
        double base = BoatCatalog::boat(fleet["active"].get<std::string>()).cargo;
        if (!BoatStorage::valid_state(data["storage"], base)) return refuse("reserve hold");
    }
    if (has(data, "navigation") && !NavigationState::valid(data["navigation"]))
        return refuse("navigation");
    if (has(data, "clock") && !ClockState::valid(data["clock"])) return refuse("clock");
    // Money.
    const json& rep = at(data, "reputation");
    for (const auto& shop : TradeCatalog::SHOPS) {
        // Only an absent value stands for 0; a null that is present is not a number.
        const std::string id(shop.id);
        if (has(rep, id.c_str()) && !finite(rep[id])) return refuse("reputation not a number");
    }
    // Only a finite number is asked for; the range of 0 to MAX_SAVED_COINS is dealt with when
    // restore converts the value.
    if (!finite(at(data, "coins"))) return refuse("coins not a number");
    // Cargo and the fish hold.
    const json& cargo = data["cargo"];
    if (has(cargo, "bait_stock")) {
        const json& b = cargo["bait_stock"];
        if (!b.is_array() || b.size() != 3) return refuse("bait stock not three counts");
        for (const json& n : b)
            if (!RecordChecks::whole(n, 0, 99)) return refuse("bait count");
    }
    if (has(cargo, "gear_level") && !RecordChecks::whole(cargo["gear_level"], 0, 3))
        return refuse("rod level");
    // All seven amounts must be there, in each version, since restore reads them without asking
    // again. Their ranges are not a reason to refuse; restore limits them.
    for (const char* key : {"fish_count", "scrap", "fuel", "hunger", "thirst", "hull", "medicines"})
        if (!finite(at(cargo, key))) return refuse("cargo amount not a number");
    if (has(cargo, "hull_damage")) {
        bool reinforced = is_true(at(at(data, "upgrades"), "hull_reinforced"));
        const json& d = cargo["hull_damage"];
        // The limit depends on an upgrade in the same document: damage of 90 passes with
        // hull_reinforced and is refused without it. This is why restore can use the wider limit
        // of 110.
        if (!finite(d) || d.get<double>() < 0.0 || d.get<double>() > (reinforced ? 110.0 : 75.0))
            return refuse("hull damage");
    }
    plan.hold = json::array();
    // From version 2 the fish themselves are saved; version 1 has only their number.
    if (plan.version >= 2) {
        const json& hold = at(cargo, "fish_hold");
        if (!hold.is_array() || hold.size() > MAX_HOLD)
            return refuse("fish hold not a list of at most 999");
        // The count was shown to be a finite number above, so it can be read as a double and
        // compared without a further check.
        if (cargo["fish_count"].get<double>() != static_cast<double>(hold.size()))
            return refuse("fish count differs from the hold");
        std::set<std::string> uids;
        // Each fish must pass the catalogue's rules before its uid is read as a string. Inserting
        // into the set reports a uid seen before, and one repeat refuses the whole document.
        for (const json& f : hold) {
            if (!FishCatalog::valid_catch(f)) return refuse("fish");
            if (!uids.insert(f["uid"].get<std::string>()).second)
                return refuse("fish uid repeated");
            plan.hold.push_back(rebuilt_fish(f, plan.version < 10));
        }
    } else {
        // A version 1 document gets as many fish as it counted, up to 999, all made with the same
        // arguments and with the older sale price fixed on each. A count of 12 gives a hold of
        // twelve.
        int64_t n = RecordChecks::to_int(cargo["fish_count"], 0, static_cast<int64_t>(MAX_HOLD), 0);
        for (int64_t i = 0; i < n; ++i) {
            json fish = FishCatalog::make_catch(0, 33.0, 0.75);
            fish["legacy_value"] = std::clamp(FishCatalog::legacy_sale_price(fish), 1, 100000);
            plan.hold.push_back(std::move(fish));
        }
    }
    // The aquarium, against the restored hold.
    if (has(data, "aquarium_decor") && !AquariumDecor::valid(data["aquarium_decor"]))
        return refuse("aquarium decor");
    const json no_aquarium = json::array();
    const json& aquarium = has(data, "aquarium_fish") ? data["aquarium_fish"] : no_aquarium;
    // The aquarium is checked against the rebuilt hold, not the raw list, so it has to come after
    // both branches above. A document without an aquarium is checked as an empty list.
    if (!AquariumStock::valid(aquarium, plan.hold)) return refuse("aquarium fish");
    return true;
}

// Nothing changes until the whole document has passed, and with validate_only nothing changes at
// all. Beyond that point there is no way to refuse, so the steps below index checked blocks
// directly and put defaults in place of many that are absent.
bool GameSave::restore(const json& data, LedgerWorld& world, bool validate_only) {
    RestorePlan plan;
    if (!check_document(data, plan)) return false;
    if (validate_only) return true;
    const bool older = plan.version < 10;
    const json& cargo = data["cargo"];

    // Aquarium.
    aquarium_fish = has(data, "aquarium_fish") ? data["aquarium_fish"] : json::array();
    aquarium_decor = object_or_empty(at(data, "aquarium_decor"));
    // Economy: an older document's economy block was never checked, so only its sound parts count.
    const json& economy_block = at(data, "economy");
    ledger.map_elapsed =
        real(at(economy_block, "map_elapsed"), 0.0, TradeLedger::MAP_INTERVAL, 0.0);
    ledger.legacy_maps.clear();
    // A named copy is needed here: items() refers to the object it is called on, so a temporary
    // would be gone while the loop still runs. The same holds for positions and generations below.
    const json legacy_block = object_or_empty(at(economy_block, "legacy_maps"));
    for (const auto& [k, v] : legacy_block.items())
        if (is_true(v) && !TradeCatalog::treasure(k).id.empty()) ledger.legacy_maps.insert(k);
    last_economy_receipt.clear();
    if (const json& r = at(economy_block, "receipt");
        r.is_string() &&
        eng::json_util::text_length(r.get_ref<const std::string&>()) <= MAX_RECEIPT_CHARS)
        last_economy_receipt = r.get<std::string>();
    // An older document: its unopened maps become legacy maps.
    if (older) {
        // Unopened means marked in maps and not in opened. With maps a and b, and b opened, only a
        // is added.
        for (const auto& row : TradeCatalog::TREASURES) {
            std::string key(row.id);
            if (is_true(at(data["maps"], key.c_str())) && !is_true(at(data["opened"], key.c_str())))
                ledger.legacy_maps.insert(key);
        }
    }
    // Unlocks.
    henglan_unlocked = is_true(at(data, "henglan_unlocked"));
    christmas_unlocked = is_true(at(data, "christmas_unlocked"));
    // Bounty reward.
    bounty_reward.restore(object_or_empty(at(data, "bounty_reward")));
    // Daily tasks.
    daily_state = DailyTasks::restored(object_or_empty(at(data, "daily_tasks")));
    // Line reels.
    if (has(data, "line_reels")) {
        // Rebuilt from the two known keys, so anything else in the saved block is dropped.
        json reels = json::object();
        reels["owned"] = json::array();
        for (const json& l : data["line_reels"]["owned"])
            reels["owned"].push_back(RecordChecks::to_int(l, 0, 3, 0));
        reels["equipped"] = RecordChecks::to_int(data["line_reels"]["equipped"], 0, 3, 0);
        ledger.line_reels = std::move(reels);
    } else {
        ledger.line_reels = LineReels::initial();
    }
    // Story.
    // Not through ?: with a temporary, which would copy the whole story (photos and all).
    if (has(data, "story")) {
        restore_story_without_broken_photos(data["story"], world.hooks);
    } else {
        world.hooks.restore_story(StoryCatalog::initial());
    }
    // Coins.
    ledger.stored_coins = RecordChecks::to_int(data["coins"], 0, TradeLedger::MAX_SAVED_COINS, 0);
    // Dragon rod trial.
    dragon_trial.restore(has(data, "dragon_trial_casts") ? data["dragon_trial_casts"] : json(0));
    // Friendships.
    json bonds = NpcBonds::initial();
    // The initial record is the base, and only a list that is present replaces its part, so a
    // document without friendships starts them afresh.
    const json& saved_bonds = at(data, "npc_bonds");
    for (const char* key : {"levels", "gift_days"}) {
        if (!at(saved_bonds, key).is_array()) continue;
        json list = json::array();
        for (const json& v : saved_bonds[key])
            list.push_back(RecordChecks::to_int(v, -1, 999999, 0));
        bonds[key] = std::move(list);
    }
    ledger.bonds_levels = bonds["levels"];
    ledger.bonds_gift_days = bonds["gift_days"];
    // Gift stock.
    ledger.gift_stock = object_or_empty(at(data, "gift_stock"));
    // Maps, opened caches and visited shops are rebuilt below.
    ledger.maps.clear();
    ledger.opened.clear();
    visited.clear();
    // Reputation.
    ledger.reputation.clear();
    // The catalogue drives the loop, not the document: each known shop gets an entry, 0 if none
    // was saved, and unknown ids fall away.
    for (const auto& shop : TradeCatalog::SHOPS) {
        std::string id(shop.id);
        ledger.reputation[id] =
            RecordChecks::to_int(at(at(data, "reputation"), id.c_str()), 0, 999, 0);
    }
    // Loot records: an older gear reward is marked, an unreachable one becomes coins.
    loot_records = object_or_empty(at(data, "loot_records"));
    for (auto& [key, rec] : loot_records.items()) {
        (void)key;
        json& items = rec["items"];
        if (older)
            for (json& item : items)
                if (at(item, "kind") == "gear") item["legacy_reward"] = true;
        // Items before next are left as they are; from there on, gear below level 3 or without a
        // level turns into 40 coins. With next at 1 and gear of levels 1, 2 and 3, only the second
        // item changes.
        int64_t next = RecordChecks::to_int(at(rec, "next"), 0, 4, 0);
        for (size_t i = static_cast<size_t>(next); i < items.size(); ++i) {
            json& item = items[i];
            if (at(item, "kind") == "gear" && RecordChecks::to_int(at(item, "level"), 0, 99, 0) < 3)
                item = json{{"kind", "coins"}, {"amount", 40}};
        }
    }
    // Treasure cycle.
    const json cycle = object_or_empty(at(data, "treasure_cycle"));
    // A document without a cycle gets −1 here, refresh day 1 and empty lists.
    ledger.map_cycle = RecordChecks::to_int(at(cycle, "cycle"), -1, 1000000, -1);
    ledger.merchant_map_refresh_day = RecordChecks::to_int(at(cycle, "refresh_day"), 1, 7000008, 1);
    ledger.map_stock.clear();
    if (at(cycle, "stock").is_array())
        for (const json& s : cycle["stock"]) ledger.map_stock.push_back(s.get<std::string>());
    ledger.treasure_positions.clear();
    const json positions = object_or_empty(at(cycle, "positions"));
    for (const auto& [id, p] : positions.items())
        ledger.treasure_positions[id] = {p[0].get<double>(), p[1].get<double>()};
    ledger.treasure_generations.clear();
    const json generations = object_or_empty(at(cycle, "generations"));
    for (const auto& [id, g] : generations.items())
        ledger.treasure_generations[id] = RecordChecks::to_int(g, 0, 1000000, 0);
    // Upgrades.
    ledger.upgrades.clear();
    // Only upgrades the catalogue knows are taken over; the set built here is what the boat gets a
    // few lines below.
    for (const auto& row : TradeCatalog::UPGRADES) {
        std::string id(row.id);
        if (is_true(at(at(data, "upgrades"), id.c_str()))) ledger.upgrades.insert(id);
    }
    // The boat: upgrades, fleet, hull damage, last impact.
    world.hooks.reset_boat_upgrades();
    // The order counts: the reset comes first, then the fleet, then the upgrades of this document,
    // so that the reset cannot undo what has just been applied.
    world.hooks.restore_fleet(has(data, "fleet") ? data["fleet"] : FleetState::initial());
    for (const auto& row : TradeCatalog::UPGRADES)
        if (ledger.upgrades.count(std::string(row.id))) world.hooks.apply_boat_upgrade(std::string(row.id));
    world.hooks.restore_hull_damage(real(at(cargo, "hull_damage"), 0.0, 110.0, 0.0));
    world.hooks.reset_impact();
    // Fish seen.
    ledger.discovered.clear();
    ledger.shiny_discovered.clear();
    for (const auto& sp : FishCatalog::SPECIES) {
        std::string id(sp.id);
        if (is_true(at(at(data, "discovered"), id.c_str()))) ledger.discovered.insert(id);
        if (is_true(at(at(data, "shiny_discovered"), id.c_str()))) ledger.discover(id, true);
    }
    // Fish in the hold count as seen even if the lists leave them out. Those lists are optional,
    // so a document may carry a hold and no record of what was discovered.
    for (const json& f : plan.hold)
        ledger.discover(f["species"].get<std::string>(), is_true(f["shiny"]));
    // Maps and opened caches.
    for (const auto& row : TradeCatalog::TREASURES) {
        std::string id(row.id);
        if (is_true(at(data["maps"], id.c_str()))) ledger.maps.insert(id);
        // An opened cache wins over its map: an id marked in both ends up in opened only.
        if (is_true(at(data["opened"], id.c_str()))) {
            ledger.opened.insert(id);
            ledger.maps.erase(id);
        }
    }
    // Visited shops.
    for (const auto& shop : TradeCatalog::SHOPS) {
        std::string id(shop.id);
        if (is_true(at(data["visited"], id.c_str()))) visited.insert(id);
    }
    // Supplies.
    for (const char* key : {"scrap", "medicines"})
        world.hooks.set_supply(key, static_cast<double>(RecordChecks::to_int(cargo[key], 0, 999, 0)));
    // The capacity is asked for after the fleet and upgrades are in place, so a limit that depends
    // on them is the restored boat's and not the previous one's.
    for (const char* key : {"fuel", "hunger", "thirst", "hull"})
        world.hooks.set_supply(key, real(cargo[key], 0.0, ledger.supply_capacity(world, key), 0.0));
    // Hold.
    world.hooks.set_fish_hold(plan.hold);
    // Bait and rod (world root only).
    if (plan.version >= 3 && world.hooks.is_world_root()) {
        // Before version 3, or outside the world root, bait and rod keep their current values. A
        // document without a bait list leaves the bait alone too.
        if (at(cargo, "bait_stock").is_array() && cargo["bait_stock"].size() == 3) {
            json counts = json::array();
            for (const json& n : cargo["bait_stock"])
                counts.push_back(RecordChecks::to_int(n, 0, 99, 0));
            world.hooks.set_bait_stock(counts);
        }
        // A missing level becomes 1, not 0.
        world.hooks.set_gear_level(
            static_cast<int>(RecordChecks::to_int(at(cargo, "gear_level"), 0, 3, 1)));
    }
    // Clock.
    if (has(data, "clock")) world.hooks.restore_clock(data["clock"]);
    // Commission (an older one keeps its older reward).
    json quest = object_or_empty(at(data, "quest"));
    // An empty commission gets no reward, since adding the key would turn "no commission" into a
    // record that is not empty.
    if (older && !quest.empty()) quest["locked_reward"] = legacy_quest_reward(quest);
    world.hooks.restore_quest(quest);
    // Reserve hold.
    world.hooks.restore_storage(has(data, "storage") ? data["storage"] : StorageState::initial());
    // Navigation.
    if (has(data, "navigation")) world.hooks.restore_navigation(data["navigation"]);
    return true;
}

std::string GameSave::SAVE_PATH() {
    return eng::files::join(eng::files::data_dir(), SAVE_FILE);
}

// A script run, or any one of these four switches, turns saving off. The switches are compared
// whole, so a longer one that merely begins the same way does not count.
bool GameSave::persistence_allowed(bool script, const std::vector<std::string>& user_switches) {
    if (script) return false;
    for (const std::string& s : user_switches)
        if (s == "--test" || s == "--test-harbor" || s == "--capture-harbor" || s == "--test-trade")
            return false;
    return true;
}

// The account gets the current persistence flag and disk on each access, so a change made here
// reaches it before its next use. Going to the economy field directly would miss that.
EconomyAccount& GameSave::account() {
    economy.persistence = persistence;
    economy.disk = disk;
    return economy;
}

namespace {
// An empty error text means the write succeeded. Both ways of saving pass their result through
// here, so a failure is logged the same way in each.
bool reported(const std::string& path, const std::string& err) {
    if (err.empty()) return true;
    eng::log_error("Save not written to %s: %s", path.c_str(), err.c_str());
    return false;
}
}  // namespace

// A value is the final answer, and nullopt means the caller should go on and write. True without
// persistence or in the menu means there was nothing to save, not that a file was written.
std::optional<bool> GameSave::answer_without_writing(LedgerWorld& world) const {
    if (!persistence || world.hooks.menu_active()) return true;
    // After a file could not be read or was refused, a save would replace a voyage that may still
    // be recoverable. Saves therefore fail until load_game succeeds and clears the flag.
    if (load_failed) return false;
    if (!disk) {
        eng::log_error("Save not written to %s: no save disk", save_path.c_str());
        return false;
    }
    // Another copy of the game owns the data folder: its voyage is not written over.
    if (!disk->may_write()) return false;
    return std::nullopt;
}

// A story record that breaks its own rules would make the file unreadable at the next start:
// the last good file stays instead.
bool GameSave::story_writable(const json& doc) const {
    auto it = doc.find("story");
    if (it == doc.end() || StoryCatalog::valid(*it)) return true;
    eng::log_error("Save not written to %s: the story record fails its rules", save_path.c_str());
    return false;
}

bool GameSave::save_game(LedgerWorld& world) {
    if (std::optional<bool> answer = answer_without_writing(world)) return *answer;
    // A queued older save must not land over this one.
    settle_writes();
    json doc = snapshot(world);
    if (!story_writable(doc)) return false;
    std::string text = eng::json_util::dump_pretty(doc);
    return reported(save_path, disk->write(save_path, text));
}

void GameSave::use_write_queue(eng::WriteQueue* queue) { writes_.reset(queue); }

void GameSave::settle_writes() {
    // Waits until the queued writes are done; without a queue there is nothing to wait for.
    if (eng::WriteQueue* q = writes_.get()) q->drain();
}

void GameSave::save_game_later(LedgerWorld& world, std::function<void(bool)> done) {
    eng::WriteQueue* q = writes_.get();
    std::optional<bool> answer = answer_without_writing(world);
    // Without a queue, or when the answer is already known, done is called before this function
    // returns. Callers must be ready for both an immediate and a later call.
    if (!q || answer) {
        const bool ok = answer ? *answer : save_game(world);
        if (done) done(ok);
        return;
    }
    // The document and its text are made now and only the writing is put off, so changes made to
    // the game after this call are not in the file.
    json doc = snapshot(world);
    if (!story_writable(doc)) {
        if (done) done(false);
        return;
    }
    std::string text = eng::json_util::dump_pretty(doc);
    // The callback holds its own copy of the path, so a change of save_path in the meantime does
    // not make the log name the wrong file.
    q->post(save_path, std::move(text), disk->detached_writer(),
            [path = save_path, done = std::move(done)](const std::string& err) {
                const bool ok = reported(path, err);
                if (done) done(ok);
            });
}

// False covers two cases that differ in their effect. With persistence off or no file, load_failed
// stays as it was, so a new voyage can still be saved; an unreadable or refused file sets it and
// blocks saving.
bool GameSave::load_game(LedgerWorld& world) {
    if (!persistence) return false;
    // Queued writes are finished first, otherwise the file read could be older than the last save
    // asked for.
    settle_writes();
    if (!eng::files::exists(save_path)) return false;
    std::string err;
    json doc;
    if (!SaveIo::read_document(save_path, doc, &err)) {
        eng::log_error("Save unreadable %s: %s", save_path.c_str(), err.c_str());
        load_failed = true;
        return false;
    }
    if (!restore(doc, world)) {
        eng::log_error("Save refused by its rules: %s", save_path.c_str());
        load_failed = true;
        return false;
    }
    load_failed = false;
    return true;
}

void GameSave::apply_economy_reward(const json& receipt) {
    if (!receipt.is_object()) return;
    std::string id = receipt.value("id", std::string());
    // The same receipt can arrive again, after a save that failed or a payment that was not
    // acknowledged. Comparing its id with the last one applied keeps the coins from being added
    // twice.
    if (id == last_economy_receipt) return;
    const json& c = receipt.contains("coins") ? receipt["coins"] : json(0);
    // A payment is limited to 0 to 80 coins, so 200 adds 80; a value that is not a number adds
    // nothing.
    int64_t coins_in = c.is_number() ? eng::json_util::to_int_clamped(c.get<double>(), 0, 80) : 0;
    ledger.add_coins(coins_in);
    last_economy_receipt = id;
    auto daily = receipt.find("daily");
    // The daily record is taken only if it is a non-empty object that passes its rules; the coins
    // above are paid either way.
    if (daily != receipt.end() && daily->is_object() && !daily->empty() &&
        DailyTasks::valid(*daily))
        daily_state = *daily;
}

// Finishes a daily payment in two phases: the receipt is applied to the voyage, the voyage is
// saved, and only then is the account told. It is cheap to call on each tick, since it leaves at
// once while nothing has changed.
void GameSave::recover_economy_reward(LedgerWorld& world) {
    EconomyAccount& acc = account();
    // A receipt comes only from a reservation or an acknowledgement that failed: the record is
    // read again only when one of those happened since the slot was last seen clear.
    const uint64_t revision = acc.receipts_revision();
    // The slot's path is compared as well as the revision, because pending receipts are asked for
    // by path and another slot may still have one.
    if (revision == receipts_clear_at_ && save_path == receipts_clear_slot_) return;
    if (world.hooks.menu_active()) return;
    json receipt = acc.pending(save_path);
    if (receipt.empty()) {
        recovery_delay_ms_ = 0;
        // This is the revision read before the record was looked at, so a receipt that came in
        // between gives a different number and is noticed on the next call.
        receipts_clear_at_ = revision;
        receipts_clear_slot_ = save_path;
        return;
    }
    int64_t now = now_ms ? now_ms() : static_cast<int64_t>(eng::ticks_msec());
    // During a wait nothing is applied or saved; the receipt stays pending in the account.
    if (recovery_delay_ms_ > 0 && now < recovery_next_ms_) return;
    apply_economy_reward(receipt);
    // Saving comes before acknowledging. If the game stops between the two, the receipt is still
    // pending and the id in the save prevents a second payment; the other order could lose the
    // coins.
    if (save_game(world)) {
        acc.acknowledge(save_path);
        // The account is asked again to see whether the acknowledgement took effect. If the
        // receipt is still there, control falls through to the longer wait below, just as after a
        // failed save.
        if (acc.pending(save_path).empty()) {
            recovery_delay_ms_ = 0;
            return;
        }
    }
    // The save or the account's acknowledgement keeps failing (a full disk, say): back off
    // instead of rewriting both files every tick.
    recovery_delay_ms_ = recovery_delay_ms_ == 0
                             ? RECOVERY_FIRST_DELAY_MS
                             : std::min(RECOVERY_MAX_DELAY_MS, recovery_delay_ms_ * 2);
    // The wait starts at the first delay and doubles with each failure up to the maximum: once,
    // twice, then four times the first delay. A success sets it back to 0.
    recovery_next_ms_ = now + recovery_delay_ms_;
}

}  // namespace game
