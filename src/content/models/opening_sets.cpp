/*
 * Builds the models of the opening scenes from code, nearly all of them out of coloured boxes with
 * hand-set positions. build picks a builder by id and hands the caller a new tree; ids lists the
 * names it accepts. Parts that are meant to move as a group hang under a pivot, while the rest sit
 * directly under the root. The ferry adds a lofted hull to its boxes, and the gull comes from the
 * props module. Sizes and positions depend on each other across lines, so moving one part often
 * means moving its neighbours.
 */
#include "content/models/opening_sets.h"

#include "content/models/model_kit.h"
#include "content/models/props.h"

namespace game::opening_models {

namespace pal = game::palette;
namespace col = game::palette::color;
using glm::vec3;
using glm::vec4;

namespace {

// The boxes and the ferry's hull take their materials through here, so they share one palette
// region and differ only by role.
const eng::MaterialRef& mat(pal::Role r) { return pal::material(pal::Region::PROPS, r); }

vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

// Parts that name no role are painted; the centre is relative to the parent, which may be a pivot.
eng::MeshInstance3D* box(eng::Node3D& parent, const std::string& name, vec3 center, vec3 size,
                         vec4 color, pal::Role role = pal::Role::PAINT) {
    return models::add_box(parent, name, center, size, color, mat(role));
}

// The desk stands before the seated traveller (who faces −z from z 0.96); the desk top is at
// 1.02, the raised rug covers x −0.65..1.35, z 0.575..1.825, and the back wall has the window
// the rain falls behind.
std::unique_ptr<eng::Node3D> city_room() {
    auto root = std::make_unique<eng::Node3D>("CityRoom");
    eng::Node3D& r = *root;
    const vec4 wall = rgb(0.46f, 0.44f, 0.47f), wood = rgb(0.42f, 0.29f, 0.19f);
    box(r, "Floor", vec3(0.3f, 0.0f, 0.6f), vec3(4.4f, 0.02f, 3.6f), rgb(0.3f, 0.25f, 0.22f),
        pal::Role::TIMBER);
    // Rests exactly on the floor: the floor's top is at 0.01 and the rug's underside at 0.018 -
    // 0.008 = 0.01.
    box(r, "Rug", vec3(0.35f, 0.018f, 1.2f), vec3(2.0f, 0.016f, 1.25f), rgb(0.55f, 0.24f, 0.2f),
        pal::Role::CLOTH);
    // The back wall round its window (x −0.9..0.9, y 1.2..2.4).
    box(r, "WallBackLeft", vec3(-1.3f, 1.5f, -0.62f), vec3(0.8f, 3.0f, 0.1f), wall, pal::Role::PLASTER);
    box(r, "WallBackRight", vec3(1.75f, 1.5f, -0.62f), vec3(1.7f, 3.0f, 0.1f), wall, pal::Role::PLASTER);
    // The low and high pieces are as wide as the window and the side pieces end at its edges, so
    // resizing the window means changing all four, plus the sill and the bar.
    box(r, "WallBackLow", vec3(0.0f, 0.6f, -0.62f), vec3(1.8f, 1.2f, 0.1f), wall, pal::Role::PLASTER);
    box(r, "WallBackHigh", vec3(0.0f, 2.7f, -0.62f), vec3(1.8f, 0.6f, 0.1f), wall, pal::Role::PLASTER);
    box(r, "WindowSill", vec3(0.0f, 1.2f, -0.55f), vec3(1.9f, 0.05f, 0.16f), rgb(0.8f, 0.78f, 0.72f));
    box(r, "WindowBar", vec3(0.0f, 1.8f, -0.62f), vec3(0.05f, 1.2f, 0.06f), rgb(0.8f, 0.78f, 0.72f));
    box(r, "WallLeft", vec3(-1.72f, 1.5f, 0.6f), vec3(0.1f, 3.0f, 3.6f), rgb(0.42f, 0.41f, 0.45f),
        pal::Role::PLASTER);
    // Far city towers seen through the window, with lit windows.
    for (int i = 0; i < 5; ++i) {
        // The modulo varies the heights without randomness: 3, 6, 5, 4, 3 for i = 0 to 4. The
        // centre at h / 2 - 1 puts each tower's base at -1, below the floor, whatever its height.
        const float x = -2.4f + 1.2f * float(i), h = 3.0f + float((i * 7) % 4);
        box(r, "Tower" + std::to_string(i), vec3(x, h * 0.5f - 1.0f, -7.0f - float(i % 2)),
            vec3(0.9f, h, 0.8f), rgb(0.12f, 0.14f, 0.2f), pal::Role::CONCRETE);
        // The lights float 0.04 in front of the tower's face, at -6.6 for even i, and follow its
        // odd-even step in depth. Their heights run from 0.4 to 2.5 and stay below the roof: tower
        // 0 ends at y 2 and its highest light is at 1.8.
        for (int k = 0; k < 3; ++k)
            box(r, "TowerLight" + std::to_string(i * 3 + k),
                vec3(x - 0.2f + 0.2f * float(k), 0.4f + 0.7f * float((i + k) % 4), -6.55f - float(i % 2)),
                vec3(0.1f, 0.14f, 0.02f), rgb(1.0f, 0.8f, 0.45f), pal::Role::LAMP);
    }
    // The desk.
    box(r, "DeskTop", vec3(0.0f, DESK_TOP - 0.02f, 0.2f), vec3(1.7f, 0.04f, 0.75f), wood,
        pal::Role::TIMBER);
    // The legs reach from 0 to 0.98, the underside of the desk top. That height is written out, as
    // are those of the things on the desk, so a change to DESK_TOP has to be carried over by hand.
    for (float x : {-0.8f, 0.8f})
        for (float z : {-0.12f, 0.52f})
            box(r, "DeskLeg", vec3(x, 0.49f, z), vec3(0.05f, 0.98f, 0.05f), wood, pal::Role::TIMBER);
    box(r, "DeskLamp", vec3(-0.72f, 1.3f, -0.39f + 0.45f), vec3(0.16f, 0.06f, 0.16f),
        rgb(1.0f, 0.86f, 0.6f), pal::Role::LAMP);
    // Runs from 1.0 to 1.28, sinking slightly into both the desk and the lamp so that no gap
    // shows.
    box(r, "DeskLampStem", vec3(-0.72f, 1.14f, 0.06f), vec3(0.025f, 0.28f, 0.025f), rgb(0.2f, 0.2f, 0.22f),
        pal::Role::IRON);
    box(r, "Mug", vec3(0.62f, 1.08f, 0.05f), vec3(0.08f, 0.1f, 0.08f), rgb(0.85f, 0.82f, 0.75f));
    box(r, "Books", vec3(-0.5f, 1.07f, -0.02f), vec3(0.25f, 0.1f, 0.18f), rgb(0.3f, 0.4f, 0.55f),
        pal::Role::PAPER);
    // The chair slides back along +z as the traveller stands.
    eng::Node3D* chair = models::add_pivot(r, "ChairSlide", vec3(0.0f));
    box(*chair, "ChairSeat", vec3(0.0f, 0.52f, 1.0f), vec3(0.48f, 0.05f, 0.46f), rgb(0.2f, 0.22f, 0.26f));
    box(*chair, "ChairBack", vec3(0.0f, 0.86f, 1.22f), vec3(0.46f, 0.6f, 0.05f), rgb(0.2f, 0.22f, 0.26f));
    box(*chair, "ChairStem", vec3(0.0f, 0.27f, 1.0f), vec3(0.05f, 0.5f, 0.05f), rgb(0.15f, 0.15f, 0.16f),
        pal::Role::IRON);
    // The laptop slides aside as a whole; the lid turns about its hinge (+x) to shut.
    eng::Node3D* laptop = models::add_pivot(r, "LaptopSlide", vec3(0.0f));
    box(*laptop, "LaptopBase", vec3(0.12f, 1.03f, 0.3f), vec3(0.5f, 0.02f, 0.32f), rgb(0.55f, 0.57f, 0.6f),
        pal::Role::IRON);
    // The hinge lies on the rear top edge of the base: 1.03 + 0.01 = 1.04 high and 0.3 - 0.16 =
    // 0.14 deep. The panel starts at the hinge and is as tall as the base is deep, so unrotated it
    // stands upright and a quarter turn about +x lays it over the base.
    eng::Node3D* lid = models::add_pivot(*laptop, "LaptopLid", vec3(0.12f, 1.04f, 0.14f));
    box(*lid, "LidPanel", vec3(0.0f, 0.16f, 0.0f), vec3(0.5f, 0.32f, 0.012f), rgb(0.55f, 0.57f, 0.6f),
        pal::Role::IRON);
    // Lies on the panel's +z face, towards the seated traveller, and ends up facing down when the
    // lid is shut.
    eng::MeshInstance3D* screen =
        box(*lid, "LaptopScreen", vec3(0.0f, 0.165f, 0.008f), vec3(0.46f, 0.28f, 0.004f),
            rgb(0.55f, 0.75f, 0.95f), pal::Role::LAMP);
    (void)screen;
    return root;
}

// The letter's paper lies 0.078 above its origin, its near edge at z 0.365.
std::unique_ptr<eng::Node3D> letter() {
    auto root = std::make_unique<eng::Node3D>("Letter");
    // Half the thickness is taken off, so the paper's upper face is exactly at PAPER_LIFT.
    box(*root, "Paper", vec3(0.03f, PAPER_LIFT - 0.002f, 0.19f), vec3(0.3f, 0.004f, 0.36f),
        rgb(0.93f, 0.88f, 0.76f), pal::Role::PAPER);
    // Holds the lines apart from the paper, so the writing can be handled as one node. It is
    // raised a little so that the ink's underside, at 0.0785, clears the paper and the surfaces do
    // not coincide.
    eng::Node3D* ink = models::add_pivot(*root, "LetterWriting", vec3(0.03f, 0.079f, 0.19f));
    for (int i = 0; i < 8; ++i)
        box(*ink, "Line" + std::to_string(i), vec3(0.0f, 0.0f, -0.13f + 0.035f * float(i)),
            vec3(0.22f, 0.001f, 0.006f), rgb(0.35f, 0.29f, 0.22f), pal::Role::PAPER);
    return root;
}

// The underside is 0.081 above the origin, and the stamp starts at 0.087, just where the
// envelope's top ends.
std::unique_ptr<eng::Node3D> envelope() {
    auto root = std::make_unique<eng::Node3D>("Envelope");
    box(*root, "Envelope", vec3(0.0f, 0.084f, 0.0f), vec3(0.24f, 0.006f, 0.13f), rgb(0.86f, 0.76f, 0.58f),
        pal::Role::PAPER);
    box(*root, "Stamp", vec3(0.09f, 0.088f, -0.035f), vec3(0.03f, 0.002f, 0.035f), rgb(0.7f, 0.25f, 0.2f),
        pal::Role::PAPER);
    return root;
}

// The origin is the top of the case; the handle's grip is 0.075 above it.
std::unique_ptr<eng::Node3D> suitcase() {
    auto root = std::make_unique<eng::Node3D>("Suitcase");
    const vec4 shell = rgb(0.72f, 0.42f, 0.22f);
    box(*root, "Case", vec3(0.0f, -0.245f, 0.0f), vec3(0.44f, 0.49f, 0.19f), shell, pal::Role::CANVAS);
    // Larger than the case by 0.005 on each side, which keeps it visible all round.
    box(*root, "Band", vec3(0.0f, -0.245f, 0.0f), vec3(0.45f, 0.04f, 0.2f), rgb(0.35f, 0.22f, 0.14f),
        pal::Role::CLOTH);
    box(*root, "Grip", vec3(0.0f, 0.075f, 0.0f), vec3(0.14f, 0.025f, 0.03f), rgb(0.2f, 0.14f, 0.1f),
        pal::Role::CLOTH);
    // The posts end at 0.07, inside the grip, whose underside is at 0.0625.
    for (float x : {-0.06f, 0.06f})
        box(*root, "GripPost", vec3(x, 0.035f, 0.0f), vec3(0.02f, 0.07f, 0.025f), rgb(0.2f, 0.14f, 0.1f),
            pal::Role::CLOTH);
    return root;
}

// A small passenger ferry, bow toward −z, deck at 0.8.
std::unique_ptr<eng::Node3D> ferry() {
    auto root = std::make_unique<eng::Node3D>("Ferry");
    eng::Node3D& r = *root;
    models::HullColors c{col::HULL_TEAL, col::HULL_WHITE, rgb(0.25f, 0.27f, 0.3f), rgb(0.75f, 0.72f, 0.66f)};
    // Ordered from stern to bow as hull_loft needs, with falling z. The zero half width at the end
    // closes the stem, and the rising tops lift the gunwale towards the bow.
    std::vector<models::Station> st = {{4.5f, 1.5f, 1.1f, -0.5f}, {2.0f, 1.8f, 1.1f, -0.7f},
                                      {-1.5f, 1.8f, 1.15f, -0.7f}, {-4.0f, 1.3f, 1.25f, -0.5f},
                                      {-5.6f, 0.0f, 1.4f, -0.2f}};
    models::add_part(r, "Hull", models::hull_loft(st, 0.8f, c), mat(pal::Role::PAINT));
    // Its top is 0.78 + 0.02 = 0.8, the deck height given to hull_loft, so the inner bulwark meets
    // the planks. The cabin, roof and funnel stack up from there at 0.8, 2.8 and 2.9.
    box(r, "Deck", vec3(0.0f, 0.78f, -0.2f), vec3(3.3f, 0.04f, 8.6f), col::TIMBER, pal::Role::TIMBER);
    box(r, "Cabin", vec3(0.0f, 1.8f, 1.2f), vec3(2.6f, 2.0f, 3.6f), col::HULL_WHITE);
    box(r, "CabinRoof", vec3(0.0f, 2.85f, 1.2f), vec3(2.9f, 0.1f, 4.0f), col::HULL_TEAL);
    for (int i = 0; i < 4; ++i)
        box(r, "CabinWindow" + std::to_string(i), vec3(1.31f, 2.0f, -0.1f + 0.85f * float(i)),
            vec3(0.02f, 0.5f, 0.6f), rgb(0.2f, 0.3f, 0.35f), pal::Role::GLASS);
    box(r, "Funnel", vec3(0.0f, 3.4f, 2.2f), vec3(0.5f, 1.0f, 0.6f), rgb(0.75f, 0.2f, 0.15f));
    // The rails run from z -5.0 to -0.6, where the cabin's front wall begins.
    for (float x : {-1.55f, 1.55f})
        box(r, "Rail", vec3(x, 1.25f, -2.8f), vec3(0.05f, 0.05f, 4.4f), col::HULL_WHITE, pal::Role::IRON);
    return root;
}

// Lies flat with its length along x; neighbouring parts overlap slightly so the key reads as one
// piece.
std::unique_ptr<eng::Node3D> key_model() {
    auto root = std::make_unique<eng::Node3D>("Key");
    const vec4 brass = rgb(0.85f, 0.66f, 0.3f);
    box(*root, "Bow", vec3(-0.035f, 0.0f, 0.0f), vec3(0.035f, 0.008f, 0.035f), brass, pal::Role::IRON);
    box(*root, "Shank", vec3(0.01f, 0.0f, 0.0f), vec3(0.06f, 0.006f, 0.008f), brass, pal::Role::IRON);
    box(*root, "Bit", vec3(0.035f, 0.0f, 0.01f), vec3(0.012f, 0.006f, 0.016f), brass, pal::Role::IRON);
    box(*root, "Tag", vec3(-0.06f, 0.0f, 0.0f), vec3(0.03f, 0.004f, 0.02f), rgb(0.8f, 0.3f, 0.2f),
        pal::Role::CLOTH);
    return root;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the reference stays valid. A
// name added here also needs a branch in build, or building it yields null.
const std::vector<std::string>& ids() {
    static const std::vector<std::string> k = {"city_room", "letter", "envelope", "suitcase",
                                               "ferry",     "key",    "gull"};
    return k;
}

// Ids must match exactly, including case; an empty or unknown one gives null, which callers have
// to check. Each match builds a separate tree that the caller owns.
std::unique_ptr<eng::Node3D> build(const std::string& id) {
    if (id == "city_room") return city_room();
    if (id == "letter") return letter();
    if (id == "envelope") return envelope();
    if (id == "suitcase") return suitcase();
    if (id == "ferry") return ferry();
    if (id == "key") return key_model();
    if (id == "gull") return prop_models::build_sea_gull();
    return nullptr;
}

}  // namespace game::opening_models
