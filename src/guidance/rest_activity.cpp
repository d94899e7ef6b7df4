/*
 * Runs the two timed activities aboard, sleeping and repairing the hull, as a small state machine
 * kept in the string mode. Sleep goes from empty to "choose_sleep" to "sleep", a repair goes
 * straight to "repair", and finish() brings each back to empty. While one runs, process() drives
 * tick(): sleep moves time and supplies forward a little each frame, whereas a repair charges
 * nothing until it completes. Both share elapsed, duration and the remembered HUD visibility, so
 * one must end before the other starts.
 */
#include "guidance/rest_activity.h"

#include <algorithm>
#include <cmath>

#include "sea/sea_chart.h"
#include "engine/scene/math3d.h"
#include "data/trade_catalog.h"
#include "engine/audio/audio_player.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/input/sdl_events.h"
#include "engine/physics/physics_nodes.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/all.h"
#include "guidance/repair_show.h"
#include "guidance/rest_flock.h"
#include "guidance/sleep_clock.h"
#include "guidance/voyage_markers.h"
#include "rig/boat_crew.h"
#include "rig/fishing_rig.h"
#include "sea/atmosphere.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "trade/boat_storage.h"
#include "trade/ledger_world.h"
#include "trade/sale_audio.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "volume_two/volume_two.h"
#include "world/regional_weather.h"
#include "world/world.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;

glm::vec3 flat(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

// Blends the camera from `from` to looking from `eye` at `focus`.
void place_camera(eng::Camera3D& cam, const eng::Transform3D& from, const glm::vec3& eye,
                  const glm::vec3& focus, double blend) {
    eng::Transform3D to;
    to.origin = eye;
    to = eng::Transform3D::looking_at(eye, focus);
    cam.set_global_transform(from.interpolate_with(to, float(std::clamp(blend, 0.0, 1.0))));
}

}  // namespace

RestActivity::RestActivity() : eng::Node("VoyageActivities") {}

RestActivity::~RestActivity() = default;

// Game hours become seconds of the world's day, not seconds on screen: 6 hours are a quarter of
// DAY_SECONDS. How long the player watches is held apart, in duration.
double RestActivity::sleep_seconds_for(int h) { return double(h) * DAY_SECONDS / 24.0; }

// Uses the same drain rates as tick_sleep(), so the price quoted beforehand matches what a full
// sleep takes away.
RestActivity::Cost RestActivity::cost_for(int h) {
    const double s = sleep_seconds_for(h);
    return {s * World::HUNGER_DRAIN, s * World::THIRST_DRAIN};
}

// The comparison is strict, so a sleep that would bring either meter exactly to zero is refused.
bool RestActivity::affordable(double hunger, double thirst, int h) {
    const Cost c = cost_for(h);
    return hunger > c.food && thirst > c.water;
}

bool RestActivity::can_sleep() const {
    return world && affordable(world->voyage.hunger, world->voyage.thirst, hours);
}

// Maps on-screen seconds to the share of the sleep already lived through. The speed behind
// covered() is 1 - 0.88 * exp(-t / RAMP), so time starts at 12% of full pace and gathers speed.
double RestActivity::sleep_progress(double seconds, double total) {
    // Written as a negated test so that a NaN total also counts as finished, and the division
    // below never sees zero.
    if (!(total > 0.0)) return 1.0;
    const auto covered = [](double t) { return t - 0.88 * RAMP * (1.0 - std::exp(-t / RAMP)); };
    const double t = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, total);
    // Dividing by the value at the end makes the result exactly 1 at total, whatever the ramp took
    // away, so the chosen hours are passed in full.
    return covered(t) / covered(total);
}

// --- building ---------------------------------------------------------------------------

void RestActivity::setup(World& host_world, Host hooks) {
    // The world must be stored before the build steps, since they read its HUD root and its
    // visual.
    world = &host_world;
    host = std::move(hooks);
    world->components.add_as<AboardWork>(*this);
    world->phases.join_command(this, World::CMD_REST, [this] { open_sleep(); });
    // The repair command names no shop, so it is always the scrap repair, paid in materials and
    // not in coins.
    world->phases.join_command(this, World::CMD_REPAIR, [this] { begin_repair("scrap"); });
    rest_flock = add_child<RestFlock>();
    rest_flock->activity = this;
    layer = add_child<eng::CanvasLayer>(18, "ActivityLayer");
    auto* marker_layer = add_child<eng::CanvasLayer>(0, "MarkerLayer");
    markers = marker_layer->add_child<VoyageMarkers>();
    markers->world = world;
    build_interface();
    build_hammer();
    sound = add_child<eng::AudioPlayer>("RepairSound");
    if (!sound->load(REPAIR_SOUND)) eng::log_error("activities: %s is missing, repairs stay silent", REPAIR_SOUND);
}

void RestActivity::build_interface() {
    auto* root = layer->add_child<eng::Control>("ActivityCanvas");
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // The canvas covers the whole screen, so it must let the mouse through to what lies beneath.
    root->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    root->set_theme(TradeArt::theme());

    repair_panel = root->add_child<eng::PanelContainer>("RepairPanel");
    repair_panel->set_anchors_preset(eng::LayoutPreset::CENTER_BOTTOM);
    repair_panel->set_offset(eng::SIDE_LEFT, -190.0f);
    repair_panel->set_offset(eng::SIDE_RIGHT, 190.0f);
    repair_panel->set_offset(eng::SIDE_TOP, -150.0f);
    repair_panel->set_offset(eng::SIDE_BOTTOM, -28.0f);
    auto* column = repair_panel->add_child<eng::VBoxContainer>("Column");
    column->set_separation(6);
    repair_title = column->add_child<eng::Label>("船体修缮", "Title");
    repair_title->set_font_size(18);
    repair_title->set_font_color(eng::Color::hex("#f1d58f"));
    repair_info = column->add_child<eng::Label>("", "Info");
    repair_info->set_font_size(14);
    repair_progress = column->add_child<eng::ProgressBar>("Progress");
    repair_progress->set_min(0.0);
    repair_progress->set_max(1.0);
    repair_progress->show_percentage = false;
    repair_progress->set_custom_minimum_size({0.0f, 14.0f});
    repair_cancel = column->add_child<eng::Button>("取消 · Esc", "Cancel");
    // Cancelling a repair costs nothing, because materials and coins are taken only when finish()
    // is called with true.
    repair_cancel->pressed.connect(this, [this] { finish(false); });
    repair_panel->hide();

    alarm = root->add_child<SleepClock>();
    alarm->activity = this;

    sleep_camera_hint = root->add_child<eng::Label>("", "SleepCameraHint");
    sleep_camera_hint->set_anchors_preset(eng::LayoutPreset::CENTER_BOTTOM);
    sleep_camera_hint->set_offset(eng::SIDE_LEFT, -320.0f);
    sleep_camera_hint->set_offset(eng::SIDE_RIGHT, 320.0f);
    sleep_camera_hint->set_offset(eng::SIDE_TOP, -40.0f);
    sleep_camera_hint->set_offset(eng::SIDE_BOTTOM, -14.0f);
    sleep_camera_hint->set_horizontal_alignment(eng::HAlign::CENTER);
    sleep_camera_hint->set_font_size(13);
    sleep_camera_hint->set_font_color(eng::Color::hex("#e3e8c8"));
    sleep_camera_hint->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    sleep_camera_hint->hide();

    sky_view_button = root->add_child<eng::Button>("观日月 · 自动跟随", "SkyViewButton");
    sky_view_button->set_anchors_preset(eng::LayoutPreset::TOP_RIGHT);
    sky_view_button->set_offset(eng::SIDE_LEFT, -200.0f);
    sky_view_button->set_offset(eng::SIDE_RIGHT, -20.0f);
    sky_view_button->set_offset(eng::SIDE_TOP, 20.0f);
    sky_view_button->set_offset(eng::SIDE_BOTTOM, 58.0f);
    sky_view_button->pressed.connect(this, [this] {
        follow_sky = !follow_sky;
        // Outside sleep the button only flips the flag; during sleep the view is redrawn at once
        // instead of waiting for the next tick.
        if (mode == "sleep") update_sleep_camera();
    });
    sky_view_button->hide();

    if (world->hud.root) {
        // This button lives in the world's HUD and not on the activity canvas, so it disappears
        // with the HUD. It stays null when the world has no HUD root, which is why process() tests
        // it.
        sleep_button = world->hud.root->add_child<eng::Button>("", "RestButton");
        sleep_button->pressed.connect(this, [this] { open_sleep(); });
    }
}

void RestActivity::build_hammer() {
    // Without a visual the hammer stays null; a repair still runs, as RepairShow checks its tool
    // before using it.
    if (!world->visual) return;
    hammer = add_child<eng::Node3D>("RepairHammer");
    hammer->set_meta("curve_managed", true);
    auto wood = std::make_shared<eng::StandardMaterial>();
    const eng::Color w = eng::Color::hex("#9e7146");
    wood->albedo = {w.r, w.g, w.b, 1.0f};
    auto iron = std::make_shared<eng::StandardMaterial>();
    const eng::Color i = eng::Color::hex("#779698");
    iron->albedo = {i.r, i.g, i.b, 1.0f};
    auto* handle = hammer->add_child<eng::MeshInstance3D>("Handle");
    handle->set_mesh(eng::primitives::make_mesh(eng::primitives::cylinder(0.035f, 0.045f, 0.55f, 6, true, true), wood));
    // Half of the 0.55 length, which puts the lower end of the handle at the hammer's origin.
    handle->set_position({0.0f, 0.275f, 0.0f});
    auto* head = hammer->add_child<eng::MeshInstance3D>("Head");
    head->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.4f, 0.17f, 0.17f}), iron));
    // RepairShow::tick() uses this same 0.3 to lay the head on the hull, so the two must change
    // together.
    head->set_position({0.0f, 0.3f, 0.0f});
    hammer->hide();
}

// --- gates ------------------------------------------------------------------------------

bool RestActivity::can_rest() const {
    // Refuses rest while a line is being fished, while a showcase still runs, or while the rig is
    // on its way back.
    if (!world || world->fishing || world->showcase_timer > 0.0) return false;
    const FishingRig* rig = world->component<FishingRig>();
    return !(rig && rig->returning);
}

bool RestActivity::hud_visible() const { return world && world->hud.root && world->hud.root->is_visible(); }

void RestActivity::set_hud_visible(bool on) {
    if (world && world->hud.root) world->hud.root->set_visible(on);
}

void RestActivity::process(double dt) {
    // An open menu freezes a running sleep or repair as well, since tick() is reached only from
    // here.
    if (!world || world->voyage.menu_active) return;
    if (sleep_button) {
        const bool chart = SeaChart::expanded_in(*world);
        sleep_button->set_visible(!world->fishing && !chart && can_rest());
    }
    if (busy()) tick(dt);
}

void RestActivity::refresh() {
    if (alarm) alarm->refresh_cost();
}

// --- rest -------------------------------------------------------------------------------

void RestActivity::open_sleep() {
    if (!world || busy() || world->fishing || !can_rest()) return;
    if (const VolumeTwo* volume = world->components.get<VolumeTwo>(); volume && volume->aboard()) {
        world->show_event("老玉米还在结伴航行 · 先回家园结束同行，再休息");
        return;
    }
    SeaTrade* trade = world->component<SeaTrade>();
    if (trade && trade->is_busy()) return;
    // The HUD's state has to be read before the boat is stopped or the HUD hidden, because
    // finish() restores exactly this value.
    activity_hud_visible = hud_visible();
    eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    if (trade) trade->stop_boat();
    else set_hud_visible(false);
    mode = "choose_sleep";
    if (repair_panel) repair_panel->hide();
    refresh();
    if (alarm) {
        alarm->show();
        alarm->process(0.0);
    }
}

void RestActivity::begin_sleep() {
    // Sleep can start only from the clock, so a second call while already asleep does not restart
    // the timers.
    if (mode != "choose_sleep") return;
    refresh();
    if (!can_sleep()) return;
    mode = "sleep";
    elapsed = 0.0;
    simulated = 0.0;
    duration = sleep_length(hours);
    if (alarm) alarm->process(0.0);
    // Time and day are kept as a fixed base; tick_sleep() computes the date from them every frame
    // instead of adding to the running values.
    sleep_start_time = world->voyage.world_time;
    sleep_start_day = world->voyage.day_number;
    if (world->camera) sleep_camera_start = world->camera->global_transform();
    if (repair_panel) repair_panel->hide();
    if (markers) markers->sleeping = true;
    choose_sleep_direction();
    drop_drag();
    follow_sky = false;
    // These three turn the chosen direction into orbit angles around a focus 5.5 above the boat.
    // Measuring the height from that focus puts the first eye point at SLEEP_CAMERA_DISTANCE out
    // and SLEEP_CAMERA_HEIGHT up, the very spot choose_sleep_direction() tested.
    sleep_orbit_yaw = std::atan2(double(sleep_direction.x), double(sleep_direction.z));
    sleep_orbit_pitch = std::atan2(SLEEP_CAMERA_HEIGHT - 5.5, SLEEP_CAMERA_DISTANCE);
    sleep_orbit_distance = std::hypot(SLEEP_CAMERA_DISTANCE, SLEEP_CAMERA_HEIGHT - 5.5);
    if (sleep_camera_hint) sleep_camera_hint->show();
    if (sky_view_button) sky_view_button->show();
    update_sleep_camera();
}

// Looks for a side of the boat from which the view is open, trying the player's present side first
// so the camera travels as little as possible.
void RestActivity::choose_sleep_direction() {
    const glm::vec3 boat = world->boat_position();
    glm::vec3 start = world->camera ? flat(world->camera->global_position() - boat) : glm::vec3(0.0f);
    // A camera almost straight above the boat has no usable horizontal direction, and normalizing
    // a zero vector would give NaN, so a fixed diagonal stands in.
    start = glm::length(start) > 1.0f ? glm::normalize(start) : glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
    sleep_direction = start;
    const eng::PhysicsWorld* space = eng::PhysicsSpace::world_of(this);
    if (!space) return;
    eng::QueryFilter filter;
    // The boat's own body is left out, otherwise the ray starting just above it could be blocked
    // by the boat itself.
    if (world->boat) filter.exclude.push_back(world->boat->body());
    const glm::vec3 from = boat + glm::vec3(0.0f, 5.0f, 0.0f);
    // Steps round the boat in eighths of a turn, and the first open ray wins. From (1, 0, 0), k =
    // 0 tests that side and k = 2 tests (0, 0, -1). If all eight are blocked the starting side
    // stays, and clear_of_scenery() later pulls the eye in.
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * float(PI) / 4.0f;
        const glm::vec3 d(start.x * std::cos(a) + start.z * std::sin(a), 0.0f,
                          -start.x * std::sin(a) + start.z * std::cos(a));
        const glm::vec3 to = boat + d * float(SLEEP_CAMERA_DISTANCE) + glm::vec3(0.0f, float(SLEEP_CAMERA_HEIGHT), 0.0f);
        if (!space->intersect_ray(from, to, filter)) {
            sleep_direction = d;
            return;
        }
    }
}

glm::vec3 RestActivity::clear_of_scenery(const glm::vec3& focus, const glm::vec3& point) const {
    const eng::PhysicsWorld* space = eng::PhysicsSpace::world_of(this);
    if (!space) return point;
    eng::QueryFilter filter;
    if (world->boat) filter.exclude.push_back(world->boat->body());
    const eng::RayHit hit = space->intersect_ray(focus, point, filter);
    // The eye stops one unit off the surface it would have passed through, along the normal, so it
    // does not sit in the wall.
    return hit ? hit.point + hit.normal * 1.0f : point;
}

void RestActivity::update_sleep_camera() {
    const bool touch = MobileControls::touch_mode(this);
    // The hint speaks of mouse and keyboard, so it is hidden in touch mode.
    if (sleep_camera_hint) sleep_camera_hint->set_visible(!touch);
    if (sky_view_button) sky_view_button->set_text(follow_sky ? "观日月 · 自动跟随" : "观日月 · 点击跟随");
    if (follow_sky) {
        update_sky_camera();
        return;
    }
    if (sleep_camera_hint) sleep_camera_hint->set_text("右键拖动环顾 · 滚轮缩放 · Esc 起床");
    if (!world->camera) return;
    const glm::vec3 focus = world->boat_position() + glm::vec3(0.0f, 5.5f, 0.0f);
    const glm::vec3 dir(float(std::sin(sleep_orbit_yaw) * std::cos(sleep_orbit_pitch)), float(std::sin(sleep_orbit_pitch)),
                        float(std::cos(sleep_orbit_yaw) * std::cos(sleep_orbit_pitch)));
    const glm::vec3 eye = clear_of_scenery(focus, focus + dir * float(sleep_orbit_distance));
    // With the eye practically on the focus there is no direction to look in, so the camera keeps
    // its last pose.
    if (glm::length(eye - focus) <= 0.1f) return;
    // Each frame blends from the pose held when sleep began, so the first 1.5 seconds glide over
    // and later frames follow the orbit directly.
    place_camera(*world->camera, sleep_camera_start, eye, focus, eng::smoothstep(0.0, 1.5, elapsed));
}

// Places the eye on the far side of the boat from the sun or moon, so that the boat stands in the
// foreground of the sky.
void RestActivity::update_sky_camera() {
    if (!world->camera) return;
    const Atmosphere* air = world->component<Atmosphere>();
    // Without an Atmosphere the sun is taken to be straight overhead, and the fallback for across
    // below covers its missing horizontal part.
    glm::vec3 body = air ? air->night_sky.sun_direction : glm::vec3(0.0f, 1.0f, 0.0f);
    std::string name = "太阳";
    // The sun is followed until it is well under the horizon; then the moon takes over, and the
    // label says it has not risen while its height is -0.12 or lower.
    if (air && body.y < -0.2f) {
        body = air->night_sky.moon_direction;
        name = body.y > -0.12f ? "月亮" : "月亮尚未升起";
    }
    glm::vec3 across = flat(body);
    across = glm::length(across) > 1e-4f ? glm::normalize(across) : glm::vec3(1.0f, 0.0f, 0.0f);
    // Zoom still works in this view through the shared orbit distance: 100 gives a radius of 32,
    // while the limits 24 and 160 are held to 12 and 48.
    const float radius = float(std::clamp(0.32 * sleep_orbit_distance, 12.0, 48.0));
    const glm::vec3 boat = world->boat_position();
    const glm::vec3 focus = boat + glm::vec3(0.0f, 3.0f, 0.0f);
    // The sideways shift of 0.45 radius keeps the boat out of the straight line between the eye
    // and the body.
    glm::vec3 eye = focus - across * radius + glm::vec3(0.0f, 5.0f, 0.0f) +
                    glm::vec3(-across.z, 0.0f, across.x) * (0.45f * radius);
    eye = clear_of_scenery(focus, eye);
    // Applied after the scenery check, which may have moved the eye down towards the water.
    eye.y = std::max(eye.y, boat.y + 3.0f);
    glm::vec3 look = body;
    // Aiming a little under the body leaves sea and boat in the picture, and the lower bound keeps
    // the view just above level when the body is low or has set.
    look.y = std::max(look.y - 0.14f, 0.02f);
    look = glm::normalize(look);
    place_camera(*world->camera, sleep_camera_start, eye, eye + look * 10.0f, eng::smoothstep(0.0, 0.65, elapsed));
    if (sleep_camera_hint) sleep_camera_hint->set_text(name + " · 右键自由环顾 · 滚轮缩放 · Esc 起床");
}

void RestActivity::tick(double delta) {
    if (mode == "sleep") tick_sleep(delta);
    else if (mode == "repair") tick_repair(delta);
}

void RestActivity::tick_sleep(double delta) {
    // The last frame is cut to the time left, so a long frame cannot sleep past the chosen hours.
    const double used = std::max(0.0, std::min(delta, duration - elapsed));
    elapsed += used;
    const double target = sleep_progress(elapsed, duration) * sleep_seconds();
    // Only the difference from the previous target is applied. The steps therefore add up to the
    // full sleep whatever the frame rate, and stopping early leaves just the hours slept paid for.
    const double advance = target - simulated;
    simulated = target;
    VoyageState& v = world->voyage;
    v.hunger = std::max(0.0, v.hunger - advance * World::HUNGER_DRAIN);
    v.thirst = std::max(0.0, v.thirst - advance * World::THIRST_DRAIN);
    const double total = sleep_start_time + simulated / DAY_SECONDS;
    const int day_before = v.day_number;
    // The whole part of total counts midnights passed and the fraction is the time of day.
    // Starting at 0.9 and sleeping a quarter day gives 1.15: one day later, at 0.15.
    v.day_number = sleep_start_day + int(std::floor(total));
    const bool new_day = v.day_number > day_before;
    v.world_time = total - std::floor(total);
    v.daylight_time = v.world_time;
    world->clock += advance;
    // The weather keeps its real-time period.
    v.weather_clock += used;
    while (v.weather_clock >= World::WEATHER_SECONDS) {
        v.weather_clock -= World::WEATHER_SECONDS;
        const int forced = host.forced_weather ? host.forced_weather() : -1;
        // With a forced weather the period is still used up, but the weather is left as it is.
        if (forced >= 0) continue;
        const std::string area = world->weather_region();
        RegionalWeather* weather = world->component<RegionalWeather>();
        v.weather = std::clamp(weather ? weather->pick_next(area, v.weather) : RegionalWeather::pick_with(area, v.weather, 0.5), 0, 3);
    }
    world->apply_daylight();
    // The exponential makes the effects ease by the same amount per on-screen second at any frame
    // rate.
    if (auto* air = world->component<Atmosphere>()) air->update_effects(1.0 - std::exp(-3.0 * used));
    if (SupplyWatch* watch = world->components.get<SupplyWatch>(); watch && watch->check_exhaustion()) return;
    update_sleep_camera();
    if (new_day) world->events.emit(DayTurned{v.day_number});
    if (elapsed >= duration) finish(true);
}

// --- repair -----------------------------------------------------------------------------

int64_t RestActivity::supply_price(const std::string& shop) const {
    const SeaTrade* trade = world->component<SeaTrade>();
    const int64_t list = TradeCatalog::price(shop, "hull", TradeCatalog::good("hull").price);
    // The ledger's own discount, so the check and the charge agree.
    return trade && trade->ledger ? trade->ledger->discounted(shop, list) : list;
}

// Answers why a repair is not possible, or an empty string when it is. begin_repair() asks before
// starting and finish() asks again before charging. Any kind other than "scrap" and "structure" is
// treated as buying hull supply from the shop.
std::string RestActivity::repair_error(const std::string& kind, const std::string& shop) const {
    if (!world) return "船体完好";
    const VoyageState& v = world->voyage;
    const SeaTrade* trade = world->component<SeaTrade>();
    const TradeLedger* ledger = trade ? trade->ledger : nullptr;
    // No ledger counts as no coins, so a paid repair is normally turned down here.
    const int64_t coins = ledger ? ledger->coins() : 0;
    if (kind == "scrap") {
        if (v.scrap < 2) return "修理需要 2 份废料";
        if (v.hull >= v.hull_max) return "船体完好";
        return "";
    }
    if (kind == "structure") {
        // Raising the damaged hull maximum is offered by this one shop only; ordinary hull points
        // are handled by the other kinds.
        if (shop != "industry") return "请前往铁锚船具行";
        if (v.hull_damage <= 0.0) return "船体上限完好";
        if (!ledger || !trade->ledger_world || coins < ledger->structure_price(*trade->ledger_world)) return "银币不足";
        return "";
    }
    if (v.hull >= v.hull_max) return "船体完好";
    if (coins < supply_price(shop)) return "银币不足";
    return "";
}

void RestActivity::begin_repair(std::string kind, std::string shop) {
    if (!world || busy() || world->fishing) return;
    SeaTrade* trade = world->component<SeaTrade>();
    BoatStorage* storage = world->component<BoatStorage>();
    // A scrap repair may be started from the open storage, even while trade is busy and cannot
    // trade; the storage is then closed below.
    const bool from_storage = kind == "scrap" && storage && storage->shown();
    if (trade && trade->is_busy() && !trade->can_trade() && !from_storage) return;
    const std::string error = repair_error(kind, shop);
    if (!error.empty()) {
        world->show_event(error);
        if (trade && trade->panel) {
            // The reason also goes into the trade panel, which is rebuilt only if it is on screen.
            trade->panel->status = error;
            if (trade->panel->is_visible()) trade->panel->rebuild();
        }
        return;
    }
    if (from_storage) storage->close();
    if (trade && trade->panel && trade->panel->is_visible()) trade->close_panel();
    // Read once the panels are closed, but before stop_boat() or the hiding below can alter it.
    activity_hud_visible = hud_visible();
    if (trade) trade->stop_boat();
    else set_hud_visible(false);
    repair_kind = kind;
    seller = shop;
    mode = "repair";
    elapsed = 0.0;
    strikes = 0;
    repair_title->set_text("船体修缮");
    repair_info->set_text("维修完成后结算材料与费用");
    repair_progress->set_value(0.0);
    repair_panel->show();
    if (world->camera) sleep_camera_start = world->camera->global_transform();
    performance = std::make_unique<RepairShow>();
    // The show picks the length: 6.5 seconds with a shop, 5 without. It also hides the angler,
    // which its finish() undoes.
    duration = performance->begin(*world, shop, hammer);
    if (BoatCrew* crew = world->component<BoatCrew>(); crew && crew->rack) crew->rack->hide();
}

void RestActivity::tick_repair(double delta) {
    elapsed += std::max(0.0, delta);
    const bool working = performance && performance->tick(elapsed, duration);
    // Counts blows from the start of the repair, not from the start of work. At 0.65 s, 2.4 * 0.65
    // is 1.56, so the count is already 1 and a blow sounds as soon as the hammer appears. A frame
    // that skips several counts sounds once.
    const int count = int(std::floor(2.4 * elapsed));
    if (working && count > strikes) {
        strikes = count;
        ++blows_sounded;
        if (sound && sound->stream()) {
            GameSettings* s = world->settings();
            // A volume of zero is lifted slightly, since decibels are logarithmic and zero has no
            // finite level.
            const double g = std::max(0.0001, s ? s->values.get_real("sfx_volume") : 1.0);
            sound->set_volume_db(SaleAudio::level_db(g) - 9.0f);
            sound->play(0.0);
        }
    }
    const double share = std::min(1.0, elapsed / duration);
    repair_info->set_text(eng::format("修补中 · %d%%", int(std::floor(100.0 * share))));
    repair_progress->set_value(share);
    if (elapsed >= duration) finish(true);
}

// --- ending -----------------------------------------------------------------------------

void RestActivity::finish(bool complete) {
    if (mode.empty() || !world) return;
    sleep_touches.clear();
    // Copied because mode is cleared further down, while the saving at the end still depends on
    // what was running.
    const std::string ended = mode;
    SeaTrade* trade = world->component<SeaTrade>();
    if (ended == "repair" && complete) {
        TradeLedger* ledger = trade ? trade->ledger : nullptr;
        const int64_t before = ledger ? ledger->coins() : 0;
        // Coins, scrap or hull may have changed during the seconds of work, so the conditions are
        // tested again before anything is taken.
        std::string error = repair_error(repair_kind, seller);
        if (error.empty()) {
            VoyageState& v = world->voyage;
            if (repair_kind == "scrap") {
                v.scrap -= 2;
                // Two scrap buy up to 22 hull points, never above the maximum: 90 of 100 becomes
                // 100 and the surplus is lost.
                v.hull = std::min(v.hull_max, v.hull + 22.0);
            } else if (!ledger || !trade->ledger_world) {
                error = "商店暂时无法结算";
            } else if (repair_kind == "structure") {
                // The ledger does the charging here and in buy_supply() below, and its returned
                // text is shown to the player unless it is empty.
                error = ledger->repair_structure(seller, *trade->ledger_world);
            } else {
                error = ledger->buy_supply(seller, "hull", *trade->ledger_world);
            }
        }
        world->show_event(error.empty() ? "维修完成" : error);
        // The purchase sound needs coins to have dropped, or infinite money with a shop named,
        // where the balance may not move. A scrap repair changes no coins and names no shop, so it
        // stays quiet.
        if (error.empty() && ledger && trade->sale_sound &&
            (ledger->coins() < before || (ledger->infinite_money && !seller.empty())))
            trade->sale_sound->play_transaction(false);
    }
    if (ended == "sleep")
        world->show_event(complete ? "精神饱满，继续出海吧" : "已起床，按实际休息时长消耗补给");
    drop_drag();
    if (sleep_camera_hint) sleep_camera_hint->hide();
    if (sky_view_button) sky_view_button->hide();
    if (performance) {
        // Must run before the reset, as the show holds the angler's saved visibility.
        performance->finish();
        performance.reset();
    }
    if (BoatCrew* crew = world->component<BoatCrew>()) {
        if (crew->rack) crew->rack->show();
        crew->update_parked_rod();
    }
    mode.clear();
    if (repair_panel) repair_panel->hide();
    if (alarm) alarm->hide();
    if (hammer) hammer->hide();
    if (sound) sound->stop();
    set_hud_visible(activity_hud_visible);
    eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    if (markers) markers->sleeping = false;
    world->update_hull_feedback(0.0);
    world->update_camera(1.0);
    // Closing the clock without sleeping changed nothing worth saving; a broken-off sleep has
    // already used time and supplies, so it is saved.
    if (ended != "choose_sleep" && trade) trade->save();
}

// --- input ------------------------------------------------------------------------------

void RestActivity::drop_drag() {
    sleep_camera_dragging = false;
    sleep_touches.clear();
}

void RestActivity::input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    // Releases and lost focus are dealt with before the checks below, even for events already
    // handled, or a drag could stay switched on after the button is up.
    if (ev.type == T::MOUSE_BUTTON && ev.button == 2 && !ev.pressed) sleep_camera_dragging = false;
    if (ev.type == T::APP && (ev.notice == eng::InputEvent::Notice::FOCUS_LOST || ev.notice == eng::InputEvent::Notice::PAUSED))
        drop_drag();
    if (!busy() || ev.handled) return;
    if (eng::SceneTree* t = tree(); t && t->paused) return;
    if (ev.type == T::KEY) {
        if (!ev.pressed || ev.echo) return;
        const bool esc = ev.keycode == eng::key::ESCAPE || ev.physical == eng::key::ESCAPE;
        GameSettings* s = world->settings();
        const bool rest_key = s && s->command_key(ev) == World::CMD_REST;
        if (esc) {
            finish(false);
            ev.handled = true;
        } else if (rest_key && mode != "repair") {
            finish(false);
            ev.handled = true;
        } else if (mode == "choose_sleep") {
            const int k = ev.physical;
            if (k == '-' || k == eng::key::KP_SUBTRACT) {
                alarm->adjust(-1);
                ev.handled = true;
            } else if (k == '=' || k == '+' || k == eng::key::KP_ADD) {
                alarm->adjust(1);
                ev.handled = true;
            }
        }
        return;
    }
    if (mode == "sleep" && sleep_camera_input(ev)) ev.handled = true;
}

bool RestActivity::sleep_camera_input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    GameSettings* s = world->settings();
    const double sensitivity = s ? s->values.get_real("sensitivity") : 1.0;
    const auto on_own_control = [&](glm::vec2 p) {
        const eng::Vec2 q(p.x, p.y);
        // Points over the sky button or the clock are left alone, so a finger there is not
        // captured for turning the camera.
        return (sky_view_button && sky_view_button->is_visible_in_tree() && sky_view_button->global_rect().has_point(q)) ||
               (alarm && alarm->is_visible_in_tree() && alarm->global_rect().has_point(q));
    };
    const auto orbit = [&](glm::vec2 rel) {
        // Turning by hand takes the view back from the sky. At sensitivity 1, a drag of 100 pixels
        // across turns 0.6 radians; the pitch limits keep the eye above the focus and short of
        // straight overhead.
        follow_sky = false;
        sleep_orbit_yaw -= 0.006 * sensitivity * rel.x;
        sleep_orbit_yaw = std::remainder(sleep_orbit_yaw, 2.0 * PI);
        sleep_orbit_pitch = std::clamp(sleep_orbit_pitch + 0.004 * sensitivity * rel.y, 0.14, 1.35);
    };
    bool used = false;
    if (ev.type == T::MOUSE_BUTTON && ev.button == 2) {
        sleep_camera_dragging = ev.pressed;
        used = true;
    } else if (ev.type == T::MOUSE_MOTION && sleep_camera_dragging) {
        orbit(ev.relative);
        used = true;
    } else if (ev.type == T::WHEEL && ev.wheel.y != 0.0f) {
        if (alarm && alarm->is_visible_in_tree() && alarm->global_rect().has_point({ev.position.x, ev.position.y})) return false;
        // The factors for the two directions are inverses, about 0.887 and 1.127, so a notch in
        // and a notch out cancel unless a limit is hit.
        sleep_orbit_distance = std::clamp(sleep_orbit_distance * std::exp(ev.wheel.y > 0.0f ? -0.12 : 0.12), 24.0, 160.0);
        used = true;
    } else if (ev.type == T::TOUCH) {
        if (ev.pressed) {
            // At most two fingers are tracked, which is what the pinch below relies on.
            if (on_own_control(ev.position) || sleep_touches.size() >= 2) return false;
            sleep_touches[ev.index] = ev.position;
            // Lifting a finger that was never tracked erases nothing and leaves the event to
            // others.
            used = true;
        } else if (sleep_touches.erase(ev.index)) {
            used = true;
        }
    } else if (ev.type == T::DRAG && sleep_touches.count(ev.index)) {
        if (sleep_touches.size() == 1) {
            orbit(ev.relative);
        } else {
            auto a = sleep_touches.begin();
            auto b = std::next(a);
            const float before = glm::length(a->second - b->second);
            // The finger's key already exists, so this overwrites its value and leaves a and b
            // valid for the second measurement.
            sleep_touches[ev.index] = ev.position;
            const float after = glm::length(a->second - b->second);
            // Spreading the fingers from 100 to 200 pixels halves the orbit distance, 80 to 40.
            // Gaps of 24 pixels or less are ignored, as their ratio would jump wildly.
            if (before > 24.0f && after > 24.0f)
                sleep_orbit_distance = std::clamp(sleep_orbit_distance * double(before / after), 24.0, 160.0);
        }
        sleep_touches[ev.index] = ev.position;
        used = true;
    }
    // Redraws the view at once, so the camera answers the hand without waiting for the next sleep
    // tick.
    if (used) update_sleep_camera();
    return used;
}

}  // namespace game
