#pragma once
// A six-second demonstration of one fishing mechanic on Old Corn's lesson pages: three
// captioned steps over an animated action symbol and a progress bar, replayable. "hook": the
// bite and the strike; "snap": the three ways a line breaks (a cause to choose); "power": the
// power haul. Nothing is consumed and nothing outlives the widget.
#include <string>

#include "engine/ui/control.h"

namespace eng {
class Button;
class Label;
class OptionButton;
class ProgressBar;
}  // namespace eng

namespace game {

class FishingActionIcon;

class FishingMechanicDemo : public eng::Control {
  public:
    static constexpr double LENGTH = 6.0;
    static constexpr double STEP = 2.0;
    static constexpr const char* HEADER = "机制演示 · 不消耗鱼饵或渔获";

    FishingMechanicDemo();

    std::string kind = "hook";  // set before the widget enters the interface
    double elapsed = 0.0;
    bool running = true;
    int mode = 0;  // the break cause of "snap"
    bool touch = false;
    // The name of the key bound to the cast command now.
    std::string cast_key = "Space";

    FishingActionIcon* symbol = nullptr;
    eng::Label* explanation = nullptr;
    eng::ProgressBar* progress = nullptr;
    eng::Button* replay = nullptr;
    eng::OptionButton* causes = nullptr;

    void restart();
    void update_demo();
    // The caption of a kind's step (0 to 2) for a break cause, with touch rewrites.
    static std::string caption(const std::string& kind, int step, int mode, const std::string& cast_key,
                               bool touch);

    void enter_tree() override;
    void process(double dt) override;

  private:
    void build();
    bool built_ = false;
};

}  // namespace game
