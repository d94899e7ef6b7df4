/*
 * Stages one film over a voyage that has been stopped and left undrawn, then either plays it to
 * its end or poses it at set times and saves a picture of each. The command line is checked first,
 * so a bad value returns 2 before the world is touched. A wreck also gets a made-up contact, since
 * no collision has happened. A draw pass then watches the film and quits the tree; its lambdas
 * refer to locals of run_staged_film, which stay alive because app.run() is called inside that
 * function.
 */
#include "visits/staged_film_visit.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/image.h"
#include "engine/ui/all.h"
#include "rescue/shipwreck_film.h"
#include "voyage/voyage_world.h"
#include "world/boat_fleet.h"

namespace game {

namespace {

// The wreck's contact as the collision move would have left it: the obstacle dead ahead.
ImpactContact ahead_contact(VoyageWorld& world, const std::string& kind) {
    ImpactContact c;
    c.empty = false;
    c.kind = kind;
    c.material = "";
    const eng::Transform3D pose = world.boat->global_transform();
    // The boat's bow points along its -z axis, so its +z axis, flattened to the horizontal, serves
    // as the normal from the obstacle back towards the boat. The velocity runs against it, at 7
    // units a second into the obstacle.
    glm::vec3 n = pose.basis * glm::vec3(0.0f, 0.0f, 1.0f);
    n.y = 0.0f;
    c.normal = glm::normalize(n);
    c.velocity = -7.0f * c.normal;
    double bow = 3.0;
    // Without a fleet the contact lies 3 units ahead. With one, a recorded bow of 2.0 would put it
    // 3.3 ahead.
    if (const BoatFleet* fleet = world.component<BoatFleet>()) bow = fleet->record().bow * 1.65;
    c.point = world.boat->global_position() - c.normal * float(bow) + glm::vec3(0.0f, 0.4f, 0.0f);
    c.boat_pose = pose;
    return c;
}

}  // namespace

int run_staged_film(eng::App& app, VoyageWorld* world) {
    const eng::CommandLine& cmd = app.command_line();
    const std::string which = cmd.user_value("--film").value_or("rescue");
    if (which != "rescue" && which != "shipwreck") {
        std::fprintf(stderr, "--film needs rescue or shipwreck\n");
        return 2;
    }
    const std::string kind = cmd.user_value("--film-kind").value_or("rock");
    // The caption lookup doubles as the test of the kind: no caption, no such wreck. The rescue
    // film ignores the kind.
    if (which == "shipwreck" && ShipwreckFilm::cause_caption(kind).empty()) {
        std::fprintf(stderr, "--film-kind needs rock, dock, ship, structure, shore or water\n");
        return 2;
    }
    // The film shows its own world: the voyage stands still and undrawn beneath it.
    world->set_fixed_step(false);
    world->draw_3d = false;
    if (world->hud.root) world->hud.root->hide();
    auto* layer = world->add_child<eng::CanvasLayer>(95, "StagedFilmLayer");
    // Held as the world's running film: the window draws its view alone, and the guides,
    // markers and activities stand idle as they do under the opening film.
    world->opening = layer;
    StagedRescueFilm* film = nullptr;
    if (which == "shipwreck") {
        auto* wreck = layer->add_child<ShipwreckFilm>();
        // Filled in before setup(), so the contact is already there when the film is built.
        wreck->contact = ahead_contact(*world, kind);
        film = wreck;
    } else {
        film = layer->add_child<StagedRescueFilm>();
    }
    film->setup(*world);
    const std::string dir = cmd.user_value("--capture").value_or("");
    const std::vector<double> times = which == "shipwreck" ? std::vector<double>{0.45, 0.85, 2.2, 4.6, 7.8}
                                                           : std::vector<double>{1.0, 2.3, 4.4, 7.9};
    const std::string name = which == "shipwreck" ? "shipwreck_" + kind : which;
    bool done = false;
    film->finished.connect(film, [&done] { done = true; });
    auto report = [film, &name](int shot) {
        std::string obstacle;
        if (auto* wreck = dynamic_cast<ShipwreckFilm*>(film))
            obstacle = eng::format("  obstacle %s %d  hit %d", wreck->actual_obstacle ? "copy" : "scenery",
                                   int64_t(wreck->obstacle->children().size()), int64_t(wreck->hit_played));
        std::printf("film %s shot %d at %.2f s: \"%s\"%s\n", name.c_str(), shot, film->elapsed,
                    film->caption->text().c_str(), obstacle.c_str());
        std::fflush(stdout);
    };
    int status = 0;
    size_t shot = 0;
    int held = 0;
    if (!dir.empty()) {
        // Held shots: each time posed, drawn a few frames so the view settles, then read back.
        film->set_process(false);
        // With its own processing off, the film moves by advance() alone, so a slow frame cannot
        // shift a shot.
        film->elapsed = 0.0;
        film->advance(times[0]);
    }
    app.add_draw_pass(1000, [&](int w, int h) {
        if (dir.empty()) {
            if (done) app.tree().quit(status);
            return;
        }
        // Three frames pass and the fourth is saved, for each shot alike.
        if (++held < 4) return;
        held = 0;
        report(int(shot));
        const std::string path = eng::format("%s/film_%s_%dx%d_%d.png", dir, name, int64_t(w), int64_t(h), int64_t(shot));
        if (std::string err = eng::save_png(eng::read_framebuffer(0, w, h), path); !err.empty()) {
            eng::log_error("film demo: cannot save %s: %s", path, err);
            status = 1;
        }
        if (++shot >= times.size()) {
            app.tree().quit(status);
            return;
        }
        // advance() takes a step, not a time: a rescue film standing at 1.0 is moved by 1.3 to
        // reach 2.3.
        film->advance(times[shot] - film->elapsed);
    });
    const int code = app.run();
    // A picture that could not be saved outranks the app's own exit code.
    return status ? status : code;
}

}  // namespace game
