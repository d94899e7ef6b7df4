#pragma once
// The two blocks of the rescue result: what the rescue took with the boat's state after it,
// and the supplies to prepare for the next voyage with "去补给", which marks the nearest shop.
#include <string>
#include <vector>

#include "engine/ui/containers.h"

namespace eng {
class Button;
class FlowContainer;
class Label;
}  // namespace eng

namespace game {

class SurvivalRescue;
class World;

class RescueSummary : public eng::VBoxContainer {
  public:
    static constexpr const char* INK = "#f0ead5";
    RescueSummary();
    SurvivalRescue* rescue = nullptr;
    eng::Button* info_button = nullptr;
    eng::HBoxContainer* loss_cards = nullptr;
    eng::FlowContainer* status_icons = nullptr;

    eng::Label* label(const std::string& text, int size, const char* color = INK);
    void card(const std::string& icon, const std::string& title, int64_t amount, const std::string& note);
    void refresh();
};

class RescuePreparation : public eng::VBoxContainer {
  public:
    RescuePreparation();
    World* world = nullptr;
    SurvivalRescue* rescue = nullptr;
    eng::HBoxContainer* cards = nullptr;
    std::vector<std::string> items;
    std::string shop_id;
    eng::Button* navigate_button = nullptr;

    // The two lines of a card and its tooltip, from the world as it is now.
    static std::string card_text(const World& world, const std::string& item);
    static std::string card_tooltip(const std::string& item);
    void refresh(bool fuel, bool wreck);
    void navigate();
};

}  // namespace game
