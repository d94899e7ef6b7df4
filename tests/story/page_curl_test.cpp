// The turning leaf and the opening cover: at rest the leaf carries exactly the half of the old
// page it lies on, it stands over the spine half-way, and the cover's title and paper back
// leave when they should.
#include <gtest/gtest.h>

#include <cmath>

#include "story/page_curl.h"

namespace {

namespace C = game::PageCurl;
const glm::vec2 BOOK(1040.0f, 650.0f);

TEST(PageCurl, AtRestTheLeafShowsExactlyTheHalfItLiesOn) {
    for (bool backwards : {false, true}) {
        for (int i = 0; i <= C::LEAF_STRIPS; ++i) {
            for (float v : {0.0f, 0.37f, 1.0f}) {
                const float u = float(i) / float(C::LEAF_STRIPS);
                const glm::vec2 p = C::leaf_point(u, v, 0.0f, backwards, BOOK) / BOOK;
                const glm::vec2 q = C::leaf_picture(u, v, backwards, BOOK);
                EXPECT_NEAR(p.x, q.x, 1e-5) << (backwards ? "backwards " : "forward ") << u << "," << v;
                EXPECT_NEAR(p.y, q.y, 1e-5) << (backwards ? "backwards " : "forward ") << u << "," << v;
                // Forward it rests on the right half, backwards on the left.
                EXPECT_TRUE(backwards ? q.x <= 0.5f : q.x >= 0.5f) << u;
            }
        }
    }
}

TEST(PageCurl, HalfWayTheLeafStandsOverTheSpineAndTurnsItsFace) {
    EXPECT_NEAR(C::eased(0.24, C::PAGE_SECONDS), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(C::eased(0.0, C::PAGE_SECONDS), 0.0);
    EXPECT_DOUBLE_EQ(C::eased(9.0, C::PAGE_SECONDS), 1.0);
    EXPECT_DOUBLE_EQ(C::eased(0.1, 0.0), 1.0);
    for (bool backwards : {false, true}) {
        // The spine and the outer edge meet above the spine; mid-leaf bulges by 0.018 of the width.
        EXPECT_NEAR(C::leaf_point(0.0f, 0.5f, 0.5f, backwards, BOOK).x, BOOK.x / 2, 1e-3);
        EXPECT_NEAR(C::leaf_point(1.0f, 0.5f, 0.5f, backwards, BOOK).x, BOOK.x / 2, 1e-3);
        const float mid = C::leaf_point(0.5f, 0.5f, 0.5f, backwards, BOOK).x - BOOK.x / 2;
        EXPECT_NEAR(std::abs(mid), 0.018f * BOOK.x, 1e-2);
        EXPECT_EQ(mid > 0.0f, !backwards);
        EXPECT_NEAR(C::free_edge(0.5f, backwards, BOOK.x), BOOK.x / 2, 1e-3);
    }
    EXPECT_TRUE(C::leaf_front(0.49f));
    EXPECT_FALSE(C::leaf_front(0.5f));
    // At the end the leaf lies mirrored on the other half.
    EXPECT_NEAR(C::leaf_point(1.0f, 0.0f, 1.0f, false, BOOK).x, 0.0f, 1e-3);
    EXPECT_NEAR(C::leaf_point(0.0f, 0.0f, 1.0f, true, BOOK).x, BOOK.x, 1e-3);
    // The shade darkens in mid-turn and towards the free edge, and never at rest.
    EXPECT_FLOAT_EQ(C::leaf_shade(1.0f, 0.0f), 1.0f);
    EXPECT_LT(C::leaf_shade(1.0f, 0.5f), C::leaf_shade(0.1f, 0.5f));
}

TEST(PageCurl, TheCoverTitleAndPaperBackLeaveOnTime) {
    EXPECT_TRUE(C::title_shown(0.0f));
    EXPECT_TRUE(C::title_shown(0.474f));
    EXPECT_FALSE(C::title_shown(0.4746f));
    EXPECT_FALSE(C::title_shown(0.9f));
    // The plain paper back fades from 0.78 to 1; a picture of the opened book stays.
    EXPECT_FLOAT_EQ(C::cover_opacity(0.3f, false), 1.0f);
    EXPECT_FLOAT_EQ(C::cover_opacity(0.78f, false), 1.0f);
    EXPECT_NEAR(C::cover_opacity(0.89f, false), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(C::cover_opacity(1.0f, false), 0.0f);
    EXPECT_FLOAT_EQ(C::cover_opacity(1.0f, true), 1.0f);
    // Closed on the right half, open on the left, its free edge 13 units taller when upright.
    EXPECT_NEAR(C::cover_point(1.0f, 0.0f, 0.0f, BOOK).x, BOOK.x, 1e-3);
    EXPECT_NEAR(C::cover_point(1.0f, 0.0f, 1.0f, BOOK).x, 0.0f, 1e-3);
    EXPECT_NEAR(C::cover_point(1.0f, 0.0f, 0.5f, BOOK).y, -13.0f, 1e-3);
    EXPECT_NEAR(C::cover_point(1.0f, 1.0f, 0.5f, BOOK).y, BOOK.y + 13.0f, 1e-3);
}

}  // namespace
