#pragma once
// The shipyard's boat preview: the boat turning on a small stage of open water, and an engine
// test that plays the boat's own loops at the pitch and mix of a chosen speed.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/containers.h"

namespace eng {
class AudioPlayer;
class AudioStream;
class Button;
class Camera3D;
class Label;
class Node3D;
class ProgressBar;
class TextureRect;
class SubViewport;
}  // namespace eng

namespace game {

class BoatShopPreview : public eng::VBoxContainer {
  public:
    static constexpr int VIEW_WIDTH = 640;
    static constexpr int VIEW_HEIGHT = 320;
    static constexpr int VIEW_MSAA = 2;
    // The stage is drawn at most this often while it is on screen.
    static constexpr double DRAW_RATE = 30.0;
    static constexpr double START_YAW = -0.45;
    static constexpr double IDLE_TURN_SECONDS = 6.0;
    static constexpr double IDLE_TURN_RATE = 0.25;
    static constexpr double DRAG_RATE = 0.012;
    static constexpr int WAKE_STRIPS = 18;
    static constexpr double REST_PITCH = 0.86;

    BoatShopPreview();
    ~BoatShopPreview() override;

    // Set before the preview enters the interface.
    std::string boat_id = "starter";
    int engine_level = 0;

    std::string mode = "stopped";
    double speed = 0.0;
    double boost_mix = 0.0;
    double engine_pitch = REST_PITCH;
    double elapsed = 0.0;
    double water_distance = 0.0;
    double turn = 0.0;
    bool dragging = false;
    // The effects volume; read from the settings when below 0 (tests set it).
    double volume_override = -1.0;
    // Loads an engine loop by asset path (a test seam; the default reads the packed sounds).
    std::function<std::shared_ptr<eng::AudioStream>(const std::string&)> loader;

    eng::Button* mode_buttons[3] = {nullptr, nullptr, nullptr};  // cruise, boost, stopped
    eng::Label* readout = nullptr;
    eng::ProgressBar* speed_bar = nullptr;
    eng::Control* view = nullptr;           // takes the drags; keeps the picture at 2:1
    eng::TextureRect* picture = nullptr;    // the stage's picture, scaled into the view
    eng::SubViewport* stage = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* turntable = nullptr;
    eng::Node3D* hull = nullptr;  // the boat model under the turntable
    std::array<eng::Node3D*, WAKE_STRIPS> wake{};
    eng::AudioPlayer* cruise_audio = nullptr;
    eng::AudioPlayer* boost_audio = nullptr;

    static std::string model_path(const std::string& id);
    double cruise_speed() const;
    double target_speed() const;
    double acceleration() const;
    void set_mode(const std::string& value);
    void advance_preview(double delta);
    // Drag input on the view (a test seam as well as the handler).
    void view_input(eng::InputEvent& ev);

    void ready() override;
    void process(double dt) override;
    void exit_tree() override;

  private:
    void build();
    void build_stage();
    void drive_loop(eng::AudioPlayer* player, double gain);
    double effects_volume() const;
    bool built_ = false;
    bool was_shown_ = false;
    double draw_clock_ = 0.0;
    double hull_pitch_ = 0.0;
    double yaw_ = START_YAW;
};

}  // namespace game
