#include "story/story_catalog.h"

#include <algorithm>
#include <limits>

#include "codex/voyage_log.h"
#include "data/quest_validation.h"
#include "data/record_checks.h"
#include "story/corn_story_catalog.h"
#include "story/dinner_story.h"
#include "story/resident_story_catalog.h"
#include "trade/equipment_trials.h"

namespace game::StoryCatalog {

namespace {

using RecordChecks::at;
using RecordChecks::whole;

constexpr const char* FLAG_KEYS[] = {"intro_seen",
                                     "voyage_started",
                                     "fishing_tutorial_seen",
                                     "next_steps_seen",
                                     "corn_intro_seen",
                                     "corn_order_silver",
                                     "corn_order_orange",
                                     "corn_extra_offer_seen",
                                     "corn_extra_offer_accepted",
                                     "corn_conversation_paused",
                                     "corn_helped_net",
                                     "corn_completed"};

bool optional_ok(const json& value, const char* key, bool (*check)(const json&)) {
    auto it = value.find(key);
    return it == value.end() || check(*it);
}

bool valid_talked(const json& talked) {
    if (!talked.is_object()) return false;
    for (auto it = talked.begin(); it != talked.end(); ++it) {
        if (std::find(TALK_IDS.begin(), TALK_IDS.end(), it.key()) == TALK_IDS.end()) return false;
        if (!RecordChecks::is_true(it.value())) return false;
    }
    return true;
}

bool valid_replies(const json& replies) {
    if (!replies.is_object() || replies.size() > MAX_CHAPTER_REPLIES) return false;
    for (auto it = replies.begin(); it != replies.end(); ++it) {
        const std::string& k = it.key();
        if (k.size() != 1 || k[0] < '1' || k[0] > '6') return false;
        if (!whole(it.value(), 0, 1)) return false;
    }
    return true;
}

bool valid_spots(const json& spots) {
    if (!spots.is_object() || spots.size() > MAX_QUEST_SPOTS) return false;
    for (auto it = spots.begin(); it != spots.end(); ++it) {
        if (!QuestValidation::valid_quest(it.value())) return false;
    }
    return true;
}

}  // namespace

json initial() {
    return json{
        {"chapter", 0},
        {"accepted_chapter", -1},
        {"chapter_replies", json::object()},
        {"intention", 0},
        {"caught", 0},
        {"sold", 0},
        {"helped", 0},
        {"talked", json::object()},
        {"home_at_dusk", false},
        {"intro_seen", false},
        {"voyage_started", false},
        {"fishing_tutorial_seen", false},
        {"next_steps_seen", false},
        {"bounty_day", -1},
        {"corn_stage", 0},
        {"corn_intro_seen", false},
        {"corn_story", CornStoryCatalog::initial()},
        {"islanders", ResidentStoryCatalog::initial()},
        {"dinner", DinnerStory::initial()},
        {"corn_order_silver", false},
        {"corn_order_orange", false},
        {"corn_intent", -1},
        {"corn_extra_offer_seen", false},
        {"corn_extra_offer_accepted", false},
        {"corn_conversation_paused", false},
        {"corn_help_choice", ""},
        {"corn_helped_net", false},
        {"corn_trip_kind", ""},
        {"corn_trip_facts", json::object()},
        {"corn_completed", false},
    };
}

bool valid_lesson(const json& value) {
    if (!value.is_object()) return false;
    const json& active = at(value, "active");
    const json& completed = at(value, "completed");
    if (!active.is_boolean() || !completed.is_boolean()) return false;
    if (!whole(at(value, "step"), 0, 7)) return false;
    if (!whole(at(value, "sold_before"), 0, MAX_COUNT)) return false;
    return !(active.get<bool>() && completed.get<bool>());
}

bool valid(const json& value) {
    if (!value.is_object()) return false;
    if (!whole(at(value, "chapter"), 0, MAX_CHAPTER)) return false;
    if (!whole(at(value, "intention"), 0, 2)) return false;
    for (const char* key : {"caught", "sold", "helped"}) {
        if (!whole(at(value, key), 0, MAX_COUNT)) return false;
    }
    if (!at(value, "home_at_dusk").is_boolean()) return false;
    if (!valid_talked(at(value, "talked"))) return false;

    // `bounty_day` has no upper bound; readers clamp it when they convert it.
    constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();
    auto ranged = [&](const char* key, double lo, double hi) {
        auto it = value.find(key);
        return it == value.end() || whole(*it, lo, hi);
    };
    if (!ranged("accepted_chapter", -1, 7) || !ranged("bounty_day", -1, UNBOUNDED) ||
        !ranged("corn_stage", 0, 11) || !ranged("corn_intent", -1, 3)) {
        return false;
    }
    for (const char* key : FLAG_KEYS) {
        if (!optional_ok(value, key, [](const json& v) { return v.is_boolean(); })) return false;
    }
    for (const char* key : {"corn_help_choice", "corn_trip_kind"}) {
        if (!optional_ok(value, key, [](const json& v) { return v.is_string(); })) return false;
    }
    if (!optional_ok(value, "corn_trip_facts", [](const json& v) { return v.is_object(); })) {
        return false;
    }
    if (!optional_ok(value, "chapter_replies", valid_replies)) return false;
    if (!optional_ok(value, "quest_spots", valid_spots)) return false;

    return optional_ok(value, "live_lesson", valid_lesson) &&
           optional_ok(value, "equipment_trials", EquipmentTrials::valid) &&
           optional_ok(value, "voyage_log", VoyageLog::valid) &&
           optional_ok(value, "corn_story", CornStoryCatalog::valid) &&
           optional_ok(value, "islanders", ResidentStoryCatalog::valid) &&
           optional_ok(value, "dinner", DinnerStory::valid);
}

json merged(const json& saved) {
    json out = initial();
    if (!saved.is_object()) return out;
    for (auto it = saved.begin(); it != saved.end(); ++it) out[it.key()] = it.value();
    if (!saved.contains("dinner") && RecordChecks::to_int(at(saved, "chapter"), 0, 8, 0) >= 8) {
        out["dinner"]["phase"] = "legacy";
    }
    return out;
}

}  // namespace game::StoryCatalog
