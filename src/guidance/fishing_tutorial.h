#pragma once
// The fishing lesson's texts. For now the next-rod hint, made anew on each call so a changed
// catalog price shows at once.
#include <string>

namespace game::FishingTutorial {

// Two lines for an ordinary rod level 0 to 2 (the rod's class and range, then the next rod
// with its price and where it is sold); the one all-owned line for any other level.
std::string upgrade_text(int level);

}  // namespace game::FishingTutorial
