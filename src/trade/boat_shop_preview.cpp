/*
 * Builds a small 3D stage with a boat on water, plus an engine test with mode buttons, a speed
 * readout and two sound loops. ready builds the controls once; from then on process runs each
 * frame and, while the preview is on screen, calls advance_preview and asks the stage for a fresh
 * picture at a limited rate. A mode sets only a target: speed moves towards it step by step, and
 * hull pitch, wake, engine pitch, loop mix and loudness all follow from that speed. Hiding the
 * preview or leaving the tree silences the loops.
 */
#include "trade/boat_shop_preview.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/boat_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/core/format.h"
#include "engine/core/input_event.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/widgets.h"
#include "shell/game_settings.h"
#include "world/boat_cabin.h"
#include "world/boat_exhaust.h"
#include "world/boat_fleet.h"

namespace game {

namespace {

constexpr float DEG = float(M_PI / 180.0);
// MODES, MODE_TEXTS and mode_buttons share one order, and the mode words also go into the button
// names ("CruisePreview").
constexpr const char* MODES[3] = {"cruise", "boost", "stopped"};
constexpr const char* MODE_TEXTS[3] = {"巡航试听", "加速预览", "停止"};

// Moves towards the target by at most step and lands on it without overshooting: from 0 to 10 with
// step 0.35 gives 0.35, from 9.9 gives 10. The step must not be negative, or the clamp bounds
// would cross.
double approach(double from, double to, double step) { return from + std::clamp(to - from, -step, step); }

std::string capitalised(std::string word) {
    if (!word.empty()) word[0] = char(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

// The angler rides along on the models; a boat for sale has none aboard.
bool angler_mesh(const std::string& name) {
    // Case and underscores are evened out first, so "Fisher_Coat" matches; the whole name must
    // then be equal, and a numbered variant would not match.
    std::string n;
    for (char c : name) n += c == '_' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
    return n == "fisher coat" || n == "fisher hood" || n == "hood shadow";
}

eng::MaterialRef flat(const char* hex, float roughness) {
    auto m = std::make_shared<eng::StandardMaterial>();
    const eng::Color c = eng::Color::hex(hex);
    m->albedo = {c.r, c.g, c.b, 1.0f};
    m->roughness = roughness;
    return m;
}

}  // namespace

BoatShopPreview::BoatShopPreview() : eng::VBoxContainer("BoatShopPreview") {}

BoatShopPreview::~BoatShopPreview() = default;

std::string BoatShopPreview::model_path(const std::string& id) {
    if (id == BoatCatalog::STARTER) return "assets/models/trawler.glb";
    return BoatFleet::boat_model_path(id);
}

// Any engine level above 0 gives the same quarter more. A base speed of 8 becomes 10, and the
// boost target then becomes 15.
double BoatShopPreview::cruise_speed() const {
    const double base = BoatCatalog::boat(boat_id).speed;
    return base * (engine_level > 0 ? 1.25 : 1.0);
}

double BoatShopPreview::target_speed() const {
    if (mode == "cruise") return cruise_speed();
    if (mode == "boost") return 1.5 * cruise_speed();
    return 0.0;
}

// The rate of change in speed per second. Stopping brakes harder than the fallback rates pull
// away: from 9 m/s the boat is at rest after 0.75 seconds.
double BoatShopPreview::acceleration() const {
    const BoatCatalog::BoatRecord& b = BoatCatalog::boat(boat_id);
    if (mode == "stopped") return 12.0;
    if (mode == "boost") return b.boost_acceleration.value_or(5.2);
    return b.acceleration.value_or(3.5);
}

// An override of 0 or more is used as it is; the settings value is held to 0 to 1, and 0.85 stands
// in when no settings are found.
double BoatShopPreview::effects_volume() const {
    if (volume_override >= 0.0) return volume_override;
    GameSettings* s = GameSettings::find(this);
    return s ? std::clamp(s->values.get_real("sfx_volume"), 0.0, 1.0) : 0.85;
}

void BoatShopPreview::ready() { build(); }

// Runs once. boat_id and engine_level are read here for the model, the sounds and the range of the
// speed bar, so a later change would not reach those.
void BoatShopPreview::build() {
    if (built_) return;
    built_ = true;
    set_custom_minimum_size({320.0f, 260.0f});
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_tooltip_text("拖动查看船体各个方向");
    set_separation(6);

    auto* buttons = add_child<eng::HBoxContainer>("Modes");
    buttons->set_separation(6);
    for (int i = 0; i < 3; ++i) {
        auto* b = buttons->add_child<eng::Button>(MODE_TEXTS[i], capitalised(MODES[i]) + "Preview");
        b->set_toggle_mode(true);
        b->set_custom_minimum_size({0.0f, 36.0f});
        b->set_h_size_flags(SIZE_EXPAND_FILL);
        const std::string m = MODES[i];
        b->pressed.connect(this, [this, m] { set_mode(m); });
        mode_buttons[i] = b;
    }
    readout = add_child<eng::Label>("", "Readout");
    readout->set_autowrap(true);
    readout->set_font_size(14);
    readout->set_font_color(eng::Color::hex("#cfded6"));
    speed_bar = add_child<eng::ProgressBar>("SpeedBar");
    speed_bar->show_percentage = false;
    speed_bar->set_custom_minimum_size({0.0f, 8.0f});
    speed_bar->set_min(0.0);
    // The lower bound keeps the bar from having an empty range if the speed is zero.
    speed_bar->set_max(std::max(0.01, 1.5 * cruise_speed()));

    build_stage();

    // A loop that fails to load is logged and its player stays without a stream; the rest of the
    // preview is still built.
    for (const char* word : {"cruise", "boost"}) {
        auto* p = add_child<eng::AudioPlayer>(capitalised(word) + "Audio");
        const std::string path = eng::format("assets/audio/engines/%s_%s.wav", boat_id, std::string(word));
        std::string err = "no asset library";
        eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
        std::shared_ptr<eng::AudioStream> s = loader           ? loader(path)
                                              : lib            ? eng::sounds::load(*lib, path, &err)
                                                               : nullptr;
        if (s) {
            // A private copy: looping it must not change the world's engine loop.
            s = s->copy();
            s->set_loop(eng::AudioStream::Loop::FORWARD, 0, 0);
            p->set_stream(s);
        } else {
            eng::log_error("boat preview: cannot load %s (%s)", path, err);
        }
        p->set_volume_db(-80.0f);
        (std::string(word) == "cruise" ? cruise_audio : boost_audio) = p;
    }
    // Comes after the players exist, so that stopping reaches them. The step of zero seconds then
    // fills the readout and places the wake without moving the boat.
    set_mode("stopped");
    advance_preview(0.0);
}

void BoatShopPreview::build_stage() {
    view = add_child<eng::Control>("View");
    view->set_custom_minimum_size({0.0f, 170.0f});
    view->set_h_size_flags(SIZE_EXPAND_FILL);
    view->set_mouse_filter(MouseFilter::STOP);
    view->set_cursor_shape(CursorShape::DRAG);
    view->set_tooltip_text("拖动查看船体各个方向");
    view->gui_input_signal.connect(this, [this](eng::InputEvent& ev) { view_input(ev); });
    // The stage keeps its own size whatever the list's width: the picture is scaled instead.
    view->resized.connect(this, [this] {
        // Keeps the view at 2:1 with a floor of 170: a width of 500 asks for 250, a width of 300
        // for 170. A new minimum can itself cause a resize, so changes up to half a pixel are
        // ignored and the exchange settles.
        const float h = std::max(170.0f, std::floor(view->size().x * float(VIEW_HEIGHT) / float(VIEW_WIDTH)));
        if (std::abs(view->custom_minimum_size().y - h) > 0.5f) view->set_custom_minimum_size({0.0f, h});
    });
    auto sv = std::make_unique<eng::SubViewport>("PreviewStage");
    sv->set_own_world(true);
    sv->set_size({VIEW_WIDTH, VIEW_HEIGHT});
    sv->msaa = VIEW_MSAA;
    // The stage starts undrawn; process requests single pictures while the preview is visible.
    sv->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    auto env = std::make_shared<eng::Environment>();
    env->background = eng::Environment::Background::CLEAR_COLOR;
    const eng::Color teal = eng::Color::hex("#17383a");
    env->clear_color = {teal.r, teal.g, teal.b, 1.0f};
    const eng::Color sage = eng::Color::hex("#c9dcc4");
    env->ambient_color = {sage.r, sage.g, sage.b};
    env->ambient_energy = 0.8f;
    env->ambient_sky_contribution = 0.0f;
    env->tonemap = eng::Environment::Tonemap::FILMIC;
    sv->environment = env;
    stage = view->adopt(std::move(sv));
    picture = view->add_child<eng::TextureRect>(stage->texture(), "Picture");
    picture->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    picture->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    picture->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    // The picture covers the whole view, so it must let the mouse through for drags to reach the
    // view beneath.
    picture->set_mouse_filter(MouseFilter::IGNORE);

    auto* sun = stage->add_child<eng::DirectionalLight3D>("Sun");
    sun->set_rotation(glm::vec3(-45.0f, -35.0f, 0.0f) * DEG);
    sun->energy = 1.4f;

    auto* water = stage->add_child<eng::MeshInstance3D>("Water");
    water->set_mesh(eng::primitives::make_mesh(eng::primitives::plane({200.0f, 200.0f}), flat("#2b6d70", 0.8f)));

    // Two nodes split the motion: the turntable carries the yaw from drags and idle turning, the
    // hull carries pitch and roll, so neither overwrites the other. The wake hangs from the
    // turntable, turning with the boat but not tilting with it.
    turntable = stage->add_child<eng::Node3D>("Turntable");
    turntable->set_rotation({0.0f, float(yaw_), 0.0f});
    hull = turntable->add_child<eng::Node3D>("Hull");
    std::string err = "no asset library";
    eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
    const std::string path = model_path(boat_id);
    std::unique_ptr<eng::Node3D> model = lib && !path.empty() ? lib->instantiate(path, &err) : nullptr;
    if (model) {
        model->set_name("BoatModel");
        eng::Node3D* m = hull->adopt(std::move(model));
        boat_cabin::remodel(*m);
        // Walks the tree after remodel, so the names are checked on the nodes as remodel left
        // them.
        for (eng::Node3D* n : nodes_under(*m))
            if (angler_mesh(n->name())) n->set_visible(false);
    } else {
        eng::log_error("boat preview: cannot load %s (%s)", path, err);
    }
    hull->set_scale(boat_cabin::MODEL_SCALE);

    // All strips share this one mesh; only their position, length and visibility differ.
    const eng::MeshRef foam = eng::primitives::make_mesh(eng::primitives::box({0.12f, 0.012f, 0.8f}), flat("#e4f1ea", 0.6f));
    for (int i = 0; i < WAKE_STRIPS; ++i) {
        auto* strip = turntable->add_child<eng::MeshInstance3D>(eng::format("Wake%d", int64_t(i)));
        strip->set_mesh(foam);
        strip->set_visible(false);
        wake[size_t(i)] = strip;
    }

    camera = stage->add_child<eng::Camera3D>("PreviewCamera");
    camera->fov = 34.0f;
    camera->set_transform(eng::Transform3D::looking_at({9.0f, 7.0f, -14.0f}, {0.0f, 1.65f, 0.0f}));
    camera->make_current();
}

// An unknown word counts as stopped. The buttons are updated without a signal, so this does not
// call itself again. Stopping cuts the sound at once but leaves speed alone: advance_preview lets
// the boat slow down over the following frames.
void BoatShopPreview::set_mode(const std::string& value) {
    mode = value == "cruise" || value == "boost" ? value : "stopped";
    for (int i = 0; i < 3; ++i)
        if (mode_buttons[i]) mode_buttons[i]->set_pressed_no_signal(mode == MODES[i]);
    if (mode == "stopped") {
        for (eng::AudioPlayer* p : {cruise_audio, boost_audio})
            if (p) {
                p->stop();
                p->set_volume_db(-80.0f);
            }
        boost_mix = 0.0;
        engine_pitch = REST_PITCH;
    }
}

// Turns a linear gain into decibels on top of the boat's own level: 0.5 adds about -6 dB. Gains up
// to 0.001 stop the player, which also keeps zero out of the logarithm.
void BoatShopPreview::drive_loop(eng::AudioPlayer* player, double gain) {
    if (!player) return;
    if (gain <= 0.001) {
        player->set_volume_db(-80.0f);
        if (player->is_playing()) player->stop();
        return;
    }
    player->set_volume_db(float(BoatExhaust::hull_gain_db(boat_id) + 20.0 * std::log10(gain)));
    player->set_pitch(float(engine_pitch));
    if (!player->is_playing()) player->play();
}

// Speed is settled first because everything after it is derived from it. A delta of zero is
// allowed and refreshes the display without moving the boat.
void BoatShopPreview::advance_preview(double delta) {
    elapsed += delta;
    const double cruise = std::max(0.01, cruise_speed());
    const double target = target_speed();
    speed = approach(speed, target, acceleration() * delta);
    water_distance += speed * delta;
    const double ratio = speed / cruise;

    if (hull) {
        // The exponential form closes the same share of the gap over a given time at any frame
        // rate, about 63% in a third of a second. At boost speed the pitch settles at -0.0525
        // radians.
        hull_pitch_ += (-0.035 * std::clamp(ratio, 0.0, 1.5) - hull_pitch_) * (1.0 - std::exp(-3.0 * delta));
        hull->set_rotation({float(hull_pitch_), 0.0f, float(std::sin(1.7 * elapsed) * 0.005 * ratio)});
    }
    for (int i = 0; i < WAKE_STRIPS; ++i) {
        eng::Node3D* strip = wake[size_t(i)];
        if (!strip) continue;
        strip->set_visible(speed > 0.1);
        // Wraps each strip into a 14-unit loop; the second fmod keeps the result from being
        // negative. With 3 units travelled, strip 15 stands at 3 + 12 = 15, which wraps to 1 and
        // puts it at z = -3. Strips drift towards +z and spread outwards as d grows.
        const double d = std::fmod(std::fmod(water_distance + 0.8 * i, 14.0) + 14.0, 14.0);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        strip->set_position({side * float(1.8 + 0.13 * d), 0.035f, float(d - 4.0)});
        strip->set_scale({1.0f, 1.0f, float(0.7 + 0.7 * ratio)});
    }

    // Pulling away to cruise also uses the boost loop until 70% of cruising speed. The mix needs
    // about 0.7 seconds to swing fully across.
    const bool harder = mode == "boost" || (mode == "cruise" && ratio < 0.7);
    boost_mix = approach(boost_mix, harder ? 1.0 : 0.0, 1.4 * delta);
    // The pitch aims between REST_PITCH at rest and 1.05 at boost speed, about 0.99 when cruising,
    // and gets there gradually.
    engine_pitch = approach(engine_pitch, REST_PITCH + (1.05 - REST_PITCH) * std::clamp(ratio / 1.5, 0.0, 1.0),
                            0.16 * delta);

    const double volume = effects_volume();
    // Loudness starts at 0.22 when a test begins, reaches 0.74 at cruising speed and 1.0 at boost
    // speed. Stopped gives zero even while the boat is still slowing.
    const double throttle = mode == "stopped" ? 0.0 : std::clamp(0.22 + 0.52 * ratio, 0.0, 1.0);
    drive_loop(cruise_audio, volume * throttle * (1.0 - boost_mix));
    drive_loop(boost_audio, volume * throttle * boost_mix);

    if (readout) {
        const char* word = mode == "cruise" ? "巡航" : mode == "boost" ? "加速" : "静态查看";
        readout->set_text(eng::format("%s · %.1f / %.1f m/s%s%s", std::string(word), speed, target,
                                      std::string(engine_level > 0 ? " · 已含引擎改装" : " · 标准引擎"),
                                      std::string(volume <= 0.001 ? " · 音效已静音" : "")));
    }
    if (speed_bar) speed_bar->set_value(speed);
}

void BoatShopPreview::view_input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
        dragging = ev.pressed;
        ev.handled = true;
    } else if (ev.type == T::MOUSE_MOTION && dragging) {
        // A drag of 100 pixels to the side turns the boat by 1.2 radians.
        yaw_ += DRAG_RATE * ev.relative.x;
        if (turntable) turntable->set_rotation({0.0f, float(yaw_), 0.0f});
        ev.handled = true;
    }
}

void BoatShopPreview::process(double dt) {
    if (!built_) return;
    const bool shown = is_visible_in_tree();
    // The mode is reset once, on the frame the preview disappears, so a running test does not
    // resume when it is shown again.
    if (!shown) {
        if (was_shown_) set_mode("stopped");
        was_shown_ = false;
        if (stage) stage->update_mode = eng::SubViewport::UpdateMode::DISABLED;
        return;
    }
    was_shown_ = true;
    // turn adds up over the life of the preview and is not reset, so the idle show ends after six
    // seconds in all, 1.5 radians. The last step is shortened to end exactly on the limit.
    if (!dragging && mode == "stopped" && turn < IDLE_TURN_SECONDS) {
        const double step = std::min(dt, IDLE_TURN_SECONDS - turn);
        turn += step;
        yaw_ += IDLE_TURN_RATE * step;
        if (turntable) turntable->set_rotation({0.0f, float(yaw_), 0.0f});
    }
    advance_preview(dt);
    // The stage costs a whole 3D pass: at most thirty a second, and only while on screen.
    draw_clock_ += dt;
    // The small tolerance lets two frames of a sixtieth count as a thirtieth despite rounding. A
    // long frame asks for one picture, not several to catch up.
    if (stage && draw_clock_ >= 1.0 / DRAW_RATE - 1e-6) {
        draw_clock_ = std::fmod(draw_clock_, 1.0 / DRAW_RATE);
        stage->update_mode = eng::SubViewport::UpdateMode::ONCE;
    }
}

void BoatShopPreview::exit_tree() {
    for (eng::AudioPlayer* p : {cruise_audio, boost_audio})
        if (p) p->stop();
    eng::VBoxContainer::exit_tree();
}

}  // namespace game
