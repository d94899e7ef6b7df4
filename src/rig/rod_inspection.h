#pragma once
// The rod inspections' captions, lengths and key poses, sampled for a time. Stateless: the
// casting rig chooses, clocks and ends inspections and lays the sampled pose over its own.
#include <array>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

namespace game {

// What an inspection adds to the rig's pose at one moment.
struct InspectionPose {
    glm::vec3 grip{0.0f};  // rig-space offset of the grip
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    float support = 0.0f;  // the left hand's weight on the rod
    float crank = 0.0f;    // extra crank angle
    std::optional<float> spin;       // turn about the rod's own z
    std::optional<float> extension;  // factor on the shaft length
    std::optional<float> bend;       // replaces the pose's bend (rod 4)
};

namespace RodInspection {

inline constexpr float DURATION = 3.6f;
inline constexpr float DRAGON_DURATION = 5.8f;
inline constexpr float FRONTIER_DURATION = 2.7f;
inline constexpr float FRONTIER_SPECIAL_DURATION = 5.5f;
inline constexpr float DRAGON_RELEASE = 2.65f;
// Lengths of the baked clips of rods 5 and 6, by variant.
inline constexpr std::array<float, 4> HENGLAN_CLIP_SECONDS = {3.2f, 3.4f, 3.0f, 6.0f};
inline constexpr std::array<float, 6> CHRISTMAS_CLIP_SECONDS = {3.6f, 4.0f, 4.2f, 6.6f, 5.2f, 25.62f};

// Captions by rod (0..6) and variant (0..2 ordinary, 3 special; rod 6 also 4 and 5).
inline constexpr std::array<std::array<std::string_view, 6>, 7> NAMES = {{
    {"赏竹节", "端详木轮", "掂竿试韧", "", "", ""},
    {"侧看蓝钢", "检查导环", "试转纺车轮", "", "", ""},
    {"托举重竿", "检视绞轮", "查看滚轮导环", "", "", ""},
    {"赏龙鳞", "拨动龙轮", "横握试锋", "龙魂觉醒", "", ""},
    {"端详契印", "拨轮验锁", "横握试韧", "落日裁线", "", ""},
    {"观澜识印", "拨轮听潮", "横握试澜", "潮契归印", "", ""},
    {"侧转观竿", "拨雪花轮", "轻摇双铃", "礼盒里的圣诞树", "专属挥杆",
     "雪橇音乐盒 · 铃儿响叮当"},
}};

struct KeyPose {
    glm::vec3 grip;
    float pitch, yaw, roll, support, crank;
};
struct PosePair {
    KeyPose a, b;
};
// Key poses A and B of the ordinary inspections of rods 0 to 3, at rod × 3 + variant.
extern const std::array<PosePair, 12> POSES;

struct FrontierKey {
    float time;
    glm::vec3 grip;
    float pitch, yaw, roll, support;
};
extern const std::array<FrontierKey, 11> FRONTIER_KEYS;

// The caption, or "" for a variant the rod does not have.
std::string_view name(int gear, int variant);
float duration(int gear, int variant);
InspectionPose sample(int gear, int variant, float time);
InspectionPose frontier(float time, bool special);
InspectionPose frontier_regular(float time, int variant);

}  // namespace RodInspection
}  // namespace game
