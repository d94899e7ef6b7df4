#pragma once
// The henglan rod's baked clips ("swing", the cast; "inspect", the seal inspection), written as
// keyframe scripts and baked at 60 frames a second into the packed clip resource the build
// ships. The rod model shares the seal parts' and guides' rest placements with the script.
#include <array>
#include <string>

#include <glm/vec3.hpp>

#include "data/baked_clips.h"

namespace eng {
class AssetLibrary;
}

namespace game::henglan_poses {

inline constexpr const char* PATH = "assets/models/rods/henglan_poses.clips";

// Frame layout: 15 placements, then the bend.
enum Entry {
    ROD = 0,
    UPPER_ARM_R, FOREARM_R, UPPER_ARM_L, FOREARM_L,
    BODY_ROOT,
    SEAL_LIFT, SEAL_DOOR_L, SEAL_DOOR_R, RELEASE_LATCH,
    GUIDE_FIRST,  // the five guides in GUIDE_IDS order
    XFORM_COUNT = GUIDE_FIRST + 5,
};
inline constexpr int BEND = 0;  // the only real: the weight of "Tip recoil"
inline constexpr std::array<int, 5> GUIDE_IDS = {0, 2, 5, 8, 11};
// Height of each guide along the rod, in GUIDE_IDS order.
inline constexpr std::array<float, 5> GUIDE_HEIGHTS = {0.5f, 0.8f, 1.25f, 1.75f, 2.3f};
inline constexpr float CLIP_SECONDS_SWING = 5.0f;
inline constexpr float CLIP_SECONDS_INSPECT = 6.0f;

// Rest positions of the seal parts in rod space (the stamp sits on the top of the blank
// above the grip, facing the angler; the doors cover it from either side).
inline constexpr glm::vec3 SEAL_LIFT_HOME{0.0f, 0.4f, 0.03f};
inline constexpr glm::vec3 SEAL_DOOR_L_HOME{-0.022f, 0.4f, 0.034f};
inline constexpr glm::vec3 SEAL_DOOR_R_HOME{0.022f, 0.4f, 0.034f};
inline constexpr glm::vec3 RELEASE_LATCH_HOME{0.0f, 0.33f, 0.026f};

// The bent shape: a point at height y moves by -bend × a² along z, a = clamp((y − 0.44) / 1.9).
inline float bend_share(float y) {
    const float a = (y - 0.44f) / 1.9f;
    return a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
}

BakedClipSet build();
// The packed resource, as the build writes it.
std::string bytes();
void register_assets(eng::AssetLibrary& library);

}  // namespace game::henglan_poses
