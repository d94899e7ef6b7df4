#pragma once
// The Christmas rod's baked clips, written as keyframe scripts and baked at 60 frames a second
// into the packed clip resource the build ships: the silhouette, the reel, the bells, the
// gift (which the music box also plays, slowed and held) and the cast. The rod model shares
// the moving parts' rest placements with the script.
#include <array>
#include <string>

#include <glm/vec3.hpp>

#include "data/baked_clips.h"
#include "engine/scene/math3d.h"

namespace eng {
class AssetLibrary;
}

namespace game::christmas_poses {

inline constexpr const char* PATH = "assets/models/rods/christmas_poses.clips";

// The rod parts the clips move, in frame order after the eight angler placements.
inline constexpr std::array<const char*, 10> LOCALS = {
    "ReelCrank",   "ReelRotor",   "LineGuide00", "LineGuide02",  "LineGuide05",
    "LineGuide08", "LineGuide10", "LineGuide11", "SnowFXCrown", "SnowFXBurst"};
inline constexpr int CRANK = 0, ROTOR = 1, GUIDE_FIRST = 2, CROWN = 8, BURST = 9;
inline constexpr std::array<int, 6> GUIDE_IDS = {0, 2, 5, 8, 10, 11};
inline constexpr std::array<float, 6> GUIDE_HEIGHTS = {0.5f, 0.82f, 1.22f, 1.62f, 1.96f, 2.25f};
// The guides' rings stand this far out along the rod's +z, where the line runs.
inline constexpr float RING_OUT = 0.052f;

// The blank bends from 0.4 m up over its 1.91 m: a point at height y moves by −bend × u²
// along z, u = clamp((y − 0.4) / 1.91).
inline constexpr float BEND_FROM = 0.4f, BEND_LENGTH = 1.91f;
inline float bend_share(float y) {
    const float u = (y - BEND_FROM) / BEND_LENGTH;
    return u < 0.0f ? 0.0f : u > 1.0f ? 1.0f : u;
}

// The music-box reel on the grip's right: its spool (the rotor) where the line leaves, the
// crank outboard of it turning about the rod's x, the knob on the crank's arm.
inline constexpr glm::vec3 SPOOL{0.174f, 0.055f, -0.015f};
inline constexpr glm::vec3 CRANK_HOME{0.205f, 0.055f, -0.015f};
inline constexpr glm::vec3 KNOB_LOCAL{0.0f, 0.058f, 0.018f};
inline constexpr glm::vec3 CROWN_HOME{0.0f, 0.58f, 0.0f};
inline constexpr glm::vec3 BURST_HOME{0.0f, 2.22f, 0.0f};
// The crank's and the spool's axle: their local z along the rod's x.
inline glm::mat3 axle() { return eng::rotation_y(eng::PI * 0.5f); }

// Frame layout before the locals.
enum Entry { ROD = 0, UPPER_ARM_R, FOREARM_R, UPPER_ARM_L, FOREARM_L, BODY_ROOT, HAND_R, HAND_L,
             LOCALS_FIRST };
inline constexpr size_t XFORM_COUNT = LOCALS_FIRST + LOCALS.size();
inline constexpr int OPENING = 0, TIP_LAG = 1;

BakedClipSet build();
// The packed resource, as the build writes it.
std::string bytes();
void register_assets(eng::AssetLibrary& library);

}  // namespace game::christmas_poses
