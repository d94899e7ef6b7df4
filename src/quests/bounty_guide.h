#pragma once
// The bounty fishing guide behind the board's "怎么钓？": for one order, where to go and how to
// cast (with a small sketch of the advised distance and depth), what to prepare compared live
// with the player's rod, bait, weather and hour, and the rules of taking and handing in.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/containers.h"
#include "quests/commission_rules.h"

namespace eng {
class Button;
class Label;
class ScrollContainer;
class TabBar;
}  // namespace eng

namespace game {

class BountyBoard;

// The sketch of a cast: the boat, the line out to the float and down to the hook, with the
// advised distance and depth written on it. Only the texts carry the numbers.
class FishingAdviceDiagram : public eng::Control {
  public:
    FishingAdviceDiagram();
    CommissionRules::Range distance{12.0, 22.0};
    CommissionRules::Range depth{0.6, 1.2};
    void draw(eng::Canvas& c) override;
};

class BountyFishingGuide : public eng::VBoxContainer {
  public:
    using json = nlohmann::json;
    static constexpr double REFRESH_SECONDS = 0.4;

    // One row of the preparation page.
    struct Requirement {
        std::string id;  // "rod", "bait", "weather", "time"
        bool ready = false;
        std::string title;
        std::string label;
        std::string icon;
    };
    // What the player has now.
    struct Player {
        int gear = 0;
        std::array<int, 3> stock{};
        int bait = 0;  // the bait chosen for casting
        int weather = 0;
        bool night = false;
    };
    // The rows for an order's water, in page order. A habitat's water keeps its baits, weathers
    // and hour; any other water allows them all.
    static std::vector<Requirement> requirements_for(const CommissionRules::QuestWater& water, int need_gear,
                                                     const Player& p);
    static std::string tab_title(const std::vector<Requirement>& rows);
    static std::string tab_tooltip(const std::vector<Requirement>& rows);

    BountyFishingGuide();

    json order;
    BountyBoard* board = nullptr;
    std::vector<Requirement> requirements;
    std::string status_key;
    int preparation_builds = 0;

    eng::TabBar* tabs = nullptr;
    eng::ScrollContainer* scroll = nullptr;
    FishingAdviceDiagram* diagram = nullptr;
    eng::Button* main_button = nullptr;
    eng::Button* spot_button = nullptr;

    void setup(BountyBoard& owner, const json& selected_order);
    void show_page(int index);
    void refresh_preparation();
    std::string readiness_key() const;
    void navigate();
    void process(double dt) override;

  private:
    Player player() const;
    bool fish() const;
    eng::VBoxContainer* card(eng::Node* parent, const std::string& title);
    void line(eng::Node* parent, const std::string& text, bool hint = false, int size = 15);
    void build_how();
    void build_preparation(eng::VBoxContainer* page);
    void build_rules();
    eng::VBoxContainer* page_box_ = nullptr;
    int page_ = 0;
    double clock_ = 0.0;
};

}  // namespace game
