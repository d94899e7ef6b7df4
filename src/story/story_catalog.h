#pragma once
// The story record, StoryState, saved whole under "story", and the live lesson's sub-record;
// the eight chapters of the grandfather's diary and the three departure wishes.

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

// One chapter of the diary. `island` is the resident (0..4) whose chapter it is, whose
// friendship the claim raises and whose shop the waypoint points at unless home is meant.
struct ChapterRecord {
    int island;
    int coins;
    std::string_view title;   // 5..8 characters
    std::string_view from;    // the letter's sender, 2..9
    std::string_view goal;    // one line, 15..28
    std::string_view letter;  // 115..268, paragraphs parted by blank lines
    std::string_view after;   // the memory the chapter leaves, 20..67
};
inline constexpr int CHAPTER_COUNT = 8;
extern const std::array<ChapterRecord, CHAPTER_COUNT> CHAPTERS;
// The departure wishes of the first chapter, in the selector's order.
extern const std::array<std::string_view, 3> INTENTIONS;
// The row of a chapter, clamped into the table.
const ChapterRecord& chapter_row(int chapter);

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
