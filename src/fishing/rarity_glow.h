#pragma once
// The two marks of a rare or shiny fish: a halo hugging the fish's outline on screen, and a
// glowing border with drifting motes round the whole fishing screen.
#include <string>

#include "engine/scene/node3d.h"
#include "engine/ui/control.h"

namespace game {

class FishMotion;

// Rarity tiers shared by the glow, the border and the animator: 稀有 1, 罕见 2, 珍奇 3.
int rarity_tier(const std::string& rarity);
eng::Color rarity_tint(const std::string& rarity);

class FishAura : public eng::Node3D {
  public:
    FishMotion* source_motion = nullptr;
    eng::Node3D* source = nullptr;
    double energy = 0.0;

    void configure(eng::Color tint, double strength, bool shiny);
    void accent();
};

class RareFireflies : public eng::Control {
  public:
    static constexpr double DURATION = 3.2;
    static constexpr double ACCENT_DURATION = 2.1;

    RareFireflies();
    void start(const std::string& rarity, bool continuous = false, bool is_shiny = false);
    void burst(const std::string& rarity, bool is_shiny = false);
    void accent();
    void stop();

    double life = 0.0;
    int tier = 0;
    bool shiny = false;
    bool sustained = false;
};

}  // namespace game
