#pragma once
// The live lesson's one instruction line: always the very next action, in the player's own
// key names, rewritten for touch controls by exact phrase replacements. Pure text from a
// snapshot of the game, made anew on every call.
#include <functional>
#include <string>

#include "fishing/fishing_session.h"

namespace game {

// The key name bound to the command whose default key has this code.
using KeyNames = std::function<std::string(int code)>;

struct LessonSituation {
    int step = 0;
    bool fishing = false;
    // The fishing session, while fishing.
    Phase phase = Phase::READY;
    bool landed = false;
    std::string result;
    std::string cast_warning;  // shown now; "" when none
    double tension = 0.0;
    double direction_hint = 0.0;
    Finisher finisher = Finisher::LIFT;
    bool quick_catch = false;
    double stamina = 1.0;
    double distance = 0.0;
    double haul_in_distance = 0.0;
    bool power_roll_done = false;
    // On the sailing screen.
    bool return_marked = false;
    bool sale_candidates = true;
    bool shop_open = false;  // the shop panel on its "shop" page
    bool sale_tab = false;   // ... at the tab "出售"
    bool near_sale_shop = false;
    std::string sale_shop_title;  // "" when no shop was chosen
    bool out_of_bait = false;
    std::string restriction;  // why fishing is refused where the boat is; "" when allowed
    int departure_key = 87;   // the drive command toward the lesson water
};

namespace LessonInstructions {

inline constexpr int KEY_W = 87, KEY_S = 83, KEY_A = 65, KEY_D = 68, KEY_SPACE = 32, KEY_E = 69;

std::string desktop(const LessonSituation& s, const KeyNames& keys);
// The desktop text with the touch replacements, in their fixed order.
std::string touch(const std::string& desktop_text, const KeyNames& keys, bool wheel, bool fishing);
// Every occurrence of `from` in `text` becomes `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to);
// The drive command (W, S, A or D) that points along `offset` seen from a camera turned to `yaw`.
int departure_key(float offset_x, float offset_z, double yaw);

}  // namespace LessonInstructions
}  // namespace game
