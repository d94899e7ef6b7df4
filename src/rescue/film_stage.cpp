/*
 * Stateless helpers for building and sizing a film's scene. own_world() creates a picture with a
 * separate 3D world inside a control, and fit() must then be called with the control's size, and
 * again when that changes, to give the view its pixels. The other functions make materials and
 * meshes, stretch a rope between two points and recolour a figure.
 */
#include "rescue/film_stage.h"

#include <algorithm>
#include <cmath>

#include "engine/render/environment.h"
#include "engine/render/primitives.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "rig/fishing_rig.h"
#include "world/world.h"

namespace game::film_stage {

glm::vec3 rgb(const char* hex) {
    const eng::Color c = eng::Color::hex(hex);
    return {c.r, c.g, c.b};
}

glm::vec3 darken(const glm::vec3& c, double d) { return c * float(1.0 - d); }

eng::MaterialRef matte(const glm::vec3& albedo) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = glm::vec4(albedo, 1.0f);
    m->roughness = 0.85f;
    return m;
}

// The parent owns the node; the returned pointer is for placing it and does not keep it alive.
eng::MeshInstance3D* mesh(eng::Node3D* parent, const std::string& name, eng::SurfaceArrays a,
                          eng::MaterialRef m) {
    auto* mi = parent->add_child<eng::MeshInstance3D>(name);
    mi->set_mesh(eng::primitives::make_mesh(std::move(a), std::move(m)));
    return mi;
}

double smooth(double a, double b, double x) { return eng::smoothstep(a, b, x); }

// The picture belongs to the parent and the view to the picture, so both pointers last only as
// long as those nodes. The environment is shared, which lets fit() change its render scale later.
OwnWorld own_world(eng::Control& parent, const std::string& name) {
    OwnWorld w;
    w.picture = parent.add_child<eng::ViewportContainer>(name + "Picture");
    w.picture->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    w.picture->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    w.picture->set_opaque(true);
    auto sv = std::make_unique<eng::SubViewport>(name + "View");
    sv->set_own_world(true);
    sv->msaa = 0;
    sv->update_mode = eng::SubViewport::UpdateMode::ALWAYS;
    w.env = std::make_shared<eng::Environment>();
    w.env->fxaa = true;
    sv->environment = w.env;
    w.view = w.picture->adopt(std::move(sv));
    w.picture->set_sub_viewport(w.view);
    return w;
}

// A 1280 x 720 control with divisor 2 gets a 640 x 360 view. Divisors below 1 count as 1, and each
// side keeps at least one pixel. The render scale is held between 0.65 and 1, so 0.5 becomes 0.65.
void fit(OwnWorld& w, float width, float height, int divisor, float render_scale) {
    if (!w.picture || !w.view) return;
    const int n = std::max(1, divisor);
    w.picture->set_view_scale(1.0f / float(n));
    w.view->set_size(glm::ivec2(std::max(1, int(width) / n), std::max(1, int(height) / n)));
    w.view->into_window = n == 1;
    if (w.env) w.env->render_scale = std::clamp(render_scale, 0.65f, 1.0f);
}

// Turns the y axis onto the span, about the axis perpendicular to both. From (0,0,0) to (2,0,0)
// that is a quarter turn about -z, a stretch of 2 and a centre at (1,0,0).
void lay_span(eng::Node3D& rope, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    glm::mat3 turn(1.0f);
    // Coinciding points have no direction, so the turn is left out, which also avoids dividing by
    // zero.
    if (len > 1e-6f) {
        const glm::vec3 dir = d / len, up(0.0f, 1.0f, 0.0f);
        const glm::vec3 axis = glm::cross(up, dir);
        const float s = glm::length(axis), c = glm::dot(up, dir);
        // Along the y axis the cross product vanishes and gives no axis: a span going up needs no
        // turn, one going down a half turn about x.
        if (s > 1e-6f) turn = eng::rotation_axis(axis / s, std::atan2(s, c));
        else if (c < 0.0f) turn = eng::rotation_x(3.14159265f);
    }
    glm::mat3 stretch(1.0f);
    // The small minimum keeps the matrix invertible when the length is zero.
    stretch[1][1] = std::max(len, 1e-4f);
    rope.set_transform(eng::Transform3D(turn * stretch, (a + b) * 0.5f));
}

// Meshes are picked by name with case counted, "Jacket" or "sleeve", so a figure whose parts are
// named otherwise keeps its own materials.
void wear_player_coat(const World& world, eng::Node3D& figure) {
    const FishingRig* rig = world.component<FishingRig>();
    if (!rig) return;
    auto coat = rig->parts.find("CoatBody");
    if (coat == rig->parts.end() || !coat->second || !coat->second->mesh()) return;
    const eng::MaterialRef m = coat->second->active_material(0);
    for (eng::Node* n : figure.find_children("*"))
        if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n))
            if (mi->name().find("Jacket") != std::string::npos || mi->name().find("sleeve") != std::string::npos)
                mi->material_override = m;
}

}  // namespace game::film_stage
