#pragma once
// Cache records, their items and the panel "沉箱寻物" that searches them out one at a time,
// granting and saving each item as it comes, so a search can stop and resume anywhere.
//
// LootRecord: {"title": text, "items": [4 x LootItem], "next": 0..4, "found" (optional running
// number, larger for later caches)}, keyed by cache key.
// LootItem: {"kind": "coins"|"scrap"|"bait"|"gear", "amount": 1..10000, "level" (bait 0..2,
// gear 0..3), "legacy_reward" (optional flag), "converted_coins" (optional)}.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/rng.h"
#include "engine/ui/control.h"

namespace eng {
class AudioPlayer;
class Button;
class Label;
class Node3D;
class ProgressBar;
class TextureRect;
}  // namespace eng

namespace game {

class LedgerWorld;
class SeaTrade;
class TradeLedger;

class LootSearch : public eng::Control {
  public:
    using json = nlohmann::json;

    static constexpr double SEARCH_SECONDS = 1.6;
    static constexpr double LID_SECONDS = 0.85;
    // Coins for a rod already owned, by rod level; a marked dragon rod gives more.
    static constexpr std::array<int, 4> ROD_COINS = {35, 80, 180, 150};
    static constexpr int LEGACY_ROD_COINS = 750;
    // The inspection key, then the special key and the inspection key again, as bound.
    static constexpr const char* RARE_FIND = "珍奇发现 · 屠龙鱼竿！%s 检视 · %s+%s 龙魂觉醒";
    // The grant sound's level for an effects volume: never under the mixer's silence.
    static constexpr double GRANT_FLOOR_DB = -80.0;
    static float grant_db(double sfx_volume);

    static constexpr size_t MAX_RECORDS = 512;
    static constexpr size_t MAX_KEY_CHARS = 96;
    static constexpr size_t ITEM_COUNT = 4;
    static constexpr double RARE_ROD_CHANCE = 0.05;
    static constexpr std::array<std::string_view, 4> KINDS = {"coins", "scrap", "bait", "gear"};

    // The saved "loot_records" collection.
    static bool valid_records(const json& records);
    static bool valid_record(const json& record);
    static bool valid_item(const json& item);
    // Files a new cache under `key` without ever growing the collection past 512: when it is
    // full, the oldest finished cache (all four items taken) makes room. A key already present
    // is left as it is (a cache never rolls twice). Returns false, changing nothing, when the
    // collection is full of unfinished caches or the key is too long.
    static bool store(json& records, const std::string& key, const json& record);
    // The four items of a new cache, in search order: the source's coins (60 without), its
    // scrap (1..3 drawn without), bait of a drawn level, and a bonus that is now and then the
    // dragon rod (marked when the source carries `legacy_reward`), else 20..60 coins.
    static json roll_items(const json& source, eng::Rng& random);

    struct Granted {
        bool coin_sound = false;  // coins, or a rod turned into coins
        bool rare = false;        // the dragon rod, kept or turned into coins
    };
    // Hands one item to the player: coins to the ledger, scrap (at most 999) and bait (at most
    // 99) to the world, a rod as the world's rod level unless one as good is already owned,
    // when its coins are written into the item and paid instead.
    static Granted grant(json& item, TradeLedger& ledger, LedgerWorld& world);
    // The text of a known item and its second line.
    static std::string item_title(const json& item);

    // --- the panel -------------------------------------------------------------------------
    LootSearch();
    ~LootSearch() override;
    // RARE_FIND with the keys the player has bound.
    std::string rare_find_text() const;

    SeaTrade* trade = nullptr;
    std::string cache_id;
    double search_time = 0.0;
    bool searching = false;
    double opening_time = 1.0;
    eng::Node3D* preview = nullptr;
    eng::Rng random;

    // Opens (creating it, rolled from `source`, when new) the cache `id`.
    void open_cache(const std::string& id, const std::string& title, const json& source = json::object(),
                    bool show_model = false);
    void tick(double delta);
    void close();
    void rebuild();
    // The open record, or null.
    json* record() const;

    eng::Label* status_label = nullptr;
    eng::ProgressBar* progress = nullptr;
    eng::Button* action = nullptr;
    eng::Button* close_button = nullptr;
    std::array<eng::Label*, 4> cell_text{};
    std::array<eng::TextureRect*, 4> cell_icon{};

  private:
    void construct();
    void place();
    void play_grant(bool coins);
    eng::AudioPlayer* sound_ = nullptr;
    bool constructed_ = false;
};

}  // namespace game
