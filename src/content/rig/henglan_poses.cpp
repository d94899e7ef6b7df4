#include "content/rig/henglan_poses.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/rig/pose_limbs.h"
#include "engine/assets/asset_library.h"

namespace game::henglan_poses {

using glm::vec3;

namespace {

// One key of the angler: where the rod is held and how, how the body leans, how far the
// seal mechanism is open and how much the tip bends.
struct Key {
    float t;
    vec3 grip;
    float pitch, yaw, roll;
    float lean;
    float bend;
    float lift = 0.0f;   // the stamp rising out of its seat, 0..1
    float door = 0.0f;   // the two doors swung open, 0..1
    float latch = 0.0f;  // the release latch thrown, 0..1
};

Key mix(const Key& a, const Key& b, float w) {
    auto l = [w](float x, float y) { return x + (y - x) * w; };
    return {l(a.t, b.t), a.grip + (b.grip - a.grip) * w, l(a.pitch, b.pitch), l(a.yaw, b.yaw),
            l(a.roll, b.roll), l(a.lean, b.lean), l(a.bend, b.bend), l(a.lift, b.lift),
            l(a.door, b.door), l(a.latch, b.latch)};
}

// Each stretch between two keys eases in and out, so a repeated key holds the pose.
Key at(const std::vector<Key>& keys, float t) {
    if (t <= keys.front().t) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const float span = keys[i].t - keys[i - 1].t;
            const float u = span > 0.0f ? (t - keys[i - 1].t) / span : 1.0f;
            return mix(keys[i - 1], keys[i], u * u * (3.0f - 2.0f * u));
        }
    }
    return keys.back();
}

constexpr vec3 REST_GRIP{0.22f, 0.93f, -0.62f};
constexpr float REST_PITCH = -1.1f, REST_YAW = -0.06f, REST_ROLL = -0.04f;
constexpr vec3 HIP{0.0f, 0.5f, 0.05f};
constexpr float BONE = 0.38f;

// The cast: lift, cock back over the shoulder, the snap forward with the line leaving at
// 58/24 s while the seals flash, the tip's recoil, and the settle back to rest. Its first
// second and a bit doubles as the hook, fight, landing and recall poses.
const std::vector<Key>& swing_keys() {
    static const std::vector<Key> k = {
        {0.0f, REST_GRIP, REST_PITCH, REST_YAW, REST_ROLL, 0.0f, 0.04f},
        {0.5f, {0.23f, 0.97f, -0.58f}, -0.95f, -0.08f, -0.05f, 0.01f, 0.07f},
        {0.9f, {0.24f, 1.02f, -0.55f}, -0.7f, -0.12f, -0.06f, 0.03f, 0.1f},
        {1.2f, {0.25f, 1.08f, -0.5f}, -0.35f, -0.18f, -0.08f, -0.02f, 0.06f},
        {1.7f, {0.26f, 1.12f, -0.4f}, 0.05f, -0.22f, -0.1f, -0.08f, 0.05f},
        {2.04f, {0.26f, 1.13f, -0.36f}, 0.22f, -0.22f, -0.1f, -0.1f, 0.12f, 0.0f, 0.0f, 0.0f},
        {2.25f, {0.24f, 1.08f, -0.52f}, -0.45f, -0.14f, -0.07f, 0.08f, 0.35f, 0.6f, 0.7f, 0.5f},
        {58.0f / 24.0f, {0.23f, 1.0f, -0.66f}, -1.05f, -0.08f, -0.04f, 0.14f, 0.05f, 1.0f, 1.0f, 1.0f},
        {2.6f, {0.23f, 0.97f, -0.69f}, -1.3f, -0.06f, -0.04f, 0.12f, -0.12f, 1.0f, 1.0f, 1.0f},
        {2.85f, {0.22f, 0.95f, -0.66f}, -1.22f, -0.06f, -0.04f, 0.08f, 0.08f, 0.9f, 0.9f, 1.0f},
        {3.1f, {0.22f, 0.94f, -0.64f}, -1.18f, -0.06f, -0.04f, 0.05f, -0.03f, 0.5f, 0.6f, 0.6f},
        {3.3f, {0.22f, 0.93f, -0.63f}, -1.16f, -0.06f, -0.04f, 0.04f, 0.02f, 0.1f, 0.1f, 0.2f},
        {4.0f, REST_GRIP, -1.12f, REST_YAW, REST_ROLL, 0.02f, 0.04f},
        {5.0f, REST_GRIP, REST_PITCH, REST_YAW, REST_ROLL, 0.0f, 0.04f},
    };
    return k;
}

// The seal inspection: the rod brought across the chest with the stamp toward the eyes, the
// doors part and the stamp rises (2.375–2.65 s), held, closed again and back to rest.
const std::vector<Key>& inspect_keys() {
    static const std::vector<Key> k = {
        {0.0f, REST_GRIP, REST_PITCH, REST_YAW, REST_ROLL, 0.0f, 0.04f},
        {1.2f, {0.06f, 1.06f, -0.44f}, -0.62f, 0.5f, -0.85f, 0.04f, 0.03f},
        {2.0f, {0.02f, 1.1f, -0.41f}, -0.5f, 0.65f, -1.05f, 0.05f, 0.03f},
        {2.2f, {0.02f, 1.1f, -0.41f}, -0.5f, 0.66f, -1.06f, 0.05f, 0.03f, 0.0f, 0.1f, 0.0f},
        {2.375f, {0.02f, 1.11f, -0.41f}, -0.49f, 0.67f, -1.07f, 0.05f, 0.04f, 0.1f, 1.0f, 1.0f},
        {2.65f, {0.02f, 1.12f, -0.4f}, -0.48f, 0.68f, -1.08f, 0.06f, 0.06f, 1.0f, 1.0f, 1.0f},
        {3.47f, {0.02f, 1.12f, -0.4f}, -0.47f, 0.7f, -1.1f, 0.06f, 0.05f, 1.0f, 1.0f, 1.0f},
        {3.9f, {0.03f, 1.11f, -0.41f}, -0.5f, 0.66f, -1.04f, 0.05f, 0.04f, 0.0f, 0.3f, 0.6f},
        {4.3f, {0.05f, 1.08f, -0.43f}, -0.58f, 0.55f, -0.9f, 0.04f, 0.03f, 0.0f, 0.0f, 0.0f},
        {5.2f, {0.17f, 0.97f, -0.57f}, -0.98f, 0.1f, -0.2f, 0.01f, 0.04f},
        {6.0f, REST_GRIP, REST_PITCH, REST_YAW, REST_ROLL, 0.0f, 0.04f},
    };
    return k;
}
BakedFrame frame_of(const Key& k) {
    BakedFrame f;
    f.xforms.resize(XFORM_COUNT);
    const eng::Transform3D rod(eng::basis_from_euler({k.pitch, k.yaw, k.roll}), k.grip);
    f.xforms[ROD] = rod;
    // The body leans about the hip.
    const glm::mat3 lean = eng::rotation_x(k.lean);
    const eng::Transform3D body(lean, HIP - lean * HIP);
    f.xforms[BODY_ROOT] = body;
    // Both hands ride on the rod; the arms reach for them from the leaning shoulders.
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? 1.0f : -1.0f;
        const vec3 shoulder = body.xform({0.23f * sx, 0.85f, 0.13f});
        const vec3 hand = rod.xform(s == 0 ? vec3(0, -0.1f, 0) : vec3(0, 0.24f, 0));
        const vec3 e = pose_limbs::elbow(shoulder, hand, vec3(0.45f * sx, -1.0f, 0.2f), BONE);
        vec3 up_dir = glm::normalize(e - shoulder), fore_dir = glm::normalize(hand - e);
        f.xforms[size_t(s == 0 ? UPPER_ARM_R : UPPER_ARM_L)] =
            pose_limbs::sleeve(shoulder, e + up_dir * 0.025f, body.basis[0]);
        f.xforms[size_t(s == 0 ? FOREARM_R : FOREARM_L)] =
            pose_limbs::sleeve(e - fore_dir * 0.025f, hand, eng::orthonormalized(rod.basis)[0]);
    }
    // The seal: the stamp rises along its face, the doors swing out on their outer edges,
    // the latch flips down.
    f.xforms[SEAL_LIFT] = {glm::mat3(1.0f + 0.12f * k.lift), SEAL_LIFT_HOME + vec3(0, 0, 0.014f * k.lift)};
    f.xforms[SEAL_DOOR_L] = {eng::rotation_y(-1.2f * k.door), SEAL_DOOR_L_HOME};
    f.xforms[SEAL_DOOR_R] = {eng::rotation_y(1.2f * k.door), SEAL_DOOR_R_HOME};
    f.xforms[RELEASE_LATCH] = {eng::rotation_x(-0.7f * k.latch), RELEASE_LATCH_HOME};
    // The guides sit on the bent blank, square to it.
    for (size_t g = 0; g < GUIDE_IDS.size(); ++g) {
        const float y = GUIDE_HEIGHTS[g], a = bend_share(y);
        f.xforms[GUIDE_FIRST + g] = {eng::rotation_x(-std::atan(2.0f * k.bend * a / 1.9f)),
                                     vec3(0, y, -k.bend * a * a)};
    }
    f.reals = {k.bend};
    return f;
}

BakedClip bake(const std::vector<Key>& keys, float seconds) {
    BakedClip clip;
    const int n = int(std::lround(seconds * baked_clips::FPS)) + 1;
    for (int i = 0; i < n; ++i) clip.push_back(frame_of(at(keys, float(i) / float(baked_clips::FPS))));
    return clip;
}

}  // namespace

BakedClipSet build() {
    BakedClipSet set;
    set.clips["swing"] = bake(swing_keys(), CLIP_SECONDS_SWING);
    set.clips["inspect"] = bake(inspect_keys(), CLIP_SECONDS_INSPECT);
    return set;
}

std::string bytes() {
    return baked_clips::encode(build());
}

void register_assets(eng::AssetLibrary& library) {
    // Cheap to bake: a start without the built file bakes it in place.
    library.register_bytes(PATH, [] { return bytes(); });
}

}  // namespace game::henglan_poses
