// The fishing line: sag, the cut at the water, the ≤ 3 mm and one-sample cases.
#include <gtest/gtest.h>

#include <cmath>

#include "rig/fishing_line.h"

namespace game {
namespace {

float sea_at(float level) {
    return level;
}

TEST(FishingLine, SagsByATenthOfAPercentCappedAtTwelveCentimetres) {
    struct Case {
        float length;
        float sag;
    };
    auto dry = [](const glm::vec3&) { return -1000.0f; };
    for (Case c : {Case{50.0f, 0.05f}, Case{10.0f, 0.01f}, Case{120.0f, 0.12f}, Case{300.0f, 0.12f}}) {
        SCOPED_TRACE(c.length);
        auto pts = FishingLine::trace({0, 5, 0}, {0, 5, -c.length}, dry, 48);
        ASSERT_EQ(pts.size(), 49u);
        EXPECT_NEAR(pts[24].y, 5.0f - c.sag, 1e-4f);  // the middle sags the most
        EXPECT_NEAR(pts.front().y, 5.0f, 1e-6f);
        // Every sample above the water: the line ends exactly at the finish.
        EXPECT_EQ(pts.back(), glm::vec3(0, 5, -c.length));
    }
}

TEST(FishingLine, EndsAtTheFirstContactWithTheWater) {
    auto sea = [](const glm::vec3&) { return sea_at(0.0f); };
    // From 2 m above the sea to 1 m below it, 10 m away: the line meets the water 2/3 along.
    auto pts = FishingLine::trace({0, 2, 0}, {0, -1, -10}, sea, 1);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[1].y, 0.0f, 1e-5f);
    EXPECT_NEAR(pts[1].z, -20.0f / 3.0f, 1e-4f);
    // With many samples it stops at the contact, well short of the finish.
    auto many = FishingLine::trace({0, 2, 0}, {0, -1, -10}, sea, 48);
    ASSERT_GE(many.size(), 2u);
    EXPECT_LT(many.size(), 49u);
    EXPECT_NEAR(many.back().y, 0.0f, 1e-3f);
    for (size_t i = 0; i + 1 < many.size(); ++i) EXPECT_GE(many[i].y, 0.0f);
}

TEST(FishingLine, TheFirstPointIsKeptEvenUnderWater) {
    auto sea = [](const glm::vec3&) { return 1.0f; };
    auto pts = FishingLine::trace({0, 0, 0}, {0, -1, -5}, sea, 8);
    // The start lies under the water and stays; the next point is cut at once (no level
    // above it): the contact clamps to the start.
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(pts[1], glm::vec3(0, 0, 0));
}

TEST(FishingLine, OneSampleIsStraightAndOneSegment) {
    auto dry = [](const glm::vec3&) { return -100.0f; };
    auto pts = FishingLine::trace({1, 2, 3}, {4, 2, -30}, dry, 1);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], glm::vec3(1, 2, 3));
    EXPECT_EQ(pts[1], glm::vec3(4, 2, -30));
}

TEST(FishingLine, EndsWithinThreeMillimetresDrawNothing) {
    auto dry = [](const glm::vec3&) { return -100.0f; };
    struct Case {
        glm::vec3 finish;
        int samples;
        bool drawn;
    };
    const Case cases[] = {
        {{0, 0, 0}, 48, false},        // on top of each other
        {{0.002f, 0, 0}, 48, false},   // 2 mm
        {{0.0031f, 0, 0}, 48, false},  // just under √0.00001
        {{0.0033f, 0, 0}, 48, true},   // just over
        {{0.5f, 0, 0}, 0, false},      // no samples
        {{0.5f, 0, 0}, -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finish.x << " / " << c.samples);
        FishingLine line;
        line.sampled_points = {glm::vec3(9.0f)};
        line.update_path({0, 0, 0}, c.finish, nullptr, dry, c.samples);
        EXPECT_EQ(line.sampled_points.empty(), !c.drawn);
        EXPECT_EQ(line.mesh() != nullptr, c.drawn);
    }
}

TEST(FishingLine, RibbonVerticesCarryTheSegmentAndTheEdge) {
    FishingLine line;
    auto dry = [](const glm::vec3&) { return -100.0f; };
    line.update_path({0, 1, 0}, {0, 1, -2}, nullptr, dry, 1);
    ASSERT_NE(line.mesh(), nullptr);
    const auto& a = line.mesh()->surface_arrays(0);
    ASSERT_EQ(a.positions.size(), 6u);  // one segment, two triangles
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(glm::length(a.normals[i] - glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
        EXPECT_EQ(std::fabs(a.uvs[i].x), 1.0f);
    }
    EXPECT_EQ(a.uvs[0].x, -1.0f);
    EXPECT_EQ(a.uvs[1].x, 1.0f);
    EXPECT_EQ(a.positions[2], glm::vec3(0, 1, -2));
}

// By night the strand fades to a dim grey: never the brightest thing over a dark sea.
TEST(FishingLine, DimsWithTheNight) {
    auto luma = [](const glm::vec4& c) { return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) * c.a; };
    const float day = luma(FishingLine::color_at(0.0f));
    EXPECT_GT(day, 0.7f);
    EXPECT_LT(luma(FishingLine::color_at(1.0f)), 0.2f * day);
    EXPECT_LT(luma(FishingLine::color_at(0.5f)), day);
    EXPECT_EQ(FishingLine::color_at(3.0f), FishingLine::color_at(1.0f));
    FishingLine line;
    auto dry = [](const glm::vec3&) { return -100.0f; };
    line.set_night(1.0f);
    line.update_path({0, 1, 0}, {0, 1, -2}, nullptr, dry, 1);
    ASSERT_NE(line.mesh(), nullptr);
    auto* m = dynamic_cast<const eng::ShaderMaterial*>(line.mesh()->surface_material(0).get());
    ASSERT_NE(m, nullptr);
    const auto* c = m->param("line_color");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::get<glm::vec4>(*c), FishingLine::color_at(1.0f));
}

}  // namespace
}  // namespace game
