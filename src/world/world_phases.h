#pragma once
// The parts of the world's loop a component takes part in. A component joins the phases it
// needs in its own build step (through its node, so a freed one drops out by itself); the world
// runs each phase over whoever joined, in joining order, and knows none of them by name.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/signal.h"

namespace game {

namespace day_clock {
struct LightSample;
}

// One application of the daylight: the light of the hour, how dark it is, whether lamps burn.
struct DaylightChange {
    const day_clock::LightSample& light;  // as the sea, the sky and the clouds show it
    double darkness;  // the table's: lamps and lit windows
    bool lamps;
};

// The points of the fixed step a component may run at.
enum class StepPoint {
    START,         // first, even while a panel holds the world (the crew's walk back)
    HOUSEKEEPING,  // after the boat's knocks, still while a panel holds the world
    AFTER_MOVE,    // the boat has moved and wrapped; may open a panel that holds the world
    AFTER_POSE,    // the hull has its pose for this step
    END,           // after the HUD texts, at the end of a step that ran through
};

class WorldPhases {
  public:
    using Step = std::function<void(double delta)>;
    using Holds = std::function<bool()>;

    // Runs `step` at `point` of every fixed step while `owner` lives.
    template <class Owner>
    void join_step(const Owner* owner, StepPoint point, Step step) {
        steps_.push_back({owner->lifetime(), {point, std::move(step)}});
    }
    // Asks `holds` at each of the loop's hold checks: true ends the step there (it may start
    // what holds, e.g. the rescue when a supply ran out).
    template <class Owner>
    void join_hold(const Owner* owner, Holds holds) {
        holds_.push_back({owner->lifetime(), std::move(holds)});
    }

    // Runs `act` whenever the command of that code is given (its key, or a button that does
    // what the key does) while `owner` lives; a later joiner takes the command over.
    template <class Owner>
    void join_command(const Owner* owner, int command, std::function<void()> act) {
        commands_.push_back({owner->lifetime(), {command, std::move(act)}});
    }

    // The world moved everything back by this much when the boat crossed the sea's edge.
    eng::Signal<const glm::vec3&> wrap_shift;
    // The daylight was applied.
    eng::Signal<const DaylightChange&> daylight;

    // What joins while a phase runs takes part from its next run on; a handler is copied out
    // before it runs, so a join during the run cannot move it away under itself.
    void run(StepPoint point, double delta) {
        const size_t count = steps_.size();
        for (size_t i = 0; i < count && i < steps_.size(); ++i) {
            if (steps_[i].what.first != point || steps_[i].life.expired()) continue;
            const Step step = steps_[i].what.second;
            step(delta);
        }
        drop_expired(steps_);
    }
    bool held() {
        const size_t count = holds_.size();
        for (size_t i = 0; i < count && i < holds_.size(); ++i) {
            if (holds_[i].life.expired()) continue;
            const Holds holds = holds_[i].what;
            if (holds()) return true;
        }
        drop_expired(holds_);
        return false;
    }

    // Gives the command to the last live joiner; false when nobody took it.
    bool command(int code) {
        drop_expired(commands_);
        for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
            if (it->what.first == code) {
                const std::function<void()> act = it->what.second;
                act();
                return true;
            }
        return false;
    }

  private:
    template <class T>
    struct Joined {
        std::weak_ptr<void> life;
        T what;
    };
    template <class T>
    static void drop_expired(std::vector<Joined<T>>& list) {
        std::erase_if(list, [](const Joined<T>& e) { return e.life.expired(); });
    }
    std::vector<Joined<std::pair<StepPoint, Step>>> steps_;
    std::vector<Joined<Holds>> holds_;
    std::vector<Joined<std::pair<int, std::function<void()>>>> commands_;
};

}  // namespace game
