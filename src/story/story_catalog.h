#pragma once
// The story record, StoryState, saved whole under "story", and the live lesson's sub-record.
// For now the record's shape, its fresh value and its rules; the chapter table comes with the
// main story.

#include <array>
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::StoryCatalog {

using json = nlohmann::json;

inline constexpr double MAX_CHAPTER = 8;
inline constexpr double MAX_COUNT = 9999999;
inline constexpr size_t MAX_QUEST_SPOTS = 16;
inline constexpr size_t MAX_CHAPTER_REPLIES = 6;
// Residents 0..4 by the island id of each, as `talked` keys them.
inline constexpr std::array<std::string_view, 5> TALK_IDS = {"harbor", "town", "industry",
                                                             "transit", "reef"};

// A fresh record: the 30 keys of a new game, with fresh Corn, islanders and dinner records.
json initial();
// The saved record's rules, including the own validator of every present sub-record this
// folder and those below it own; "volume_two" and "diary_photos" are checked by the save.
bool valid(const json& value);
// LiveLessonRecord: {"active", "completed": bools, never both true; "step": 0..7;
// "sold_before": 0..9999999}.
bool valid_lesson(const json& value);
// What the world's story hook installs for a saved record: a fresh record with every saved
// top-level key copied over it whole, and the dinner marked "legacy" for a save from after the
// last chapter that predates the dinner.
json merged(const json& saved);

}  // namespace game::StoryCatalog
