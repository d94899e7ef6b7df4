/*
 * Plays the opening as six timed shots over a halted, undrawn world and then hands control back.
 * setup remembers the world's switches and builds a separate 3D view, the sets and the overlay;
 * frame_update then advances the clock, and sample derives the picture from it, with stage_shot
 * placing scenery and camera and OpeningMotion the people. The end comes by time or through
 * request_finish and its fade. Both lead to finish, which restores the world and starts the
 * curtain's lift, after which the node frees itself. Leaving the tree early restores the world
 * too.
 */
#include "rescue/opening_film.h"

#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "rescue/film_stage.h"
#include "sea/shore_audio.h"
#include "shell/game_settings.h"
#include "shell/menu_art.h"
#include "world/world.h"

namespace game {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float DEG = PI / 180.0f;
using glm::vec3;

using film_stage::matte;
using film_stage::mesh;
using film_stage::rgb;
using film_stage::smooth;
vec3 mix3(const vec3& a, const vec3& b, double w) { return film_stage::lerp(a, b, w); }

// Subtitle groups, one per shot (shot 1's are the letter's lines, after its lead-in).
const std::array<std::vector<const char*>, 6> WORDS = {{
    {"城市的灯熄了又亮，我的夜晚总是比别人长一点。", "屏幕上的表格永远做不完，窗外的雨也一样。"},
    {"信上写：孩子，岛上的风还记得你小时候的样子。", "旧港号还泊在码头，船舱里的网我都替你补好了。",
     "回来吧，把日子还给自己。——爷爷"},
    {"我只收拾了一只箱子。", "剩下的，就留给这座城市吧。"},
    {"早班船往群岛开去，海一点点变成爷爷说过的颜色。", "海鸥追着船尾，像是在给我带路。"},
    {"老玉米：你爷爷走之前，把这把钥匙交给了我。", "老玉米：船和岛上的日子，从今天起都是你的了。"},
    {"爷爷的旧港号，就停在那里，像在等我很久了。", "我终于回家了。"},
}};

const char* const LETTER_TEXT =
    "孩子：\n\n岛上的风还是老样子，\n码头边的灯每晚都亮着。\n\n"
    "旧港号我一直替你照看，\n船漆补过，网也补好了。\n\n"
    "城里累了，就回来吧，\n把日子还给海风。\n\n——爷爷";

}  // namespace

const std::array<const char*, 6> OpeningFilm::PLACES = {
    "城市 · 深夜", "一封没有日期的信", "把日子还给自己", "开往rado的早班船", "家园小岛 · 老玉米",
    "家 · 爷爷的旧港号"};
const char* const OpeningFilm::LEAD_IN = "我合上电脑，把它推到一边，展开了爷爷寄来的那封信。";

// A time equal to a cut already belongs to the next shot, and times past the last cut stay in shot
// 5, so the result can index the per-shot tables directly.
int OpeningFilm::shot_at(double t) {
    for (int i = 0; i < 6; ++i)
        if (t < CUTS[size_t(i) + 1]) return i;
    return 5;
}

// Returns -1 for the lead-in of shot 1, which subtitle_text turns into LEAD_IN. After the reveal
// at 8.0 each letter line lasts 2.65 s: local 11.0 gives floor(3.0 / 2.65) = 1, the second line,
// and the last one then stays.
int OpeningFilm::subtitle_index(int shot, double local) {
    if (shot == 1) {
        if (local < OpeningMotion::LETTER_REVEAL) return -1;
        return std::min(2, int(std::floor((local - OpeningMotion::LETTER_REVEAL) / 2.65)));
    }
    const int n = int(WORDS[size_t(shot)].size());
    const double p = std::clamp(local / span(shot), 0.0, 1.0);
    // The lines share the shot equally. At p = 1 the floor gives n, one past the end, so the
    // minimum keeps the last line.
    return std::min(n - 1, int(std::floor(p * n)));
}

double OpeningFilm::subtitle_alpha(int shot, double local) {
    const double s = span(shot);
    // Fades in over 0.6 s and out over the last 0.5 s of the shot. The letter's first line gets
    // its own fade from 0 at the reveal, because it replaces the lead-in in the middle of the
    // shot.
    double a = smooth(0.0, 0.6, local) * (1.0 - smooth(s - 0.5, s, local));
    if (shot == 1 && local >= OpeningMotion::LETTER_REVEAL)
        a *= smooth(0.0, 0.5, local - OpeningMotion::LETTER_REVEAL);
    return a;
}

std::string OpeningFilm::subtitle_text(int shot, double local) {
    const int i = subtitle_index(shot, local);
    return i < 0 ? LEAD_IN : WORDS[size_t(shot)][size_t(i)];
}

// Black at both ends of a shot and clear between, with 0.55 s for each fade, so neighbouring shots
// meet in black and the change of set is hidden.
double OpeningFilm::curtain_alpha(int shot, double local) {
    const double s = span(shot);
    return std::max(1.0 - smooth(0.0, 0.55, local), smooth(s - 0.55, s, local));
}

OpeningFilm::Lighting OpeningFilm::lighting(int shot) {
    if (shot <= 1) return {0.5f, 0.48f, "#a5bccb", "#263e59", "#526476"};
    if (shot == 2) return {0.5f, 0.72f, "#ffe2b8", "#81abc2", "#e6d9b8"};
    return {1.25f, 0.72f, "#ffe2b8", "#81abc2", "#e6d9b8"};
}

OpeningFilm::OpeningFilm() : eng::CanvasLayer(LAYER, NODE_NAME) {}

// The world is put back on leaving the tree; by destruction the world may be half gone.
OpeningFilm::~OpeningFilm() = default;

void OpeningFilm::exit_tree() {
    // Removed with its world (or replaced): the world gets its switches back, nothing is saved.
    restore_world();
    eng::CanvasLayer::exit_tree();
}

void OpeningFilm::setup(World& host, bool arrival, std::function<void()> save) {
    world_.reset(&host);
    new_arrival = arrival;
    save_ = std::move(save);
    // The switches are read before they are overwritten below; restore_world writes these values
    // back. The menu state may come from either of two places, so both are asked.
    previous_physics_ = host.fixed_step_enabled();
    previous_hud_ = host.hud.root ? host.hud.root->is_visible() : true;
    previous_menu_ = host.voyage.menu_active || host.get_meta_as<bool>("menu_active", false);
    previous_3d_ = host.draw_3d;
    host.set_flag("menu_active", true);
    host.set_fixed_step(false);
    if (host.hud.root) host.hud.root->hide();
    host.draw_3d = false;
    // The story's automatic letter is not built yet; nothing to hold off.
    build_view();
    build_sets();
    // Comes after build_sets, which fills cast and city, and before the first sample, which
    // already poses the actors.
    motion.setup(cast, city);
    build_ui();
    sea_sound_ = add_child<eng::AudioPlayer>("SeaSound");
    // Starts at the silent end of the range; frame_update raises it when the sea shots begin.
    sea_sound_->set_volume_db(-80.0f);
    if (auto stream = ShoreAudio::loop_stream(eng::AssetLibrary::of(&host))) {
        sea_sound_->set_stream(stream);
        sea_sound_->play();
    }
    // The layout touches the bars, labels and curtain, so it needs build_ui to be done. Sampling
    // time 0 then gives the first frame a complete picture.
    resize();
    sample(0.0);
}

eng::Node3D* OpeningFilm::model(const std::string& id, eng::Node3D* parent) {
    eng::AssetLibrary* lib = eng::AssetLibrary::of(world_.get() ? static_cast<eng::Node*>(world_.get()) : this);
    std::string err;
    // A bare id such as "ferry" becomes assets/models/opening/ferry.glb, while an id with a slash
    // is taken as a full path.
    const std::string path = id.find('/') != std::string::npos ? id : "assets/models/opening/" + id + ".glb";
    std::unique_ptr<eng::Node3D> n = lib ? lib->instantiate(path, &err) : nullptr;
    if (!n) {
        eng::log_error("opening film: cannot load %s: %s", path, err);
        // A failed load still yields an empty node under the parent, so callers can place it and
        // search it without a null check. Parts looked up inside it are then absent and end up as
        // null in the cast.
        return parent->add_child<eng::Node3D>(id);
    }
    return parent->adopt(std::move(n));
}

void OpeningFilm::build_view() {
    root = add_child<eng::Control>("FilmRoot");
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // The full-size root stops the mouse, so clicks beside the skip button do not go through to
    // what lies below. finish turns this off again.
    root->set_mouse_filter(eng::Control::MouseFilter::STOP);
    root->set_theme(MenuArt::theme());
    picture_ = root->add_child<eng::ViewportContainer>("FilmPicture");
    picture_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    picture_->set_opaque(true);
    auto sv = std::make_unique<eng::SubViewport>("FilmView");
    // The film's stage, sun and environment live in their own 3D world and do not mix with the
    // game's scene.
    sv->set_own_world(true);
    sv->msaa = 0;
    sv->update_mode = eng::SubViewport::UpdateMode::ALWAYS;
    env_ = std::make_shared<eng::Environment>();
    env_->background = eng::Environment::Background::SKY;
    env_->ground_bottom_color = rgb("#345e6c");
    env_->sun_disc_size = 8.0f * DEG * 0.25f;
    env_->ambient_color = rgb("#acc4d0");
    env_->ambient_sky_contribution = 0.0f;
    env_->tonemap = eng::Environment::Tonemap::FILMIC;
    env_->exposure = 1.05f;
    env_->fxaa = true;
    sv->environment = env_;
    view = picture_->adopt(std::move(sv));
    picture_->set_sub_viewport(view);
    stage_ = view->add_child<eng::Node3D>("Stage");
    camera_ = stage_->add_child<eng::Camera3D>("FilmCamera");
    camera_->near = 0.05f;
    camera_->far = 240.0f;
    camera_->make_current();
    sun_ = stage_->add_child<eng::DirectionalLight3D>("Sun");
    sun_->set_rotation(vec3(-37.0f, -38.0f, 0.0f) * DEG);
    sun_->shadow_enabled = true;
    sun_->shadow_max_distance = 70.0f;
    // Taken once, after the rotation is set. The shots change the sun's colour, energy and shadow
    // reach but not its angle; code that turns the sun must update this as well.
    env_->sun_direction = -sun_->global_transform().basis[2];
}

void OpeningFilm::build_sets() {
    city = stage_->add_child<eng::Node3D>("City");
    eng::Node3D* room = model("city_room", city);
    // The lid and screen are nodes inside the room model, found by name. The casts replace a
    // missing or differently typed node with null, which the choreography tolerates.
    cast.laptop = dynamic_cast<eng::Node3D*>(room->find_child("LaptopLid"));
    cast.laptop_screen = dynamic_cast<eng::Node3D*>(room->find_child("LaptopScreen"));
    cast.city_person = model("traveler", city);
    cast.letter = model("letter", city);
    cast.letter_writing = dynamic_cast<eng::Node3D*>(cast.letter->find_child("LetterWriting"));
    // A child of the letter, so the text travels with the sheet. It sits 0.013 above the height at
    // which the hands grip the paper and is turned a quarter about X to lie flat, facing up.
    letter_text_ = cast.letter->add_child<eng::Label3D>("LetterText");
    eng::TextStyle ink;
    ink.font_size = 26;
    ink.color = glm::vec4(rgb("#594b38"), 1.0f);
    letter_text_->set_style(ink);
    letter_text_->set_text(LETTER_TEXT);
    letter_text_->pixel_size = 0.001f;
    letter_text_->billboard = false;
    letter_text_->set_position(vec3(0.03f, 0.078f + 0.013f, 0.19f));
    letter_text_->set_basis(eng::rotation_x(-PI / 2.0f));
    eng::Node3D* envelope = model("envelope", city);
    envelope->set_position(vec3(-0.65f, 0.94f, 0.1f));
    cast.case_prop = model("suitcase", city);
    auto* lamp = city->add_child<eng::OmniLight3D>("DeskLamp");
    lamp->set_position(vec3(-0.72f, 1.49f, -0.39f));
    lamp->color = rgb("#ffcd89");
    lamp->energy = 1.2f;
    lamp->range = 3.0f;
    auto* room_light = city->add_child<eng::OmniLight3D>("RoomLight");
    room_light->set_position(vec3(1.7f, 2.95f, 1.3f));
    room_light->color = rgb("#efd8b1");
    room_light->energy = 0.8f;
    room_light->range = 7.0f;
    room_light->shadow_enabled = true;
    // Rain behind the window: thin falling streaks, placed from the film time.
    eng::Node3D* rain = city->add_child<eng::Node3D>("Rain");
    auto drop_mat = matte("#9fb4c8");
    // The drops get no position here; sample places them by their order among the children, so
    // this node should hold nothing but drops.
    for (int i = 0; i < 40; ++i) {
        auto* d = mesh(rain, "Drop", eng::primitives::box(vec3(0.012f, 0.16f, 0.012f)), drop_mat);
        d->set_meta("seed", int64_t(i));
    }

    sea = stage_->add_child<eng::Node3D>("Sea");
    // The staged films' swelling sea with its moving flecks, not a flat dark floor.
    sea_water_ = std::make_shared<eng::ShaderMaterial>();
    sea_water_->shader = "film_sea.glsl";
    sea_water_->cull = eng::CullMode::DISABLED;
    sea_water_->casts_shadow = false;
    sea_water_->set_param("film_time", 0.0f);
    sea_water_->set_param("daylight", 1.0f);
    sea_plane_ = mesh(sea, "SeaSurface", eng::primitives::plane({340.0f, 340.0f}, 80, 80), sea_water_);
    // The island, the dock, its two people, the key and the old boat hang under one node, which
    // lets stage_shot move the whole shore at once.
    coast_ = sea->add_child<eng::Node3D>("Coast");
    eng::Node3D* island = model("home_coastal_life", coast_);
    // The island's berth lies a little off the dock the actors stand on.
    island->set_position(vec3(-3.0f, 0.0f, -6.0f));
    eng::Node3D* dock = coast_->add_child<eng::Node3D>("FilmDock");
    // The planks are 0.12 thick and centred at 0.66, so their top is at 0.72, the height at which
    // the choreography stands the two people. Change both together.
    mesh(dock, "Planks", eng::primitives::box(vec3(5.2f, 0.12f, 2.2f)), matte("#8a6a48"))
        ->set_position(vec3(0.4f, 0.66f, 2.0f));
    for (float x : {-2.0f, 0.4f, 2.8f})
        mesh(dock, "Pile", eng::primitives::cylinder(0.12f, 0.12f, 2.0f, 8), matte("#5a4432"))
            ->set_position(vec3(x, -0.3f, 3.0f));
    cast.traveler = model("traveler", coast_);
    cast.elder = model("elder", coast_);
    cast.key_prop = model("key", coast_);
    old_boat_ = model("assets/models/trawler.glb", coast_);
    old_boat_->set_position(vec3(3.35f, 0.0f, 1.7f));
    // Matches on part of the name, so variants with a prefix or suffix are hidden too.
    for (eng::Node* n : old_boat_->find_children("*"))
        if (auto* m = dynamic_cast<eng::Node3D*>(n))
            if (m->name().find("Fisher") != std::string::npos || m->name().find("Hood") != std::string::npos)
                m->hide();
    ferry_ = model("ferry", sea);
    // Parented to the ferry, so this person rides its bobbing and rolling with no extra code.
    cast.deck_person = model("traveler", ferry_);
    for (size_t i = 0; i < gulls_.size(); ++i) gulls_[i] = model("gull", sea);
    auto cloud_mat = matte("#eee5cd");
    for (size_t i = 0; i < clouds_.size(); ++i) {
        clouds_[i] = mesh(sea, "Cloud", eng::primitives::sphere(0.5f, 1.0f, 10, 5), cloud_mat);
        // The remainders vary the sizes without random numbers: cloud 4 gets (5, 1.4, 2.5) * 2 =
        // (10, 2.8, 5).
        clouds_[i]->set_scale(vec3(4.0f + float(i % 3), 1.4f + float(i % 2), 2.5f) * 2.0f);
    }
    auto wake_mat = matte("#a7c7bc");
    for (size_t i = 0; i < wakes_.size(); ++i)
        wakes_[i] = mesh(sea, "Wake", eng::primitives::sphere(0.5f, 1.0f, 8, 3), wake_mat);
}

void OpeningFilm::build_ui() {
    auto bar = [&](const char* name) {
        auto* r = root->add_child<eng::ColorRect>(eng::Color(0.0f, 0.0f, 0.0f, 0.92f), name);
        r->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
        return r;
    };
    auto text = [&](int size, const eng::Color& c) {
        auto* l = root->add_child<eng::Label>("");
        l->set_font_size(size);
        l->set_font_color(c);
        l->set_shadow(eng::Color(0.0f, 0.0f, 0.0f, 0.8f), eng::Vec2(0.0f, 2.0f));
        l->set_autowrap(true);
        l->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
        return l;
    };
    top_bar_ = bar("TopBar");
    bottom_bar_ = bar("BottomBar");
    location = text(16, eng::Color::hex("#e9dfc6"));
    subtitle = text(22, eng::Color::hex("#fff8e8"));
    subtitle->set_horizontal_alignment(eng::HAlign::CENTER);
    hint = text(12, eng::Color::hex("#b9b3a4"));
    hint->set_horizontal_alignment(eng::HAlign::CENTER);
    title = root->add_child<eng::VBoxContainer>("TitleCard");
    title->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* name = title->add_child<eng::Label>("澪 舟");
    name->set_font_size(70);
    name->set_font_color(eng::Color::hex("#fff6df"));
    name->set_shadow(eng::Color(0.0f, 0.0f, 0.0f, 0.7f), eng::Vec2(0.0f, 3.0f));
    name->set_horizontal_alignment(eng::HAlign::CENTER);
    auto* tag = title->add_child<eng::Label>("把日子，还给海风。");
    tag->set_font_size(20);
    tag->set_font_color(eng::Color::hex("#f1e6c8"));
    tag->set_shadow(eng::Color(0.0f, 0.0f, 0.0f, 0.7f), eng::Vec2(0.0f, 2.0f));
    tag->set_horizontal_alignment(eng::HAlign::CENTER);
    skip_button = root->add_child<eng::Button>("跳过序章");
    skip_button->pressed.connect(this, [this] { request_finish(); });
    // Added after the other controls, to cover them, and it ignores the mouse so that the skip
    // button still gets its clicks.
    black = root->add_child<eng::ColorRect>(eng::Color(0.0f, 0.0f, 0.0f, 1.0f), "Curtain");
    black->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    root->resized.connect(this, [this] { resize(); });
}

void OpeningFilm::resize() {
    // Can be called before the overlay exists and then does nothing. Sizes are held at 1 or more
    // so that a collapsed window does not lead to an empty view.
    if (!root) return;
    const float w = std::max(1.0f, root->size().x), h = std::max(1.0f, root->size().y);
    picture_->set_position(eng::Vec2(0.0f));
    picture_->set_size(eng::Vec2(w, h));
    const int n = divisor(int(w));
    picture_->set_view_scale(1.0f / float(n));
    // The view is drawn at a whole fraction of the window and scaled up by the container: a
    // divisor of 2 turns 1280 by 720 into 640 by 360. Only a divisor of 1 sets into_window.
    view->set_size(glm::ivec2(std::max(1, int(w) / n), std::max(1, int(h) / n)));
    view->into_window = n == 1;
    float scale = 1.0f;
    int tier = 2;
    // Without a world or its settings, the defaults above apply: full scale and the edge filter
    // on.
    if (const GameSettings* s = world_.get() ? GameSettings::find(world_.get()) : nullptr) {
        scale = float(s->values.get_real("scale"));
        tier = int(s->values.get_int("quality"));
    }
    env_->render_scale = std::clamp(scale, 0.65f, 1.0f);
    // As the world's own view: the edge filter costs more than three flat passes on this
    // renderer, a price the lowest tier does not pay.
    env_->fxaa = tier > 0;
    top_bar_->set_position(eng::Vec2(0.0f));
    top_bar_->set_size(eng::Vec2(w, 52.0f));
    bottom_bar_->set_position(eng::Vec2(0.0f, h - 110.0f));
    bottom_bar_->set_size(eng::Vec2(w, 110.0f));
    location->set_position(eng::Vec2(28.0f, 17.0f));
    location->set_size(eng::Vec2(std::max(0.0f, w - 220.0f), 28.0f));
    skip_button->set_position(eng::Vec2(w - 145.0f, 8.0f));
    skip_button->set_size(eng::Vec2(125.0f, 38.0f));
    // The subtitle spans h - 96 to h - 31 and the hint h - 26 to h - 6, so both stay inside the
    // 110 high bottom bar without touching.
    subtitle->set_position(eng::Vec2(38.0f, h - 96.0f));
    subtitle->set_size(eng::Vec2(std::max(0.0f, w - 76.0f), 65.0f));
    subtitle->set_font_size(subtitle_font(int(w)));
    hint->set_position(eng::Vec2(15.0f, h - 26.0f));
    hint->set_size(eng::Vec2(std::max(0.0f, w - 30.0f), 20.0f));
    title->set_position(eng::Vec2(0.55f * w, 0.28f * h));
    title->set_size(eng::Vec2(0.4f * w, 150.0f));
    black->set_position(eng::Vec2(0.0f));
    black->set_size(eng::Vec2(w, h));
}

void OpeningFilm::input(eng::InputEvent& ev) {
    // Once finished, keys are left unhandled, so the player can already act while the curtain
    // lifts.
    if (finished || ev.type != eng::InputEvent::Type::KEY || ev.echo) return;
    // Nothing of the game hears a key while the film runs.
    ev.handled = true;
    if (!ev.pressed || ending) return;
    if (ev.physical == eng::key::SPACE) request_finish();
    else if (ev.physical == 'P') paused = !paused;
}

void OpeningFilm::request_finish() {
    // The button, the space key and repeated presses all come through here; this check keeps a
    // second request from restarting the fade.
    if (ending || finished) return;
    ending = true;
    end_clock = 0.0;
    // sample hides the curtain while it is clear, so it must be shown again before the fade can be
    // seen.
    black->show();
    if (skip_button) skip_button->set_disabled(true);
}

void OpeningFilm::frame_update(double dt) {
    // A value of 0 or more means finish has run and the lift is under way, so this branch comes
    // before the test of finished. The -2.0 below ends the phase, and queue_free is not asked for
    // again in later frames.
    if (reveal_clock_ >= 0.0) {
        // After the finish: the curtain lifts off the running world, then the film goes.
        reveal_clock_ += dt;
        if (black) black->color.a = float(std::max(0.0, 1.0 - reveal_clock_ / REVEAL_FADE));
        if (reveal_clock_ >= REVEAL_FADE) {
            reveal_clock_ = -2.0;
            queue_free();
        }
        return;
    }
    if (finished) return;
    double sfx = 1.0;
    if (const GameSettings* s = world_.get() ? GameSettings::find(world_.get()) : nullptr)
        sfx = s->values.get_real("sfx_volume");
    // The volume setting is turned into decibels: 0.5 adds about -6 to the -23. The lower bound of
    // 0.0001 avoids the logarithm of zero. Pausing or skipping sends the target to -80.
    const double target = (shot >= 3 && !paused && !ending) ? -23.0 + 20.0 * std::log10(std::max(0.0001, sfx)) : -80.0;
    const double step = 35.0 * dt;
    // Moves at most 35 dB per second and stops at the target, so the sea rises from -80 to -23 in
    // about 1.6 s. It runs before the ending branch, so the sound also falls during a skip.
    sea_db_ = sea_db_ < target ? std::min(target, sea_db_ + step) : std::max(target, sea_db_ - step);
    if (sea_sound_) sea_sound_->set_volume_db(float(sea_db_));
    // The skip fade does not call sample, so the picture holds still under the darkening curtain.
    if (ending) {
        end_clock += dt;
        black->color.a = float(smooth(0.0, SKIP_FADE, end_clock));
        if (end_clock >= SKIP_FADE) finish();
        return;
    }
    if (!paused) elapsed = std::min(LENGTH, elapsed + dt);
    // Also runs while paused, with an unchanged time, so that the hint text follows the pause.
    sample(elapsed);
    if (elapsed >= LENGTH) finish();
}

// progress is eased here, so callers pass the plain 0 to 1 share of the shot.
void OpeningFilm::framing(const vec3& from, const vec3& to, const vec3& focus, double progress, float fov) {
    const vec3 at = mix3(from, to, smooth(0.0, 1.0, progress));
    camera_->fov = fov;
    camera_->look_at_from_position(at, focus);
}

// Sets scenery, people, text and light for a given time without building on the previous frame's
// poses, so times may be sampled in any order.
void OpeningFilm::sample(double time) {
    elapsed = std::clamp(time, 0.0, LENGTH);
    shot = shot_at(elapsed);
    const double local = elapsed - CUTS[size_t(shot)], s = span(shot);
    const double p = std::clamp(local / s, 0.0, 1.0);
    city->set_visible(shot <= 2);
    sea->set_visible(shot >= 3);
    if (sea_water_) sea_water_->set_param("film_time", float(elapsed));
    location->set_text(PLACES[size_t(shot)]);
    subtitle->set_text(subtitle_text(shot, local));
    subtitle->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, float(subtitle_alpha(shot, local))));
    hint->set_text(paused ? HINT_PAUSED : HINT_PLAYING);
    title->set_visible(shot == 5);
    title->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, float(smooth(1.2, 3.5, local))));
    // During a skip the alpha belongs to the fade in frame_update.
    if (!ending) black->color.a = float(curtain_alpha(shot, local));
    // A clear curtain would still blend over every pixel.
    black->set_visible(black->color.a > 0.002f);
    const Lighting l = lighting(shot);
    // The sun's shadow reaches just past what the shot frames, in one split: the room's shots
    // span a few metres, the sea's a few tens, and a shorter reach spends the map on them.
    sun_->shadow_max_distance = SHADOW_REACH[size_t(shot)];
    sun_->shadow_splits = 1;
    sun_->energy = l.sun_energy;
    sun_->color = rgb(l.sun);
    env_->ambient_energy = l.ambient_energy;
    env_->sky_top_color = rgb(l.sky_top);
    env_->sky_horizon_color = rgb(l.horizon);
    env_->ground_horizon_color = rgb(l.horizon);
    // Scenery goes first: the deck person's hands are aimed from a body that rides the ferry, and
    // the dock poses use world points that need the shore back at the origin.
    stage_shot(local, p);
    motion.apply(shot, local, elapsed);
    const bool text = shot == 2 || (shot == 1 && local >= OpeningMotion::LETTER_REVEAL);
    letter_text_->set_visible(text);
    // The text fades in over 0.7 s from the reveal, then stays opaque in the departure shot, where
    // the letter lies on the desk.
    letter_text_->modulate.a = shot == 1 ? float(smooth(8.0, 8.7, local)) : 1.0f;
    if (cast.letter_writing) cast.letter_writing->hide();
    // Ambient motion.
    const double T = elapsed;
    old_boat_->set_position(vec3(3.35f, float(0.02 + 0.035 * std::sin(1.2 * T)), 1.7f));
    old_boat_->set_rotation(vec3(0.0f, 0.0f, float(0.012 * std::sin(0.83 * T))));
    for (size_t i = 0; i < gulls_.size(); ++i) {
        const double fi = double(i);
        // The gulls share one flattened circle around z = -12 at 0.13 radians per second, about 48
        // s a round. Each is 1.9 radians further on and 0.9 higher than the one before.
        gulls_[i]->set_position(vec3(float(14.0 * std::sin(0.13 * T + 1.9 * fi)), float(7.0 + 0.9 * fi),
                                     float(13.0 * std::cos(0.13 * T + 1.9 * fi) - 12.0)));
        gulls_[i]->set_rotation(vec3(0.0f, float(-0.13 * T - 1.9 * fi), 0.0f));
        const float flap = float(0.25 * std::sin(4.0 * T + fi));
        if (auto* w = dynamic_cast<eng::Node3D*>(gulls_[i]->find_child("WingL"))) w->set_rotation(vec3(0, 0, flap));
        if (auto* w = dynamic_cast<eng::Node3D*>(gulls_[i]->find_child("WingR"))) w->set_rotation(vec3(0, 0, -flap));
    }
    // Six clouds to a row, with rows 30 apart: cloud 7 is second in the second row, near x = -24,
    // y = 19, z = -75. The whole number division i / 6 picks the row.
    for (size_t i = 0; i < clouds_.size(); ++i)
        clouds_[i]->set_position(vec3(float(-38.0 + 14.0 * double(i % 6) + 3.0 * std::sin(0.03 * T)),
                                      float(17 + 2 * (i % 3)), float(-45.0 - 30.0 * double(i / 6))));
    const vec3 fp = ferry_->position();
    for (size_t i = 0; i < wakes_.size(); ++i) {
        wakes_[i]->set_visible(shot == 3);
        // Each patch lives 6 s and starts over, offset from its neighbours by 0.43 s. At age 3 it
        // is 1.55 to the side and 8.55 behind the ferry.
        double age = std::fmod(0.7 * T + 0.43 * double(i), 6.0);
        if (age < 0.0) age += 6.0;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // Subtracting fp.y cancels the ferry's bobbing, so the patches stay at height 0.09 on the
        // water.
        wakes_[i]->set_position(fp + vec3(side * float(0.8 + 0.25 * age), 0.09f - fp.y, float(3.6 + 1.65 * age)));
        // Size follows half a sine over the life, so a patch is tiny when it jumps back to the
        // ferry. The floor of 0.02 keeps the scale from reaching zero.
        const float k = float(std::max(0.02, std::sin(PI * age / 6.0)));
        wakes_[i]->set_scale(vec3(float(0.45 + 0.16 * age), 0.035f, float(0.32 + 0.05 * age)) * k);
    }
    if (eng::Node* rain = city->find_child("Rain", false)) {
        auto* r3 = static_cast<eng::Node3D*>(rain);
        r3->set_visible(shot <= 1);
        int i = 0;
        for (const auto& c : rain->children()) {
            auto* d = static_cast<eng::Node3D*>(c.get());
            // A fall lasts 0.75 s, from y = 5.0 to 0.5, and 0.618 spreads the starts. At time 0
            // drop 1 is 0.46 s into its fall, at about y = 2.2.
            const double life = std::fmod(T + 0.75 * (double(i) * 0.618), 0.75);
            const float x = float(std::fmod(double(i) * 1.37, 6.0) - 3.0);
            const float z = float(-3.0 + std::fmod(double(i) * 0.31, 0.5) - 0.25);
            d->set_position(vec3(x + float(0.1 * 6.0 * life), float(5.0 - 6.0 * life), z));
            ++i;
        }
    }
}

void OpeningFilm::stage_shot(double local, double p) {
    const bool at_sea = shot >= 3;
    ferry_->set_visible(shot == 3);
    if (shot == 3) {
        // The shore is pushed into the distance for the crossing and put back at the origin for
        // the other shots, which the dock poses rely on. Its people and key are hidden meanwhile.
        coast_->set_position(vec3(10.0f, 0.0f, -38.0f));
        // The ferry runs from z = 6 to z = -7 over the shot, eased, with a slow bob and roll on
        // top.
        ferry_->set_position(vec3(0.0f, float(0.045 * std::sin(1.6 * local)),
                                  float(6.0 - 13.0 * smooth(0.0, 1.0, p))));
        ferry_->set_rotation(vec3(0.0f, 0.0f, float(0.015 * std::sin(1.15 * local))));
    } else {
        coast_->set_position(vec3(0.0f));
    }
    if (cast.traveler) cast.traveler->set_visible(at_sea && shot != 3);
    if (cast.elder) cast.elder->set_visible(at_sea && shot != 3);
    if (cast.key_prop) cast.key_prop->set_visible(at_sea && shot != 3);
    switch (shot) {
        case 0:
            framing({2.85f, 2.65f, 3.65f}, {2.35f, 2.3f, 2.8f}, {-0.2f, 1.2f, -0.1f}, p, 57.0f);
            break;
        case 1: {
            // A second move laid over the shot's own drift: from 7.4 to 10.0 start, end and focus
            // all slide to a view from above the letter while the angle narrows from 43 to 37. The
            // sheet is back down by 7.0, and the text appears at 8.0 during this move.
            const double r = smooth(7.4, 10.0, local);
            const vec3 from = mix3({1.65f, 2.5f, 1.4f}, {-0.12f, 2.12f, 0.83f}, r);
            const vec3 to = mix3({0.95f, 2.04f, 0.95f}, {-0.12f, 2.02f, 0.73f}, r);
            const vec3 focus = mix3({0.0f, 1.05f, 0.21f}, {-0.12f, 0.927f, 0.21f}, r);
            framing(from, to, focus, p, float(43.0 + (37.0 - 43.0) * r));
            break;
        }
        case 2:
            framing({2.8f, 2.65f, 3.85f}, {2.85f, 2.8f, 3.95f}, {0.55f, 1.0f, 0.8f}, p, 59.0f);
            break;
        case 3: {
            // The focus is taken from the ferry just placed above, so the camera keeps pace with
            // it and only the offset closes in.
            const vec3 focus = ferry_->position() + vec3(0.0f, 1.0f, 0.0f);
            framing(focus + vec3(14.0f, 5.8f, 5.0f), focus + vec3(10.0f, 3.8f, 1.0f), focus, p, 48.0f);
            break;
        }
        case 4:
            framing({2.5f, 2.65f, 5.5f}, {1.6f, 2.3f, 4.3f}, {0.0f, 1.65f, 2.1f}, p, 43.0f);
            break;
        default:
            framing({9.5f, 5.8f, 11.0f}, {11.5f, 7.5f, 15.0f}, {2.5f, 1.6f, 0.7f}, p, 49.0f);
            break;
    }
}

void OpeningFilm::restore_world() {
    if (restored) return;
    // Set before the world is looked up, so the switches are written back one time at most. A
    // second call, when the tree is left after finish, must not overwrite what the game has
    // changed since.
    restored = true;
    World* w = world_.get();
    if (!w) return;
    w->draw_3d = previous_3d_;
    w->set_flag("menu_active", previous_menu_);
    w->set_fixed_step(previous_physics_);
    if (w->hud.root) w->hud.root->set_visible(previous_hud_);
    // The pointer is cleared only if it still names this film, so a replacement already stored
    // there is kept.
    if (w->opening == this) w->opening = nullptr;
}

void OpeningFilm::finish() {
    if (finished) return;
    finished = true;
    // The world first: its save writes nothing while the menu flag is up.
    restore_world();
    if (World* w = world_.get(); w && new_arrival) {
        // Indexing JSON by name throws on a value such as a number or an array, so anything but an
        // object is replaced first. The mark is written before save_, so that the save contains
        // it.
        if (!w->voyage.story.is_object()) w->voyage.story = nlohmann::json::object();
        w->voyage.story["intro_seen"] = true;
        if (save_) save_();
        // The voyage guides are not built yet; nothing to refresh.
    }
    picture_->hide();
    for (eng::Control* c : {top_bar_, bottom_bar_, static_cast<eng::Control*>(location),
                            static_cast<eng::Control*>(subtitle), static_cast<eng::Control*>(hint), title,
                            static_cast<eng::Control*>(skip_button)})
        c->hide();
    // Lets clicks reach the game while the curtain is still lifting.
    root->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    // Fully black at this point, so the change from the film's picture to the running world
    // happens unseen.
    black->color.a = 1.0f;
    black->show();
    // The stage is no longer needed, so it stops being drawn during the lift.
    view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    if (sea_sound_) sea_sound_->stop();
    // Hands over to the first branch of frame_update, which lifts the curtain and then frees the
    // film.
    reveal_clock_ = 0.0;
}

}  // namespace game
