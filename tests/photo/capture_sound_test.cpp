// The recording's sound blocks and pacing: 2000 samples at 48 kHz per video frame whatever the
// mixer's rate, silence when muted, no drift after a pause, and as many frames as the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "photo/capture_sound.h"

using game::CaptureSound;

namespace {

int16_t sample(const std::string& block, int index, int channel) {
    const size_t at = size_t(index) * 4 + size_t(channel) * 2;
    return int16_t(uint16_t(uint8_t(block[at])) | uint16_t(uint8_t(block[at + 1])) << 8);
}

// A left ramp and a constant right channel, `n` samples long.
std::vector<eng::StereoFrame> ramp(size_t n, float step) {
    std::vector<eng::StereoFrame> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = {float(i) * step, -0.25f};
    return v;
}

}  // namespace

TEST(CaptureSound, BlocksAtTheOutputRateCopySamples) {
    CaptureSound s;
    s.reset(48000);
    s.take(ramp(4500, 1.0f / 8192.0f), 1.0);
    const std::string a = s.pcm_frame(1.0f);
    ASSERT_EQ(a.size(), 8000u);
    for (int i : {0, 1, 999, 1999}) {
        EXPECT_EQ(sample(a, i, 0), int16_t(std::lround(i / 8192.0 * 32767.0))) << i;
        EXPECT_EQ(sample(a, i, 1), int16_t(std::lround(-0.25 * 32767.0))) << i;
    }
    EXPECT_EQ(s.sound().size(), 2500u);
    // The next block goes on where this one stopped; the shortage at its end is silence.
    const std::string b = s.pcm_frame(1.0f);
    EXPECT_EQ(sample(b, 0, 0), int16_t(std::lround(2000 / 8192.0 * 32767.0)));
    const std::string c = s.pcm_frame(1.0f);
    EXPECT_NE(sample(c, 499, 1), 0);
    EXPECT_EQ(sample(c, 500, 0), 0);
    EXPECT_EQ(sample(c, 1999, 1), 0);
    EXPECT_TRUE(s.sound().empty());
    EXPECT_EQ(s.cursor(), 0.0);
}

TEST(CaptureSound, MixRateOf44100ResamplesToFullBlocks) {
    CaptureSound s;
    s.reset(44100);
    // Two seconds of a 441 Hz tone at the mixer's rate, blocks drawn as the clock runs.
    std::vector<eng::StereoFrame> tone(88200);
    for (size_t i = 0; i < tone.size(); ++i) {
        const float v = 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * float(i) / 44100.0f);
        tone[i] = {v, v};
    }
    s.take(tone, 2.0);
    size_t before = s.sound().size();
    size_t consumed = 0;
    double peak = 0.0;
    for (int block = 0; block < 48; ++block) {
        const std::string pcm = s.pcm_frame(1.0f);
        ASSERT_EQ(pcm.size(), 8000u);
        for (int i = 0; i < 2000; ++i) peak = std::max(peak, std::abs(double(sample(pcm, i, 0))));
        consumed += before - s.sound().size();
        before = s.sound().size();
    }
    // 1837.5 captured samples a block on average; the tone's level carries through.
    EXPECT_NEAR(double(consumed) / 48.0, 1837.5, 0.5);
    EXPECT_NEAR(peak, 0.5 * 32767.0, 40.0);
    // Neighbouring output samples of the resampled tone never jump (no clicks).
    s.reset(44100);
    s.take(tone, 2.0);
    const std::string pcm = s.pcm_frame(1.0f);
    for (int i = 1; i < 2000; ++i)
        EXPECT_LE(std::abs(sample(pcm, i, 0) - sample(pcm, i - 1, 0)), 1000) << i;
}

TEST(CaptureSound, GainMuteAndClamp) {
    struct Case {
        float db;
        bool muted;
        float in;
        int16_t out;
    };
    for (const Case& c : {Case{0.0f, false, 0.5f, 16384}, Case{-6.0206f, false, 0.5f, 8192},
                          Case{0.0f, true, 0.5f, 0}, Case{12.0f, false, 0.9f, 32767},
                          Case{12.0f, false, -0.9f, -32767}}) {
        SCOPED_TRACE(std::to_string(c.db) + (c.muted ? " muted" : ""));
        CaptureSound s;
        s.reset(48000);
        s.take(std::vector<eng::StereoFrame>(2000, {c.in, c.in}), 1.0);
        const std::string pcm = s.pcm_frame(CaptureSound::master_gain(c.db, c.muted));
        EXPECT_NEAR(sample(pcm, 10, 0), c.out, 1);
        EXPECT_NEAR(sample(pcm, 1999, 1), c.out, 1);
    }
}

TEST(CaptureSound, SoundThatThePausedClockNeverSawIsDropped) {
    CaptureSound s;
    s.reset(48000);
    // One second recorded, drained as it came.
    for (int f = 1; f <= 24; ++f) {
        s.take(std::vector<eng::StereoFrame>(2000, {0.1f, 0.1f}), f / 24.0);
        s.pcm_frame(1.0f);
    }
    EXPECT_EQ(s.dropped(), 0u);
    // A pause left two seconds in the capture buffer; the clock moved on by one frame.
    std::vector<eng::StereoFrame> late(96000, {0.9f, 0.9f});
    for (size_t i = 94000; i < late.size(); ++i) late[i] = {0.3f, 0.3f};
    s.take(late, 25 / 24.0);
    // What stays is the newest sound, no more than the clock and the mixer's lead allow.
    EXPECT_LE(s.sound().size(), size_t((1.0 / 24.0 + CaptureSound::LEAD_SECONDS) * 48000) + 1);
    EXPECT_GT(s.dropped(), 80000u);
    EXPECT_FLOAT_EQ(s.sound().back().left, 0.3f);
}

TEST(CaptureSound, PacingFollowsTheRecordingClock) {
    // Drawn at 12 frames a second, each picture goes in twice and the video lasts as long
    // as the clock; drawn at 60, pictures are skipped.
    for (double fps : {12.0, 60.0, 24.0}) {
        SCOPED_TRACE(fps);
        int written = 0, pictures = 0, most = 0;
        double elapsed = 0.0;
        for (int frame = 0; frame < int(fps * 3.0); ++frame) {
            elapsed += 1.0 / fps;
            if (written >= int(std::floor(elapsed * 24.0 + 1e-9))) continue;  // no picture due
            const int n = CaptureSound::frames_due(elapsed + 1e-9, written);
            written += n;
            most = std::max(most, n);
            ++pictures;
        }
        EXPECT_EQ(written, 72);
        EXPECT_EQ(most, fps < 24.0 ? 2 : 1);
        EXPECT_EQ(pictures, fps < 24.0 ? 36 : 72);
    }
    // A picture taken for a screenshot always adds a frame.
    EXPECT_EQ(CaptureSound::frames_due(0.01, 0), 1);
    EXPECT_EQ(CaptureSound::frames_due(1.0, 24), 1);
}
