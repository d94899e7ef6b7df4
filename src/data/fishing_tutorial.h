#pragma once
// The fishing lessons' texts that other screens share: the next-rod hint for the rod level a
// player owns.
#include <string>

namespace game::FishingTutorial {

// Two lines for rod levels 0 to 2 (what the rod takes, the next rod with its price and seller);
// one line, all rods owned, for any other level.
std::string upgrade_text(int level);

}  // namespace game::FishingTutorial
