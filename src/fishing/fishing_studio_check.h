#pragma once
// The standalone fishing range as a program: "lingzhou -- --test-studio" runs the check
// compiled in here (a scripted cast, bite, fight and landing) instead of any outside script,
// "lingzhou --demo fishing" shows the same run. With "--capture DIR" it saves a picture of each
// phase into DIR; "--capture FILE.png" saves one frame as the other demos do.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class App;
class Node;
}

namespace game {

class FishingStudio;

// The phases the check pictures, in the order they come: "intro", "ready", "charge", "cast",
// "wait", "bite", "fight", "breach", "land", "result".
const std::vector<std::string>& studio_check_shots();

// `prepare` runs on the new view before it enters the scene (the rig factories).
int run_fishing_studio(eng::App& app, const std::function<void(FishingStudio&)>& prepare = {});

// The same scripted run over any scene that holds a view (the hosted harbour demo uses it):
// `start` runs once the scene is current and returns the view to drive; pictures are saved as
// DIR/<prefix><shot>.png. A null `scene` runs over the current one.
int run_studio_check(eng::App& app, std::unique_ptr<eng::Node> scene,
                     const std::function<FishingStudio*()>& start, const std::string& prefix);

// A medium fish the brass rod may catch: easy to see fight, breach and landing.
int studio_check_species();
// The rarest fish the brass rod may catch (the "--scenario rare" run).
int studio_check_rare_species();

}  // namespace game
