// Baked clips: the packed resource survives a round trip and refuses damage; sampling at 60
// frames a second blends neighbours and clamps at both ends; rod 6's music-box remap and
// its exact-frame rule.
#include <gtest/gtest.h>

#include <cmath>

#include "data/baked_clips.h"
#include "rig/christmas_motion.h"

namespace game {
namespace {

// A frame whose placements sit at x = k, turned k/10 about y, and whose reals are k and 2k.
BakedFrame numbered(int k, size_t xforms, size_t reals) {
    BakedFrame f;
    for (size_t i = 0; i < xforms; ++i)
        f.xforms.push_back({eng::rotation_y(0.1f * float(k)), glm::vec3(float(k), float(i), 0.0f)});
    for (size_t i = 0; i < reals; ++i) f.reals.push_back(float(k) * float(i + 1));
    return f;
}

BakedClip numbered_clip(int frames, size_t xforms, size_t reals) {
    BakedClip c;
    for (int k = 0; k < frames; ++k) c.push_back(numbered(k, xforms, reals));
    return c;
}

TEST(BakedClips, TheResourceRoundTripsAndRefusesDamage) {
    BakedClipSet set;
    set.clips["swing"] = numbered_clip(5, 15, 1);
    set.clips["inspect"] = numbered_clip(3, 15, 1);
    set.locals = {"ReelCrank", "ReelRotor", "SnowFX_Bell"};
    const std::string bytes = baked_clips::encode(set);
    BakedClipSet back;
    ASSERT_TRUE(baked_clips::decode(bytes, back));
    EXPECT_EQ(back.locals, set.locals);
    ASSERT_EQ(back.clips.at("swing").size(), 5u);
    EXPECT_TRUE(back.clips.at("swing")[4].xforms[14].is_equal_approx(set.clips["swing"][4].xforms[14], 0.0f));
    EXPECT_EQ(back.clips.at("inspect")[2].reals, set.clips["inspect"][2].reals);
    for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes + "x", std::string("LZCLIPS2") + bytes.substr(8),
                                   bytes.substr(0, 40), std::string()}) {
        BakedClipSet out;
        std::string err;
        EXPECT_FALSE(baked_clips::decode(bad, out, &err));
        EXPECT_FALSE(err.empty());
    }
}

TEST(BakedClips, SamplingBlendsNeighboursAndHoldsBothEnds) {
    const BakedClip c = numbered_clip(4, 2, 2);
    struct Case {
        double seconds;
        float x, real;
    };
    const Case cases[] = {
        {-1.0, 0.0f, 0.0f}, {0.0, 0.0f, 0.0f}, {0.5 / 60.0, 0.5f, 0.5f}, {1.25 / 60.0, 1.25f, 1.25f},
        {3.0 / 60.0, 3.0f, 3.0f}, {10.0, 3.0f, 3.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.seconds);
        BakedFrame f = baked_clips::sample(c, k.seconds);
        ASSERT_EQ(f.xforms.size(), 2u);
        EXPECT_NEAR(f.xforms[1].origin.x, k.x, 1e-5f);
        EXPECT_NEAR(f.reals[0], k.real, 1e-5f);
        // The turn is blended spherically: the half-way frame is turned half-way.
        glm::mat3 expect = eng::rotation_y(0.1f * k.x);
        EXPECT_NEAR(glm::length(f.xforms[0].basis[0] - expect[0]), 0.0f, 1e-5f);
    }
}

TEST(ChristmasMotion, MusicBoxRemapAndExactFrames) {
    struct Case {
        double s, gift;
    };
    const Case cases[] = {{0.0, 0.0}, {2.0, 2.0}, {2.9, 2.825}, {10.0, 3.25}, {23.32, 3.25}, {25.62, 6.6}, {40.0, 6.6}};
    for (const Case& c : cases) EXPECT_NEAR(ChristmasMotion::musicbox_time(c.s), c.gift, 1e-9) << c.s;
    // 10 s into the music box is frame 195 of the gift clip, exactly, with no blend.
    BakedClipSet set;
    set.locals = {"ReelCrank", "ReelRotor", "SnowFX"};
    const size_t nx = ChristmasMotion::xform_count(set.locals.size());
    for (auto id : ChristmasMotion::IDS) set.clips[std::string(id)] = numbered_clip(400, nx, 2);
    const ChristmasMotion m(set);
    BakedFrame at10 = m.clip(ChristmasMotion::MUSIC_BOX, 10.0);
    ASSERT_EQ(at10.xforms.size(), nx);
    EXPECT_EQ(at10.xforms[0].origin.x, 195.0f);
    EXPECT_EQ(at10.reals[ChristmasMotion::TIP_LAG], 390.0f);
    EXPECT_NEAR(m.clip(ChristmasMotion::MUSIC_BOX, 2.9).xforms[0].origin.x, 169.5f, 1e-3f);
    // Within a ten-thousandth of a frame the frame itself is copied.
    EXPECT_EQ(m.clip(1, (20.0 + 0.00005) / 60.0).xforms[0].origin.x, 20.0f);
    EXPECT_EQ(m.clip(1, (20.0 + 0.99995) / 60.0).xforms[0].origin.x, 21.0f);
    EXPECT_NEAR(m.clip(1, 20.5 / 60.0).xforms[0].origin.x, 20.5f, 1e-4f);
    // No clips yet: empty frames, nothing thrown.
    EXPECT_TRUE(ChristmasMotion().clip(4, 1.0).xforms.empty());
}

}  // namespace
}  // namespace game
