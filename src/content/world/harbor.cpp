// The fog harbour: a quay town on a stone quay, a hill and cliffs behind it, a pier to the
// east, a basalt breakwater and the lighthouse on its headland to the west.
#include <cmath>

#include "content/world/fog_harbor.h"
#include "content/world/scenery.h"
#include "content/world/world_layout.h"

namespace game {

namespace {

using namespace scenery;
using namespace palette::color;
constexpr Region R = Region::HARBOR;

// The lantern's glass: nearly clear, lit a little from within, no shadow on it.
const eng::MaterialRef& lantern_glass() {
    static const eng::MaterialRef m = [] {
        auto g = std::make_shared<eng::StandardMaterial>();
        g->name = "lantern glass";
        g->vertex_color = true;
        g->roughness = 0.08f;
        g->metallic = 0.1f;
        g->emission = {0.2f, 0.16f, 0.09f};
        g->transparency = eng::Transparency::ALPHA;
        g->set_double_sided(true);
        g->shadow_receive = false;
        return eng::MaterialRef(g);
    }();
    return m;
}

void build_lighthouse(eng::Node* harbor) {
    const glm::vec3 b = world_layout::HARBOR_LIGHTHOUSE_BASE;
    // The footing sits a little into the headland's plateau (0.12 m below its top).
    add_mesh(harbor, "Lighthouse footing", R, Role::STONE,
             geo::cylinder(b + glm::vec3(0, -0.5f, 0), 2.7f, 2.4f, 1.6f, 10, STONE));
    constexpr float shaft_top = 11.0f;
    Piece tower(R);
    tower.add(Role::PLASTER, geo::cylinder(b + glm::vec3(0, 1.1f, 0), 1.55f, 1.15f,
                                           shaft_top - 1.1f, 10, HULL_WHITE));
    // Red bands: thin rings proud of the shaft.
    for (float y : {3.5f, 7.5f}) {
        float t = (y - 1.1f) / (shaft_top - 1.1f);
        float r = 1.55f + (1.15f - 1.55f) * t + 0.03f;
        tower.add(Role::PAINT,
                  geo::cylinder(b + glm::vec3(0, y, 0), r, r - 0.04f, 0.9f, 10, HULL_RED));
    }
    tower.emit(harbor, "Lighthouse tower");
    Piece slits(R);
    for (int i = 0; i < 4; ++i) {
        float a = 0.6f + i * 1.57f;
        float y = 2.5f + i * 2.0f;
        float t = (y - 1.1f) / (shaft_top - 1.1f);
        float r = 1.55f + (1.15f - 1.55f) * t;
        glm::vec3 p = b + glm::vec3(std::sin(a) * r, y, std::cos(a) * r);
        eng::Transform3D xf;
        xf.basis = glm::mat3(glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 1, 0)));
        xf.origin = p;
        slits.add(Role::GLASS, geo::box({0, 0, 0}, {0.28f, 0.75f, 0.12f}, WINDOW_WARM), xf);
    }
    slits.emit(harbor, "Tower slit windows");
    add_mesh(harbor, "Balcony deck", R, Role::IRON,
             geo::cylinder(b + glm::vec3(0, shaft_top, 0), 2.0f, 2.1f, 0.25f, 12, IRON));
    Piece rail(R);
    for (int i = 0; i < 12; ++i) {
        float a = i * 6.2831853f / 12.0f;
        glm::vec3 p = b + glm::vec3(std::sin(a) * 1.95f, shaft_top + 0.25f, std::cos(a) * 1.95f);
        rail.add(Role::IRON, geo::strut(p, p + glm::vec3(0, 0.9f, 0), 0.04f, 4, IRON));
    }
    rail.add(Role::IRON,
             geo::cylinder(b + glm::vec3(0, shaft_top + 1.1f, 0), 2.0f, 2.0f, 0.08f, 12, IRON));
    rail.emit(harbor, "Balcony rail");
    constexpr float glass_y0 = shaft_top + 0.25f, glass_h = 2.0f;
    // Clear glass that takes no shadow, so the lamp inside shows through it.
    const glm::vec3 lamp = b + glm::vec3(0, glass_y0 + glass_h * 0.5f, 0);
    geo::MeshBuilder glass;
    glass.add(lantern_glass(),
              geo::cylinder(b + glm::vec3(0, glass_y0, 0), world_layout::LANTERN_RADIUS,
                            world_layout::LANTERN_RADIUS, glass_h, 10, {0.86f, 0.93f, 0.96f, 0.2f}));
    auto* glass_mesh = harbor->add_child<eng::MeshInstance3D>("Lantern glass");
    glass_mesh->set_mesh(glass.build("Lantern glass"));
    glass_mesh->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    // Astragals between the panes, and the lamp on its pedestal.
    Piece frame(R);
    for (int i = 0; i < 10; ++i) {
        float a = i * 6.2831853f / 10.0f;
        glm::vec3 p = b + glm::vec3(std::sin(a) * world_layout::LANTERN_RADIUS, glass_y0,
                                    std::cos(a) * world_layout::LANTERN_RADIUS);
        frame.add(Role::IRON, geo::strut(p, p + glm::vec3(0, glass_h, 0), 0.035f, 4, IRON));
    }
    frame.add(Role::IRON, geo::cylinder(b + glm::vec3(0, glass_y0, 0), 0.3f, 0.18f, 0.45f, 8, IRON));
    frame.emit(harbor, "Lantern frame iron");
    Piece light(R);
    // The lens stands a little above the beam's centre so the balcony rail hides less of it.
    const glm::vec3 lens = lamp + glm::vec3(0, 0.3f, 0);
    light.add(Role::LAMP, geo::lathe({{0.0f, -0.55f},
                                      {0.36f, -0.5f},
                                      {0.5f, -0.25f},
                                      {0.55f, 0.0f},
                                      {0.5f, 0.25f},
                                      {0.36f, 0.5f},
                                      {0.0f, 0.55f}},
                                     10, LAMP_AMBER),
              eng::Transform3D::translated(lens));
    // Lens rings: darker bands across the glowing barrel.
    for (float y : {-0.27f, 0.0f, 0.27f})
        light.add(Role::IRON, geo::ring(lens + glm::vec3(0, y, 0), 0.53f, 0.02f, 10, 3, BRASS));
    auto* lamp_mesh = light.emit(harbor, "Lantern lamp");
    if (lamp_mesh) lamp_mesh->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    Piece roof(R);
    roof.add(Role::IRON,
             geo::cylinder(b + glm::vec3(0, glass_y0 + glass_h, 0), 1.8f, 0.15f, 1.3f, 10, IRON));
    roof.add(Role::IRON,
             geo::strut(b + glm::vec3(0, glass_y0 + glass_h + 1.3f, 0),
                        b + glm::vec3(0, glass_y0 + glass_h + 2.0f, 0), 0.06f, 4, IRON));
    roof.emit(harbor, "Lantern roof");
}

void build_quay_town(eng::Node* harbor) {
    // The stone quay everything stands on; its south face is the berth line of the post.
    const float quay_front =
        world_layout::REGIONS[0].shop.y - world_layout::SHOP_PLATFORM_SIZE.z * 0.5f;
    // East of the post the quay steps back so the fishing water in front stays open.
    constexpr float step_x = 11.0f, east_front = -11.0f;
    Piece quay(R);
    quay.add(Role::STONE, geo::box_span({-22, -3.0f, -32}, {step_x, 1.1f, quay_front}, QUAY_STONE));
    quay.add(Role::STONE, geo::box_span({step_x, -3.0f, -32}, {26, 1.1f, east_front}, QUAY_STONE));
    // Kerb stones along the front edge.
    for (int i = 0; i < 12; ++i) {
        float x = -21.0f + i * 4.0f;
        float front = x < step_x ? quay_front : east_front;
        quay.add(Role::STONE, geo::box({x, 1.2f, front - 0.3f}, {3.6f, 0.2f, 0.5f},
                                       palette::jitter(STONE, 40u + i)));
    }
    tag_contact(quay.emit(harbor, "Quay stone"), "dock");

    // Houses in two rows, the back row on the rising ground.
    struct House {
        glm::vec3 base;
        glm::vec2 size;
        float height;
        glm::vec4 color;
    };
    const House houses[] = {
        {{-16, 1.1f, -15}, {6, 5}, 4.2f, PLASTER},
        {{-8, 1.1f, -14}, {5, 5}, 5.0f, PLASTER_OCHRE},
        {{-1, 1.1f, -16}, {5.5f, 5}, 4.0f, PLASTER},
        {{8, 1.1f, -15}, {5, 6}, 4.6f, PLASTER_OCHRE},
        {{-13, 1.1f, -25}, {6, 5}, 5.6f, PLASTER_OCHRE},
        {{-4, 1.1f, -26}, {6, 6}, 6.2f, PLASTER},
        {{5, 1.1f, -26}, {5, 5}, 5.2f, PLASTER},
    };
    int n = 1;
    for (const auto& h : houses) {
        add_house(harbor, "Harbor house " + std::to_string(n), R, h.base, h.size, h.height, h.color,
                  10u + n);
        ++n;
    }
    // The fish warehouse at the east end of the quay.
    Piece shed(R);
    shed.add(Role::PLASTER, geo::box_span({13, 0.9f, -29}, {24, 6.0f, -19}, PLASTER));
    shed.add(Role::TIMBER, geo::box_span({16, 1.1f, -18.95f}, {21, 4.5f, -18.85f}, TIMBER_DARK));
    shed.emit(harbor, "Harbor fish warehouse");
    add_mesh(harbor, "Harbor fish warehouse roof", R, Role::ROOF,
             geo::gable_roof({18.5f, 6.0f, -24}, 11.6f, 10.6f, 2.6f, ROOF_SLATE));
    // Lamps along the quay front.
    Piece posts(R), lamps(R);
    for (int i = 0; i < 5; ++i) {
        float x = -18.0f + i * 9.5f;
        glm::vec3 p(x, 1.1f, (x < step_x ? quay_front : east_front) - 1.2f);
        posts.add(Role::IRON, geo::strut(p, p + glm::vec3(0, 3.2f, 0), 0.08f, 5, IRON));
        lamps.add(Role::LAMP,
                  geo::box(p + glm::vec3(0, 3.4f, 0), {0.35f, 0.45f, 0.35f}, LAMP_AMBER));
    }
    posts.emit(harbor, "Quay lamp posts iron");
    lamps.emit(harbor, "Quay amber lamp");
    // Cargo on the quay: crates and nets, low enough not to block the view of the post.
    Piece cargo(R);
    for (int i = 0; i < 6; ++i) {
        glm::vec3 c(-14.0f + i * 3.3f + (i % 2) * 0.6f, 1.1f + 0.45f, -11.0f - (i % 3) * 0.8f);
        cargo.add(Role::TIMBER,
                  geo::box(c, {1.1f, 0.9f, 1.1f}, palette::jitter(TIMBER_PALE, 60u + i)));
    }
    cargo.add(Role::CANVAS, geo::box({14, 1.35f, -12}, {2.4f, 0.5f, 1.6f}, CANVAS));
    cargo.emit(harbor, "Quay cargo timber");
}

void build_pier_and_breakwater(eng::Node* harbor) {
    // The east pier on timber piles.
    Piece deck(R);
    deck.add(Role::TIMBER, geo::box_span({24.5f, 0.6f, -11.5f}, {28.5f, 0.9f, 10}, TIMBER));
    for (int i = 0; i < 10; ++i) {
        float z = -8.0f + i * 2.0f;
        deck.add(Role::TIMBER,
                 geo::box_span({24.5f, 0.9f, z}, {28.5f, 0.93f, z + 0.12f}, TIMBER_DARK));
    }
    deck.emit(harbor, "Pier plank east");
    Piece piles(R);
    for (int i = 0; i < 7; ++i) {
        float z = -7.0f + i * 2.8f;
        for (float x : {24.8f, 28.2f}) {
            piles.add(Role::TIMBER,
                      geo::cylinder({x, -3.0f, z}, 0.22f, 0.2f, 3.7f, 6, TIMBER_DARK));
        }
    }
    piles.emit(harbor, "Pier timber piles");
    Piece bollards(R);
    for (int i = 0; i < 4; ++i) {
        bollards.add(Role::IRON,
                     geo::cylinder({28.1f, 0.9f, -5.0f + i * 4.5f}, 0.2f, 0.16f, 0.5f, 6, IRON));
    }
    bollards.emit(harbor, "Pier bollards iron");
    // Basalt breakwater sheltering the basin from the west swell, foam at each boulder.
    Piece bw(R), foam(R);
    for (int i = 0; i < 9; ++i) {
        float z = -6.0f + i * 2.6f;
        float x = -23.0f + 0.4f * float(i % 3);
        bw.add(Role::ROCK, geo::blob({x, 0.7f, z}, {2.3f, 1.9f, 1.9f}, 6, 3,
                                     palette::jitter(BASALT, 80u + i, 0.06f)));
        foam.add(Role::FOAM, geo::cylinder({x - 0.6f, 0.02f, z}, 2.9f, 2.9f, 0.03f, 7, SURF_WHITE));
    }
    bw.emit(harbor, "Breakwater basalt");
    foam.emit(harbor, "Breakwater surf foam");
}

void build_land(eng::Node* harbor) {
    IslandLook grass{GRASS, CLIFF_GREY, BASALT};
    // The headland the lighthouse stands on; its plateau is 0.12 m above the footing base.
    const glm::vec3 b = world_layout::HARBOR_LIGHTHOUSE_BASE;
    add_island(harbor, "Headland cliff", R, geo::ngon({-34, -20}, 13, 11, 8, 0.2f), b.y + 0.12f,
               3.0f, grass, 3);
    // The hills behind the town: banded cliffs with grass ledges and pines.
    HillLook hill;
    hill.grass = MOSS;
    hill.ledges = 1;
    HillLook tall = hill;
    tall.ledges = 2;
    std::vector<glm::vec3> hill_spots;
    add_hill(harbor, "Headland ridge north", R, geo::ngon({-40, -36}, 11, 8, 7, 0.5f), 10.0f, hill,
             4, &hill_spots);
    add_island(harbor, "Headland shoal west", R, geo::ngon({-52, -10}, 4, 3.5f, 6), 1.2f, 1.5f,
               {CLIFF_GREY, BASALT, BASALT}, 5);
    add_hill(harbor, "Harbor cliff west", R,
             {{-24, -60}, {-8, -62}, {-6, -44}, {-16, -33}, {-25, -36}}, 15.0f, tall, 6, &hill_spots);
    add_island(harbor, "Town foundation", R,
               {{-22, -33}, {27, -33}, {29, -52}, {16, -72}, {-6, -72}}, 5.0f, 6.0f, grass, 7);
    add_hill(harbor, "Harbor cliff east", R, {{8, -92}, {26, -88}, {29, -70}, {10, -66}}, 17.0f, tall,
             8, &hill_spots);
    add_island(harbor, "Harbor shoal east", R, geo::ngon({60, -14}, 4.5f, 3.5f, 6, 0.4f), 0.9f,
               1.5f, {WET_SAND, BASALT, BASALT}, 9);
    // Surf around the headland: drawn, never solid, never coast.
    Piece surf(R);
    for (int i = 0; i < 8; ++i) {
        float a = 0.2f + i * 6.2831853f / 8.0f;
        glm::vec3 p(-34.0f + std::cos(a) * 13.5f, 0.04f, -20.0f + std::sin(a) * 11.5f);
        surf.add(Role::FOAM, geo::box(p, {3.2f, 0.03f, 0.5f}, SURF_WHITE));
    }
    surf.emit(harbor, "Headland surf foam");
    // Hill-top cottages and pines behind the town.
    add_house(harbor, "Hill cottage", R, {2, 5.0f, -48}, {5, 4}, 3.6f, PLASTER, 31);
    add_house(harbor, "Hill chapel", R, {-8, 5.0f, -56}, {4, 7}, 5.0f, PLASTER_OCHRE, 33);
    Piece trees(R);
    const glm::vec2 spots[] = {{12, -44}, {16, -52}, {-14, -46}, {8, -60}, {-36, -20}, {-30, -27}};
    int i = 0;
    for (auto s : spots) {
        float y = (s.x < -25) ? b.y + 0.12f : 5.0f;
        trees.add(Role::GRASS, geo::cylinder({s.x, y, s.y}, 1.6f, 0.0f, 4.5f, 6,
                                             palette::jitter(PINE, 90u + i++)));
    }
    add_pines(trees, every_nth(hill_spots, 2), 120, 0.9f);
    trees.emit(harbor, "Harbor pines");
}

}  // namespace

void build_harbor(eng::Node3D* harbor) {
    build_land(harbor);
    build_quay_town(harbor);
    build_pier_and_breakwater(harbor);
    build_lighthouse(harbor);
}

}  // namespace game
