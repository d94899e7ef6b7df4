#pragma once
// The boat's engine: its cruise and boost loops mixed by a throttle that follows speed and the
// drive input, and the smoke from the exhaust outlets of the hull and engine in use.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/node.h"

namespace eng {
class AudioPlayer3D;
class AudioStream;
class MeshInstance3D;
class Particles3D;
}  // namespace eng

namespace game {

class GameSettings;

class World;

class BoatExhaust : public eng::Node {
  public:
    static constexpr float CROSSFADE_SECONDS = 0.25f;  // old loops fade out on a hull switch
    // The engine's level per hull, dB (−20 for an unknown hull).
    static double hull_gain_db(std::string_view hull);
    static double throttle_target(bool running, double speed, double ratio, bool driving);
    static double pitch_target(double ratio);
    // Level of a loop player, dB, from its linear gain (−80 at 0.001 and below).
    static double level_db(std::string_view hull, double gain);

    BoatExhaust();
    ~BoatExhaust() override;

    // --- engine sound -------------------------------------------------------------------
    std::string audio_hull;
    double throttle = 0.0;
    double boost_mix = 0.0;
    double engine_pitch = 0.86;
    eng::AudioPlayer3D* cruise = nullptr;
    eng::AudioPlayer3D* boost = nullptr;
    // Loops of the previous hull, fading out after a switch (so a switch never clicks).
    struct Fading {
        eng::AudioPlayer3D* player;
        double start_db;  // its level when the fade began
        double level;     // 1 → 0 over the crossfade
    };
    std::vector<Fading> fading;
    // Loads a loop by asset path (a test seam; the default reads the packed sounds).
    std::function<std::shared_ptr<eng::AudioStream>(const std::string&)> loader;

    // --- smoke --------------------------------------------------------------------------
    std::vector<eng::Particles3D*> emitters;
    std::string configuration;
    eng::MeshInstance3D* stack = nullptr;
    int quality_tier = 1;

    void setup(World* host);
    void select_audio();
    void update_audio(double delta);
    void rebuild();
    // Outlets of a hull and engine level, in the boat model's units.
    static std::vector<glm::vec3> outlets(std::string_view hull, int engine_level);
    // The whole per-frame update (process() runs it; it stops while the game is paused).
    void update(double delta);
    void process(double delta) override { update(delta); }
    // Puffs in the air follow the boat across the wrap.
    void shift_world(const glm::vec3& displacement);

    bool engine_allowed() const;
    bool engine_powered() const;

  private:
    eng::AudioPlayer3D* make_player(const std::string& name, float db);
    void drive_player(eng::AudioPlayer3D* p, double gain);
    void give_loop(eng::AudioPlayer3D* p, const std::string& path);
    double sfx_volume() const;
    // The settings the step reads, looked up by name again only when their stamp moves.
    struct SettingsSeen {
        const GameSettings* from = nullptr;
        uint64_t stamp = 0;
        int quality = 1;
        double sfx = 0.85;
    };
    const SettingsSeen& read_settings(const GameSettings& s) const;
    mutable SettingsSeen seen_;
    // The hull and engine level the smoke was last built for.
    std::string built_hull_;
    int built_level_ = 0;
    World* world_ = nullptr;
    std::set<std::string> missing_;
};

}  // namespace game
