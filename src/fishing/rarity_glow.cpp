#include "fishing/rarity_glow.h"

namespace game {

int rarity_tier(const std::string& rarity) {
    if (rarity == "稀有") return 1;
    if (rarity == "罕见") return 2;
    if (rarity == "珍奇") return 3;
    return 0;
}

eng::Color rarity_tint(const std::string& rarity) {
    switch (rarity_tier(rarity)) {
        case 1: return eng::Color::hex("#ffd35a");
        case 2: return eng::Color::hex("#ff6a9b");
        case 3: return eng::Color::hex("#a98cff");
        default: return eng::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void FishAura::configure(eng::Color, double strength, bool) { energy = strength; }
void FishAura::accent() {}

RareFireflies::RareFireflies() { set_name("RareFireflies"); }
void RareFireflies::start(const std::string& rarity, bool continuous, bool is_shiny) {
    tier = rarity_tier(rarity);
    sustained = continuous;
    shiny = is_shiny;
    life = DURATION;
}
void RareFireflies::burst(const std::string& rarity, bool is_shiny) {
    start(rarity, false, is_shiny);
    accent();
}
void RareFireflies::accent() {}
void RareFireflies::stop() {
    sustained = false;
    life = 0.0;
}

}  // namespace game
