#pragma once
// A nine-second film of a rescue after exhaustion, drawn from a small world of its own: the
// player slumps on deck while the picture closes like eyelids, a fishing boat tows the boat
// away while cargo drifts off, and the boat lies off the home coast as the player looks up.
// It is the base of the shipwreck film, which keeps this world and restages it.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "rescue/film_stage.h"

namespace eng {
class AudioPlayer;
class Camera3D;
class ColorRect;
class DirectionalLight3D;
class Label;
class MeshInstance3D;
class Node3D;
class OmniLight3D;
class ShaderMaterial;
}  // namespace eng

namespace game {

class World;

class StagedRescueFilm : public eng::Control {
  public:
    eng::Signal<> finished;
    static constexpr double DURATION = 9.0;
    static constexpr double CLOSE_END = 2.6, TOW_END = 6.4;
    static constexpr const char* HINT = "空格 · 跳过过场";
    static const std::array<const char*, 3> CAPTIONS;

    double elapsed = 0.0;
    bool completed = false;
    eng::SubViewport* viewport = nullptr;
    eng::Node3D* stage = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* vessel = nullptr;
    eng::Node3D* helper = nullptr;
    eng::Node3D* traveler = nullptr;
    eng::Node3D* torso_pivot = nullptr;
    eng::Node3D* coast = nullptr;
    eng::MeshInstance3D* rope = nullptr;
    eng::OmniLight3D* lantern = nullptr;
    eng::ShaderMaterial* water = nullptr;
    eng::Label* caption = nullptr;
    eng::ColorRect* black = nullptr;
    eng::ColorRect *upper_lid = nullptr, *lower_lid = nullptr;
    eng::AudioPlayer* sound = nullptr;
    std::array<eng::MeshInstance3D*, 4> debris{};

    StagedRescueFilm();
    ~StagedRescueFilm() override;

    virtual void setup(World& world);
    virtual eng::MaterialRef material(const glm::vec3& color);
    eng::MaterialRef material(const char* hex) { return material(film_stage::rgb(hex)); }
    virtual eng::MeshInstance3D* box(eng::Node3D* parent, const glm::vec3& dimensions, const glm::vec3& point,
                                     const glm::vec3& color);
    eng::MeshInstance3D* box(eng::Node3D* parent, const glm::vec3& dimensions, const glm::vec3& point,
                             const char* hex) {
        return box(parent, dimensions, point, film_stage::rgb(hex));
    }
    virtual void frame_update(double delta);
    virtual void advance(double delta);
    virtual void complete();
    virtual void sample();

    void process(double delta) override { frame_update(delta); }

    // The timeline's pure parts, shared with the tests.
    static int shot_at(double t) { return t < CLOSE_END ? 0 : t < TOW_END ? 1 : 2; }
    static double slump(double t) { return film_stage::smooth(0.25, 1.8, t); }
    static double lid_share(double t);
    static double black_alpha(double t);
    // The effect volume in decibels, from the setting (0.0001 at the least).
    static double effect_db(const World* world);

  protected:
    // Finds a part of the figure at any depth (null when the model has none).
    eng::Node3D* part(const char* name) const;
    void layout();
    // Sets the camera's vertical field of view as seen on a 16:9 screen.
    void lens(float fov);
    eng::Node3D* instance(World& world, const std::string& path, eng::Node3D* parent, const char* fallback);
    film_stage::OwnWorld picture_;
    eng::DirectionalLight3D* sun_ = nullptr;
    eng::Label* hint_ = nullptr;
    eng::MeshInstance3D* lantern_box_ = nullptr;
    eng::Node3D *head_ = nullptr, *arm_l_ = nullptr, *arm_r_ = nullptr, *elbow_r_ = nullptr;
    eng::WeakRef<World> world_;
    // The wreck film keeps its bars still at 0.065 of the height.
    bool fixed_lids_ = false;
};

}  // namespace game
