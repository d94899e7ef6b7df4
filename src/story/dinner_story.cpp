#include "story/dinner_story.h"

#include <algorithm>
#include <set>
#include <string>

#include "data/fish_catalog.h"
#include "data/record_checks.h"

namespace game {

namespace {

template <typename List>
bool one_of(const List& list, std::string_view v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

std::string_view text_of(const nlohmann::json& v) {
    return v.is_string() ? std::string_view(v.get_ref<const std::string&>()) : std::string_view();
}

}  // namespace

nlohmann::json DinnerStory::initial() {
    json guests = json::object();
    for (const Guest& g : NAMES) guests[g.id] = false;
    guests["corn"] = true;
    guests["lin"] = true;
    return json{{"version", 1},          {"phase", "invite"}, {"guests", guests},
                {"fish", json::array()}, {"table_text", ""},  {"topic", ""},
                {"topic_text", ""},      {"future", ""},      {"note", ""}};
}

bool DinnerStory::valid(const json& value) {
    using RecordChecks::at;
    if (!value.is_object()) return false;
    if (!RecordChecks::whole(at(value, "version"), 1, 1)) return false;
    const json& phase_v = at(value, "phase");
    if (!phase_v.is_string() || !one_of(PHASES, text_of(phase_v))) return false;
    std::string_view phase = text_of(phase_v);

    const json& guests = at(value, "guests");
    if (!guests.is_object() || guests.size() != NAMES.size()) return false;
    for (const Guest& g : NAMES) {
        if (!at(guests, g.id).is_boolean()) return false;
    }
    if (!RecordChecks::is_true(guests["corn"]) || !RecordChecks::is_true(guests["lin"])) {
        return false;
    }

    const json& fish = at(value, "fish");
    if (!fish.is_array()) return false;
    bool empty_phase = phase == "invite" || phase == "supply" || phase == "legacy";
    if (fish.size() != (empty_phase ? 0 : FISH_COUNT)) return false;
    std::set<std::string> uids;
    for (const auto& f : fish) {
        if (!FishCatalog::valid_catch(f)) return false;
        const json& uid = at(f, "uid");
        if (!uid.is_string() || !uids.insert(uid.get<std::string>()).second) return false;
    }

    if (!RecordChecks::text(at(value, "table_text"), MAX_TEXT_CHARS) ||
        !RecordChecks::text(at(value, "topic_text"), MAX_TEXT_CHARS)) {
        return false;
    }
    const json& topic = at(value, "topic");
    const json& future = at(value, "future");
    const json& note = at(value, "note");
    if (!topic.is_string() || !future.is_string() || !note.is_string()) return false;
    if (!text_of(topic).empty() && !one_of(TOPICS, text_of(topic))) return false;
    if (!text_of(future).empty() && !one_of(FUTURES, text_of(future))) return false;
    std::string_view n = text_of(note);
    if (!n.empty() && n != "fish" && n != "none") return false;
    if (!text_of(topic).empty()) {
        if (!RecordChecks::is_true(guests[std::string(text_of(topic))])) return false;
        if (text_of(value["topic_text"]).empty()) return false;
    }
    if ((phase == "cleanup" || phase == "done") && text_of(future).empty()) return false;
    if (phase == "done" && n.empty()) return false;
    return true;
}

}  // namespace game
