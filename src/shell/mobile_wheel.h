#pragma once
// The steering wheel control as drawn: disc, rim, outer ring, three spokes, hub and a marker
// dot on the rim, turned by `angle` (screen angles grow clockwise; at rest one spoke and the
// dot point straight up). Centred on its rectangle and scaled with the control.
#include "engine/ui/control.h"

namespace game {

class MobileWheel : public eng::Control {
  public:
    static constexpr float RADIUS = 78.0f;
    MobileWheel();
    double angle() const { return angle_; }
    void set_angle(double a);
    // Where the marker dot sits, relative to the centre (unscaled).
    static eng::Vec2 marker_offset(double angle);
    void draw(eng::Canvas& canvas) override;

  private:
    double angle_ = 0.0;
};

}  // namespace game
