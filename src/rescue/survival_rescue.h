#pragma once
// The rescue when a supply runs out: an empty tank first draws on the fuel reserve; a dry tank
// with an empty reserve brings a resident with fuel (for a fee that falls with friendship); a
// broken hull, or no food or water, has the boat towed home with losses. The controller pauses
// the game, plays a film, settles, saves and shows the result until the player dismisses it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/rng.h"
#include "engine/ui/control.h"
#include "guidance/rest_activity.h"
#include "volume_two/rescue_watch.h"
#include "world/boat_collision.h"

namespace eng {
class Button;
class Label;
class PanelContainer;
}  // namespace eng

namespace game {

class World;
class SeaTrade;
class TradeLedger;
class FuelRescueFilm;
class RescueSummary;
class RescuePreparation;

// What a settled rescue took; counts by shown title in the order of first loss.
struct RescueLoss {
    int64_t coins = 0;
    int fish_count = 0;
    std::vector<std::pair<std::string, int>> fish;
    int supply_count = 0;
    std::vector<std::pair<std::string, int>> supplies;
};

namespace RescueRules {

inline constexpr double RECOVERY_RATIO = 0.35;
inline constexpr double MAX_CARGO_LOSS = 0.3;
inline constexpr int RESERVE_DRAW = 35;
inline constexpr double FUEL_DELIVERED = 35.0;
inline constexpr const char* FUEL_CAUSE = "油箱与备用仓燃料均已耗尽";
inline constexpr const char* WATER_CAUSE = "船体破损进水";
// The share of the coins a rescue takes home with it, and the most it takes.
struct CoinPenalty {
    int percent;
    int64_t cap;
};
inline constexpr CoinPenalty WRECK_COINS{50, 300};
inline constexpr CoinPenalty EXHAUSTION_COINS{30, 150};
inline constexpr const CoinPenalty& coin_penalty(bool wreck) { return wreck ? WRECK_COINS : EXHAUSTION_COINS; }

// The caption of a collision kind ("" for a kind not in the table).
std::string contact_caption(const std::string& kind);
// The cause of a rescue from the boat's state and its last contact.
std::string cause(bool fuel, double hull, double hunger, double thirst, const ImpactContact& contact);
// The result's heading, read from the cause (food and water are raised again by then).
std::string heading(bool fuel, bool wreck, const std::string& cause);
// 0 for nothing to lose; else 1 .. ceil(available x 0.3), uniform.
int loss_count(int available, eng::Rng& rng);
// The wreck's and the exhaustion's penalties, taken from the world and the ledger.
RescueLoss remove_wreck_cargo(World& world, TradeLedger& ledger, eng::Rng& rng);
RescueLoss remove_cargo(World& world, TradeLedger& ledger, eng::Rng& rng);
// The report lines of a settled rescue.
std::string return_report(const std::string& cause, bool wreck, const RescueLoss& loss,
                          int64_t balance_left, bool saved);
std::string fuel_report(const std::string& cause, int person, int affection, int fee, int64_t paid,
                        bool saved);
// The index of the shop whose approach is nearest the point (wrapped); the earlier on ties.
int nearest_shop(const glm::vec3& point);

}  // namespace RescueRules

class SurvivalRescue : public eng::CanvasLayer, public SupplyWatch {
  public:
    struct Host {
        std::function<bool()> infinite_boost;  // the developer's endless tank
        // The trade controller's save; false when the file could not be written.
        std::function<bool()> save;
    };

    SurvivalRescue();
    ~SurvivalRescue() override;

    // The build step's setup: the trade controller, the developer switches and the world's
    // fishing, all found through the world.
    void setup(World& world);
    // Registers the rescue with the world: as the trip's RescueWatch, as the sleep's
    // SupplyWatch, and at the loop's hold checks, where a supply that ran out starts it.
    void setup(World& world, SeaTrade* trade, Host host);
    // True while a rescue is under way (perhaps started in this call): the caller ends its step.
    bool check_exhaustion() override;
    void settle_rescue();
    void dismiss();
    void fit_result();
    void input(eng::InputEvent& ev) override;
    // Skips the film (the skip key or a touch), once 0.6 s of it have played.
    bool skip_film();
    // The skip line at the bottom of a caption, naming the key as bound now.
    std::string skip_hint(bool short_form) const;

    World* world = nullptr;
    SeaTrade* trade = nullptr;
    TradeLedger* ledger = nullptr;  // the trade controller's
    bool active = false;
    bool settled = false;
    bool wreck = false;
    bool fuel_rescue = false;
    std::string cause;
    int rescue_person = 0;
    int rescue_cost = 0;
    glm::vec3 rescue_origin{0.0f};
    RescueLoss last_loss;
    FuelRescueFilm* film = nullptr;
    eng::Rng rng;
    // A test seam: films are not made (the rescue settles when asked).
    bool films_enabled = true;

    eng::Control* overlay = nullptr;
    eng::PanelContainer* result_panel = nullptr;
    eng::Label* heading = nullptr;
    RescueSummary* summary = nullptr;
    eng::Label* details = nullptr;
    eng::Label* recovery = nullptr;
    RescuePreparation* preparation = nullptr;
    eng::Button* info_button = nullptr;
    eng::Button* continue_button = nullptr;

  private:
    // What the trip reads of the rescue: the `active` flag.
    RescueWatch watch_{&active};
    void start_rescue(const ImpactContact& contact);
    static void show_pointer();
    void settle_fuel_rescue();
    void build_overlay();
    void show_result();
    bool save();
    Host host_;
};

}  // namespace game
