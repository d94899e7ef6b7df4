#pragma once
// The coin sound player: one sound for money coming in, one for money paid out. Its level
// follows the effects volume; a missing sound file leaves it silent.
#include <string>

#include "engine/core/node.h"

namespace eng {
class AudioPlayer;
}

namespace game {

class SaleAudio : public eng::Node {
  public:
    static constexpr const char* INCOME = "assets/audio/loot/money_in.wav";
    static constexpr const char* PAYMENT = "assets/audio/loot/money_out.wav";
    static constexpr float OFFSET_DB = -3.0f;

    SaleAudio();
    ~SaleAudio() override;

    // Effects volume 0..1 (read from the settings when they exist).
    double gain() const;
    // -80 dB at zero gain, else the offset plus the gain in decibels.
    static float level_db(double gain);
    void apply_volume();
    void play_transaction(bool incoming);

    // What was played last ("" for nothing yet): "income" or "payment". A test seam.
    std::string last_played;
    int plays = 0;
    double volume_override = -1.0;  // used when >= 0 (tests without the settings service)

    void ready() override;

  private:
    eng::AudioPlayer* income_ = nullptr;
    eng::AudioPlayer* payment_ = nullptr;
    int settings_conn_ = 0;
};

}  // namespace game
