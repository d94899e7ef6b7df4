#pragma once
// One of four feedback symbols (hook, line break, power haul, shark) in a tint: static in the
// feedback card, animated by `demo_phase` in the lesson's mechanic demonstrations. Draws on a
// 64 × 64 design square scaled by the shorter side and centred; the shark picture fills all.
#include <string>

#include "engine/ui/control.h"

namespace game {

class FishingActionIcon : public eng::Control {
  public:
    FishingActionIcon();

    // "break" is taken as "snap"; any unknown kind draws as "hook".
    void configure(const std::string& kind, const eng::Color& color);
    void set_kind(const std::string& kind);
    void set_tint(const eng::Color& c);
    void set_demo_phase(double p);
    const std::string& kind() const { return kind_; }
    const eng::Color& tint() const { return tint_; }
    double demo_phase() const { return demo_phase_; }
    // What a draw shows: "hook", "snap", "power", "shark", or the demo stages "hook_float",
    // "snap_taut", "power_demo".
    std::string drawn_symbol() const;
    // The design square's scale and top-left offset for the current size.
    float design_scale() const;
    eng::Vec2 design_offset() const;
    int redraws() const { return redraws_; }

    void draw(eng::Canvas& canvas) override;
    void on_resized() override { redraws_ += 1; }

  private:
    std::string kind_ = "hook";
    eng::Color tint_ = eng::Color::hex("#8ee3c1");
    double demo_phase_ = -1.0;
    int redraws_ = 0;
};

}  // namespace game
