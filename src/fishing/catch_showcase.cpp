/*
 * Builds the full-screen catch overlay and drives it: present loads or reuses a fish model, sets
 * the captions and switches the stage to continuous rendering, and dismiss hides the overlay and
 * stops the stage again. Between the two, animate has to be called with the elapsed time, since
 * process does not advance the show. Process relays out when needed and eases the drag rotation,
 * which the next animate call adds to the scripted swing. Layout, framing and dragging meet in the
 * view's size: animate reads the stage's aspect, and drag_by scales pointer motion by the drag
 * area's height.
 */
#include "fishing/catch_showcase.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/render/environment.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/node3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "fishing/fish_motion.h"
#include "fishing/fishing_presentation.h"
#include "fishing/rarity_glow.h"
#include "shell/game_settings.h"
#include "shell/shiny_text.h"
#include "shell/trade_art.h"

namespace game {

using FishingPresentation::smoothstep;

namespace {

constexpr float DEG = float(M_PI / 180.0);

// Matches exact species ids. Animate pitches these bodies by 0.6 rad instead of -0.12, which tips
// them much further towards or away from the camera than the rest.
bool flat_species(std::string_view id) {
    return id == "ray" || id == "glassray" || id == "flounder" || id == "manta" || id == "sawfish";
}

eng::Color hex(std::string_view h) { return eng::Color::hex(h); }

}  // namespace

CatchShowcase::CatchShowcase() : eng::Control("CatchShowcase") {
    set_theme(TradeArt::theme());
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::STOP);

    auto* backdrop = add_child<eng::ColorRect>(eng::Color(0.025f, 0.045f, 0.05f, 0.72f), "Backdrop");
    backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    backdrop->set_mouse_filter(MouseFilter::IGNORE);

    // The fish's own little world: transparent, two lights, an orthographic camera.
    view = add_child<eng::ViewportContainer>("FishView");
    view->set_mouse_filter(MouseFilter::IGNORE);
    auto sv = std::make_unique<eng::SubViewport>("FishStage");
    sv->set_own_world(true);
    sv->transparent_bg = true;
    sv->set_meta(FishAura::SILHOUETTE_META, true);  // the fish alone on a clear stage
    sv->msaa = 4;
    // Nothing is rendered until present switches this to ALWAYS, so an idle overlay costs no
    // off-screen frames.
    sv->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    auto env = std::make_shared<eng::Environment>();
    env->background = eng::Environment::Background::CLEAR_COLOR;
    env->clear_color = {0, 0, 0, 0};
    env->ambient_color = glm::vec3(hex("#bdd3d1").r, hex("#bdd3d1").g, hex("#bdd3d1").b);
    env->ambient_energy = 0.65f;
    env->ambient_sky_contribution = 0.0f;
    env->tonemap = eng::Environment::Tonemap::FILMIC;
    sv->environment = env;
    // Ownership passes to the view here; `stage` and the nodes added below are plain pointers into
    // the tree.
    stage = view->adopt(std::move(sv));
    view->set_sub_viewport(stage);
    auto light = [&](const char* name, glm::vec3 euler_deg, const char* colour, float energy) {
        auto* l = stage->add_child<eng::DirectionalLight3D>(name);
        l->set_rotation(euler_deg * DEG);
        eng::Color c = hex(colour);
        l->color = glm::vec3(c.r, c.g, c.b);
        l->energy = energy;
    };
    light("KeyLight", {-35.0f, -30.0f, 0.0f}, "#ffe0b1", 1.05f);
    light("RimLight", {20.0f, 140.0f, 0.0f}, "#93d6e2", 0.65f);
    camera = stage->add_child<eng::Camera3D>("ShowcaseCamera");
    camera->projection = eng::Camera3D::Projection::ORTHOGONAL;
    camera->keep_aspect = eng::Camera3D::KeepAspect::KEEP_HEIGHT;
    camera->make_current();

    heading = add_child<eng::Label>("渔 获", "Heading");
    heading->set_font_size(18);
    heading->set_font_color(hex("#c6d5cb"));
    heading->set_horizontal_alignment(eng::HAlign::CENTER);
    heading->set_mouse_filter(MouseFilter::IGNORE);

    drag_area = add_child<eng::Control>("DragArea");
    drag_area->set_cursor_shape(CursorShape::DRAG);
    drag_area->set_tooltip_text(DRAG_TOOLTIP);
    // The drag area only hears events that reach it, so releases elsewhere are caught in input.
    drag_area->gui_input_signal.connect(this, [this](eng::InputEvent& ev) { on_drag_input(ev); });

    captions = add_child<eng::VBoxContainer>("Captions");
    captions->set_separation(10);
    captions->set_mouse_filter(MouseFilter::IGNORE);
    title = captions->add_child<eng::Label>("", "Title");
    title->set_font_size(28);
    title->set_font_color(hex("#f0e5c9"));
    details = captions->add_child<eng::Label>("", "Details");
    details->set_font_size(16);
    details->set_font_color(hex("#bed2c8"));
    details->set_autowrap(true);
    rarity_badge = captions->add_child<eng::Label>("", "RarityBadge");
    rarity_badge->set_font_size(20);
    rarity_badge->set_font_color(hex("#ffe079"));
    for (eng::Label* l : {title, details, rarity_badge}) {
        l->set_horizontal_alignment(eng::HAlign::CENTER);
        l->set_mouse_filter(MouseFilter::IGNORE);
    }
    // Only sets a flag: the layout itself changes the captions' size, and process picks the
    // request up later.
    captions->minimum_size_changed.connect(this, [this] { layout_pending_ = true; });

    // Created last among the laid-out children, because layout_showcase takes a non-null
    // close_button as the sign that everything it touches exists.
    close_button = add_child<eng::Button>("×", "CloseButton");
    close_button->set_font_size(28);
    close_button->set_tooltip_text(CLOSE_TOOLTIP);
    // The button only announces the wish to close; whoever listens to the signal has to call
    // dismiss.
    close_button->pressed.connect(this, [this] { close_requested.emit(); });

    set_visible(false);
}

CatchShowcase::~CatchShowcase() = default;

void CatchShowcase::enter_tree() {
    eng::Control::enter_tree();
    // The flag keeps a second entry into the tree from connecting the handler again.
    if (GameSettings* s = GameSettings::find(this); s && !settings_connected_) {
        s->changed.connect(this, [this] { apply_quality(); });
        settings_connected_ = true;
    }
    apply_quality();
    layout_showcase();
}

void CatchShowcase::apply_quality() {
    bool economy = false;
    int tier = fish_view_tier(this, &economy);
    if (stage) stage->msaa = fish_view_msaa(tier, economy, 4);
    // The fish as sharp as the world behind the veil, and its stage, drawn every frame of the
    // show, no more pixels than the world's own view.
    if (view) view->set_view_scale(fish_view_scale(this));
    // Covers the cached fish that is hidden as well, so its glow already matches the settings when
    // it is shown again.
    for (auto& [key, m] : motions)
        if (m && m->aura) m->aura->apply_quality();
}

void CatchShowcase::on_resized() { layout_showcase(); }

void CatchShowcase::layout_showcase() {
    // Resizes arrive while building and from this very layout: lay out once, when built.
    if (!close_button || in_layout_) return;
    in_layout_ = true;
    // Cleared before the work, so a caption size change raised during this pass stays pending and
    // gets another pass from process.
    layout_pending_ = false;
    eng::Vec2 canvas = parent_area_size();
    // The fallback is what last_canvas_ remembers, so while the parent is still empty the
    // comparison in process keeps failing and layout is retried each visible frame.
    if (canvas.x < 1.0f || canvas.y < 1.0f) canvas = eng::Vec2(1280.0f, 720.0f);
    // Keep the on-screen pixel size where the canvas is wider than the window.
    last_canvas_ = canvas;
    float window_w = canvas.x;
    if (eng::Ui* u = ui()) window_w = std::max(1.0f, u->viewport_size().x);
    // With a canvas 1920 wide in a window of 1280, s is 1.5: the overlay is laid out 1280 wide and
    // scaled up to cover 1920. Without a Ui, or with a window wider than the canvas, s stays 1.
    const float s = std::max(1.0f, canvas.x / window_w);
    set_scale(eng::Vec2(s, s));
    const float w = canvas.x / s, h = canvas.y / s;
    set_anchors_preset(eng::LayoutPreset::FULL_RECT);
    set_offset(eng::SIDE_LEFT, 0.0f);
    set_offset(eng::SIDE_TOP, 0.0f);
    // The anchors span the parent's unscaled area, so the offsets shrink the rect to w by h; in
    // the example above the right offset is 1280 - 1920 = -640.
    set_offset(eng::SIDE_RIGHT, w - canvas.x);
    set_offset(eng::SIDE_BOTTOM, h - canvas.y);
    layout_now();
    heading->set_rect(eng::Rect2(0.0f, 70.0f, w, heading->combined_minimum_size().y));
    close_button->set_rect(eng::Rect2(w - 22.0f - 42.0f, 22.0f, 42.0f, 42.0f));
    const float col_w = std::max(1.0f, w - 40.0f);
    // The width goes first because the details wrap: the column's height is only known once its
    // lines have been broken at this width.
    captions->set_size(eng::Vec2(col_w, 0.0f));
    captions->layout_now();
    const float col_h = captions->combined_minimum_size().y;
    const float col_top = h - 90.0f - col_h;
    captions->set_rect(eng::Rect2(20.0f, col_top, col_w, col_h));
    const float top = 0.17f * h;
    // Tall captions on a low canvas could push the lower edge above the top; the fish area keeps a
    // height of at least 1.
    const float bottom = std::max(top + 1.0f, col_top - 12.0f);
    eng::Rect2 area(0.0f, top, w, bottom - top);
    // The fish's diagonal fills at most the view's height, however it turns or is dragged:
    // a stage wider than that and the halo's reach only draws clear pixels, every frame of
    // the show. The framing keeps the height, so the fish is as large as in a wider stage.
    const float stage_w = std::min(area.size.x, area.size.y + 2.0f * float(FishAura::HALO_REACH_PX));
    view->set_rect(eng::Rect2(area.position.x + 0.5f * (area.size.x - stage_w), area.position.y, stage_w,
                              area.size.y));
    // Drags count across the full width, including the strips beside the narrower view.
    drag_area->set_rect(area);
    in_layout_ = false;
}

// Grows with size but levels off, from 0.72 towards a ceiling of 0.97, so a big fish looks bigger
// without leaving the view. For 100 cm and 1 kg the root is of 1.15, giving about 0.85. The weight
// floor keeps zero or negative weights harmless.
double CatchShowcase::fill_for(double length_cm, double weight_kg) {
    const double w = std::cbrt(std::max(0.01, weight_kg));
    return 0.72 + 0.25 * (1.0 - std::exp(-0.7 * std::sqrt(length_cm / 100.0 * (1.0 + 0.15 * w))));
}

// Fades in over the first 0.55 s and out from 3.3 to 3.8 s; `hold` drops the fade-out, so the
// overlay stays up after DURATION.
double CatchShowcase::opacity_at(double t, bool hold) {
    const double enter = smoothstep(0.0, 0.55, t);
    const double leave = hold ? 0.0 : smoothstep(DURATION - 0.5, DURATION, t);
    return enter * (1.0 - leave);
}

double CatchShowcase::weight_for(const SpeciesRecord& species, double length_cm) {
    const double span = double(species.length.max) - double(species.length.min);
    // Linear between the species' limits: with 20 to 60 cm and 1 to 5 kg, a 30 cm fish sits at
    // 0.25 and weighs 2 kg. Lengths outside the range are clamped, and a species with a single
    // length gets the middle weight.
    const double at = span > 0.0 ? std::clamp((length_cm - species.length.min) / span, 0.0, 1.0) : 0.5;
    return species.weight.min + (double(species.weight.max) - species.weight.min) * at;
}

void CatchShowcase::present(const SpeciesRecord& species, double length_cm, double weight_kg,
                            bool is_shiny) {
    end_drag();
    // Target and smoothed value are both cleared, otherwise the new fish would start in the last
    // one's dragged pose and swing back.
    rotation_target = glm::vec2(0.0f);
    inspection_rotation = glm::vec2(0.0f);
    if (model) model->hide();

    const std::string key = FishCatalog::model_key(species.id, is_shiny);
    auto it = models.find(key);
    if (it == models.end()) {
        auto loaded = load_fish_model(eng::AssetLibrary::of(this), model_folder + "/" + key + ".glb");
        ++model_loads;
        loaded->set_name("Fish_" + key);
        it = models.emplace(key, stage->adopt(std::move(loaded))).first;
    }
    model = it->second;
    // A cached model still carries the pose of its last show.
    model->set_transform({});
    model->show();

    auto& anim = motions[key];
    if (!anim) {
        anim = std::make_unique<FishMotion>();
        anim->setup(model, is_shiny);
    }
    motion = anim.get();
    motion->set_quality(std::string(species.rarity), is_shiny);
    // Moves the key to the back, so the fish on show is never the one evicted below. Showing A, B,
    // C drops A; showing A, B, A drops nothing.
    model_order.erase(std::remove(model_order.begin(), model_order.end(), key), model_order.end());
    model_order.push_back(key);
    while (model_order.size() > MODELS_KEPT) {
        const std::string old = model_order.front();
        model_order.erase(model_order.begin());
        // The motion was set up on this model, so it is destroyed before the model is queued for
        // deletion.
        motions.erase(old);
        if (auto m = models.find(old); m != models.end()) {
            if (m->second) m->second->queue_free();  // its glow goes with it
            models.erase(m);
        }
    }

    model_bounds = motion->body_bounds;
    species_id = std::string(species.id);
    shiny = is_shiny;
    flat = flat_species(species.id);
    // A negative weight means none was given; zero is taken as it is.
    const double weight = weight_kg < 0.0 ? weight_for(species, length_cm) : weight_kg;
    model_scale = FishCatalog::body_scale(species, length_cm, weight, model_bounds.size);
    portrait_fill = fill_for(length_cm, weight);

    tail = dynamic_cast<eng::Node3D*>(model->find_child("TailPivot", true));
    if (tail) tail_rest_ = tail->transform();

    // Captions in the rarity's colour, or the shiny look.
    const std::string rarity(species.rarity);
    const eng::Color colour =
        eng::Color::hex(is_shiny ? FishCatalog::SHINY_COLOR : FishCatalog::rarity_color(species.rarity));
    title->set_text((is_shiny ? std::string("✦ 炫彩 · ") : std::string()) + std::string(species.title));
    ShinyText::apply(title, is_shiny, colour);
    details->set_text(eng::format("%s    /    %.1f cm", rarity, length_cm));
    details->set_font_color(colour);
    const int tier = rarity_tier(rarity);
    rarity_badge->set_visible(tier > 0);
    rarity_badge->set_text(tier == 0   ? std::string()
                           : tier == 1 ? std::string("✦ 稀有出货 · 金光奖励 ✦")
                                       : eng::format("✦ %s品质出货 · 传说光效 ✦", rarity));
    ShinyText::apply(rarity_badge, is_shiny && tier > 0, eng::Color::hex("#ffe079"));
    rarity_badge->set_modulate(eng::Color::white());

    stage->update_mode = eng::SubViewport::UpdateMode::ALWAYS;
    show();
    // Layout comes before the first pose because animate frames the fish by the stage's size. At
    // time 0 the opacity is 0, so the show starts invisible.
    layout_showcase();
    animate(0.0, true);
}

void CatchShowcase::animate(double t, bool hold) {
    const double enter = smoothstep(0.0, 0.55, t);
    // Set before the model check, so the overlay fades even with no fish to pose.
    set_modulate(eng::Color(1.0f, 1.0f, 1.0f, float(opacity_at(t, hold))));
    if (!model || !motion) return;

    const float pitch = float((flat ? 0.6 : -0.12) + 0.08 * std::sin(8.0 * t)) + inspection_rotation.y;
    const float yaw = float(-0.22 + 0.36 * std::sin(0.9 * t)) + inspection_rotation.x;
    const float roll = float(0.1 * std::sin(10.0 * t));
    const glm::mat3 basis =
        FishingPresentation::scaled(eng::basis_from_euler({pitch, yaw, roll}), model_scale);
    // Rises from -0.4 to 0.1 during the fade-in, with a bob of 0.05 either way on top.
    const float height = float(-0.4 + 0.5 * enter + 0.05 * std::sin(2.8 * t));
    model->set_transform(eng::Transform3D(basis, glm::vec3(0.0f, height, 0.0f)));

    motion->animate(t, 0.085);
    if (tail) {
        eng::Transform3D x = tail_rest_;
        x.basis = x.basis * eng::rotation_y(float(0.48 * std::sin(19.0 * t)));
        tail->set_transform(x);
    }

    // Framing: the fish's diagonal fills `portrait_fill` of the view, a gentle zoom-in at first.
    // The camera aims at the posed fish without its rise, so the rise and bob show.
    const double d = std::max(0.05, double(glm::length(model_bounds.size * model_scale)));
    const glm::ivec2 vs = stage->size();
    const double aspect = double(vs.x) / double(std::max(1, vs.y));
    // The camera's size is a height, so a view narrower than tall needs more of it. With d 1.7 and
    // a fill of 0.85, aspect 2 gives 2.0 and aspect 0.5 gives 4.0, which fits the diagonal into
    // the width. The diagonal ignores rotation, so turning never changes the zoom.
    const double extent = std::max(d / portrait_fill, d / (aspect * portrait_fill));
    camera->size = float(extent * (1.18 + (1.0 - 1.18) * smoothstep(0.0, 1.0, t)));
    const glm::vec3 centre = eng::Transform3D(basis, glm::vec3(0.0f)).xform(model_bounds).center();
    // Distance does not alter the size in an orthographic view; it only has to keep the fish
    // between the planes. At d = 20 the camera stands 30 away, the fish reaches from about 20 to
    // 40, and far is 100.
    const float back = float(std::max(10.0, 1.5 * d));
    camera->far = float(std::max(100.0, 4.0 * d));
    camera->near = 0.05f;
    camera->set_transform(eng::Transform3D::looking_at(centre + glm::vec3(0.0f, 0.0f, back), centre));
}

void CatchShowcase::dismiss() {
    end_drag();
    // The model is only hidden and stays cached, so presenting the same key again needs no load.
    if (model) model->hide();
    hide();
    stage->update_mode = eng::SubViewport::UpdateMode::DISABLED;
}

void CatchShowcase::drag_by(glm::vec2 relative) {
    const float h = std::max(1.0f, drag_area->size().y);
    // A drag over the full height is one whole turn of yaw or half a turn of pitch: on a 400 high
    // area, 100 to the right adds a quarter turn. Yaw wraps freely, while pitch stops at 1.4 rad,
    // just short of a quarter turn.
    rotation_target.x = eng::wrap_angle(rotation_target.x + relative.x / h * float(2.0 * M_PI));
    rotation_target.y = std::clamp(rotation_target.y + relative.y / h * float(M_PI), -1.4f, 1.4f);
}

void CatchShowcase::on_drag_input(eng::InputEvent& ev) {
    if (!is_visible() || !model || (tree() && tree()->paused)) return;
    using T = eng::InputEvent::Type;
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
        dragging = ev.pressed;
        ev.handled = true;
    } else if (ev.type == T::MOUSE_MOTION && dragging) {
        drag_by(ev.relative);
        ev.handled = true;
    }
}

void CatchShowcase::input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    // A release outside the drag area, lost focus or an app pause would otherwise leave `dragging`
    // set, and the fish would follow the pointer with no button held.
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1 && !ev.pressed) end_drag();
    if (ev.type == T::APP && (ev.notice == eng::InputEvent::Notice::FOCUS_LOST ||
                              ev.notice == eng::InputEvent::Notice::PAUSED))
        end_drag();
}

void CatchShowcase::process(double dt) {
    if (tree() && tree()->paused) end_drag();
    if (!is_visible()) return;
    if (layout_pending_ || parent_area_size() != last_canvas_) layout_showcase();
    // Exponential easing makes the speed independent of the frame rate: a 1/60 s frame covers
    // about 26% of the remaining way, and two half frames cover the same as one whole.
    const float k = float(1.0 - std::exp(-18.0 * dt));
    // Yaw is wrapped in drag_by, so the difference is taken as an angle; a plain subtraction would
    // spin the fish the long way round at the seam.
    inspection_rotation.x += eng::angle_difference(inspection_rotation.x, rotation_target.x) * k;
    inspection_rotation.y += (rotation_target.y - inspection_rotation.y) * k;
}

}  // namespace game
