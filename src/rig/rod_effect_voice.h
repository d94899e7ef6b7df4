#pragma once
// The flat voices of the special rods' effects follow the effects volume of the settings:
// base dB plus 20 log10 of it, or silence (−80 dB) when it is turned right down. Read when
// the effect enters the world and again on every settings change.
#include <memory>
#include <string>

#include "engine/scene/node3d.h"

namespace eng {
class AudioPlayer;
class AudioStream;
}  // namespace eng

namespace game {

class RodEffectNode : public eng::Node3D {
  public:
    using eng::Node3D::Node3D;
    ~RodEffectNode() override;

    // Below 0: the settings decide (tests set it).
    double volume_override = -1.0;
    double sfx_volume() const;
    // base + 20 log10(sfx), −80 at or below 0.001.
    static double level_db(double base_db, double sfx);

    void enter_tree() override;
    void exit_tree() override;
    // Sets the voices' levels again (after a change of volume_override).
    void refresh_levels() { apply_levels(); }

  protected:
    virtual void apply_levels() = 0;
    // The stream of a generated sound, a one-shot copy; null (logged) when it is missing.
    std::shared_ptr<eng::AudioStream> load_sound(const std::string& path);

  private:
    double settings_sfx_ = 0.85;
    int settings_conn_ = 0;
};

}  // namespace game
