#pragma once
// The handbook's aquarium "水族馆": a small off-screen tank in which the kept fish swim among
// the placed decorations, with zoom, a bar of decoration buttons and a list of fish buttons
// that move fish between the hold and the tank. The tank draws only while shown, at most 30
// frames a second, and once for each zoom step.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codex/codex_host.h"
#include "engine/ui/containers.h"

namespace eng {
class Button;
class Camera3D;
class GridContainer;
class HBoxContainer;
class Label;
class Node3D;
class SubViewport;
class ViewportContainer;
}  // namespace eng

namespace game {

class FishMotion;

class AquariumView : public eng::VBoxContainer {
  public:
    static constexpr int TANK_WIDTH = 880;
    static constexpr int TANK_HEIGHT = 360;
    static constexpr float VIEW_SIZE = 14.0f;
    static constexpr float MIN_VIEW = 5.0f;
    static constexpr float MAX_VIEW = 18.0f;
    static constexpr double FRAME_SECONDS = 1.0 / 30.0;
    static constexpr float PINCH_MIN = 12.0f;

    AquariumView();
    ~AquariumView() override;

    CodexHost host;
    bool viewing_cargo = false;
    double swim_clock = 0.0;
    double render_clock = 0.0;
    // Frames the tank was asked for (each one is drawn once).
    int frames_requested = 0;
    std::map<int, eng::Vec2> touches;
    float pinch_span = 0.0f;

    struct Swimmer {
        eng::Node3D* model = nullptr;
        std::unique_ptr<FishMotion> motion;
        double phase = 0.0;
        double speed = 0.0;
        double nose = 1.0;
        float scale = 1.0f;
    };
    std::vector<Swimmer> swimmers;

    eng::SubViewport* stage = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* decor_group = nullptr;
    eng::ViewportContainer* tank = nullptr;
    eng::Label* status = nullptr;
    eng::Button* mode_button = nullptr;
    eng::Label* zoom_label = nullptr;
    eng::HBoxContainer* decor_bar = nullptr;
    eng::GridContainer* fish_list = nullptr;

    void setup(const CodexHost& hooks);
    void zoom_by(float factor);
    int zoom_percent() const;
    void refresh_decor();
    void refresh_fish();
    void refresh_list(const std::string& message = "");
    // A fish's speed from its uid (any stable hash serves).
    static double swim_speed(const std::string& uid);
    // The length the fish is shown at in the tank, metres.
    static float shown_length(double length_cm);
    bool over_tank(eng::Vec2 screen) const;
    // Moves every swimmer to its place at the swim clock and asks for a frame.
    void swim();

    void process(double dt) override;
    void input(eng::InputEvent& ev) override;

  private:
    void build_stage();
    void stop_scrolling();
    AquariumStock::Store store() const;
    std::vector<std::unique_ptr<eng::Node>> discarded_;
};

}  // namespace game
