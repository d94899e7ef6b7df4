/*
 * Builds the starting trip record, checks a whole record, and writes notes and boat poses in the
 * form that check accepts. The fresh record doubles as the list of required keys, so a key added
 * to it is at once demanded of each record checked. The check goes from shape to single values to
 * relations between fields, and the later tests rely on the types the earlier ones have proved.
 * Callers own the JSON; only a constant copy of the fresh record is kept here.
 */
#include "volume_two/volume_two_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "data/fish_catalog.h"
#include "data/quest_validation.h"
#include "data/record_checks.h"
#include "engine/core/json_util.h"

namespace game::VolumeTwoState {

namespace {

using RecordChecks::at;

template <typename List>
bool one_of(const List& list, const json& v) {
    // The type test must come first: get_ref throws on a value that is not a string.
    return v.is_string() &&
           std::find(list.begin(), list.end(), v.get_ref<const std::string&>()) != list.end();
}

// The view points into the JSON's own string, so it must not outlive or survive a change to v. A
// non-string gives an empty view, which simply fails the comparisons below.
std::string_view text_of(const json& v) {
    return v.is_string() ? std::string_view(v.get_ref<const std::string&>()) : std::string_view();
}

bool valid_receipt(const json& receipt) {
    if (!receipt.is_array() || receipt.size() > MAX_RECEIPT) return false;
    std::set<std::string> uids;
    for (const auto& fish : receipt) {
        if (!FishCatalog::valid_catch(fish)) return false;
        if (text_of(at(fish, "species")) != ORDER_SPECIES) return false;
        const json& shiny = at(fish, "shiny");
        // Null or false passes as an ordinary fish; true fails, and so does a non-boolean such as
        // 0.
        if (!shiny.is_null() && !(shiny.is_boolean() && !shiny.get<bool>())) return false;
        const json& uid = at(fish, "uid");
        // insert reports false for a uid already in the set, so one fish cannot fill both places
        // of a receipt.
        if (!uid.is_string() || !uids.insert(uid.get<std::string>()).second) return false;
    }
    return true;
}

}  // namespace

json initial() {
    return json{{"inquired", false},
                {"order", "new"},
                {"receipt", json::array()},
                {"paid", 0},
                {"before_sailing", false},
                {"voyage", "idle"},
                {"companion", false},
                {"observing", false},
                {"departed", false},
                {"casts", 0},
                {"npc_casts", 0},
                {"last_asked", false},
                {"last_choice", ""},
                {"goodbye", false},
                {"old_page", false},
                {"outcomes", json::array()},
                {"kept", 0},
                {"released", 0},
                {"fuel_left", 0.0},
                {"request", json::object()}};
}

bool valid(const json& value) {
    using RecordChecks::whole;
    if (!value.is_object()) return false;
    static const json fresh = initial();
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        // Proves each key present before the lookups below, since operator[] on a const object has
        // no defined result for a missing key. Extra keys are let through.
        if (!value.contains(it.key())) return false;
    }
    if (!one_of(ORDERS, value["order"]) || !one_of(VOYAGES, value["voyage"])) return false;
    for (const char* key : {"inquired", "before_sailing", "companion", "observing", "departed",
                            "last_asked", "goodbye", "old_page"}) {
        if (!value[key].is_boolean()) return false;
    }
    for (const char* key : {"paid", "casts", "npc_casts", "kept", "released"}) {
        if (!whole(value[key], 0, MAX_COUNT)) return false;
    }
    if (!RecordChecks::number(value["fuel_left"], 0, MAX_FUEL)) return false;
    if (!one_of(LAST_CHOICES, value["last_choice"])) return false;
    // Older in shape or not yet sailed, a record may lack this key; when present it must be
    // exactly three bounded numbers.
    if (value.contains("corn_boat")) {
        const json& pose = value["corn_boat"];
        if (!pose.is_array() || pose.size() != 3) return false;
        for (const auto& n : pose) {
            if (!RecordChecks::number(n, -MAX_POSE, MAX_POSE)) return false;
        }
    }
    const json& outcomes = value["outcomes"];
    if (!outcomes.is_array() || outcomes.size() > MAX_OUTCOMES) return false;
    for (const auto& line : outcomes) {
        if (!RecordChecks::text(line, MAX_OUTCOME_CHARS)) return false;
    }
    const json& receipt = value["receipt"];
    if (!valid_receipt(receipt)) return false;

    std::string_view order = text_of(value["order"]);
    std::string_view voyage = text_of(value["voyage"]);
    // The order word fixes the receipt's size: "two" needs 2 fish, "one" needs 1, and the other
    // three need none, so "pending" with a fish in the receipt is refused.
    size_t expected = order == "two" ? 2 : order == "one" ? 1 : 0;
    if (receipt.size() != expected) return false;
    double paid = value["paid"].get<double>();
    bool settled = order == "two" || order == "one";
    // Money and settlement go together: a settled order must have paid more than 0, an unsettled
    // one exactly 0.
    if (settled ? !(paid > 0) : paid != 0) return false;
    if (order == "new" && voyage != "idle") return false;
    bool companion = value["companion"].get<bool>();
    bool after_trip = voyage == "ended" || voyage == "aborted";
    // A goodbye can stand only after the trip is over and the companion flag has been cleared.
    if (value["goodbye"].get<bool>() && (companion || !after_trip)) return false;
    if ((after_trip || voyage == "idle") && companion) return false;
    // "ended" demands a departure and at least one cast; a trip without them can only be
    // "aborted".
    if (voyage == "ended" &&
        !(value["departed"].get<bool>() && value["casts"].get<double>() >= 1)) {
        return false;
    }
    const json& request = value["request"];
    if (!request.is_object()) return false;
    // Only a new order may lack its request; a cancelled one still has to carry it.
    if (request.empty()) return order == "new";
    return QuestValidation::valid_quest(request) &&
           text_of(at(request, "species")) == ORDER_SPECIES && whole(at(request, "amount"), 2, 2) &&
           whole(at(request, "island"), 1, 1);
}

void note(json& state, std::string_view line) {
    if (!state.is_object()) return;
    // On a record without the key, operator[] inserts null, which the next line turns into an
    // array.
    json& outcomes = state["outcomes"];
    if (!outcomes.is_array()) outcomes = json::array();
    outcomes.push_back(RecordChecks::clip_text(line, MAX_OUTCOME_CHARS));
    while (outcomes.size() > MAX_OUTCOMES) outcomes.erase(outcomes.begin());
}

namespace {
std::array<double, 3> pose_figures(double x, double z, double heading) {
    using eng::json_util::clamp_double;
    constexpr double pi = std::numbers::pi;
    auto coord = [](double v) {
        return std::isfinite(v) ? clamp_double(v, -MAX_POSE, MAX_POSE) : 0.0;
    };
    // Shifting by pi lets fmod work on a range starting at 0. Heading 3.5 becomes 6.64, then 0.36,
    // then -2.78 once pi is taken off again.
    double h = std::isfinite(heading) ? std::fmod(heading + pi, 2 * pi) : pi;
    if (std::isfinite(heading)) {
        // fmod keeps the sign of its input: heading -4 gives -0.86, lifted here to 5.42 and ending
        // at 2.28.
        if (h < 0) h += 2 * pi;
        h -= pi;
        // Rounding can lift a tiny negative remainder to a full turn, which would leave exactly
        // pi, outside the half-open range.
        if (!(h < pi)) h = -pi;
    }
    return {coord(x), coord(z), h};
}
}  // namespace

json boat_pose(double x, double z, double heading) {
    const std::array<double, 3> f = pose_figures(x, z, heading);
    return json::array({f[0], f[1], f[2]});
}

void set_boat_pose(json& slot, double x, double z, double heading) {
    if (!slot.is_array() || slot.size() != 3) {
        slot = boat_pose(x, z, heading);
        return;
    }
    const std::array<double, 3> f = pose_figures(x, z, heading);
    // Assigning by element reuses the array already there instead of building a new one.
    for (size_t i = 0; i < 3; ++i) slot[i] = f[i];
}

}  // namespace game::VolumeTwoState
