#pragma once
// What the hosted fishing view asks of the world that hosts it under the boat. The world root
// implements this and hands itself to the view (`host`) before adding the view as the boat's
// child; the standalone range has no host.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/math3d.h"

namespace game {

class CastAdviceWorld;

class FishingHost {
  public:
    virtual ~FishingHost() = default;

    // The angler's deck stand in the boat's frame (the crew's berth).
    virtual glm::vec3 fishing_berth() const = 0;
    // The fixed eye height of the boat's frame while aiming, waiting and fighting.
    virtual float fishing_eye_height() const = 0;
    // The global transform of a point of the boat model turned by `yaw` about +y: the rig
    // rides the deck with it every step.
    virtual eng::Transform3D deck_transform(const glm::vec3& point, float yaw) const = 0;
    // The sea height under a global point as seen from the boat (the curved world).
    virtual float sea_height(const glm::vec3& global_point) const = 0;
    // The day cycle's darkness at the lighting time, 0..1: the float's night glow.
    virtual float night_strength() const = 0;
    // Whether the live fishing lesson runs (the shark is off meanwhile).
    virtual bool lesson_active() const = 0;

    // The player's line reels: owned levels (always holding 0) and the equipped one.
    virtual std::vector<int> owned_line_reels() const = 0;
    virtual int equipped_line_reel() const = 0;
    // False, with nothing changed, for a level not owned.
    virtual bool equip_line_reel(int level) = 0;
    // The game's one save (the trade controller's).
    virtual void save_game() = 0;
    // The commissions and the second volume's fish order as the world root knows them; null
    // while the world has neither.
    virtual const CastAdviceWorld* advice_world() const { return nullptr; }
    // Whether a species id is already in the handbook (before the fish now landed is recorded).
    virtual bool species_discovered(const std::string& species_id) const {
        (void)species_id;
        return true;
    }
};

}  // namespace game
