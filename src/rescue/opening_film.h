#pragma once
// The opening film of a new voyage: 64 seconds in six shots, drawn from a small world of its own
// in an off-screen view over the suspended voyage, with subtitles, place captions, the title
// card, pause (P), skip (Space or the button), and the world restored before the first arrival
// is recorded and saved.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/node.h"
#include "engine/ui/control.h"
#include "rescue/opening_choreography.h"

namespace eng {
class AudioPlayer;
class Button;
class Camera3D;
class ColorRect;
class DirectionalLight3D;
class Label;
class Label3D;
class Node3D;
class ShaderMaterial;
class SubViewport;
class ViewportContainer;
struct Environment;
}  // namespace eng

namespace game {

class World;

class OpeningFilm : public eng::CanvasLayer {
  public:
    static constexpr double LENGTH = 64.0;
    static constexpr std::array<double, 7> CUTS = {0, 9, 25, 33, 44, 54, 64};
    static constexpr int LAYER = 90;
    static constexpr double SKIP_FADE = 0.55, REVEAL_FADE = 0.65;
    // How far the sun's shadow reaches in each shot, metres from the camera.
    static constexpr std::array<float, 6> SHADOW_REACH = {12.0f, 12.0f, 12.0f, 40.0f, 18.0f, 32.0f};
    static constexpr const char* NODE_NAME = "GrandfathersBoatOpening";
    static const std::array<const char*, 6> PLACES;
    static const char* const LEAD_IN;
    static constexpr const char* HINT_PLAYING = "Space 跳过剧情   ·   P 暂停";
    static constexpr const char* HINT_PAUSED = "已暂停 · P 继续 · Space 跳过";

    // --- the film's clock, as pure functions of its time ---
    static int shot_at(double t);
    static double local_at(double t) { return std::clamp(t, 0.0, LENGTH) - CUTS[size_t(shot_at(t))]; }
    static double span(int shot) { return CUTS[size_t(shot) + 1] - CUTS[size_t(shot)]; }
    // The subtitle of the shot at local time (−1 for shot 1's lead-in line) and its opacity.
    static int subtitle_index(int shot, double local);
    static double subtitle_alpha(int shot, double local);
    static std::string subtitle_text(int shot, double local);
    static double curtain_alpha(int shot, double local);
    struct Lighting {
        float sun_energy, ambient_energy;
        const char *sun, *sky_top, *horizon;
    };
    static Lighting lighting(int shot);
    // The view's resolution divisor for a window width.
    static int divisor(int width) { return std::max(1, (width + 1599) / 1600); }
    static int subtitle_font(int width) { return width < 1000 ? 18 : 22; }

    OpeningFilm();
    ~OpeningFilm() override;

    // Takes the world over and shows time 0. `save` writes the game (after the world is back).
    void setup(World& host, bool arrival, std::function<void()> save);
    void request_finish();
    void sample(double time);
    void frame_update(double dt);
    void resize();

    double elapsed = 0.0;
    int shot = 0;
    bool paused = false, ending = false, finished = false, restored = false;
    double end_clock = 0.0;
    bool new_arrival = true;

    OpeningCast cast;
    OpeningMotion motion;
    eng::SubViewport* view = nullptr;
    eng::Control* root = nullptr;
    eng::Label *location = nullptr, *subtitle = nullptr, *hint = nullptr;
    eng::Control* title = nullptr;
    eng::Button* skip_button = nullptr;
    eng::ColorRect* black = nullptr;
    eng::Node3D* city = nullptr;
    eng::Node3D* sea = nullptr;

    void process(double dt) override { frame_update(dt); }
    void input(eng::InputEvent& ev) override;
    void exit_tree() override;

  private:
    void build_view();
    void build_sets();
    void build_ui();
    void restore_world();
    void finish();
    void framing(const glm::vec3& from, const glm::vec3& to, const glm::vec3& focus, double progress,
                 float fov);
    void stage_shot(double local, double p);
    eng::Node3D* model(const std::string& id, eng::Node3D* parent);

    eng::WeakRef<World> world_;
    std::function<void()> save_;
    eng::ViewportContainer* picture_ = nullptr;
    eng::Node3D* stage_ = nullptr;
    eng::Camera3D* camera_ = nullptr;
    eng::DirectionalLight3D* sun_ = nullptr;
    std::shared_ptr<eng::Environment> env_;
    eng::Control *top_bar_ = nullptr, *bottom_bar_ = nullptr;
    eng::Label3D* letter_text_ = nullptr;
    eng::Node3D *coast_ = nullptr, *ferry_ = nullptr, *old_boat_ = nullptr;
    std::array<eng::Node3D*, 3> gulls_{};
    std::array<eng::Node3D*, 12> clouds_{};
    std::array<eng::Node3D*, 26> wakes_{};
    eng::Node3D* sea_plane_ = nullptr;
    std::shared_ptr<eng::ShaderMaterial> sea_water_;  // its swell and flecks move with the film
    eng::AudioPlayer* sea_sound_ = nullptr;
    double sea_db_ = -80.0;
    double reveal_clock_ = -1.0;
    // What the film took over, put back by restore_world.
    bool previous_physics_ = true, previous_hud_ = true, previous_menu_ = false, previous_3d_ = true;
};

}  // namespace game
