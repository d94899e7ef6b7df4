#pragma once
// Hooks the world into the shell's scene launch: the settings service builds each world scene
// through the factory registered here, and the window draws the running world.
#include <functional>
#include <memory>

#include "voyage/voyage_world.h"

namespace eng {
class App;
class ProgramWarmUp;
}  // namespace eng

namespace game {

// The programs a new world's first frames link at the default settings, one recipe a line
// (see Renderer::program_recipes), in the shader folder: what a first run warms while the
// film plays.
inline constexpr const char* WORLD_PROGRAMS = "world_programs.txt";
// Milliseconds of each picture of the launch film given to linking them: the film's own work
// takes a fraction of the 42 ms before the next picture is due.
inline constexpr double FILM_FRAME_WARM_MS = 10.0;
// What the launch film runs each frame to warm them (after its first few frames are out).
std::function<void()> film_warm_up(std::shared_ptr<eng::ProgramWarmUp> warm);

// Registers the world factory with the settings service (creating and starting the service
// when the boot chain has not), adds the 3D draw pass of the running world and, when no scene
// runs yet, launches the world in the settings' launch mode. Each new world's first frame is
// drawn behind a black curtain (see world_launch.cpp), so the first one shown is a steady one.
void install_world_launch(eng::App& app, SceneBuilder scene, ModelBuilder home_island);

// `lingzhou --demo sail`: a scripted drive from the home berth (or `--at X,Z`), with
// `--capture DIR` saving a picture every `--every N` frames (default 180) until the script ends.
// `--ram` swaps the drive for full-ahead runs into the east pier, the headland cliff and a
// coral reef, each printing the contact it made and the hull after it; `--distance M` sets the
// camera's orbit distance.
// `--waypoint X,Z` picks a destination as the chart does, `--chart-at T` presses the chart key
// at T s and again 3 s later, `--encounter ID` opens a sea encounter at `--encounter-at T`
// (default 16) and `--resolve` presses its action 1.5 s later. `--story-visit` plays the
// diary's first chapters (see story_visit.h), `--volume-visit` Lin's order and `--trip-visit` the trip
// to fetch it (volume_two_visit.h),
// `--corn-visit` Old Corn's first order and the dinner (see corn_visit.h), `--corn-boat-visit`
// Corn's own boat following the player on a trip (see corn_boat_visit.h), `--side-story-visit`
// Lin's side story to her keepsake table (see side_story_visit.h), `--photo-visit` a diary
// group photo and every photo setting (see photo_visit.h), `--people-visit` the diary's people
// section (see people_visit.h).
int run_sail_demo(eng::App& app, SceneBuilder scene, ModelBuilder home_island);

// `lingzhou --demo sky`: a time-lapse in the harbour waters (dawn, noon, dusk, moonrise, night
// and a misty afternoon), with `--capture DIR` saving one picture of each (sky_<name>.png).
int run_sky_demo(eng::App& app, SceneBuilder scene, ModelBuilder home_island);

// `lingzhou -- --capture-harbor [DIR]` (the pictures, into DIR or the data folder's
// "captures") and `lingzhou -- --test-harbor` (the checks): a new voyage without saving, past
// the title menu, then the run; the exit code is 0 only when it printed its completion line.
int run_self_test(eng::App& app, SceneBuilder scene, ModelBuilder home_island);

}  // namespace game
