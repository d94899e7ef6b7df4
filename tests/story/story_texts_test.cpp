// The diary's prose against the forms the pages are laid out for: lengths in code points (a
// byte count would let a Chinese text run three times too long), paragraphs and speech lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_util.h"
#include "story/story_catalog.h"
#include "story/story_journal.h"
#include "story/story_moments.h"

namespace {

namespace Catalog = game::StoryCatalog;
namespace Journal = game::StoryJournal;
namespace Moments = game::StoryMoments;

size_t length(std::string_view s) { return eng::json_util::text_length(s); }

std::vector<std::string> split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + sep.size();
    }
}

struct Bound {
    std::string what;
    std::string_view text;
    size_t lo, hi;
};

void expect_within(const std::vector<Bound>& bounds) {
    for (const Bound& b : bounds) {
        const size_t n = length(b.text);
        EXPECT_TRUE(n >= b.lo && n <= b.hi) << b.what << ": " << n << " code points, wanted " << b.lo << ".." << b.hi
                                            << " in \"" << b.text << "\"";
    }
}

TEST(StoryTexts, CountsCodePointsNotBytes) {
    // Three bytes each: a byte count would read 9.
    EXPECT_EQ(length("爷爷的"), 3u);
    EXPECT_EQ(length("vu：好"), 4u);
}

TEST(StoryTexts, ChaptersKeepTheirLengths) {
    std::vector<Bound> bounds;
    for (size_t i = 0; i < Catalog::CHAPTERS.size(); ++i) {
        const Catalog::ChapterRecord& c = Catalog::CHAPTERS[i];
        const std::string n = std::to_string(i);
        bounds.push_back({"title " + n, c.title, 5, 8});
        bounds.push_back({"from " + n, c.from, 2, 9});
        bounds.push_back({"goal " + n, c.goal, 15, 28});
        bounds.push_back({"letter " + n, c.letter, 115, 268});
        bounds.push_back({"after " + n, c.after, 20, 67});
        bounds.push_back({"invitation " + n, Journal::INVITATIONS[i], 22, 28});
        bounds.push_back({"keepsake " + n, Journal::KEEPSAKES[i], 5, 9});
        const size_t paragraphs = split(c.letter, "\n\n").size();
        EXPECT_TRUE(paragraphs >= 3 && paragraphs <= 7) << "letter " << n << " has " << paragraphs << " paragraphs";
        for (const std::string& p : split(c.letter, "\n\n"))
            EXPECT_TRUE(!p.empty() && p.find('\n') == std::string::npos) << "letter " << n << ": a stray line break";
        EXPECT_EQ(c.goal.find('\n'), std::string_view::npos) << "goal " << n << " is one line";
    }
    expect_within(bounds);
}

TEST(StoryTexts, WishesAndMealLinesHaveTheirExactLengths) {
    const size_t wish[] = {7, 7, 10};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(length(Catalog::INTENTIONS[i]), wish[i]) << Catalog::INTENTIONS[i];
    const size_t meal[] = {24, 25, 29, 15};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(length(Journal::MEAL_LINES[i]), meal[i]) << Journal::MEAL_LINES[i];
}

TEST(StoryTexts, RepliesAreShortScenesWithSpeech) {
    std::vector<Bound> bounds;
    for (int ch = Moments::FIRST; ch <= Moments::LAST; ++ch) {
        for (int i = 0; i < 2; ++i) {
            const Moments::ChapterReply* r = Moments::reply(ch, i);
            ASSERT_NE(r, nullptr);
            const std::string n = std::to_string(ch) + "/" + std::to_string(i);
            bounds.push_back({"reply label " + n, r->label, 7, 12});
            bounds.push_back({"exchange " + n, r->exchange, 55, 72});
            const std::vector<std::string> lines = split(r->exchange, "\n");
            EXPECT_TRUE(lines.size() >= 2 && lines.size() <= 4) << n;
            bool player = false;
            for (const std::string& line : lines) {
                EXPECT_FALSE(line.empty()) << n << ": an empty line";
                const size_t colon = line.find("：");
                // A speech line names its speaker in a few characters before the colon.
                if (colon != std::string::npos && length(std::string_view(line).substr(0, colon)) <= 3)
                    player = player || line.rfind("你：", 0) == 0;
            }
            EXPECT_TRUE(player) << n << ": the player says nothing";
        }
    }
    expect_within(bounds);
    EXPECT_EQ(Moments::reply(0, 0), nullptr);
    EXPECT_EQ(Moments::reply(7, 1), nullptr);
    EXPECT_EQ(Moments::reply(3, 5), Moments::reply(3, 1));
}

}  // namespace
