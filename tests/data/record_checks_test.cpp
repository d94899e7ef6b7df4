#include "data/record_checks.h"

#include <gtest/gtest.h>

#include "engine/core/json_util.h"

namespace {

using game::RecordChecks::clip_text;
using game::RecordChecks::text;

// A cut text must pass the same limit that the validators apply, for any bytes.
TEST(RecordChecks, ClippedTextPassesItsLimit) {
    const std::string inputs[] = {
        "航程结束。",
        std::string("ab\xE4\xB8", 4) + "cd",          // a truncated three-byte sequence
        std::string("\x80\x80\x80\xFF", 4) + "鱼鱼",  // stray continuation and invalid bytes
        std::string(500, 'x'),
    };
    for (const std::string& in : inputs) {
        for (size_t limit : {0u, 1u, 3u, 4u, 300u}) {
            std::string cut = clip_text(in, limit);
            EXPECT_LE(eng::json_util::text_length(cut), limit) << in << " / " << limit;
            EXPECT_TRUE(text(nlohmann::json(cut), limit));
            EXPECT_EQ(in.compare(0, cut.size(), cut), 0);  // a prefix of the input
        }
    }
    EXPECT_EQ(clip_text("鱼鱼鱼", 2), "鱼鱼");
    EXPECT_EQ(clip_text("鱼鱼", 5), "鱼鱼");
}

TEST(RecordChecks, TextLimitsCountCodePoints) {
    EXPECT_TRUE(text(nlohmann::json("鱼鱼鱼"), 3));  // nine bytes, three characters
    EXPECT_FALSE(text(nlohmann::json("鱼鱼鱼鱼"), 3));
    EXPECT_FALSE(text(nlohmann::json(3), 3));
    EXPECT_FALSE(text(nlohmann::json("ab"), 10, 3));
}

}  // namespace
