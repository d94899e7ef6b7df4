/*
 * Turns gifts into bond levels, and bond levels into fees and the odds of who helps. Levels and
 * last gift days are two JSON lists in the ledger, one entry per person; reads tolerate damaged
 * lists, and writes repair them first. give runs gift_error again, takes the goods from the voyage
 * or the ledger, marks the day, raises the level and saves last. Both look the gift up through
 * options, so the check and the handover see the same offer.
 */
#include "trade/npc_bonds.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/gift_catalog.h"
#include "data/record_checks.h"
#include "data/story_fish.h"
#include "engine/core/format.h"
#include "engine/core/rng.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;

bool valid_list(const json& list, double lo, double hi) {
    if (!list.is_array() || list.size() != static_cast<size_t>(NpcBonds::PEOPLE)) return false;
    for (const auto& v : list) {
        if (!RecordChecks::whole(v, lo, hi)) return false;
    }
    return true;
}

// Maps a person out of range to the nearest one, so -1 becomes 0 and the list index is always
// valid.
int clamp_person(int person) { return std::clamp(person, 0, NpcBonds::PEOPLE - 1); }

// A list entry as a whole number, or the fallback when the list was damaged in memory.
int entry(const json& list, int i, int fallback) {
    // The cast turns a negative index into a huge one, which fails the size test. Fractions are
    // cut, 3.9 to 3, but the range is left to the caller.
    if (!list.is_array() || size_t(i) >= list.size() || !list[size_t(i)].is_number()) return fallback;
    const double v = list[size_t(i)].get<double>();
    return std::isfinite(v) ? int(v) : fallback;
}

// A ledger whose lists are not six long (never restored) gets its start values first.
void ensure_lists(TradeLedger& ledger) {
    // The lists are repaired separately, so a damaged level list does not also wipe the gift days.
    const json start = NpcBonds::initial();
    if (!ledger.bonds_levels.is_array() || ledger.bonds_levels.size() != size_t(NpcBonds::PEOPLE))
        ledger.bonds_levels = start["levels"];
    if (!ledger.bonds_gift_days.is_array() ||
        ledger.bonds_gift_days.size() != size_t(NpcBonds::PEOPLE))
        ledger.bonds_gift_days = start["gift_days"];
}

bool text_is(const json& object, const char* key, std::string_view expected) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == expected;
}

// Keeps shiny fish, the island quest's species and fish the story holds back out of the offers.
// give finds its fish through the same list, so it cannot take them either.
bool giftable(const json& fish, const World& world) {
    if (!fish.is_object()) return false;
    if (RecordChecks::is_true(RecordChecks::at(fish, "shiny"))) return false;
    const json& sp = RecordChecks::at(fish, "species");
    if (!sp.is_string()) return false;
    const std::string& species = sp.get_ref<const std::string&>();
    if (text_is(world.voyage.island_quest, "species", species)) return false;
    return !StoryFish::kept(fish, world.voyage.story);
}

std::string fish_uid(const json& fish) {
    const json& uid = RecordChecks::at(fish, "uid");
    return uid.is_string() ? uid.get<std::string>() : std::string();
}

}  // namespace

json NpcBonds::initial() {
    json levels = json::array();
    json days = json::array();
    for (int i = 0; i < PEOPLE; ++i) {
        levels.push_back(START_LEVELS[size_t(i)]);
        days.push_back(NO_GIFT_DAY);
    }
    return json{{"levels", levels}, {"gift_days", days}};
}

bool NpcBonds::valid(const json& data) {
    if (!data.is_object()) return false;
    // An empty object is accepted; restore then fills in the start values.
    if (data.empty()) return true;
    return valid_list(RecordChecks::at(data, "levels"), 0, MAX_LEVEL) &&
           valid_list(RecordChecks::at(data, "gift_days"), NO_GIFT_DAY, MAX_GIFT_DAY);
}

void NpcBonds::restore(TradeLedger& ledger, const json& data) {
    const json start = initial();
    const json& levels = RecordChecks::at(data, "levels");
    const json& days = RecordChecks::at(data, "gift_days");
    // Both lists get their full length first, so the loop can index them. Each entry falls back by
    // itself: one bad number costs only that person's value.
    ledger.bonds_levels = start["levels"];
    ledger.bonds_gift_days = start["gift_days"];
    for (int i = 0; i < PEOPLE; ++i) {
        ledger.bonds_levels[size_t(i)] = entry(levels, i, START_LEVELS[size_t(i)]);
        ledger.bonds_gift_days[size_t(i)] = entry(days, i, NO_GIFT_DAY);
    }
}

json NpcBonds::snapshot(const TradeLedger& ledger) {
    json out = initial();
    for (int i = 0; i < PEOPLE; ++i) {
        // Levels pass through value and so are written within 0..MAX_LEVEL, while the days are
        // written as they stand.
        out["levels"][size_t(i)] = value(ledger, i);
        out["gift_days"][size_t(i)] = entry(ledger.bonds_gift_days, i, NO_GIFT_DAY);
    }
    return out;
}

int NpcBonds::value(const TradeLedger& ledger, int person) {
    const int i = clamp_person(person);
    return std::clamp(entry(ledger.bonds_levels, i, START_LEVELS[size_t(i)]), 0, MAX_LEVEL);
}

void NpcBonds::add(TradeLedger& ledger, int person, double amount) {
    // NaN would slip through the clamp into the conversion to int below.
    if (!std::isfinite(amount)) return;
    ensure_lists(ledger);
    const int i = clamp_person(person);
    const double level = std::clamp(double(value(ledger, i)) + amount, 0.0, double(MAX_LEVEL));
    // The fraction is cut: level 4 plus 0.5 stays 4. A negative amount lowers the level, down to 0
    // at most.
    ledger.bonds_levels[size_t(i)] = int(level);
}

// Drops by one for each level and reaches 0 at a full bond.
int NpcBonds::fee(const TradeLedger& ledger, int person) { return MAX_LEVEL - value(ledger, person); }

// Each person weighs one more than their level, so level 0 keeps a chance and the sum is never 0.
// With one person at 4 and five at 0 the sum is 10: that person gets 0.5, the others 0.1 each.
double NpcBonds::probability(const TradeLedger& ledger, int person) {
    double sum = 0.0;
    for (int i = 0; i < PEOPLE; ++i) sum += 1.0 + value(ledger, i);
    return (1.0 + value(ledger, person)) / sum;
}

int NpcBonds::choose_helper(const TradeLedger& ledger, eng::Rng& rng) {
    return choose_helper(ledger, rng.randd());
}

// Takes each share off the roll until nothing is left. With shares 0.5, 0.1, 0.1 and so on, a roll
// of 0.55 leaves 0.05 after person 0 and falls below 0 at person 1.
int NpcBonds::choose_helper(const TradeLedger& ledger, double roll) {
    double left = roll;
    for (int i = 0; i < PEOPLE; ++i) {
        left -= probability(ledger, i);
        if (left <= 0.0) return i;
    }
    // Rounding can leave a tiny rest when the roll is close to 1; it goes to the last person.
    return PEOPLE - 1;
}

std::vector<json> NpcBonds::gift_fish(const World& world) {
    std::vector<json> out;
    if (!world.voyage.hold.is_array()) return out;
    for (const json& fish : world.voyage.hold)
        if (giftable(fish, world)) out.push_back(fish);
    // Cheapest first, with equal prices in hold order. The list holds copies, so the hold itself
    // is not reordered.
    std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) {
        return FishCatalog::sale_price(a) < FishCatalog::sale_price(b);
    });
    return out;
}

// Must name the same place for each id as give takes from. Ids not listed here are looked up in
// the ledger's gift stock, and a missing entry counts as 0.
int NpcBonds::stock(const World& world, const TradeLedger& ledger, const std::string& id) {
    const VoyageState& v = world.voyage;
    if (id == "medicine") return v.medicines;
    if (id == "scrap") return v.scrap;
    if (id == "hunger" || id == "thirst") {
        const json& r = RecordChecks::at(v.ship_reserves, id);
        return r.is_number() ? std::max(0, int(r.get<double>())) : 0;
    }
    if (id == "bait") return v.bait_stock_counts[0];
    const json& count = RecordChecks::at(ledger.gift_stock, id);
    return count.is_number() ? std::max(0, int(count.get<double>())) : 0;
}

// Goods with no stock are listed too; gift_error refuses them later.
std::vector<NpcBonds::Option> NpcBonds::options(int person, const World& world,
                                                const TradeLedger& ledger) {
    std::vector<Option> out;
    for (const GiftCatalog::GiftRecord& g : GiftCatalog::ITEMS) {
        const std::string id(g.id);
        out.push_back({id, std::string(g.title), 1, stock(world, ledger, id),
                       g.favorite == person ? g.bonus : g.base, g.favorite});
    }
    for (const Supply& s : SUPPLIES)
        out.push_back({s.id, s.title, s.amount, stock(world, ledger, s.id),
                       s.favorite == person ? s.bonus : s.base, s.favorite});
    for (const json& fish : gift_fish(world)) {
        const json& length = RecordChecks::at(fish, "length");
        const double cm = length.is_number() ? length.get<double>() : 0.0;
        out.push_back({FISH_PREFIX + fish_uid(fish),
                       FishCatalog::catch_title(fish) + eng::format(" · %.1f cm", cm), 1, 1,
                       person == 0 ? FISH_GAIN : FISH_BASE, 0});
    }
    return out;
}

NpcBonds::Option NpcBonds::selected_item(int person, const World& world,
                                         const TradeLedger& ledger, const std::string& id) {
    if (id.empty()) return {};
    for (Option& o : options(person, world, ledger))
        if (o.id == id) return o;
    // An id no longer on offer, such as a fish that has left the hold, gives an empty option,
    // which gift_error reports as gone.
    return {};
}

// Returns the first reason that applies, or an empty text when the gift may go ahead. Presence is
// tested first, so the person index is known to be in range afterwards.
std::string NpcBonds::gift_error(int person, const World& world, const TradeLedger& ledger,
                                 const Presence& here, const std::string& id) {
    if (person < 0 || person >= PEOPLE || here.nearby != person || here.talking != person ||
        !here.panel_shown)
        return NOT_HERE;
    if (value(ledger, person) >= MAX_LEVEL) return FULL;
    // Only the same day number blocks a gift, so the next day opens it again.
    if (entry(ledger.bonds_gift_days, person, NO_GIFT_DAY) == world.voyage.day_number)
        return ALREADY_TODAY;
    if (id.empty()) return NO_CHOICE;
    const Option o = selected_item(person, world, ledger, id);
    if (o.empty()) return GONE;
    if (o.stock < o.amount) return eng::format(SHORT, o.title, int64_t(o.amount), int64_t(o.stock));
    return "";
}

std::string NpcBonds::give(int person, World& world, TradeLedger& ledger, const Presence& here,
                           const std::string& id, const std::function<void()>& save) {
    const std::string error = gift_error(person, world, ledger, here, id);
    if (!error.empty()) return error;
    // Copied before any goods move, so amount, stock and gain stay those that were checked.
    const Option o = selected_item(person, world, ledger, id);
    VoyageState& v = world.voyage;
    if (id.rfind(FISH_PREFIX, 0) == 0) {
        const std::string uid = id.substr(std::string_view(FISH_PREFIX).size());
        // Works on a copy and hands it over through set_fish_hold; only the first fish with this
        // uid goes.
        json hold = v.hold;
        for (auto it = hold.begin(); it != hold.end(); ++it) {
            if (fish_uid(*it) == uid) {
                hold.erase(it);
                break;
            }
        }
        world.set_fish_hold(hold);
    } else if (id == "medicine") {
        v.medicines -= o.amount;
    } else if (id == "scrap") {
        v.scrap -= o.amount;
    } else if (id == "hunger" || id == "thirst") {
        v.ship_reserves[id] = o.stock - o.amount;
    } else if (id == "bait") {
        v.bait_stock_counts[0] -= o.amount;
    } else {
        const int left = o.stock - o.amount;
        // A used-up gift loses its entry, which stock reads as 0.
        if (left > 0) ledger.gift_stock[id] = left;
        else ledger.gift_stock.erase(id);
    }
    // Needed before the day is written by index, since the list may still be short or missing.
    ensure_lists(ledger);
    ledger.bonds_gift_days[size_t(person)] = v.day_number;
    add(ledger, person, o.gain);
    // Runs after goods, day and level have all changed, so a save holds the whole gift.
    if (save) save();
    return "";
}

}  // namespace game
