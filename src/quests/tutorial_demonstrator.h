#pragma once
// A resident shown live in a small world of its own: an off-screen target as tall as the picture
// shows on screen (in steps, at most 480 × 576, half that at the lowest quality) drawn with
// 2× MSAA only while the picture is on screen, at most 30 times a second; a stage with its lamp and an orthographic camera; the resident's model with
// its clip player when it has one. The fishing lesson's demonstrator and the conversation's
// portrait are both built on it.
#include <array>
#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/control.h"

namespace eng {
class AnimationPlayer;
class Camera3D;
class Label;
class Node3D;
class SubViewport;
class ViewportContainer;
}  // namespace eng

namespace game {

class TutorialDemonstrator : public eng::Control {
  public:
    static constexpr int WIDTH = 480, HEIGHT = 576;
    static constexpr int MSAA = 2;
    // The target's height goes in steps, so a card easing in does not remake it every frame;
    // steps of 48 give no power-of-two side, which the driver samples with other shader
    // variants than the ones warmed up.
    static constexpr int TARGET_STEP = 48;
    static constexpr double FPS = 30.0, LOW_FPS = 20.0;
    static constexpr float BOB = 0.008f;
    static constexpr std::array<const char*, 8> CLIPS = {"explain", "equip", "wait", "wait",
                                                         "reel",    "ease",  "land", "trade"};

    explicit TutorialDemonstrator(std::string name = "TutorialDemonstrator");
    ~TutorialDemonstrator() override;

    bool portrait_only = false;
    eng::SubViewport* viewport = nullptr;
    eng::ViewportContainer* picture = nullptr;
    eng::Node3D* stage = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* actor = nullptr;
    eng::AnimationPlayer* player = nullptr;
    eng::Label* hint = nullptr;
    eng::Control* meter = nullptr;
    int page = -1;
    int person = -1;
    double clock = 0.0;
    // The quality the target was sized for (0 the lowest).
    int quality = 2;
    std::string actor_file;

    virtual void build();
    virtual void sync_preview_visibility();
    virtual void apply_preview_quality();
    virtual void layout();
    virtual std::string actor_path(int index, int who) const;
    virtual void set_page(int index, int who);
    void play(const std::string& clip, bool loop = true);
    virtual void build_controls();
    // Runs every frame: re-renders while visible at the quality's rate, keeps the idle motion.
    virtual void step(double dt);
    // The target's size for the picture's room on screen and the quality.
    glm::ivec2 target_size() const;

    // How many times the target was asked to render (a test seam for the rate limit).
    uint64_t renders_requested() const { return renders_; }
    bool built() const { return built_; }

    void enter_tree() override;
    void process(double dt) override { step(dt); }
    void on_resized() override {
        fit_target();
        layout();
    }

  protected:
    // Asks for one render now.
    void render_now();
    // Gives the target the size the picture now needs; true when that was a new size.
    bool fit_target();
    double since_render_ = 1.0;

  private:
    float hint_height() const { return portrait_only ? 0.0f : 44.0f; }
    // Where the picture goes: the whole control less the hint under it.
    eng::Vec2 room() const;
    uint64_t renders_ = 0;
    bool built_ = false;
};

}  // namespace game
