/*
 * Stateless rules for a commission held as JSON: choosing the species to offer, resolving the
 * water it is fished in, judging a cast against it, and pricing it. Most functions read the quest
 * through the tolerant readers at the top, so missing or mistyped fields fall back to defaults. An
 * offer carries a species id, which spot turns into a habitat or fixed circle that matching, block
 * reasons and directions all share. Pricing has two branches chosen by flags in the quest: an
 * older formula, and sale value plus a stored bonus.
 */
#include "quests/commission_rules.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"

namespace game::CommissionRules {

namespace {

using FishCatalog::SpeciesRecord;

// A missing key, a value of another type and a quest that is not an object all read as an empty
// string, so callers need no checks of their own.
std::string text_of(const json& q, const char* key) {
    auto it = q.find(key);
    return it != q.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double number_of(const json& q, const char* key, double fallback) {
    auto it = q.find(key);
    return it != q.end() && it->is_number() ? it->get<double>() : fallback;
}

// Only a JSON boolean true counts; a number such as 1 reads as false.
bool flag_of(const json& q, const char* key) {
    auto it = q.find(key);
    return it != q.end() && it->is_boolean() && it->get<bool>();
}

bool is_fish(const json& q) { return q.is_object() && text_of(q, "kind") == "fish"; }

// Clamped because the result indexes SPOTS directly: a missing island reads as 0, and one past the
// end becomes the last entry.
int island_of(const json& q) {
    return std::clamp(int(number_of(q, "island", 0.0)), 0, int(SPOTS.size()) - 1);
}

// At least 1, so a stored 0 or negative amount cannot zero or invert a price; fractions are cut,
// 2.9 becoming 2.
int amount_of(const json& q) { return std::max(1, int(number_of(q, "amount", 1.0))); }

// Points into the catalog table rather than at a copy; null when the quest names no known species.
const SpeciesRecord* species_row(const json& q) {
    const int i = species_index(q);
    return i < 0 ? nullptr : &FishCatalog::SPECIES[size_t(i)];
}

// The sea wraps at ±380 m: offsets are taken the short way round.
double wrapped(double v) { return v - 760.0 * std::floor((v + 380.0) / 760.0); }

// Compares in the horizontal plane only, with the rim counting as inside. A context without a
// landing point is never inside. Wrapping each axis first keeps a circle near the map edge whole:
// an offset of 700 m becomes -60 m.
bool inside(const FishHabitats::HabitatRule& water, const CastContext& c) {
    if (!c.point) return false;
    const double dx = wrapped(double(c.point->x) - double(water.center.x));
    const double dz = wrapped(double(c.point->z) - double(water.center.z));
    return std::sqrt(dx * dx + dz * dz) <= water.radius;
}

// An unknown value matches no list, so a cast whose bait or weather is not given fails the check.
bool listed(const std::vector<int>& list, std::optional<int> v) {
    return v && std::find(list.begin(), list.end(), *v) != list.end();
}

json fish_of(const SpeciesRecord& sp, double length, double weight) {
    return json{{"species", std::string(sp.id)}, {"shiny", false}, {"length", length},
                {"weight", weight}};
}

// Prices a hypothetical ordinary fish, never a shiny one, at the given size.
int sale_of(const SpeciesRecord& sp, double length, double weight) {
    return FishCatalog::sale_price(fish_of(sp, length, weight));
}

const FishHabitats::HabitatRule* habitat_of(std::string_view species) {
    // Bound by reference because the address of the row is returned; a loop copy would leave a
    // dangling pointer.
    for (const FishHabitats::HabitatRule& r : FishHabitats::RULES)
        if (r.id == species) return &r;
    return nullptr;
}

}  // namespace

// The same arguments give the same species, since nothing is drawn at random. Raising the
// variation by one steps to the next entry of the eligible list.
json offer(int island, int reputation, int gear, int variation) {
    island = std::clamp(island, 0, int(LOCAL_FISH.size()) - 1);
    std::vector<std::string_view> list(LOCAL_FISH[size_t(island)].begin(),
                                       LOCAL_FISH[size_t(island)].end());
    // Only island 0 changes its base list with progress. The rare list is tested second and
    // replaces the middle one, so gear 2 with reputation 5 gets rare fish, while gear 2 with
    // reputation 3 stays on the middle list.
    if (island == 0) {
        if (gear >= 1 && reputation >= 2) list.assign(HOME_MID_FISH.begin(), HOME_MID_FISH.end());
        if (gear >= 2 && reputation >= 5) list.assign(HOME_RARE_FISH.begin(), HOME_RARE_FISH.end());
    }
    std::vector<std::string_view> additions;
    for (const SpeciesRecord& sp : FishCatalog::SPECIES) {
        if (!sp.quest_island || *sp.quest_island != island) continue;
        // A species without a quest_gear counts as gear 0 and needs no reputation.
        const int need = sp.quest_gear.value_or(0);
        if (need > gear) continue;
        if (need == 1 && reputation < 2) continue;
        if (need == 2 && reputation < 5) continue;
        additions.push_back(sp.id);
    }
    // Interleaves instead of appending, so stepping through variations alternates local and added
    // fish until one list runs out: a, b with x, y, z gives a, x, b, y, z.
    if (!additions.empty()) {
        std::vector<std::string_view> mixed;
        for (size_t i = 0; i < std::max(list.size(), additions.size()); ++i) {
            if (i < list.size()) mixed.push_back(list[i]);
            if (i < additions.size()) mixed.push_back(additions[i]);
        }
        list = std::move(mixed);
    }
    // Runs after mixing, so both sources are filtered alike. Ids the catalog does not know are
    // dropped together with fish this rod cannot take.
    std::erase_if(list, [gear](std::string_view id) {
        const SpeciesRecord& sp = FishCatalog::species_by_id(id);
        return sp.id.empty() || !FishCatalog::rod_allows(sp, gear);
    });
    json out = {{"kind", "fish"}, {"amount", 1}, {"island", island}, {"directed", true}};
    // Guards the modulo below against a zero divisor and still leaves the offer with a species.
    if (list.empty()) {
        out["species"] = std::string(LOCAL_FISH[size_t(island)][0]);
        return out;
    }
    const int n = int(list.size());
    // The second modulo keeps the index valid for negative sums: with n = 5, a sum of 7 gives 2
    // and a sum of -1 gives 4.
    const int at = ((reputation + variation) % n + n) % n;
    out["species"] = std::string(list[size_t(at)]);
    return out;
}

// Overrides the centre and radius only when all three spot numbers are present, so a partly
// written spot never mixes with the rule's own position. Bait, weather, gear and night stay as the
// rule has them.
FishHabitats::HabitatRule located_spot(const FishHabitats::HabitatRule& rule, const json& quest) {
    FishHabitats::HabitatRule out = rule;
    auto x = quest.find("spot_x"), z = quest.find("spot_z"), r = quest.find("spot_radius");
    if (x == quest.end() || z == quest.end() || r == quest.end() || !x->is_number() ||
        !z->is_number() || !r->is_number())
        return out;
    out.center = {float(x->get<double>()), 0.0f, float(z->get<double>())};
    out.radius = r->get<double>();
    const std::string area = text_of(quest, "spot_area");
    out.area = quest.contains("spot_area") && quest["spot_area"].is_string() ? area : "本次任务鱼群";
    return out;
}

// A species with a habitat rule uses that rule; others use the fixed water of the quest's island.
// The habitat flag tells later code whether the bait, weather, gear and night fields carry
// conditions. A quest that is not for fish has no water.
std::optional<QuestWater> spot(const json& quest) {
    if (!is_fish(quest)) return std::nullopt;
    const std::string species = text_of(quest, "species");
    if (const FishHabitats::HabitatRule* h = habitat_of(species))
        return QuestWater{located_spot(*h, quest), true};
    const FixedWater& f = SPOTS[size_t(island_of(quest))];
    FishHabitats::HabitatRule fixed;
    fixed.id = species;
    fixed.area = f.area;
    fixed.center = {f.x, 0.0f, f.z};
    fixed.radius = f.radius;
    return QuestWater{located_spot(fixed, quest), false};
}

json water_marker(const QuestWater& water) {
    const FishHabitats::HabitatRule& r = water.rule;
    json m = {{"id", r.id}, {"area", r.area}, {"center", json::array({r.center.x, r.center.z})}, {"radius", r.radius}};
    // These fields are written only for habitats, because a fixed water leaves them at their
    // defaults.
    if (water.habitat) {
        m["weather"] = r.weather;
        m["bait"] = r.bait;
        m["gear"] = r.gear;
        m["night"] = r.night;
    }
    return m;
}

int species_index(const json& quest) {
    if (!quest.is_object()) return -1;
    const std::string id = text_of(quest, "species");
    if (id.empty()) return -1;
    return FishCatalog::species_number(id);
}

// Advice depends on the size band alone: larger bands ask for longer casts and deeper lines. It is
// empty for supplies and unknown species, which makes cast_matches fail for them.
std::optional<CastAdvice> cast_advice(const json& quest) {
    if (!is_fish(quest)) return std::nullopt;
    const SpeciesRecord* sp = species_row(quest);
    if (!sp) return std::nullopt;
    switch (FishCatalog::fish_size_band(*sp)) {
    case 0: return CastAdvice{{12.0, 22.0}, {0.6, 1.2}};
    case 1: return CastAdvice{{30.0, 45.0}, {1.3, 2.0}};
    default: return CastAdvice{{55.0, 70.0}, {2.1, 2.8}};
    }
}

bool in_range(double value, const Range& limits) {
    return limits.low - RANGE_TOLERANCE <= value && value <= limits.high + RANGE_TOLERANCE;
}

// Tests rod and water but not cast distance or depth, which cast_matches adds. A missing rod is
// replaced by UNKNOWN_ROD before the test.
bool matches(const json& quest, const CastContext& context) {
    const SpeciesRecord* sp = species_row(quest);
    if (!sp || !FishCatalog::rod_allows(*sp, context.gear.value_or(UNKNOWN_ROD))) return false;
    const std::optional<QuestWater> water = spot(quest);
    if (!water) return false;
    if (water->habitat) return FishHabitats::matches(water->rule, context);
    return inside(water->rule, context);
}

bool cast_matches(const json& quest, const CastContext& context) {
    // Both measurements must be known; cast_block_reason instead reads a missing one as 0.
    if (!context.cast_distance || !context.depth) return false;
    const std::optional<CastAdvice> advice = cast_advice(quest);
    if (!advice) return false;
    return in_range(*context.cast_distance, advice->distance) &&
           in_range(*context.depth, advice->depth) && matches(quest, context);
}

// Returns the first obstacle, or an empty string when none is found. The order runs from rod and
// landing point through bait, weather and time of day to distance and depth, so the player sees
// one cause at a time.
std::string cast_block_reason(const json& quest, const CastContext& context) {
    const SpeciesRecord* sp = is_fish(quest) ? species_row(quest) : nullptr;
    if (!sp) return "任务鱼信息无效";
    const int gear = context.gear.value_or(UNKNOWN_ROD);
    if (!FishCatalog::rod_allows(*sp, gear))
        return FishCatalog::rod_allows(*sp, 1) ? "需蓝钢纺车竿及以上" : "需黄铜深海竿及以上";
    const std::optional<QuestWater> water = spot(quest);
    if (!water || !inside(water->rule, context)) return "鱼饵落点不在任务光圈内";
    if (water->habitat) {
        const FishHabitats::HabitatRule& h = water->rule;
        if (gear < h.gear) return "当前鱼竿不符，请查看任务钓组";
        if (!listed(h.bait, context.bait)) return "当前鱼饵不符，请查看任务钓组";
        if (!listed(h.weather, context.weather)) return "当前天气不符，请等待任务天气";
        if (context.night.value_or(false) != h.night)
            return h.night ? "需要夜间垂钓" : "需要白天垂钓";
    }
    // Dereferenced without a check: the species row found above already guarantees that advice
    // exists.
    const CastAdvice advice = *cast_advice(quest);
    if (!in_range(context.cast_distance.value_or(0.0), advice.distance))
        return "抛线距离不符，调整蓄力";
    if (!in_range(context.depth.value_or(0.0), advice.depth)) return "钓深不符，用滚轮调整";
    return "";
}

// Gives the target its fixed chance first, then draws among the other species by weight. The
// generator is called once on a hit and twice otherwise, which matters when a seeded sequence is
// replayed.
int pick_target(int target, const std::vector<double>& weights,
                const std::function<double()>& draw) {
    if (draw() < TARGET_CHANCE) return target;
    std::vector<double> others = weights;
    // Zeroed so the target cannot win again in the second draw, which would raise its chance above
    // TARGET_CHANCE.
    if (target >= 0 && size_t(target) < others.size()) others[size_t(target)] = 0.0;
    double sum = 0.0;
    for (double w : others) sum += w;
    // With weights 2, 3, 5 and target 1, the rest sum to 7. A draw of 0.5 gives 3.5, which falls
    // to 1.5 after the first row and below zero at row 2, so 2 is returned.
    double roll = draw() * sum;
    for (size_t i = 0; i < others.size(); ++i) {
        roll -= others[i];
        if (others[i] > 0.0 && roll < 0.0) return int(i);
    }
    // Nothing else can bite here: the first row, as the ordinary draw falls back.
    return 0;
}

// Supplies, unknown species and common fish share the lowest bonus; any rarity other than the two
// named gets the highest.
int bonus(const json& quest) {
    if (!is_fish(quest)) return 30;
    const SpeciesRecord* sp = species_row(quest);
    if (!sp) return 30;
    if (sp->rarity == "常见") return 30;
    if (sp->rarity == "少见") return 45;
    return 60;
}

// Scales the catalog price from its pack size to the requested amount and rounds up: a pack of 4
// at 10 coins makes 5 units worth 12.5, so 13. Unknown goods and packs without a positive amount
// are worth 0, which also avoids dividing by zero.
int supply_value(const json& quest) {
    const TradeCatalog::GoodsRecord& g = TradeCatalog::good(text_of(quest, "supply"));
    if (g.id.empty() || g.amount <= 0) return 0;
    return int(std::ceil(double(g.price) * double(amount_of(quest)) / double(g.amount)));
}

// A numeric locked_reward overrides everything. Quests without economy_terms use the old formula.
// For fish the figure is an estimate from the midpoint of the species' length and weight ranges,
// times the amount, plus the stored bonus.
int reward(const json& quest) {
    if (auto it = quest.find("locked_reward"); it != quest.end() && it->is_number())
        return int(it->get<double>());
    if (!flag_of(quest, "economy_terms")) return legacy_reward(quest);
    const int stored = int(number_of(quest, "bonus", 0.0));
    if (!is_fish(quest)) return supply_value(quest) + stored;
    const SpeciesRecord* sp = species_row(quest);
    if (!sp) return stored;
    const double length = (double(sp->length.min) + double(sp->length.max)) / 2.0;
    const double weight = (double(sp->weight.min) + double(sp->weight.max)) / 2.0;
    return sale_of(*sp, length, weight) * amount_of(quest) + stored;
}

// Pays the sale price of each fish handed over plus the bonus once, so the sum can differ from the
// estimate in reward. Locked, older and supply quests pay exactly what reward says.
int settlement(const json& quest, const std::vector<json>& catches) {
    if (!flag_of(quest, "economy_terms") || quest.contains("locked_reward") || !is_fish(quest))
        return reward(quest);
    int total = int(number_of(quest, "bonus", 0.0));
    for (const json& c : catches) total += FishCatalog::sale_price(c);
    return total;
}

int legacy_reward(const json& quest) {
    if (auto it = quest.find("locked_reward"); it != quest.end() && it->is_number())
        return int(it->get<double>());
    const SpeciesRecord* sp = is_fish(quest) ? species_row(quest) : nullptr;
    if (!sp || !flag_of(quest, "directed")) return 40;
    const double old = FishCatalog::legacy_sale_price(
        fish_of(*sp, double(sp->length.min), double(sp->weight.min)));
    const double factor = island_of(quest) == 0 ? 1.65 : 1.35;
    // Rounds up to a multiple of 5 after adding 45. An old price of 40 gives 111 on island 0, paid
    // as 115, and 99 elsewhere, paid as 100.
    const int price = int(std::ceil((old * factor + 45.0) / 5.0)) * 5;
    // Without batch_terms the price covers the whole order, whatever its amount.
    return flag_of(quest, "batch_terms") ? price * amount_of(quest) : price;
}

std::string directions(const json& quest) {
    const std::optional<QuestWater> water = spot(quest);
    if (!water) return "带足物资后返回发布委托的岛民处。";
    std::string method;
    if (const std::optional<CastAdvice> a = cast_advice(quest)) {
        method = eng::format("推荐抛线 %.0f–%.0f m · 钓深 %.1f–%.1f m\n"
                             "未集齐时，在指定水域按推荐区间抛竿，任务鱼概率 30%%；区间外按普通鱼情。",
                             a->distance.low, a->distance.high, a->depth.low, a->depth.high);
    }
    method += "\n其他水域普通钓获的同种鱼也可交付。";
    const std::string roaming = "周边游弋鱼群";
    const std::string& area = water->rule.area;
    // The length test comes first because the sizes are unsigned: a shorter area name would wrap
    // the subtraction and make compare throw.
    if (area.size() >= roaming.size() &&
        area.compare(area.size() - roaming.size(), roaming.size(), roaming) == 0)
        method += "\n本次按游弋鱼群的活动位置标点，可能需要远行。";
    // Habitat waters take their conditions from the rule's own description; the text below is for
    // fixed waters, which have no time, weather or bait condition.
    if (water->habitat) return FishHabitats::description(water->rule) + "\n" + method;
    const SpeciesRecord* sp = species_row(quest);
    const char* rod = "需要黄铜深海竿及以上";
    if (sp && FishCatalog::rod_allows(*sp, 0)) rod = "竹木手轮竿即可";
    else if (sp && FishCatalog::rod_allows(*sp, 1)) rod = "需要蓝钢纺车竿及以上";
    return eng::format("%s · X %.0f / Z %.0f · 半径 %d 米\n全天、任意天气；任意鱼饵 / %s。\n%s\n"
                       "炫彩概率 5%%，交付优先使用普通鱼。",
                       area, double(water->rule.center.x), double(water->rule.center.z),
                       int(water->rule.radius), rod, method);
}

}  // namespace game::CommissionRules
