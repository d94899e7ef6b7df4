#pragma once
// The touch controls service. On a desktop it only answers that touch mode is off (on with
// "--touch-preview"); the layout, gestures and the wheel come with the touch controls.
#include <string>

#include "engine/core/node.h"

namespace eng {
class CommandLine;
}

namespace game {

class MobileControls : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "MobileControls";
    MobileControls();
    // The service of the tree `node` is in (null outside a tree or without one), and whether
    // it has touch mode on.
    static MobileControls* of(const eng::Node* node);
    static bool touch_mode(const eng::Node* node);

    void start(const eng::CommandLine& cmd);
    // Touch mode.
    bool enabled() const { return enabled_; }
    // 0 stick, 1 steering wheel (the setting drive_style).
    int wheel_style() const;
    // Lets go of every action the touch controls hold.
    void release_all();
    // A short vibration for a fishing moment; nothing without touch mode.
    void fishing_haptic(const std::string& kind);
    // What the touch controls show now: empty while nothing of theirs is up.
    const std::string& mode() const { return mode_; }

  private:
    bool enabled_ = false;
    std::string mode_;
};

}  // namespace game
