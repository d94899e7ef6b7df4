#pragma once
// The commission card's contents: what the resident wants, how much of it the player holds, what
// it pays and the one button that moves the commission on; after a delivery, the stamped
// receipt. The conversation panel draws it as a page; the controller keeps the state.
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/control.h"

namespace game {

class CommissionController;

// What the commission card shows, worked out once from the controller; the conversation page
// only draws it.
struct CommissionCardState {
    // Where the player is sent instead of the main button.
    enum class Way { NONE, FISHING, SHOP, RESIDENT };

    nlohmann::json quest;
    bool active = false;
    bool ready = false;
    bool fish = false;
    bool at_resident = false;
    bool used_today = false;
    bool short_of = false;
    int island = 0;
    std::string subtitle;
    std::string picture;
    std::string held;
    std::string reward;
    // Shown above the button when a delivery waits for confirmation, "" otherwise.
    std::string summary;
    std::string details;
    std::string title;
    std::string icon;
    std::string tooltip;
    // The button's text; the title unless today's commission is already taken.
    std::string button_text;
    bool disabled = false;
    bool main_visible = true;
    Way way = Way::NONE;
    // The line under the card and whether it is a refusal.
    std::string message;
    bool refused = false;

    // `status` is the line to show when the controller has none of its own.
    static CommissionCardState of(CommissionController& q, const std::string& status = "");
};

// The animated stamp shown after a delivery: a strip 104 high that lets the pointer through.
class BountyReceipt : public eng::Control {
  public:
    static constexpr double SPEED = 2.8;
    static const std::array<const char*, 5> THANKS;

    BountyReceipt(int coins, int person);
    int coins = 0;
    int person = 0;
    double time = 0.0;
    // The coin figure shown at the current clock.
    int shown_coins() const;
    void process(double dt) override;
    void draw(eng::Canvas& c) override;
};

}  // namespace game
