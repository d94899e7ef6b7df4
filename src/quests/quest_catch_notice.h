#pragma once
// The large centred notice shown for seven seconds when a fish an order asks for goes into the
// hold: how many of the order's fish are aboard and what to do next. It never takes the mouse.
#include <string>

#include "engine/ui/control.h"

namespace eng {
class Label;
class PanelContainer;
}  // namespace eng

namespace game {

class World;

class QuestCatchNotice : public eng::Control {
  public:
    static constexpr double SHOW_SECONDS = 7.0;

    QuestCatchNotice();

    World* world = nullptr;
    eng::PanelContainer* panel = nullptr;
    eng::Label* heading = nullptr;
    eng::Label* detail = nullptr;
    double remaining = 0.0;

    // `count` of `amount` fish of that kind aboard, to be handed to `issuer`.
    void present(const std::string& fish_name, int count, int amount, const std::string& issuer);
    // The heading and the detail for a count (the count shown never passes the amount).
    static std::string heading_text(const std::string& fish_name, int count, int amount);
    static std::string detail_text(int count, int amount, const std::string& issuer);
    // Runs the fade; the frame's clock calls it.
    void step(double delta);
    void process(double delta) override { step(delta); }
    void layout_notice();
};

}  // namespace game
