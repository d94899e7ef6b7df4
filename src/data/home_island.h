#pragma once
// The home island's fixed places: its centre, the dock approach, its shore outline and the
// dock markers. The island's model is content; these numbers are what the game relies on.
#include <glm/glm.hpp>

#include <array>

namespace game::home_island {

inline constexpr glm::vec3 ORIGIN{-85.0f, 0.0f, 40.0f};
// The home dock approach, 7 m east and 4 m south of the centre.
inline constexpr glm::vec3 BERTH = ORIGIN + glm::vec3(7.0f, 0.0f, 4.0f);
// Shore polygon relative to ORIGIN (x, z), in this order; the last four points with the
// sixth and seventh outline the 4 m jetty running south to z = +5.
inline constexpr std::array<glm::vec2, 10> SHORE_OUTLINE = {{{-22, -22},
                                                             {-14, -30},
                                                             {12, -32},
                                                             {22, -22},
                                                             {14, -6},
                                                             {2, -4},
                                                             {2, 5},
                                                             {-2, 5},
                                                             {-2, -4},
                                                             {-14, -6}}};
inline constexpr float NO_FISH_MARGIN = 24.0f;

// The dock marker "HomeDock" stands at this height under the island, its "ResidentStand"
// at this offset from the dock.
inline constexpr const char* DOCK_NAME = "HomeDock";
inline constexpr const char* STAND_NAME = "ResidentStand";
inline constexpr float DOCK_HEIGHT = 0.63f;
inline constexpr glm::vec3 RESIDENT_STAND{0.65f, 0.09f, 2.45f};
// The jetty deck: local x within +-2, z from -4 to 5, top at this height.
inline constexpr float JETTY_TOP = 0.72f;

// The shore outline in world (x, z).
std::array<glm::vec2, 10> shore_world();
// Whether `point` (x and z only) lies on the island or within `margin` metres of its shore.
bool near_shore(const glm::vec3& point, float margin = NO_FISH_MARGIN);

}  // namespace game::home_island
