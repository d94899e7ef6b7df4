/*
 * Turns a FigureLook into a tree of nodes for a small low-poly person, and supplies the looping
 * clips for the one figure that has them. A key goes through look_for into a table built once, and
 * build_figure then hangs jointed pivots off a root: the torso carries the head and arms, the root
 * carries the legs. Extras come last, because they look up the finished hands by node name. The
 * clips reach the joints through paths made of those same names, so pivot names are a contract
 * between the builders and figure_clips. Figures face +z with y up.
 */
#include "content/models/figures.h"

#include <cmath>
#include <tuple>

#include "content/models/model_kit.h"

namespace game::figure_models {

namespace pal = game::palette;
namespace col = game::palette::color;
using geo::Arrays;
using glm::vec3;
using glm::vec4;

namespace {

// The parts built here all take their material through this function, which keeps them in the
// FIGURES region. Colour is passed to the geometry instead, so a single material can serve many
// differently coloured parts.
const eng::MaterialRef& mat(pal::Role r) {
    return pal::material(pal::Region::FIGURES, r);
}
const eng::MaterialRef& cloth() {
    return mat(pal::Role::CLOTH);
}
const eng::MaterialRef& skin() {
    return mat(pal::Role::SKIN);
}

// Coordinates are relative to the HeadPivot at the top of the collar, before build_figure enlarges
// the parts. The parts go in without an offset of their own, so their node origins coincide with
// the pivot; the later enlargement relies on that.
void build_head(eng::Node3D& head, const FigureLook& k) {
    models::add_part(head, "Neck", geo::cylinder(vec3(0), 0.05f, 0.045f, 0.08f, 5, k.skin), skin());
    // Lathed rather than round: a near-vertical jaw catches the light instead of going dark.
    Arrays skull = geo::lathe({{0.0f, 0.045f},
                               {0.07f, 0.05f},
                               {0.1f, 0.09f},
                               {0.11f, 0.17f},
                               {0.1f, 0.24f},
                               {0.06f, 0.285f},
                               {0.0f, 0.295f}},
                              8, k.skin);
    // Stretches the round skull front to back and nudges it forward: the widest radius 0.11
    // becomes 0.1188 along z, then moves to at most 0.1288 in front. The nose and eyes are placed
    // near that surface, so a change here can bury them or leave them floating.
    geo::transform(skull, eng::Transform3D(glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0),
                                                     glm::vec3(0, 0, 1.08f)),
                                           vec3(0, 0, 0.01f)));
    models::add_part(head, "Head", skull, skin());
    geo::MeshBuilder face;
    face.add(skin(), geo::box(vec3(0, 0.15f, 0.125f), vec3(0.035f, 0.05f, 0.04f),
                              pal::shade(k.skin, 0.92f)));
    // The eyes are dark boxes in the skin material, since the darkness comes from the geometry's
    // colour.
    face.add(skin(),
             geo::box(vec3(-0.04f, 0.19f, 0.115f), vec3(0.025f, 0.02f, 0.01f), col::SHADOW));
    face.add(skin(), geo::box(vec3(0.04f, 0.19f, 0.115f), vec3(0.025f, 0.02f, 0.01f), col::SHADOW));
    models::add_part(head, "Face", face);
    switch (k.hair_style) {
        case Hair::BALD_RING:
            models::add_part(head, "Hair",
                             geo::ring(vec3(0, 0.16f, -0.005f), 0.1f, 0.025f, 8, 3, k.hair),
                             cloth());
            break;
        case Hair::CROPPED:
            models::add_part(
                head, "Hair",
                geo::blob(vec3(0, 0.21f, -0.005f), vec3(0.11f, 0.1f, 0.115f), 8, 4, k.hair),
                cloth());
            break;
        // Every style other than the ring and the crop starts from this same cap of hair; BUN and
        // LONG add one more piece to it. A style without a case of its own would therefore still
        // get plain hair.
        default: {
            geo::MeshBuilder hair;
            hair.add(cloth(),
                     geo::blob(vec3(0, 0.215f, -0.025f), vec3(0.118f, 0.1f, 0.125f), 8, 4, k.hair));
            if (k.hair_style == Hair::BUN)
                hair.add(cloth(), geo::blob(vec3(0, 0.27f, -0.11f), vec3(0.055f), 6, 3, k.hair));
            if (k.hair_style == Hair::LONG)
                hair.add(cloth(), geo::tapered_box(vec3(0, 0.14f, -0.1f), vec3(0.2f, 0.24f, 0.06f),
                                                   0.0f, k.hair));
            models::add_part(head, "Hair", hair);
        }
    }
    // The beard takes the hair colour, so the two can't be set apart in a look.
    if (k.beard)
        models::add_part(head, "Beard",
                         geo::blob(vec3(0, 0.08f, 0.08f), vec3(0.085f, 0.07f, 0.06f), 6, 3, k.hair),
                         cloth());
    // Stays empty for NONE and SOUWESTER. The check after the switch uses that to avoid adding a
    // "Hat" node without geometry.
    geo::MeshBuilder hat;
    switch (k.hat) {
        case Hat::SOUWESTER:  // built below: the dome sits on the brim
            break;
        case Hat::NURSE_CAP:
            hat.add(cloth(), geo::tapered_box(vec3(0, 0.3f, 0.0f), vec3(0.16f, 0.07f, 0.1f), 0.2f,
                                              col::HULL_WHITE));
            // Two thin bars with swapped width and height share one centre and form the cross.
            // Their z of 0.052 lies just beyond half the cap's depth of 0.1, so they show on its
            // front.
            hat.add(cloth(),
                    geo::box(vec3(0, 0.305f, 0.052f), vec3(0.04f, 0.012f, 0.005f), col::RED_CLOTH));
            hat.add(cloth(),
                    geo::box(vec3(0, 0.305f, 0.052f), vec3(0.012f, 0.04f, 0.005f), col::RED_CLOTH));
            break;
        case Hat::FLAT_CAP:
            hat.add(cloth(),
                    geo::blob(vec3(0, 0.27f, 0.0f), vec3(0.125f, 0.05f, 0.13f), 8, 3, k.hat_color));
            hat.add(cloth(),
                    geo::box(vec3(0, 0.26f, 0.13f), vec3(0.16f, 0.015f, 0.07f), k.hat_color));
            break;
        case Hat::PEAKED_CAP:
            hat.add(cloth(),
                    geo::cylinder(vec3(0, 0.24f, -0.005f), 0.115f, 0.125f, 0.07f, 8, k.hat_color));
            hat.add(cloth(),
                    geo::box(vec3(0, 0.245f, 0.13f), vec3(0.16f, 0.012f, 0.07f), col::SHADOW));
            hat.add(cloth(),
                    geo::box(vec3(0, 0.275f, 0.115f), vec3(0.05f, 0.025f, 0.01f), col::BRASS));
            break;
        case Hat::KNIT_CAP:
            hat.add(cloth(),
                    geo::lathe({{0.12f, 0.22f}, {0.11f, 0.3f}, {0.0f, 0.35f}}, 8, k.hat_color));
            // The bobble borrows extra_color, the colour that also serves the look's extra. A look
            // with a knit cap and a scarf gets both in the same colour.
            hat.add(cloth(), geo::blob(vec3(0, 0.36f, 0), vec3(0.035f), 5, 3, k.extra_color));
            break;
        case Hat::HEADSCARF:
            hat.add(cloth(), geo::blob(vec3(0, 0.2f, -0.025f), vec3(0.125f, 0.13f, 0.13f), 8, 4,
                                       k.hat_color));
            hat.add(cloth(), geo::tapered_box(vec3(0, 0.08f, -0.11f), vec3(0.1f, 0.1f, 0.03f), 0.5f,
                                              k.hat_color));
            break;
        case Hat::NONE:
            break;
    }
    if (k.hat == Hat::SOUWESTER) {
        // The dome sits on the brim; moved up as one piece.
        geo::MeshBuilder s;
        s.add(cloth(),
              geo::cylinder(vec3(0, 0.235f, -0.01f), 0.19f, 0.17f, 0.025f, 8, k.hat_color));
        // The dome is lathed from y 0 with an open foot and then lifted to 0.245, which lies
        // within the thickness of the brim. The brim's radii exceed the dome's 0.12, so the open
        // edge stays hidden.
        Arrays dome = geo::lathe({{0.12f, 0.0f}, {0.1f, 0.07f}, {0.0f, 0.1f}}, 8, k.hat_color);
        geo::transform(dome, eng::Transform3D::translated(vec3(0, 0.245f, -0.01f)));
        s.add(cloth(), dome);
        models::add_part(head, "Hat", s);
    } else if (!hat.empty()) {
        models::add_part(head, "Hat", hat);
    }
}

// Builds the chain Arm, Elbow, Hand, each pivot a child of the one before, so turning a joint
// carries everything below it. A negative side gives the suffix L and any other value R; the
// caller passes a shoulder at the matching x, as side itself doesn't place the arm.
void build_arm(eng::Node3D& torso, const FigureLook& k, float side, const vec3& shoulder) {
    const char* s = side < 0 ? "L" : "R";
    // A change in girth reaches the arm at 15 percent strength, so stout figures don't get balloon
    // sleeves: girth 1.25 gives 0.052 * 1.0375, about 0.054. build_figure repeats this formula as
    // arm_r to fit the jacket's shoulders, so both must change together.
    float r = 0.052f * (0.85f + 0.15f * k.girth);
    eng::Node3D* arm = models::add_pivot(torso, std::string("Arm") + s, shoulder);
    // The sleeve's head is rounded over the pivot, so the shoulder stays closed however the
    // arm turns.
    models::add_part(*arm, std::string("Sleeve") + s,
                     geo::lathe({{r, -UPPER_ARM},
                                 {r * 1.22f, 0.0f},
                                 {r * 0.75f, r * 1.05f},
                                 {0.0f, r * 1.3f}},
                                5, pal::shade(k.coat, 0.9f)),
                     cloth());
    // The pivot sits exactly where the sleeve's lathe ends, at -UPPER_ARM, so the forearm bends
    // about the end of the sleeve.
    eng::Node3D* elbow = models::add_pivot(*arm, std::string("Elbow") + s, vec3(0, -UPPER_ARM, 0));
    geo::MeshBuilder fore;
    // The forearm starts 0.02 above the elbow, inside the sleeve, to keep the joint covered when
    // it bends. It stops short of the wrist, where the slightly wider cuff takes over.
    fore.add(cloth(),
             geo::strut(vec3(0, 0.02f, 0), vec3(0, -FOREARM + 0.06f, 0), r * 0.88f, 5, k.coat));
    fore.add(cloth(), geo::cylinder(vec3(0, -FOREARM + 0.04f, 0), r * 0.95f, r * 0.95f, 0.035f, 5,
                                    k.coat_trim));
    models::add_part(*elbow, std::string("Forearm") + s, fore);
    // Held props become children of this pivot and so follow the pose of the arm. build_extra
    // finds it by the name HandL or HandR.
    eng::Node3D* hand = models::add_pivot(*elbow, std::string("Hand") + s, vec3(0, -FOREARM, 0));
    models::add_part(
        *hand, std::string("Palm") + s,
        geo::tapered_box(vec3(0, -0.045f, 0.005f), vec3(0.06f, 0.1f, 0.045f), -0.0f, k.skin),
        skin());
}

// Legs hang from the root and not from the torso, so a stooping or swinging torso leaves the feet
// where they are. The hips spread with girth: 1.25 puts each leg at 0.125 from the middle.
void build_leg(eng::Node3D& root, const FigureLook& k, float side) {
    const char* s = side < 0 ? "L" : "R";
    eng::Node3D* leg =
        models::add_pivot(root, std::string("Leg") + s, vec3(side * 0.1f * k.girth, HIP_Y, 0));
    // Girth is damped here as well, at 20 percent: 1.25 gives 0.07 * 1.05, or 0.0735.
    float r = 0.07f * (0.8f + 0.2f * k.girth);
    models::add_part(*leg, std::string("Thigh") + s,
                     geo::strut(vec3(0, 0.03f, 0), vec3(0, -THIGH, 0), r, 5, k.trousers), cloth());
    eng::Node3D* knee = models::add_pivot(*leg, std::string("Knee") + s, vec3(0, -THIGH, 0));
    models::add_part(
        *knee, std::string("Shin") + s,
        geo::strut(vec3(0, 0.02f, 0), vec3(0, -SHIN + 0.06f, 0), r * 0.82f, 5, k.trousers),
        cloth());
    eng::Node3D* foot = models::add_pivot(*knee, std::string("Foot") + s, vec3(0, -SHIN, 0));
    geo::MeshBuilder boot;
    boot.add(cloth(), geo::cylinder(vec3(0, -0.03f, 0), r * 0.85f, r * 0.85f, 0.1f, 5, k.boots));
    // The centre lies half the boot's height of 0.08 above -ANKLE_Y, which puts the sole ANKLE_Y
    // below the foot pivot. The shift of 0.05 along z makes the toes point forward.
    boot.add(cloth(),
             geo::box(vec3(0, -ANKLE_Y + 0.04f, 0.05f), vec3(0.1f, 0.08f, 0.24f), k.boots));
    models::add_part(*foot, std::string("Boot") + s, boot);
}

// Adds one extra; build_figure calls it once for each of the two slots. The sizes tw, td and th
// are the torso's width, depth and height, so worn items scale with the body. The arms must
// already exist, or the held items are left out.
void build_extra(eng::Node3D& root, eng::Node3D& torso, const FigureLook& k, Extra e, float tw,
                 float td, float th) {
    // The cast turns a missing node into null, and each use of a hand tests for that first.
    eng::Node3D* hand_r = dynamic_cast<eng::Node3D*>(root.find_child("HandR"));
    eng::Node3D* hand_l = dynamic_cast<eng::Node3D*>(root.find_child("HandL"));
    switch (e) {
        case Extra::APRON:
        // Both aprons share the cloth; the net bundle in the left hand is what NET_APRON adds.
        case Extra::NET_APRON: {
            geo::MeshBuilder a;
            vec4 c = k.extra_color;
            // The bib reaches from 0.05 to 0.65 of the torso's height, below the flaring
            // shoulders. Its centre is 0.012 in front of the chest's half depth, so its back face,
            // 0.01 behind that centre, just clears the jacket.
            a.add(cloth(), geo::box(vec3(0, th * 0.35f, td * 0.5f + 0.012f),
                                    vec3(tw * 0.8f, th * 0.6f, 0.02f), c));
            // The lower panel hangs from y 0.02 to -0.30, past the hips. It belongs to the torso,
            // so it follows the body's lean and not the stride of the legs.
            a.add(cloth(),
                  geo::box(vec3(0, -0.14f, td * 0.5f + 0.03f), vec3(tw * 0.85f, 0.32f, 0.02f), c));
            models::add_part(torso, "Apron", a);
            if (e == Extra::NET_APRON && hand_l)
                models::add_part(*hand_l, "Net bundle",
                                 geo::blob(vec3(0, -0.1f, 0.04f), vec3(0.09f, 0.07f, 0.08f), 6, 3,
                                           col::GREEN_CLOTH),
                                 cloth());
            break;
        }
        case Extra::SCARF:
            // The ring's radius of 0.3 tw is wider than the collar's top, whose half width is 0.45
            // * tw / 2 = 0.225 tw, so the scarf lies around the neck opening.
            models::add_part(
                torso, "Scarf",
                geo::ring(vec3(0, th - 0.02f, 0), tw * 0.3f, 0.04f, 8, 4, k.extra_color), cloth());
            break;
        case Extra::MAIL_BAG: {
            geo::MeshBuilder b;
            b.add(cloth(), geo::box(vec3(tw * 0.55f + 0.03f, 0.05f, 0.04f),
                                    vec3(0.07f, 0.22f, 0.28f), k.extra_color));
            // The strap crosses the chest, from the bag at the +x hip up to the shoulder on the -x
            // side.
            b.add(cloth(), geo::strut(vec3(tw * 0.55f, 0.14f, 0.0f),
                                      vec3(-tw * 0.4f, th, td * 0.5f), 0.015f, 4, k.extra_color));
            models::add_part(torso, "Bag", b);
            break;
        }
        case Extra::TOOL_BELT: {
            models::add_part(
                torso, "Tool belt",
                geo::box(vec3(0, 0.04f, 0), vec3(tw * 1.06f, 0.07f, td * 1.08f), col::BROWN_CLOTH),
                cloth());
            // The mallet points along +z from the palm, so it sticks out forward while the arm
            // hangs.
            if (hand_r) {
                geo::MeshBuilder m;
                m.add(mat(pal::Role::TIMBER), geo::strut(vec3(0, -0.06f, 0), vec3(0, -0.06f, 0.28f),
                                                         0.015f, 4, col::TIMBER));
                m.add(mat(pal::Role::IRON),
                      geo::box(vec3(0, -0.06f, 0.28f), vec3(0.04f, 0.1f, 0.04f), col::IRON));
                models::add_part(*hand_r, "Mallet", m);
            }
            break;
        }
        case Extra::TRAVEL_GEAR: {
            // The pack is 0.16 deep and centred 0.08 behind the torso's half depth, so its front
            // face meets the back. Changing the depth means changing that 0.08 too.
            models::add_part(torso, "TravelBag",
                             geo::box(vec3(0, th * 0.55f, -td * 0.5f - 0.08f),
                                      vec3(tw * 0.75f, th * 0.6f, 0.16f), k.extra_color),
                             cloth());
            geo::MeshBuilder b;
            b.add(cloth(), geo::box(vec3(-tw * 0.55f - 0.03f, 0.0f, 0.02f),
                                    vec3(0.06f, 0.16f, 0.2f), col::BROWN_CLOTH));
            models::add_part(torso, "Bag", b);
            // Only the grip point: the films carry their own suitcase model, and a second
            // case fixed to the body would slide along through every shot.
            if (hand_r) models::add_pivot(*hand_r, "Suitcase", vec3(0, -0.08f, 0));
            break;
        }
        case Extra::TEACHER_PROPS: {
            if (hand_r) {
                models::add_part(*hand_r, "TeachingRod",
                                 geo::strut(vec3(0, -0.05f, 0), vec3(0, 0.25f, 1.3f), 0.014f, 4,
                                            col::TIMBER_DARK),
                                 mat(pal::Role::TIMBER));
            }
            if (hand_l) {
                geo::MeshBuilder f;
                f.add(mat(pal::Role::PAINT), geo::blob(vec3(0, 0.0f, 0), vec3(0.03f, 0.035f, 0.03f),
                                                       6, 3, col::BEACON_RED));
                f.add(mat(pal::Role::PAINT),
                      geo::cylinder(vec3(0, 0.03f, 0), 0.006f, 0.004f, 0.06f, 4, col::HULL_WHITE));
                // The float is modelled about its own origin and placed by the node's position, so
                // the node can be moved or turned in the hand without rebuilding the mesh.
                models::add_part(*hand_l, "DemoFloat", f, vec3(0.0f, -0.09f, 0.06f));
                // A cylinder stands along y, so the coin would lie flat; the quarter turn about x
                // makes its face look along z, to the front.
                models::add_part(*hand_l, "DemoCoin",
                                 geo::cylinder(vec3(0), 0.025f, 0.025f, 0.006f, 6, col::BRASS),
                                 mat(pal::Role::IRON), vec3(0.03f, -0.1f, 0.0f),
                                 eng::rotation_x(eng::PI * 0.5f));
            }
            break;
        }
        case Extra::NONE:
            break;
    }
}

// The order here is the order figure_keys returns. Fields a look doesn't set keep the FigureLook
// defaults, and each entry is copied into the table, so later changes to a local variable have no
// effect on it.
std::vector<std::pair<std::string, FigureLook>> make_looks() {
    std::vector<std::pair<std::string, FigureLook>> out;
    FigureLook corn;  // 老玉米: an old fisherman, stout, grey-bearded, in oilskins
    corn.root_name = "OldCorn";
    corn.girth = 1.25f;
    corn.shoulders = 1.05f;
    corn.stature = 0.97f;
    corn.stoop = 0.08f;
    corn.skin = col::SKIN_MID;
    corn.hair = col::HAIR_GREY;
    corn.coat = col::OILSKIN_YELLOW;
    corn.coat_trim = pal::shade(col::OILSKIN_YELLOW, 0.8f);
    corn.trousers = col::NAVY_CLOTH;
    corn.boots = col::SHADOW;
    corn.hat = Hat::SOUWESTER;
    corn.hat_color = col::OILSKIN_YELLOW;
    corn.hair_style = Hair::BALD_RING;
    corn.beard = true;
    corn.long_coat = true;
    out.emplace_back("islander_0", corn);

    FigureLook vu;  // vu: the nurse of 橘香街岛, slight, in a white coat with a red cross cap
    vu.root_name = "NurseVu";
    vu.girth = 0.85f;
    vu.shoulders = 0.9f;
    vu.stature = 0.98f;
    vu.skin = col::SKIN_LIGHT;
    vu.hair = col::HAIR_BLACK;
    vu.coat = col::HULL_WHITE;
    vu.coat_trim = col::RED_CLOTH;
    vu.trousers = col::INDIGO;
    vu.boots = col::GREY_CLOTH;
    vu.hat = Hat::NURSE_CAP;
    vu.hair_style = Hair::BUN;
    vu.long_coat = true;
    out.emplace_back("islander_1", vu);

    FigureLook tong;  // 老铜: the shipwright of 铁锚港, broad-shouldered, leather apron, flat cap
    tong.root_name = "ShipwrightTong";
    tong.girth = 1.15f;
    tong.shoulders = 1.2f;
    tong.stature = 1.03f;
    tong.skin = col::SKIN_DARK;
    tong.hair = col::HAIR_BROWN;
    tong.coat = col::CONTAINER_BLUE;
    tong.coat_trim = col::CONTAINER_BLUE;
    tong.trousers = col::BROWN_CLOTH;
    tong.boots = col::TIMBER_DARK;
    tong.hat = Hat::FLAT_CAP;
    tong.hat_color = col::GREY_CLOTH;
    tong.hair_style = Hair::CROPPED;
    tong.extra = Extra::APRON;
    // This is the one look that fills the second slot. The belt has a fixed brown, so extra_color
    // is free to colour the apron alone.
    tong.extra2 = Extra::TOOL_BELT;
    tong.extra_color = pal::shade(col::TIMBER, 0.9f);
    out.emplace_back("islander_2", tong);

    FigureLook gui;  // 阿轨: the ferry postman of 青岬渡口, young and lean, green uniform
    gui.root_name = "PostmanGui";
    gui.girth = 0.9f;
    gui.shoulders = 1.0f;
    gui.stature = 1.04f;
    gui.skin = col::SKIN_LIGHT;
    gui.hair = col::HAIR_BLACK;
    gui.coat = col::GREEN_CLOTH;
    gui.coat_trim = col::BRASS;
    gui.trousers = pal::shade(col::GREEN_CLOTH, 0.7f);
    gui.boots = col::SHADOW;
    gui.hat = Hat::PEAKED_CAP;
    gui.hat_color = col::GREEN_CLOTH;
    gui.extra = Extra::MAIL_BAG;
    gui.extra_color = col::TIMBER;
    out.emplace_back("islander_3", gui);

    FigureLook mei;  // 梅婆: the old lighthouse keeper of 珊瑚灯岛, bent, navy pea coat and scarf
    mei.root_name = "KeeperMei";
    mei.girth = 1.0f;
    mei.shoulders = 0.88f;
    mei.stature = 0.92f;
    mei.stoop = 0.18f;
    mei.skin = col::SKIN_MID;
    mei.hair = col::HAIR_GREY;
    mei.coat = col::NAVY_CLOTH;
    mei.coat_trim = col::BRASS;
    mei.trousers = col::GREY_CLOTH;
    mei.boots = col::TIMBER_DARK;
    mei.hat = Hat::KNIT_CAP;
    mei.hat_color = col::RED_CLOTH;
    mei.hair_style = Hair::BUN;
    mei.long_coat = true;
    mei.extra = Extra::SCARF;
    mei.extra_color = col::CORAL_ORANGE;
    out.emplace_back("islander_4", mei);

    FigureLook wei;  // 阿苇: the net mender of the fog harbour, headscarf and net apron
    wei.root_name = "NetMenderWei";
    wei.girth = 1.05f;
    wei.shoulders = 0.95f;
    wei.stature = 0.96f;
    wei.skin = col::SKIN_DARK;
    wei.hair = col::HAIR_BROWN;
    wei.coat = col::CORAL_PINK;
    wei.coat_trim = col::CANVAS;
    wei.trousers = col::INDIGO;
    wei.boots = col::OILSKIN_YELLOW;
    wei.hat = Hat::HEADSCARF;
    wei.hat_color = col::HULL_TEAL;
    wei.hair_style = Hair::LONG;
    wei.extra = Extra::NET_APRON;
    wei.extra_color = col::CANVAS;
    out.emplace_back("islander_fog", wei);

    // Copied from the complete corn look, so body, face and clothes follow any change made above.
    // Just the name and the props differ.
    FigureLook teacher = corn;
    teacher.root_name = "OldCornTeacher";
    teacher.extra = Extra::TEACHER_PROPS;
    out.emplace_back("old_corn_teacher", teacher);

    // Copies corn and not teacher, so the teaching props don't come along, while beard, stoop,
    // build, trousers and boots do.
    FigureLook elder = corn;  // the same old man in the opening, without his oilskins
    elder.root_name = "Elder";
    elder.coat = col::BROWN_CLOTH;
    elder.coat_trim = col::CANVAS;
    elder.hat = Hat::FLAT_CAP;
    elder.hat_color = col::BROWN_CLOTH;
    // Must be cleared explicitly, because the copy brought corn's true with it.
    elder.long_coat = false;
    out.emplace_back("elder", elder);

    FigureLook traveler;  // the player: a young city traveller with a teal jacket and luggage
    traveler.root_name = "Traveler";
    traveler.girth = 0.95f;
    traveler.shoulders = 1.0f;
    traveler.stature = 1.02f;
    traveler.skin = col::SKIN_LIGHT;
    traveler.hair = col::HAIR_BLACK;
    traveler.coat = col::HULL_TEAL;
    traveler.coat_trim = col::CANVAS;
    traveler.trousers = col::NAVY_CLOTH;
    traveler.boots = col::HULL_WHITE;
    traveler.extra = Extra::TRAVEL_GEAR;
    traveler.extra_color = col::CANVAS;
    out.emplace_back("traveler", traveler);
    return out;
}

// The table is built on the first call and is const from then on. That is what lets look_for hand
// out pointers into it that stay valid until the program ends.
const std::vector<std::pair<std::string, FigureLook>>& looks() {
    static const auto k = make_looks();
    return k;
}

}  // namespace

// Finds a look by exact key, or returns null. The caller gets a pointer into the shared table and
// must not delete it.
const FigureLook* look_for(std::string_view key) {
    // The binding has to be a reference: with a copy, &l would point at a loop variable that is
    // gone after the return.
    for (const auto& [k, l] : looks())
        if (k == key) return &l;
    return nullptr;
}

// Collected from the table once, so a look added in make_looks shows up here without further work.
const std::vector<std::string>& figure_keys() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out;
        for (const auto& [key, l] : looks()) out.push_back(key);
        return out;
    }();
    return k;
}

// Chooses the folder by key and doesn't check that the key exists: "elder" gives
// assets/models/opening/elder.glb, "islander_2" gives assets/models/islander_2.glb, and an unknown
// key gives a path of the second form.
std::string figure_path(std::string_view key) {
    if (key == "old_corn_teacher") return "assets/models/tutorial/old_corn_teacher.glb";
    if (key == "traveler" || key == "elder")
        return "assets/models/opening/" + std::string(key) + ".glb";
    return "assets/models/" + std::string(key) + ".glb";
}

// Builds a fresh tree on each call and hands it to the caller. The look is read during the call
// and not kept.
std::unique_ptr<eng::Node3D> build_figure(const FigureLook& k) {
    auto root = std::make_unique<eng::Node3D>(k.root_name.empty() ? "Figure" : k.root_name);
    // Stature stretches the torso alone; the limb lengths and HIP_Y take no part in it. For corn,
    // th is 0.57 * 0.97 = 0.553, tw is 0.34 * 1.25 * 1.05 = 0.446 and td is 0.21 * 1.25 = 0.263.
    const float th = 0.57f * k.stature, tw = 0.34f * k.girth * k.shoulders, td = 0.21f * k.girth;
    eng::Node3D* torso = models::add_pivot(*root, "Torso", vec3(0, HIP_Y, 0));
    geo::MeshBuilder jacket;
    // The stoop is baked into the body mesh and into the positions of neck and shoulders. The
    // Torso pivot itself stays unrotated, as the clips' torso keys are small angles around zero.
    glm::mat3 lean = eng::rotation_x(k.stoop);
    // An eight-sided body: hips, a fuller chest, shoulders that reach out under the arms'
    // pivots (so no gap opens above the sleeves), the collar.
    const float sx = tw * 0.5f + 0.05f, arm_r = 0.052f * (0.85f + 0.15f * k.girth);
    // Converts a wanted half width into a lathe radius, which the x scale below multiplies by tw /
    // 2. With girth and shoulders at 1, sx is 0.22 and arm_r 0.052, so reach is (0.22 - 0.013) /
    // 0.17, about 1.22, and the shoulder ends 0.207 out, just inside the arm's pivot. It divides
    // by tw, so girth and shoulders must not be zero.
    const float reach = (sx - 0.25f * arm_r) / (tw * 0.5f);
    Arrays body = geo::lathe({{0.78f, 0.0f},
                              {0.8f, th * 0.35f},
                              {1.0f, th * 0.7f},
                              {reach, th * 0.935f},
                              {0.45f, th * 1.02f}},
                             8, k.coat);
    // Radii are in units of half the width and half the depth, while heights are already final, so
    // y keeps its scale. The scaling acts first and the lean second; the other way round, the
    // depth scale would squash the lean.
    geo::transform(body,
                   eng::Transform3D(lean * glm::mat3(glm::vec3(tw * 0.5f, 0, 0), glm::vec3(0, 1, 0),
                                                     glm::vec3(0, 0, td * 0.5f)),
                                    vec3(0)));
    jacket.add(cloth(), body);
    jacket.add(cloth(),
               geo::box(vec3(0, 0.04f, 0), vec3(tw * 0.8f, 0.06f, td * 0.82f), k.coat_trim));
    if (k.long_coat) {
        // The skirt of a long coat flares a little below the hips.
        Arrays hem = geo::lathe({{0.95f, -0.3f}, {0.8f, 0.02f}}, 8, pal::shade(k.coat, 0.95f));
        // The hem takes 0.55 of the depth where the body takes 0.5, which keeps it outside the
        // jacket. It overlaps the body by 0.02 and skips the lean, so the skirt hangs straight
        // down even on a bent figure.
        geo::transform(hem,
                       eng::Transform3D(glm::mat3(glm::vec3(tw * 0.5f, 0, 0), glm::vec3(0, 1, 0),
                                                  glm::vec3(0, 0, td * 0.55f)),
                                        vec3(0)));
        jacket.add(cloth(), hem);
    }
    models::add_part(*torso, "Jacket", jacket);
    // The same lean as the mesh keeps the head on the collar. With stoop 0.18 and th 0.524, the
    // neck moves about 0.097 forward and drops by about 0.009.
    vec3 neck = lean * vec3(0, th * 1.03f, 0);
    eng::Node3D* head = models::add_pivot(*torso, "HeadPivot", neck);
    // Has to run before the loop that sets the 1.15 scale on each child. That call replaces a
    // part's basis and leaves its position alone, so a head part with its own rotation would lose
    // it, and one with an offset would not move outward with the rest.
    build_head(*head, k);
    // A slightly large head reads better at a distance; scaled in its parts, so the pivot
    // itself stays a pure rotation for the poses.
    for (const auto& c : head->children())
        if (auto* part = dynamic_cast<eng::Node3D*>(c.get())) part->set_basis(glm::mat3(1.15f));
    // Shoulders lean along with the body, but as positions only: the arms' pivots stay unrotated,
    // so the arms of a stooping figure hang straight down.
    vec3 shoulder_l = lean * vec3(-sx, th * 0.94f, 0), shoulder_r = lean * vec3(sx, th * 0.94f, 0);
    build_arm(*torso, k, -1.0f, shoulder_l);
    build_arm(*torso, k, 1.0f, shoulder_r);
    build_leg(*root, k, -1.0f);
    build_leg(*root, k, 1.0f);
    // Runs after both arms are built, since the held items search the tree for the hands. An
    // unused slot adds nothing.
    build_extra(*root, *torso, k, k.extra, tw, td, th);
    build_extra(*root, *torso, k, k.extra2, tw, td, th);
    return root;
}

// Returns null for an unknown key, so callers must test the result before using it.
std::unique_ptr<eng::Node3D> build_named_figure(std::string_view key) {
    const FigureLook* l = look_for(key);
    return l ? build_figure(*l) : nullptr;
}

namespace {

// A rotation track from Euler keys (radians about x, y, z); the last key closes the loop.
eng::AnimationTrack turn(const std::string& path, float length,
                         const std::vector<std::pair<float, vec3>>& keys) {
    eng::AnimationTrack t;
    t.node_path = path;
    t.kind = eng::AnimationTrack::Kind::ROTATION;
    for (const auto& [at, euler] : keys) {
        // Keys are given as fractions of the clip, so 0.5 in a clip of 1.6 seconds lands at 0.8.
        // They must be listed in rising order, as nothing sorts them here.
        const glm::quat q(euler);
        t.times.push_back(at * length);
        // The components are stored as x, y, z, w by name, whereas glm's four-number quaternion
        // constructor takes w first. A turn of 2.45 about z becomes roughly {0, 0, 0.941, 0.339}.
        t.values.push_back({q.x, q.y, q.z, q.w});
    }
    return t;
}

// A clip that swings each joint between two poses and back within `length` seconds.
eng::AnimationClipRef swing(const std::string& name, float length,
                            const std::vector<std::tuple<std::string, vec3, vec3>>& joints) {
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = true;
    // Pose a stands at both ends, so the loop closes without a jump, and b at the middle:
    // "explain" has its keys at 0, 1.2 and 2.4 seconds.
    for (const auto& [path, a, b] : joints)
        clip->tracks.push_back(turn(path, length, {{0.0f, a}, {0.5f, b}, {1.0f, a}}));
    return clip;
}

}  // namespace

std::vector<eng::AnimationClipRef> figure_clips(std::string_view key) {
    // One figure has clips; any other key, known or not, gets an empty list and not an error.
    if (key != "old_corn_teacher") return {};
    // The paths start below the figure's root and must match the pivot names given by build_figure
    // and build_arm. Renaming a pivot there means changing these strings too.
    const std::string arm_r = "Torso/ArmR", elbow_r = "Torso/ArmR/ElbowR";
    const std::string arm_l = "Torso/ArmL", elbow_l = "Torso/ArmL/ElbowL";
    // The head is turned at its pivot, whose basis holds no scale; the enlargement sits in the
    // parts below it. In the clips that follow, "greet" holds the right arm between 2.45 and 2.85
    // radians about z, some 140 to 163 degrees out from hanging. A joint left out of a clip has no
    // track there, so that clip doesn't bring it back to rest.
    const std::string head = "Torso/HeadPivot", torso = "Torso";
    // An arm turns forward about -x and out to its side about z (+z for the right arm).
    return {
        swing("greet", 1.6f, {{arm_r, {0.0f, 0.0f, 2.45f}, {0.0f, 0.0f, 2.85f}},
                              {elbow_r, {0.0f, 0.0f, 0.35f}, {0.0f, 0.0f, -0.25f}},
                              {head, {0.05f, 0.12f, 0.0f}, {-0.05f, 0.18f, 0.0f}}}),
        swing("explain", 2.4f, {{arm_l, {-0.75f, 0.0f, -0.25f}, {-0.45f, 0.0f, -0.45f}},
                                {elbow_l, {-0.6f, 0.0f, 0.0f}, {-0.9f, 0.0f, 0.0f}},
                                {head, {0.0f, 0.18f, 0.0f}, {0.06f, -0.08f, 0.0f}}}),
        swing("equip", 2.0f, {{arm_r, {-0.95f, 0.0f, 0.1f}, {-1.15f, 0.0f, 0.2f}},
                              {elbow_r, {-0.35f, 0.0f, 0.0f}, {-0.6f, 0.0f, 0.0f}},
                              {arm_l, {-0.55f, 0.0f, -0.1f}, {-0.8f, 0.0f, 0.05f}},
                              {head, {0.2f, 0.1f, 0.0f}, {0.28f, -0.05f, 0.0f}}}),
        swing("wait", 3.2f, {{arm_r, {-0.7f, 0.0f, 0.12f}, {-0.76f, 0.0f, 0.12f}},
                             {elbow_r, {-0.45f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}},
                             {arm_l, {-0.35f, 0.0f, -0.08f}, {-0.4f, 0.0f, -0.08f}},
                             {head, {0.12f, 0.0f, 0.0f}, {0.16f, 0.05f, 0.0f}},
                             {torso, {0.0f, 0.0f, 0.0f}, {0.03f, 0.0f, 0.0f}}}),
        swing("reel", 0.8f, {{arm_r, {-0.8f, 0.0f, 0.12f}, {-0.95f, 0.0f, 0.18f}},
                             {arm_l, {-0.9f, 0.0f, -0.05f}, {-0.55f, 0.0f, 0.1f}},
                             {elbow_l, {-0.9f, 0.0f, 0.0f}, {-0.4f, 0.0f, 0.0f}},
                             {torso, {-0.04f, 0.0f, 0.0f}, {0.04f, 0.0f, 0.0f}}}),
        swing("ease", 2.6f, {{arm_r, {-0.5f, 0.0f, 0.1f}, {-0.35f, 0.0f, 0.1f}},
                             {elbow_r, {-0.2f, 0.0f, 0.0f}, {-0.1f, 0.0f, 0.0f}},
                             {arm_l, {-0.1f, 0.0f, -0.1f}, {-0.2f, 0.0f, -0.1f}},
                             {torso, {-0.06f, 0.0f, 0.0f}, {-0.1f, 0.0f, 0.0f}},
                             {head, {-0.05f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}}),
        swing("land", 1.4f, {{arm_r, {-0.6f, 0.0f, 0.1f}, {-1.7f, 0.0f, 0.15f}},
                             {arm_l, {-0.6f, 0.0f, -0.1f}, {-1.4f, 0.0f, -0.1f}},
                             {torso, {0.02f, 0.0f, 0.0f}, {-0.12f, 0.0f, 0.0f}},
                             {head, {0.0f, 0.0f, 0.0f}, {-0.15f, 0.0f, 0.0f}}}),
        swing("trade", 2.0f, {{arm_l, {-1.05f, 0.0f, -0.05f}, {-1.2f, 0.0f, 0.05f}},
                              {elbow_l, {-0.3f, 0.0f, 0.0f}, {-0.45f, 0.0f, 0.0f}},
                              {head, {0.1f, 0.12f, 0.0f}, {0.0f, 0.05f, 0.0f}}}),
    };
}

}  // namespace game::figure_models
