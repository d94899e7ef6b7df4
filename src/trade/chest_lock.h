#pragma once
// The three-pin lock of a lifted chest: a pointer sweeps round a dial and the player presses
// while it is inside the gold window, once per pin. Each solved pin makes the next faster and
// narrower; a miss costs a short pause and widens the windows that follow. While the chest is
// still on the crane the same panel shows the lift's progress.
#include <string>

#include "engine/core/rng.h"
#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace game {

class ChestLock : public eng::Control {
  public:
    static constexpr double TWO_PI = 6.283185307179586;
    static constexpr double HIT_PAUSE = 0.24;
    static constexpr double MISS_PAUSE = 0.5;
    static constexpr const char* LIFT_MESSAGE = "沉箱提升中 · 水正从箱体流下";
    static constexpr const char* OPEN_MESSAGE = "保险已解除 · 正在打开箱盖";
    static constexpr const char* MISS_MESSAGE = "错过了，再等一圈 · 已解开的锁芯会保留";

    // Half the gold window for a pin: narrower with each pin solved, wider with each miss
    // before it was drawn (at most 0.12 rad more).
    static double pin_tolerance(int stage, int mistakes);
    static double pin_speed(int stage);
    // Clockwise for the first and third pins, anticlockwise for the second.
    static int pin_direction(int stage);
    // The shortest angle between two angles, 0..π.
    static double angle_gap(double a, double b);

    ChestLock();

    int stage = 0;
    double angle = 0.0;
    double target = 0.0;
    double speed = 0.0;
    double tolerance = 0.0;
    bool running = false;
    double cooldown = 0.0;
    int mistakes = 0;
    std::string title;
    std::string message;
    eng::Rng random;

    eng::Signal<> unlocked;
    eng::Signal<> cancelled;
    eng::Signal<const std::string&> sound_requested;

    void start(const std::string& label_text);
    void begin_lock();
    void tick(double delta);
    void attempt();
    void stop();
    // The guidance line of a pin: the keys the lock takes, named as the player bound them.
    std::string pin_message() const;

    void input(eng::InputEvent& ev) override;
    void gui_input(eng::InputEvent& ev) override;
    void draw(eng::Canvas& canvas) override;

  private:
    void next_pin();
    void place(float width, float height);
};

}  // namespace game
