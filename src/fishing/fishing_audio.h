#pragma once
// The fishing view's soundscape: thirteen sound kinds on six flat channels, the struggle of a
// hooked fish, the breach splashes and the two line loops paced by real line travel.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/rng.h"

namespace eng {
class AudioPlayer;
class AudioStream;
}  // namespace eng

namespace game {

class FishingSession;

class FishingAudio : public eng::Node {
  public:
    static constexpr const char* SOUND_PATH = "assets/audio/fishing/%s.wav";
    static constexpr const char* TAKE_PATH = "assets/audio/fishing/%s_%d.wav";
    static constexpr std::array<std::string_view, 13> KINDS = {
        "bite", "hook",  "run",    "snap",       "splash",     "emerge",    "cast",
        "catch", "escape", "reel", "struggle_0", "struggle_1", "struggle_2"};
    static constexpr std::array<std::string_view, 2> SILENT_EVENTS = {"windup", "strain"};

    enum Channel { CUE, WATER, MECHANISM, DRAG, TENSION, BREACH, CHANNEL_COUNT };
    static constexpr std::array<std::string_view, CHANNEL_COUNT> CHANNEL_NAMES = {
        "cue", "water", "mechanism", "drag", "tension", "breach"};
    // Base level of each channel, before the boost of the kind it last started.
    static constexpr std::array<double, CHANNEL_COUNT> BASE_DB = {-6.0, -6.0, -12.0,
                                                                  -10.0, -13.0, -5.0};

    static constexpr double EVENT_COOLDOWN = 0.3;
    static constexpr double REEL_COOLDOWN = 0.075;
    static constexpr double LOOP_FADE_RATE = 28.0;  // loop gain per second
    static constexpr double SILENT_GAIN = 0.001;

    // Boost of a kind in dB on the channel that last started it.
    static double event_boost_db(std::string_view kind);
    // Base level plus the gain in dB; -80 dB for a gain of 0.001 or less.
    static double level_db(double base_db, double gain);
    // The channel a sounding kind goes to.
    static Channel channel_for(std::string_view kind);
    // The reel's pace 0..1 at a smoothed line speed (m/s).
    static double reel_pace(double retrieval_speed);

    FishingAudio();
    ~FishingAudio() override;

    void play_event(const std::string& kind, bool actual_line_motion = false,
                    double body_size = 1.0);
    void play_struggle(double distance, double strength = 1.0, double length_cm = 40.0,
                       double weight_kg = 1.0);
    void play_breach(double distance, bool reentry, double length_cm, double weight_kg);
    void tick(const FishingSession& session, bool reeling, double delta);
    void stop_action();
    void stop_all();
    void apply_volume();

    void enter_tree() override;
    void exit_tree() override;

    // The effects volume 0..1: the settings' `sfx_volume` as last read on entering the tree
    // or on a settings change (0.85 without the settings service), or `volume_override`
    // when that is set (>= 0).
    double sfx_volume() const;
    // The level apply_volume gives a channel now.
    double channel_db(Channel channel) const { return channel_db(channel, sfx_volume()); }
    double channel_db(Channel channel, double sfx) const;
    eng::AudioPlayer* channel(Channel c) const { return channels_[size_t(c)]; }
    // The loaded stream of a kind, or of a take of "reel"/"run" (0 base, 1, 2); null when
    // its file is missing.
    std::shared_ptr<eng::AudioStream> stream_of(std::string_view kind, int take = 0) const;

    // One of the two line loops on "mechanism" ("reel") and "drag" ("run").
    struct LineLoop {
        double action_gain = 0.0;       // 0..1
        double action_remaining = 0.0;  // seconds left of the current take
        double action_gap = 0.0;        // seconds until the next take may start
    };

    std::array<std::string, CHANNEL_COUNT> channel_kind;
    LineLoop reel_loop, run_loop;
    std::map<std::string, double> next_allowed;
    double water_size_gain = 1.0;
    double struggle_gain = 1.0;
    double breach_gain = 1.0;
    double struggle_timer = 0.0;
    int variant = 0;
    std::map<std::string, int> field_index;  // next take of "reel" and of "run"
    double retrieval_speed = 0.0;
    double last_distance = 0.0;
    int last_phase = -1;  // -1: nothing remembered
    double elapsed = 0.0;
    eng::Rng rng;
    // How often each kind and each breach (takeoff, re-entry) sounded.
    std::map<std::string, int> play_counts;
    std::array<int, 2> breach_counts{};
    double volume_override = -1.0;

  private:
    // Sounds a kind; false when it was dropped.
    bool sound_event(std::string kind, bool actual_line_motion, double body_size);
    void run_loop_step(LineLoop& loop, Channel ch, const char* kind, bool active, double dt);
    void reset_motion();
    // Reads the effects volume from the settings, which is then kept until they change.
    void read_settings();

    void load_streams();
    std::map<std::string, std::array<std::shared_ptr<eng::AudioStream>, 3>> streams_;
    std::array<eng::AudioPlayer*, CHANNEL_COUNT> channels_{};
    int settings_conn_ = 0;
    double settings_sfx_ = 0.85;
};

}  // namespace game
