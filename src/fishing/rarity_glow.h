#pragma once
// The two marks of a rare or shiny fish: a halo hugging the fish's outline on screen, and a
// glowing border with drifting motes round the whole fishing screen.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node3d.h"
#include "engine/ui/control.h"
#include "fishing/fish_motion.h"

namespace eng {
class Camera3D;
class SubViewport;
}  // namespace eng

namespace game {

class FishMotion;

// Rarity tiers shared by the glow, the border and the animator: 稀有 1, 罕见 2, 珍奇 3.
int rarity_tier(const std::string& rarity);
eng::Color rarity_tint(const std::string& rarity);

// The render quality tier (0..2) of the settings service reachable from `node` (1 without
// one), and the multisampling an off-screen fish view gets at it: none at tier 0 or in
// mobile economy, where the software rasteriser pays for every sample, else `wanted`.
int fish_view_tier(const eng::Node* node, bool* economy = nullptr);
int fish_view_msaa(int tier, bool economy, int wanted);
// The pixels per screen pixel of a fish view drawn over the world: the world's own render
// scale (the settings' scale for the window's longer side), 1 without settings.
float fish_view_scale(const eng::Node* node);

class FishAura : public eng::Node3D {
  public:
    static constexpr const char* SHADER = "fish_aura_screen.glsl";
    // Set (true) on a clear-backed view that holds the fish alone: its own alpha is then the
    // fish's silhouette, and no mask is drawn beside it.
    static constexpr const char* SILHOUETTE_META = "alpha_is_fish_silhouette";

    FishAura();
    ~FishAura() override;

    FishMotion* source_motion = nullptr;
    eng::Node3D* source = nullptr;
    double energy = 0.0;

    void configure(eng::Color tint, double strength, bool shiny);
    void accent();

    // The halo's width in pixels for a fish this many pixels wide on screen, and the farthest
    // it reaches past the outline (its widest, flared by an accent as the shader flares it).
    static double halo_width(double fish_px);
    static constexpr double HALO_MAX_PX = 24.0;
    static constexpr double HALO_REACH_PX = HALO_MAX_PX * 1.45;
    // The accent flare a seconds after the accent.
    static double accent_flare(double a);

    // What the last update gave the shader, for checks.
    bool active() const { return active_; }
    bool overlay_shown() const;
    double halo_pixels = 0.0;
    glm::vec2 spread{0.0f};
    glm::vec4 region{0.0f};  // left, top, right, bottom (screen fractions)
    double accent_value = 0.0;
    eng::SubViewport* mask_view() const { return mask_; }
    eng::Control* overlay() const { return overlay_.get(); }
    eng::Node3D* mask_model() const { return mask_model_; }
    const FishMotion& mask_motion() const { return mask_motion_; }
    // Applies the quality tier to the mask's multisampling and the halo's taps.
    void apply_quality();
    // The halo's shade code: the full taps, or half of them (light).
    static std::string halo_code(bool light);
    bool light_taps() const { return light_taps_; }
    void set_light_taps(bool light);

    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;

  private:
    void build();
    void refresh_visibility();
    void update_frame();
    void hide_overlay();
    eng::Node* source_view() const;
    eng::SubViewport* silhouette_view() const;

    eng::WeakRef<eng::Node3D> source_ref_;
    eng::SubViewport* mask_ = nullptr;
    eng::Camera3D* mask_cam_ = nullptr;
    eng::Node3D* mask_model_ = nullptr;
    FishMotion mask_motion_;
    std::vector<std::pair<eng::Node3D*, eng::WeakRef<eng::Node3D>>> pairs_;
    eng::WeakRef<eng::Control> overlay_;
    bool overlay_in_container_ = false;
    eng::CanvasMaterialRef material_;
    eng::Color tint_ = eng::Color::white();
    bool shiny_ = false;
    bool active_ = false;
    bool built_ = false;
    bool settings_connected_ = false;
    bool light_taps_ = false;
    double accent_start_ = -100.0;
};

class RareFireflies : public eng::Control {
  public:
    static constexpr double DURATION = 3.2;
    static constexpr double ACCENT_DURATION = 2.1;
    static constexpr const char* SHADER = "fishing_border.glsl";
    static constexpr int SEEDS = 64;

    RareFireflies();
    void start(const std::string& rarity, bool continuous = false, bool is_shiny = false);
    void burst(const std::string& rarity, bool is_shiny = false);
    void accent();
    void stop();

    double life = 0.0;
    int tier = 0;
    bool shiny = false;
    bool sustained = false;
    double elapsed = 0.0;
    double accent_time = 10.0;
    eng::Color tint = eng::Color::hex("#ffd35a");

    // The border's fade (0..1) and the accent's strength now.
    double opacity() const;
    double accent_strength() const;
    static double accent_curve(double t);
    int mote_count() const { return 20 + 4 * tier; }
    struct Mote {
        eng::Vec2 position;
        float half_size = 0.0f;  // of the soft glow
        float angle = 0.0f;      // of the bright core
        eng::Color color;        // alpha included
        eng::Color core;
    };
    // Mote i for an element of this size, as drawn now.
    Mote mote(int i, eng::Vec2 size) const;
    eng::Control* border() const { return border_; }
    const eng::CanvasMaterialRef& border_material() const { return material_; }

    void process(double dt) override;
    void draw_over(eng::Canvas& canvas) override;

  private:
    void update_border();
    std::array<eng::Vec2, SEEDS> seeds_{};
    eng::Control* border_ = nullptr;
    eng::CanvasMaterialRef material_;
};

}  // namespace game
