#pragma once
// What the fishing view asks of the angler rig and of its main line. The rods, poses and the
// sagging line live with the rig; the view only calls these. Until the real rig is connected
// the view runs with the plain stand-ins below: a bare rod with a tip, a head and a straight
// line, enough to see the cast and the fight.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/node3d.h"

namespace eng {
class MeshInstance3D;
}

namespace game {

class FishingSession;

// The sea height under a global point.
using SeaHeight = std::function<float(const glm::vec3&)>;

class CastingRigPort : public eng::Node3D {
  public:
    explicit CastingRigPort(std::string name = "CastingRig") : eng::Node3D(std::move(name)) {}

    // The rod tip and the angler's head; exist once the rig is in the scene.
    virtual eng::Node3D* tip() const = 0;
    virtual eng::Node3D* head() const = 0;

    bool active = false;
    float night_strength = 0.0f;
    float swap_lowering = 0.0f;
    float current_curl = 0.0f;
    float body_lean = 0.0f;

    // Bait level 0..2 and rod 0..6 shown on the rig.
    virtual void set_equipment_visual(int bait, int rod) = 0;
    // Poses rod, arms and body for the session's phase.
    virtual void animate_session(const FishingSession& session, bool reeling, bool lift,
                                 double dt) = 0;
    // The bait 0.18 m under the float's global position, or hidden.
    virtual void update_bait_attachment(const glm::vec3& float_global, bool show) = 0;
    // Starts an inspection and returns its title; empty while one runs.
    virtual std::string inspect_rod(bool special) = 0;
    virtual void cancel_inspection() = 0;
    // True while the Christmas rod plays an interrupted inspection back to the hand.
    virtual bool christmas_returning() const { return false; }
    // Rod 5's guard sound when its seal contract eases the line.
    virtual void play_henglan_guard() {}
    // Pauses the special rods' voice loops.
    virtual void set_voices_paused(bool /*paused*/) {}
    // The snow trail and the sleigh of rod 6; nothing for the others.
    virtual void tick_rod_effects(const FishingSession& /*session*/,
                                  const std::vector<glm::vec3>& /*line_points*/,
                                  const glm::vec3& /*float_global*/,
                                  const glm::vec3& /*cast_start_global*/,
                                  const glm::vec3& /*target_global*/, double /*dt*/) {}
    // Every mesh of the rig goes on this render layer mask.
    virtual void set_render_layers(uint32_t /*mask*/) {}
};

class FishingLinePort : public eng::Node3D {
  public:
    explicit FishingLinePort(std::string name = "Line") : eng::Node3D(std::move(name)) {}
    // Lays the line from `from` to `to` (global), ending where it enters the sea.
    virtual void update_path(const glm::vec3& from, const glm::vec3& to,
                             const SeaHeight& sea_height) = 0;
    virtual const std::vector<glm::vec3>& sampled_points() const = 0;
    // How dark the night is, 0 to 1: the strand dims with it. Set by the view every step.
    float night_strength = 0.0f;
};

// The stand-in figure: a rod held out from the chest with a tip node, a head sphere, no
// arms. Poses by the phase only as far as the rod's lift.
class PlainCastingRig : public CastingRigPort {
  public:
    PlainCastingRig();
    eng::Node3D* tip() const override { return tip_; }
    eng::Node3D* head() const override { return head_; }
    void enter_tree() override;
    void set_equipment_visual(int bait, int rod) override;
    void animate_session(const FishingSession& session, bool reeling, bool lift,
                         double dt) override;
    void update_bait_attachment(const glm::vec3& float_global, bool show) override;
    std::string inspect_rod(bool special) override;
    void cancel_inspection() override {}
    void set_render_layers(uint32_t mask) override;

    int shown_bait = 0;
    int shown_rod = 0;

  private:
    void build();
    eng::Node3D* pivot_ = nullptr;
    eng::Node3D* tip_ = nullptr;
    eng::Node3D* head_ = nullptr;
    eng::MeshInstance3D* rod_ = nullptr;
    eng::MeshInstance3D* bait_ = nullptr;
    float rod_pitch_ = 0.0f;
};

// The stand-in line: 24 samples with a small sag, a thin unlit strip.
class PlainFishingLine : public FishingLinePort {
  public:
    PlainFishingLine();
    void update_path(const glm::vec3& from, const glm::vec3& to,
                     const SeaHeight& sea_height) override;
    const std::vector<glm::vec3>& sampled_points() const override { return points_; }

  private:
    eng::MeshInstance3D* strip_ = nullptr;
    std::vector<glm::vec3> points_;
};

}  // namespace game
