// The four outer regions, each with its own character: drowned streets and town walls,
// a concrete port of warehouses, cranes and containers, a flooded tunnel under ridges, and
// coral reefs with a red beacon.
#include <cmath>

#include "content/world/fog_harbor.h"
#include "content/world/scenery.h"
#include "content/world/world_layout.h"

namespace game {

namespace {

using namespace scenery;
using namespace palette::color;

// A small flat-topped islet for an island lighthouse: the tower copy stands on its plateau.
void add_lighthouse_islet(eng::Node* parent, Region region, const glm::vec2& site, float radius,
                          uint32_t seed) {
    add_island(parent, "Lighthouse islet foundation", region, geo::ngon(site, radius, radius, 7),
               3.5f, 2.5f, {GRASS, CLIFF_GREY, BASALT}, seed);
}

// A post's quay: from the back edge of the trade post platform `depth` metres toward -z.
void add_post_quay(eng::Node* parent, const std::string& name, Region region, Role role,
                   const glm::vec2& post, float half_width, float depth, const glm::vec4& color) {
    float back = post.y - world_layout::SHOP_PLATFORM_SIZE.z * 0.5f;
    tag_contact(
        add_mesh(parent, name, region, role,
                 geo::box_span({post.x - half_width, -3.0f, back - depth},
                               {post.x + half_width, world_layout::SHOP_Y - 0.02f, back}, color)),
        "dock");
}

void build_town(eng::Node3D* node) {
    constexpr Region R = Region::TOWN;
    const auto& reg = world_layout::REGIONS[1];
    IslandLook grass{GRASS, CLIFF_GREY, BASALT};
    add_island(node, "Town hill foundation", R,
               {{-262, -153}, {-176, -153}, {-170, -178}, {-186, -222}, {-240, -232}, {-268, -200}},
               3.0f, 6.0f, grass, 21);
    add_island(node, "Town cliff west", R,
               {{-292, -212}, {-270, -222}, {-258, -190}, {-270, -162}, {-290, -170}}, 11.0f, 5.0f,
               {MOSS, CLIFF_GREY, BASALT}, 22);
    add_island(node, "Orchard ridge", R, {{-238, -230}, {-204, -232}, {-196, -206}, {-226, -196}},
               9.0f, 5.0f, {PINE, CLIFF_GREY, BASALT}, 23);
    add_island(node, "Town shoal", R, geo::ngon({-282, -128}, 5, 4, 6), 1.0f, 1.5f,
               {WET_SAND, BASALT, BASALT}, 24);
    add_island(node, "Street reef", R, geo::ngon({-160, -196}, 5, 4, 6, 0.3f), 0.7f, 1.5f,
               {WET_SAND, BASALT, BASALT}, 25);
    add_lighthouse_islet(node, R, world_layout::LIGHTHOUSE_SITES[0], 9.0f, 26);

    // The old sea wall on the north shore, with towers at its ends.
    Piece walls(R);
    walls.add(Role::STONE, geo::box_span({-270, -3.0f, -151.5f}, {-234, 6.0f, -148.5f}, STONE));
    walls.add(Role::STONE, geo::box_span({-270, -3.0f, -200}, {-266, 5.0f, -151.5f}, STONE));
    for (float x : {-270.0f, -236.0f}) {
        walls.add(Role::STONE, geo::cylinder({x, -3.0f, -150}, 3.0f, 2.6f, 11.0f, 8,
                                             palette::jitter(STONE, uint32_t(-x))));
    }
    // Crenellations along the top.
    for (int i = 0; i < 12; ++i) {
        float x = -266.0f + i * 2.6f;
        walls.add(Role::STONE, geo::box({x, 6.5f, -150}, {1.2f, 1.0f, 3.0f}, STONE));
    }
    walls.emit(node, "Town walls");

    // Drowned streets: house shells standing in the shallows north-east of the wall.
    struct Ruin {
        glm::vec2 at;
        glm::vec2 size;
        float top;
    };
    const Ruin ruins[] = {{{-232, -140}, {6, 5}, 2.6f},
                          {{-222, -133}, {5, 6}, 3.4f},
                          {{-213, -142}, {6, 5}, 2.2f},
                          {{-203, -134}, {5, 5}, 3.0f},
                          {{-228, -128}, {4, 4}, 1.6f}};
    Piece shells(R), beams(R);
    int i = 0;
    for (const auto& r : ruins) {
        glm::vec3 lo(r.at.x - r.size.x * 0.5f, -2.0f, r.at.y - r.size.y * 0.5f);
        glm::vec3 hi(r.at.x + r.size.x * 0.5f, r.top, r.at.y + r.size.y * 0.5f);
        glm::vec4 c = palette::jitter(i % 2 ? PLASTER_OCHRE : PLASTER, 200u + i);
        // Four wall slabs with an open roof.
        shells.add(Role::PLASTER, geo::box_span(lo, {hi.x, hi.y, lo.z + 0.35f}, c));
        shells.add(Role::PLASTER, geo::box_span({lo.x, lo.y, hi.z - 0.35f}, hi, c));
        shells.add(Role::PLASTER, geo::box_span(lo, {lo.x + 0.35f, hi.y, hi.z}, c));
        shells.add(Role::PLASTER, geo::box_span({hi.x - 0.35f, lo.y, lo.z}, hi, c));
        beams.add(Role::TIMBER, geo::box({r.at.x, r.top - 0.2f, r.at.y},
                                         {r.size.x + 0.4f, 0.25f, 0.3f}, TIMBER_DARK));
        ++i;
    }
    tag_contact(shells.emit(node, "Drowned street plaster"), "structure", "stone");
    // Roofs slid off two of the houses, half under water.
    Piece fallen(R);
    for (int k = 0; k < 2; ++k) {
        const Ruin& r = ruins[k * 2 + 1];
        eng::Transform3D xf;
        xf.basis = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.35f - 0.7f * k, glm::vec3(0, 0, 1)));
        xf.origin = {r.at.x + 1.5f, -0.6f, r.at.y + r.size.y * 0.5f + 2.2f};
        fallen.add(Role::ROOF, geo::gable_roof({0, 0, 0}, r.size.x, 3.5f, 1.6f, ROOF_TILE), xf);
    }
    fallen.emit(node, "Drowned street roof timber");
    // Houses the flood took whole: walls standing in the water up to their windows.
    const glm::vec3 flooded[] = {{-240, -0.5f, -137}, {-208, -0.5f, -127}, {-218, -0.5f, -146}};
    for (int k = 0; k < 3; ++k) {
        add_house(node, "Flooded house " + std::to_string(k + 1), R, flooded[k], {4.0f, 4.0f}, 3.2f,
                  k % 2 ? PLASTER : PLASTER_OCHRE, 240u + k);
    }
    // The old bell tower still stands in the flood.
    Piece bell(R);
    bell.add(Role::STONE, geo::box_span({-244, -2.0f, -130}, {-240, 11.0f, -126}, STONE));
    bell.add(Role::ROOF, geo::cylinder({-242, 11.0f, -128}, 3.0f, 0.0f, 3.2f, 4, ROOF_SLATE));
    bell.emit(node, "Drowned bell tower walls");
    beams.emit(node, "Drowned street timber");
    // A lamp post half under water at the old crossing.
    add_mesh(node, "Drowned crossing lamp iron", R, Role::IRON,
             geo::strut({-217, -2, -126}, {-217, 3.2f, -126}, 0.1f, 5, IRON));
    add_mesh(node, "Drowned crossing amber lamp", R, Role::LAMP,
             geo::box({-217, 3.4f, -126}, {0.4f, 0.5f, 0.4f}, LAMP_AMBER));

    // Houses on the hill behind the wall.
    const glm::vec3 homes[] = {{-248, 3, -172}, {-236, 3, -180}, {-222, 3, -170},
                               {-208, 3, -182}, {-195, 3, -168}, {-252, 3, -192}};
    i = 0;
    for (const auto& h : homes) {
        add_house(node, "Orange street house " + std::to_string(i + 1), R, h,
                  {5.0f + (i % 2), 4.5f}, 3.8f + 0.5f * (i % 3), i % 2 ? PLASTER_OCHRE : PLASTER,
                  300u + i);
        ++i;
    }
    // Orange trees: the street's namesake.
    Piece trees(R);
    for (int k = 0; k < 8; ++k) {
        glm::vec3 p(-244.0f + k * 7.0f, 3.0f, -198.0f + (k % 3) * 5.0f);
        trees.add(Role::TIMBER, geo::cylinder(p, 0.2f, 0.16f, 1.2f, 5, TIMBER_DARK));
        trees.add(Role::GRASS, geo::blob(p + glm::vec3(0, 2.0f, 0), {1.4f, 1.2f, 1.4f}, 6, 3,
                                         palette::jitter(MOSS, 400u + k)));
        trees.add(Role::PAINT, geo::blob(p + glm::vec3(0.8f, 2.3f, 0.6f), {0.25f, 0.25f, 0.25f}, 4,
                                         2, CORAL_ORANGE));
    }
    trees.emit(node, "Orange grove");
    add_post_quay(node, "Town quay stone", R, Role::STONE, reg.shop, 9.0f, 6.0f, QUAY_STONE);
}

void build_industry(eng::Node3D* node) {
    constexpr Region R = Region::INDUSTRY;
    const auto& reg = world_layout::REGIONS[2];
    IslandLook concrete{CONCRETE, CONCRETE, BASALT};
    add_island(node, "Port apron concrete foundation", R,
               {{182, -142},
                {262, -142},
                {266, -150},
                {266, -220},
                {256, -228},
                {186, -228},
                {178, -218},
                {178, -150}},
               1.4f, 0.6f, concrete, 41);
    add_island(node, "Slag ridge", R, {{236, -240}, {268, -236}, {276, -212}, {250, -226}}, 12.0f,
               5.0f, {BASALT, CLIFF_GREY, BASALT}, 42);
    add_island(node, "Port cliff", R, {{166, -232}, {182, -236}, {186, -196}, {170, -190}}, 10.0f,
               4.0f, {MOSS, CLIFF_GREY, BASALT}, 43);
    add_island(node, "Outer shoal", R, geo::ngon({248, -262}, 5, 4, 6), 1.0f, 1.5f,
               {WET_SAND, BASALT, BASALT}, 44);
    add_island(node, "Gravel shoal", R, geo::ngon({160, -212}, 4, 3.5f, 6, 0.6f), 0.8f, 1.2f,
               {WET_SAND, BASALT, BASALT}, 45);
    add_lighthouse_islet(node, R, world_layout::LIGHTHOUSE_SITES[1], 9.0f, 46);

    // Warehouses in a row behind the quay.
    const glm::vec4 cladding[] = {RUST, CONTAINER_BLUE, CONCRETE, CONTAINER_GREEN};
    for (int i = 0; i < 4; ++i) {
        float x0 = 186.0f + i * 19.0f;
        Piece w(R);
        w.add(Role::CONCRETE, geo::box_span({x0, 1.2f, -204}, {x0 + 15, 9.0f, -182},
                                            palette::jitter(cladding[i], 500u + i, 0.04f)));
        w.add(Role::IRON, geo::box_span({x0 + 4, 1.4f, -181.95f}, {x0 + 11, 6.0f, -181.85f}, IRON));
        w.add(Role::ROOF, geo::gable_roof({x0 + 7.5f, 9.0f, -193}, 15.6f, 22.6f, 2.4f, ROOF_SLATE));
        tag_contact(w.emit(node, "Warehouse " + std::to_string(i + 1)), "structure", "metal");
        add_mesh(node, "Warehouse " + std::to_string(i + 1) + " window", R, Role::GLASS,
                 geo::box({x0 + 7.5f, 7.2f, -181.9f}, {8.0f, 1.0f, 0.1f}, WINDOW_WARM));
    }
    // Container stacks on the apron.
    Piece boxes(R);
    const glm::vec4 paint[] = {CONTAINER_RED, CONTAINER_BLUE, CONTAINER_GREEN, RUST, CRANE_YELLOW};
    int k = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 5; ++col) {
            int height = 1 + (row + col * 2) % 3;
            for (int h = 0; h < height; ++h) {
                glm::vec3 c(196.0f + col * 7.0f, 1.4f + 1.3f + h * 2.6f, -166.0f + row * 3.0f);
                boxes.add(Role::PAINT, geo::box(c, {6.1f, 2.55f, 2.45f},
                                                palette::jitter(paint[k % 5], 600u + k, 0.05f)));
                ++k;
            }
        }
    }
    tag_contact(boxes.emit(node, "Freight container stacks"), "structure", "metal");
    // Gantry cranes on the quay edge.
    for (int i = 0; i < 3; ++i) {
        const float xs[] = {194.0f, 208.0f, 250.0f};
        float x = xs[i];
        Piece crane(R);
        for (float dx : {-3.0f, 3.0f}) {
            for (float z : {-152.0f, -146.0f}) {
                crane.add(Role::IRON,
                          geo::box({x + dx, 1.4f + 8.0f, z}, {0.7f, 16.0f, 0.7f}, CRANE_YELLOW));
            }
        }
        crane.add(Role::IRON, geo::box({x, 17.8f, -149}, {7.6f, 1.2f, 7.2f}, CRANE_YELLOW));
        crane.add(Role::IRON, geo::box({x, 18.8f, -154}, {1.4f, 1.0f, 26.0f}, CRANE_YELLOW));
        crane.add(Role::IRON, geo::strut({x, 19.5f, -160}, {x, 24.0f, -150}, 0.18f, 4, IRON));
        tag_contact(crane.emit(node, "Crane " + std::to_string(i + 1) + " iron"), "structure");
        add_mesh(node, "Crane " + std::to_string(i + 1) + " crane glazing", R, Role::GLASS,
                 geo::box({x + 2.4f, 16.6f, -142.6f}, {1.6f, 1.2f, 0.1f}, WINDOW_TEAL));
    }
    // Quay furniture: bollards and flood lamps.
    Piece bollards(R), lamps(R);
    for (int i = 0; i < 8; ++i) {
        float x = 186.0f + i * 10.0f;
        bollards.add(Role::IRON, geo::cylinder({x, 1.4f, -143.5f}, 0.28f, 0.22f, 0.6f, 6, IRON));
        if (i % 2 == 0) {
            lamps.add(Role::LAMP, geo::box({x + 5, 8.0f, -158}, {0.6f, 0.4f, 0.6f}, LAMP_AMBER));
            lamps.add(Role::IRON,
                      geo::strut({x + 5, 1.4f, -158}, {x + 5, 7.8f, -158}, 0.12f, 5, IRON));
        }
    }
    bollards.emit(node, "Port bollards iron");
    lamps.emit(node, "Port amber lamp masts");
    // Fuel tanks and the boiler-house stack at the back of the apron.
    Piece tanks(R);
    for (int i = 0; i < 4; ++i) {
        glm::vec3 b(196.0f + i * 12.0f, 1.4f, -216.0f);
        tanks.add(Role::IRON,
                  geo::cylinder(b, 4.2f, 4.2f, 7.0f, 12, palette::jitter(CONCRETE, 800u + i)));
        tanks.add(Role::IRON, geo::cylinder(b + glm::vec3(0, 7.0f, 0), 4.2f, 1.0f, 1.2f, 12, RUST));
    }
    tag_contact(tanks.emit(node, "Fuel tank iron"), "structure", "metal");
    Piece stack(R);
    stack.add(Role::CONCRETE, geo::box_span({248, 1.4f, -222}, {256, 7.0f, -212}, CONCRETE));
    stack.add(Role::CONCRETE, geo::cylinder({252, 7.0f, -217}, 1.4f, 1.0f, 18.0f, 8,
                                            palette::shade(CONCRETE, 0.85f)));
    stack.add(Role::PAINT, geo::cylinder({252, 22.0f, -217}, 1.1f, 1.05f, 1.2f, 8, CONTAINER_RED));
    tag_contact(stack.emit(node, "Boiler house concrete"), "structure");
    add_mesh(node, "Port breakwater concrete", R, Role::CONCRETE,
             geo::box_span({270, -3.0f, -205}, {275, 1.6f, -150}, CONCRETE));
    add_post_quay(node, "Port quay concrete", R, Role::CONCRETE, reg.shop, 8.0f, 3.0f, CONCRETE);
}

void build_transit(eng::Node3D* node) {
    constexpr Region R = Region::TRANSIT;
    const auto& reg = world_layout::REGIONS[3];
    const float cx = world_layout::TUNNEL_CHECK.from.x;
    const float w = world_layout::TUNNEL_HALF_WIDTH;
    IslandLook ridge{PINE, palette::mix(CLIFF_GREY, MOSS, 0.45f), BASALT};
    add_island(node, "West ridge", R,
               {{160, 152}, {cx - w, 148}, {cx - w, 215}, {168, 212}, {154, 184}}, 22.0f, 9.0f,
               ridge, 61);
    add_island(node, "East ridge", R,
               {{cx + w, 148}, {250, 152}, {256, 184}, {246, 212}, {cx + w, 215}}, 24.0f, 9.0f,
               ridge, 62);
    // Crests on both ridges break the skyline.
    add_island(node, "West ridge crest", R,
               {{166, 162}, {cx - w - 6, 160}, {cx - w - 6, 200}, {172, 204}, {162, 184}}, 30.0f,
               12.0f, {PINE, CLIFF_GREY, BASALT}, 66);
    add_island(node, "East ridge crest", R,
               {{cx + w + 6, 158}, {242, 162}, {246, 186}, {238, 206}, {cx + w + 6, 204}}, 34.0f,
               13.0f, {MOSS, CLIFF_GREY, BASALT}, 67);
    // Pines on the crests.
    Piece pines(R);
    const glm::vec3 crest_tops[] = {{175, 30.0f, 182}, {234, 34.0f, 183}};
    int t = 0;
    for (const auto& c : crest_tops) {
        for (int k = 0; k < 4; ++k) {
            float a = k * 1.7f + t;
            glm::vec3 p = c + glm::vec3(std::cos(a) * 2.5f, -0.2f, std::sin(a) * 2.5f);
            pines.add(Role::GRASS, geo::cylinder(p, 1.5f, 0.0f, 4.5f + 0.6f * k, 6,
                                                 palette::jitter(PINE, 950u + t * 4 + k)));
        }
        ++t;
    }
    pines.emit(node, "Ridge pines");
    // The ridge over the channel: a saddle whose underside is the tunnel roof.
    {
        const float roof = world_layout::TUNNEL_ROOF;
        std::vector<glm::vec2> profile = {{cx - w - 4, roof},  {cx + w + 4, roof},
                                          {cx + w + 4, 15.0f}, {cx + 3, 21.0f},
                                          {cx - 4, 20.0f},     {cx - w - 4, 14.0f}};
        geo::Arrays a = geo::extrude_z(profile, 160.0f, 204.0f, CLIFF_GREY);
        for (size_t i = 0; i + 2 < a.positions.size(); i += 3) {
            // Grass where the face looks up, rock elsewhere.
            glm::vec3 n = glm::cross(a.positions[i + 1] - a.positions[i],
                                     a.positions[i + 2] - a.positions[i]);
            float up = glm::length(n) > 0 ? glm::normalize(n).y : 0.0f;
            glm::vec4 c = palette::jitter(up > 0.5f ? PINE : CLIFF_GREY, 900u + uint32_t(i), 0.04f);
            a.colors[i] = a.colors[i + 1] = a.colors[i + 2] = c;
        }
        add_mesh(node, "Tunnel roof ridge", R, Role::CLIFF, a);
    }
    // Tunnel lining and portals.
    Piece lining(R);
    for (float x : {cx - w - 1.0f, cx + w}) {
        lining.add(
            Role::CONCRETE,
            geo::box_span({x, -3.0f, 160}, {x + 1.0f, world_layout::TUNNEL_ROOF, 204}, CONCRETE));
    }
    tag_contact(lining.emit(node, "Tunnel lining concrete"), "structure");
    Piece portals(R);
    for (float z : {159.0f, 204.0f}) {
        portals.add(Role::CONCRETE,
                    geo::box_span({cx - w - 2, world_layout::TUNNEL_ROOF - 1.5f, z},
                                  {cx + w + 2, world_layout::TUNNEL_ROOF + 2.0f, z + 1.0f},
                                  palette::shade(CONCRETE, 0.9f)));
    }
    portals.emit(node, "Tunnel portal arches");
    Piece lamps(R);
    for (int i = 0; i < 4; ++i) {
        float z = 166.0f + i * 11.0f;
        lamps.add(Role::LAMP, geo::box({cx - w + 0.25f, 6.2f, z}, {0.3f, 0.4f, 0.6f}, LAMP_AMBER));
        lamps.add(Role::LAMP, geo::box({cx + w - 0.25f, 6.2f, z}, {0.3f, 0.4f, 0.6f}, LAMP_AMBER));
    }
    lamps.emit(node, "Tunnel amber lamp row");
    add_island(node, "Cape cliff", R, {{252, 162}, {284, 168}, {292, 192}, {262, 204}}, 14.0f, 5.0f,
               {MOSS, CLIFF_GREY, BASALT}, 63);
    add_island(node, "Ridge shoal", R, geo::ngon({264, 236}, 4, 3.5f, 6), 0.9f, 1.2f,
               {WET_SAND, BASALT, BASALT}, 64);
    add_lighthouse_islet(node, R, world_layout::LIGHTHOUSE_SITES[2], 7.0f, 65);
    // The ferry quay with its waiting hall.
    add_post_quay(node, "Ferry quay concrete", R, Role::CONCRETE, reg.shop, 7.0f, 18.0f, CONCRETE);
    Piece rails(R);
    for (float x : {230.0f, 231.4f}) {
        rails.add(Role::IRON, geo::box_span({x, 1.1f, 216}, {x + 0.12f, 1.25f, 232.5f}, RUST));
    }
    for (int i = 0; i < 11; ++i) {
        float z = 216.5f + i * 1.5f;
        rails.add(Role::TIMBER,
                  geo::box_span({229.6f, 1.08f, z}, {232.0f, 1.16f, z + 0.3f}, TIMBER_DARK));
    }
    rails.emit(node, "Ferry rail iron");
    Piece bollards(R);
    for (int i = 0; i < 5; ++i) {
        bollards.add(Role::IRON,
                     geo::cylinder({229.0f, 1.1f, 217.0f + i * 3.8f}, 0.25f, 0.2f, 0.55f, 6, IRON));
    }
    bollards.emit(node, "Ferry bollards iron");
    // The signal mast beside the south portal.
    Piece mast(R);
    mast.add(Role::IRON,
             geo::strut({cx + w + 2.5f, 1.0f, 206}, {cx + w + 2.5f, 12.0f, 206}, 0.2f, 6, IRON));
    mast.add(Role::IRON, geo::box({cx + w + 1.6f, 12.2f, 206}, {2.2f, 0.3f, 0.3f}, IRON));
    tag_contact(mast.emit(node, "Portal signal iron"), "structure");
    add_mesh(node, "Portal signal amber lamp", R, Role::LAMP,
             geo::box({cx + w + 0.8f, 11.6f, 206.2f}, {0.45f, 0.7f, 0.45f}, LAMP_AMBER));
    Piece hall(R);
    hall.add(Role::PLASTER, geo::box_span({234, 1.1f, 216}, {242, 5.2f, 226}, PLASTER));
    hall.emit(node, "Ferry hall plaster");
    add_mesh(node, "Ferry hall roof tile", R, Role::ROOF,
             geo::gable_roof({238, 5.2f, 221}, 8.6f, 10.6f, 2.0f, ROOF_SLATE));
    add_mesh(node, "Ferry hall window", R, Role::GLASS,
             geo::box({238, 3.2f, 226.05f}, {4.0f, 1.0f, 0.08f}, WINDOW_WARM));
}

void build_reef(eng::Node3D* node) {
    constexpr Region R = Region::REEF;
    const auto& reg = world_layout::REGIONS[4];
    const glm::vec3 beacon = world_layout::RED_BEACON;
    add_island(node, "Beacon reef cliff", R, geo::ngon({beacon.x, beacon.z}, 9, 8, 7, 0.3f), 6.0f,
               3.0f, {CLIFF_GREY, BASALT, BASALT}, 81);
    // The lattice beacon tower on the rock, the red glass at the given height.
    Piece tower(R);
    constexpr float foot = 6.0f, glass_h = 1.6f;
    const float top = beacon.y - glass_h * 0.5f;
    for (int i = 0; i < 4; ++i) {
        float a = 0.785f + i * 1.5708f;
        glm::vec3 lo(beacon.x + std::cos(a) * 2.2f, foot, beacon.z + std::sin(a) * 2.2f);
        glm::vec3 hi(beacon.x + std::cos(a) * 0.8f, top - 0.3f, beacon.z + std::sin(a) * 0.8f);
        tower.add(Role::IRON, geo::strut(lo, hi, 0.14f, 4, RUST));
    }
    for (int k = 1; k < 4; ++k) {
        float t = k / 4.0f;
        float r = 2.2f + (0.8f - 2.2f) * t;
        tower.add(Role::IRON, geo::cylinder({beacon.x, foot + (top - 0.3f - foot) * t, beacon.z},
                                            r + 0.1f, r + 0.1f, 0.2f, 4, IRON));
    }
    tower.add(Role::IRON,
              geo::cylinder({beacon.x, top - 0.3f, beacon.z}, 1.1f, 1.1f, 0.3f, 8, IRON));
    tower.emit(node, "Beacon tower iron");
    add_mesh(node, "Red beacon glass", R, Role::BEACON,
             geo::cylinder({beacon.x, top, beacon.z}, 0.9f, 0.9f, glass_h, 8, BEACON_RED));
    add_mesh(node, "Beacon cap iron", R, Role::IRON,
             geo::cylinder({beacon.x, top + glass_h, beacon.z}, 1.1f, 0.1f, 0.9f, 8, IRON));
    // The inhabited islet behind the post.
    add_island(node, "Reef islet foundation", R,
               {{-248, 172}, {-220, 170}, {-216, 184}, {-222, 197}, {-246, 197}}, 1.6f, 3.0f,
               {SAND, WET_SAND, BASALT}, 82);
    add_post_quay(node, "Reef quay stone", R, Role::STONE, reg.shop, 6.0f, 4.0f, QUAY_STONE);
    Piece dock(R);
    dock.add(Role::TIMBER, geo::box_span({-258, 0.5f, 182}, {-247, 0.8f, 185}, TIMBER));
    for (int i = 0; i < 4; ++i) {
        for (float z : {182.3f, 184.7f}) {
            dock.add(Role::TIMBER, geo::cylinder({-257.0f + i * 3.0f, -2.5f, z}, 0.16f, 0.14f, 3.1f,
                                                 6, TIMBER_DARK));
        }
    }
    dock.emit(node, "Reef dock timber");
    add_house(node, "Reef hut", R, {-238, 1.6f, 182}, {4.5f, 4.0f}, 3.0f, PLASTER, 83);
    add_house(node, "Reef net loft", R, {-227, 1.6f, 180}, {4.0f, 5.0f}, 3.6f, PLASTER_OCHRE, 84);
    // Coral reefs: low, jagged and bright, each a coast piece the chart draws.
    struct Coral {
        glm::vec2 at;
        float r;
        glm::vec4 color;
    };
    const Coral corals[] = {{{-185, 150}, 7, CORAL_PINK}, {{-170, 190}, 6, CORAL_ORANGE},
                            {{-276, 190}, 8, CORAL_PINK}, {{-266, 138}, 6, CORAL_ORANGE},
                            {{-205, 124}, 6, CORAL_PINK}, {{-192, 214}, 6, CORAL_ORANGE},
                            {{-290, 226}, 5, CORAL_PINK}};
    int i = 0;
    for (const auto& c : corals) {
        add_island(node, "Coral reef " + std::to_string(i + 1), R,
                   geo::ngon(c.at, c.r, c.r * 0.8f, 7, 0.4f * i), 0.6f + 0.15f * (i % 3), 2.0f,
                   {c.color, palette::shade(c.color, 0.8f), BASALT}, 90u + i);
        ++i;
    }
    // Coral branches on the reefs: decoration only.
    Piece branches(R);
    i = 0;
    for (const auto& c : corals) {
        for (int k = 0; k < 3; ++k) {
            float a = k * 2.1f + i;
            glm::vec3 p(c.at.x + std::cos(a) * c.r * 0.4f, 0.6f, c.at.y + std::sin(a) * c.r * 0.4f);
            branches.add(Role::PAINT, geo::cylinder(p, 0.5f, 0.1f, 1.6f + 0.3f * k, 5,
                                                    palette::jitter(c.color, 700u + i * 3 + k)));
        }
        ++i;
    }
    branches.emit(node, "Coral branches");
    add_mesh(node, "Reef surf foam", R, Role::FOAM,
             geo::cylinder({beacon.x, 0.02f, beacon.z}, 10.5f, 10.5f, 0.04f, 10, SURF_WHITE));
}

}  // namespace

void build_regions(eng::Node3D* regions) {
    auto* town = regions->add_child<eng::Node3D>("SunkenDistrict");
    build_town(town);
    auto* port = regions->add_child<eng::Node3D>("IndustrialPort");
    build_industry(port);
    auto* transit = regions->add_child<eng::Node3D>("FloodedTransit");
    build_transit(transit);
    auto* reef = regions->add_child<eng::Node3D>("RedReef");
    build_reef(reef);
}

}  // namespace game
