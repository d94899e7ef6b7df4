#pragma once
// The scripted runs of the world: the sailing demo with its visits, each a timed script of
// presses as a player would make them, and the sky's time-lapse.
#include "voyage/voyage_world.h"

namespace eng {
class App;
}  // namespace eng

namespace game {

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

}  // namespace game
