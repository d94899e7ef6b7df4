#pragma once
// The residents' daily fish commissions: each of the residents 0 to 4 offers one per game day;
// the player takes at most one ordinary commission a game day and holds one order at a time,
// fishes it, and delivers it at the issuer for coins. Owns the HUD's quest tracker; the
// conversation panel draws the commission card.
//
// The bonus allowance of the device-wide coin account is taken in two phases: reserved for
// this save slot when the order is taken, kept once a save that carries the order is written,
// and given back at the next start when no written save ever got it.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "data/cast_context.h"
#include "engine/core/node.h"
#include "engine/core/rng.h"
#include "engine/ui/geometry.h"

namespace eng {
class Button;
class Label;
}

namespace game {

class World;
class SeaTrade;
class TradeLedger;
class EconomyAccount;
class BountyReward;

class CommissionController : public eng::Node {
  public:
    using json = nlohmann::json;

    static constexpr const char* TRACKER_NAME = "ResidentQuest";
    static constexpr std::array<const char*, 5> ISLAND_IDS = {"harbor", "town", "industry",
                                                              "transit", "reef"};
    static constexpr const char* DAY_LIMIT_TEXT =
        "今天的悬赏已经接过了，明天再来。剧情鱼单不占悬赏次数。";
    static constexpr const char* RESERVE_FAILED_TEXT = "悬赏记录暂时无法保存，请重试。";

    // What the controller needs of the game above its folder.
    struct Host {
        // The daily tasks' record of the account day, or null while the daily tasks keep none.
        std::function<json*()> daily_record;
        std::function<EconomyAccount*()> account;
        std::function<BountyReward*()> bounty_reward;
        // The key of this save slot in the coin account.
        std::function<std::string()> slot_key;
        // Writes the game; false when it was not written.
        std::function<bool()> save;
        std::function<std::string(const glm::vec3&)> fishing_restriction;
        std::function<void()> redraw_chart;
        std::function<void()> expand_chart;
        std::function<bool()> chart_expanded;
    };

    // The conversation panel, which draws the commission card: it opens, redraws and closes it
    // and has its say on the tracker's caption.
    struct Conversation {
        std::function<void(int)> open;
        std::function<void()> rebuild;
        std::function<void()> close;
        std::function<bool()> shown;
        std::function<void(std::string&, std::string&)> caption;
        std::function<void()> tick;
    };

    CommissionController();
    ~CommissionController() override;

    World* world = nullptr;
    SeaTrade* trade = nullptr;
    TradeLedger* ledger = nullptr;
    Host host;
    Conversation conversation;
    // With no commission active, the species the stories' own fish order aims a cast at (-1 none).
    std::function<int(const CastContext&)> story_target;
    eng::Button* tracker = nullptr;

    std::map<int, json> offers;
    int offer_day = -1;
    int selected = -1;
    bool completed = false;
    bool confirm_abandon = false;
    bool confirm_shiny = false;
    bool return_marked = false;
    std::string delivery_confirmation;
    std::string delivery_summary;
    int last_reward = 0;
    int receipt_person = 0;  // the resident the last delivery went to
    std::string status;
    // Draws of the roaming spots (seed it to replay them).
    eng::Rng rng;

    void setup(World& host_world, SeaTrade* trade_controller, TradeLedger* trade_ledger,
               Host hooks);
    // After a save was loaded into the running world.
    void restored();
    // Closes a reservation of an earlier run: kept when the loaded order carries it, given back
    // when no written save ever got it.
    void settle_earlier_bonus();

    // --- commissions ------------------------------------------------------------------
    json offer(int index);
    json current_request();
    bool accept();
    bool accept_request(const json& request, bool from_board = false);
    void deliver();
    void abandon();
    void next_offer();
    void navigate();
    void navigate_fishing();
    void randomize_spot(json& request, const std::string& key);
    bool daily_available() const;
    std::vector<json> delivery_fish(const json& quest) const;
    std::string reward_text(const json& quest) const;
    std::string item_name(const json& quest) const;
    int owned(const json& quest) const;
    int reputation(int island) const;
    bool has_order() const;
    const json& order() const;
    // The issuer's mooring point (the home berth for island 0).
    static glm::vec3 mooring(int island);

    // --- markers -----------------------------------------------------------------------
    void mark_fishing_spot(const json& quest, bool waypoint = true);
    void clear_fishing_marker();
    void clear_return_marker();
    void clear_collected_fishing_marker();

    // --- the cast and the HUD -----------------------------------------------------------
    // The species row a released cast aims at, -1 for none.
    int target_at(const CastContext& context) const;
    // `caption` false: the step's own call, which keeps the tracker's visibility current and
    // leaves its caption to the next full refresh (or the moment it shows again).
    void refresh_tracker(bool caption = true);
    // Opens the commission card for a resident (the nearby one when `index` is -1).
    void open_card(int index = -1);
    void close_card();
    bool card_open() const;
    void physics_process(double delta) override;

  private:
    // A kept fish that counts for the active fish commission shows the catch notice.
    void present_catch(const json& record);
    void save_game();
    void rebuild();
    int game_day() const;
    void settle_open_bonus();
    std::string key_name(int command) const;
    // An open reservation of this run still waits for a written save.
    bool bonus_unsaved_ = false;
    double bonus_retry_ = 0.0;
    double bonus_delay_ = 0.0;
    bool offers_unsaved_ = false;
    eng::Label* caption_ = nullptr;
    eng::Vec2 tracker_size_{248.0f, 62.0f};
    // The step rebuilds the caption a few times a second, not every step.
    double caption_age_ = 0.0;
    bool tracker_shown_ = false;
    std::map<std::string, glm::vec3> spot_memory_;
};

}  // namespace game
