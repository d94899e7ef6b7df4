#pragma once
// Old Corn's own story: its graph of 35 nodes with their dialogue and choices, the short plain
// summaries, and the saved CornStoryState ("corn_story" of the story record).
//
// CornStoryState: {"version": 1, "node": node id, "started", "paused", "notebook", "extra",
// "helped_net", "master", "departed": bools, "intent": -1..3, "help": "self"|"supplies"|"line",
// "casts", "kept", "released", "sold": 0..9999999}. All fifteen keys are required.

#include <array>
#include <span>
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
// Every action a choice may carry; the controller gives each its effect.
inline constexpr std::array<std::string_view, 18> ACTIONS = {
    "lesson",    "notebook",  "town",     "home",      "intent_0", "intent_1",
    "intent_2",  "intent_3",  "extra_no", "extra_yes", "helped",   "help_supplies",
    "help_line", "help_self", "sail",     "close",     "advice",   "master"};
// Where an order node's body names its water: the controller puts the area of the order's
// spot in its place.
inline constexpr std::string_view WATER = "{water}";
inline constexpr size_t MAX_BODY_CHARS = 90;

struct CornChoice {
    std::string_view label;
    std::string_view next;
    std::string_view action;  // empty: none
};

struct CornStoryNode {
    std::string_view id;
    // The resident who speaks the node: 0 Old Corn, 1 vu.
    int resident = 0;
    std::string_view title;
    // Empty for the nodes whose text the controller builds (objection, prepare, report).
    std::string_view body;
    // Empty for the nodes whose buttons the controller builds (the order nodes, return,
    // complete).
    std::span<const CornChoice> choices;
};

// The 35 nodes in table order.
std::span<const CornStoryNode> nodes();
// The node of that id; an empty node (empty id) for an unknown one.
const CornStoryNode& node(std::string_view id);
bool is_node(std::string_view id);

struct CornSummary {
    std::string_view node;
    std::string_view text;
};
// The 17 plain summaries, by node.
std::span<const CornSummary> simple();
// The summary of a node, or empty for the 18 nodes whose full body stands in.
std::string_view simple(std::string_view node);

json initial();
bool valid(const json& value);

}  // namespace game::CornStoryCatalog
