#pragma once
// The small card that tells the player what to do right after trouble at sea: a collision that
// cost hull points, or a salvage tried without the crane. It stays up for 18 seconds (the time
// also runs while something covers it), names the keys or touch buttons, and marks the shop
// where the trouble is fixed. It lives on the guides' layer and stops with the game.
#include <string>

#include <glm/vec3.hpp>

#include "engine/ui/containers.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace game {

class World;

class VoyageActionHelp : public eng::PanelContainer {
  public:
    static constexpr double SHOW_SECONDS = 18.0;
    static constexpr float WIDTH = 310.0f;

    VoyageActionHelp();

    World* world = nullptr;
    std::string context;  // "collision" or "crane"; empty before the first
    double remaining = 0.0;
    eng::Label* message = nullptr;
    eng::Button* action = nullptr;
    eng::Button* structure = nullptr;
    eng::Button* close_button = nullptr;

    void setup(World& w);
    void present(const std::string& kind);
    void navigate();
    // One frame: the time runs down and the card is shown and placed when nothing covers it.
    void tick(double dt);
    bool covered() const;

    // The card's lines for a kind; the keys are the bound names of brake, repair and interact.
    static std::string message_text(const std::string& kind, bool touch, const std::string& brake_key,
                                    const std::string& repair_key, int crane_price);
    // The shop whose approach point is nearest to `boat` across the wrapping sea (the first
    // listed wins a tie).
    static std::string nearest_shop(const glm::vec3& boat);
    // The card's top-left corner for a window of `view` and an unscaled height `h`.
    static eng::Vec2 place(eng::Vec2 view, float h, bool touch, float scale);
    static float scale_for(eng::Vec2 view);

  private:
    void lower();
    bool touch() const;
    std::string key(int command, const char* fallback) const;
};

}  // namespace game
