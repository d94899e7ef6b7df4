#pragma once
// The real angler and line behind the fishing view's rig interfaces. The view owns the port
// nodes; each holds the rig's own node as its only child at the port's origin, so the view's
// placement of the port places the angler.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fishing/fishing_rig_port.h"

namespace game {

class CastingRig;
class FishingLine;
class FishingStudio;

class AnglerRigPort : public CastingRigPort {
  public:
    // `weather` feeds the rain hood (the world's weather index); unset, the hood stays down.
    explicit AnglerRigPort(std::function<int()> weather = {});

    CastingRig& angler() const { return *rig_; }

    eng::Node3D* tip() const override;
    eng::Node3D* head() const override;
    void set_equipment_visual(int bait, int rod) override;
    void animate_session(const FishingSession& session, bool reeling, bool lift,
                         double dt) override;
    void update_bait_attachment(const glm::vec3& float_global, bool show) override;
    std::string inspect_rod(bool special) override;
    void cancel_inspection() override;
    bool christmas_returning() const override;
    void play_henglan_guard() override;
    void tick_rod_effects(const FishingSession& session, const std::vector<glm::vec3>& line_points,
                          const glm::vec3& float_global, const glm::vec3& cast_start_global,
                          const glm::vec3& target_global, double dt) override;
    void set_render_layers(uint32_t mask) override;

  private:
    // The view writes these on the port; the rig keeps its own copies.
    void push_state();
    CastingRig* rig_ = nullptr;
    float sent_curl_ = 0.0f;
    float sent_lean_ = 0.0f;
};

class AnglerLinePort : public FishingLinePort {
  public:
    AnglerLinePort();
    FishingLine& strand() const { return *line_; }
    void update_path(const glm::vec3& from, const glm::vec3& to,
                     const SeaHeight& sea_height) override;
    const std::vector<glm::vec3>& sampled_points() const override;

  private:
    FishingLine* line_ = nullptr;
};

// Sets the view's factories to the real angler and line; call before the view enters the scene.
void use_angler_rig(FishingStudio& view, std::function<int()> weather = {});

}  // namespace game
