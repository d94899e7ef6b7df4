/*
 * Assembles scene models from primitive shapes in code: a dockside shop, a sea chest, a sailing
 * cutter and a gull. Each builder makes a root node, hangs named parts on it and hands the tree to
 * its caller. Pieces collected in a MeshBuilder bring their own material and go in as one part.
 * The chest lid and the gull's wings hang from pivots at their hinges, so one rotation carries
 * what is attached. The shop, chest and gull use the palette's shared PROPS materials, while the
 * cutter uses duplicates; its deck is cut from the outline that callers can also read.
 */
#include "content/models/props.h"

#include <string>
#include <vector>

#include "content/models/model_kit.h"

namespace game::prop_models {

namespace pal = game::palette;
namespace col = game::palette::color;
using geo::Arrays;
using glm::vec3;
using glm::vec4;

namespace {

// Returns a reference into the palette's cache, so a change made through it shows on whatever else
// uses the same PROPS role.
const eng::MaterialRef& mat(pal::Role r) {
    return pal::material(pal::Region::PROPS, r);
}

}  // namespace

std::unique_ptr<eng::Node3D> build_trade_post() {
    auto root = std::make_unique<eng::Node3D>("IslandTradePost");
    eng::Node3D& r = *root;
    // Platform and its piles.
    geo::MeshBuilder deck;
    // Centred at -0.55 and 1.1 thick, so the top face lies at y = 0, and the goods, sign posts and
    // bollards can stand at height zero.
    deck.add(mat(pal::Role::TIMBER),
             geo::box(vec3(0, -0.55f, 0), vec3(4.4f, 1.1f, 5.6f), col::TIMBER));
    models::add_part(r, "Dock platform planks", deck);
    geo::MeshBuilder piles;
    // The piles start at -3.2 and are 3.3 long, so they pass through the platform and end 0.1
    // above it.
    for (float x : {-2.0f, 2.0f})
        for (float z : {-2.5f, 2.5f})
            piles.add(mat(pal::Role::TIMBER),
                      geo::cylinder(vec3(x, -3.2f, z), 0.18f, 0.16f, 3.3f, 5, col::TIMBER_DARK));
    models::add_part(r, "Dock piles", piles);
    // The shop house at the back of the platform.
    models::add_box(r, "Trade house footing", vec3(0, 0.06f, -1.15f), vec3(3.2f, 0.12f, 2.4f),
                    col::STONE, mat(pal::Role::STONE));
    // Walls are built about their own centre and then placed at y 1.32. With a height of 2.4 they
    // run from 0.12, the top of the footing, to 2.52, where the roof is set. Change the height and
    // both the placement and the roof have to follow.
    geo::MeshBuilder house;
    house.add(mat(pal::Role::PLASTER), geo::box(vec3(0), vec3(3.1f, 2.4f, 2.3f), col::PLASTER));
    // The base band is 0.04 larger than the walls both ways, so it stands 2 cm proud and its faces
    // don't coincide with the plaster and flicker.
    house.add(mat(pal::Role::TIMBER),
              geo::box(vec3(0, -1.1f, 0), vec3(3.14f, 0.2f, 2.34f), col::TIMBER_DARK));
    models::add_part(r, "Trade house walls", house, vec3(0, 1.32f, -1.15f));
    models::add_part(r, "Trade house roof tile",
                     geo::gable_roof(vec3(0), 3.5f, 2.7f, 0.9f, col::ROOF_TILE),
                     mat(pal::Role::ROOF), vec3(0, 2.52f, -1.15f));
    // The front wall lies at z = -1.15 + 1.15 = 0. This pane is 0.03 thick around 0.005, so its
    // face shows 2 cm in front of the plaster.
    models::add_box(r, "Shop window", vec3(0.75f, 1.45f, 0.005f), vec3(1.1f, 0.7f, 0.03f),
                    col::WINDOW_WARM, mat(pal::Role::GLASS));
    // The door's face reaches z 0.025, just past the base band's 0.02, so the band doesn't cut
    // across it. Its foot is at 1.02 - 0.9 = 0.12, level with the footing.
    models::add_box(r, "Shop door timber", vec3(-0.8f, 1.02f, 0.005f), vec3(0.8f, 1.8f, 0.04f),
                    col::TIMBER_DARK, mat(pal::Role::TIMBER));
    models::add_box(r, "Shop counter timber", vec3(0.75f, 0.5f, 0.3f), vec3(1.5f, 0.8f, 0.5f),
                    col::TIMBER_PALE, mat(pal::Role::TIMBER));
    // Striped awning over the counter.
    geo::MeshBuilder awning;
    for (int i = 0; i < 4; ++i) {
        // Stripe centres run -1.125, -0.375, 0.375, 1.125, so four 0.75 wide strips meet edge to
        // edge from -1.5 to 1.5.
        float x = -1.5f + 0.375f + static_cast<float>(i) * 0.75f;
        Arrays stripe =
            geo::box(vec3(0), vec3(0.75f, 0.04f, 1.0f), i % 2 ? col::HULL_WHITE : col::HULL_RED);
        // The positive turn about x lowers the +z edge, so the awning slopes away from the shop:
        // about 2.32 high at the back and 1.98 at the front. The back edge ends near z -0.05, just
        // inside the wall, which leaves no gap. The tilt is baked into the vertices because the
        // stripes share one part.
        geo::transform(stripe, eng::Transform3D(eng::rotation_x(0.35f), vec3(x, 2.15f, 0.42f)));
        awning.add(mat(pal::Role::CANVAS), stripe);
    }
    models::add_part(r, "Awning canvas", awning);
    // Sign frame at the front edge; the shop's icon hangs under its bar.
    geo::MeshBuilder sign;
    for (float x : {-1.55f, 1.55f})
        sign.add(mat(pal::Role::TIMBER),
                 geo::box(vec3(x, 1.45f, 2.6f), vec3(0.12f, 2.9f, 0.12f), col::TIMBER_DARK));
    sign.add(mat(pal::Role::TIMBER),
             geo::box(vec3(0, 2.86f, 2.6f), vec3(3.3f, 0.12f, 0.12f), col::TIMBER_DARK));
    models::add_part(r, "Sign frame timber", sign);
    // Three fittings share this part: a handle touching the door's face, a rail just under the
    // sign's bar, and a bracket running from the wall at z 0 out to 0.16. The amber lamp's top
    // overlaps that bracket by 1 cm, so move the two together.
    geo::MeshBuilder brass;
    brass.add(mat(pal::Role::PAINT),
              geo::box(vec3(-0.5f, 1.0f, 0.05f), vec3(0.05f, 0.12f, 0.05f), col::TARNISHED_BRASS));
    brass.add(mat(pal::Role::PAINT),
              geo::box(vec3(0, 2.75f, 2.6f), vec3(0.9f, 0.05f, 0.05f), col::TARNISHED_BRASS));
    brass.add(mat(pal::Role::PAINT),
              geo::box(vec3(1.45f, 2.0f, 0.08f), vec3(0.06f, 0.06f, 0.16f), col::TARNISHED_BRASS));
    models::add_part(r, "TradeDetails_Tarnished brass", brass);
    models::add_box(r, "Shop amber lamp", vec3(1.45f, 1.88f, 0.16f), vec3(0.14f, 0.2f, 0.14f),
                    col::LAMP_AMBER, mat(pal::Role::LAMP));
    // Goods on the platform corners, clear of the walkway along the front.
    geo::MeshBuilder goods;
    goods.add(mat(pal::Role::TIMBER),
              geo::box(vec3(-1.85f, 0.25f, 0.6f), vec3(0.5f, 0.5f, 0.5f), col::TIMBER_PALE));
    // Stacked on the crate below, whose top is at 0.5: this one is 0.4 high around 0.7. The fixed
    // seed gives it the same slightly different shade in each build.
    goods.add(mat(pal::Role::TIMBER), geo::box(vec3(-1.85f, 0.7f, 0.6f), vec3(0.4f, 0.4f, 0.4f),
                                               pal::jitter(col::TIMBER_PALE, 7)));
    goods.add(mat(pal::Role::TIMBER),
              geo::cylinder(vec3(1.9f, 0, 1.0f), 0.22f, 0.22f, 0.6f, 8, col::TIMBER));
    goods.add(mat(pal::Role::CANVAS),
              geo::blob(vec3(1.85f, 0.15f, 1.7f), vec3(0.3f, 0.15f, 0.25f), 6, 3, col::CANVAS));
    models::add_part(r, "Crates and barrel timber", goods);
    geo::MeshBuilder bollards;
    for (float x : {-2.0f, 2.0f})
        bollards.add(mat(pal::Role::IRON),
                     geo::cylinder(vec3(x, 0, 2.6f), 0.1f, 0.08f, 0.3f, 6, col::IRON));
    models::add_part(r, "Mooring bollards iron", bollards);
    // An empty marker, found by its name, just behind the sign frame at z 2.6 and within the
    // platform's front edge at 2.8.
    models::add_pivot(r, "ResidentStand", vec3(0.65f, 0.09f, 2.45f));
    return root;
}

std::unique_ptr<eng::Node3D> build_treasure_cache() {
    auto root = std::make_unique<eng::Node3D>("TreasureCache");
    eng::Node3D& r = *root;
    const float w = 1.2f, h = 0.55f, d = 0.8f;
    models::add_box(r, "Chest body timber", vec3(0, h * 0.5f, 0), vec3(w, h, d), col::TIMBER,
                    mat(pal::Role::TIMBER));
    // The bands are 0.02 larger than the body, so the iron stands 1 cm proud of the timber and the
    // two surfaces don't fight for the same depth.
    geo::MeshBuilder bands;
    for (float x : {-0.42f, 0.42f})
        bands.add(mat(pal::Role::IRON),
                  geo::box(vec3(x, h * 0.5f, 0), vec3(0.08f, h + 0.02f, d + 0.02f), col::IRON));
    bands.add(mat(pal::Role::IRON),
              geo::box(vec3(0, 0.03f, 0), vec3(w + 0.02f, 0.06f, d + 0.02f), col::IRON));
    models::add_part(r, "Chest iron bands", bands);
    // The wrap is 0.04 deeper than the chest and so shows 1 cm outside the iron as well. It is
    // shorter than the body and stays clear of the lid.
    models::add_box(r, "Canvas wrap", vec3(0, h * 0.55f, 0), vec3(0.2f, h * 0.7f, d + 0.04f),
                    col::CANVAS, mat(pal::Role::CANVAS));
    // The tag's right edge overlaps the band at x 0.42. Its face at z 0.417 lies in front of the
    // band's 0.41, so the iron doesn't cover it.
    models::add_box(r, "Navigation paper tag", vec3(0.3f, h * 0.45f, d * 0.5f + 0.012f),
                    vec3(0.22f, 0.16f, 0.01f), col::PAPER, mat(pal::Role::PAPER));
    // The pivot sits on the hinge line, and what hangs from it is measured from there. That is why
    // the lid's centre is at d * 0.5 rather than 0: added to the pivot's -d * 0.5 it comes back
    // over the chest.
    eng::Node3D* lid = models::add_pivot(r, "LidPivot", vec3(0, h, -d * 0.5f));
    geo::MeshBuilder top;
    top.add(mat(pal::Role::TIMBER),
            geo::box(vec3(0, 0.11f, d * 0.5f), vec3(w, 0.22f, d), col::TIMBER_PALE));
    for (float x : {-0.42f, 0.42f})
        top.add(mat(pal::Role::IRON),
                geo::box(vec3(x, 0.11f, d * 0.5f), vec3(0.08f, 0.24f, d + 0.02f), col::IRON));
    models::add_part(*lid, "Chest lid timber", top);
    // The plate reaches from 0.07 below the seam to 0.11 above it, so it overlaps the body's front
    // when closed and rises with the lid.
    models::add_box(*lid, "Lock plate iron", vec3(0, 0.02f, d + 0.012f), vec3(0.16f, 0.18f, 0.03f),
                    col::BRASS, mat(pal::Role::IRON));
    // With the lid closed the ring's centre is at 0.55 + 0.3 = 0.85. Adding its 0.08 radius and
    // 0.02 thickness gives the 0.95 height that the header names as the lift point, so keep them
    // in step.
    models::add_part(*lid, "Lift ring iron", geo::ring(vec3(0), 0.08f, 0.02f, 8, 3, col::IRON),
                     mat(pal::Role::IRON), vec3(0, 0.3f, d * 0.5f),
                     eng::rotation_x(eng::PI * 0.5f));
    return root;
}

// Points are (x, z) pairs going once round from the stern to the stem at z -6.45 and back, without
// repeating the first. The list is built on the first call and the reference stays valid
// afterwards.
const std::vector<glm::vec2>& cutter_outline() {
    static const std::vector<glm::vec2> k = {{-2.8f, 5.75f},  {2.8f, 5.75f},    {3.65f, 3.35f},
                                             {3.65f, -3.55f}, {2.45f, -4.7f},   {0.0f, -6.45f},
                                             {-2.45f, -4.7f}, {-3.65f, -3.55f}, {-3.65f, 3.35f}};
    return k;
}

std::unique_ptr<eng::Node3D> build_merchant_cutter() {
    auto root = std::make_unique<eng::Node3D>("MerchantCutter");
    eng::Node3D& r = *root;
    // Private copies, so fading this cutter never fades anything else.
    auto own = [](pal::Role role) { return pal::unique_material(pal::Region::PROPS, role); };
    // One copy per role, shared by the cutter's own parts. A new part has to use one of these
    // handles: taking mat() instead would leave it out of the fade or spread the fade to other
    // props.
    eng::MaterialRef paint = own(pal::Role::PAINT), timber = own(pal::Role::TIMBER),
                     canvas = own(pal::Role::CANVAS), iron = own(pal::Role::IRON),
                     lamp = own(pal::Role::LAMP), glass = own(pal::Role::GLASS);
    const float deck = 1.55f, top = 2.2f, keel = -0.9f;
    // Stations traced from the outline (stern first), a little inside it.
    std::vector<models::Station> st = {
        {5.72f, 2.75f, top, keel + 0.3f}, {3.35f, 3.6f, top, keel},
        {-3.55f, 3.6f, top, keel},        {-4.7f, 2.4f, top, keel + 0.1f},
        {-5.7f, 0.95f, top, keel + 0.5f}, {-6.42f, 0.0f, top, keel + 1.2f}};
    // Stations hold z, half width, top height and bottom height. The one at z -5.7 has no point in
    // the outline: the straight edge there is about 1.05 wide, so 0.95 stays inside. The bottom
    // rises from -0.9 amidships to 0.3 at the stem.
    models::add_part(
        r, "Cutter hull paint",
        // The gunwale cap in the bulwark's timber: a white cap a few centimetres wide breaks into
        // bright dots along the rail at any distance.
        models::hull_loft(st, deck, {col::TIMBER, col::HULL_RED, col::ANTIFOUL, col::TIMBER}),
        paint);
    std::vector<glm::vec2> deck_line;
    // Shrinks the outline about the origin so that the deck's edge stays within the hull's sides:
    // 3.65 becomes about 3.47 against the hull's 3.6.
    for (const auto& p : cutter_outline()) deck_line.push_back(p * 0.95f);
    models::add_part(r, "Cutter deck timber",
                     geo::extrude(deck_line, deck - 0.1f, deck, col::TIMBER_PALE, col::TIMBER),
                     timber);
    // Deckhouse aft with windows and a lamp.
    geo::MeshBuilder house;
    house.add(paint,
              geo::box(vec3(0, deck + 0.8f, 2.9f), vec3(3.0f, 1.6f, 2.6f), col::CABIN_CREAM));
    house.add(paint, geo::tapered_box(vec3(0, deck + 1.7f, 2.9f), vec3(3.3f, 0.2f, 2.9f), 0.05f,
                                      col::HULL_RED));
    models::add_part(r, "Cutter deckhouse", house);
    geo::MeshBuilder windows;
    // The windows sit on the wall at z 1.6 and stand out toward -z, so they look forward over the
    // bow.
    for (float x : {-0.9f, 0.0f, 0.9f})
        windows.add(glass, geo::box(vec3(x, deck + 1.0f, 1.59f), vec3(0.5f, 0.45f, 0.03f),
                                    col::WINDOW_WARM));
    models::add_part(r, "Cutter window", windows);
    models::add_part(r, "Cutter amber lamp", geo::blob(vec3(0), vec3(0.12f), 6, 3, col::LAMP_AMBER),
                     lamp, vec3(1.65f, deck + 1.3f, 1.55f));
    // Mast, boom and the furled sail.
    geo::MeshBuilder mast;
    mast.add(timber, geo::cylinder(vec3(0, deck, -1.2f), 0.14f, 0.09f, 7.0f, 8, col::TIMBER_DARK));
    mast.add(timber, geo::strut(vec3(0, deck + 1.6f, -1.2f), vec3(0, deck + 1.9f, 3.4f), 0.07f, 6,
                                col::TIMBER_DARK));
    mast.add(timber, geo::strut(vec3(-1.0f, deck + 5.8f, -1.2f), vec3(1.0f, deck + 5.8f, -1.2f),
                                0.05f, 4, col::TIMBER_DARK));
    models::add_part(r, "Cutter mast timber", mast);
    geo::MeshBuilder sail;
    // The rolled sail follows the boom a little above it; its radius of 0.22 makes it sink a few
    // centimetres into the spar instead of floating.
    sail.add(canvas, geo::strut(vec3(0, deck + 1.85f, -1.0f), vec3(0, deck + 2.1f, 3.2f), 0.22f, 6,
                                col::CANVAS));
    // Jib set between the mast and the stem: drawn in (forward, up) and stood up in the
    // cutter's centre plane.
    Arrays jib = geo::extrude({{0.0f, 2.3f}, {4.3f, 2.5f}, {0.0f, 7.9f}}, -0.02f, 0.02f,
                              col::CANVAS, col::CANVAS, true);
    // The columns send forward to -z, the extrusion's thickness to x, and up to y. So the corner
    // (4.3, 2.5) lands at z -1.45 - 4.3 = -5.75 and y 2.5, above the 2.2 rail and behind the
    // forestay. Heights here are absolute, not measured from the deck.
    geo::transform(jib, eng::Transform3D(glm::mat3(vec3(0, 0, -1), vec3(1, 0, 0), vec3(0, 1, 0)),
                                         vec3(0, 0, -1.45f)));
    sail.add(canvas, jib);
    models::add_part(r, "Cutter sail canvas", sail);
    geo::MeshBuilder rigging;
    rigging.add(iron,
                geo::strut(vec3(0, deck + 6.9f, -1.2f), vec3(0, top, -6.3f), 0.02f, 3, col::ROPE));
    rigging.add(iron,
                geo::strut(vec3(0, deck + 6.9f, -1.2f), vec3(0, top, 5.6f), 0.02f, 3, col::ROPE));
    // The shrouds end at 3.5 to each side, just inside the hull's half width of 3.6 at the mast.
    for (float s : {-1.0f, 1.0f})
        rigging.add(iron, geo::strut(vec3(0, deck + 6.6f, -1.2f), vec3(s * 3.5f, top, -1.2f), 0.02f,
                                     3, col::ROPE));
    models::add_part(r, "Cutter rigging", rigging);
    // Goods on the foredeck under a trade awning.
    geo::MeshBuilder goods;
    goods.add(timber,
              geo::box(vec3(-1.5f, deck + 0.3f, -2.6f), vec3(0.8f, 0.6f, 0.8f), col::TIMBER_PALE));
    goods.add(timber, geo::box(vec3(-1.4f, deck + 0.85f, -2.5f), vec3(0.6f, 0.5f, 0.6f),
                               pal::jitter(col::TIMBER_PALE, 3)));
    goods.add(timber, geo::cylinder(vec3(1.5f, deck, -2.8f), 0.3f, 0.3f, 0.8f, 8, col::TIMBER));
    goods.add(timber, geo::cylinder(vec3(1.3f, deck, -3.6f), 0.3f, 0.3f, 0.8f, 8, col::RUST));
    goods.add(canvas,
              geo::box(vec3(0, deck + 0.3f, 0.2f), vec3(1.6f, 0.6f, 1.0f), col::GREEN_CLOTH));
    models::add_part(r, "Cutter cargo", goods);
    geo::MeshBuilder awning;
    for (int i = 0; i < 4; ++i) {
        float x = -1.5f + 0.5f + static_cast<float>(i);
        awning.add(canvas, geo::box(vec3(x, deck + 2.3f, 0.2f), vec3(1.0f, 0.05f, 1.8f),
                                    i % 2 ? col::CANVAS : col::CORAL_ORANGE));
    }
    for (float x : {-1.9f, 1.9f})
        for (float z : {-0.6f, 1.0f})
            awning.add(timber, geo::box(vec3(x, deck + 1.15f, z), vec3(0.08f, 2.3f, 0.08f),
                                        col::TIMBER_DARK));
    models::add_part(r, "Cutter trade awning canvas", awning);
    // The cloth is shifted by half its length so that its inner edge lies on the node's origin at
    // the mast; turning the node swings it about the mast.
    models::add_part(r, "Cutter flag",
                     geo::box(vec3(0.35f, 0, 0), vec3(0.7f, 0.4f, 0.02f), col::CRANE_YELLOW),
                     canvas, vec3(0, deck + 6.7f, -1.2f));
    return root;
}

std::unique_ptr<eng::Node3D> build_sea_gull() {
    auto root = std::make_unique<eng::Node3D>("SeaGull");
    eng::Node3D& r = *root;
    // This is the shared PROPS paint, not a copy, so tinting or fading it here would also change
    // the other props painted with it.
    const eng::MaterialRef& paint = mat(pal::Role::PAINT);
    models::add_part(r, "Body",
                     geo::tapered_box(vec3(0), vec3(0.1f, 0.1f, 0.3f), 0.25f, col::HULL_WHITE),
                     paint, vec3(0, 0, -0.01f));
    models::add_box(r, "Head", vec3(0, 0.04f, 0.17f), vec3(0.075f, 0.075f, 0.08f), col::HULL_WHITE,
                    paint);
    Arrays beak = geo::tapered_box(vec3(0), vec3(0.03f, 0.03f, 0.06f), 1.0f, col::CRANE_YELLOW);
    geo::transform(beak, eng::Transform3D(eng::rotation_x(eng::PI * 0.5f), vec3(0)));
    models::add_part(r, "Beak", beak, paint, vec3(0, 0.035f, 0.24f));
    models::add_part(r, "Tail",
                     geo::extrude({{0.0f, -0.14f}, {0.06f, -0.24f}, {-0.06f, -0.24f}}, -0.008f,
                                  0.008f, col::HAIR_GREY, col::HAIR_GREY, true),
                     paint, vec3(0, 0.01f, 0));
    for (float side : {-1.0f, 1.0f}) {
        // Left and right go by the sign of x. The hinge at 0.045 lies just inside the body's 0.05
        // half width, so no gap opens at the wing's root.
        eng::Node3D* wing =
            models::add_pivot(r, side < 0 ? "WingL" : "WingR", vec3(side * 0.045f, 0.03f, 0.02f));
        // Swept wing, grey above with dark tips, reaching ~0.47 m out from the root.
        std::vector<glm::vec2> plan = {
            {0.0f, 0.07f}, {side * 0.3f, 0.03f}, {side * 0.47f, -0.1f}, {0.0f, -0.08f}};
        // The plan starts at x = 0 on the hinge, so turning the pivot flaps the wing. Its tip is
        // 0.045 + 0.47 = 0.515 from the centre, which gives a span of about 1.03.
        models::add_part(*wing, side < 0 ? "WingMeshL" : "WingMeshR",
                         geo::extrude(plan, -0.006f, 0.006f, col::HAIR_GREY, col::CLIFF_GREY, true),
                         paint);
    }
    return root;
}

}  // namespace game::prop_models
