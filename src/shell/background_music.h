#pragma once
// The background music service: one piano piece looped behind the whole game, faded in over
// 3 s, 6 dB below the music setting, silenced by the mute switch. Keeps playing while the
// game is paused and across relaunches of the world scene.
#include <string>

#include "engine/core/node.h"

namespace eng {
class AudioPlayer;
class CommandLine;
}  // namespace eng

namespace game {

class BackgroundMusic : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "BackgroundMusic";
    static constexpr const char* TRACK = "assets/audio/tide_lullaby.ogg";
    static constexpr double FADE_SECONDS = 3.0;
    static constexpr float OFFSET_DB = -6.0f;

    BackgroundMusic();

    // After GameSettings has started. `film_first`: the first scene is the launch film, which
    // starts the music when it ends.
    void start(const eng::CommandLine& cmd, bool film_first);
    void start_music();
    void set_volume(double value);

    double volume = 0.7;
    bool muted = false;
    double fade = 0.0;

    // The player "PianoLoop", or null before the music started.
    eng::AudioPlayer* player() const;
    // The level the player gets now.
    float level_db() const;
    bool updating() const { return updating_; }

    void process(double dt) override;

  private:
    void copy_settings();
    void apply_level();

    eng::AudioPlayer* player_ = nullptr;
    bool updating_ = false;
};

}  // namespace game
