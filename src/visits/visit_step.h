#pragma once
// One step of a scripted visit: at `at` seconds of the visit's clock, `run`. A step with
// `ready` holds the clock where it stands until the world is in the state the step needs (a
// counter open, a page turned, a boat berthed), so the steps after it keep their spacing on a
// machine of any speed; one still waiting after VISIT_PATIENCE seconds logs an error and runs
// all the same.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

class VoyageWorld;
}  // namespace game
namespace eng {
class Node;
}  // namespace eng
namespace game {

inline constexpr double VISIT_PATIENCE = 30.0;

struct VisitStep {
    VisitStep(double at_, std::function<void()> run_, std::function<bool()> ready_ = {},
              const char* waiting_for_ = "")
        : at(at_), run(std::move(run_)), ready(std::move(ready_)), waiting_for(waiting_for_) {}
    double at;
    std::function<void()> run;
    std::function<bool()> ready;
    const char* waiting_for;
};

using VisitSteps = std::vector<VisitStep>;

// Ready when the open diary shows the button of that name with no leaf turning over it: a
// player could press it now.
std::function<bool()> diary_button_shown(VoyageWorld* w, const char* name);

// Presses the open conversation's button with that text, as a click would; with none, logs
// what the conversation shows instead (`visit` names the visit in the log).
void press_conversation(VoyageWorld* w, const char* text, const char* visit);

// Presses the button named `name` anywhere under `root`, as a click would; with none, logs
// "<visit>: <where> has no <name> button".
void press_named(eng::Node* root, const std::string& name, const char* visit, const char* where);

}  // namespace game
