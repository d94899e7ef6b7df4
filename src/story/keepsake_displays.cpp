/*
 * Builds small tables out of boxes and cylinders and keeps them in step with the side stories'
 * saved records. process() lets play time run up to the check interval and then calls refresh(),
 * which compares a text signature per story with the one it last saw. A changed story loses its
 * old table and, if finished, gets a new one from build(), handed to the shop node that the `shop`
 * callback names. The shop's node tree owns the tables; `displays` holds weak references, so a
 * table that goes away with its shop leaves nothing dangling here. refresh() does nothing until
 * both `world` and `state` are set.
 */
#include "story/keepsake_displays.h"

#include "data/record_checks.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/geometry.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;

constexpr const char* WOOD = "#806344";

eng::MaterialRef material(const char* hex, float roughness) {
    auto m = std::make_shared<eng::StandardMaterial>();
    const eng::Color c = eng::Color::hex(hex);
    m->albedo = glm::vec4(c.r, c.g, c.b, 1.0f);
    m->roughness = roughness;
    return m;
}

// Sizes and positions are in the group's own units, before build() scales the group. The group
// owns the new part; `part` is a borrowed pointer.
void block(eng::Node3D& group, const glm::vec3& size, const glm::vec3& at, const char* hex) {
    auto* part = group.add_child<eng::MeshInstance3D>("Block");
    part->set_mesh(eng::primitives::make_mesh(eng::primitives::box(size), material(hex, 0.9f)));
    part->set_position(at);
}

void cup(eng::Node3D& group, const glm::vec3& at) {
    auto* part = group.add_child<eng::MeshInstance3D>("Cup");
    part->set_mesh(eng::primitives::make_mesh(eng::primitives::cylinder(0.1f, 0.075f, 0.16f, 8),
                                              material("#e8d5a8", 0.8f)));
    part->set_position(at);
}

// A framed board standing on the table: the post's sign and Mei's paintings.
void board(eng::Node3D& g, float x) {
    block(g, {0.4f, 0.55f, 0.06f}, {x, 0.84f, 0.0f}, WOOD);
    // The panel sits just in front of the frame, towards negative z: the frame's face is at -0.03
    // and the panel spans -0.032 to -0.044. Further layers need a still lower z or the panel hides
    // them.
    block(g, {0.34f, 0.48f, 0.012f}, {x, 0.84f, -0.038f}, "#c2c4a6");
}

// A value that isn't text reads as empty, which build() treats as a story without a branch.
std::string text_of(const json& o, const char* key) {
    const json& v = RecordChecks::at(o, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace

ResidentKeepsakes::ResidentKeepsakes() : eng::Node("ResidentKeepsakes") {}

void ResidentKeepsakes::setup(World& w) { world = &w; }

// The number is what refresh() passes to the `shop` callback. The ids in ORDER all have one, so -1
// is left for names from elsewhere.
int ResidentKeepsakes::resident_of(std::string_view id) {
    if (id == "lin") return 1;
    if (id == "copper") return 2;
    if (id == "post") return 3;
    if (id == "mei") return 4;
    if (id == "awi") return 5;
    return -1;
}

bool ResidentKeepsakes::later() const {
    if (!world) return false;
    const json& records = RecordChecks::at(RecordChecks::at(world->voyage.story, "voyage_log"), "records");
    return records.is_array() && records.size() >= size_t(LATER_TRIPS);
}

std::string ResidentKeepsakes::signature(const json& s, bool later) {
    const json& facts = RecordChecks::at(s, "facts");
    // The signature is the JSON text of four values, for instance [true,"A",{},false]. Object keys
    // are kept sorted by the library, so facts recorded in another order still give the same text.
    // `later` is part of it for every story, so the third trip refreshes each finished table once.
    return json::array({RecordChecks::is_true(RecordChecks::at(s, "completed")), text_of(s, "branch"),
                        facts.is_object() ? facts : json::object(), later})
        .dump();
}

void ResidentKeepsakes::process(double dt) {
    // The clock stands still while the menu is open, so the interval counts play time.
    if (!world || world->voyage.menu_active) return;
    clock += dt;
    if (clock < CHECK_SECONDS) return;
    clock = 0.0;
    refresh();
}

void ResidentKeepsakes::refresh() {
    if (!world || !state) return;
    const bool late = later();
    for (std::string_view sv : ORDER) {
        const std::string id(sv);
        const json& s = state(id);
        std::string sig = signature(s, late);
        auto it = signatures.find(id);
        if (it != signatures.end() && it->second == sig) continue;
        signatures[id] = sig;
        if (auto d = displays.find(id); d != displays.end()) {
            // The reference is empty if the shop took the table with it. queue_free() defers the
            // removal, so the old node isn't destroyed in the middle of this pass.
            if (eng::Node3D* old = d->second.get()) old->queue_free();
            displays.erase(d);
        }
        // This comes after the removal on purpose: a story that is no longer finished, as after
        // loading another record, loses its table and gets none in return.
        if (!RecordChecks::is_true(RecordChecks::at(s, "completed"))) continue;
        eng::Node3D* at = shop ? shop(resident_of(id)) : nullptr;
        if (!at) continue;
        // adopt() takes over the unique_ptr, and the returned pointer is kept weakly.
        eng::Node3D* group = at->adopt(build(id, s, late));
        displays[id] = eng::WeakRef<eng::Node3D>(group);
        ++builds;
    }
}

std::unique_ptr<eng::Node3D> ResidentKeepsakes::build(std::string_view id, const json& s, bool late) {
    auto g = std::make_unique<eng::Node3D>("Remembered_" + std::string(id));
    const float z = id == "mei" && late ? LATER_MEI_Z : PLACE_Z;
    g->set_position({PLACE_X, PLACE_Y, z});
    // The scale applies to the parts, not to the group's own position: the table top at 0.525 ends
    // up 0.378 above PLACE_Y.
    g->set_scale(glm::vec3(SCALE));
    block(*g, {0.9f, 0.09f, 0.5f}, {0.0f, 0.48f, 0.0f}, WOOD);
    block(*g, {0.07f, 0.48f, 0.3f}, {-0.35f, 0.24f, 0.0f}, WOOD);
    block(*g, {0.07f, 0.48f, 0.3f}, {0.35f, 0.24f, 0.0f}, WOOD);
    const std::string branch = text_of(s, "branch");
    if (id == "lin") {
        cup(*g, {-0.22f, 0.61f, 0.0f});
        cup(*g, {0.19f, 0.61f, 0.0f});
        if (branch == "A") block(*g, {0.09f, 0.25f, 0.09f}, {0.33f, 0.63f, 0.13f}, "#a76f42");
    } else if (id == "copper") {
        cup(*g, {0.16f, 0.61f, 0.0f});
        if (late) cup(*g, {-0.3f, 0.61f, 0.1f});
        block(*g, {0.26f, 0.015f, 0.3f}, {-0.15f, 0.545f, 0.0f}, "#d9c99f");
    } else if (id == "awi") {
        for (float x : {-0.3f, 0.0f, 0.3f}) block(*g, {0.25f, 0.28f, 0.34f}, {x, 0.65f, 0.0f}, "#988565");
        block(*g, {0.17f, 0.16f, 0.015f}, {0.3f, 0.72f, -0.19f}, "#dbc18f");
    } else if (id == "post") {
        board(*g, 0.0f);
        for (int n = 0; n < 3; ++n)
            block(*g, {0.26f - 0.03f * float(n), 0.018f, 0.012f}, {0.0f, 0.97f - 0.1f * float(n), -0.05f},
                  "#456458");
    } else if (id == "mei") {
        const int count = branch == "C" ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            // Centres the paintings on the table: one stands at 0, two stand at -0.225 and 0.225.
            // Boards are 0.4 wide, so the 0.45 step leaves a gap of 0.05.
            const float x = (float(i) - float(count - 1) / 2.0f) * 0.45f;
            board(*g, x);
            block(*g, {0.33f, 0.2f, 0.014f}, {x, 0.71f, -0.047f}, "#528b90");
            // The strip reaches out to z -0.067, past the picture's -0.054, so it stays visible
            // where the two overlap.
            if (branch == "B" || branch == "C")
                block(*g, {0.07f, 0.28f, 0.016f}, {x, 0.88f, -0.059f}, "#b8795e");
        }
    }
    return g;
}

}  // namespace game
