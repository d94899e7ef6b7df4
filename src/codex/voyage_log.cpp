#include "codex/voyage_log.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/record_checks.h"
#include "engine/core/json_util.h"

namespace game {

namespace {

using json = nlohmann::json;
using RecordChecks::at;

bool known_species(const json& v) {
    return v.is_string() && FishCatalog::species_number(v.get_ref<const std::string&>()) >= 0;
}

bool valid_day(const json& v) {
    return RecordChecks::number(v, 0, VoyageLog::MAX_AMOUNT);
}
bool valid_time(const json& v) {
    return RecordChecks::number(v, 0, 1);
}

bool valid_text_list(const json& v, bool species) {
    if (!v.is_array() || v.size() > VoyageLog::MAX_LIST) return false;
    for (const auto& e : v) {
        if (!RecordChecks::text(e, VoyageLog::MAX_LINE_CHARS)) return false;
        if (species && !known_species(e)) return false;
    }
    return true;
}

}  // namespace

json VoyageLog::initial() {
    return json{{"active", json::object()},
                {"records", json::array()},
                {"album", json::object()},
                {"visited", json::array()},
                {"deliveries", json::object()}};
}

bool VoyageLog::valid_trip(const json& trip) {
    if (!trip.is_object()) return false;
    if (!RecordChecks::text(at(trip, "title"), MAX_TITLE_CHARS)) return false;
    const json& target = at(trip, "target");
    if (!RecordChecks::text(target, MAX_TITLE_CHARS)) return false;
    if (!target.get_ref<const std::string&>().empty() && !known_species(target)) return false;
    for (const char* key : {"day", "wallet", "income", "expense", "distance"}) {
        if (!valid_day(at(trip, key))) return false;
    }
    if (!valid_time(at(trip, "time"))) return false;
    if (!at(trip, "departed").is_boolean()) return false;
    if (!valid_text_list(at(trip, "fish"), true) || !valid_text_list(at(trip, "new_fish"), true) ||
        !valid_text_list(at(trip, "events"), false) ||
        !valid_text_list(at(trip, "people"), false)) {
        return false;
    }
    if (trip.contains("end_day") && !valid_day(trip["end_day"])) return false;
    if (trip.contains("end_time") && !valid_time(trip["end_time"])) return false;
    return true;
}

bool VoyageLog::valid(const json& value) {
    if (!value.is_object()) return false;
    const json& active = at(value, "active");
    const json& records = at(value, "records");
    if (!active.is_object() || !records.is_array() || records.size() > MAX_RECORDS) return false;
    if (!active.empty() && !valid_trip(active)) return false;
    if (!std::all_of(records.begin(), records.end(), valid_trip)) return false;

    const json& visited = at(value, "visited");
    if (!visited.is_array() || visited.size() > PORTS.size()) return false;
    for (const auto& port : visited) {
        if (!port.is_string() || std::find(PORTS.begin(), PORTS.end(),
                                           port.get_ref<const std::string&>()) == PORTS.end()) {
            return false;
        }
    }

    const json& album = at(value, "album");
    const json& deliveries = at(value, "deliveries");
    if (!album.is_object() || album.size() > MAX_ALBUM) return false;
    if (!deliveries.is_object() || deliveries.size() > 6) return false;
    for (auto it = deliveries.begin(); it != deliveries.end(); ++it) {
        const std::string& k = it.key();
        if (k.size() != 1 || k[0] < '0' || k[0] > '5') return false;
        const json& species = it.value();
        if (!species.is_string()) return false;
        if (!species.get_ref<const std::string&>().empty() && !known_species(species)) {
            return false;
        }
    }
    for (auto it = album.begin(); it != album.end(); ++it) {
        if (eng::json_util::text_length(it.key()) > MAX_ALBUM_KEY_CHARS) return false;
        const json& entry = it.value();
        if (!entry.is_object()) return false;
        if (!RecordChecks::number(at(entry, "day"), 0, MAX_AMOUNT)) return false;
        for (const char* key : {"title", "text", "icon"}) {
            if (!RecordChecks::text(at(entry, key), MAX_ALBUM_TEXT_CHARS)) return false;
        }
    }
    return true;
}

json VoyageLog::make_trip(std::string_view title, std::string_view target, double day, double time,
                          double wallet) {
    using eng::json_util::clamp_double;
    std::string clipped = RecordChecks::clip_text(title, MAX_TITLE_CHARS);
    std::string goal(target);
    if (!goal.empty() && FishCatalog::species_number(goal) < 0) goal.clear();
    double t = std::isfinite(time) ? clamp_double(time, 0.0, 1.0) : 0.0;
    return json{{"title", clipped},
                {"target", goal},
                {"day", clamp_double(std::isfinite(day) ? day : 0.0, 0.0, MAX_AMOUNT)},
                {"time", t},
                {"departed", false},
                {"wallet", clamp_double(std::isfinite(wallet) ? wallet : 0.0, 0.0, MAX_AMOUNT)},
                {"income", 0},
                {"expense", 0},
                {"fish", json::array()},
                {"new_fish", json::array()},
                {"events", json::array()},
                {"people", json::array()},
                {"distance", 0.0}};
}

bool VoyageLog::add_line(json& trip, std::string_view list, std::string_view line) {
    if (!trip.is_object() || line.empty()) return false;
    json& entries = trip[std::string(list)];
    if (!entries.is_array()) entries = json::array();
    if (entries.size() >= MAX_LIST) return false;
    std::string text = RecordChecks::clip_text(line, MAX_LINE_CHARS);
    for (const auto& e : entries) {
        if (e.is_string() && e.get_ref<const std::string&>() == text) return false;
    }
    entries.push_back(text);
    return true;
}

void VoyageLog::caught(json& state, std::string_view id, bool is_new, double day, double time,
                       double wallet) {
    if (!state.is_object()) state = initial();
    json& trip = state["active"];
    if (!trip.is_object() || trip.empty()) trip = make_trip(DEFAULT_TITLE, "", day, time, wallet);
    add_line(trip, "fish", id);
    if (is_new) add_line(trip, "new_fish", id);
}

void VoyageLog::start(json& state, std::string_view title, std::string_view target, double day,
                      double time, double wallet) {
    if (!state.is_object()) state = initial();
    json& trip = state["active"];
    if (!trip.is_object() || trip.empty()) {
        trip = make_trip(title.empty() ? DEFAULT_TITLE : title, target, day, time, wallet);
        return;
    }
    const json fresh = make_trip(title.empty() ? DEFAULT_TITLE : title, target, 0, 0, 0);
    trip["title"] = fresh["title"];
    trip["target"] = fresh["target"];
}

void VoyageLog::album(json& state, std::string_view id, std::string_view title,
                      std::string_view text, std::string_view icon, double day) {
    using eng::json_util::clamp_double;
    if (id.empty() || eng::json_util::text_length(id) > MAX_ALBUM_KEY_CHARS) return;
    if (!state.is_object()) state = initial();
    json& entries = state["album"];
    if (!entries.is_object()) entries = json::object();
    const std::string key(id);
    if (entries.contains(key) || entries.size() >= MAX_ALBUM) return;
    entries[key] = json{{"title", RecordChecks::clip_text(title, MAX_ALBUM_TEXT_CHARS)},
                        {"text", RecordChecks::clip_text(text, MAX_ALBUM_TEXT_CHARS)},
                        {"icon", RecordChecks::clip_text(icon.empty() ? "notebook" : icon,
                                                         MAX_ALBUM_TEXT_CHARS)},
                        {"day", clamp_double(std::isfinite(day) ? day : 0.0, 0.0, MAX_AMOUNT)}};
    json& trip = state["active"];
    if (trip.is_object() && !trip.empty()) add_line(trip, "events", "纪念：" + std::string(title));
}

void VoyageLog::observe_money(json& state, double coins) {
    using eng::json_util::clamp_double;
    if (!state.is_object() || !state.contains("active") || !std::isfinite(coins)) return;
    json& trip = state["active"];
    if (!trip.is_object() || trip.empty()) return;
    const double wallet = trip.value("wallet", 0.0);
    const double change = coins - wallet;
    const char* book = change > 0.0 ? "income" : "expense";
    if (change != 0.0)
        trip[book] = clamp_double(trip.value(book, 0.0) + std::abs(change), 0.0, MAX_AMOUNT);
    trip["wallet"] = clamp_double(coins, 0.0, MAX_AMOUNT);
}

}  // namespace game
