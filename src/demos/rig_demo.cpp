/*
 * Poses seven fishing rods in chosen moments of a fishing session and shows or saves the pictures.
 * Each picture is made by simulation: a scenario names a phase and a time, and the demo steps a
 * rod's session and rig in fixed ticks until that moment, then places float, bait and line to
 * match. Keys, command-line switches and the folder capture all go through the same state setter,
 * which rebuilds the picture once the scene is ready. A separate mode plays the crew's walk on the
 * boat instead. Scenario index, rod number and night flag are the whole state of a picture, with
 * rod -1 meaning all seven at once.
 */
#include "demos/rig_demo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/rig/rig_models.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/world_environment.h"
#include "fishing/fishing_session.h"
#include "rig/boat_crew.h"
#include "rig/casting_rig.h"
#include "rig/christmas_sleigh.h"
#include "rig/christmas_snow.h"

namespace game {

namespace {

// `name` does more than label: it is matched against --phase, becomes part of the capture file
// names, and its prefix decides which rods and camera a scenario gets. `time` is the number of
// seconds simulated within `phase`.
struct Scenario {
    const char* name;
    Phase phase;
    float time;
    int inspect;  // 0 none, 1 ordinary, 2 special
    float seals = 0.0f;  // rod 5's seal charge in the fight
    float guard = 0.0f;  // seconds of its guard left
    int variant = -1;    // the Christmas rod's inspection to show (0..3, 5 the music box)
};

// rfind with position 0 can only match at the start, so this is a prefix test. Renaming a scenario
// into or out of "xmas_" changes its camera and whether a folder capture takes it for rods 0 to 5.
bool christmas_only(const Scenario& s) {
    return std::string(s.name).rfind("xmas_", 0) == 0;
}

// The special rods' effects at their moments: the cast where each rod's light shows (the
// dragon in flight, the frontier pulse, the henglan trail and flash).
float fx_cast_time(int rod) {
    // Rods are numbered 0 to 6 by their place among the stands; 0, 1, 2 and 6 fall to the default,
    // the same 0.3 s as the plain cast.
    switch (rod) {
        case 3: return 0.75f;
        case 4: return 0.2f;
        case 5: return 2.55f;
        default: return 0.3f;
    }
}

const std::vector<Scenario>& scenarios() {
    // Position matters as well as content: index 1, "ready", is the starting scenario and the one
    // used for the night grid picture, so new entries should not go before it.
    static const std::vector<Scenario> k = {
        {"intro", Phase::INTRO, 0.8f, 0},    {"ready", Phase::READY, 2.0f, 0},
        {"inspect", Phase::READY, 1.8f, 1},  {"special", Phase::READY, 2.35f, 2},
        {"charge", Phase::CHARGE, 1.0f, 0},  {"cast", Phase::CAST, 0.3f, 0},
        {"wait", Phase::WAIT, 1.0f, 0},      {"nibble", Phase::NIBBLE, 0.5f, 0},
        {"bite", Phase::BITE, 0.3f, 0},      {"hook", Phase::HOOK, 0.22f, 0},
        {"fight", Phase::FIGHT, 1.2f, 0},    {"land", Phase::LAND, 0.8f, 0},
        {"result", Phase::RESULT, 1.0f, 0},  {"recall", Phase::RECALL, 0.6f, 0},
        // Effects: the special inspections at the ring (1.8 s) and the climax (3.0 s), the
        // cast, a fight with 20 seals charged and one under the seal's guard.
        {"fx_ring", Phase::READY, 1.8f, 2},  {"fx_special", Phase::READY, 3.0f, 2},
        {"fx_cast", Phase::CAST, 0.0f, 0},   {"fx_fight", Phase::FIGHT, 1.2f, 0, 20.0f},
        {"fx_guard", Phase::FIGHT, 1.2f, 0, 30.0f, 1.2f},
        // The Christmas rod from behind the angler: each inspection at its height, the music
        // box with its sleigh, the cast with the sleigh over the float and the snow on the line.
        {"xmas_silhouette", Phase::READY, 1.8f, 1, 0.0f, 0.0f, 0},
        {"xmas_reel", Phase::READY, 2.2f, 1, 0.0f, 0.0f, 1},
        {"xmas_bells", Phase::READY, 2.0f, 1, 0.0f, 0.0f, 2},
        {"xmas_gift", Phase::READY, 3.4f, 2, 0.0f, 0.0f, 3},
        {"xmas_box", Phase::READY, 9.0f, 2, 0.0f, 0.0f, 5},
        {"xmas_cast", Phase::CAST, 3.3f, 0},
        {"xmas_fight", Phase::FIGHT, 1.2f, 0},
    };
    return k;
}

// Water height, shared by the sea plane, the float and the line. Deck tops lie at 0 (a 0.12 box
// centred at -0.06), so the water is 0.9 below the planks.
constexpr float SEA = -0.9f;

eng::MaterialRef flat(const glm::vec4& c, float rough = 0.85f) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = c;
    m->roughness = rough;
    return m;
}

// Owns only its session. The other pointers refer to nodes held by the scene under `stand`, so
// they are good only while those nodes live.
struct Angler {
    CastingRig* rig = nullptr;
    std::unique_ptr<FishingSession> session;
    FishingLine* line = nullptr;
    eng::MeshInstance3D* bobber = nullptr;
    eng::Node3D* stand = nullptr;
};

class RigDemo : public eng::Node3D {
  public:
    RigDemo() : eng::Node3D("RigDemo") {}

    void build() {
        env_ = add_child<eng::WorldEnvironment>();
        *env_->environment = eng::Renderer::default_environment();
        // The untouched daytime settings are kept so that every later picture can start from them.
        day_ = *env_->environment;
        sun_ = add_child<eng::DirectionalLight3D>("Sun");
        sun_->set_transform(eng::Transform3D(eng::basis_from_euler({-0.8f, 0.9f, 0.0f}), {}));
        sun_->energy = 1.5f;
        auto* sea = add_child<eng::MeshInstance3D>("Sea");
        sea->set_mesh(eng::primitives::make_mesh(eng::primitives::plane({4000, 4000}),
                                                 flat({0.16f, 0.34f, 0.42f, 1.0f}, 0.3f)));
        sea->set_position({0, SEA, 0});
        // The loop index is the rod number everywhere: session gear, place in `anglers_` and the
        // value of `rod_`. Seeds are fixed at 100 to 106, and baits cycle 0, 1, 2, 0, 1, 2, 0.
        for (int i = 0; i < 7; ++i) {
            Angler a;
            a.stand = add_child<eng::Node3D>("Stand" + std::to_string(i));
            auto* deck = a.stand->add_child<eng::MeshInstance3D>("Deck");
            deck->set_mesh(eng::primitives::make_mesh(eng::primitives::box({1.3f, 0.12f, 1.3f}),
                                                      flat({0.55f, 0.42f, 0.3f, 1.0f})));
            deck->set_position({0.0f, -0.06f, 0.1f});
            a.rig = a.stand->add_child<CastingRig>();
            a.rig->active = true;
            a.session = std::make_unique<FishingSession>(uint64_t(100 + i));
            a.session->gear = i;
            a.session->bait = i % 3;
            a.line = a.stand->add_child<FishingLine>("MainLine");
            a.bobber = a.stand->add_child<eng::MeshInstance3D>("Float");
            a.bobber->set_mesh(eng::primitives::make_mesh(eng::primitives::sphere(0.035f, 0.09f, 8, 4),
                                                          flat({0.9f, 0.25f, 0.2f, 1.0f}, 0.5f)));
            // The angler must be moved, since its session is a unique_ptr.
            anglers_.push_back(std::move(a));
        }
        camera_ = add_child<eng::Camera3D>("Camera");
        camera_->fov = 50.0f;
    }

    // The first picture is made here and not in build(), because posing reads global transforms. A
    // state set earlier is only stored until now.
    void ready() override {
        camera_->make_current();
        if (walk_ < 0.0f) apply();
        else show_walk(walk_, walk_back_);
    }
    // Negative means the rod pictures; zero or more shows the walk at that second. It is read when
    // the node becomes ready, so it must be set before the scene goes into the tree.
    float walk_ = -1.0f;
    bool walk_back_ = false;

    void set_state(int scenario, int rod, bool night) {
        // Adding the count before the remainder lets Left wrap: with 26 scenarios, 0 - 1 becomes
        // 25. An index below -26 would still come out negative.
        scenario_ = (scenario + int(scenarios().size())) % int(scenarios().size());
        rod_ = rod;
        night_ = night;
        // In walk mode the new values are stored but the picture is left alone.
        if (is_ready() && walk_ < 0.0f) apply();
    }
    // The crew walk on the boat: out of the cabin for `seconds` of the intro, or (back) that
    // long into the walk back after a full walk out.
    void show_walk(float seconds, bool back) {
        for (auto& a : anglers_) a.stand->hide();
        eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
        auto boat = lib ? lib->instantiate("assets/models/trawler.glb") : nullptr;
        // With no library or no boat model nothing is staged, and the stands hidden above stay
        // hidden.
        if (!boat) return;
        auto* holder = add_child<eng::Node3D>("Boat");
        auto* visual = static_cast<eng::Node3D*>(holder->add_child(std::move(boat)));
        // The walk borrows rod 2 from its stand; the gear in the new session and in the host's
        // gear_level must match this index.
        Angler& a = anglers_[2];
        a.stand->show();
        a.stand->set_position({0, 0, 0});
        a.stand->find_child("Deck", false)->queue_free();
        a.line->hide();
        a.bobber->hide();
        walk_session_ = std::make_unique<FishingSession>(uint64_t(5));
        walk_session_->gear = 2;
        FishingSession* ses = walk_session_.get();
        crew_ = add_child<BoatCrew>();
        BoatCrewHost host;
        host.visual = visual;
        host.rig = a.rig;
        host.gear_level = [] { return 2; };
        // Reads the member each time it is asked, so flipping `walk_fishing_` further down reaches
        // the crew without another setup.
        host.fishing = [this] { return walk_fishing_; };
        host.session = [ses] { return ses; };
        crew_->setup(host);
        const float dt = 1.0f / 60.0f;
        // The flag goes up before the crew prepares and begins, and the session starts its intro
        // at zero, so both clocks run together in the loop below.
        walk_fishing_ = true;
        crew_->prepare();
        crew_->begin();
        ses->phase = Phase::INTRO;
        ses->phase_time = 0.0;
        // A walk back needs a finished walk out first, so it plays 6.9 s whatever was asked;
        // `seconds` then counts only the return.
        float out = back ? 6.9f : seconds;
        // The small margin stops rounding in the summed time from adding a tick: 2 s makes 120
        // steps, and 0 s makes none.
        while (ses->phase_time + 1e-6 < out) {
            crew_->enter_tick(dt);
            ses->phase_time += dt;
            // The rod is hidden until 1.22 s into the intro. From 5.55 s it is put on the crew's
            // berth each tick, before its animation runs.
            a.rig->set_visible(ses->phase_time >= 1.22);
            if (ses->phase_time >= 5.55) a.rig->set_global_transform(crew_->deck_transform(BoatCrew::BERTH));
            a.rig->animate_session(*ses, false, false, dt);
        }
        if (back) {
            ses->phase = Phase::READY;
            ses->phase_time = 0.0;
            walk_fishing_ = false;
            // One long half-second step moves the rig into the ready phase before the crew is told
            // that fishing is over.
            a.rig->animate_session(*ses, false, false, 0.5f);
            crew_->finish(false);
            for (float t = 0.0f; t + 1e-6f < seconds; t += dt) crew_->return_tick(dt);
        }
        camera_->look_at_from_position({3.6f, 2.9f, -8.0f}, {0.0f, 1.3f, -2.4f});
    }
    int scenario() const { return scenario_; }
    int rod() const { return rod_; }
    bool night() const { return night_; }

    void input(eng::InputEvent& ev) override {
        if (!ev.is_key_press()) return;
        // Physical key first, so the controls keep their places on other keyboard layouts; the
        // keycode is the fallback when no physical key is given.
        int k = ev.physical ? ev.physical : ev.keycode;
        if (k == eng::key::ESCAPE && tree()) tree()->quit(0);
        if (k == eng::key::RIGHT) set_state(scenario_ + 1, rod_, night_);
        if (k == eng::key::LEFT) set_state(scenario_ - 1, rod_, night_);
        // Adding 6 modulo 7 steps back by one without going negative: rod 0 goes to 6. Up from the
        // group view (-1) gives rod 0.
        if (k == eng::key::UP) set_state(scenario_, (rod_ + 1) % 7, night_);
        if (k == eng::key::DOWN) set_state(scenario_, (rod_ + 6) % 7, night_);
        if (k == 'G') set_state(scenario_, rod_ < 0 ? 0 : -1, night_);
        if (k == 'N') set_state(scenario_, rod_, !night_);
    }

  private:
    // Rebuilds the whole picture from the stored state. Rigs and sessions are reused between
    // pictures, so anything a scenario changes must be set again here or it leaks into the next
    // one.
    void apply() {
        const Scenario& sc = scenarios()[size_t(scenario_)];
        const float dt = 1.0f / 60.0f;
        // A dusky sky at night, so the rod glows read.
        eng::Environment& env = *env_->environment;
        // The full copy undoes an earlier night before the night colours are laid on again.
        env = day_;
        if (night_) {
            env.sky_top_color = {0.03f, 0.05f, 0.12f};
            env.sky_horizon_color = {0.12f, 0.14f, 0.22f};
            env.ambient_energy = 0.35f;
        }
        sun_->energy = night_ ? 0.25f : 1.5f;
        // The camera first: the music box's sleigh takes its place from it.
        if (rod_ < 0)
            camera_->look_at_from_position({13.5f, 3.0f, -8.2f}, {0.0f, 2.4f, -8.2f});
        else if (christmas_only(sc))
            camera_->look_at_from_position({0.0f, 1.34f, 0.1f}, {0.2f, 1.0f, -4.0f});
        else
            camera_->look_at_from_position({3.1f, 2.0f, 1.3f}, {0.0f, 1.35f, -1.3f});
        for (int i = 0; i < 7; ++i) {
            Angler& a = anglers_[size_t(i)];
            bool shown = rod_ < 0 || rod_ == i;
            a.stand->set_visible(shown);
            // Hidden rods are not simulated at all, so they keep an old pose until they are next
            // shown.
            if (!shown) continue;
            // Side by side in two rows, seen from starboard; or one close up.
            if (rod_ < 0)
                a.stand->set_position({0.0f, i < 4 ? 3.1f : 0.0f, -4.7f * float(i % 4) - (i < 4 ? 0.0f : 2.35f)});
            else
                a.stand->set_position({0, 0, 0});
            CastingRig& r = *a.rig;
            FishingSession& s = *a.session;
            r.night_strength = night_ ? 1.0f : 0.0f;
            // An inspection left from the last picture would otherwise run on into this one.
            r.cancel_inspection();
            // Fixed values stand in for real play, so that the same scenario bends the rod the
            // same way each time. Only the distance depends on the phase: 2.2 when recalling, 14
            // otherwise.
            s.power = 0.85;
            s.tension = 0.62;
            s.tug = 0.35;
            s.struggle = 0.2;
            s.pull_side = 0.3;
            s.distance = sc.phase == Phase::RECALL ? 2.2 : 14.0;
            s.stow_time = 0.0;
            s.finisher = Finisher::LIFT;
            s.cast_distance = 20.0;
            s.henglan_contract.seals = sc.seals;
            s.henglan_contract.guard_time = sc.guard;
            // Starts a phase at zero and ticks it to the wanted second. Time is rounded to whole
            // ticks: 0.75 s is 45 of them, and 0.22 s (13.2) is 13.
            auto run = [&](Phase p, float seconds, bool reeling) {
                s.phase = p;
                s.phase_time = 0.0;
                int n = int(std::lround(seconds / dt));
                for (int k = 0; k < n; ++k) {
                    s.phase_time += dt;
                    s.elapsed += dt;
                    r.animate_session(s, reeling, false, dt);
                }
            };
            // A second of lead-in, so the pose follows from a known phase and not from the
            // previous picture. Landing comes out of a fight; everything else comes out of ready.
            run(sc.phase == Phase::LAND ? Phase::FIGHT : Phase::READY, 1.0f, false);
            if (sc.inspect) {
                // The specials 3 and 5 are reached by recording the other one as last shown before
                // inspect_rod chooses: wanting 5 sets 3. Variants 0 to 2 are instead written over
                // `inspection` after the call.
                if (sc.variant == 3 || sc.variant == 5) r.last_christmas_special = sc.variant == 5 ? 3 : 5;
                r.inspect_rod(sc.inspect == 2);
                if (sc.variant >= 0 && sc.variant <= 2) r.inspection = sc.variant;
                run(Phase::READY, sc.time, false);
            } else {
                const bool fx_cast = std::string(sc.name) == "fx_cast";
                // The effect cast gets a short charge first, then a time picked per rod in place
                // of the 0 in its table entry.
                if (fx_cast) run(Phase::CHARGE, 0.6f, false);
                run(sc.phase, fx_cast ? fx_cast_time(i) : sc.time, sc.phase == Phase::FIGHT || sc.phase == Phase::RECALL);
            }
            // The float out on the water, the line from the tip, the bait while it is on.
            glm::vec3 fl = a.stand->global_transform().xform({0.6f, SEA + 0.02f, -7.5f});
            // A cast counts as landed from 0.45 s: "cast" at 0.3 s still has its float hanging 0.5
            // below the tip, while "xmas_cast" at 3.3 s has it on the water.
            bool in_water = sc.phase != Phase::CHARGE && sc.phase != Phase::INTRO &&
                            !(sc.phase == Phase::CAST && sc.time < 0.45f);
            glm::vec3 float_pos = in_water ? fl : (r.tip ? r.tip->global_position() - glm::vec3(0, 0.5f, 0) : fl);
            a.bobber->set_global_transform(eng::Transform3D(glm::mat3(1.0f), float_pos));
            // Exactly the opposite of `in_water`, written out again; change the phases or the 0.45
            // in both places.
            bool show_bait = sc.phase == Phase::CHARGE || sc.phase == Phase::INTRO ||
                             (sc.phase == Phase::CAST && sc.time < 0.45f);
            r.update_bait_attachment(float_pos, show_bait);
            glm::vec3 start = r.tip ? r.tip->global_position() : float_pos;
            a.line->set_night(night_ ? 1.0f : 0.0f);
            a.line->update_path(start, float_pos, camera_, [](const glm::vec3&) { return SEA; }, 48);
            // What the fishing view gives rod 6 every tick: the sleigh over the float, the
            // snow along the line.
            if (i == 6 && r.christmas_sleigh && r.christmas_snow) {
                const glm::vec3 launch = r.tip ? r.tip->global_position() - glm::vec3(0, 0.25f, 0) : float_pos;
                r.christmas_sleigh->tick_cast(r, s, float_pos, launch, fl);
                r.christmas_snow->tick_line(r, s, a.line->sampled_points, dt);
            }
        }
    }

    std::vector<Angler> anglers_;
    // Nodes made through add_child; these pointers only observe them.
    eng::Camera3D* camera_ = nullptr;
    eng::DirectionalLight3D* sun_ = nullptr;
    eng::WorldEnvironment* env_ = nullptr;
    eng::Environment day_;
    BoatCrew* crew_ = nullptr;
    // Kept as a member because the crew's host hands out a raw pointer to it, which must stay good
    // after show_walk returns.
    std::unique_ptr<FishingSession> walk_session_;
    bool walk_fishing_ = false;
    int scenario_ = 1;
    int rod_ = -1;
    bool night_ = false;
};

// Exact, case-sensitive match; -1 tells the caller to stop with exit code 2.
int phase_index(const std::string& name) {
    for (size_t i = 0; i < scenarios().size(); ++i)
        if (name == scenarios()[i].name) return int(i);
    return -1;
}

}  // namespace

int run_rig_demo(eng::App& app) {
    const eng::CommandLine& cmd = app.command_line();
    auto demo = std::make_unique<RigDemo>();
    demo->build();
    int scenario = 1, rod = -1;
    if (auto p = cmd.user_value("--phase")) {
        scenario = phase_index(*p);
        if (scenario < 0) {
            eng::log_error("rig demo: unknown phase %s", *p);
            return 2;
        }
    }
    // Text that is no number reads as 0 and larger values are clamped, so "9" shows rod 6. The
    // group view comes only from leaving the switch out.
    if (auto r = cmd.user_value("--rod")) rod = std::clamp(std::atoi(r->c_str()), 0, 6);
    demo->set_state(scenario, rod, cmd.has_user_switch("--night"));
    if (auto w = cmd.user_value("--walk")) demo->walk_ = float(std::atof(w->c_str()));
    // Read after --walk, so when both are given this one decides the time as well as the
    // direction.
    if (auto w = cmd.user_value("--walk-back")) {
        demo->walk_ = float(std::atof(w->c_str()));
        demo->walk_back_ = true;
    }
    // Ownership moves to the tree on the next line; the draw passes keep using this pointer.
    RigDemo* root = demo.get();
    app.tree().set_scene_now(std::move(demo));
    eng::Renderer& renderer = eng::Renderer::install(app.tree());
    int pass = app.add_draw_pass(0, [&](int w, int h) {
        renderer.time += app.frame_delta();
        renderer.draw_frame(root, w, h);
    });
    std::string target = cmd.user_value("--capture").value_or("");
    // A trailing slash asks for a folder even if it does not exist yet; without one, the path must
    // already be a directory, or it is taken as a single picture.
    bool folder = !target.empty() && (target.back() == '/' || eng::files::is_dir(target));
    int status = 0;
    int cap_pass = -1;
    // Folder captures: every grid phase, then every rod close up in every phase, then the
    // gallery pictures; each state is drawn twice before it is saved.
    struct Job {
        int scenario, rod;
        bool night;
        std::string file;
    };
    std::vector<Job> jobs;
    size_t job = 0;
    int frames_in_job = 0;
    if (folder) {
        eng::files::make_dirs(target);
        // Christmas scenarios are left out of the grid and of rods 0 to 5. That makes 19 grid
        // pictures, one at night, 6 x 19 close-ups and 26 for rod 6: 160 jobs.
        for (size_t s = 0; s < scenarios().size(); ++s)
            if (!christmas_only(scenarios()[s]))
                jobs.push_back({int(s), -1, false, std::string("grid_") + scenarios()[s].name + ".png"});
        jobs.push_back({1, -1, true, "grid_ready_night.png"});
        for (int r = 0; r < 7; ++r)
            for (size_t s = 0; s < scenarios().size(); ++s)
                if (r == 6 || !christmas_only(scenarios()[s]))
                    jobs.push_back({int(s), r, false,
                                "rod" + std::to_string(r) + "_" + scenarios()[s].name + ".png"});
        root->set_state(jobs[0].scenario, jobs[0].rod, jobs[0].night);
        // Works as a small state machine run once per frame: count, save, move on to the next job.
        // The high order number places it after the scene pass at 0, so there is a finished
        // picture to read.
        cap_pass = app.add_draw_pass(1000, [&](int w, int h) {
            if (++frames_in_job < 3) return;
            eng::Image img = eng::read_framebuffer(0, w, h);
            std::string err = eng::save_png(img, eng::files::join(target, jobs[job].file));
            // A failed save is noted in the status, but the remaining jobs still run.
            if (!err.empty()) {
                eng::log_error("rig demo: %s", err);
                status = 1;
            }
            frames_in_job = 0;
            if (++job < jobs.size()) {
                // The new pose is built now and first drawn on the next frame, which is why the
                // counter was put back to zero.
                root->set_state(jobs[job].scenario, jobs[job].rod, jobs[job].night);
                return;
            }
            for (const std::string& path : rig_models::rod_gallery_paths()) {
                std::string e;
                auto pic = eng::AssetLibrary::install(app.tree()).load_image(path, &e);
                // With no slash in the path, npos + 1 wraps to 0 and the whole path is the name.
                std::string name = path.substr(path.find_last_of('/') + 1);
                if (!pic || pic->empty()) {
                    eng::log_error("rig demo: no gallery picture %s: %s", path, e);
                    status = 1;
                    continue;
                }
                std::string err2 = eng::save_png(*pic, eng::files::join(target, "gallery_" + name));
                if (!err2.empty()) status = 1;
            }
            app.tree().quit(status);
        });
    } else {
        cap_pass = eng::add_capture_pass(app, "rig demo", 20, &status);
    }
    int code = app.run();
    app.remove_draw_pass(pass);
    // The single-capture helper may hand back a negative id, which means there is no pass to
    // remove.
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    return status ? status : code;
}

}  // namespace game
