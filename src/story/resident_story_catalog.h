#pragma once
// The five residents' side stories: story ids, fact names, each graph's node ids (as played,
// with the closing "farewell" and "next_voyage"), and the saved IslandersState ("islanders" of
// the story record). The dialogue and option tables come with the side-story controller.
//
// IslandersState: {"version": 1, "tracked": "" or story id, "people": {story id:
// SideStoryState}}. SideStoryState: {"node", "branch": ""|"A"|"B"|"C", "facts": {flag: true},
// "completed": bool, "history": [<= 128 {"node", "title" <= 120, "body" <= 6000}], "order":
// "none"|"accepted"|"delivered"|"cancelled", "order_price": 0..999999}.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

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

// The node ids of a story's graph as played, or an empty span for an unknown story.
std::span<const std::string_view> nodes(std::string_view story);
bool has_node(std::string_view story, std::string_view node);
bool is_story(std::string_view id);
bool is_flag(std::string_view name);

// Version 1, nothing tracked, every story at "start" with nothing set.
json initial();
bool valid(const json& value);
// One story's entry against its graph.
bool valid_story(std::string_view story, const json& state);

}  // namespace game::ResidentStoryCatalog
