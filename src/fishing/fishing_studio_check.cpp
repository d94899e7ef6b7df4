/*
 * Plays a FishingStudio through a scripted run and turns the outcome into an exit code. A check
 * node placed beside the view reads the session's phase on each physics tick and answers with the
 * press calls and control fields that input uses. It asks for a picture by leaving a name in
 * pending_shot, which a draw pass takes and saves. The standalone entry builds its own range and
 * then shares the general runner, which needs a view that already has a parent.
 */
#include "fishing/fishing_studio_check.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "data/fish_catalog.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/input/sdl_events.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "fishing/fishing_studio.h"

namespace game {

namespace {

// Looked up by the enum's numeric value, so the list must follow Phase's own order and grow with
// it.
const char* phase_label(Phase p) {
    static const char* NAMES[] = {"READY", "CHARGE", "CAST",   "WAIT",   "NIBBLE", "BITE",
                                  "HOOK",  "FIGHT",  "LAND",   "RESULT", "RECALL", "INTRO"};
    return NAMES[int(p)];
}

// Plays the range through: aim, charge, cast, strike at the bite, reel with the tension kept
// in the safe band, land, keep. Up to six casts; passes once a fish is landed.
class StudioCheck : public eng::Node {
  public:
    explicit StudioCheck(FishingStudio* view) : eng::Node("StudioCheck"), view_(view) {
        set_process_priority(-10);
    }
    std::string pending_shot;  // taken by the draw pass
    // Phases such as WAIT come round again with each cast; this keeps the picture from the first
    // one.
    std::map<std::string, bool> shots_taken;
    int result = -1;           // -1 running, 0 passed, 1 failed
    // Physics seconds over the whole run, all casts together, measured against the 240 s limit.
    double clock = 0.0;
    // "" the plain run; "catch", "rare", "shark" (rod 0) or "snap" for the picture runs.
    std::string scenario;
    // With "--rod N": every cast is made with that rod in hand, owned or not.
    int rod = -1;

    // Steps are timed by in_phase_, which is 1 on the tick that first sees a phase, so a test like
    // `== 45` fires once per visit. At 60 ticks a second that is 0.75 s in.
    void physics_process(double dt) override {
        FishingStudio& v = *view_;
        FishingSession& s = v.session;
        clock += dt;
        if (s.phase != last_) {
            std::printf("studio check: %s\n", phase_label(s.phase));
            last_ = s.phase;
            in_phase_ = 0;
        }
        in_phase_ += 1;
        if (clock > 240.0) finish(1, "timed out");
        switch (s.phase) {
            case Phase::INTRO:
                if (in_phase_ == 40) shot("intro");
                break;
            case Phase::READY:
                // attempts_ rises at the press, so a sixth cast is judged here once the session is
                // back in READY. A fish landed on that cast still passes.
                if (attempts_ >= 6) {
                    finish(landed_ ? 0 : 1, landed_ ? "landed" : "no fish landed in six casts");
                    break;
                }
                // The plain, "catch" and "rare" runs go on until a fish is landed. The other
                // scenarios stop after their first result, since losing the fish can be what they
                // are meant to show.
                if (landed_ || (resulted_ && !scenario.empty() && scenario != "catch" &&
                                scenario != "rare")) {
                    finish(0, landed_ ? "landed" : "scenario done");
                    break;
                }
                if (in_phase_ == 30) shot("ready");
                // The press comes last, so the charge starts with aim, species and rod already in
                // place. All of it is set again for every cast.
                if (in_phase_ == 45) {
                    s.aim = 0.12;
                    s.loft = 0.6;
                    s.species_override = species_;
                    if (scenario == "rare") s.shiny_override = 1;
                    // Session, drop-down and rig each hold the rod, so they are changed together.
                    // "shark" and "snap" use rod 0 unless "--rod" names another.
                    if (scenario == "shark" || scenario == "snap" || rod >= 0) {
                        const int g = rod >= 0 ? rod : 0;
                        s.gear = g;
                        if (v.equipment.settings.size() > 2) v.equipment.settings[FishingEquipment::ROD].selected = g;
                        if (v.rig) v.rig->set_equipment_visual(s.bait, g);
                    }
                    v.primary_down();
                    attempts_ += 1;
                }
                break;
            case Phase::CHARGE:
                // Power is sampled once a tick, so the release comes at 0.55 or just above it. The
                // picture is asked for while the charge is still held.
                if (s.power >= 0.55) {
                    shot("charge");
                    v.primary_up();
                }
                break;
            case Phase::CAST:
                // True for the rest of the phase once reached; shot() lets just the first request
                // through.
                if (s.phase_time > s.cast_release_time() + 0.35) shot("cast");
                break;
            case Phase::WAIT:
                if (in_phase_ == 20) shot("wait");
                break;
            case Phase::BITE:
                if (in_phase_ == 3) {
                    shot("bite");
                    v.primary_down();
                }
                break;
            case Phase::HOOK:
                // A rod run wants a fight to show: a fish too small for one is swapped for the
                // range's own, which always fights.
                if (rod >= 0 && in_phase_ == 1 &&
                    FishCatalog::fish_size_band(FishCatalog::SPECIES[size_t(std::clamp(s.species, 0, FishCatalog::SPECIES_COUNT - 1))]) == 0)
                    s.species = species_;
                if (s.shark_active && in_phase_ == 20) shot("shark_popup");
                if (s.shark_active && in_phase_ == 44) shot("shark_strike");
                [[fallthrough]];
            // HOOK falls into this case, so reeling and steering start with the first hooked tick.
            // The reel is a plain threshold: at tension 0.65 it pulls, at 0.72 it lets go until
            // the tension is below 0.7 again.
            case Phase::FIGHT: {
                // Reel while the line is safe, lift while it is slack, follow the fish.
                v.controls.mouse_reel = s.tension < 0.7;
                v.controls.mouse_lift = !v.controls.mouse_reel && s.tension < 0.5;
                v.controls.ui_side = s.direction_hint;
                if (s.phase == Phase::FIGHT && in_phase_ == 90) shot(s.shark_active ? "shark_fight" : "fight");
                // A special rod's fight effects take a few seconds to build (rod 5's seals).
                if (rod >= 0 && s.phase == Phase::FIGHT && in_phase_ == 240) shot("fight_late");
                // The break run: the line gives at the height of the fight.
                if (scenario == "snap" && s.phase == Phase::FIGHT && in_phase_ == 150)
                    s.break_line("高张力", "持续超载，鱼线耐受耗尽 · 高张力时松开收线键");
                // A negative breach_time means no leap is running. With a leap of 1.2 s the
                // picture is taken just after 0.54 s.
                if (v.presentation.breach_time >= 0.0 && v.presentation.breach_time > 0.45 * v.presentation.leap.duration) shot("breach");
                break;
            }
            case Phase::LAND:
                // The shark run: a draw the interception cannot miss, just before its check.
                if (scenario == "shark" && in_phase_ == 1 && !s.shark_active) {
                    // Tries seeds until one gives a first draw below SHARK_CHANCE. The probe has
                    // used up that draw, so the session gets a new generator with the same seed
                    // and meets the value on its own next draw.
                    for (uint64_t k = 1; k < 100000; ++k) {
                        eng::Rng probe(k);
                        if (probe.randd() < FishingSession::SHARK_CHANCE) {
                            s.rng = eng::Rng(k);
                            break;
                        }
                    }
                }
                // These fields keep their last value until written, so the reel and side held in
                // the fight are let go here.
                v.controls.mouse_reel = false;
                v.controls.mouse_lift = false;
                v.controls.ui_side = 0.0;
                if (s.phase_time > s.landing_launch() + 0.35) shot("land");
                break;
            case Phase::RESULT:
                resulted_ = true;
                if (in_phase_ == 20) shot(s.line_broken ? "line_break" : "result");
                // landed_ is set before finish_catch, because READY reads it to end the run.
                // Without a fish, the press stands in for the player dismissing the result.
                if (in_phase_ == 90) {
                    if (s.landed) {
                        landed_ = true;
                        std::printf("studio check: landed %s %.1f cm %.2f kg\n",
                                    std::string(FishCatalog::SPECIES[size_t(s.species)].title).c_str(),
                                    s.fish_length, s.weight);
                        v.finish_catch(true);
                    } else {
                        std::printf("studio check: %s\n", s.result.c_str());
                        v.primary_down();
                    }
                }
                break;
            default: break;
        }
    }

    // Offered to every cast through species_override, and put in place of a too small fish in a
    // "--rod" run. Set by run_studio_check before the node is added.
    int species_ = 0;

  private:
    // A name counts as taken when it is asked for, not when it is saved. Just one can wait, so
    // requests need a drawn frame between them.
    void shot(const std::string& name) {
        if (shots_taken[name]) return;
        shots_taken[name] = true;
        pending_shot = name;
    }
    // The first verdict stands; later calls return at once, even if further ticks run before the
    // program ends.
    void finish(int code, const char* why) {
        if (result >= 0) return;
        result = code;
        std::printf("studio check: %s (%s)\n", code == 0 ? "passed" : "FAILED", why);
        if (tree()) tree()->quit(code);
    }
    FishingStudio* view_;
    Phase last_ = Phase::READY;
    int in_phase_ = 0;
    int attempts_ = 0;
    bool landed_ = false;
    bool resulted_ = false;
};

}  // namespace

// Lists the plain run's pictures; those tied to a scenario or a rod, such as "shark_popup" or
// "fight_late", are not in it.
const std::vector<std::string>& studio_check_shots() {
    static const std::vector<std::string> shots = {"intro", "ready", "charge", "cast",   "wait",
                                                   "bite",  "fight", "breach", "land", "result"};
    return shots;
}

// Takes the first base species of size band 1 open to rod 2, the rod run_fishing_studio puts in
// hand, and index 0 if none fits.
int studio_check_species() {
    for (int i = 0; i < FishCatalog::BASE_COUNT; ++i) {
        const auto& row = FishCatalog::SPECIES[size_t(i)];
        if (FishCatalog::fish_size_band(row) == 1 && FishCatalog::rod_allows(row, 2)) return i;
    }
    return 0;
}

// Falls back in steps: 珍奇 first, then 罕见, then the medium fish of the plain run.
int studio_check_rare_species() {
    for (int i = 0; i < FishCatalog::BASE_COUNT; ++i) {
        const auto& row = FishCatalog::SPECIES[size_t(i)];
        if (row.rarity == "珍奇" && FishCatalog::rod_allows(row, 2) && !row.event_only) return i;
    }
    for (int i = 0; i < FishCatalog::BASE_COUNT; ++i)
        if (FishCatalog::SPECIES[size_t(i)].rarity == "罕见") return i;
    return studio_check_species();
}

int run_fishing_studio(eng::App& app, const std::function<void(FishingStudio&)>& prepare) {
    eng::SceneTree& tree = app.tree();
    // A physics space registered earlier is kept; otherwise one is added before the view enters
    // the scene.
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto scene = std::make_unique<eng::Node3D>("FishingRange");
    auto view_owned = std::make_unique<FishingStudio>();
    FishingStudio* view = view_owned.get();
    view->test_studio = true;
    // Runs before pointer_mode and studio_check are assigned, so those two replace anything
    // `prepare` put there.
    if (prepare) prepare(*view);
    view->pointer_mode = [](bool captured) {
        eng::set_mouse_mode(captured ? eng::MouseMode::CAPTURED : eng::MouseMode::VISIBLE);
    };
    // The compiled-in check takes over where an outside script would have.
    view->studio_check = [](FishingStudio& v) {
        // Session, drop-down and rig must agree on rod 2 before the phase change starts the intro.
        v.session.gear = 2;
        v.equipment.settings[FishingEquipment::ROD].selected = 2;
        if (v.rig) v.rig->set_equipment_visual(0, 2);
        v.session.change(Phase::INTRO);
    };
    scene->add_child(std::move(view_owned));
    app.set_window_title(FishingStudio::STANDALONE_TITLE);
    // The scene owns the view by now; the lambda hands back the plain pointer kept above.
    return run_studio_check(app, std::move(scene), [view] { return view; }, "studio_");
}

int run_studio_check(eng::App& app, std::unique_ptr<eng::Node> scene,
                     const std::function<FishingStudio*()>& start, const std::string& prefix) {
    eng::SceneTree& tree = app.tree();
    const eng::CommandLine& cmd = app.command_line();
    // No scene: run over the one already current (the sailing world).
    eng::Node* root = scene ? scene.get() : tree.current_scene();
    // `root` had to be read first, since `scene` is empty after the move.
    if (scene) tree.set_scene_now(std::move(scene));
    FishingStudio* view = start();
    if (!view) return 1;
    // A fixed seed, so the session's draws start from the same state on each run.
    view->session.rng = eng::Rng(20261231);
    auto owned = std::make_unique<StudioCheck>(view);
    owned->species_ = studio_check_species();
    owned->scenario = cmd.user_value("--scenario").value_or("");
    if (owned->scenario == "rare") owned->species_ = studio_check_rare_species();
    // Reads the first character alone: "4" gives rod 4, while "9" leaves -1, meaning no forced
    // rod.
    if (auto r = cmd.user_value("--rod"); r && !r->empty() && (*r)[0] >= '0' && (*r)[0] <= '6')
        owned->rod = (*r)[0] - '0';
    StudioCheck* check = owned.get();
    view->parent()->add_child(std::move(owned));
    const std::string shot_prefix = check->scenario.empty() ? prefix : prefix + check->scenario + "_";

    std::string capture = cmd.user_value("--capture").value_or("");
    // A value ending in ".png" is a single file, anything else a directory: "a.png" is a file,
    // "shots" a directory.
    bool per_phase = !capture.empty() &&
                     (capture.size() <= 4 || capture.substr(capture.size() - 4) != ".png");
    int status = 0;
    int ui_pass = -1;
    eng::attach_ui(app, &ui_pass);
    eng::Renderer& renderer = eng::Renderer::install(app.tree());
    int pass = app.add_draw_pass(0, [&](int w, int h) {
        renderer.time += app.frame_delta();
        renderer.draw_frame(root, w, h);
    });
    int shot_pass = -1, cap_pass = -1;
    if (per_phase) {
        eng::files::make_dirs(capture);
        shot_pass = app.add_draw_pass(1000, [&, capture, shot_prefix](int w, int h) {
            if (check->pending_shot.empty()) return;
            std::string path = eng::files::join(capture, shot_prefix + check->pending_shot + ".png");
            // Cleared before saving, so a failed write is reported once and not tried again each
            // frame.
            check->pending_shot.clear();
            if (std::string err = eng::save_png(eng::read_framebuffer(0, w, h), path); !err.empty()) {
                eng::log_error("studio check: cannot save %s: %s", path, err);
                status = 1;
            }
        });
    } else {
        cap_pass = eng::add_capture_pass(app, "studio check", 400, &status);
    }
    int code = app.run();
    // The passes hold references to this function's locals, so they must be gone before it
    // returns. An id of -1 marks a pass that was not added.
    app.remove_draw_pass(pass);
    app.remove_draw_pass(ui_pass);
    if (shot_pass >= 0) app.remove_draw_pass(shot_pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    // A picture that failed to save outranks the check's own verdict.
    if (status) return status;
    return code;
}

}  // namespace game
