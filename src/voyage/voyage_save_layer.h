#pragma once
// The save slots as the player meets them: the save key, the HUD's save button and the short
// notice after a slot save. The slots keep the state; this layer shows it and feeds it input.
#include "engine/ui/control.h"

namespace eng {
class Button;
class Label;
class PanelContainer;
}  // namespace eng

namespace game {

class VoyageSave;
class World;

class VoyageSaveLayer : public eng::CanvasLayer {
  public:
    static constexpr int ORDER = 60;
    // The notice's box below the top edge before the sailing HUD moves it.
    static constexpr float NOTICE_TOP = 70.0f;
    static constexpr float NOTICE_HEIGHT = 38.0f;
    static constexpr float NOTICE_WIDTH = 420.0f;

    VoyageSaveLayer();
    // Wires the world's save button (may be null) and builds the hidden notice.
    void setup(World& world, VoyageSave& slots);
    // Moves the notice to span `top` to `bottom` pixels below the top edge.
    void place_notice(float top, float bottom);

    eng::PanelContainer* notice_box = nullptr;
    eng::Label* notice = nullptr;

    void input(eng::InputEvent& ev) override;
    void process(double dt) override;

  private:
    void refresh_binding();
    void sync();
    void keep_notice_clear();
    float notice_top_ = NOTICE_TOP;
    float notice_height_ = NOTICE_HEIGHT;
    World* world_ = nullptr;
    VoyageSave* slots_ = nullptr;
    eng::Button* button_ = nullptr;
};

}  // namespace game
