#pragma once
// The conversations' own words: the residents' names and greetings, Old Corn's eight short
// lessons with their titles, and the fog-harbour net mender's page.
#include <array>
#include <string>

namespace game::TalkTexts {

extern const std::array<const char*, 8> TUTORIAL_TITLES;
extern const std::array<const char*, 8> SHORT_LESSONS;
// One line for each of the residents 0 to 4, the subtitle of an ordinary page.
extern const std::array<const char*, 5> GREETINGS;
extern const char* const FOG_WELCOME;
extern const char* const FOG_SELLING;
extern const char* const FOG_CORN;

// The name a conversation's heading shows ("" for no resident).
std::string resident_name(int person);

}  // namespace game::TalkTexts
