#pragma once
// Friendship with the six residents: the saved levels and gift days (held by the ledger as
// `bonds_levels` and `bonds_gift_days`), the gains, one gift per resident per game day, the
// in-place fuel rescue's fee and the draw of the resident who comes to help.
//
// BondsRecord ("npc_bonds"): {"levels": [6 x 0..100], "gift_days": [6 x -1..999999]};
// an empty object stands for a new game.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
class Rng;
}

namespace game {

class TradeLedger;
class World;

class NpcBonds {
  public:
    using json = nlohmann::json;

    static constexpr int PEOPLE = 6;
    static constexpr std::array<const char*, 6> NAMES = {"老玉米", "vu",   "老铜",
                                                         "阿轨",   "梅婆", "阿苇"};
    static constexpr std::array<int, 6> START_LEVELS = {50, 0, 0, 0, 0, 0};
    static constexpr int NO_GIFT_DAY = -1;
    static constexpr double MAX_GIFT_DAY = 999999.0;
    static constexpr int MAX_LEVEL = 100;
    // Each resident's favourite supply, as the page names it.
    static constexpr std::array<const char*, 6> GIFTS = {"新鲜普通鱼 ×1", "药品 ×1",
                                                         "修船木料 ×2",   "备用干粮 ×10",
                                                         "备用淡水 ×10",  "蚯蚓饵 ×3"};
    struct Supply {
        const char* id;
        const char* title;
        int amount;
        int favorite;
        int base;
        int bonus;
    };
    static constexpr std::array<Supply, 5> SUPPLIES = {{
        {"medicine", "药品", 1, 1, 6, 12},
        {"scrap", "修船木料", 2, 2, 3, 8},
        {"hunger", "备用干粮", 10, 3, 2, 6},
        {"thirst", "备用淡水", 10, 4, 3, 7},
        {"bait", "蚯蚓饵", 3, 5, 2, 5},
    }};
    static constexpr int FISH_GAIN = 10;       // for Old Corn
    static constexpr int FISH_BASE = 4;        // for anyone else
    static constexpr const char* FISH_PREFIX = "fish:";

    static constexpr const char* NOT_HERE = "请靠近这位居民交谈";
    static constexpr const char* FULL = "已经满好感，无需再送礼";
    static constexpr const char* ALREADY_TODAY = "今天已赠礼，明天再来";
    static constexpr const char* NO_CHOICE = "先选择要提交的物品";
    static constexpr const char* GONE = "物品已不在船上，或属于受保护的任务鱼/炫彩鱼";
    static constexpr const char* SHORT = "物品不足：%s需要 %d，持有 %d";

    // One thing that can be given.
    struct Option {
        std::string id;  // gift id, supply id or "fish:" + uid
        std::string title;
        int amount = 0;
        int stock = 0;
        int gain = 0;
        int favorite = 0;
        bool empty() const { return id.empty(); }
    };
    // Who the player is talking to, for the "come closer" rule.
    struct Presence {
        int nearby = -1;        // the resident in reach of the boat
        int talking = -1;       // the resident of the open conversation
        bool panel_shown = false;
    };

    // A new game's record (both lists at their start values).
    static json initial();
    static bool valid(const json& data);
    // A valid record's lists copied into the ledger (each absent list at its start value).
    static void restore(TradeLedger& ledger, const json& data);
    static json snapshot(const TradeLedger& ledger);

    static int value(const TradeLedger& ledger, int person);
    static void add(TradeLedger& ledger, int person, double amount);
    static int fee(const TradeLedger& ledger, int person);
    static double probability(const TradeLedger& ledger, int person);
    // One uniform draw in [0, 1) from the rescue's generator.
    static int choose_helper(const TradeLedger& ledger, eng::Rng& rng);
    static int choose_helper(const TradeLedger& ledger, double roll);

    // The hold's fish that may be given, cheapest first.
    static std::vector<json> gift_fish(const World& world);
    static std::vector<Option> options(int person, const World& world, const TradeLedger& ledger);
    static int stock(const World& world, const TradeLedger& ledger, const std::string& id);
    static Option selected_item(int person, const World& world, const TradeLedger& ledger,
                                const std::string& id);
    static std::string gift_error(int person, const World& world, const TradeLedger& ledger,
                                  const Presence& here, const std::string& id = "");
    // Takes the gift, records the day, adds the gain and saves; or the refusal, changing nothing.
    static std::string give(int person, World& world, TradeLedger& ledger, const Presence& here,
                            const std::string& id, const std::function<void()>& save);
};

}  // namespace game
