#pragma once
// What the touch controls need from the world root that only the world root can give. The
// world root publishes one of these as metadata on itself; a missing function reads as "not
// there" (nothing to press, nothing in reach), so the controls never invent an answer.
#include <functional>
#include <string>

#include "engine/core/node.h"

namespace game {

// The world's state as the touch controls read it each refresh.
struct TouchWorldState {
    // Something of the world holds the screen (title menu, photo mode, a busy panel, the
    // expanded chart, the codex, a rescue, the showcase, the opening film, the walk back to
    // the cabin, a landing or a keep-or-release choice): every control hides.
    bool held = true;
    bool fishing = false;
    // The fishing session's phase name ("READY", "CHARGE", …) while fishing.
    std::string phase;
    bool reeling = false;
    double tension = 0.0;
    bool fish_running = false;
    double gear_switch_time = -1.0;
    // Resident index near the boat, -1 for none; the trade target's kind ("" for none).
    int resident = -1;
    std::string target_kind;
};

struct TouchWorld {
    std::function<TouchWorldState()> state;
    std::function<void()> begin_fishing;
    std::function<void(int)> interact_resident;
    // The world's own interaction (E beside a dock or a treasure).
    std::function<void()> interact;
    // The trade controller's interaction.
    std::function<void()> trade_interact;
    // The fishing view's primary press and release, its recall and its exit.
    std::function<void()> primary_down;
    std::function<void()> primary_up;
    std::function<void()> request_recall;
    std::function<void()> exit_fishing;
    std::function<void(bool special)> inspect_rod;
    // The sideways pull of the rod in a fight (-1..1).
    std::function<void(double)> set_side;
    // Clears the fishing view's held inputs; a charge under way is dropped without a cast.
    std::function<void()> release_fishing_inputs;
    // Camera look by a finger's movement in pixels (sensitivity applied by the world), and
    // zoom by a ratio (below 1 zooms in).
    std::function<void(double dx, double dy)> look;
    std::function<void(double ratio)> zoom;
};

inline constexpr const char* TOUCH_WORLD_META = "touch_world";
inline TouchWorld touch_world_of(const eng::Node* world) {
    return world ? world->get_meta_as<TouchWorld>(TOUCH_WORLD_META, TouchWorld{}) : TouchWorld{};
}

}  // namespace game
