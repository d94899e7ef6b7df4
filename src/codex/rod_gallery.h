#pragma once
// The handbook's rod gallery "鱼竿展馆": a card per rod with its picture, name and whether the
// player owns it, and a detail page with its source, fighting feature and story.
#include <string>

#include "engine/ui/button.h"

namespace game {

class FishCodex;
class World;
struct RodUnlocks;

class RodCard : public eng::Button {
  public:
    RodCard();
    eng::TextureRef rod_texture;
    std::string title;
    std::string ownership;
    eng::Color accent = eng::Color::white();
    eng::Vec2 get_minimum_size() const override { return eng::Vec2(240, 242); }
    void draw(eng::Canvas& c) override;
};

namespace RodGallery {

// Levels 0 to 3 by the best ordinary rod, 4 by the bounty reward, 5 and 6 by their unlocks.
bool owned(int gear_level, const RodUnlocks& unlocks, int level);
std::string status(int gear_level, const RodUnlocks& unlocks, int level);
// The card grid, or the detail page of the panel's rod_detail.
void build(FishCodex& panel);
void detail(FishCodex& panel, int level);

}  // namespace RodGallery

}  // namespace game
