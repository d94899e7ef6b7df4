#pragma once
// Fixed places of the archipelago that other systems rely on (metres; x east, y up, +z
// south). The scenery is built around these so every contract stays open or solid.
#include <glm/glm.hpp>

#include <array>

namespace game::world_layout {

inline constexpr float SEA_HALF = 380.0f;
// Solid or coast geometry stays inside this square so nothing is folded across the seam.
inline constexpr float SCENERY_HALF = 345.0f;

struct Region {
    const char* node;  // child name under "Regions" (or "Harbor")
    glm::vec2 centre;  // (x, z)
    float radius;
    glm::vec2 fish;      // fishing point
    glm::vec2 shop;      // trade post position (post top at SHOP_Y)
    glm::vec2 approach;  // mooring water in front of the post
};
inline constexpr float SHOP_Y = 1.12f;
// Trade post platform and building, relative to the post (front toward +z).
inline constexpr glm::vec3 SHOP_PLATFORM_SIZE{4.4f, 1.1f, 5.6f};
inline constexpr glm::vec3 SHOP_PLATFORM_OFFSET{0.0f, -0.55f, 0.0f};

inline constexpr std::array<Region, 5> REGIONS = {{
    {"Harbor", {0, -18}, 95, {15, -4}, {2.9f, -5.8f}, {-4.1f, 1.2f}},
    {"SunkenDistrict", {-205, -165}, 120, {-205, -107}, {-180.35f, -148}, {-188, -144}},
    {"IndustrialPort", {205, -165}, 120, {200, -110}, {226.75f, -137}, {218, -130}},
    {"FloodedTransit", {205, 185}, 120, {205, 245}, {235.45f, 236}, {228, 243}},
    {"RedReef", {-205, 185}, 120, {-205, 250}, {-232.55f, 201}, {-227, 210}},
}};

inline constexpr glm::vec3 HARBOR_LIGHTHOUSE_BASE{-31.9f, 6.525f, -18.85f};
inline constexpr float LANTERN_RADIUS = 1.5f;
// Island lighthouse sites (x, z), one in each of the first three regions.
inline constexpr std::array<glm::vec2, 3> LIGHTHOUSE_SITES = {
    {{-139, -207}, {280, -126}, {137, 225}}};
inline constexpr glm::vec3 RED_BEACON{-239.8f, 24.94f, 151.65f};

inline constexpr glm::vec3 SPAWN{-78.0f, 0.0f, 49.0f};
inline constexpr float SPAWN_HEADING = 3.14159265f + 0.35f;
inline constexpr std::array<glm::vec2, 4> CORN_BERTHS = {
    {{-64, 55}, {-56, 55}, {-64, 63}, {-72, 63}}};
inline constexpr float CORN_BERTH_RADIUS = 5.5f;

inline constexpr std::array<glm::vec2, 5> COMMISSION_SPOTS = {
    {{-78, 96}, {-180, -60}, {200, -65}, {230, 295}, {-200, 310}}};
inline constexpr float COMMISSION_RADIUS = 24.0f;

struct Circle {
    glm::vec2 centre;
    float radius;
};
inline constexpr std::array<Circle, 8> HABITATS = {{{{-130, -90}, 32},
                                                    {{130, -86}, 32},
                                                    {{146, 284}, 34},
                                                    {{344, 205}, 32},
                                                    {{-140, 287}, 30},
                                                    {{310, 65}, 48},
                                                    {{-82, 145}, 30},
                                                    {{-20, 310}, 38}}};
inline constexpr std::array<glm::vec2, 6> TREASURE_BASES = {
    {{70, -72}, {-135, -91}, {130, -86}, {128, 272}, {-142, 287}, {-82, 170}}};
inline constexpr float TREASURE_SPREAD = 38.0f;
inline constexpr std::array<glm::vec2, 6> MERCHANT_ANCHORS = {
    {{72, 54}, {-84, -42}, {96, -60}, {-55, 105}, {95, 145}, {-110, 80}}};
inline constexpr glm::vec3 OPEN_WATER{75, 0, 75};

// Boat checks: a test move from `from` by `motion`.
struct MoveCheck {
    glm::vec3 from;
    glm::vec3 motion;
};
inline constexpr MoveCheck PIER_CHECK{{2, 0, 4}, {0, 0, -12}};
inline constexpr MoveCheck TUNNEL_CHECK{{205, 0, 225}, {0, 0, -85}};
inline constexpr MoveCheck WALL_CHECK{{-257.2f, 0, -105}, {0, 0, -80}};
inline constexpr float TUNNEL_HALF_WIDTH = 11.0f;
inline constexpr float TUNNEL_ROOF = 8.0f;

}  // namespace game::world_layout
