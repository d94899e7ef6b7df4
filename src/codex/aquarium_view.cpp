/*
 * Shows the aquarium as an interactive page: a small 3D stage with swimming fish, zoom controls,
 * decoration buttons and a list of fish to move. Setup builds the fixed controls once, and the
 * refresh methods then rebuild their parts from the host's store. Button presses change the store
 * first and rebuild afterwards, so the page follows the stored state. Each visible frame advances
 * a clock from which the fish are posed, and the stage is drawn only on request. Nodes taken out
 * by a rebuild are kept until the next process call.
 */
#include "codex/aquarium_view.h"

#include <algorithm>
#include <cmath>

#include "codex/aquarium_decor.h"
#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "fishing/fish_motion.h"
#include "shell/collection_icons.h"
#include "shell/touch_scroll.h"
#include "shell/trade_art.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;
namespace FC = FishCatalog;

glm::vec3 rgb(const char* h) {
    const Color c = Color::hex(h);
    return {c.r, c.g, c.b};
}

eng::MaterialRef matte(const char* colour) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = glm::vec4(rgb(colour), 1.0f);
    m->roughness = 0.9f;
    return m;
}

void add_mesh(eng::Node3D& parent, const char* name, eng::SurfaceArrays arrays, const eng::MaterialRef& mat,
              const glm::vec3& pos, const glm::mat3& basis = glm::mat3(1.0f)) {
    auto* mi = parent.add_child<eng::MeshInstance3D>(name);
    mi->set_mesh(eng::primitives::make_mesh(std::move(arrays), mat));
    mi->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    mi->set_position(pos);
    mi->set_basis(basis);
}

std::string uid_of(const json& f) {
    return f.is_object() && f.contains("uid") && f["uid"].is_string() ? f["uid"].get<std::string>() : std::string();
}

double num(const json& f, const char* key) {
    return f.is_object() && f.contains(key) && f[key].is_number() ? f[key].get<double>() : 0.0;
}

// The tank's picture: the 880 x 360 view fitted into the control, aspect kept, centred.
class TankPicture : public eng::ViewportContainer {
  public:
    TankPicture() : eng::ViewportContainer("SwimmingTank") { stretch = false; }
    void draw(eng::Canvas& canvas) override {
        eng::SubViewport* v = sub_viewport();
        eng::TextureRef tex = v ? v->texture() : nullptr;
        if (!tex || !v) return;
        const Vec2 s = size();
        // The smaller ratio wins so the whole picture fits. In a control 880 wide and 280 high, k
        // is 280/360, about 0.778, giving a picture about 684 wide with some 98 free on each side.
        const float k = std::min(s.x / float(AquariumView::TANK_WIDTH), s.y / float(AquariumView::TANK_HEIGHT));
        const Vec2 d(float(AquariumView::TANK_WIDTH) * k, float(AquariumView::TANK_HEIGHT) * k);
        canvas.draw_texture_rect(tex, eng::Rect2((s - d) * 0.5f, d));
    }
};

}  // namespace

AquariumView::AquariumView() : eng::VBoxContainer("AquariumView") {
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_separation(10);
}

AquariumView::~AquariumView() = default;

// Asked for again at every use instead of being kept, so the pointers are as fresh as the host's
// answer. Without a host hook all pointers are null, which the refresh methods show as an empty
// aquarium.
AquariumStock::Store AquariumView::store() const { return host.store ? host.store() : AquariumStock::Store{}; }

double AquariumView::swim_speed(const std::string& uid) {
    // FNV-1a: stable across runs and builds.
    uint32_t h = 2166136261u;
    for (unsigned char c : uid) h = (h ^ c) * 16777619u;
    // The remainder picks one of ten speeds from 0.22 to 0.328, so a fish keeps its pace however
    // often the tank is rebuilt.
    return 0.22 + 0.012 * double(h % 10u);
}

// Centimetres become stage units at 100 to 1, within limits that keep small fish visible and large
// ones inside the tank: 30 cm is shown as 0.65, 120 cm as 1.2 and 400 cm as 2.6.
float AquariumView::shown_length(double length_cm) {
    return float(std::clamp(length_cm * 0.01, 0.65, 2.6));
}

// Must run before the other methods that rebuild the page, since they use the stage, bars and list
// made here without null checks. The three refreshes come last for the same reason.
void AquariumView::setup(const CodexHost& hooks) {
    host = hooks;
    auto* bar = add_child<eng::HBoxContainer>("AquariumBar");
    status = bar->add_child<eng::Label>("", "AquariumStatus");
    status->set_h_size_flags(SIZE_EXPAND_FILL);
    status->set_font_color(Color::hex("#d4dfce"));
    status->set_autowrap(true);
    mode_button = bar->add_child<eng::Button>("", "AquariumMode");
    mode_button->set_icon(CollectionIcons::icon("fish"));
    mode_button->set_icon_max_width(26);
    mode_button->set_custom_minimum_size(Vec2(0, 44));
    mode_button->set_focus_mode(FocusMode::NONE);
    mode_button->pressed.connect(mode_button, [this] {
        viewing_cargo = !viewing_cargo;
        refresh_list();
    });
    build_stage();
    auto* zoom = add_child<eng::HBoxContainer>("ZoomBar");
    zoom->set_alignment(eng::BoxContainer::Alignment::CENTER);
    zoom_label = zoom->add_child<eng::Label>("双指缩放 · 100%", "ZoomLabel");
    zoom_label->set_font_color(Color::hex("#b8cfca"));
    // The factor multiplies the width the camera sees, so 1.2 zooms out and 0.8 zooms in. Zero is
    // the signal to reset.
    auto zoom_button = [&](const char* text, const char* name, float factor) {
        auto* b = zoom->add_child<eng::Button>(text, name);
        b->set_custom_minimum_size(Vec2(48, 40));
        b->set_focus_mode(FocusMode::NONE);
        b->pressed.connect(b, [this, factor] { zoom_by(factor); });
    };
    zoom_button("−", "ZoomOut", 1.2f);
    zoom_button("复位", "ZoomReset", 0.0f);
    zoom_button("＋", "ZoomIn", 0.8f);
    decor_bar = add_child<eng::HBoxContainer>("DecorBar");
    decor_bar->set_separation(8);
    fish_list = add_child<eng::GridContainer>(2, "FishList");
    fish_list->set_h_size_flags(SIZE_EXPAND_FILL);
    fish_list->add_theme_constant_override("h_separation", 8);
    fish_list->add_theme_constant_override("v_separation", 8);
    refresh_decor();
    refresh_fish();
    refresh_list();
}

void AquariumView::build_stage() {
    tank = add_child<TankPicture>();
    tank->set_custom_minimum_size(Vec2(0, 280));
    tank->set_clip_contents(true);
    // The picture takes no pointer events itself; input() finds out whether a point lies on it
    // through over_tank.
    tank->set_mouse_filter(MouseFilter::IGNORE);
    auto sv = std::make_unique<eng::SubViewport>("TankStage");
    sv->set_own_world(true);
    sv->set_size({TANK_WIDTH, TANK_HEIGHT});
    sv->msaa = 2;
    // Nothing is drawn until swim() or zoom_by() asks for a single frame.
    sv->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    auto env = std::make_shared<eng::Environment>();
    env->background = eng::Environment::Background::CLEAR_COLOR;
    const glm::vec3 bg = rgb("#17606c");
    env->clear_color = glm::vec4(bg, 1.0f);
    env->ambient_color = rgb("#c1e5de");
    env->ambient_energy = 0.85f;
    env->ambient_sky_contribution = 0.0f;
    sv->environment = env;
    stage = tank->adopt(std::move(sv));
    tank->set_sub_viewport(stage);
    auto* sun = stage->add_child<eng::DirectionalLight3D>("TankLight");
    sun->set_rotation(glm::vec3(glm::radians(-55.0f), glm::radians(-25.0f), 0.0f));
    sun->energy = 1.4f;
    sun->shadow_enabled = false;
    camera = stage->add_child<eng::Camera3D>("TankCamera");
    camera->projection = eng::Camera3D::Projection::ORTHOGONAL;
    camera->keep_aspect = eng::Camera3D::KeepAspect::KEEP_WIDTH;
    camera->size = VIEW_SIZE;
    camera->look_at_from_position({0.0f, 3.5f, 13.0f}, {0.0f, 0.4f, 0.0f});
    camera->make_current();
    auto* set = stage->add_child<eng::Node3D>("TankSet");
    add_mesh(*set, "Floor", eng::primitives::box({15.0f, 0.18f, 6.0f}), matte("#b9b08c"), {0.0f, -1.7f, 0.0f});
    add_mesh(*set, "BackWall", eng::primitives::box({15.0f, 5.0f, 0.12f}), matte("#2b7f86"), {0.0f, 0.7f, -3.1f});
    const eng::MaterialRef rock = matte("#7f8e86");
    const eng::MaterialRef weed = matte("#4f9a78");
    // Thirteen rocks stand one unit apart from x -6 to 6. Their radii cycle through 0.27, 0.35 and
    // 0.43, and the sine moves them back and forth so the row doesn't look ruled.
    for (int i = 0; i <= 12; ++i) {
        const float r = 0.27f + 0.08f * float(i % 3);
        add_mesh(*set, "Rock", eng::primitives::sphere(r, 1.3f * r, 6, 3), rock,
                 {-6.0f + float(i), -1.55f, -1.1f + std::sin(2.0f * float(i))});
        // Only even rocks get weed: three blades of height 0.7, 0.98 and 1.26, leaning -0.2, 0 and
        // 0.2 radians.
        if (i % 2 != 0) continue;
        for (int j = 0; j < 3; ++j)
            add_mesh(*set, "Weed", eng::primitives::box({0.1f, 0.7f + 0.28f * float(j), 0.1f}), weed,
                     {-6.0f + float(i) + 0.18f * float(j), -1.1f + 0.08f * float(j), -2.0f},
                     eng::rotation_z(float(j - 1) * 0.2f));
    }
    // Kept apart from the fixed set so that refresh_decor() can empty it without touching floor,
    // wall or plants.
    decor_group = stage->add_child<eng::Node3D>("TankDecor");
}

void AquariumView::zoom_by(float factor) {
    if (!camera) return;
    if (factor == 0.0f) camera->size = VIEW_SIZE;
    else camera->size = std::clamp(camera->size * factor, MIN_VIEW, MAX_VIEW);
    zoom_label->set_text(eng::format("双指缩放 · %d%%", zoom_percent()));
    // Asks for a frame at once, so the new zoom shows without waiting for the next swim step.
    if (stage) {
        stage->update_mode = eng::SubViewport::UpdateMode::ONCE;
        ++frames_requested;
    }
}

int AquariumView::zoom_percent() const {
    // The percentage is the inverse of the view's size: 14 units read as 100% and 11.2 as 125%.
    return camera ? int(std::lround(1400.0 / double(camera->size))) : 100;
}

// Rebuilds both the placed models and the buttons. Old nodes move to discarded_ instead of being
// destroyed, because a decoration button's own press handler calls this and is still running when
// its button is removed.
void AquariumView::refresh_decor() {
    while (decor_group->child_count() > 0) discarded_.push_back(decor_group->remove_child(decor_group->children().back().get()));
    while (decor_bar->child_count() > 0) discarded_.push_back(decor_bar->remove_child(decor_bar->children().back().get()));
    const AquariumStock::Store s = store();
    const json decor = s.decor && s.decor->is_object() ? *s.decor : json::object();
    if (decor.empty()) {
        auto* hint = decor_bar->add_child<eng::Label>("装饰品 · 可向外海的雾灯行商购买", "DecorHint");
        hint->set_font_color(Color::hex("#9fb8b0"));
        return;
    }
    eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
    for (auto it = decor.begin(); it != decor.end(); ++it) {
        const AquariumDecor::DecorRecord row = AquariumDecor::item(it.key());
        if (row.id[0] == '\0') continue;
        const bool placed = it.value().is_boolean() && it.value().get<bool>();
        // Only a placed decoration gets a model, but each owned one gets a button, so it can be
        // set out again.
        if (placed)
            if (auto model = AquariumDecor::build(lib, row.id)) decor_group->adopt(std::move(model));
        auto* b = decor_bar->add_child<eng::Button>(std::string(row.title) + (placed ? " · 收起" : " · 摆放"),
                                                   std::string("Decor_") + row.id);
        b->set_icon(TradeArt::texture(this, std::string("decor_") + row.id));
        b->set_icon_max_width(30);
        b->set_custom_minimum_size(Vec2(0, 48));
        b->set_focus_mode(FocusMode::NONE);
        const std::string id = row.id;
        b->pressed.connect(b, [this, id] {
            AquariumStock::Store st = store();
            const std::string msg = AquariumDecor::toggle(st, id);
            // From here the pressed button is out of the tree and alive only through discarded_.
            // The closing swim() requests a frame that shows the changed decoration.
            refresh_decor();
            refresh_list(msg);
            swim();
        });
    }
}

// Takes the old models off the stage before clearing the swimmers, whose raw pointers are the only
// way to find them here. The removed models wait in discarded_, so they outlive the motions set up
// on them.
void AquariumView::refresh_fish() {
    for (Swimmer& s : swimmers)
        if (s.model && s.model->parent()) discarded_.push_back(s.model->parent()->remove_child(s.model));
    swimmers.clear();
    const AquariumStock::Store st = store();
    if (!st.fish || !st.fish->is_array()) return;
    eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
    size_t index = 0;
    for (const json& f : *st.fish) {
        const std::string species = f.value("species", std::string());
        const bool shiny = f.value("shiny", false);
        std::string err;
        std::unique_ptr<eng::Node3D> model =
            lib ? lib->instantiate("assets/models/fish_refined/" + FC::model_key(species, shiny) + ".glb", &err) : nullptr;
        // An empty node stands in when the model can't be loaded, so the fish still has a swimmer
        // and the code below needs no special case.
        if (!model) model = std::make_unique<eng::Node3D>("MissingFish");
        Swimmer s;
        s.model = stage->adopt(std::move(model));
        s.motion = std::make_unique<FishMotion>();
        s.motion->setup(s.model, shiny);
        s.nose = s.motion->nose;
        // The floor of 0.1 keeps an empty or tiny body from causing a division by zero or a huge
        // scale. A 120 cm fish whose model measures 2 units gets 1.2 / 2 = 0.6.
        const float measured = std::max(0.1f, s.motion->body_bounds.size.x);
        s.scale = shown_length(num(f, "length")) / measured;
        for (eng::Node* n : s.model->find_children("*"))
            if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) m->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
        // Neighbours in the list start 2.399 radians apart on their path, so fish of similar speed
        // don't swim in one clump. The fourth, at 7.197, is already past a full turn.
        s.phase = double(index) * 2.399;
        s.speed = swim_speed(uid_of(f));
        swimmers.push_back(std::move(s));
        ++index;
    }
    swim();
}

// Rebuilds the list for the side being viewed, tank or hold. A message takes the place of the tank
// count in the status line until the next call without one.
void AquariumView::refresh_list(const std::string& message) {
    while (fish_list->child_count() > 0) discarded_.push_back(fish_list->remove_child(fish_list->children().back().get()));
    const AquariumStock::Store st = store();
    const size_t in_tank = st.fish && st.fish->is_array() ? st.fish->size() : 0;
    const size_t in_hold = st.hold && st.hold->is_array() ? st.hold->size() : 0;
    status->set_text(message.empty() ? eng::format("水族馆 %d / %d", int64_t(in_tank), int64_t(AquariumStock::CAPACITY)) : message);
    mode_button->set_text(viewing_cargo ? eng::format("馆内 %d", int64_t(in_tank)) : eng::format("鱼舱 %d", int64_t(in_hold)));
    // The width is read only here, so a resize changes the columns at the next rebuild.
    fish_list->set_columns(size().x >= 750.0f ? 3 : 2);
    const json* list = viewing_cargo ? st.hold : st.fish;
    if (!list || !list->is_array() || list->empty()) {
        auto* empty = fish_list->add_child<eng::Label>(viewing_cargo ? "鱼舱暂无渔获" : "水族馆暂无鱼", "EmptyList");
        empty->set_font_color(Color::hex("#9fb8b0"));
        return;
    }
    for (const json& f : *list) {
        const std::string uid = uid_of(f);
        const std::string title = FC::catch_title(f);
        // Two lines: the catch title over what the button does (a button's own text is one line).
        auto* b = fish_list->add_child<eng::Button>("", "Fish_" + uid);
        b->set_custom_minimum_size(Vec2(180, 76));
        auto* pic = b->add_child<eng::TextureRect>(TradeArt::texture(this, FC::catch_icon(f)), "Picture");
        pic->set_anchors_preset(eng::LayoutPreset::LEFT_WIDE);
        pic->set_offset(eng::SIDE_LEFT, 8.0f);
        // Both sides hang on the left edge, making the picture 50 wide; the text column starts at
        // 66 and leaves a gap of 8.
        pic->set_offset(eng::SIDE_RIGHT, 58.0f);
        pic->set_offset(eng::SIDE_TOP, 8.0f);
        pic->set_offset(eng::SIDE_BOTTOM, -8.0f);
        pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        // Picture and labels let the pointer through so that a press anywhere on the tile reaches
        // the button beneath.
        pic->set_mouse_filter(MouseFilter::IGNORE);
        b->set_h_size_flags(SIZE_EXPAND_FILL);
        b->set_clip_contents(true);
        auto* lines = b->add_child<eng::VBoxContainer>("Lines");
        lines->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
        lines->set_offset(eng::SIDE_LEFT, 66.0f);
        lines->set_offset(eng::SIDE_RIGHT, -8.0f);
        lines->set_alignment(eng::BoxContainer::Alignment::CENTER);
        lines->set_mouse_filter(MouseFilter::IGNORE);
        auto* name = lines->add_child<eng::Label>(title, "Title");
        name->set_ellipsis(true);
        name->set_font_color(Color::hex(FC::catch_color(f)));
        name->set_mouse_filter(MouseFilter::IGNORE);
        auto* verb = lines->add_child<eng::Label>(viewing_cargo ? "放入" : "取回鱼舱", "Action");
        verb->set_font_color(Color::hex("#b8cfca"));
        verb->set_font_size(14);
        verb->set_mouse_filter(MouseFilter::IGNORE);
        b->set_focus_mode(FocusMode::NONE);
        b->set_tooltip_text(eng::format("%s · %.1f cm · %.2f kg", title, num(f, "length"), num(f, "weight")));
        // Captured with the uid, so the press moves the fish in the direction its label names.
        const bool into = viewing_cargo;
        b->pressed.connect(b, [this, uid, into] {
            AquariumStock::Store s = store();
            const std::string msg = AquariumStock::transfer(s, uid, into);
            // Runs after refusals too, which simply rebuilds the same state. The button itself is
            // replaced by the list rebuild that follows, and discarded_ keeps it alive until this
            // handler has returned.
            refresh_fish();
            refresh_list(msg);
        });
    }
}

void AquariumView::swim() {
    for (Swimmer& s : swimmers) {
        if (!s.model) continue;
        const double t = swim_clock * s.speed + s.phase;
        // An ellipse reaching 4.8 to each side and 1.6 in depth, with the height swinging between
        // -0.9 and 1.3. The factor 0.7 puts the rise and fall out of step with the laps, so
        // successive laps differ.
        s.model->set_position({float(4.8 * std::sin(t)), float(0.2 + 1.1 * std::sin(0.7 * t + s.phase)), float(1.6 * std::cos(t))});
        // The derivative of the x and z path gives the heading. At t = 0 the fish is at the front
        // moving along +x and yaw is 0; a quarter lap later it moves toward -z and yaw is a
        // quarter turn.
        const double tx = 4.8 * std::cos(t), tz = -1.6 * std::sin(t);
        double yaw = std::atan2(-tz, tx);
        // A negative nose marks a model whose head points along -x, which needs half a turn to
        // swim head first.
        if (s.nose < 0.0) yaw += 3.14159265358979;
        s.model->set_basis(eng::rotation_y(float(yaw)) * glm::mat3(s.scale));
        if (s.motion) s.motion->animate(swim_clock, 0.08);
    }
    if (stage) {
        stage->update_mode = eng::SubViewport::UpdateMode::ONCE;
        ++frames_requested;
    }
}

// Cancels each scroller above this view, so a two-finger pinch doesn't drag the page as well.
void AquariumView::stop_scrolling() {
    for (eng::Node* n = parent(); n; n = n->parent())
        if (auto* ts = dynamic_cast<TouchScroll*>(n)) ts->cancel();
}

bool AquariumView::over_tank(Vec2 screen) const {
    if (!tank || !is_visible_in_tree()) return false;
    if (!tank->global_rect().has_point(screen)) return false;
    // A part of the tank scrolled out of a clipping ancestor still lies in its rectangle but can't
    // be seen, so each such ancestor must contain the point too.
    for (const eng::Node* n = tank->parent(); n; n = n->parent())
        if (auto* c = dynamic_cast<const eng::Control*>(n); c && c->clip_contents() && !c->global_rect().has_point(screen))
            return false;
    return true;
}

void AquariumView::input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    if (!is_visible_in_tree()) {
        // Releases may go unnoticed while the view is hidden; a finger left in the map would later
        // pair with a new one as a false pinch.
        touches.clear();
        pinch_span = 0.0f;
        return;
    }
    const Vec2 p(ev.position.x, ev.position.y);
    if (ev.type == T::WHEEL && over_tank(p)) {
        if (ev.wheel.y > 0.0f) zoom_by(0.9f);
        else if (ev.wheel.y < 0.0f) zoom_by(1.1f);
        ev.handled = true;
        return;
    }
    if (ev.type == T::TOUCH) {
        // Any finger landing or lifting may change the pair, so the old distance is dropped;
        // comparing against it would make the zoom jump.
        pinch_span = 0.0f;
        // Only touches that begin on the tank are followed, but a release counts wherever it
        // happens.
        if (ev.pressed && over_tank(p)) touches[ev.index] = p;
        else if (!ev.pressed) touches.erase(ev.index);
        if (touches.size() >= 2) {
            stop_scrolling();
            auto it = touches.begin();
            const Vec2 a = it->second, b = (++it)->second;
            pinch_span = glm::length(a - b);
            // Claimed only with two fingers down, so a single finger can still scroll the page.
            ev.handled = true;
        }
        return;
    }
    if (ev.type == T::DRAG && touches.count(ev.index)) {
        touches[ev.index] = p;
        if (touches.size() < 2) return;
        auto it = touches.begin();
        const Vec2 a = it->second, b = (++it)->second;
        const float span = glm::length(a - b);
        // Spreading the fingers from 100 to 125 gives 0.8, a narrower view and thus a closer look.
        // Both spans must exceed the minimum, which also rules out a division by zero.
        if (span > PINCH_MIN && pinch_span > PINCH_MIN) zoom_by(pinch_span / span);
        // Each drag is measured from the one before, because zoom_by() multiplies the current
        // size.
        pinch_span = span;
        stop_scrolling();
        ev.handled = true;
    }
}

void AquariumView::process(double dt) {
    // Done first, even when hidden, so removed nodes are freed here and not inside the press
    // handlers that removed them.
    discarded_.clear();
    if (!is_visible_in_tree()) {
        touches.clear();
        pinch_span = 0.0f;
        return;
    }
    // Stands still while the view is hidden, so the fish resume where they were.
    swim_clock += dt;
    render_clock += dt;
    if (render_clock < FRAME_SECONDS) return;
    // Dropping the remainder means a long frame leads to one redraw, not a burst. The fish keep
    // their speed because their positions come from swim_clock.
    render_clock = 0.0;
    swim();
}

}  // namespace game
