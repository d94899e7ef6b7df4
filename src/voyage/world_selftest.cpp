/*
 * Drives a scripted run against a live world, either checks or pictures. test_scene() or
 * capture_views() queues the steps, which then run strictly in order. physics_process() counts the
 * waits and, like process(), runs the steps that are due; frame_drawn() runs the ones that need a
 * drawn picture. A step returns an empty string on success, and the first error text ends the run
 * through finish() with code 1. The last queued step reports completion with code 0.
 */
#include "voyage/world_selftest.h"

#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "fishing/catch_showcase.h"
#include "sea/sea_chart.h"
#include "world/world.h"

namespace game {

namespace {

// Compared strictly and on the water plane: 6.9 units from a fishing point is near, 7.0 is not.
constexpr float NEAR_FISH_REACH = 7.0f;

// Height is left out, so the boat riding above or below a point does not change the result.
float flat_distance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The boat's body placed at `from` with its present heading, moved by `motion`: whether it hits.
bool test_move_hits(World& w, glm::vec3 from, glm::vec3 motion) {
    // A missing boat, body or physics world reads as no hit, so a check that expects a collision
    // fails instead of crashing.
    if (!w.boat) return false;
    eng::PhysicsWorld* physics = w.boat->world();
    if (!physics || !w.boat->body()) return false;
    glm::mat4 at = physics->transform(w.boat->body());
    at[3] = glm::vec4(from, 1.0f);
    return physics->test_move(w.boat->body(), at, motion);
}

// What the boat's collision shape overlaps where it lies now (itself excluded).
size_t boat_overlaps(World& w) {
    if (!w.boat || !w.boat->body()) return 0;
    eng::PhysicsWorld* physics = w.boat->world();
    if (!physics) return 0;
    return physics->intersect_body(w.boat->body(), eng::QueryFilter{}).size();
}

// A missing node counts as having no children, so the callers' count checks report it with their
// own message.
size_t child_count_of(World& w, const char* name) {
    eng::Node* n = w.find_child(name, false);
    return n ? n->child_count() : 0;
}

// The boat's model: the visual node, or the one model root it carries.
size_t boat_model_children(World& w) {
    // Single-child wrappers are stepped through until the model branches or ends: a visual holding
    // one root with 30 parts gives 30, not 1.
    eng::Node* model = w.visual;
    if (!model) return 0;
    while (model->child_count() == 1) model = model->child(0);
    return model->child_count();
}

// No sun gives 0, which passes the night check (below 0.7) but fails the noon check (above 1.5).
float sun_energy(World& w) {
    auto* sun = dynamic_cast<eng::DirectionalLight3D*>(w.find_child("Sun", false));
    return sun ? sun->energy : 0.0f;
}

// Exact equality with no tolerance, so ask it in the same step as return_to_port(), before the
// simulation can move the boat.
bool at_spawn(World& w) { return w.boat && w.boat->position() == World::SPAWN; }

}  // namespace

bool near_fish(const World& world) {
    const glm::vec3 p = world.boat_position();
    for (const Region& r : World::REGIONS)
        if (flat_distance(p, r.fish) < NEAR_FISH_REACH) return true;
    return false;
}

// The checks win when both switches are given; an empty string means neither was.
std::string self_test_run(const eng::CommandLine& cmd) {
    if (cmd.has_user_switch("--test-harbor")) return "test";
    if (cmd.has_user_switch("--capture-harbor")) return "capture";
    return "";
}

// An empty value, or one starting with '-', is not taken as a folder; the pictures then go under
// the data folder.
std::string self_test_picture_dir(const eng::CommandLine& cmd) {
    if (auto dir = cmd.user_value("--capture-harbor"); dir && !dir->empty() && (*dir)[0] != '-')
        return *dir;
    return eng::files::join(eng::files::data_dir(), "captures");
}

WorldSelfTest::WorldSelfTest(World& world, SelfTestHost host)
    : eng::Node("WorldSelfTest"), world_(world), host_(std::move(host)) {
    set_process_mode(ProcessMode::ALWAYS);
}

// Both waits count from the moment the previous step ran, and both must be met. With 0.0 seconds
// and 2 fixed steps the step runs on the second physics step after it; with no waits and no frame
// it runs straight after the previous one, in the same advance().
void WorldSelfTest::add(double seconds, int fixed_steps, bool frame,
                        std::function<std::string()> run) {
    steps_.push_back({seconds, fixed_steps, frame, std::move(run)});
}

// Clears the velocity and the world's speed as well, so motion left from an earlier step does not
// carry the boat off its new spot.
void WorldSelfTest::place_boat(float x, float z) {
    World& w = world_;
    if (!w.boat) return;
    w.boat->set_position({x, 0.0f, z});
    w.boat->velocity = glm::vec3(0.0f);
    w.boat->sync_transform();
    w.speed = 0.0;
}

// Returns an empty string on success, else the error that ends the run. Call it only from a step
// queued with `frame` true, since it reads back at the size frame_drawn() stored just before.
std::string WorldSelfTest::save_picture(const std::string& name) {
    const std::string path = eng::files::join(host_.picture_dir, name);
    if (!host_.read_picture) return "Capture failed: no window picture to save " + path;
    eng::Image img = host_.read_picture(frame_w_, frame_h_);
    if (img.empty()) return "Capture failed: the window gave no picture for " + path;
    std::string err = eng::files::make_dirs(host_.picture_dir);
    if (err.empty()) err = eng::save_png(img, path);
    if (!err.empty()) return "Capture failed: cannot save " + path + ": " + err;
    // Listed as soon as the file is written, so a small picture that then fails the check below is
    // still in the list.
    pictures_.push_back(path);
    // The small picture's centre must show something.
    if (name == "harbor_small.png") {
        const uint32_t c = img.get(img.width / 2, img.height / 2);
        // The mask ignores the lowest byte: 0x000000ff counts as black, 0x00010000 does not.
        if ((c & 0xffffff00u) == 0)
            return "Capture failed: the centre of harbor_small.png is pure black";
    }
    return "";
}

// Queues the views and returns; nothing is drawn or saved here. A view is mostly a setup step
// without a frame, run right after the previous shot, then a frame step whose wait gives the
// change time to show.
void WorldSelfTest::capture_views() {
    World& w = world_;
    // Keeps the bare pointer until the step runs, so pass literals only; a name built at run time
    // has to be captured as a std::string, as the region loop does.
    auto shot = [this](const char* name) { return [this, name] { return save_picture(name); }; };
    auto window = [this](int width, int height) {
        if (host_.set_window_size) host_.set_window_size(width, height);
    };
    add(2.0, 0, true, shot("harbor_day.png"));
    add(0.0, 0, false, [&w] { w.set_night(true); return std::string(); });
    add(1.0, 0, true, shot("harbor_night.png"));
    add(0.0, 0, false, [this, &w] {
        w.set_night(false);
        w.distance = 23.0;
        place_boat(13.0f, 10.0f);
        return std::string();
    });
    add(2.0, 0, true, shot("harbor_close.png"));
    add(0.0, 0, false, [&w, window] {
        w.return_to_port();
        window(960, 540);
        return std::string();
    });
    add(1.0, 0, true, shot("harbor_small.png"));
    add(0.0, 0, false, [window] { window(1280, 720); return std::string(); });
    for (size_t i = 0; i < 4; ++i) {
        // The first region is skipped, so the names are offset by one: REGION_CAPTURE_NAMES[0]
        // goes with REGIONS[1].
        const Region& r = World::REGIONS[i + 1];
        add(0.0, 0, false, [this, &w, r] {
            place_boat(r.fish.x, r.fish.z);
            w.distance = 100.0;
            w.yaw = 0.32;
            w.pitch = 0.62;
            w.update_camera(0.0);
            return std::string();
        });
        const std::string name = std::string(REGION_CAPTURE_NAMES[i]) + "_day.png";
        add(1.2, 0, true, [this, name] { return save_picture(name); });
    }
    add(0.0, 0, false, [&w] {
        w.return_to_port();
        if (auto* chart = w.component<SeaChart>()) chart->set_expanded(true);
        return std::string();
    });
    add(0.5, 0, true, [this, &w] {
        std::string err = save_picture("archipelago_chart.png");
        // Closed before the error is returned, so the chart does not stay open whether or not the
        // save worked.
        if (auto* chart = w.component<SeaChart>()) chart->set_expanded(false);
        return err;
    });
    add(0.0, 0, false, [window] { window(540, 800); return std::string(); });
    add(0.8, 0, true, shot("harbor_portrait.png"));
    // Reached only when every shot before it returned no error, so the completion line stands for
    // the whole set.
    add(0.0, 0, false, [this] {
        finish(CAPTURE_COMPLETE, 0);
        return std::string();
    });
    // Set last: until then the process and frame callbacks return at once, so no step runs from a
    // half-filled queue.
    started_ = true;
}

void WorldSelfTest::test_scene() {
    World& w = world_;
    auto check = [](bool ok, const char* message) { return ok ? std::string() : message; };
    // Shared pointers, because one step writes the value and a later one reads it, long after this
    // function has returned.
    auto remembered = std::make_shared<glm::vec3>(0.0f);
    auto distance_before = std::make_shared<double>(0.0);

    // The harbour and the boat are built.
    add(0.0, 1, false, [&w] {
        // The counts are floors: 21 children pass, 20 fail.
        if (child_count_of(w, "Harbor") <= 20) return std::string("Harbor geometry is missing");
        if (boat_model_children(w) <= 20) return std::string("Boat geometry is missing");
        return std::string();
    });
    // A steering key moves the boat.
    add(0.0, 0, false, [this, &w, remembered] {
        *remembered = w.boat_position();
        if (host_.send_input) host_.send_input(eng::InputEvent::key(World::CMD_RIGHT, true));
        return std::string();
    });
    add(1.0, 0, false, [this, &w, remembered, check] {
        // The key is released before the result is checked, so it does not stay pressed into the
        // steps that follow.
        if (host_.send_input) host_.send_input(eng::InputEvent::key(World::CMD_RIGHT, false));
        return check(flat_distance(w.boat_position(), *remembered) > 1.0f, "Boat failed to move");
    });
    // Back to port, day and night, the harbour's fishing point, the pier, the regions,
    // the rings and the chart's coasts.
    add(0.0, 0, false, [&w] {
        w.return_to_port();
        if (!at_spawn(w)) return std::string("Return to port missed the spawn point");
        w.set_night(true);
        // Written as a negated comparison so that a NaN energy fails too; `>= 0.7f` would let it
        // pass.
        if (!(sun_energy(w) < 0.7f)) return std::string("Night sun is too bright");
        w.set_night(false);
        if (!(sun_energy(w) > 1.5f)) return std::string("Noon sun is too dim");
        return std::string();
    });
    add(0.0, 0, false, [this, &w] {
        place_boat(15.0f, -4.0f);
        if (!near_fish(w)) return std::string("Harbor fishing point is out of reach");
        // The body is tried along x = 2 from z = 4 to z = -8, while the boat itself stays at (15,
        // -4) where the fishing point was checked.
        if (!test_move_hits(w, {2.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -12.0f}))
            return std::string("Pier collision is missing");
        if (child_count_of(w, "Regions") != 4)
            return std::string("Four expanded regions are required");
        if (w.hud.fish_markers.size() != 5) return std::string("Every region needs a fishing spot");
        if (!w.component<SeaChart>() || w.component<SeaChart>()->zones.coastlines.size() < 30)
            return std::string("Chart is missing actual coastlines");
        return std::string();
    });
    // Every region's fishing point: reachable, named, clear of land, in the camera's view.
    for (const Region& r : World::REGIONS) {
        add(0.0, 0, false, [this, r] {
            place_boat(r.fish.x, r.fish.z);
            return std::string();
        });
        // Two physics steps pass after the placing, so a world that pushes the boat back from the
        // point has done so before the distance is measured.
        add(0.0, 2, false, [&w, r] {
            if (!(flat_distance(w.boat_position(), r.fish) < 1.0f))
                return std::string("Region is outside sailing bounds");
            if (!near_fish(w)) return std::string("Remote fishing spot is inaccessible");
            if (w.current_region() != r.title) return std::string("Region label is wrong");
            if (boat_overlaps(w) != 0) return std::string("Fishing arrival overlaps land");
            // Called here so the frustum test does not depend on a frame having run since the boat
            // was moved.
            w.update_camera(0.0);
            if (!w.camera || !w.camera->is_position_in_frustum(w.boat_position()))
                return std::string("Camera lost boat in remote region");
            return std::string();
        });
    }
    // The flooded tunnel is open, the town wall is solid.
    add(0.0, 0, false, [&w, check] {
        // The tunnel move runs from z = 225 to z = 140 and must meet nothing; the wall move below
        // runs from z = -105 to z = -185 and must be stopped.
        if (test_move_hits(w, {205.0f, 0.0f, 225.0f}, {0.0f, 0.0f, -85.0f}))
            return std::string("Flooded tunnel is not navigable");
        return check(test_move_hits(w, {-257.2f, 0.0f, -105.0f}, {0.0f, 0.0f, -80.0f}),
                     "New island collision is missing");
    });
    // Past the corner of the sea the boat comes round on the other side.
    add(0.0, 0, false, [this, &w] {
        place_boat(379.0f, 379.0f);
        // At a steady 8 units a second, the 0.3 s wait would take each axis from 379 to about
        // 381.4 if nothing brought the boat round.
        w.set_boat_velocity({8.0f, 0.0f, 8.0f});
        return std::string();
    });
    add(0.3, 0, false, [&w, check] {
        const glm::vec3 p = w.boat_position();
        return check(p.x <= World::WORLD_LIMIT && p.z <= World::WORLD_LIMIT,
                     "World boundary failed");
    });
    // A destination picked on the chart becomes the waypoint.
    add(0.0, 0, false, [&w, check] {
        const glm::vec3 target(100.0f, 0.0f, 100.0f);
        // Emitting the chart's own signal tests the connection to the voyage as well; with no
        // chart or no handler the waypoint is not set and the check fails.
        if (auto* chart = w.component<SeaChart>()) chart->destination_selected.emit(target);
        return check(w.voyage.has_waypoint && w.voyage.waypoint == target, "Chart waypoint failed");
    });
    // The world's own catch showcase starts and gives the camera back.
    if (host_.play_showcase && w.component<CatchShowcase>()) {
        add(0.0, 0, false, [this, &w, check, distance_before] {
            *distance_before = w.distance;
            w.hooked_name = "普通鱼";
            w.hooked_reward = 1;
            host_.play_showcase();
            return check(w.component<CatchShowcase>()->is_visible() && w.showcase_timer > 0.0,
                         "Fish showcase did not start");
        });
        add(4.1, 0, false, [&w, check, distance_before] {
            // The camera distance must be exactly the stored one; a value merely close to it
            // fails.
            return check(!w.component<CatchShowcase>()->is_visible() && w.distance == *distance_before,
                         "Fish showcase did not restore camera");
        });
    } else {
        add(0.0, 0, false, [] {
            // Goes to stderr and returns no error, so a skipped showcase is visible in the log but
            // does not fail the run.
            std::fprintf(stderr, "HARBOR_TEST_SKIPPED: fish showcase (the world has none yet)\n");
            std::fflush(stderr);
            return std::string();
        });
    }
    // A manual night survives the running clock.
    add(0.0, 0, false, [&w] {
        w.toggle_night(true);
        return std::string();
    });
    add(0.2, 0, false, [&w, check] {
        return check(w.voyage.night, "Manual night toggle was immediately overwritten");
    });
    // Back to port, all clear.
    add(0.0, 0, false, [this, &w] {
        w.return_to_port();
        // The waypoint set in the chart step has to be cleared by return_to_port() for this to
        // pass.
        if (w.voyage.has_waypoint || w.fishing || !at_spawn(w))
            return std::string("Return to port left the voyage unsettled");
        finish(TESTS_PASSED, 0);
        return std::string();
    });
    started_ = true;
}

// The first result stands: later calls return at once, and the flag is set before the host is
// told, so a call coming back from the host changes nothing.
void WorldSelfTest::finish(const std::string& line, int code) {
    if (finished_) return;
    finished_ = true;
    code_ = code;
    line_ = line;
    if (host_.finish) host_.finish(line, code);
}

void WorldSelfTest::run_current() {
    // The index and both waits move on before the step runs. Time beyond the wait is dropped, not
    // carried over: a 1.0 s wait met at 1.01 s starts the next one from 0.
    Step& s = steps_[next_++];
    waited_ = 0.0;
    fixed_waited_ = 0;
    std::string err = s.run ? s.run() : std::string();
    if (!err.empty()) finish(err, 1);
}

// Runs every step that is due and needs no frame.
void WorldSelfTest::advance() {
    while (!finished_ && next_ < steps_.size()) {
        const Step& s = steps_[next_];
        // A step that needs a frame holds back everything behind it, which keeps the order. The
        // small margin covers rounding in the summed time, where many small slices can end just
        // short of the wait and cost one more physics step.
        if (s.frame || waited_ < s.seconds - 1e-9 || fixed_waited_ < s.fixed_steps) return;
        run_current();
    }
}

// The run's clock is the simulation's: a frame too slow for all its fixed steps loses the
// lag, and a wait counted in frame time would then outrun the world.
void WorldSelfTest::physics_process(double dt) {
    if (!started_ || finished_) return;
    ++fixed_waited_;
    waited_ += dt;
    advance();
}

// Adds nothing to the clock; it only runs steps already due, such as those without a wait, between
// physics steps.
void WorldSelfTest::process(double dt) {
    (void)dt;
    if (!started_ || finished_) return;
    advance();
}

// One frame serves one picture step: the advance() at the end runs the plain steps after it but
// stops at the next that needs a frame, even one with no wait.
void WorldSelfTest::frame_drawn(int width, int height) {
    if (!started_ || finished_ || next_ >= steps_.size()) return;
    const Step& s = steps_[next_];
    if (!s.frame || waited_ < s.seconds - 1e-9 || fixed_waited_ < s.fixed_steps) return;
    frame_w_ = width;
    frame_h_ = height;
    run_current();
    advance();
}

}  // namespace game
