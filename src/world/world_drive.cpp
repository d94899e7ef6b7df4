// The main loop, boat driving, the orbit camera, the sailing key commands and the wrap.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/material.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "world/boat_collision.h"
#include "world/world_peers.h"
#include "world/developer_switches.h"
#include "world/world.h"
#include "world/world_curve.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;

// Brings an angle into -PI up to, but not including, PI. fmod keeps the sign of its input, hence
// the extra turn for negatives: -4.0 gives fmod -0.858, plus 6.283 is 5.425, less PI is 2.283, the
// same direction as -4.0.
double wrap_angle(double a) {
    a = std::fmod(a + PI, 2.0 * PI);
    if (a < 0.0) a += 2.0 * PI;
    return a - PI;
}

// Interpolates an angle toward another along the shorter way round.
double lerp_angle(double from, double to, double weight) {
    // From 3.0 to -3.0 the plain difference is -6.0, which wraps to 0.283, so the turn crosses PI
    // instead of swinging back through zero. The result can lie past PI; set_boat_heading wraps it
    // again.
    return from + wrap_angle(to - from) * weight;
}

// Returns `to` itself once it is within one step, so the value neither overshoots nor trembles
// around its target. The 1e-9 test keeps the division below away from a zero length.
glm::vec3 move_toward(const glm::vec3& from, const glm::vec3& to, float max_step) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    if (len <= max_step || len < 1e-9f) return to;
    return from + d / len * max_step;
}

double sign_of(double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; }

}  // namespace

// --- boat pose -------------------------------------------------------------------------

double World::boat_heading() const { return boat ? double(boat->rotation().y) : 0.0; }

void World::set_boat_heading(double h) {
    // Pitch and roll are written as zero along with the heading, so a tilt stored in the boat's
    // own rotation would not survive this call.
    if (boat) boat->set_rotation({0.0f, float(wrap_angle(h)), 0.0f});
}

glm::vec3 World::boat_position() const { return boat ? boat->position() : glm::vec3(0.0f); }

glm::vec3 World::boat_velocity() const { return boat ? boat->velocity : glm::vec3(0.0f); }

void World::set_boat_velocity(const glm::vec3& v) {
    if (boat) boat->velocity = v;
}

bool World::touch_enabled() const { return MobileControls::touch_mode(this); }

bool World::rig_returning() const {
    const AnglerState* angler = component<AnglerState>();
    return angler && angler->angler_returning();
}

bool World::landed_fish_waiting() const {
    const AnglerState* angler = component<AnglerState>();
    return angler && angler->catch_waiting();
}

// --- the developer tools' switches -----------------------------------------------------

double World::boost_multiplier(bool held) const {
    const DeveloperSwitches* tools = component<DeveloperSwitches>();
    return tools ? tools->boost_multiplier(held) : held ? BOOST_MULTIPLIER : 1.0;
}

bool World::developer_switch(std::string_view flag) const {
    const DeveloperSwitches* tools = component<DeveloperSwitches>();
    return tools && tools->active(flag);
}

int World::forced_weather() const {
    const DeveloperSwitches* tools = component<DeveloperSwitches>();
    return tools ? tools->forced_weather() : -1;
}

// --- the fixed step --------------------------------------------------------------------

void World::physics_process(double dt) {
    if (fixed_step_) physics_step(dt);
}

// x is positive to the right and y is positive astern, so full ahead is y = -1. Touch strengths
// pass through as they are; keys count 0 or 1, and a diagonal is scaled back to length one: right
// plus forward (1, -1) becomes (0.707, -0.707).
glm::vec2 World::drive_axis() const {
    GameSettings* s = settings();
    if (!s) return glm::vec2(0.0f);
    if (touch_enabled()) {
        const eng::InputMap& im = s->input_map();
        auto st = [&](int c) { return im.strength(GameSettings::action(c)); };
        return {st(CMD_RIGHT) - st(CMD_LEFT), st(CMD_BACK) - st(CMD_FORWARD)};
    }
    auto on = [&](int c) { return s->down(c) ? 1.0f : 0.0f; };
    glm::vec2 axis(on(CMD_RIGHT) - on(CMD_LEFT), on(CMD_BACK) - on(CMD_FORWARD));
    float len = glm::length(axis);
    if (len > 1.0f) axis /= len;
    return axis;
}

void World::physics_step(double delta) {
    if (voyage.menu_active) return;
    // The hold is asked for again after the supplies and after the move, so one raised in between
    // ends the step at that point.
    if (phases.held()) return;
    // Housekeeping that runs even while a panel holds the world.
    phases.run(StepPoint::START, delta);
    impact_tick(delta);
    phases.run(StepPoint::HOUSEKEEPING, delta);
    update_hull_feedback(delta);
    // What holds the world: a panel, a landed fish waiting for its decision, the showcase.
    if (trade_busy()) return;
    // A waiting fish still gets its fishing update, but the return comes before the clock, the
    // supplies and the drive, so none of them advance while the player decides.
    if (fishing && landed_fish_waiting()) {
        if (auto* angling = component<FishingAboard>()) angling->update_fishing(delta);
        return;
    }
    if (showcase_timer > 0.0) {
        advance_showcase(delta);
        return;
    }
    // Time and supplies.
    clock += delta;
    update_time_and_weather(delta);
    update_survival(delta);
    if (phases.held()) return;
    // The drive: brake, boost, heading and the speed the boat works toward.
    const bool touch = touch_enabled();
    const glm::vec2 axis = drive_axis();
    GameSettings* s = settings();
    const bool brake_held = s && s->down(CMD_BRAKE);
    const bool boost_held = s && s->down(eng::key::SHIFT);
    const bool returning = rig_returning();
    braking = !fishing && !returning && brake_held;
    // With infinite boost the boat runs on an empty tank and burns nothing.
    const bool endless = developer_switch("infinite_boost");
    const bool can_drive = !fishing && !returning && (voyage.fuel > 0.0 || endless);
    // Called for its side effects as much as its result: it turns the rudder or drive_yaw. A delta
    // of zero leaves both where they are while the boat brakes or cannot drive, and `desired` then
    // stays zero.
    const glm::vec3 direction =
        (can_drive && !braking) ? sailing_direction(axis, delta) : sailing_direction(axis, 0.0);
    boosting = boost_held && !braking;
    double limit = sailing_speed() * boost_multiplier(boosting);
    double accel = boosting && endless ? 12.0 : sailing_acceleration(boosting);
    glm::vec3 desired(0.0f);
    if (!braking && can_drive && glm::length(axis) > DEAD_BAND) {
        desired = direction;
        if (!touch && glm::length(direction) > 1e-6f) {
            // The inverse of the bow vector (-sin h, 0, -cos h) used in sailing_direction: a
            // course of (-1, 0, 0) gives atan2(1, 0), a heading of PI/2. Under touch the heading
            // was already turned there, so this is for keys only.
            const double target = std::atan2(-direction.x, -direction.z);
            // Exponential easing keeps the turn independent of the step length: 1/60 s closes
            // about 2.2% of the gap, and a full second about 74% toward a steady target, however
            // it is divided.
            const double w = 1.0 - std::exp(-1.35 * delta);
            set_boat_heading(lerp_angle(boat_heading(), target, w));
        }
    }
    if (touch) {
        if (axis.y > DEAD_BAND) limit *= 0.4;
        // Under touch, thrust against the boat's way acts as the brake first. Once the way is
        // nearly gone the dot product rises above -0.1 and the same stick position drives the boat
        // the other way.
        if (glm::dot(boat_velocity(), desired) < -0.1f) {
            desired = glm::vec3(0.0f);
            braking = true;
        } else if (std::abs(axis.y) <= DEAD_BAND) {
            // With the throttle centred, the boat loses its way at a rate of at least 4.5, before
            // drive_factor is applied, even when the normal acceleration is gentler.
            accel = std::max(accel, 4.5);
        }
    }
    // The largest change of velocity allowed in this step. Braking uses its own rate and is not
    // scaled by drive_factor. The limit applies to the whole vector, so a change of course takes
    // time just as a change of speed does.
    const float step = float(braking ? delta * BRAKE_DECELERATION
                                     : delta * accel * drive_factor());
    const glm::vec3 velocity = move_toward(boat_velocity(), desired * float(limit), step);
    // Move, wrap round the sea, settle on the water.
    collision_move(velocity, delta);
    if (phases.held()) return;
    // The wrap comes before curve_update_origin because that call can place the rain by the
    // camera, which the wrap shifts together with the boat.
    apply_world_bounds();
    if (boat) {
        glm::vec3 p = boat->position();
        p.y = 0.0f;
        boat->set_position(p);
    }
    curve_update_origin();
    // Read back from the boat after the move, so the fuel and the HUD use the velocity the move
    // left rather than the one asked for.
    speed = glm::length(boat_velocity());
    // What follows the move (an encounter at sea may open and hold the world), then the fuel.
    phases.run(StepPoint::AFTER_MOVE, delta);
    if (trade_busy()) return;
    if (!endless)
        voyage.fuel = std::max(0.0, voyage.fuel - sailing_fuel_rate(boosting, speed) * delta);
    // Poses, the fishing view, the camera, the showcase.
    hull_apply_pose();
    boat_posed.emit();
    if (auto* angling = component<FishingAboard>(); angling && fishing) angling->update_fishing(delta);
    update_camera(delta);
    // The check near the top returns while a showcase is running, so this advances only one that
    // began during this same step.
    if (showcase_timer > 0.0) advance_showcase(delta);
    // The HUD texts and the rings.
    refresh_hud_texts();
    chart_redraw_clock += delta;
    // The clock restarts from zero and drops the excess: with steps of 0.04 s the third one
    // reaches 0.12, so the chart is redrawn every 0.12 s rather than every 0.1 s.
    if (chart_redraw_clock >= 0.1) {
        chart_redraw_clock = 0.0;
        if (ChartView* chart = component<ChartView>()) chart->redraw_chart();
    }
    update_fishing_spots();
}

void World::collision_move(const glm::vec3& velocity, double delta) {
    if (!boat) return;
    // An ImpactHandler takes over the whole move, including the velocity. Without one, the boat
    // slides through the physics world if it has a world and a body; otherwise its position is
    // simply advanced, with no collision.
    if (auto* impact = component<ImpactHandler>()) {
        impact->move(*this, velocity, delta);
        return;
    }
    boat->velocity = velocity;
    if (boat->world() && boat->body()) {
        boat->move_and_slide(float(delta));
    } else {
        boat->set_position(boat->position() + velocity * float(delta));
    }
}

// Gives the wanted course, with the strength of the input as its length. Under touch it also turns
// the boat itself; with keys it turns only drive_yaw, and physics_step then eases the heading
// toward the returned course.
glm::vec3 World::sailing_direction(glm::vec2 axis, double delta) {
    const double len = glm::length(axis);
    if (touch_enabled()) {
        mobile_rudder += (axis.x - mobile_rudder) * (1.0 - std::exp(-10.0 * delta));
        const double thrust = -axis.y;
        const double h = boat_heading();
        const glm::vec3 bow(-std::sin(h), 0.0, -std::cos(h));
        const double forward = glm::dot(boat_velocity(), bow);
        // The rudder bites in proportion to the way on the boat: nothing at rest, half at 1.5,
        // full from 3 upward. sign_of(forward) below reverses the turn when the boat runs astern.
        const double authority = std::clamp(std::abs(forward) / 3.0, 0.0, 1.0);
        set_boat_heading(h - mobile_rudder * RUDDER_TURN_RATE * authority * sign_of(forward) *
                                 delta);
        drive_yaw = boat_heading();
        const double nh = boat_heading();
        return glm::vec3(-std::sin(nh), 0.0, -std::cos(nh)) * float(thrust);
    }
    // While the controls are idle the course reference follows the camera's yaw. The first key or
    // drag freezes it, so looking around under way does not change the course; it is released once
    // both are idle again.
    if (!drive_reference_active) {
        drive_yaw = yaw;
        if (len > DEAD_BAND || dragging) drive_reference_active = true;
    }
    if (len <= DEAD_BAND && !dragging) drive_reference_active = false;
    drive_yaw = wrap_angle(drive_yaw - axis.x * RUDDER_TURN_RATE * delta);
    // A side key alone counts as thrust ahead, so the boat sails through its turn. Axis (1, 0)
    // gives thrust -1 and z = -1, and the diagonal (0.707, -0.707) also gives z = -1, so turning
    // costs no strength.
    const double thrust = std::abs(axis.y) > DEAD_BAND ? axis.y : -std::abs(axis.x);
    const double z = sign_of(thrust) * len;
    // (0, 0, z) turned about y by drive_yaw.
    return glm::vec3(float(z * std::sin(drive_yaw)), 0.0f, float(z * std::cos(drive_yaw)));
}

void World::update_camera(double delta) {
    (void)delta;
    // While fishing the camera is left alone here; physics_step calls update_fishing just before
    // this.
    if (fishing || !camera) return;
    // The camera sits on a sphere around a point above the boat: yaw 0 and pitch 0 put it on the
    // +z side, astern of a boat with heading 0. The shake comes last because the placement sets
    // the pose afresh.
    const glm::vec3 focus = boat_position() + glm::vec3(0.0f, CAMERA_FOCUS_HEIGHT, 0.0f);
    const glm::vec3 offset(float(std::sin(yaw) * std::cos(pitch)), float(std::sin(pitch)),
                           float(std::cos(yaw) * std::cos(pitch)));
    camera->look_at_from_position(focus + offset * float(distance), focus);
    apply_impact_shake();
}

// --- HUD texts of the step -------------------------------------------------------------

std::string World::sailing_state() const {
    if (braking) return speed > 0.1 ? "刹车中" : "已刹停";
    if (boosting && speed > 0.1) return "加速";
    return speed < 0.1 ? "停泊" : "航行中";
}

std::array<char, 16> World::knots_figure() const {
    // The array starts zeroed so that the bytes behind the text match too: refresh_hud_texts
    // compares all 16. The figure is padded to four characters, so 7.3 prints as "07.3".
    std::array<char, 16> figure{};
    std::snprintf(figure.data(), figure.size(), "%04.1f", speed * KNOTS);
    return figure;
}

// True only when both values surely print the same tenth. 7.31 and 7.34 become 73.6 and 73.9, both
// floor to 73, and match; 7.36 becomes 74.1 and does not. 7.35 lands on the edge and answers
// false, which merely costs one more printing.
bool World::same_tenths(double a, double b) {
    // Zero and below print a sign of their own (-0 too); near a rounding edge it is printed.
    if (a == b && std::signbit(a) == std::signbit(b)) return true;
    if (!(a > 0.0 && b > 0.0)) return false;
    constexpr double EDGE = 1e-6;
    const double ta = a * 10.0 + 0.5, tb = b * 10.0 + 0.5;
    const double fa = std::floor(ta), fb = std::floor(tb);
    return fa == fb && ta - fa > EDGE && fa + 1.0 - ta > EDGE && tb - fb > EDGE && fb + 1.0 - tb > EDGE;
}

std::string World::status_text() const {
    const std::array<char, 16> figure = knots_figure();
    GameSettings* s = settings();
    return status_line(figure.data(), s ? s->key_name(CMD_BRAKE) : std::string(GameSettings::UNBOUND));
}

std::string World::status_line(const char* knots, const std::string& brake_name) const {
    if (touch_enabled()) return eng::format("%s 节 · %s", knots, sailing_state());
    return eng::format("%s 节 · %s · [%s] 刹车", knots, sailing_state(), brake_name);
}

std::string World::navigation_text() const {
    if (!voyage.has_waypoint) return "";
    glm::vec3 off = navigation_offset(boat_position(), voyage.waypoint);
    const double d = glm::length(glm::vec2(off.x, off.z));
    if (d <= WAYPOINT_REACHED) return "航点  已到达";
    return eng::format("航点  %03d m", int(d));
}

std::string World::current_region() const { return region_title(); }

const char* World::region_title() const {
    const glm::vec3 p = boat_position();
    // Where circles overlap, the first region in the table wins. The distance is the plain one,
    // not measured round the world's edge as navigation_offset does.
    for (const Region& r : REGIONS)
        if (glm::length(glm::vec2(p.x - r.center.x, p.z - r.center.z)) < r.radius) return r.title;
    return "外海航道";
}

std::string World::weather_region() const {
    // The circle of 58 around the home island is tested before the regions, so it takes precedence
    // over any region that covers it. update_time_and_weather picks the weather by this name.
    glm::vec3 off = navigation_offset(home_island::ORIGIN, boat_position());
    if (glm::length(glm::vec2(off.x, off.z)) < 58.0f) return "家";
    return current_region();
}

void World::refresh_hud_texts() {
    // The lines are formatted again only when a figure they show moved.
    HudLinesShown now = hud_lines_shown;
    // Printing the figure costs more than the rest of the line's check: only near a change.
    if (!same_tenths(speed * KNOTS, now.knots_value)) {
        now.knots = knots_figure();
        now.knots_value = speed * KNOTS;
    }
    now.state = sailing_state();
    now.braking = braking;
    now.touch = touch_enabled();
    const GameSettings* s = settings();
    now.brake_key = s ? s->binding(CMD_BRAKE)[0] : 0;
    // The label pointers are kept with the figures, so a newly built label gets its text even when
    // no figure has changed.
    now.status = hud.status_label;
    // Codes for the waypoint line: -1 for no waypoint, -3 for reached, otherwise whole metres. A
    // move from 42.9 to 42.1 stays 42 and formats nothing.
    now.waypoint_metres = -1;
    if (voyage.has_waypoint) {
        const glm::vec3 off = navigation_offset(boat_position(), voyage.waypoint);
        const double d = glm::length(glm::vec2(off.x, off.z));
        now.waypoint_metres = d <= WAYPOINT_REACHED ? -3 : int(d);
    }
    now.navigation = hud.navigation_label;
    const HudLinesShown before = hud_lines_shown;
    hud_lines_shown = now;
    if (hud.status_label &&
        (now.knots != before.knots || now.state != before.state || now.braking != before.braking ||
         now.touch != before.touch || now.brake_key != before.brake_key || now.status != before.status)) {
        hud.status_label->set_text(status_line(
            now.knots.data(), s ? key_names_.of(*s, CMD_BRAKE) : std::string(GameSettings::UNBOUND)));
        if (now.braking != before.braking || now.status != before.status)
            hud.status_label->set_font_color(braking ? eng::Color::hex("#f3d493")
                                                 : eng::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    // The order must match that of hud.resource_bars, since the values are paired by index alone.
    const double values[4] = {voyage.fuel, voyage.hunger, voyage.thirst, voyage.hull};
    for (size_t i = 0; i < hud.resource_bars.size() && i < 4; ++i)
        hud.resource_bars[i].second->set_value(values[i]);
    // Titles are compared by pointer, which works because region_title returns the table's own
    // title or one literal. The region fields go straight into hud_lines_shown below, since `now`
    // was already copied there.
    const char* region = region_title();
    if (hud.region_label && (region != before.region || hud.region_label != before.region_line))
        hud.region_label->set_text(std::string(region) + "  /  rado");
    hud_lines_shown.region = region;
    hud_lines_shown.region_line = hud.region_label;
    if (hud.navigation_label &&
        (now.waypoint_metres != before.waypoint_metres || now.navigation != before.navigation))
        hud.navigation_label->set_text(navigation_text());
    refresh_catch_line();
}

void World::advance_showcase(double delta) {
    if (showcase_timer <= 0.0) return;
    showcase_timer = std::max(0.0, showcase_timer - delta);
    // The view is given the time elapsed, its full length minus what remains, so the animation
    // runs forward while the timer counts down.
    if (auto* view = component<ShowcaseView>()) view->animate_showcase(view->showcase_seconds() - showcase_timer);
    if (showcase_timer <= 0.0) end_showcase();
}

// Reached both when the timer runs out and when Escape cuts the showcase short, so it clears the
// timer itself. HUD visibility and camera distance return to the values stored for the showcase.
void World::end_showcase() {
    if (auto* view = component<ShowcaseView>()) view->dismiss_showcase();
    if (hud.root) hud.root->set_visible(showcase_hud_was_visible);
    showcase_timer = 0.0;
    if (hud.fishing_hint) hud.fishing_hint->hide();
    distance = showcase_start_distance;
}

// --- input -----------------------------------------------------------------------------

void World::unhandled_input(eng::InputEvent& ev) { handle_input(ev); }

void World::handle_input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    if (voyage.menu_active) return;
    const bool esc_press = ev.type == T::KEY && ev.pressed && !ev.echo &&
                           (ev.physical == eng::key::ESCAPE || ev.keycode == eng::key::ESCAPE);
    // An open panel or a running showcase swallows every event, with Escape alone having an
    // effect. While fishing, by contrast, the event is left unhandled for others.
    if (trade_busy()) {
        if (esc_press) close_trade_panel();
        ev.handled = true;
        return;
    }
    if (fishing) return;
    if (showcase_timer > 0.0) {
        if (esc_press) end_showcase();
        ev.handled = true;
        return;
    }
    GameSettings* s = settings();
    const double sensitivity = s ? s->values.get_real("sensitivity") : 1.0;
    if (ev.type == T::MOUSE_BUTTON && ev.button == GameSettings::CAMERA_TURN_BUTTON) {
        dragging = ev.pressed;
        // Fixes the course reference at the camera's yaw before the drag moves it, so the motion
        // that follows turns the view and not the course.
        if (dragging && !drive_reference_active) {
            drive_yaw = yaw;
            drive_reference_active = true;
        }
        return;
    }
    if (ev.type == T::WHEEL) {
        if (ev.wheel.y > 0.0f) distance = std::max(MIN_DISTANCE, distance - 4.0);
        else if (ev.wheel.y < 0.0f) distance = std::min(MAX_DISTANCE, distance + 4.0);
        return;
    }
    if (ev.type == T::MOUSE_MOTION) {
        if (dragging) {
            // At sensitivity 1, a drag of 100 units sideways turns the view 0.6 rad, and the same
            // drag downward raises the pitch by 0.4 rad until it meets its limit.
            yaw -= 0.006 * ev.relative.x * sensitivity;
            pitch = std::clamp(pitch + 0.004 * ev.relative.y * sensitivity, MIN_PITCH, MAX_PITCH);
        }
        return;
    }
    if (!ev.is_key_press() || !s) return;
    switch (s->command_key(ev)) {
    case CMD_CHART: set_chart_open(!chart_open()); break;
    case CMD_NEARBY: interact_nearby(); break;
    case CMD_EAT: eat_fish(); break;
    // The docks and merchants, the journal, the warehouse, the repair and the rest aboard.
    case CMD_INTERACT:
    case CMD_JOURNAL:
    case CMD_WAREHOUSE:
    case CMD_REPAIR:
    case CMD_REST: phases.command(int(s->command_key(ev))); break;
    case CMD_FISH:
        if (auto* angling = component<FishingAboard>(); angling && !rig_returning()) angling->begin_fishing();
        break;
    case eng::key::ESCAPE:
        set_chart_open(false);
        if (auto* angling = component<FishingAboard>()) angling->finish_fishing(false);
        break;
    default: break;
    }
}

// --- wrap-around -----------------------------------------------------------------------

float World::wrap(float v) {
    // Folds a coordinate into one span centred on zero. With a limit of 1000, 1001 gives
    // fmod(2001, 2000) = 1 and so -999, while -1001 gives -1, then 1999, and so 999.
    const double span = 2.0 * WORLD_LIMIT;
    double m = std::fmod(double(v) + WORLD_LIMIT, span);
    if (m < 0.0) m += span;
    // A tiny negative remainder plus the span can round to the span itself, which would land on
    // the far edge; this brings it back to the near one.
    if (m >= span) m -= span;
    return float(-double(WORLD_LIMIT) + m);
}

glm::vec3 World::navigation_offset(const glm::vec3& origin, const glm::vec3& target) {
    // The shorter way round on x and z, the height left plain. With a limit of 1000, going from
    // 900 to -900 is a difference of -1800, which wraps to 200 across the edge.
    glm::vec3 d = target - origin;
    return {wrap(d.x), d.y, wrap(d.z)};
}

glm::vec3 World::map_position(const glm::vec3& point) {
    return {wrap(point.x), point.y, wrap(point.z)};
}

void World::apply_world_bounds() {
    if (!boat) return;
    const glm::vec3 p = boat->position();
    const glm::vec3 wrapped = map_position(p);
    const glm::vec3 d = wrapped - p;
    // wrap can return a slightly different float even inside the bounds. The threshold, on the
    // squared length, keeps that rounding from counting as a jump; a real one is a whole span
    // long.
    if (glm::dot(d, d) < 0.001f) return;
    boat->set_position(wrapped);
    boat->sync_transform();
    // The camera makes the same jump, so its view of the boat does not change.
    if (camera) camera->set_position(camera->position() + d);
    // Until the curved world keeps the sea travel, the world keeps it: the wave pattern is
    // sampled in travel space, so it stays where it was under the jumped boat.
    sea_travel -= d;
    // sea_travel has to be updated first, since the shader is given its new value here. Position
    // plus travel stays the same: the boat gains d and the travel loses it.
    if (auto* curve = component<WorldCurve>()) curve->shift_world(d);
    else eng::shader_globals::set("ocean_travel", sea_travel);
    shift_world_components(d);
}

}  // namespace game
