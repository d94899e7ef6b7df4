#pragma once
// Rod 6's one voice: a sound for each of its three regular inspections, the gift, the cast's
// piano run and the music box. Started by the rig's inspections and the sleigh's cast
// flight; stopped by the runtime, the rig's cancels and a change of rod.
#include <array>
#include <memory>

#include "rig/rod_effect_voice.h"

namespace game {

class ChristmasRodAudio : public RodEffectNode {
  public:
    static constexpr std::array<const char*, 6> SOUNDS = {
        "assets/audio/christmas/01_silhouette.wav", "assets/audio/christmas/02_reel.wav",
        "assets/audio/christmas/03_bells.wav",      "assets/audio/christmas/04_gift.wav",
        "assets/audio/christmas/07_cast_piano.wav", "assets/audio/christmas/06_musicbox.wav"};
    static constexpr int GIFT = 3, CAST_PIANO = 4, MUSIC_BOX = 5;
    static constexpr double BASE_DB = -2.0;

    ChristmasRodAudio();
    ~ChristmasRodAudio() override;

    void start(int index);
    void cancel();
    // The sound playing, −1 when silent.
    int mode = -1;
    eng::AudioPlayer* voice = nullptr;

  protected:
    void apply_levels() override;
    void enter_tree() override;

  private:
    std::array<bool, 6> loaded_{};
    std::array<std::shared_ptr<eng::AudioStream>, 6> streams_{};
};

}  // namespace game
