#pragma once
// Rod 5's seal contract: steady reeling in the safe band fills 30 seals; a full contract turns
// the next overload into a 2 s guard that eases the line. The session owns one; the rig's
// rod effects read its seals and guard time.

namespace game {

class HenglanContract {
  public:
    static constexpr double CAPACITY = 30.0;
    static constexpr double BUILD_RATE = 10.0;  // seals per second
    static constexpr double DURATION = 2.0;     // guard length, s
    static constexpr double LOAD_MULTIPLIER = 0.7;
    static constexpr double TRIGGER_TENSION = 0.78;

    double seals = 0.0;
    double guard_time = 0.0;  // seconds of the running guard left, 0 when none
    bool triggered = false;   // a guard started in this step

    // Returns the desired tension the line gets this step.
    double resolve(double dt, double desired, double current, bool reeling);
    void reset();
};

}  // namespace game
