#pragma once
// Old Corn's own story: its node ids and the saved CornStoryState ("corn_story" of the story
// record). The dialogue and choices come with the story controller.
//
// CornStoryState: {"version": 1, "node": node id, "started", "paused", "notebook", "extra",
// "helped_net", "master", "departed": bools, "intent": -1..3, "help": "self"|"supplies"|"line",
// "casts", "kept", "released", "sold": 0..9999999}. All fifteen keys are required.

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::CornStoryCatalog {

using json = nlohmann::json;

// The 35 nodes of the story graph, in table order.
inline constexpr std::array<std::string_view, 35> NODE_IDS = {
    "welcome",     "notebook",    "bait_joke",      "silver_offer", "silver_wait",
    "silver_done", "orange_note", "orange_offer",   "orange_wait",  "orange_done",
    "plan",        "map",         "objection",      "listen",       "net",
    "net_ask",     "net_help",    "net_decline",    "prepare",      "departure",
    "change_plan", "voyage",      "return",         "report",       "quiet",
    "question",    "ending",      "pencil_other",   "pencil_self",  "name",
    "master",      "thanks",      "harbor_evening", "promise",      "complete"};
inline constexpr std::array<std::string_view, 3> HELPS = {"self", "supplies", "line"};

bool is_node(std::string_view id);
json initial();
bool valid(const json& value);

}  // namespace game::CornStoryCatalog
