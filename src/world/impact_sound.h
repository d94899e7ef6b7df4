#pragma once
// The knock of a hull hitting something: the clips per material, the default material of each
// contact kind, and the flat player that decides which contacts count as a new hit.
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/audio_player.h"

namespace game {

namespace impact_sound_bank {

inline constexpr std::array<std::string_view, 4> MATERIALS = {"wood", "stone", "metal", "sand"};
// "dock" wood, "ship" metal, "rock" and "structure" stone, anything else sand.
std::string material_for_kind(std::string_view kind);
// The asset path of a material's clip; `variant` wraps to 0 or 1 (−1 gives the second clip),
// unknown materials give the sand clips.
std::string clip(std::string_view material, int variant = 0);

}  // namespace impact_sound_bank

class BoatImpactAudio : public eng::AudioPlayer {
  public:
    static constexpr double MIN_SPEED = 0.35;
    static constexpr double REARM_TIME = 0.18;
    static constexpr double SOUND_GAP = 0.55;

    BoatImpactAudio();
    ~BoatImpactAudio() override;

    double contact_age = REARM_TIME;
    double sound_cooldown = 0.0;
    double impact_gain = 0.0;
    std::map<std::string, int> variants;
    // The clip last chosen (its asset path) and how many clips were started.
    std::string current_clip;
    int plays = 0;

    static double gain_for_speed(double speed);
    static double pitch_for_speed(double speed);
    void tick(double delta);
    // Whether this contact is a new hit; plays its knock when the effects are audible.
    bool contact(double speed, const std::string& material = "wood");
    void apply_volume();
    // Stopped, re-armed and without a sound cooldown.
    void reset();

    void enter_tree() override;
    void exit_tree() override;

  private:
    double sfx_volume() const;
    bool load_clip(const std::string& path);
    std::string loaded_;
    std::set<std::string> missing_;
    int settings_conn_ = 0;
};

}  // namespace game
