#pragma once
// What the second volume's diary pages say, and Old Corn's short words from his boat on the
// trip. Page lines stay short enough to read at a glance on the book's right page; his words
// fit the speech line above his boat.
#include <array>
#include <cstddef>
#include <string_view>

namespace game::VolumeDiaryTexts {

// The book's page width for one line of the volume's narrative, and Corn's speech line.
inline constexpr size_t PAGE_LINE_CHARS = 60;
inline constexpr size_t SPEECH_CHARS = 24;
inline constexpr size_t TITLE_MIN = 5;
inline constexpr size_t TITLE_MAX = 8;

extern const std::array<std::string_view, 6> TITLES;

// First chapter: the first talk with Lin, and the order paper clipped in.
extern const std::array<std::string_view, 2> FIRST_TALK;
extern const std::string_view PAPER_CLIPPED;
// Second chapter: asking Corn along, and his plan of two boats.
extern const std::string_view ASK_CORN;
extern const std::string_view TWO_BOATS;
// Third chapter: Corn's own trial cast that brings nothing up.
extern const std::string_view CORN_TRIAL;
// Corn's question about one more cast, the four ways of answering it (by the last choice:
// "wait", "leave", "continue", none yet), and the return-choice page's four lines.
extern const std::string_view LAST_CAST_QUESTION;
extern const std::string_view ANSWER_WAIT;
extern const std::string_view ANSWER_LEAVE;
extern const std::string_view ANSWER_CONTINUE;
extern const std::string_view ANSWER_NONE;
extern const std::array<std::string_view, 4> RETURN_QUESTION;
// The farewell at the home berth: the berthing, Corn's question, the three answers, his close,
// and the bait-box exchange after each last choice.
extern const std::string_view FAREWELL_BERTHED;
extern const std::string_view FAREWELL_SETTLED;
extern const std::string_view FAREWELL_CANCELLED;
extern const std::string_view FAREWELL_OPEN;
extern const std::string_view FAREWELL_CLOSE;
extern const std::string_view BAIT_WAIT;
extern const std::string_view BAIT_LEAVE;
extern const std::string_view BAIT_CONTINUE;
// The grandfather's undated line, the exchange about it with Corn at the berth, and the remark
// when he is not there.
extern const std::string_view OLD_LINE;
extern const std::array<std::string_view, 2> OLD_LINE_ASKED;
extern const std::string_view OLD_LINE_UNDATED;

// Corn's words from his boat.
extern const std::string_view CORN_ASKS_ORDER_FISH;
extern const std::string_view CORN_ASKS_OTHER_FISH;
extern const std::string_view CORN_ON_KEPT;
extern const std::string_view CORN_ON_RELEASED;
extern const std::string_view CORN_ON_BREAM;
extern const std::string_view CORN_ORDER_FULL;
extern const std::string_view CORN_ORDER_ONE_MORE;

}  // namespace game::VolumeDiaryTexts
