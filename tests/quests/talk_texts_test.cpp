/*
 * Holds the short lessons to a length, a sentence count and a keyword per page, then compares them
 * with the full tutorial pages at the same index.
 */
#include "quests/talk_texts.h"

#include <string>

#include <gtest/gtest.h>

#include "data/fishing_tutorial.h"
#include "engine/core/json_util.h"

namespace {

namespace Talk = game::TalkTexts;

// Counts end marks, not sentences proper, so two marks in a row add two. Resuming one byte on is
// enough, since no UTF-8 character begins inside another.
size_t sentences(const std::string& s) {
    size_t n = 0;
    for (const char* end : {"。", "！", "？"})
        for (size_t at = s.find(end); at != std::string::npos; at = s.find(end, at + 1)) ++n;
    return n;
}

// Each short lesson is one paragraph of a few sentences about its own page, well short of the
// page it stands in for.
TEST(TalkTexts, ShortLessonsAreOneShortParagraphPerPage) {
    ASSERT_EQ(Talk::SHORT_LESSON_COUNT, game::FishingTutorial::PAGES);
    const char* topics[] = {"钓上一条", "钓具", "蓄力", "扬竿", "箭头", "断线", "入护", "出售"};
    auto keys = [](int) { return std::string("K"); };
    for (int i = 0; i < Talk::SHORT_LESSON_COUNT; ++i) {
        SCOPED_TRACE(i);
        const std::string lesson = Talk::SHORT_LESSONS[size_t(i)];
        const size_t length = eng::json_util::text_length(lesson);
        EXPECT_GE(length, 40u);
        EXPECT_LE(length, 90u);
        EXPECT_EQ(lesson.find('\n'), std::string::npos) << "one paragraph";
        EXPECT_GE(sentences(lesson), 2u);
        EXPECT_LE(sentences(lesson), 4u);
        EXPECT_NE(lesson.find(topics[i]), std::string::npos) << lesson;
        EXPECT_LT(length * 2, eng::json_util::text_length(game::FishingTutorial::desktop_page(i, keys)));
    }
    // Indexes outside the table clamp to its ends: -3 gives entry 0 and 99 gives entry 7.
    EXPECT_STREQ(Talk::short_lesson(-3), Talk::SHORT_LESSONS[0]);
    EXPECT_STREQ(Talk::short_lesson(99), Talk::SHORT_LESSONS[7]);
}

}  // namespace
