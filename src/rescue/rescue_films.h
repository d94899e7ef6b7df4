#pragma once
// The two rescue films, played in the live world while the game is paused: a resident's launch
// pumps fuel across to a dry boat, or takes a broken or exhausted boat in tow and brings it
// home. Both last 10 s, fade through black and put back everything they change.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/signal.h"
#include "engine/scene/math3d.h"
#include "engine/ui/control.h"
#include "world/boat_collision.h"

namespace eng {
class AudioPlayer;
class Camera3D;
class ColorRect;
class Label;
class MeshInstance3D;
class Node3D;
class CanvasLayer;
}  // namespace eng

namespace game {

class World;

namespace RescueFilm {

inline constexpr double DURATION = 10.0;
inline constexpr double INTRO = 1.5;
inline constexpr int HOSE_SEGMENTS = 16;

using eng::smoothstep;
double fuel_shade(double t);
// The fuel film's caption without its skip line.
std::string fuel_caption(double t, const std::string& name);
// The tow timeline's own time: the intro takes the first 1.5 s and the rest still ends at 10 s.
double tow_time(double t, bool intro);
double tow_shade(double t, bool intro);
std::string tow_caption(double t, bool intro, bool wreck, bool arrived, const std::string& kind);
// The hose's 17 joints from the hand to the tip, sagging 0.6 m at its middle.
std::array<glm::vec3, HOSE_SEGMENTS + 1> hose_points(const glm::vec3& hand, const glm::vec3& tip);

}  // namespace RescueFilm

// The meshes that may hide the boat from the tow film's camera. Merged scenery batches are
// left out (their box spans a whole island); the hidden pieces they were merged from stand in
// for them, and boxes too big to mean anything are ignored.
class RescueCameraView {
  public:
    static constexpr float GROW = 0.3f;
    static constexpr float MAX_DIAGONAL = 80.0f;
    struct Blocker {
        eng::WeakRef<eng::Node3D> node;
        eng::Aabb box;  // in the node's own frame
        bool was_visible = true;
    };
    std::vector<Blocker> blockers;

    void setup(eng::Node& world, const std::vector<eng::Node*>& excluded);
    bool clear(const glm::vec3& a, const glm::vec3& b) const;
    glm::vec3 choose(const glm::vec3& target, const glm::vec3& preferred, float distance) const;
};

class FuelRescueFilm : public eng::Control {
  public:
    FuelRescueFilm();
    ~FuelRescueFilm() override;

    double elapsed = 0.0;
    bool completed = false;
    int person = 0;
    std::string skip_line = "空格 · 跳过过场";
    World* world = nullptr;
    glm::vec3 origin{0.0f}, berth{0.0f}, approach{0.0f}, side{1.0f, 0.0f, 0.0f};
    float beam = 1.4f;
    eng::Node3D* helper = nullptr;
    eng::Node3D* npc = nullptr;
    eng::MeshInstance3D* can = nullptr;
    eng::Node3D* hose = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Label* caption = nullptr;
    eng::ColorRect* shade = nullptr;
    eng::Signal<> finished;

    virtual void setup(World& host);
    void process(double delta) override { advance(delta); }
    void advance(double delta);
    virtual void sample();
    void complete();
    virtual void cleanup();

  protected:
    void exit_tree() override;
    glm::vec3 hand_point() const;
    glm::vec3 filler_point() const;
    void place_launch(const glm::vec3& at, float heading);
    void pose_hose(const glm::vec3& hand, const glm::vec3& tip);
    float boat_heading_ = 0.0f;
    float toward_heading_ = 0.0f;  // the launch's bow toward the boat
    eng::WeakRef<eng::Camera3D> old_camera_;
    bool hud_visible_ = true;
    std::vector<std::pair<eng::WeakRef<eng::CanvasLayer>, bool>> layers_;
    bool recorded_ = false;
};

class LiveRescueFilm : public FuelRescueFilm {
  public:
    bool wreck = false;
    ImpactContact contact;
    bool arrived = false;
    bool intro = false;
    eng::MeshInstance3D* rope = nullptr;
    eng::Node3D* traveler = nullptr;
    eng::Transform3D origin_pose;
    eng::Transform3D visual_pose;
    RescueCameraView views;
    glm::vec3 shot_offset{0.0f};
    glm::vec3 shot_origin{1e9f};
    glm::vec3 impact_normal{0.0f};
    float approach_distance = 0.0f;
    std::vector<eng::MeshInstance3D*> drops;
    // The knock of the replayed hit, and whether it has sounded.
    eng::AudioPlayer* impact_sound = nullptr;
    bool hit_played = false;

    void setup(World& host) override;
    void sample() override;
    void cleanup() override;

  private:
    void aim_camera(double e);
};

}  // namespace game
