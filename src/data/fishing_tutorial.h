#pragma once
// Old Corn's fishing lesson pages: eight titles, the page bodies with the player's current key
// names filled in, their touch wording, and the next-rod hint for the rod level a player owns.
// Nothing is kept: every text is made anew on each call, so a rebound key or a changed price
// shows at once.
#include <array>
#include <functional>
#include <string>

namespace game::FishingTutorial {

inline constexpr int PAGES = 8;
inline constexpr std::array<const char*, PAGES> TITLES = {
    "先认路，再出海", "选竿、线轮与饵料", "瞄准与蓄力抛竿", "看漂，等真正咬钩",
    "收线与左右跟竿", "张力与断线危险", "收好第一条鱼",   "卖鱼，再升级鱼竿",
};

// The key name bound to the command whose default key has this code.
using KeyNames = std::function<std::string(int code)>;

// The desktop body of a page (0 to 7), "" for any other index.
std::string desktop_page(int index, const KeyNames& keys);
// The page for the device: on touch controls the desktop body rewritten phrase by phrase;
// `wheel`: the touch controls steer with a wheel.
std::string page(int index, const KeyNames& keys, bool touch, bool wheel);

// Two lines for rod levels 0 to 2 (what the rod takes, the next rod with its price and seller);
// one line, all rods owned, for any other level.
std::string upgrade_text(int level);

}  // namespace game::FishingTutorial
