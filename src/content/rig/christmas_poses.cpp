#include "content/rig/christmas_poses.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/rig/pose_limbs.h"
#include "engine/assets/asset_library.h"

namespace game::christmas_poses {

using glm::vec3;

namespace {

// One key of the angler: where the rod is held and how, the lean, the tip's bend, how far
// the right hand has gone over to the knob, the crank's turn and the snow parts' bloom.
struct Key {
    float t;
    vec3 grip;
    float pitch, yaw, roll;
    float lean = 0.0f;
    float bend = 0.04f;
    float opening = 0.0f;
    float reach = 0.0f;
    float crank = 0.0f;
    float snow = 0.0f;
};

Key mix(const Key& a, const Key& b, float w) {
    auto l = [w](float x, float y) { return x + (y - x) * w; };
    return {l(a.t, b.t),          a.grip + (b.grip - a.grip) * w, l(a.pitch, b.pitch),
            l(a.yaw, b.yaw),      l(a.roll, b.roll),              l(a.lean, b.lean),
            l(a.bend, b.bend),    l(a.opening, b.opening),        l(a.reach, b.reach),
            l(a.crank, b.crank),  l(a.snow, b.snow)};
}

// Each stretch between two keys eases in and out, so a repeated key holds the pose; a
// stretch marked linear (the crank's turning) runs at an even pace.
Key at(const std::vector<Key>& keys, float t, bool linear_crank = false) {
    if (t <= keys.front().t) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const float span = keys[i].t - keys[i - 1].t;
            const float u = span > 0.0f ? (t - keys[i - 1].t) / span : 1.0f;
            Key k = mix(keys[i - 1], keys[i], u * u * (3.0f - 2.0f * u));
            if (linear_crank) k.crank = keys[i - 1].crank + (keys[i].crank - keys[i - 1].crank) * u;
            return k;
        }
    }
    return keys.back();
}

constexpr vec3 REST{0.22f, 0.93f, -0.62f};
constexpr float RP = -1.1f, RY = -0.06f, RR = -0.04f;
constexpr vec3 HIP{0.0f, 0.5f, 0.05f};
constexpr float BONE = 0.38f;
constexpr float TAU = eng::TAU;

Key rest(float t) { return {t, REST, RP, RY, RR}; }

// The cast: its first second doubles as the hook, fight and landing poses (the rod raised
// and loaded), then back over the shoulder, the snap with the line away at 2.38 s, the tip's
// rebound and the settle.
std::vector<Key> cast_keys() {
    return {rest(0.0f),
            {0.6f, {0.23f, 0.99f, -0.57f}, -0.85f, -0.08f, -0.05f, 0.01f, 0.12f},
            {0.95f, {0.24f, 1.05f, -0.52f}, -0.6f, -0.12f, -0.06f, 0.02f, 0.1f},
            {1.5f, {0.26f, 1.12f, -0.4f}, 0.08f, -0.2f, -0.09f, -0.07f, 0.06f},
            {2.0f, {0.26f, 1.13f, -0.36f}, 0.24f, -0.22f, -0.1f, -0.1f, 0.16f},
            {2.2f, {0.25f, 1.09f, -0.5f}, -0.4f, -0.15f, -0.07f, 0.06f, 0.34f},
            {2.38f, {0.23f, 1.0f, -0.66f}, -1.05f, -0.08f, -0.04f, 0.14f, 0.06f},
            {2.6f, {0.23f, 0.97f, -0.7f}, -1.3f, -0.06f, -0.04f, 0.12f, -0.14f},
            {2.9f, {0.22f, 0.95f, -0.66f}, -1.22f, -0.06f, -0.04f, 0.08f, 0.08f},
            {3.3f, {0.22f, 0.94f, -0.64f}, -1.16f, -0.06f, -0.04f, 0.04f, 0.0f},
            {4.4f, REST, RP, RY, RR, 0.0f, 0.04f},
            rest(5.2f)};
}

// The rod held up against the sky and turned, so its outline and the tip's bell show.
std::vector<Key> silhouette_keys() {
    return {rest(0.0f),
            {1.0f, {0.16f, 1.08f, -0.5f}, -0.35f, 0.25f, -0.3f, -0.02f, 0.03f},
            {1.8f, {0.17f, 1.1f, -0.5f}, -0.3f, -0.15f, 0.2f, -0.03f, 0.03f},
            {2.6f, {0.17f, 1.09f, -0.51f}, -0.34f, 0.05f, -0.05f, -0.02f, 0.03f},
            rest(3.6f)};
}

// The right hand goes over to the knob (there by 1.3 s, the pose the fight's reeling takes),
// turns the crank twice and comes back to the grip.
std::vector<Key> reel_keys() {
    return {rest(0.0f),
            {0.5f, {0.2f, 0.97f, -0.58f}, -0.95f, -0.02f, 0.2f, 0.0f, 0.04f, 0.2f, 0.5f},
            {1.3f, {0.19f, 0.99f, -0.56f}, -0.9f, 0.02f, 0.35f, 0.01f, 0.04f, 0.35f, 1.0f},
            {1.4f, {0.19f, 0.99f, -0.56f}, -0.9f, 0.02f, 0.35f, 0.01f, 0.04f, 0.35f, 1.0f, 0.0f},
            {3.0f, {0.19f, 0.99f, -0.56f}, -0.9f, 0.02f, 0.35f, 0.01f, 0.04f, 0.35f, 1.0f, 2.0f * TAU},
            {3.3f, {0.2f, 0.98f, -0.57f}, -0.92f, 0.0f, 0.3f, 0.01f, 0.04f, 0.3f, 1.0f, 2.0f * TAU},
            {3.8f, {0.22f, 0.94f, -0.61f}, -1.08f, -0.05f, 0.0f, 0.0f, 0.04f, 0.0f, 0.0f, 2.0f * TAU},
            {4.0f, REST, RP, RY, RR, 0.0f, 0.04f, 0.0f, 0.0f, 2.0f * TAU}};
}

// The rod raised and shaken so the tip's bell rings: quick rolls with the tip whipping.
std::vector<Key> bells_keys() {
    std::vector<Key> k = {rest(0.0f), {0.7f, {0.2f, 1.02f, -0.55f}, -0.7f, 0.05f, -0.05f, 0.0f, 0.05f}};
    for (int i = 0; i < 16; ++i) {
        const float s = (i % 2 == 0) ? 1.0f : -1.0f;
        k.push_back({0.85f + 0.16f * float(i), {0.2f + 0.006f * s, 1.03f, -0.55f}, -0.68f + 0.03f * s, 0.05f,
                     -0.05f + 0.13f * s, 0.0f, 0.05f + 0.09f * s});
    }
    k.push_back({3.55f, {0.21f, 0.99f, -0.58f}, -0.85f, 0.0f, -0.05f, 0.0f, 0.04f});
    k.push_back(rest(4.2f));
    return k;
}

// The gift: the rod brought across the chest with the reel's box toward the eyes, the hand
// opening as the snow crown and the burst at the tip bloom (2.65 s on), the pose at 3.25 s
// that the music box holds, the snow gone by 4.42 s, and back to rest.
std::vector<Key> gift_keys() {
    return {rest(0.0f),
            {1.2f, {0.06f, 1.06f, -0.46f}, -0.6f, 0.45f, -0.7f, 0.03f, 0.03f},
            {2.4f, {0.04f, 1.1f, -0.42f}, -0.5f, 0.5f, -0.78f, 0.04f, 0.03f, 0.2f},
            {2.65f, {0.035f, 1.11f, -0.41f}, -0.47f, 0.5f, -0.79f, 0.05f, 0.03f, 0.35f, 0.0f, 0.0f, 0.0f},
            {3.25f, {0.03f, 1.13f, -0.4f}, -0.42f, 0.5f, -0.8f, 0.06f, 0.05f, 0.6f, 0.0f, 0.0f, 1.0f},
            {4.0f, {0.03f, 1.12f, -0.4f}, -0.44f, 0.49f, -0.79f, 0.05f, 0.04f, 0.55f, 0.0f, 0.0f, 1.0f},
            {4.42f, {0.05f, 1.09f, -0.43f}, -0.55f, 0.42f, -0.66f, 0.04f, 0.03f, 0.2f, 0.0f, 0.0f, 0.0f},
            {5.4f, {0.15f, 0.99f, -0.55f}, -0.92f, 0.12f, -0.22f, 0.01f, 0.04f},
            rest(6.6f)};
}

glm::mat3 crank_basis(float turn) { return axle() * eng::rotation_z(turn); }

BakedFrame frame_of(const Key& k, float t) {
    BakedFrame f;
    f.xforms.resize(XFORM_COUNT);
    const eng::Transform3D rod(eng::basis_from_euler({k.pitch, k.yaw, k.roll}), k.grip);
    f.xforms[ROD] = rod;
    const glm::mat3 lean = eng::rotation_x(k.lean);
    const eng::Transform3D body(lean, HIP - lean * HIP);
    f.xforms[BODY_ROOT] = body;
    // The right hand slides from the grip over to the knob where the crank has it.
    const vec3 knob = CRANK_HOME + crank_basis(k.crank) * KNOB_LOCAL;
    const vec3 hand_r = vec3(0.0f, -0.1f, 0.0f) + (knob - vec3(0.0f, -0.1f, 0.0f)) * k.reach;
    const glm::mat3 rb = eng::orthonormalized(rod.basis);
    f.xforms[HAND_R] = {rb, rod.xform(hand_r)};
    f.xforms[HAND_L] = {rb, rod.xform(vec3(0.0f, 0.24f, 0.0f))};
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? 1.0f : -1.0f;
        const vec3 shoulder = body.xform({0.23f * sx, 0.85f, 0.13f});
        const vec3 hand = f.xforms[size_t(s == 0 ? HAND_R : HAND_L)].origin;
        const vec3 e = pose_limbs::elbow(shoulder, hand, vec3(0.45f * sx, -1.0f, 0.2f), BONE);
        vec3 up_dir = glm::normalize(e - shoulder), fore_dir = glm::normalize(hand - e);
        f.xforms[size_t(s == 0 ? UPPER_ARM_R : UPPER_ARM_L)] = pose_limbs::sleeve(shoulder, e + up_dir * 0.025f, body.basis[0]);
        f.xforms[size_t(s == 0 ? FOREARM_R : FOREARM_L)] = pose_limbs::sleeve(e - fore_dir * 0.025f, hand, rb[0]);
    }
    f.xforms[LOCALS_FIRST + CRANK] = {crank_basis(k.crank), CRANK_HOME};
    f.xforms[LOCALS_FIRST + ROTOR] = {crank_basis(2.0f * k.crank), SPOOL};
    for (size_t g = 0; g < GUIDE_IDS.size(); ++g) {
        const float y = GUIDE_HEIGHTS[g], u = bend_share(y);
        f.xforms[LOCALS_FIRST + GUIDE_FIRST + g] = {eng::rotation_x(-std::atan(2.0f * k.bend * u / BEND_LENGTH)),
                                                    vec3(0, y, -k.bend * u * u)};
    }
    // The snow parts bloom from nothing and turn slowly about the blank.
    // (At rest they are folded away unturned, so a clip that ends at rest ends on its first frame.)
    const float bloom = std::max(0.001f, k.snow), turn = k.snow > 0.0f ? t : 0.0f;
    f.xforms[LOCALS_FIRST + CROWN] = {eng::rotation_y(0.9f * turn) * glm::mat3(bloom), CROWN_HOME};
    const float ub = bend_share(BURST_HOME.y);
    f.xforms[LOCALS_FIRST + BURST] = {eng::rotation_y(-1.3f * turn) * glm::mat3(bloom),
                                      BURST_HOME + vec3(0, 0, -k.bend * ub * ub)};
    f.reals = {k.opening, k.bend};
    return f;
}

BakedClip bake(const std::vector<Key>& keys, float seconds, bool linear_crank = false) {
    BakedClip clip;
    const int n = int(std::lround(seconds * baked_clips::FPS)) + 1;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(baked_clips::FPS);
        clip.push_back(frame_of(at(keys, t, linear_crank), t));
    }
    return clip;
}

}  // namespace

BakedClipSet build() {
    BakedClipSet set;
    set.clips["01_silhouette"] = bake(silhouette_keys(), 3.6f);
    set.clips["02_reel"] = bake(reel_keys(), 4.0f, true);
    set.clips["03_bells"] = bake(bells_keys(), 4.2f);
    set.clips["04_gift"] = bake(gift_keys(), 6.6f);
    set.clips["05_cast"] = bake(cast_keys(), 5.2f);
    set.locals.assign(LOCALS.begin(), LOCALS.end());
    return set;
}

std::string bytes() {
    return baked_clips::encode(build());
}

void register_assets(eng::AssetLibrary& library) {
    library.register_bytes(PATH, [] { return bytes(); });
}

}  // namespace game::christmas_poses
