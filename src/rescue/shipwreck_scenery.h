#pragma once
// The stand-in obstacle of the wreck film when the struck object cannot be copied: rocks before
// a grey-green slope, a sandy slope with pebbles, a pile dock, a seawall, or the merchant's boat,
// built from primitives in the obstacle's frame (the boat toward +z, the face at z = 0).
namespace eng {
class Node3D;
}

namespace game {

class ShipwreckFilm;
class World;

namespace ShipwreckScenery {

void build(ShipwreckFilm& film, World& world);
// A coast sloping up away from the boat, named "SlopingCoast" (with sand: five pebbles on it).
eng::Node3D* terrain(ShipwreckFilm& film, eng::Node3D* parent, bool sand = true);
// One rock, its front touching z = 0 for index 0 and set 0.8 m further back per step of |index|.
eng::Node3D* rock(ShipwreckFilm& film, eng::Node3D* parent, int index);

}  // namespace ShipwreckScenery

}  // namespace game
