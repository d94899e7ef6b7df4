#pragma once
// The alarm clock of the rest: at the bottom centre while the player picks the hours, showing
// the wake-up time, the hour buttons, what the rest will cost and "睡下"; during the sleep a
// small clock over the boat whose hands follow the world's time and whose outer arc fills with
// the rest, and a click on it wakes the player.
#include <string>

#include "engine/ui/control.h"

namespace eng {
class Button;
class Label;
class Font;
}  // namespace eng

namespace game {

class RestActivity;

class SleepClock : public eng::Control {
  public:
    static constexpr float WIDTH = 200.0f;
    static constexpr float HEIGHT = 320.0f;
    static inline const eng::Color GOLD = eng::Color::hex("#ead39b");
    static inline const eng::Color MINT = eng::Color::hex("#b8ddcd");
    static inline const eng::Color SHORT = eng::Color::hex("#efaa88");

    SleepClock();

    RestActivity* activity = nullptr;
    eng::Button* minus = nullptr;
    eng::Button* plus = nullptr;
    eng::Button* start = nullptr;
    eng::Button* cancel = nullptr;
    eng::Label* supplies = nullptr;
    struct CostState {
        int hours = -1;
        double hunger = -1.0;
        double thirst = -1.0;
        bool operator==(const CostState&) const = default;
    } cost_state;
    double timer = 0.0;

    void adjust(int step);
    void refresh_cost();
    // The hours the hands show: the time of day, plus the chosen rest while picking.
    double shown_hours() const;
    // "07:30 起床" while picking, "07:30" during the sleep.
    std::string time_line() const;
    // The card's text for the current hours and supplies.
    std::string cost_text() const;

    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
    void gui_input(eng::InputEvent& ev) override;

  private:
    void place_in_sleep(double dt);
    // Stacks the supplies box and "睡下" under the −/+ row at the buttons' real height.
    void stack_picker();
    void text(eng::Canvas& c, float y, const std::string& s, int size, const eng::Color& color);
    std::shared_ptr<eng::Font> font_;
};

}  // namespace game
