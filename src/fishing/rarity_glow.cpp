/*
 * Drives two screen effects from a fish's rarity and turns the settings into render quality for
 * fish views. FishAura builds its parts once on entering the tree; after that process checks
 * whether the source can be seen, and update_frame mirrors its pose and camera into a mask, or
 * takes the source view's own alpha, and passes the fish's screen box to the shader. AuraOverlay
 * reads that box from the aura when it draws. RareFireflies runs on its own clock: start sets life
 * and tint, process advances the time, and border and motes are derived from it.
 */
#include "fishing/rarity_glow.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/image.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui.h"
#include "data/fish_catalog.h"
#include "fishing/fishing_presentation.h"
#include "shell/game_settings.h"

namespace game {

using FishingPresentation::smoothstep;

namespace {

// A failed load is cached as an empty string, so the error is logged once per file and the load is
// not tried again. The returned reference stays valid because map entries do not move and none is
// erased.
const std::string& screen_shader(const char* file) {
    static std::map<std::string, std::string> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    std::string err;
    std::string src = eng::load_shader_source(file, &err);
    if (src.empty()) eng::log_error("rarity glow: %s", err);
    return cache.emplace(file, std::move(src)).first->second;
}

double fract(double x) { return x - std::floor(x); }

eng::Color lightened(const eng::Color& c, float k) {
    return eng::Color(c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a);
}

// White, radial: alpha 1 at the centre, 0.72 at 0.1, 0.24 at 0.28, 0.04 at 0.55, 0 at the edge.
// Made again when the GL context it was made in is gone (a new window, a lost context).
const eng::TextureRef& glow_texture() {
    static eng::TextureRef tex;
    if (tex && tex->reusable()) return tex;
    tex = [] {
        constexpr int N = 64;
        const float stops[5][2] = {{0.0f, 1.0f}, {0.1f, 0.72f}, {0.28f, 0.24f}, {0.55f, 0.04f}, {1.0f, 0.0f}};
        std::vector<uint8_t> px(size_t(N * N * 4));
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                float dx = (x + 0.5f) / N * 2.0f - 1.0f, dy = (y + 0.5f) / N * 2.0f - 1.0f;
                // Clamping to 1 puts the corners, which lie outside the circle, on the last stop
                // with alpha 0.
                float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                float a = 0.0f;
                // Finds the pair of stops around r and blends between them: r = 0.19 is halfway
                // from 0.1 to 0.28, so alpha is halfway from 0.72 to 0.24, which is 0.48.
                for (int i = 0; i < 4; ++i)
                    if (r >= stops[i][0] && r <= stops[i + 1][0]) {
                        float t = (r - stops[i][0]) / (stops[i + 1][0] - stops[i][0]);
                        a = stops[i][1] + (stops[i + 1][1] - stops[i][1]) * t;
                        break;
                    }
                uint8_t* p = &px[size_t((y * N + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::lround(a * 255.0f));
            }
        auto t = std::make_shared<eng::Texture>();
        t->create(N, N, px.data());
        return t;
    }();
    return tex;
}

// The halo's quad: only the fish's region of the screen is drawn, so the shader's taps run
// over the fish and its halo and nowhere else.
class AuraOverlay : public eng::Control {
  public:
    // The aura is held by a raw pointer and read at each draw, so it must outlive the drawing of
    // this control.
    explicit AuraOverlay(const FishAura* aura) : eng::Control("FishAuraOverlay"), aura_(aura) {
        set_mouse_filter(MouseFilter::IGNORE);
        set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    }
    void draw(eng::Canvas& canvas) override {
        const glm::vec4 r = aura_->region;
        eng::Vec2 s = size();
        // The region holds fractions of the control's size: left 0.25 and right 0.75 on an 800
        // wide control give x 200 and width 400. The initial all-zero region gives an empty
        // rectangle and draws nothing.
        eng::Rect2 rect(r.x * s.x, r.y * s.y, (r.z - r.x) * s.x, (r.w - r.y) * s.y);
        if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
        canvas.draw_rect(rect, eng::Color::white());
    }

  private:
    const FishAura* aura_;
};

// Four strips along the screen edges, as wide as the border's glow can reach.
class BorderStrips : public eng::Control {
  public:
    BorderStrips() : eng::Control("Border") {
        set_mouse_filter(MouseFilter::IGNORE);
        set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    }
    float reach = 150.0f;
    void draw(eng::Canvas& canvas) override {
        eng::Vec2 s = size();
        // Half the shorter side is the limit, so opposite strips cannot overlap on a small screen.
        float w = std::min(reach, 0.5f * std::min(s.x, s.y));
        const eng::Color c = eng::Color::white();
        canvas.draw_rect(eng::Rect2(0, 0, s.x, w), c);
        canvas.draw_rect(eng::Rect2(0, s.y - w, s.x, w), c);
        // The side strips leave out the corners that the top and bottom strips cover, so no pixel
        // is blended twice. At 1280 by 720 with w = 150 they are 420 high.
        canvas.draw_rect(eng::Rect2(0, w, w, s.y - 2 * w), c);
        canvas.draw_rect(eng::Rect2(s.x - w, w, w, s.y - 2 * w), c);
    }
};

}  // namespace

int rarity_tier(const std::string& rarity) {
    // The catalog's order runs 常见 1 … 珍奇 5; the glow starts at 稀有.
    return std::max(0, FishCatalog::rarity_tier(rarity) - 2);
}

eng::Color rarity_tint(const std::string& rarity) {
    switch (rarity_tier(rarity)) {
        case 1: return eng::Color::hex("#ffd35a");
        case 2: return eng::Color::hex("#ff6a9b");
        case 3: return eng::Color::hex("#a98cff");
        default: return eng::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Without a node or settings the tier is 1 and economy is false. Tier 2 also reports false, even
// when the settings ask for mobile economy.
int fish_view_tier(const eng::Node* node, bool* economy) {
    GameSettings* s = node ? GameSettings::find(node) : nullptr;
    int t = s ? std::clamp(s->values.get_int("quality"), 0, 2) : 1;
    if (economy) *economy = s && s->mobile_economy() && t < 2;
    return t;
}

int fish_view_msaa(int tier, bool economy, int wanted) {
    return (tier <= 0 || economy) ? 0 : wanted;
}

float fish_view_scale(const eng::Node* node) {
    GameSettings* s = node ? GameSettings::find(node) : nullptr;
    if (!s) return 1.0f;
    // Used as the longer side when the node is in no tree or the tree has no Ui.
    int longer = 1280;
    if (const eng::Ui* ui = node->tree() ? eng::Ui::of(node->tree()) : nullptr)
        longer = int(std::max(ui->viewport_size().x, ui->viewport_size().y));
    return float(std::clamp(s->render_scale_for(longer), 0.25, 1.0));
}

// ---- FishAura ---------------------------------------------------------------------------------

FishAura::FishAura() : eng::Node3D("FishAura") {
    // After the owners have posed fish and camera for the frame.
    set_process_priority(100);
}

FishAura::~FishAura() = default;

// The halo is 8.5 % of the fish's width within fixed limits: 100 px gives 8.5, 40 px is raised to
// 4 and 300 px is held at 24.
double FishAura::halo_width(double fish_px) { return std::clamp(fish_px * 0.085, 4.0, HALO_MAX_PX); }

// Rises over the first 0.18 s, stays at 1 until 0.3 and is back to 0 at 1.6. Ages outside that
// span give 0, so an aura that was never accented does not flare.
double FishAura::accent_flare(double a) {
    return smoothstep(0.0, 0.18, a) * (1.0 - smoothstep(0.3, 1.6, a));
}

eng::Node* FishAura::source_view() const {
    eng::Node3D* s = source_ref_.get();
    return s ? eng::world_owner(s) : nullptr;
}

// The source's view can stand in for the mask only if it is a sub-viewport with a transparent
// background and carries the meta flag. Null means the aura has to draw its own mask.
eng::SubViewport* FishAura::silhouette_view() const {
    auto* v = dynamic_cast<eng::SubViewport*>(source_view());
    return v && v->transparent_bg && v->get_meta_as<bool>(SILHOUETTE_META, false) ? v : nullptr;
}

void FishAura::apply_quality() {
    // The halo's rings of taps blur the mask's outline far more than multisampling would
    // smooth it: at every tier the mask is drawn with one sample.
    if (mask_) mask_->msaa = 0;
    bool economy = false;
    // The order of the two operands matters: the call fills economy before the right side of the
    // || reads it.
    set_light_taps(fish_view_tier(this, &economy) <= 0 || economy);
}

void FishAura::set_light_taps(bool light) {
    if (light == light_taps_) return;
    light_taps_ = light;
    // Before build there is no material; the stored flag is then picked up when build creates it.
    if (material_) material_->set_code(halo_code(light));
}

std::string FishAura::halo_code(bool light) {
    // The software rasteriser pays for every tap of every halo pixel: the lowest tier and
    // the mobile economy take half of them.
    const std::string& src = screen_shader(SHADER);
    return light ? "#define HALO_LIGHT\n" + src : src;
}

void FishAura::enter_tree() {
    if (!built_) build();
    // The guard keeps a second entry into the tree from connecting the handler twice.
    if (GameSettings* s = GameSettings::find(this); s && !settings_connected_) {
        s->changed.connect(this, [this] { apply_quality(); });
        settings_connected_ = true;
    }
    apply_quality();
    refresh_visibility();
}

void FishAura::exit_tree() {
    // An overlay adopted by the source's container lies outside the aura's subtree and would stay
    // behind, so it is freed here. The one on the aura's own layer belongs to the aura's children.
    if (overlay_in_container_) {
        if (eng::Control* o = overlay_.get()) o->queue_free();
        overlay_.reset();
    }
}

void FishAura::build() {
    built_ = true;
    // The source is taken once, here, so it must be set before the aura enters the tree. Later
    // frames go through this weak reference, which turns null when the model is freed.
    source_ref_.reset(source);
    auto view = std::make_unique<eng::SubViewport>("FishAuraMask");
    // A world of its own keeps the scene around the source out of the mask, and the clear colour
    // with alpha 0 leaves coverage only where the copy is drawn. The size holds until update_frame
    // sets another, and drawing stays off until refresh_visibility turns it on.
    view->set_own_world(true);
    view->transparent_bg = true;
    view->set_size({640, 360});
    view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    view->environment = std::make_shared<eng::Environment>();
    view->environment->background = eng::Environment::Background::CLEAR_COLOR;
    view->environment->clear_color = {0, 0, 0, 0};
    view->environment->tonemap = eng::Environment::Tonemap::LINEAR;
    view->environment->glow_enabled = false;
    mask_ = adopt(std::move(view));
    mask_cam_ = mask_->add_child<eng::Camera3D>("MaskCamera");
    mask_cam_->make_current();

    // The copy: from the library's cached model when the source came from a file (no second
    // read of the file), else from the source's own tree (a stand-in fish has no file).
    std::unique_ptr<eng::Node3D> copy;
    if (source) {
        std::string path = source->get_meta_as<std::string>(FishMotion::MODEL_PATH_META, "");
        eng::AssetLibrary* library = eng::AssetLibrary::of(this);
        if (!path.empty() && library) copy = library->instantiate(path);
        if (!copy) copy = eng::SceneAsset::from_tree(*source)->instantiate();
    }
    // An empty node stands in when no copy could be made, so mask_model_ is not null for the code
    // below.
    if (!copy) copy = std::make_unique<eng::Node3D>("FishMask");
    copy->set_name("FishMask");
    mask_model_ = mask_->adopt(std::move(copy));
    mask_motion_.setup(mask_model_, false, true);

    // Pairs: each 3D node of the copy with the source's node at the same path.
    pairs_.clear();
    std::function<void(eng::Node*, const std::string&)> walk = [&](eng::Node* n, const std::string& rel) {
        for (const auto& c : n->children()) {
            auto* n3 = dynamic_cast<eng::Node3D*>(c.get());
            // A child that is not a 3D node ends its branch: nothing below it is paired.
            if (!n3) continue;
            // Paths are relative to the model's root, so the copy's different root name does not
            // matter: a node Fin under Body is looked up in the source as Body/Fin.
            std::string p = rel.empty() ? c->name() : rel + "/" + c->name();
            if (source)
                if (auto* partner = dynamic_cast<eng::Node3D*>(source->get_node(p)))
                    pairs_.emplace_back(n3, eng::WeakRef<eng::Node3D>(partner));
            walk(c.get(), p);
        }
    };
    walk(mask_model_, "");

    // configure may have run before the material existed, so the values it stored are handed over
    // here.
    material_ = std::make_shared<eng::CanvasMaterial>(halo_code(light_taps_));
    material_->set_uniform("silhouette", mask_->texture());
    material_->set_uniform("tint", tint_);
    material_->set_uniform("energy", float(energy));
    material_->set_uniform("shiny", shiny_ ? 1.0f : 0.0f);

    // Over the embedded view that shows the source, or on the base interface layer.
    auto ov = std::make_unique<AuraOverlay>(this);
    ov->set_material(material_);
    ov->hide();
    eng::Node* view_node = source ? eng::world_owner(source) : nullptr;
    auto* container = view_node ? dynamic_cast<eng::ViewportContainer*>(view_node->parent()) : nullptr;
    if (container && container->sub_viewport() == view_node) {
        overlay_.reset(container->adopt(std::move(ov)));
        // The flag makes exit_tree free the overlay and lets update_frame allow for a view drawn
        // smaller than it is shown.
        overlay_in_container_ = true;
    } else {
        auto* layer = add_child<eng::CanvasLayer>(0, "FishAuraLayer");
        overlay_.reset(layer->adopt(std::move(ov)));
    }
}

void FishAura::configure(eng::Color tint, double strength, bool shiny) {
    energy = strength;
    tint_ = tint;
    shiny_ = shiny;
    if (material_) {
        material_->set_uniform("tint", tint);
        material_->set_uniform("energy", float(strength));
        material_->set_uniform("shiny", shiny ? 1.0f : 0.0f);
    }
    // A strength of 0 switches the glow off at once, and a positive one can switch it on without
    // waiting for process.
    refresh_visibility();
}

void FishAura::accent() {
    // The start is stamped on the fish's motion clock, the same one update_frame subtracts it
    // from. Without a motion the accent is dropped.
    if (source_motion) accent_start_ = source_motion->motion_time;
}

bool FishAura::overlay_shown() const {
    eng::Control* o = overlay_.get();
    return o && o->is_visible();
}

void FishAura::hide_overlay() {
    if (eng::Control* o = overlay_.get()) o->hide();
}

void FishAura::refresh_visibility() {
    eng::Node3D* s = source_ref_.get();
    const bool was = active_;
    active_ = built_ && s && s->is_inside_tree() && s->is_visible_in_tree() && energy > 0.0;
    if (mask_)
        mask_->update_mode = active_ && !silhouette_view() ? eng::SubViewport::UpdateMode::ALWAYS
                                                           : eng::SubViewport::UpdateMode::DISABLED;
    if (!active_) {
        hide_overlay();
        return;
    }
    // Coming on updates box and uniforms at once, so the overlay does not show values from the
    // last time it was on.
    if (!was) update_frame();
}

void FishAura::process(double) {
    eng::Node3D* s = source_ref_.get();
    if (!s || !s->is_inside_tree()) {
        // The model went first: stop at once, and go with it.
        active_ = false;
        hide_overlay();
        if (mask_) mask_->update_mode = eng::SubViewport::UpdateMode::DISABLED;
        if (parent()) queue_free();
        return;
    }
    // Read before the refresh, so a glow that has just come on is not updated twice in the same
    // call.
    const bool was_active = active_;
    refresh_visibility();  // draws the frame itself when the glow comes on
    if (active_ && was_active) update_frame();
}

void FishAura::update_frame() {
    eng::Node3D* s = source_ref_.get();
    if (!s || !source_motion || !mask_) {
        hide_overlay();
        if (mask_) mask_->update_mode = eng::SubViewport::UpdateMode::DISABLED;
        return;
    }
    eng::Camera3D* cam = eng::Camera3D::find_current(source_view());
    if (!cam) {
        hide_overlay();
        return;
    }
    eng::Control* ov = overlay_.get();
    if (ov) ov->show();
    const glm::ivec2 screen = cam->viewport_size();
    // refresh_visibility, just before, left the mask drawing only when this is null.
    eng::SubViewport* own = silhouette_view();
    if (!own) {
        // Half the view's size: the halo is soft, and the mask is drawn every frame.
        const glm::ivec2 want(std::max(1, int(std::floor(0.5 * screen.x))),
                              std::max(1, int(std::floor(0.5 * screen.y))));
        // Resizes only on a change. A 1281 by 720 view asks for 640 by 360, and the lower limit of
        // 1 keeps a tiny view from asking for size 0.
        if (mask_->size() != want) mask_->set_size(want);

        // The mask's camera and copy follow the real ones exactly.
        mask_cam_->set_transform(cam->global_transform());
        mask_cam_->copy_lens(*cam);
        // The root takes the global transform because the mask's world has none of the source's
        // parents. The paired nodes below it take local ones, and a pair whose partner is gone
        // keeps its last transform.
        mask_model_->set_transform(s->global_transform());
        for (auto& [copy, partner] : pairs_)
            if (eng::Node3D* p = partner.get()) copy->set_transform(p->transform());
        // The source's own clock and intensity drive the copy, so the silhouette bends in step
        // with the visible fish.
        mask_motion_.animate(source_motion->motion_time, source_motion->motion_intensity);
        mask_motion_.set_water_clip(source_motion->water_clip, source_motion->water_height);
    }

    // The fish's box on screen.
    const eng::Transform3D g = s->global_transform();
    // The box starts inverted, so the first corner sets both ends.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        glm::vec3 w = g.xform(source_motion->body_bounds.corner(i));
        // A corner behind the camera has no usable screen position, so the halo is dropped for
        // this frame instead of getting a wrong box.
        if (cam->is_position_behind(w)) {
            hide_overlay();
            return;
        }
        glm::vec2 p = cam->unproject_position(w);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec2 sz(float(std::max(1, screen.x)), float(std::max(1, screen.y)));
    // The halo's width is set in window pixels: a view drawn at a lower scale than it is
    // shown keeps the halo the width it has at full scale.
    double view_px = 1.0;
    if (overlay_in_container_ && ov && ov->size().x >= 1.0f)
        view_px = std::clamp(double(sz.x) / double(ov->size().x), 0.25, 1.0);
    // The division goes to window pixels for the width rule, the product back to view pixels. With
    // a 640 wide view shown at 1280, view_px is 0.5: a fish 100 px wide counts as 200, gets 17 and
    // ends at 8.5 in the view.
    halo_pixels = halo_width(double(hi.x - lo.x) / view_px) * view_px;
    // One pixel width becomes two fractions, since the axes differ in length: 8.5 px in a 640 by
    // 360 view is about 0.013 across and 0.024 down.
    spread = glm::vec2(float(halo_pixels) / sz.x, float(halo_pixels) / sz.y);
    region = glm::vec4(lo.x / sz.x - spread.x, lo.y / sz.y - spread.y, hi.x / sz.x + spread.x,
                       hi.y / sz.y + spread.y);
    accent_value = accent_flare(source_motion->motion_time - accent_start_);
    if (material_) {
        material_->set_uniform("spread", eng::Vec2(spread.x, spread.y));
        material_->set_uniform("region", eng::Color(region.x, region.y, region.z, region.w));
        material_->set_uniform("effect_time", float(source_motion->motion_time));
        material_->set_uniform("accent", float(accent_value));
        // Chosen again on each update, as is the flip flag, because the source's view and the mask
        // may differ in row order.
        const eng::TextureRef& tex = own ? own->texture() : mask_->texture();
        material_->set_uniform("silhouette", tex);
        material_->set_uniform("silhouette_flip", tex && tex->flipped_y() ? 1.0f : 0.0f);
    }
}

// ---- RareFireflies ----------------------------------------------------------------------------

RareFireflies::RareFireflies() : eng::Control("RareFireflies") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Seeds come from fixed steps instead of a random source, so each run gets the same spread:
    // seed 1 is about (0.618, 0.414) and seed 2 about (0.236, 0.828).
    for (int i = 0; i < SEEDS; ++i)
        seeds_[size_t(i)] = eng::Vec2(float(fract(i * 0.618034)), float(fract(i * 0.414214)));
    auto strips = std::make_unique<BorderStrips>();
    material_ = std::make_shared<eng::CanvasMaterial>(screen_shader(SHADER));
    strips->set_material(material_);
    border_ = adopt(std::move(strips));
    hide();
    // Gives the material a full set of uniforms before the first start.
    update_border();
}

double RareFireflies::accent_curve(double t) {
    return smoothstep(0.0, 0.16, t) * (1.0 - smoothstep(0.3, ACCENT_DURATION, t));
}

double RareFireflies::accent_strength() const { return accent_curve(accent_time); }

double RareFireflies::opacity() const {
    // The smaller of fade-out and fade-in wins. In a 3.2 s run the border is at half strength
    // 0.175 s after the start and again with 0.325 s of life left. A sustained run keeps its life,
    // so only the fade-in applies.
    return std::clamp(std::min(life / 0.65, elapsed / 0.35), 0.0, 1.0);
}

void RareFireflies::start(const std::string& rarity, bool continuous, bool is_shiny) {
    stop();
    shiny = is_shiny;
    tier = rarity_tier(rarity);
    // Shiny lifts the tier to at least 2 but leaves the tint to the rarity: a shiny fish of tier 1
    // gets the motes of tier 2 in the colour of tier 1. Only a rarity of tier 0 takes the separate
    // shiny tint.
    if (shiny) tier = std::max(tier, 2);
    // The stop above has already set life to 0 and hidden the control, so a plain fish leaves the
    // effect off.
    if (tier == 0) return;
    tint = rarity_tier(rarity) > 0 ? rarity_tint(rarity) : eng::Color::hex("#9cfbe9");
    life = DURATION;
    sustained = continuous;
    elapsed = 0.0;
    update_border();
    show();
}

void RareFireflies::burst(const std::string& rarity, bool is_shiny) {
    start(rarity, false, is_shiny);
    // Must follow start, whose stop resets accent_time and which sets the life and tier that
    // accent checks.
    accent();
}

void RareFireflies::accent() {
    if (life <= 0.0 || tier == 0) return;
    accent_time = 0.0;
}

void RareFireflies::stop() {
    sustained = false;
    life = 0.0;
    // Any value from ACCENT_DURATION up means no accent, because accent_curve is 0 there.
    accent_time = 10.0;
    hide();
}

void RareFireflies::process(double dt) {
    if (life <= 0.0) return;
    elapsed += dt;
    accent_time += dt;
    // Only a timed run uses up its life; a sustained one goes on until stop or another start.
    if (!sustained) {
        life = std::max(0.0, life - dt);
        if (life <= 0.0) hide();
    }
    update_border();
}

void RareFireflies::update_border() {
    material_->set_uniform("effect_time", float(elapsed));
    material_->set_uniform("tint", tint);
    material_->set_uniform("shiny", shiny ? 1.0f : 0.0f);
    material_->set_uniform("opacity", float(opacity()));
    material_->set_uniform("tier", float(std::max(tier, 1)));
    material_->set_uniform("accent", float(accent_strength()));
    // The strips reach three glow widths in (the shader's width): past that the glow is under
    // a thousandth, and every pixel of the strips is shaded.
    if (auto* strips = dynamic_cast<BorderStrips*>(border_))
        strips->reach = float(std::min(150.0, 3.0 * (14.0 + 9.0 * std::max(tier, 1) +
                                                     26.0 * accent_strength())));
}

// A mote has no stored state: its place, size and colour follow from its index, its seed and
// elapsed, so the same moment gives the same picture. Indices from SEEDS up reuse seeds.
RareFireflies::Mote RareFireflies::mote(int i, eng::Vec2 size) const {
    const eng::Vec2 sd = seeds_[size_t(i) % SEEDS];
    const double sx = sd.x, sy = sd.y;
    const double W = size.x, H = size.y;
    const double A = accent_strength();
    const int side = i % 4;
    // Each life lasts 4.5 to 7.5 s depending on the seed, and sx shifts its start so that the
    // motes do not pulse together.
    const double age = fract(elapsed / (4.5 + 3.0 * sy) + sx);
    // The envelope is 0 at both ends of a life, which hides the jump back when age wraps from 1 to
    // 0.
    const double envelope = smoothstep(0.0, 0.22, age) * (1.0 - smoothstep(0.62, 1.0, age));
    // Distance from the edge: a mote starts near it, swings up to 28 px inward at mid-life and
    // returns. With age and sy both 0.5 it is 8 + 28 + 7 = 43.
    const double inset = 8.0 + 28.0 * std::sin(M_PI * age) + 14.0 * sy;
    double x = 0.0, y = 0.0;
    // Sides 0 to 3 are top, right, bottom and left. Motes on the left and right also climb 42 px
    // over a life, those at the bottom 14.
    switch (side) {
        case 0: x = sx * W; y = inset; break;
        case 1: x = W - inset; y = sx * H - 42.0 * age; break;
        case 2: x = sx * W; y = H - inset - 14.0 * age; break;
        default: x = inset; y = sx * H - 42.0 * age; break;
    }
    x += 7.0 * std::sin(2.0 * M_PI * age + 2.0 * M_PI * sy);
    // Shiny motes take a hue from their seed that drifts by 0.025 a second, one full turn in 40 s;
    // the others share the tint.
    eng::Color c = shiny ? eng::Color::from_hsv(float(fract(0.48 + 0.75 * sx + 0.025 * elapsed)), 0.58f, 1.0f)
                         : lightened(tint, 0.1f);
    const float alpha = float(opacity() * envelope * (0.7 + 0.25 * A));
    Mote m;
    m.position = eng::Vec2(float(x), float(y));
    m.half_size = float(11.0 + 8.0 * sy);
    m.angle = float(0.2 * std::sin(2.0 * M_PI * age + i));
    m.color = eng::Color(c.r, c.g, c.b, alpha * 0.8f);
    eng::Color core = lightened(c, 0.4f);
    m.core = eng::Color(core.r, core.g, core.b, alpha);
    return m;
}

void RareFireflies::draw_over(eng::Canvas& canvas) {
    if (life <= 0.0) return;
    const eng::TextureRef& tex = glow_texture();
    const eng::Vec2 s = size();
    const int n = mote_count();
    for (int i = 0; i < n; ++i) {
        Mote m = mote(i, s);
        if (m.color.a <= 0.002f) continue;
        canvas.draw_texture_rect(tex, eng::Rect2(m.position.x - m.half_size, m.position.y - m.half_size,
                                                 2.0f * m.half_size, 2.0f * m.half_size),
                                 false, m.color);
        // The glow above is placed in the control's coordinates, while the core is drawn around
        // the origin so that it turns about its own centre. The transform must be reset before the
        // next mote, or its glow would be moved and turned as well.
        canvas.draw_set_transform(m.position, m.angle);
        canvas.draw_texture_rect(tex, eng::Rect2(-2.5f, -6.0f, 5.0f, 12.0f), false, m.core);
        canvas.draw_reset_transform();
    }
}

}  // namespace game
