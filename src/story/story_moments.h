#pragma once
// The two replies a player chooses between when writing chapters 1 to 6 into the diary: the
// label of each claim button and the short exchange it leads to.
#include <array>
#include <string_view>

namespace game::StoryMoments {

struct ChapterReply {
    std::string_view label;     // 7..12 characters
    std::string_view exchange;  // 55..72, two to four lines; speech lines open with "name："
};

inline constexpr int FIRST = 1;
inline constexpr int LAST = 6;
extern const std::array<std::array<ChapterReply, 2>, LAST - FIRST + 1> REPLIES;

// Whether the chapter is written with a reply.
inline constexpr bool has_replies(int chapter) { return chapter >= FIRST && chapter <= LAST; }
// The reply of a chapter with replies, the index clamped to 0..1; null for another chapter.
const ChapterReply* reply(int chapter, int index);

}  // namespace game::StoryMoments
