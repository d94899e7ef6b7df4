#pragma once
// The dialogs of the title menu and the settings book: placed and dimmed in the layout
// pixels of a layer that is scaled to the window, so they fit a narrow window as the panels do.
#include <algorithm>

#include "engine/ui/popups.h"
#include "engine/ui/ui.h"

namespace game {

template <typename Base>
class MenuDialog : public Base {
  public:
    using Base::Base;
    // The screen in this dialog's layout pixels.
    eng::Vec2 layout_viewport() const {
        eng::Vec2 vp = this->ui() ? this->ui()->viewport_size() : eng::Vec2(1280.0f, 720.0f);
        eng::CanvasLayer* l = this->canvas_layer();
        float s = l && l->scale.x > 0.0f ? l->scale.x : 1.0f;
        return vp / s;
    }
    // Centred at `size` (at least its minimum), never wider or taller than the screen.
    void popup_fitted(eng::Vec2 size) {
        eng::Vec2 vp = layout_viewport();
        eng::Vec2 s = glm::max(size, this->combined_minimum_size());
        s = glm::min(s, vp - eng::Vec2(16.0f));
        this->popup(eng::Rect2((vp - s) * 0.5f, s));
    }
    void draw(eng::Canvas& canvas) override {
        if (this->modal() && this->dim_color.a > 0.0f)
            canvas.draw_rect(eng::Rect2(-this->position(), layout_viewport()), this->dim_color);
        if (eng::StyleBoxRef panel = this->get_theme_stylebox("panel"))
            panel->draw(canvas, eng::Rect2(eng::Vec2(0.0f), this->size()));
    }
};

}  // namespace game
