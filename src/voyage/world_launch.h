#pragma once
// Hooks the world into the shell's scene launch: the settings service builds each world scene
// through the factory registered here, and the window draws the running world.
#include <functional>
#include <memory>

#include "voyage/voyage_world.h"

namespace eng {
class App;
class ProgramWarmUp;
class SceneTree;
}  // namespace eng

namespace game {

class GameSettings;

// The programs a new world's first frames link at the default settings, one recipe a line
// (see Renderer::program_recipes), in the shader folder: what a first run warms while the
// film plays.
inline constexpr const char* WORLD_PROGRAMS = "world_programs.txt";
// Milliseconds of each picture of the launch film given to linking them: the film's own work
// takes a fraction of the 42 ms before the next picture is due.
inline constexpr double FILM_FRAME_WARM_MS = 10.0;
// Milliseconds of each picture given to building the world ahead (see WorldAhead).
inline constexpr double FILM_FRAME_BUILD_MS = 10.0;
class WorldAhead;
// What the launch film runs each frame to warm them (after its first few frames are out), and
// to build the world ahead when `ahead` is given.
std::function<void()> film_warm_up(std::shared_ptr<eng::ProgramWarmUp> warm,
                                   std::shared_ptr<WorldAhead> ahead = nullptr);

// Registers the world factory with the settings service (creating and starting the service
// when the boot chain has not), adds the 3D draw pass of the running world and, when no scene
// runs yet, launches the world in the settings' launch mode. Each new world's first frame is
// drawn behind a black curtain (see world_launch.cpp), so the first one shown is a steady one.
void install_world_launch(eng::App& app, SceneBuilder scene, ModelBuilder home_island);

// The settings service, made and started when the boot chain has not.
GameSettings* ensure_settings(eng::App& app);
void ensure_physics(eng::SceneTree& tree);
// A new voyage that never saves, made the current scene and stepped once (the self-test's and
// the demos' world).
VoyageWorld* start_unsaved_world(eng::App& app, const SceneBuilder& scene, const ModelBuilder& home_island);
// The running world's 3D pass. `first_behind_curtain`: each new world's first frame is drawn
// and then covered in black, the programs still listed for warming are linked first, so the
// first frame shown is a steady one.
void add_world_pass(eng::App& app, std::shared_ptr<eng::ProgramWarmUp> warm = nullptr,
                    bool first_behind_curtain = false);

// `lingzhou -- --capture-harbor [DIR]` (the pictures, into DIR or the data folder's
// "captures") and `lingzhou -- --test-harbor` (the checks): a new voyage without saving, past
// the title menu, then the run; the exit code is 0 only when it printed its completion line.
int run_self_test(eng::App& app, SceneBuilder scene, ModelBuilder home_island);

}  // namespace game
