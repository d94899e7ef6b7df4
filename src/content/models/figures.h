#pragma once
// One parametric figure body for every person in the game. The build is fixed where poses
// depend on it (pivots, segment lengths); build, clothes and colours vary per person.
//
// Frame: origin at the soles, +y up, +z front, parts named L on -x. Pivots: Torso (at the
// hips), HeadPivot (neck), ArmL/ArmR (shoulders) -> ElbowL/ElbowR -> HandL/HandR, and
// LegL/LegR (hips) -> KneeL/KneeR -> FootL/FootR (ankles). Each segment hangs along its
// pivot's -y: upper arm 0.31, forearm 0.30, thigh 0.38, shin 0.31.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/animation.h"
#include "engine/scene/node3d.h"

namespace game::figure_models {

constexpr float UPPER_ARM = 0.31f;
constexpr float FOREARM = 0.30f;
constexpr float THIGH = 0.38f;
constexpr float SHIN = 0.31f;
constexpr float ANKLE_Y = 0.11f;
constexpr float HIP_Y = ANKLE_Y + SHIN + THIGH;  // 0.80

enum class Hat { NONE, SOUWESTER, NURSE_CAP, FLAT_CAP, PEAKED_CAP, KNIT_CAP, HEADSCARF };
enum class Hair { SHORT, BALD_RING, BUN, LONG, CROPPED };
enum class Extra { NONE, APRON, SCARF, MAIL_BAG, NET_APRON, TOOL_BELT, TRAVEL_GEAR, TEACHER_PROPS };

struct FigureLook {
    std::string root_name;
    float girth = 1.0f;      // torso width and depth
    float shoulders = 1.0f;  // shoulder breadth
    float stature = 1.0f;    // torso and head height (limbs keep their lengths)
    float stoop = 0.0f;      // forward lean of the torso mesh (radians)
    glm::vec4 skin, hair, coat, coat_trim, trousers, boots, hat_color, extra_color;
    Hat hat = Hat::NONE;
    Hair hair_style = Hair::SHORT;
    bool beard = false;
    bool long_coat = false;  // the coat hangs past the hips
    Extra extra = Extra::NONE;
    Extra extra2 = Extra::NONE;
};

// The people: "islander_0".."islander_4", "islander_fog", "old_corn_teacher", "traveler",
// "elder". Null look for an unknown key.
const FigureLook* look_for(std::string_view key);
const std::vector<std::string>& figure_keys();
// The asset path a figure key is registered under.
std::string figure_path(std::string_view key);

std::unique_ptr<eng::Node3D> build_figure(const FigureLook& look);
std::unique_ptr<eng::Node3D> build_named_figure(std::string_view key);
// The looping clips a figure's model carries (Old Corn the teacher: greet, explain, equip,
// wait, reel, ease, land, trade); none for the others.
std::vector<eng::AnimationClipRef> figure_clips(std::string_view key);

}  // namespace game::figure_models
