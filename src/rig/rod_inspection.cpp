/*
 * Turns a rod, a variant and a time in seconds into the offsets an inspection adds to the rig's
 * pose. sample picks the method: rods 0 to 3 blend two key poses under an envelope, rod 3's
 * special follows its own phases, and rod 4 uses either a key track or formulas. Rods 5 and 6 have
 * captions and lengths here, but sample gives them a neutral pose. Nothing is kept between calls,
 * so a time can be sampled in any order.
 */
#include "rig/rod_inspection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/math3d.h"

namespace game::RodInspection {

namespace {

constexpr float PI = 3.14159265358979f;

float lerpf(float a, float b, float w) {
    return a + (b - a) * w;
}

}  // namespace

// Row 5 is rod 1, variant 2: its crank runs from 1.1 in pose A to 7.0 in pose B, which turns the
// reel while the rod hardly moves.
const std::array<PosePair, 12> POSES = {{
    {{{-0.13f, 0.03f, -0.04f}, 0.32f, -0.42f, -0.42f, 0.85f, 0.0f},
     {{-0.18f, 0.07f, -0.06f}, 0.5f, 0.24f, -0.58f, 0.9f, 0.0f}},
    {{{-0.05f, 0.09f, -0.06f}, -0.06f, -0.65f, 0.3f, 0.15f, 0.4f},
     {{-0.12f, 0.05f, -0.08f}, 0.08f, -0.18f, 0.55f, 0.1f, 1.5f}},
    {{{-0.08f, 0.02f, -0.05f}, 0.18f, 0.1f, -0.16f, 1.0f, 0.0f},
     {{-0.04f, -0.05f, -0.08f}, -0.15f, -0.1f, 0.12f, 1.0f, 0.0f}},
    {{{-0.15f, 0.04f, -0.07f}, 0.27f, 0.48f, -0.52f, 0.65f, 0.0f},
     {{-0.12f, 0.02f, -0.08f}, 0.33f, -0.38f, -0.28f, 0.65f, 0.0f}},
    {{{-0.1f, -0.03f, -0.12f}, -0.3f, 0.05f, -0.14f, 1.0f, 0.0f},
     {{-0.06f, 0.05f, -0.07f}, 0.26f, 0.28f, -0.25f, 1.0f, 0.0f}},
    {{{-0.04f, 0.08f, -0.06f}, 0.08f, -0.38f, 0.38f, 0.05f, 1.1f},
     {{-0.08f, 0.06f, -0.07f}, 0.17f, -0.22f, 0.24f, 0.05f, 7.0f}},
    {{{-0.12f, -0.08f, -0.1f}, 0.1f, -0.2f, -0.24f, 1.0f, 0.0f},
     {{-0.17f, 0.06f, -0.08f}, 0.48f, 0.15f, -0.4f, 1.0f, 0.0f}},
    {{{-0.08f, 0.07f, -0.08f}, 0.02f, -0.52f, 0.34f, 0.1f, 0.25f},
     {{-0.13f, 0.05f, -0.09f}, 0.18f, -0.32f, 0.49f, 0.1f, 2.4f}},
    {{{-0.12f, -0.02f, -0.12f}, -0.2f, 0.38f, -0.3f, 1.0f, 0.0f},
     {{-0.16f, 0.06f, -0.1f}, 0.39f, -0.22f, -0.58f, 1.0f, 0.0f}},
    {{{-0.12f, 0.02f, -0.12f}, 0.18f, -0.4f, -0.32f, 0.75f, 0.0f},
     {{-0.05f, 0.06f, -0.16f}, 0.28f, 0.35f, -0.18f, 0.8f, 0.0f}},
    {{{0.03f, 0.06f, -0.12f}, 0.1f, -0.36f, 0.25f, 0.0f, 0.2f},
     {{-0.05f, 0.06f, -0.16f}, 0.12f, -0.26f, 0.36f, 0.0f, 4.8f}},
    {{{-0.1f, 0.06f, -0.17f}, 0.3f, 0.6f, -0.65f, 1.0f, 0.0f},
     {{-0.05f, 0.08f, -0.18f}, 0.12f, -0.38f, -0.38f, 1.0f, 0.0f}},
}};

// Times must rise strictly, because frontier scans them in order and blends between neighbours.
// The keys at 1.08 and 1.58 are equal, so the pose is held between them. The first four keys also
// serve the shorter clip, so a change there alters both.
const std::array<FrontierKey, 11> FRONTIER_KEYS = {{
    {0.0f, {0, 0, 0}, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.58f, {0.01f, -0.055f, -0.03f}, 0.18f, -0.22f, -0.3f, 0.0f},
    {1.08f, {-0.1f, -0.015f, -0.1f}, 0.2f, -0.24f, -0.3f, 0.0f},
    {1.58f, {-0.1f, -0.015f, -0.1f}, 0.2f, -0.24f, -0.3f, 0.0f},
    {2.08f, {-0.12f, 0.02f, -0.06f}, 0.2f, -0.12f, -0.1f, 1.0f},
    {2.875f, {0.1f, 0.035f, -0.02f}, 0.22f, -0.85f, -0.24f, 1.0f},
    {3.2083f, {-0.18f, 0.07f, -0.12f}, 0.06f, 0.78f, 0.12f, 1.0f},
    {3.5f, {-0.15f, 0.015f, -0.1f}, 0.1f, 0.96f, 0.16f, 1.0f},
    {4.0f, {-0.06f, 0.025f, -0.04f}, -0.015f, 0.24f, -0.04f, 0.65f},
    {4.7f, {0, 0, 0}, 0.0f, -0.02f, 0.0f, 0.0f},
    {5.5f, {0, 0, 0}, 0.0f, 0.0f, 0.0f, 0.0f},
}};

std::string_view name(int gear, int variant) {
    if (gear < 0 || gear > 6 || variant < 0 || variant > 5) return {};
    return NAMES[size_t(gear)][size_t(variant)];
}

float duration(int gear, int variant) {
    // Nothing is refused here: a negative rod gets the ordinary length and a rod above 5 is
    // treated as rod 6. The clamps keep the array index valid, so variant 9 of rod 5 reads the
    // last entry, 6 seconds.
    if (gear <= 2) return DURATION;
    if (gear == 3) return variant == 3 ? DRAGON_DURATION : DURATION;
    if (gear == 4) return variant == 3 ? FRONTIER_SPECIAL_DURATION : FRONTIER_DURATION;
    if (gear == 5) return HENGLAN_CLIP_SECONDS[size_t(std::clamp(variant, 0, 3))];
    return CHRISTMAS_CLIP_SECONDS[size_t(std::clamp(variant, 0, 5))];
}

InspectionPose frontier(float time, bool special) {
    std::vector<FrontierKey> keys;
    if (special) {
        keys.assign(FRONTIER_KEYS.begin(), FRONTIER_KEYS.end());
    } else {
        // The ordinary clip shares the keys up to 1.58 and then eases back to rest at 2.7,
        // skipping the sweep.
        keys.assign(FRONTIER_KEYS.begin(), FRONTIER_KEYS.begin() + 4);
        keys.push_back({FRONTIER_DURATION, {0, 0, 0}, 0.0f, 0.0f, 0.0f, 0.0f});
    }
    // The scan stops at the last pair at the latest, so i + 1 is a valid index for late times too.
    // In the special clip, time 2.0 gives i = 3, between the keys at 1.58 and 2.08; w is about
    // 0.93, and so is support, which goes from 0 to 1 there.
    size_t i = 0;
    while (i + 2 < keys.size() && time > keys[i + 1].time) ++i;
    const FrontierKey& a = keys[i];
    const FrontierKey& b = keys[i + 1];
    float w = eng::smoothstep(a.time, b.time, time);
    InspectionPose p;
    p.grip = a.grip + (b.grip - a.grip) * w;
    p.pitch = lerpf(a.pitch, b.pitch, w);
    p.yaw = lerpf(a.yaw, b.yaw, w);
    p.roll = lerpf(a.roll, b.roll, w);
    p.support = lerpf(a.support, b.support, w);
    // Half a sine wave over 1.08 to 1.65 seconds: the crank swings out to 0.65 and comes back to
    // zero without a jump, mostly while the pose is held.
    p.crank = 0.65f * std::sin(PI * eng::smoothstep(1.08f, 1.65f, time));
    return p;
}

InspectionPose frontier_regular(float time, int variant) {
    // The envelope reaches 1 at 0.65 seconds and is back at 0 at 2.7, the length of the clip, so
    // the offsets scaled by it start and end at rest.
    float env = eng::smoothstep(0.0f, 0.65f, time) * (1.0f - eng::smoothstep(2.05f, 2.7f, time));
    float turn = eng::smoothstep(0.8f, 1.8f, time);
    InspectionPose p;
    if (variant == 0) {
        p.grip = glm::vec3(-0.08f, -0.025f, -0.08f) * env;
        p.pitch = 0.13f * env;
        p.yaw = lerpf(-0.32f, 0.2f, turn) * env;
        p.roll = -0.44f * env;
        p.support = 0.8f * env;
    } else {
        p.grip = glm::vec3(-0.12f, -0.04f, -0.09f) * env;
        p.pitch = (-0.08f + 0.035f * std::sin(7.0f * time)) * env;
        p.yaw = 0.28f * env;
        p.roll = 0.46f * env;
        p.support = env;
        // Bend replaces the pose's bend and is not added to it, so 0.055 stands outside the
        // envelope and remains when env is 0.
        p.bend = 0.055f + 0.11f * std::sin(7.0f * time) * env;
    }
    return p;
}

InspectionPose sample(int gear, int variant, float t) {
    InspectionPose p;
    if (gear == 4) {
        if (variant == 3) return frontier(t, true);
        if (variant == 1) return frontier(t, false);
        return frontier_regular(t, variant);
    }
    if (gear == 3 && variant == 3) {
        // The phases overlap on purpose of the blend: sweep starts just after ready is complete
        // and is added to it. At 3.5 seconds ready, sweep and settle are all 1, so yaw is −0.72 +
        // 1.4 = 0.68.
        float ready = eng::smoothstep(1.5f, 2.35f, t), sweep = eng::smoothstep(2.4f, 2.9f, t);
        float settle = 1.0f - eng::smoothstep(4.5f, 5.8f, t), extend = eng::smoothstep(2.6f, 2.94f, t);
        p.grip = glm::vec3(0.19f * ready - 0.43f * sweep, 0.07f * ready - 0.04f * sweep,
                           -0.1f - 0.08f * sweep) *
                 settle;
        p.pitch = (0.32f * ready - 0.12f * sweep) * settle;
        p.yaw = (-0.72f * ready + 1.4f * sweep) * settle;
        p.roll = -0.1f * settle;
        p.support = eng::smoothstep(1.35f, 1.9f, t) * settle;
        p.spin = 2.0f * PI * eng::smoothstep(0.45f, 1.45f, t);
        // The shaft shrinks to a tenth of its length in the first 0.35 seconds, stays there, and
        // grows back to full length between 2.6 and 2.94 as extend takes over.
        p.extension = lerpf(1.0f, 0.1f, eng::smoothstep(0.0f, 0.35f, t)) * (1.0f - extend) + extend;
        return p;
    }
    if (gear < 0 || gear > 3 || variant < 0 || variant > 2) return p;
    const PosePair& row = POSES[size_t(gear * 3 + variant)];
    // Halfway through the blend, at 1.7 seconds, the envelope is 1, so rod 0 variant 0 has a pitch
    // of (0.32 + 0.5) / 2 = 0.41. The envelope closes at 3.6, the ordinary length.
    float blend = eng::smoothstep(0.9f, 2.5f, t);
    float env = eng::smoothstep(0.0f, 0.7f, t) * (1.0f - eng::smoothstep(2.8f, 3.6f, t));
    p.grip = (row.a.grip + (row.b.grip - row.a.grip) * blend) * env;
    p.pitch = lerpf(row.a.pitch, row.b.pitch, blend) * env;
    p.yaw = lerpf(row.a.yaw, row.b.yaw, blend) * env;
    p.roll = lerpf(row.a.roll, row.b.roll, blend) * env;
    p.support = lerpf(row.a.support, row.b.support, blend) * env;
    p.crank = lerpf(row.a.crank, row.b.crank, blend) * env;
    if (gear == 0 && variant == 2) p.pitch += 0.065f * std::sin(8.0f * t) * env;
    return p;
}

}  // namespace game::RodInspection
