#pragma once
// The Tab badge of the fishing HUD: tells desktop players what Tab does and whether the
// mouse is in free look or in cursor mode. Draws itself, ignores the pointer.
#include "engine/ui/control.h"

namespace game {

class FishingViewHint : public eng::Control {
  public:
    static constexpr const char* FREE_LOOK_TEXT = "自由视角 · 切换光标";
    static constexpr const char* CURSOR_TEXT = "菜单光标 · 切回自由视角";

    FishingViewHint();
    bool free_look() const { return free_look_; }
    // A different value redraws; the same value does nothing.
    void set_free_look(bool on);
    const char* caption() const { return free_look_ ? FREE_LOOK_TEXT : CURSOR_TEXT; }
    int redraws() const { return redraws_; }

    eng::Vec2 get_minimum_size() const override { return {270.0f, 32.0f}; }
    void draw(eng::Canvas& canvas) override;

  private:
    bool free_look_ = true;
    int redraws_ = 0;
};

}  // namespace game
