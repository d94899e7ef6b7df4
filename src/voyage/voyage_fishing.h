#pragma once
// What the world root answers to the hosted fishing view under the boat: the deck, the sea,
// the night and the line reels, all from the live world and its ledger.
#include <string>
#include <vector>

#include "fishing/fishing_host.h"
#include "fishing/quest_cast_hud.h"

namespace game {

class VoyageWorld;

// The commission cast advice of the fishing HUD, from the world's commission and its rules.
class CommissionCastAdvice : public CastAdviceWorld {
  public:
    explicit CommissionCastAdvice(VoyageWorld& world) : w_(world) {}
    nlohmann::json island_quest() const override;
    nlohmann::json volume_two_marker() const override;
    nlohmann::json volume_two_request() const override;
    int owned(const nlohmann::json& quest) const override;
    std::optional<Advice> cast_advice(const nlohmann::json& order) const override;
    std::string cast_block_reason(const nlohmann::json& order,
                                  const CastContext& context) const override;
    CastContext fishing_cast_context() const override;
    std::string fishing_restriction(const glm::vec3& point) const override;

  private:
    VoyageWorld& w_;
};

class BoatFishingHost : public FishingHost {
  public:
    // The angler's eye while aiming, above the boat's frame.
    static constexpr float EYE_HEIGHT = 2.245f;

    explicit BoatFishingHost(VoyageWorld& world) : w_(world), advice_(world) {}
    const CastAdviceWorld* advice_world() const override;
    glm::vec3 fishing_berth() const override;
    float fishing_eye_height() const override { return EYE_HEIGHT; }
    eng::Transform3D deck_transform(const glm::vec3& point, float yaw) const override;
    float sea_height(const glm::vec3& global_point) const override;
    float night_strength() const override;
    bool lesson_active() const override;
    std::vector<int> owned_line_reels() const override;
    int equipped_line_reel() const override;
    bool equip_line_reel(int level) override;
    void save_game() override;
    bool species_discovered(const std::string& species_id) const override;

  private:
    VoyageWorld& w_;
    CommissionCastAdvice advice_;
};

}  // namespace game
