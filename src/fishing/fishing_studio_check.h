#pragma once
// The standalone fishing range as a program: "lingzhou -- --test-studio" runs the check
// compiled in here (a scripted cast, bite, fight and landing) instead of any outside script,
// "lingzhou --demo fishing" shows the same run. With "--capture DIR" it saves a picture of each
// phase into DIR; "--capture FILE.png" saves one frame as the other demos do.
#include <string>
#include <vector>

namespace eng {
class App;
}

namespace game {

class FishingStudio;

// The phases the check pictures, in the order they come: "intro", "ready", "charge", "cast",
// "wait", "bite", "fight", "breach", "land", "result".
const std::vector<std::string>& studio_check_shots();

int run_fishing_studio(eng::App& app);

}  // namespace game
