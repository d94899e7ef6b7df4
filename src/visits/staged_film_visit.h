#pragma once
// `lingzhou --demo sail -- --film rescue|shipwreck`: one of the staged films over the voyage,
// which the running game never starts. `--film-kind KIND` (rock, dock, ship, structure, shore,
// water; default rock) picks what the wreck ran into, `--hour 23` stages it after dark, and
// `--capture DIR` holds each shot at set times and saves film_<name>_<n>.png instead of playing.
namespace eng {
class App;
}

namespace game {

class VoyageWorld;

int run_staged_film(eng::App& app, VoyageWorld* world);

}  // namespace game
