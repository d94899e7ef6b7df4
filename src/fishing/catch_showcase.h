#pragma once
// A full-screen overlay presenting one fish: dimmed backdrop, the model turning in its own
// off-screen world, name, details and rarity badge; drag to turn it, "×" to close.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/math3d.h"
#include "engine/ui/control.h"
#include "world/world_peers.h"

namespace eng {
class Button;
class Camera3D;
class Label;
class Node3D;
class SubViewport;
class VBoxContainer;
class ViewportContainer;
}  // namespace eng

namespace game {

namespace FishCatalog {
struct SpeciesRecord;
}
using FishCatalog::SpeciesRecord;
class FishMotion;

class CatchShowcase : public eng::Control, public ShowcaseView {
  public:
    static constexpr double DURATION = 3.8;
    static constexpr const char* DRAG_TOOLTIP = "按住鼠标左键拖动旋转";
    static constexpr const char* CLOSE_TOOLTIP = "关闭渔获展示";

    CatchShowcase();
    ~CatchShowcase() override;
    void present(const SpeciesRecord& species, double length_cm, double weight_kg = -1.0,
                 bool shiny = false);
    void animate(double elapsed, bool hold = false);
    void dismiss();
    double showcase_seconds() const override { return DURATION; }
    void animate_showcase(double elapsed) override { animate(elapsed); }
    void dismiss_showcase() override { dismiss(); }

    std::string model_folder = "assets/models/fish_refined";
    double portrait_fill = 0.82;
    eng::Label* details = nullptr;
    eng::Signal<> close_requested;

    // The share of the view a fish of this size fills, and the overlay's opacity at a time.
    static double fill_for(double length_cm, double weight_kg);
    static double opacity_at(double t, bool hold);
    // The weight of a fish of this length when none is given.
    static double weight_for(const SpeciesRecord& species, double length_cm);

    // The fish on show and the caches (by model key).
    eng::Node3D* model = nullptr;
    FishMotion* motion = nullptr;
    eng::Node3D* tail = nullptr;
    std::string species_id;
    bool shiny = false;
    bool flat = false;
    eng::Aabb model_bounds;
    glm::vec3 model_scale{1.0f};
    // By model key: the fish shown and the one before it, most recent last in model_order (a
    // day of many species keeps no more).
    static constexpr size_t MODELS_KEPT = 2;
    std::map<std::string, eng::Node3D*> models;
    std::map<std::string, std::unique_ptr<FishMotion>> motions;
    std::vector<std::string> model_order;
    // How many models were fetched from the asset library (once per key).
    int model_loads = 0;

    eng::Label* title = nullptr;
    eng::Label* rarity_badge = nullptr;
    eng::Label* heading = nullptr;
    eng::VBoxContainer* captions = nullptr;
    eng::ViewportContainer* view = nullptr;
    eng::SubViewport* stage = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Control* drag_area = nullptr;
    eng::Button* close_button = nullptr;

    bool dragging = false;
    glm::vec2 rotation_target{0.0f};      // yaw, pitch
    glm::vec2 inspection_rotation{0.0f};  // yaw, pitch, smoothed

    void layout_showcase();
    // Turns the target by a pointer motion over the drag area.
    void drag_by(glm::vec2 relative);
    // Applies the quality tier to the stage's multisampling.
    void apply_quality();

    void enter_tree() override;
    void process(double dt) override;
    void input(eng::InputEvent& ev) override;

  protected:
    void on_resized() override;

  private:
    void on_drag_input(eng::InputEvent& ev);
    void end_drag() { dragging = false; }
    bool layout_pending_ = false;
    bool in_layout_ = false;
    bool settings_connected_ = false;
    eng::Vec2 last_canvas_{0.0f};
    eng::Transform3D tail_rest_;
};

}  // namespace game
