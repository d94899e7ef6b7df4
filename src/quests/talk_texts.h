#pragma once
// The conversations' own words: the residents' names and greetings, Old Corn's eight short
// lessons with their titles, and the fog-harbour net mender's page.
#include <array>
#include <functional>
#include <string>

namespace game::TalkTexts {

// Old Corn's short lesson for each tutorial page, shown until the player asks for the full
// page text: one paragraph of a few sentences in words that fit every device.
inline constexpr int SHORT_LESSON_COUNT = 8;
extern const std::array<const char*, SHORT_LESSON_COUNT> SHORT_LESSONS;
// The lesson for a page, clamped to the eight.
const char* short_lesson(int page);

// One line for each of the residents 0 to 4, the subtitle of an ordinary page.
extern const std::array<const char*, 5> GREETINGS;
extern const char* const FOG_WELCOME;
extern const char* const FOG_SELLING;
extern const char* const FOG_CORN;

// The commands whose keys the texts name, by their default key codes (Space, E).
inline constexpr int FISH_KEY = 32;
inline constexpr int TRADE_KEY = 69;
// The net mender's selling line with the bound key name put in.
std::string fog_selling(const std::function<std::string(int)>& key_name);

// The name a conversation's heading shows ("" for no resident).
std::string resident_name(int person);

}  // namespace game::TalkTexts
