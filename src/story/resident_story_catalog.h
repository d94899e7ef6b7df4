#pragma once
// The five residents' side stories as played: each story's graph with the closing "farewell"
// and "next_voyage" added, the reads of a graph against a story's progress (where it is
// played, which replies it offers, the text it shows) and the saved IslandersState
// ("islanders" of the story record).
//
// IslandersState: {"version": 1, "tracked": "" or story id, "people": {story id:
// SideStoryState}}. SideStoryState: {"node", "branch": ""|"A"|"B"|"C", "facts": {flag: true},
// "completed": bool, "history": [<= 128 {"node", "title" <= 120, "body" <= 6000}], "order":
// "none"|"accepted"|"delivered"|"cancelled", "order_price": 0..999999}.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/side_story_data.h"

namespace game::ResidentStoryCatalog {

using json = nlohmann::json;

inline constexpr std::array<std::string_view, 5> IDS = {"lin", "copper", "awi", "post", "mei"};
inline constexpr std::array<std::string_view, 16> FLAGS = {
    "mild",       "strong",      "plain",   "next_meal",   "sat",       "waited",
    "left_early", "helped",      "visited", "heard_start", "heard_end", "cloth",
    "bird",       "tower_first", "carried", "gallery"};
inline constexpr std::array<std::string_view, 4> ORDERS = {"none", "accepted", "delivered",
                                                           "cancelled"};
inline constexpr size_t MAX_HISTORY = 128;
inline constexpr size_t MAX_MEMORY_TITLE_CHARS = 120;
inline constexpr size_t MAX_MEMORY_BODY_CHARS = 6000;
inline constexpr double MAX_ORDER_PRICE = 999999;

// The five graphs as played, in IDS order: the written nodes, then "farewell" (the goodbye)
// and "next_voyage" (a closing line), which lead on to "complete".
const std::vector<SideStory>& stories();
// The story of that id, or an empty story (no nodes) for an unknown one.
const SideStory& story(std::string_view id);
// A node of a story's graph, or an empty node (empty id) when there is none.
const SideStoryNode& node(std::string_view story, std::string_view node);
bool has_node(std::string_view story, std::string_view node);
bool is_story(std::string_view id);
bool is_flag(std::string_view name);

// Version 1, nothing tracked, every story at "start" with nothing set.
json initial();
bool valid(const json& value);
// One story's entry against its graph.
bool valid_story(std::string_view story, const json& state);

// The reads below take a story's SideStoryState as valid() accepts it.
// The resident at which the story's current node is played.
int resident(std::string_view story, const json& state);
// The current node's replies that its filters let through, in display order.
std::vector<SideStoryOption> options(std::string_view story, const json& state);
// Where a reply leads: "complete" goes through "farewell" while the story is not yet
// completed, except from "next_voyage".
std::string_view next_node(const json& state, const SideStoryOption& option);
// The current node's text as shown in full.
std::string body(std::string_view story, const json& state);
// The recalled line of a completed story (empty otherwise); `dinner` picks the line for the
// dinner table.
std::string callback(std::string_view story, const json& state, bool dinner = false);
// Mei's receipt note from the ferry.
std::string receipt(const json& state);

}  // namespace game::ResidentStoryCatalog
