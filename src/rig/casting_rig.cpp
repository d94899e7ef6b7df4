/*
 * Poses the angler and the rod in hand from a fishing session, one step at a time. build()
 * assembles hands, sleeves, baits, rods and effects once, and set_equipment_visual() then chooses
 * what shows and points the shared part pointers at the chosen rod. animate_session() asks
 * targets() for a pose, eases the current values toward it and places the rod, after which line,
 * arms, hands, body and effects are hung on the placed rod, so the order matters. Rods 5 and 6
 * hand the step to a runtime object instead. An inspection is a variant number and a clock, which
 * targets() lays over the rest pose.
 */
#include "rig/casting_rig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/scene/math3d.h"
#include "fishing/power_haul.h"
#include "rig/christmas_rod_audio.h"
#include "rig/christmas_runtime.h"
#include "rig/christmas_sleigh.h"
#include "rig/christmas_snow.h"
#include "rig/dragon_rod_effect.h"
#include "rig/frontier_rod_effect.h"
#include "rig/henglan_rod_effect.h"
#include "rig/henglan_runtime.h"

namespace game {

namespace {

constexpr float PI = eng::PI;

// The weight is not clamped, so a w outside 0..1 runs past a or b.
float lerpf(float a, float b, float w) {
    return a + (b - a) * w;
}

// Takes exactly seven characters, '#' and six hex digits; any other length gives black. "#d4d1b5"
// splits into 212, 209 and 181, or about 0.83, 0.82 and 0.71. The string copy gives sscanf the
// terminating zero that a string_view does not promise.
glm::vec3 hex_color(std::string_view h) {
    unsigned v = 0;
    if (h.size() == 7) std::sscanf(std::string(h.substr(1)).c_str(), "%x", &v);
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// rfind with position 0 can match at the start of the string alone, so this is a prefix test that
// never scans the rest of the name.
bool starts_with_any(const std::string& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s.rfind(w, 0) == 0) return true;
    return false;
}

// Depth first, with n itself included; it appends to out and does not clear it.
void meshes_below(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) meshes_below(c.get(), out);
}

void set_layer_two(eng::Node* n) {
    if (auto* v = dynamic_cast<eng::Node3D*>(n))
        if (auto* vi = v->as_visual()) vi->set_layers(2);
    for (const auto& c : n->children()) set_layer_two(c.get());
}

bool name_has(const std::string& n, const char* w) {
    return n.find(w) != std::string::npos;
}

}  // namespace

CastingRig::CastingRig() : FishingRig("CastingRig") {}
CastingRig::~CastingRig() = default;

// Null means that this class poses the rod itself. That holds for rods 0 to 4, and also for 5 and
// 6 until build() has created their runtimes in its last lines, so callers have to cope with a
// baked rod without a runtime.
RodRuntime* CastingRig::runtime_for(int gear) const {
    if (gear == 5) return henglan_runtime.get();
    if (gear == 6) return christmas_runtime.get();
    return nullptr;
}

// If the base build leaves no model, nothing below is made: rod_models stays empty and the effect
// and hand pointers stay unset, which is why the other methods test them before use.
void CastingRig::build() {
    FishingRig::build();
    if (!model) return;
    eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
    // Detailed hands.
    detailed_hands = model->add_child<eng::Node3D>("DetailedHands");
    detailed_hand_r = detailed_hands->add_child<FisherHand>("HandR");
    detailed_hand_r->setup(false);
    detailed_hand_l = detailed_hands->add_child<FisherHand>("HandL");
    detailed_hand_l->setup(true);
    // Sleeves from the arms model.
    if (auto arms = lib ? lib->instantiate(FisherHand::ARM_MODEL) : nullptr) {
        // Takes the mesh reference out of the arms scene, which is a temporary and goes away at
        // the end of this block.
        auto sleeve = [&](const char* n) -> eng::MeshRef {
            auto* m = dynamic_cast<eng::MeshInstance3D*>(arms->find_child(n));
            return m ? m->mesh() : nullptr;
        };
        upper_sleeve_mesh = sleeve("UpperSleeve");
        fore_sleeve_mesh = sleeve("ForeSleeve");
        for (const char* side : {"R", "L"}) {
            // Swaps a kit part's mesh for the sleeve's and clears the overrides, so that the
            // sleeve shows its own materials. When the part or the mesh is missing, the kit part
            // stays as it was.
            auto fit = [&](const std::string& name, const eng::MeshRef& mesh) {
                auto* p = part(name);
                if (!p || !mesh) return;
                p->set_mesh(mesh);
                p->material_override = nullptr;
                for (size_t i = 0; i < mesh->surface_count(); ++i)
                    p->set_surface_override_material(i, nullptr);
            };
            fit(std::string("UpperArm") + side, upper_sleeve_mesh);
            fit(std::string("Forearm") + side, fore_sleeve_mesh);
        }
    }
    // The kit's simple hands give way to the detailed ones.
    std::vector<eng::MeshInstance3D*> all;
    // Collected before the seven rods join the model, so none of their pieces can be hidden by the
    // name prefixes below.
    meshes_below(model, all);
    for (auto* m : all) {
        // The detailed hands hang below the model as well and would be caught by the same
        // prefixes.
        if (detailed_hands->is_ancestor_of(m)) continue;
        // The gloves are hidden but stay in the tree: pose_arm() still moves GloveR and GloveL,
        // and place_hands() reads the hand positions from them.
        if (starts_with_any(lower(m->name()), {"glove", "finger", "thumb", "wrist", "knuckle", "cuff"}))
            m->hide();
    }
    // Kit pieces, the bending blank, the body's rest.
    finger = find_node3d(model, "IndexFingerR");
    bail = find_node3d(model, "ReelBail");
    rotor = find_node3d(model, "ReelRotor");
    // One material serves the blanks of rods 0 to 4. The values here are the straight, unlit rest
    // state; update_attachments() and light_materials() rewrite them as the rod moves and glows.
    if (!blank_material) blank_material = std::make_shared<eng::ShaderMaterial>();
    blank_material->name = "casting rod";
    blank_material->shader = "casting_rod.glsl";
    blank_material->set_param("shaft_length", SHAFT_LENGTH);
    blank_material->set_param("curl", 0.0f);
    blank_material->set_param("extension", 1.0f);
    blank_material->set_param("night_glow", 0.0f);
    // The rest positions are taken before anything is posed. pose_body_and_head() works from them
    // each time, so a lean or a crouch cannot add up from step to step.
    if (auto* coat = part("CoatBody")) body_home = coat->position();
    if (head) head_home = head->position();
    // Baits and the tether.
    bait_visual = add_child<eng::Node3D>("BaitVisual");
    for (int i = 0; i < int(TradeCatalog::BAITS.size()); ++i) {
        auto b = lib ? lib->instantiate(bait_model_path(i)) : nullptr;
        // An empty node stands in for a bait that did not load, since set_equipment_visual() picks
        // baits by their index in this list.
        if (!b) b = std::make_unique<eng::Node3D>();
        b->set_name(std::string(TradeCatalog::BAITS[size_t(i)].id));
        bait_models.push_back(static_cast<eng::Node3D*>(bait_visual->add_child(std::move(b))));
    }
    bait_visual->hide();
    {
        eng::SurfaceArrays c = eng::primitives::cylinder(0.001f, 0.001f, 1.0f, 4, false);
        auto mat = std::make_shared<eng::StandardMaterial>();
        mat->name = "bait tether";
        mat->albedo = glm::vec4(hex_color("#d4d1b5"), 1.0f);
        mat->unshaded = true;
        bait_tether = add_child<eng::MeshInstance3D>("BaitTether");
        bait_tether->set_mesh(eng::primitives::make_mesh(std::move(c), mat));
        bait_tether->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
        bait_tether->hide();
    }
    // The seven rods, hidden, in level order.
    if (rod) rod->hide();
    for (int level = 0; level < ROD_LEVELS; ++level) {
        std::string path = rod_model_path(level);
        auto r = lib ? lib->instantiate(path) : nullptr;
        if (!r) {
            eng::log_error("casting rig: cannot load %s", path);
            r = std::make_unique<eng::Node3D>(std::string(ROD_STYLES[size_t(level)].id));
        }
        r->hide();
        auto* placed = static_cast<eng::Node3D*>(model->add_child(std::move(r)));
        rod_models.push_back(placed);
        rod_model_paths.push_back(path);
        std::vector<eng::MeshInstance3D*> meshes;
        meshes_below(placed, meshes);
        for (auto* m : meshes) {
            if (!m->mesh()) continue;
            for (size_t s = 0; s < m->mesh()->surface_count(); ++s) {
                auto sm = std::dynamic_pointer_cast<eng::StandardMaterial>(m->active_material(s));
                if (!sm) continue;
                // Only surfaces that already emit are taken for rod 4. They are duplicated first,
                // so that light_materials() can change their energy without touching a material
                // other meshes may share.
                if (level == 4 && (sm->emission_texture || glm::length(sm->emission) > 0.0f)) {
                    // Our generated frontier rod marks its sigils with an emission colour.
                    auto copy = std::static_pointer_cast<eng::StandardMaterial>(sm->duplicate());
                    copy->emission_energy = 0.18f;
                    m->set_surface_override_material(s, copy);
                    frontier_materials.push_back(copy);
                } else if (level == 3) {
                    // For rod 3 each standard surface gets a copy that emits its own albedo
                    // colour, at energy 0 until light_materials() raises it at night.
                    auto copy = std::static_pointer_cast<eng::StandardMaterial>(sm->duplicate());
                    copy->emission = glm::vec3(copy->albedo);
                    copy->emission_energy = 0.0f;
                    m->set_surface_override_material(s, copy);
                    royal_materials.push_back(copy);
                }
            }
        }
    }
    inspection_rng.randomize();
    // update_attachments() uses the first four: spool to guide 2, 2 to 5, 5 to 8 and 8 to 11.
    for (size_t i = 0; i < guide_lines.size(); ++i)
        guide_lines[i] = add_child<FishingLine>("GuideLine" + std::to_string(i));
    // Reaches the nodes that exist at this point; the glows and effects adopted further down are
    // not covered by this pass.
    set_layer_two(this);
    // Rod 1 and bait 0 until the host equips the angler.
    set_equipment_visual(0, 1);
    // The glows, each set before it enters the world.
    auto glow = std::make_unique<RodNightGlow>("RoyalNightGlow");
    night_particles = adopt(std::move(glow));
    glow = std::make_unique<RodNightGlow>("FrontierGlow");
    glow->soft_glow = true;
    glow->tint = {0.48f, 0.87f, 0.91f};
    glow->emission_tint = hex_color("#419da8");
    glow->particle_scale = 0.65f;
    glow->tip_limit = 0.9f;
    frontier_particles = adopt(std::move(glow));
    glow = std::make_unique<RodNightGlow>("HenglanGlow");
    glow->soft_glow = true;
    glow->tint = hex_color("#f5d69c");
    glow->emission_tint = hex_color("#77d9c5");
    glow->particle_scale = 0.65f;
    glow->tip_limit = 0.92f;
    henglan_particles = adopt(std::move(glow));
    henglan_effect = add_child<HenglanRodEffect>();
    dragon_effect = add_child<DragonRodEffect>();
    frontier_effect = add_child<FrontierRodEffect>();
    christmas_audio = add_child<ChristmasRodAudio>();
    christmas_sleigh = add_child<ChristmasSleigh>();
    christmas_snow = add_child<ChristmasSnow>();
    henglan_runtime = std::make_unique<HenglanRuntime>();
    christmas_runtime = std::make_unique<ChristmasRuntime>();
}

// animate_session() calls this on every step, so an unchanged rod and bait must cost nothing and
// cancel nothing. Levels outside the range are clamped: bait 5 becomes 2 and gear -1 becomes 0.
void CastingRig::set_equipment_visual(int bait_level, int gear_level) {
    int b = std::clamp(bait_level, 0, 2);
    int g = std::clamp(gear_level, 0, ROD_LEVELS - 1);
    if (g != visual_gear && size_t(g) < rod_models.size()) {
        // The old rod is wound down while visual_gear still names it; the two deactivate tests
        // below depend on that.
        cancel_inspection();
        if (christmas_audio) christmas_audio->cancel();
        if (visual_gear == 5 && henglan_runtime) henglan_runtime->deactivate();
        if (visual_gear == 6 && christmas_runtime) christmas_runtime->deactivate();
        for (auto* l : guide_lines)
            if (l) l->show();
        // The new rod takes over the old one's transform, so it appears in the hand and not at its
        // model's origin until the next pose.
        eng::Transform3D keep = rod ? rod->transform() : eng::Transform3D();
        if (rod) rod->hide();
        rod = rod_models[size_t(g)];
        rod->set_transform(keep);
        rod->show();
        // These pointers must follow the swap, or the animation would go on turning the pieces of
        // the hidden rod. A piece the new rod lacks becomes null.
        tip = find_node3d(rod, "RodTip");
        crank = find_node3d(rod, "ReelCrank");
        rotor = find_node3d(rod, "ReelRotor");
        bail = find_node3d(rod, "ReelBail");
        // A name the new rod does not have is erased from the table, where the entry would
        // otherwise still point at the previous rod's piece.
        for (const char* n : {"RodBlank", "CrankKnob", "LineGuide02", "LineGuide05", "LineGuide08",
                              "LineGuide11"}) {
            if (auto* m = dynamic_cast<eng::MeshInstance3D*>(find_node3d(rod, n)))
                parts[n] = m;
            else
                parts.erase(n);
        }
        if (auto* blank = dynamic_cast<eng::MeshInstance3D*>(find_node3d(rod, "RodBlank"))) {
            // The blank is bent and curled through shader parameters, so it can be drawn well
            // outside the bounds of its straight mesh. The margin keeps it from being culled while
            // it is still in view.
            blank->extra_cull_margin = 3.0f;
            blank->material_override = g <= 4 ? blank_material : nullptr;
        }
        const RodStyle& st = ROD_STYLES[size_t(g)];
        if (blank_material && !st.blank_color.empty()) {
            blank_material->set_param("gear_color", hex_color(st.blank_color));
            blank_material->set_param("gear_metallic", st.metallic);
            blank_material->set_param("gear_roughness", st.roughness);
        }
        visual_gear = g;
        bool baked = g >= 5;
        if (detailed_hand_r) detailed_hand_r->set_henglan_grip(baked);
        if (detailed_hand_l) detailed_hand_l->set_henglan_grip(baked);
    }
    // Compared apart from the rod, so a change of bait does not break off an inspection.
    if (b != visual_bait) {
        for (size_t i = 0; i < bait_models.size(); ++i) bait_models[i]->set_visible(int(i) == b);
        visual_bait = b;
    }
}

// Hangs the bait 0.18 below the float and stretches the tether over the last 0.10 of that, from
// 0.08 to 0.18. Both are placed in world space with the bait upright, so the rig's own tilt does
// not swing them.
void CastingRig::update_bait_attachment(const glm::vec3& float_position, bool show_bait) {
    if (bait_visual) bait_visual->set_visible(show_bait);
    if (bait_tether) bait_tether->set_visible(show_bait);
    if (!show_bait) return;
    if (bait_visual)
        bait_visual->set_global_transform(
            eng::Transform3D(glm::mat3(1.0f), float_position - glm::vec3(0, 0.18f, 0)));
    if (bait_tether)
        fit_segment(bait_tether, float_position - glm::vec3(0, 0.08f, 0),
                    float_position - glm::vec3(0, 0.18f, 0));
}

// A point on the blank in the rod's own space, with t from 0 at the butt to 1 at the tip; a
// positive bend pulls toward -z and grows with the square of the height. For rod 6 the tip lies at
// y 0.4 + 1.91 = 2.31 and z -bend.
glm::vec3 CastingRig::rod_point(float t, float bend) const {
    int g = shown_gear();
    if (g == 6) return {0.0f, 0.4f + 1.91f * t, -bend * t * t};
    if (g == 5) {
        float h = 0.24f + 2.1f * t;
        // Rod 5 stays straight up to a height of 0.44, which is t of about 0.095; from there u
        // climbs to 1 at the tip, where h is 2.34.
        float u = std::clamp((h - 0.44f) / 1.9f, 0.0f, 1.0f);
        return {0.0f, h, -bend * u * u};
    }
    const float L = SHAFT_LENGTH, e = rod_extension;
    // The arc formula below divides by the curl, so a nearly straight blank takes the straight
    // form, which is the limit of that formula.
    if (std::fabs(current_curl) < 0.001f) return {0.0f, 0.24f + L * t * e, -bend * t * t * e};
    // The curl lays the blank along a circular arc that turns by c in all and keeps its length,
    // with the bend added on top. At c = -2.65 the tip has sin(a)/c of about 0.18 and (1 -
    // cos(a))/c of about -0.71, so it stands 0.18 L above the butt and 0.71 L behind it.
    float c = current_curl, a = c * t;
    return {0.0f, 0.24f + L * std::sin(a) / c * e,
            (-L * (1.0f - std::cos(a)) / c - bend * t * t) * e};
}

// The offset of -0.085 is where update_guides() sets the rings, so the line passes through their
// middle; the two numbers must change together. Without the guide the rod's origin is used.
glm::vec3 CastingRig::guide_center(int index) const {
    char n[16];
    std::snprintf(n, sizeof n, "LineGuide%02d", index);
    if (auto* g = find_node3d(rod, n)) return g->global_transform().xform({0.0f, 0.0f, -0.085f});
    return rod ? rod->global_position() : global_position();
}

glm::mat3 CastingRig::hand_basis(const std::string& side) const {
    glm::mat3 r = rod ? eng::orthonormalized(rod->global_transform().basis) : glm::mat3(1.0f);
    // While the rod spins about its own axis the hands keep the basis saved just before the spin,
    // or they would turn with it.
    if (inspection_spin > 0.0f) r = spin_hand_basis;
    // With support 0 the left hand is turned a quarter turn for the crank, with support 1 it lies
    // along the rod, and at 0.5 it is turned by 45 degrees.
    if (side == "L") r = r * eng::rotation_z(-PI * 0.5f * (1.0f - support));
    return r;
}

// Carries the fittings along with the rod that was just placed: the left hand, the shader's bend,
// the guides and the line. The base version runs first, and the branches for rods 3 and 4 then
// replace its left arm pose.
void CastingRig::update_attachments(float bend, float support_weight) {
    int g = shown_gear();
    if (RodRuntime* rt = runtime_for(g)) {
        rt->update_lines(*this);
        return;
    }
    FishingRig::update_attachments(bend, support_weight);
    if (!rod) return;
    eng::Transform3D rx = rod->global_transform();
    float w = support_weight;
    if (g == 4) {
        if (auto* knob = part("CrankKnob")) {
            glm::vec3 k = rx.affine_inverse().xform(knob->global_position());
            glm::vec3 p = k + (glm::vec3(0.0f, -0.2f, 0.0f) - k) * w;
            // Bows the hand's path from the knob to the rod by up to 0.1 toward -z. The sine is 0
            // at w = 0 and w = 1, so both ends stay exact.
            p.z -= 0.1f * std::sin(PI * w);
            pose_arm("L", rx.xform(p), -1.0f);
        }
    } else if (g == 3) {
        glm::vec3 knob = part("CrankKnob") ? part("CrankKnob")->global_position() : rx.origin;
        glm::vec3 target = rx.xform(glm::vec3(0.0f, -0.24f, 0.0f));
        // In the first 1.5 seconds of a spinning inspection the left hand aims at a spot fixed to
        // the angler, clear of the turning rod.
        if (inspection_spin > 0.0f && inspection_time < 1.5f)
            target = global_transform().xform({-0.28f, 0.78f, -0.5f});
        pose_arm("L", knob + (target - knob) * w, -1.0f);
    }
    if (blank_material) {
        // animate_session() passes current_bend here, the same value update_guides() reads, so the
        // drawn blank and the rings follow one curve.
        blank_material->set_param("bend", bend);
        blank_material->set_param("curl", current_curl);
        blank_material->set_param("extension", rod_extension);
        blank_material->set_param("shaft_length", SHAFT_LENGTH);
    }
    // The guides move first, because guide_center() reads their transforms for the tip and for the
    // line below.
    update_guides();
    if (tip) tip->set_global_position(guide_center(11));
    // The line from the spool through the guides, each stretch straight and never cut.
    glm::vec3 start = rx.xform(ROD_STYLES[size_t(g)].spool);
    auto dry = [](const glm::vec3&) { return -100.0f; };
    int j = 0;
    for (int index : {2, 5, 8, 11}) {
        glm::vec3 end = guide_center(index);
        if (FishingLine* l = guide_lines[size_t(j)]) {
            l->set_night(night_strength);
            l->update_path(start, end, nullptr, dry, 1);
        }
        // Advances even when a line is missing, so the next stretch still begins at the right
        // guide.
        start = end;
        ++j;
    }
}

// Seats the guides on the curve of rod_point(), since the shader bends the blank's mesh but not
// these separate nodes. Positions and scales are set outright, so repeating this each step does
// not make them drift.
void CastingRig::update_guides() {
    const float ts[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const int ids[4] = {2, 5, 8, 11};
    for (int i = 0; i < 4; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "LineGuide%02d", ids[i]);
        eng::Node3D* guide = find_node3d(rod, n);
        if (!guide) continue;
        float t = ts[i];
        // The direction of the blank comes from two points 0.001 to either side. At t = 1 the
        // upper one is clamped and the difference becomes one-sided, which does no harm because
        // atan2 uses the direction and not the length.
        glm::vec3 d = rod_point(std::min(1.0f, t + 0.001f), current_bend) -
                      rod_point(std::max(0.0f, t - 0.001f), current_bend);
        guide->set_transform(eng::Transform3D(eng::rotation_x(std::atan2(d.z, d.y)),
                                              rod_point(t, current_bend)));
        for (const auto& c : guide->children()) {
            auto* piece = dynamic_cast<eng::Node3D*>(c.get());
            if (!piece) continue;
            const std::string& pn = piece->name();
            glm::vec3 p = piece->position();
            if (name_has(pn, "GuideRing") || name_has(pn, "RoyalGuide")) {
                piece->set_position({p.x, p.y, -0.085f});
            } else if (name_has(pn, "GuideFoot") || name_has(pn, "GuideStem")) {
                glm::vec3 s = piece->scale();
                // Stretches the foot to span the gap between the blank and the ring, centred at
                // -0.042, about half of the ring's -0.085.
                piece->set_scale({s.x, s.y, 2.0f});
                piece->set_position({p.x, p.y, -0.042f});
            } else if (name_has(pn, "Roller")) {
                piece->set_position({p.x, p.y, -0.098f});
            }
        }
    }
}

// Solves shoulder, elbow and wrist for a world-space grip point; sign_value is 1 for the right
// side and -1 for the left. Rods with a runtime are left alone, and without a usable detailed hand
// the base kit's arm is posed.
void CastingRig::pose_arm(const std::string& side, const glm::vec3& hand, float sign_value) {
    if (runtime_for(shown_gear())) return;
    FisherHand* dh = side == "R" ? detailed_hand_r : detailed_hand_l;
    if (!dh || !dh->mitten) {
        FishingRig::pose_arm(side, hand, sign_value);
        return;
    }
    eng::Transform3D g = global_transform();
    glm::mat3 hb = hand_basis(side);
    glm::vec3 wrist = hand + hb * dh->wrist_position();
    glm::vec3 shoulder = g.xform(shoulder_position(sign_value));
    // Draws the elbow down and a little outward, to the side the sign gives.
    glm::vec3 pole = g.basis * glm::vec3(0.45f * sign_value, -1.0f, 0.2f);
    glm::vec3 elbow = solve_elbow(shoulder, wrist, pole, SLEEVE_BONE, 0.018f);
    glm::vec3 up_dir = elbow - shoulder;
    glm::vec3 fore_dir = wrist - elbow;
    // A bone of no length has no direction; normalising it would put NaN into the sleeve's
    // transform.
    if (glm::length(up_dir) > 1e-6f) up_dir = glm::normalize(up_dir);
    if (glm::length(fore_dir) > 1e-6f) fore_dir = glm::normalize(fore_dir);
    // Each sleeve runs 0.025 past the elbow, so the two overlap and leave no gap when the arm
    // bends.
    fit_sleeve(part("UpperArm" + side), shoulder, elbow + up_dir * 0.025f, g.basis[0]);
    fit_sleeve(part("Forearm" + side), elbow - fore_dir * 0.025f, wrist, hb[0]);
    // Records the grip point, which place_hands() reads back from the glove.
    if (auto* glove = part("Glove" + side)) glove->set_global_position(hand);
}

// The shoulder turns about body_home by the same lean as the coat, so the sleeves stay attached
// when the body tips. The result is in the rig's space.
glm::vec3 CastingRig::shoulder_position(float sign_value) const {
    glm::vec3 p(0.23f * sign_value, 0.85f, 0.13f);
    return body_home + eng::rotation_x(body_lean) * (p - body_home);
}

// Lays a mesh between two world points. It has to be one unit long along y and centred on its
// origin, since the basis scales y by the distance and the position is the midpoint.
void CastingRig::fit_sleeve(eng::Node3D* mesh, const glm::vec3& start, const glm::vec3& finish,
                            const glm::vec3& across) {
    if (!mesh) return;
    glm::vec3 d = finish - start;
    float dist = glm::length(d);
    glm::vec3 axis = dist > 1e-6f ? d / dist : glm::vec3(0, 1, 0);
    // The part of across that is square to the bone sets the sleeve's twist. If across runs almost
    // along the bone, a cross product with -z takes its place, and if the bone itself lies along
    // z, the x axis does.
    glm::vec3 right = across - axis * glm::dot(across, axis);
    if (glm::length(right) < std::sqrt(0.001f)) right = glm::cross(axis, glm::vec3(0, 0, -1));
    if (glm::length(right) < 1e-6f) right = glm::vec3(1, 0, 0);
    right = glm::normalize(right);
    glm::mat3 basis(right, axis * dist, glm::cross(right, axis));
    mesh->set_global_transform(eng::Transform3D(basis, (start + finish) * 0.5f));
}

// Works out where the pose should be heading and changes nothing itself. What a phase does not set
// keeps the PoseTargets default, and the blocks after the switch override it, so their order
// counts.
PoseTargets CastingRig::targets(const FishingSession& s, bool reeling, bool lift) const {
    PoseTargets T;
    const int gear = shown_gear();
    const float t = float(s.phase_time);
    const float p = float(s.power);
    if (gear == 3) T.grip = {0.255f, 0.85f, -0.82f};
    // Charge pitch and grip follow the power: half power gives a pitch of -0.345. CAST starts from
    // the same B and D, so the swing begins where the charge left the rod.
    const float B = lerpf(-0.84f, 0.15f, p);
    const glm::vec3 D(0.23f + 0.025f * p, 1.025f + 0.06f * p, -0.56f + 0.04f * p);
    // The curl and the lean stay at zero up to a quarter of the power.
    const float sc = eng::smoothstep(0.25f, 1.0f, p);
    const float elapsed = float(s.elapsed);
    switch (s.phase) {
        case Phase::INTRO:
            T.pitch = lerpf(-0.6f, -1.14f, eng::smoothstep(0.0f, float(s.intro_duration), t));
            T.support = 1.0f - eng::smoothstep(0.5f, float(s.intro_duration), t);
            break;
        case Phase::READY:
            T.pitch = -1.14f + 0.012f * std::sin(1.7f * elapsed);
            break;
        case Phase::CHARGE:
            T.pitch = B;
            T.grip = D;
            T.bend = 0.08f * p;
            T.support = 1.0f;
            T.bail = 1.0f;
            T.curl = -2.65f * sc;
            T.lean = 0.18f * sc;
            break;
        case Phase::CAST: {
            float w = eng::smoothstep(0.0f, 0.45f, t);
            T.pitch = lerpf(B, -1.35f, w);
            T.grip = D + (glm::vec3(0.17f, 1.005f, -0.67f) - D) * w;
            T.bend = std::sin(PI * w) * lerpf(0.07f, 0.27f, p);
            T.curl = -2.65f * sc * (1.0f - eng::smoothstep(0.04f, 0.45f, t));
            T.lean = 0.18f * sc * (1.0f - w);
            T.support = 1.0f;
            T.finger = eng::smoothstep(0.37f, 0.49f, t) * (1.0f - eng::smoothstep(0.85f, 1.3f, t));
            T.bail = 1.0f - eng::smoothstep(1.1f, 1.6f, t);
            // Here r starts at 0, so the pitch goes on from the -1.35 the swing reached and
            // settles at the rest value of -1.14, with two swings that die out as r nears 1 and
            // grow with the power.
            if (t > 0.45f) {
                float r = eng::smoothstep(0.45f, 1.6f, t);
                T.pitch = lerpf(-1.35f, -1.14f, r) + 0.035f * std::sin(4.0f * PI * r) * (1.0f - r) * p;
                T.bend = 0.055f + 0.06f * std::sin(4.0f * PI * r) * (1.0f - r) * p;
            }
            break;
        }
        case Phase::HOOK: {
            // One half sine over 0.45 s: at 0.225 s the pitch peaks at -0.74, and from 0.45 s on k
            // is back at 0 and the rest pose returns.
            float k = std::sin(PI * std::clamp(t / 0.45f, 0.0f, 1.0f));
            T.pitch = -1.14f + 0.4f * k;
            T.grip.y += 0.08f * k;
            T.bend = 0.28f * k;
            break;
        }
        case Phase::FIGHT: {
            float tension = float(s.tension), tug = float(s.tug), st = float(s.struggle);
            // Tension does most of the bending: at tension 0.5 with no tug or struggle the bend is
            // 0.055 + 0.29 = 0.345. In the pitch, tension raises the rod while a tug pulls it
            // down.
            T.bend = 0.055f + 0.58f * tension + 0.22f * tug + st * (0.12f + 0.065f * std::sin(15.0f * elapsed));
            T.pitch = -1.14f + 0.15f * tension - 0.18f * tug + (lift ? 0.12f : 0.0f);
            T.grip.y += lift ? 0.035f : 0.0f;
            T.grip += glm::vec3(0.07f * float(s.pull_side), -0.045f * tug, -0.1f * tug) +
                      st * glm::vec3(0.035f * std::sin(11.0f * elapsed), -0.055f, -0.075f);
            T.lean = 0.09f * tug;
            if (reeling) T.reel_rate = 4.5f + 8.0f * float(s.reel_speed);
            break;
        }
        case Phase::RECALL: {
            // Rises from 0 to 1 as the distance falls from 4.0 to 1.4, lifting the rod while the
            // line comes in.
            float n = 1.0f - eng::smoothstep(1.4f, 4.0f, float(s.distance));
            T.pitch = lerpf(-1.14f, -0.68f, n);
            T.grip.y += 0.06f * n;
            T.reel_rate = (5.0f + 8.0f * float(s.reel_speed)) * (1.0f - eng::smoothstep(0.0f, 0.8f, float(s.stow_time)));
            T.support = eng::smoothstep(0.12f, 0.65f, float(s.stow_time));
            break;
        }
        case Phase::LAND: {
            if (s.finisher == Finisher::POWER) {
                // Both finishers start from the pose that animate_session() stored on entering
                // LAND, not from a fixed one.
                PowerHaulPose ph = PowerHaul::pose(t, landing_grip, landing_angle, landing_bend);
                T.grip = ph.grip;
                T.pitch = float(ph.angle);
                T.bend = float(ph.bend);
                T.lean = float(ph.lean);
                T.support = float(ph.support);
                T.power_roll = float(ph.roll);
                T.crouch = float(ph.crouch);
                break;
            }
            // Three overlapping curves: q dips and loads the rod with its peak at 0.41 s, f
            // carries it to the final hold between 0.72 and 0.94 s, and r counts from 0.82 s for
            // the shaking afterwards.
            float f = eng::smoothstep(0.72f, 0.94f, t);
            float q = std::sin(PI * eng::smoothstep(0.0f, 0.82f, t));
            float r = std::max(0.0f, t - 0.82f);
            T.pitch = lerpf(landing_angle, -0.24f, f) + 0.035f * std::sin(20.0f * r) * eng::smoothstep(0.0f, 0.2f, r);
            T.grip = landing_grip + (glm::vec3(0.42f, 1.155f, -0.52f) - landing_grip) * f +
                     glm::vec3(0.0f, -0.055f, -0.06f) * q;
            if (s.finisher == Finisher::SWEEP) T.grip.x += 0.18f * std::sin(PI * f);
            T.bend = lerpf(landing_bend, 0.1f, f) + 0.4f * q + 0.22f * std::sin(24.0f * r) * std::exp(-6.0f * r);
            T.lean = -0.08f * q + 0.1f * f;
            T.support = eng::smoothstep(0.0f, 0.45f, t);
            break;
        }
        default:  // WAIT, NIBBLE, BITE, RESULT
            break;
    }
    // Rod 3's charge and cast follow the dragon inspection's sweep.
    if (gear == 3 && (s.phase == Phase::CHARGE || s.phase == Phase::CAST)) {
        const glm::vec3 base(0.205f, 0.925f, -0.76f);
        if (s.phase == Phase::CHARGE) {
            float w = eng::smoothstep(0.0f, 0.35f, t);
            // The charge eases into the inspection's frame at 2.35 s and holds it, and the cast
            // plays on from there: 0.4 s into the cast is frame 2.75. The bend and bail that the
            // switch set for CHARGE still stand.
            InspectionPose P = RodInspection::sample(3, 3, 2.35f);
            T.pitch = -1.14f + P.pitch * w;
            T.grip = base + P.grip * w;
            T.yaw = P.yaw * w;
            T.roll = P.roll * w;
            T.curl = 0.0f;
            T.lean = 0.04f * w;
            T.support = 1.0f;
        } else {
            InspectionPose P = RodInspection::sample(3, 3, t + 2.35f);
            // Fades the sweep back to the base pose between 0.7 and 1.45 s.
            float r = 1.0f - eng::smoothstep(0.7f, 1.45f, t);
            T.grip = base + P.grip * r;
            T.pitch = -1.14f + P.pitch * r;
            T.yaw = P.yaw * r;
            T.roll = P.roll * r;
            T.curl = 0.0f;
            T.lean = 0.04f * r;
            T.support = 1.0f;
            T.bend = 0.055f + 0.18f * std::sin(PI * eng::smoothstep(0.0f, 0.55f, t));
            T.finger = eng::smoothstep(0.25f, 0.34f, t) * (1.0f - eng::smoothstep(0.6f, 1.1f, t));
            float d = float(s.cast_duration());
            // The bail closes over the last 0.4 s of the cast, however long that cast is.
            T.bail = 1.0f - eng::smoothstep(d - 0.4f, d, t);
        }
    }
    // Rod 4's charge and cast follow the frontier keys.
    if (gear == 4 && (s.phase == Phase::CHARGE || s.phase == Phase::CAST)) {
        bool charge = s.phase == Phase::CHARGE;
        float w = charge ? eng::smoothstep(0.0f, 0.3f, t) : 1.0f;
        // The charge holds the key at 2.875 and the cast runs on from it, with w at 1 so that
        // there is no jump at the release.
        InspectionPose P = RodInspection::frontier(charge ? 2.875f : 2.875f + t, true);
        T.grip = glm::vec3(0.24f, 0.91f, -0.69f) + P.grip * w;
        T.pitch = -1.14f + P.pitch * w;
        T.yaw = P.yaw * w;
        T.roll = P.roll * w;
        T.curl = 0.0f;
        T.support = 1.0f;
        T.bend = charge ? 0.075f
                        : 0.055f + 0.18f * std::sin(2.0f * PI * eng::smoothstep(0.0f, 0.65f, t)) * std::exp(-1.5f * t);
        T.finger = charge ? 0.0f : eng::smoothstep(0.25f, 0.34f, t);
    }
    // A baked-clip rod without its runtime keeps a straight blank: its own blank does not bend.
    if (gear >= 5 && !runtime_for(gear)) {
        T.bend = 0.0f;
        T.curl = 0.0f;
    }
    // A running inspection (READY only) lays its pose over the rest pose.
    if (inspection >= 0 && s.phase == Phase::READY) {
        InspectionPose P = RodInspection::sample(gear, inspection, inspection_time);
        // Grip and pitch are added to the rest pose, while yaw, roll and support replace it. A
        // sample without an extension or a spin means full length and no spin.
        T.extension = P.extension.value_or(1.0f);
        T.spin = P.spin.value_or(0.0f);
        T.grip += P.grip;
        T.pitch += P.pitch;
        T.yaw = P.yaw;
        T.roll = P.roll;
        T.crank_extra = P.crank;
        T.support = P.support;
        if (gear == 4 && P.bend) {
            T.bend = *P.bend;
            T.has_bend_override = true;
        }
    }
    return T;
}

void CastingRig::animate_session(const FishingSession& s, bool reeling, bool lift, float delta) {
    // Entry.
    bool seal_rod = s.gear == 5;
    henglan_seals = seal_rod ? float(s.henglan_contract.seals) : 0.0f;
    henglan_guard = seal_rod ? float(s.henglan_contract.guard_time) : 0.0f;
    // The equipment comes first, since everything after it asks shown_gear() which rod to pose.
    set_equipment_visual(s.bait, s.gear);
    int g = shown_gear();
    if (RodRuntime* rt = runtime_for(g)) {
        rt->animate(*this, s, reeling, lift, delta);
        // A runtime returns early, so the crew's pose is applied here too and still has the last
        // word.
        if (crew_choreography && crew_choreography->owns_pose()) crew_choreography->pose_body();
        return;
    }
    // Phase entry.
    int phase = int(s.phase);
    if (phase != previous_phase) {
        if (s.phase == Phase::CAST) {
            dragon_fired = false;
            if (g == 4 && frontier_effect) frontier_effect->start_cast();
        }
        // Stored before targets() runs, which blends the landing from these values.
        if (s.phase == Phase::LAND) {
            landing_grip = current_grip;
            landing_angle = current_angle;
            landing_bend = current_bend;
        }
    }
    previous_phase = phase;
    // Only READY keeps an inspection.
    if (s.phase != Phase::READY && inspection >= 0) cancel_inspection();
    rod_extension = 1.0f;
    inspection_spin = 0.0f;
    // The inspection's clock.
    bool ends = false;
    if (inspection >= 0) {
        float dur = RodInspection::duration(g, inspection);
        // The clock stops exactly at the end, and the inspection is cancelled after targets() has
        // sampled it. With a duration of 2.0, a clock at 1.99 and a step of 0.016, this step still
        // shows the frame at 2.0.
        inspection_time = std::min(inspection_time + delta, dur);
        ends = inspection_time >= dur;
    }
    PoseTargets T = targets(s, reeling, lift);
    if (ends) cancel_inspection();
    rod_extension = T.extension;
    inspection_spin = T.spin;
    // Rod swap.
    T.grip.y -= 0.45f * swap_lowering;
    T.grip.z += 0.08f * swap_lowering;
    // Easing.
    bool quick = s.phase == Phase::CAST || s.phase == Phase::LAND;
    // The exponential makes the easing independent of the step length. At 1/60 s a normal phase
    // covers about 19% of the remaining way and a cast or a landing about 39%, so the fast swings
    // are not smeared.
    float k = 1.0f - std::exp(-(quick ? 30.0f : 13.0f) * delta);
    inspection_yaw += (T.yaw - inspection_yaw) * k;
    inspection_roll += (T.roll - inspection_roll) * k;
    current_grip += (T.grip - current_grip) * k;
    current_angle += (T.pitch - current_angle) * k;
    current_bend += (T.bend - current_bend) * k;
    current_curl += (T.curl - current_curl) * k;
    body_lean += (T.lean - body_lean) * k;
    support += (T.support - support) * k;
    // Reel.
    if (s.phase == Phase::FIGHT || (s.phase == Phase::RECALL && s.stow_time <= 0.0)) {
        reel_velocity += (T.reel_rate - reel_velocity) * (1.0f - std::exp(-12.0f * delta));
    } else {
        // Other phases stop the reel at once. reel_phase keeps its value, so the handle rests
        // where it was instead of jumping back.
        reel_velocity = 0.0f;
    }
    reel_phase += reel_velocity * delta;
    // Rod.
    if (rod) {
        rod->set_transform(eng::Transform3D(
            eng::basis_from_euler({current_angle, -0.06f + inspection_yaw,
                                   -0.04f + inspection_roll + T.power_roll}),
            current_grip));
        // Has to be read after the rod is placed and before the spin is applied; hand_basis() uses
        // it to hold the hands still.
        spin_hand_basis = eng::orthonormalized(rod->global_transform().basis);
        if (inspection_spin > 0.0f) rod->rotate_object_local({0, 0, 1}, inspection_spin);
    }
    // Reel pieces.
    bool ratchet_inspection = g == 4 && (inspection == 1 || inspection == 3);
    if (g == 4) {
        if (crank) crank->set_basis(eng::rotation_z(-reel_phase - T.crank_extra));
        // One full extra turn of the rotor between 1.125 and 1.5833 s, while the lever below is
        // swung out.
        float extra = ratchet_inspection ? eng::TAU * eng::smoothstep(1.125f, 1.5833f, inspection_time) : 0.0f;
        if (rotor) rotor->set_basis(eng::rotation_z(-2.8f * reel_phase - extra));
        if (auto* lever = find_node3d(rod, "RatchetLever")) {
            float a = ratchet_inspection ? -0.47f * eng::smoothstep(1.0f, 1.2f, inspection_time) *
                                               (1.0f - eng::smoothstep(1.5f, 1.7f, inspection_time))
                                         : 0.0f;
            lever->set_basis(eng::rotation_x(a));
        }
    } else {
        if (crank) crank->set_basis(eng::rotation_x(reel_phase + T.crank_extra + (g == 3 ? 1.1f : 0.0f)));
        if (rotor) rotor->set_basis(eng::rotation_y(2.8f * reel_phase));
    }
    if (bail) bail->set_basis(eng::rotation_x(1.18f * T.bail));
    if (finger) finger->set_basis(eng::rotation_x(-0.8f * T.finger));
    // Attachments, then the hands, then the body and head.
    update_attachments(current_bend, support);
    place_hands();
    if (detailed_hand_r) detailed_hand_r->set_opening(T.finger);
    if (detailed_hand_l) detailed_hand_l->set_support(support);
    pose_body_and_head(T.crouch, T.power_roll);
    // The bait hangs only while on duty.
    if (!active) {
        if (bait_visual) bait_visual->hide();
        if (bait_tether) bait_tether->hide();
    }
    // Effects, tip, glows and lights, then the crew hand-off.
    run_rod_effects(s, delta);
    // Stored after the effects, which compare it with the present tip to find the direction of the
    // flick.
    if (tip) previous_tip = tip->global_position();
    if (night_particles) {
        if (g == 3)
            night_particles->tick(*this, delta, active ? night_strength : 0.0f);
        else
            night_particles->stop();
    }
    if (frontier_particles) {
        if (g == 4 && active)
            frontier_particles->tick(*this, delta, std::max(night_strength, 0.65f * frontier_pulse));
        else
            frontier_particles->stop();
    }
    light_materials();
    if (henglan_particles) henglan_particles->stop();
    if (crew_choreography && crew_choreography->owns_pose()) crew_choreography->pose_body();
}

void CastingRig::run_rod_effects(const FishingSession& s, float delta) {
    const int g = shown_gear();
    const float t = float(s.phase_time);
    // Another rod is posed: rod 5's effect has nothing to show.
    if (henglan_effect) henglan_effect->cancel();
    if (dragon_effect) {
        // WAIT is kept so that a dragon launched late in the cast can finish its flight;
        // dragon_fired prevents a second launch.
        const bool keeps = g == 3 && (s.phase == Phase::READY || s.phase == Phase::CAST || s.phase == Phase::WAIT);
        if (!keeps) {
            dragon_effect->cancel();
        } else if (tip && !dragon_fired) {
            const glm::vec3 from = tip->global_position();
            const eng::Transform3D rx = global_transform();
            if (s.phase == Phase::CAST && t >= float(s.cast_release_time())) {
                // Toward where the cast comes down: straight ahead of the angler, on the water.
                glm::vec3 ahead = -rx.basis[2];
                ahead.y = 0.0f;
                ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, -1);
                glm::vec3 landing = rx.origin + ahead * float(s.cast_distance);
                landing.y = rx.origin.y - 0.6f;
                dragon_effect->launch(from, landing - from, rx.basis[0]);
                dragon_fired = true;
            } else if (s.phase == Phase::READY && inspection == 3 &&
                       inspection_time >= RodInspection::DRAGON_RELEASE) {
                // The dragon leaves along the tip's movement since the last step, or straight
                // ahead if the tip moved less than 0.002.
                glm::vec3 moved = from - previous_tip;
                if (glm::length(moved) < 0.002f) moved = -rx.basis[2];
                dragon_effect->launch(from, moved, rx.basis[0]);
                dragon_fired = true;
            }
        }
        dragon_effect->tick(delta);
    }
    if (frontier_effect) {
        if (g == 4 && active && (inspection >= 0 || s.phase == Phase::CAST)) {
            // An inspection drives the effect by its own clock, a cast by the time in the phase.
            frontier_effect->tick(*this, inspection >= 0 ? inspection_time : t, inspection == 3);
            frontier_pulse = frontier_effect->pulse;
        } else {
            frontier_effect->cancel();
            frontier_pulse = 0.0f;
        }
    }
}

// Puts the detailed hands where the gloves were left, then solves the arms again to the same
// points, so the sleeves end at wrists that match the final hand basis.
void CastingRig::place_hands() {
    for (const char* side : {"R", "L"}) {
        FisherHand* h = side[0] == 'R' ? detailed_hand_r : detailed_hand_l;
        auto* glove = part(std::string("Glove") + side);
        if (!h || !glove) continue;
        h->set_global_transform(eng::Transform3D(hand_basis(side), glove->global_position()));
    }
    if (auto* gr = part("GloveR")) pose_arm("R", gr->global_position(), 1.0f);
    if (auto* gl = part("GloveL")) pose_arm("L", gl->global_position(), -1.0f);
}

void CastingRig::pose_body_and_head(float crouch, float power_roll) {
    if (auto* coat = part("CoatBody")) {
        coat->set_transform(eng::Transform3D(
            eng::basis_from_euler({-0.03f + 0.045f * support + body_lean, 0.0f, 0.5f * power_roll}),
            body_home + glm::vec3(0.0f, -0.035f, 0.12f) * body_lean + glm::vec3(0.0f, crouch, 0.0f)));
    }
    if (head) {
        // The head travels with the full lean about body_home but tilts by half of it, so the face
        // stays more level than the body.
        head->set_transform(eng::Transform3D(
            eng::rotation_x(0.5f * body_lean),
            body_home + eng::rotation_x(body_lean) * (head_home - body_home) + glm::vec3(0, crouch, 0)));
    }
}

// Sets every glow on each call, so a rod that is put away goes dark. Rod 4's marks never fall
// below 0.18; at full night with a pulse of 0.5 they reach 0.18 + 0.8 + 0.1 = 1.08.
void CastingRig::light_materials() {
    int g = shown_gear();
    float glow = 0.0f;
    if (active && g == 3) glow = 0.85f * night_strength;
    if (active && g == 4) glow = 0.5f * night_strength + 0.12f * frontier_pulse;
    if (blank_material) blank_material->set_param("night_glow", glow);
    for (auto& m : royal_materials) m->emission_energy = active && g == 3 ? 0.4f * night_strength : 0.0f;
    for (auto& m : frontier_materials)
        m->emission_energy = active && g == 4 ? 0.18f + 0.8f * night_strength + 0.2f * frontier_pulse : 0.18f;
}

// Starts an inspection and returns its name, or an empty string while one is running or rod 6 is
// still on its way back. The phase is not tested here: animate_session() drops the inspection on
// its next step outside READY.
std::string CastingRig::inspect_rod(bool special) {
    if (inspection >= 0) return {};
    int g = shown_gear();
    if (g == 6 && christmas_runtime && !christmas_runtime->return_from.empty()) return {};
    int last = last_inspections[size_t(g)];
    int variant;
    if (last >= 0 && last <= 2) {
        int pick = int(inspection_rng.randi_range(0, 1));
        // Skips the variant shown last: with last = 1, a pick of 0 stays 0 and a pick of 1 becomes
        // 2. After a special, or at the start, all three are open.
        variant = pick >= last ? pick + 1 : pick;
    } else {
        variant = int(inspection_rng.randi_range(0, 2));
    }
    // Rods below 3 ignore the request and keep the variant drawn above. Rod 6 has two specials and
    // alternates between 3 and 5.
    if (special && g >= 3) {
        variant = 3;
        if (g == 6) {
            variant = last_christmas_special == 3 ? 5 : 3;
            last_christmas_special = variant;
        }
    }
    if (g == 6 && christmas_runtime) christmas_runtime->return_from.clear();
    last_inspections[size_t(g)] = variant;
    inspection = variant;
    inspection_time = 0.0f;
    dragon_fired = false;
    if (g == 4 && frontier_effect) frontier_effect->start_inspection(variant == 3, variant);
    if (g == 5 && henglan_effect) henglan_effect->start_inspection(variant == 3, variant);
    if (g == 6 && christmas_audio) christmas_audio->start(variant == 5 ? ChristmasRodAudio::MUSIC_BOX : variant);
    return std::string(RodInspection::name(g, variant));
}

// Also called when nothing is running, as on a change of rod; the return of rod 6 then does not
// start, which is why inspection is tested before it is reset.
void CastingRig::cancel_inspection() {
    if (inspection >= 0 && shown_gear() == 6 && christmas_runtime) christmas_runtime->begin_return();
    inspection = -1;
    // Any cancel silences the rod's voices, the seal guard's too.
    if (henglan_effect) henglan_effect->cancel();
    if (frontier_effect) frontier_effect->cancel();
    if (!active && henglan_particles) henglan_particles->stop();
    // The cast's piano and its sleigh outlive a cancel while the angler is on duty.
    const bool piano = active && christmas_audio && christmas_audio->mode == ChristmasRodAudio::CAST_PIANO;
    // Off duty piano is false whatever the audio plays, so both the sound and the sleigh stop.
    if (!piano) {
        if (christmas_audio) christmas_audio->cancel();
        if (christmas_sleigh) christmas_sleigh->cancel();
    }
    if (!active && christmas_snow) christmas_snow->cancel();
}

}  // namespace game
