/*
 * Decides whether a JSON value is a well-formed quest. valid_quest checks the optional fields
 * first and refuses at the first bad one, then requires island, amount and a kind with its
 * matching species or supply. Keys it doesn't know are ignored.
 */
#include "data/quest_validation.h"

#include "data/record_checks.h"

#include <cmath>

#include "data/economy_account.h"
#include "data/fish_catalog.h"
#include "engine/core/json_util.h"

namespace game::QuestValidation {

using json = nlohmann::json;

namespace {

bool bool_or_absent(const json& v, const char* key) {
    auto it = v.find(key);
    return it == v.end() || it->is_boolean();
}

}  // namespace

bool is_supply(std::string_view id) {
    for (const auto& s : SUPPLIES)
        if (id == s.id) return true;
    return false;
}

bool valid_quest(const json& value) {
    if (!value.is_object()) return false;
    // An empty object passes before the required fields are asked for.
    if (value.empty()) return true;
    if (!bool_or_absent(value, "economy_terms") || !bool_or_absent(value, "bonus_reserved"))
        return false;
    if (auto it = value.find("locked_reward");
        it != value.end() && !RecordChecks::whole(*it, 0, 100000))
        return false;
    if (auto it = value.find("bonus"); it != value.end()) {
        if (!RecordChecks::whole(*it, 0, 100000)) return false;
        // The range check comes first because get<double> throws on a value that isn't a number.
        // Of the whole numbers up to 100000, just 0, 30, 45 and 60 pass; 40 is refused.
        double b = it->get<double>();
        if (b != 0 && b != 30 && b != 45 && b != 60) return false;
    }
    if (auto it = value.find("corn_step"); it != value.end()) {
        if (!it->is_string()) return false;
        const std::string& step = it->get_ref<const std::string&>();
        if (step != "silver" && step != "anthias") return false;
        auto sp = value.find("species");
        // A corn step fixes other fields too: species repeats the step, island is 0 for silver and
        // 1 for anthias, and amount is 1.
        if (sp == value.end() || !sp->is_string() || sp->get<std::string>() != step) return false;
        if (!RecordChecks::whole(value.value("island", json()), step == "silver" ? 0 : 1,
                                 step == "silver" ? 0 : 1))
            return false;
        if (!RecordChecks::whole(value.value("amount", json()), 1, 1)) return false;
    }
    if (!bool_or_absent(value, "directed") || !bool_or_absent(value, "batch_terms")) return false;
    if (auto it = value.find("spot_area"); it != value.end()) {
        if (!it->is_string() ||
            eng::json_util::text_length(it->get_ref<const std::string&>()) > 100)
            return false;
    }
    // Runs before the block below, which reads these values as double without testing their type.
    for (const char* key : {"spot_x", "spot_z", "spot_radius"}) {
        auto it = value.find(key);
        if (it != value.end() && !RecordChecks::finite(*it)) return false;
    }
    if (auto x = value.find("spot_x"); x != value.end()) {
        auto z = value.find("spot_z");
        auto r = value.find("spot_radius");
        if (z == value.end() || r == value.end()) return false;
        // Once spot_x is given, the centre must lie within 380 on both axes, edges included, and
        // the radius must be above 0 and at most 100.
        if (std::fabs(x->get<double>()) > 380.0 || std::fabs(z->get<double>()) > 380.0)
            return false;
        double radius = r->get<double>();
        if (!(radius > 0.0 && radius <= 100.0)) return false;
    }
    if (!RecordChecks::whole(value.value("island", json()), 0, 4)) return false;
    if (!RecordChecks::whole(value.value("amount", json()), 1, 5)) return false;
    auto kind = value.find("kind");
    if (kind == value.end() || !kind->is_string()) return false;
    // A fish quest needs a species id known to FishCatalog; the only other kind is supply, whose
    // id must be in SUPPLIES.
    if (kind->get<std::string>() == "fish") {
        auto sp = value.find("species");
        return sp != value.end() && sp->is_string() &&
               !FishCatalog::species_by_id(sp->get<std::string>()).id.empty();
    }
    if (kind->get<std::string>() != "supply") return false;
    auto su = value.find("supply");
    return su != value.end() && su->is_string() && is_supply(su->get<std::string>());
}

}  // namespace game::QuestValidation
