// The home island: a grassy knoll with a cottage, a boat shed, pines and the timber jetty
// that runs south to the berth. Everything stays inside the shore outline.
#include <cmath>

#include "content/world/fog_harbor.h"
#include "content/world/scenery.h"
#include "data/home_island.h"

namespace game {

namespace {
using namespace scenery;
using namespace palette::color;
constexpr Region R = Region::HOME;
}  // namespace

std::unique_ptr<eng::Node3D> build_home_island_model() {
    auto root = std::make_unique<eng::Node3D>("HomeCoastalLife");
    eng::Node3D* n = root.get();
    // Land pieces a little inside the shore outline.
    add_island(n, "Home island foundation", R,
               {{-20, -21},
                {-13.5f, -28.5f},
                {11, -30.5f},
                {20.5f, -22},
                {13, -7.5f},
                {2, -5.5f},
                {-2, -5.5f},
                {-13, -7.5f}},
               3.2f, 5.0f, {GRASS, SAND, BASALT}, 101);
    add_island(n, "Home knoll cliff", R, {{-12, -27}, {4, -28.5f}, {8, -22}, {-2, -18}, {-12, -21}},
               7.0f, 4.0f, {GRASS, CLIFF_GREY, BASALT}, 102);
    // The jetty: deck at 0.72 on piles, x within +-2, from the shore to z 5.
    Piece jetty(R);
    jetty.add(Role::TIMBER,
              geo::box_span({-1.9f, 0.5f, -6.5f}, {1.9f, home_island::JETTY_TOP, 4.9f}, TIMBER));
    for (int i = 0; i < 6; ++i) {
        float z = -5.5f + i * 2.0f;
        jetty.add(Role::TIMBER,
                  geo::box_span({-1.9f, home_island::JETTY_TOP, z},
                                {1.9f, home_island::JETTY_TOP + 0.02f, z + 0.1f}, TIMBER_DARK));
    }
    jetty.emit(n, "Home jetty timber");
    Piece piles(R);
    for (int i = 0; i < 4; ++i) {
        for (float x : {-1.6f, 1.6f}) {
            piles.add(Role::TIMBER, geo::cylinder({x, -2.5f, -3.5f + i * 2.6f}, 0.17f, 0.15f, 3.5f,
                                                  6, TIMBER_DARK));
        }
    }
    piles.emit(n, "Home jetty piles");
    // Cottage on the knoll's shoulder, facing the jetty.
    add_house(n, "Home cottage", R, {-7, 3.2f, -14}, {6.0f, 4.5f}, 3.4f, PLASTER, 111);
    add_mesh(n, "Home cottage cabin lamp", R, Role::LAMP,
             geo::box({-4.5f, 5.4f, -11.6f}, {0.3f, 0.4f, 0.3f}, LAMP_AMBER));
    // Boat shed by the water, its whole footprint on the flat top (the slope toward the shore
    // begins about five metres inside the outline), so it stands on its shadow.
    Piece shed(R);
    shed.add(Role::TIMBER, geo::box_span({4.6f, 3.0f, -17.5f}, {9.8f, 6.0f, -12.6f}, TIMBER_PALE));
    shed.add(Role::ROOF, geo::gable_roof({7.2f, 6.0f, -15.05f}, 5.8f, 5.5f, 1.5f, ROOF_SLATE));
    shed.emit(n, "Home boat shed");
    // Pines and a drying rack for nets.
    Piece trees(R);
    const glm::vec2 spots[] = {{-15, -20}, {-10, -24}, {0, -24}, {6, -24}, {14, -22}, {-14, -17}};
    int i = 0;
    for (auto s : spots) {
        float y = (std::abs(s.x) < 8 && s.y < -18) ? 7.0f : 3.2f;
        trees.add(Role::TIMBER, geo::cylinder({s.x, y, s.y}, 0.25f, 0.2f, 1.0f, 5, TIMBER_DARK));
        trees.add(Role::GRASS, geo::cylinder({s.x, y + 1.0f, s.y}, 1.7f, 0.0f, 4.0f, 6,
                                             palette::jitter(PINE, 120u + i++)));
    }
    trees.emit(n, "Home pines");
    Piece rack(R);
    for (float x : {0.0f, 4.0f}) {
        rack.add(Role::TIMBER,
                 geo::strut({x, 3.2f, -14.0f}, {x, 5.0f, -14.0f}, 0.08f, 4, TIMBER_DARK));
    }
    rack.add(Role::CANVAS, geo::box({2.0f, 4.6f, -14.0f}, {4.2f, 0.8f, 0.05f}, ROPE));
    rack.emit(n, "Home net rack");
    return root;
}

}  // namespace game
