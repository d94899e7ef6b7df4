#pragma once
// What the world root answers to the hosted fishing view under the boat: the deck, the sea,
// the night and the line reels, all from the live world and its ledger.
#include <string>
#include <vector>

#include "fishing/fishing_host.h"

namespace game {

class VoyageWorld;

class BoatFishingHost : public FishingHost {
  public:
    // The angler's eye while aiming, above the boat's frame.
    static constexpr float EYE_HEIGHT = 2.245f;

    explicit BoatFishingHost(VoyageWorld& world) : w_(world) {}
    glm::vec3 fishing_berth() const override;
    float fishing_eye_height() const override { return EYE_HEIGHT; }
    eng::Transform3D deck_transform(const glm::vec3& point, float yaw) const override;
    float sea_height(const glm::vec3& global_point) const override;
    float night_strength() const override;
    bool lesson_active() const override { return false; }
    std::vector<int> owned_line_reels() const override;
    int equipped_line_reel() const override;
    bool equip_line_reel(int level) override;
    void save_game() override;
    bool species_discovered(const std::string& species_id) const override;

  private:
    VoyageWorld& w_;
};

}  // namespace game
