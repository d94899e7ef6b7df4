/*
 * Builds a fixed scene in code and hands the caller the root, which owns the tree. Child pointers
 * are borrowed and used only while building. The outer world comes first: environment, camera,
 * sun, primitives, instanced posts, fountain, lamp and title. A nested view then gets its own
 * environment, camera and sun, and its texture is shown on a quad back in the outer world. Some
 * values are copied from earlier ones, such as the sun's direction into the environment, so the
 * order of those steps matters.
 */
#include "engine/scene/demo_scene.h"

#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/multimesh_instance3d.h"
#include "engine/scene/particles3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"

namespace eng {

namespace {

// Turns itself and whatever hangs below it around a fixed local axis. The speed is in radians per
// second, so the 1.2 used below makes a full turn in about 5.2 seconds.
class Spinner : public Node3D {
  public:
    explicit Spinner(std::string name, glm::vec3 axis, float speed)
        : Node3D(std::move(name)), axis_(axis), speed_(speed) {}
    void process(double dt) override { rotate_object_local(axis_, float(dt) * speed_); }

  private:
    glm::vec3 axis_;
    float speed_;
};

// Each call makes a separate opaque material, so changing one result leaves the others alone;
// meshes share a look only when handed the same pointer.
std::shared_ptr<StandardMaterial> colour(glm::vec3 c, float rough = 0.8f) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = glm::vec4(c, 1.0f);
    m->roughness = rough;
    return m;
}

// The parent owns the new node and the returned pointer is only borrowed. The position is relative
// to that parent, which is why a mesh at zero under a spinner turns in place.
MeshInstance3D* add_mesh(Node* parent, const std::string& name, SurfaceArrays a, MaterialRef mat,
                         glm::vec3 pos) {
    auto* mi = parent->add_child<MeshInstance3D>(name);
    mi->set_mesh(primitives::make_mesh(std::move(a), std::move(mat)));
    mi->set_position(pos);
    return mi;
}

}  // namespace

std::unique_ptr<Node> build_render_demo_scene() {
    using L = DemoSceneLayout;
    auto root = std::make_unique<Node3D>("RenderDemo");

    auto* we = root->add_child<WorldEnvironment>();
    Environment& env = *we->environment;
    env.background = Environment::Background::SKY;
    env.fog_enabled = true;
    env.fog_color = {0.72f, 0.78f, 0.84f};
    env.fog_density = 0.018f;
    env.fog_sky_affect = 0.6f;
    env.fog_light_color = {1.0f, 0.85f, 0.6f};
    env.fog_light_energy = 0.2f;
    // Copies the fog colour set above, so far geometry fades into the same tone as the horizon.
    env.sky_horizon_color = env.fog_color;
    env.ambient_color = {0.35f, 0.38f, 0.45f};
    env.ambient_energy = 0.8f;
    env.glow_enabled = true;
    env.glow_hdr_threshold = 1.2f;
    env.glow_intensity = 0.6f;
    env.tonemap = Environment::Tonemap::FILMIC;
    env.exposure = 1.1f;
    env.white = 5.0f;

    auto* cam = root->add_child<Camera3D>("Camera");
    cam->fov = 60.0f;
    cam->far = 400.0f;
    cam->look_at_from_position({0.0f, 6.0f, 14.0f}, {0.0f, 1.0f, -2.0f});
    // The root has no parent yet, so it counts as the view here and the flag is cleared on the
    // cameras below it before this one is set.
    cam->make_current();

    auto* sun = root->add_child<DirectionalLight3D>("Sun");
    // With the eye at the origin the target doubles as the direction: the light's -z axis ends up
    // along about (-0.76, -0.61, 0.23).
    sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(-1.0f, -0.8f, 0.3f)));
    sun->color = {1.0f, 0.95f, 0.85f};
    sun->energy = 1.6f;
    sun->shadow_enabled = true;
    sun->shadow_max_distance = 60.0f;
    // At the default split ratio of 0.3 the first split covers 18 of the 60 metres.
    sun->shadow_splits = 2;
    // Taken once, after the sun has been turned; rotating the sun later needs this assigned again.
    env.sun_direction = sun->direction();

    // The ground only receives shadows: casting would fill the whole shadow map for nothing.
    add_mesh(root.get(), "Ground", primitives::plane({160, 160}, 4, 4),
             colour({0.45f, 0.55f, 0.42f}), {0, 0, 0})
        ->cast_shadow = MeshInstance3D::ShadowCasting::OFF;
    // Solids stand on the ground by being placed at half their height: this one is 4 high and sits
    // at y = 2.
    add_mesh(root.get(), "Pillar", primitives::box({0.8f, L::PILLAR_HEIGHT, 0.8f}),
             colour({0.85f, 0.8f, 0.7f}), {L::PILLAR_X, L::PILLAR_HEIGHT * 0.5f, 0.0f});
    add_mesh(root.get(), "Ball", primitives::sphere(1.0f, 2.0f, 32, 16),
             colour({0.9f, 0.3f, 0.2f}, 0.3f), {-1.5f, 1.0f, -1.0f});
    add_mesh(root.get(), "Cone", primitives::cylinder(0.0f, 0.9f, 2.0f, 24),
             colour({0.95f, 0.75f, 0.2f}), {0.8f, 1.0f, 2.5f});
    // Both towers share this material, so distance sets them apart: they stand 12 and 84 metres
    // from the camera along z.
    auto red = colour({0.85f, 0.12f, 0.1f});
    red->fog = true;
    add_mesh(root.get(), "NearTower", primitives::box({1.2f, 5.0f, 1.2f}), red,
             {-6.0f, 2.5f, L::NEAR_TOWER_Z});
    add_mesh(root.get(), "FarTower", primitives::box({8.0f, 30.0f, 8.0f}), red,
             {-30.0f, 15.0f, L::FAR_TOWER_Z});

    // Instanced field of small posts.
    auto* field = root->add_child<MultiMeshInstance3D>("Field");
    auto mm = std::make_shared<MultiMesh>();
    // White leaves the per-instance colours below untinted.
    auto post_mat = colour({1, 1, 1});
    post_mat->vertex_color = true;
    mm->mesh = primitives::make_mesh(primitives::cylinder(0.05f, 0.15f, 0.8f, 6), post_mat);
    mm->use_colors = true;
    const int side = 24;
    // The count (576) is set before any instance is written, since the loop addresses them by
    // index.
    mm->set_instance_count(side * side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            size_t i = size_t(z * side + x);
            Transform3D t;
            // Odd rows shift by half a step, which staggers the posts. The field spans x from -12
            // to 11.5 and z from -8 to -28.7.
            t.origin = {-12.0f + x * 1.0f + (z % 2) * 0.5f, 0.4f, -8.0f - z * 0.9f};
            mm->set_instance_transform(i, t);
            float f = float(x) / side, g = float(z) / side;
            mm->set_instance_color(i, {0.3f + 0.6f * f, 0.8f - 0.4f * g, 0.3f + 0.5f * g, 1.0f});
        }
    field->multimesh = mm;

    // Fountain with a warm light beside it.
    auto* fountain = root->add_child<Particles3D>("Fountain");
    fountain->set_position({-4.0f, 0.2f, 4.0f});
    fountain->amount = 300;
    fountain->lifetime = 1.6f;
    // Longer than one lifetime, so the fountain is already in full flow when first seen.
    fountain->preprocess = 2.0f;
    fountain->direction = {0, 1, 0};
    fountain->spread = 14.0f;
    fountain->initial_velocity_min = 5.0f;
    fountain->initial_velocity_max = 6.5f;
    fountain->gravity = {0, -9.8f, 0};
    fountain->quad_size = {0.3f, 0.3f};
    fountain->scale_curve = {{0.0f, 1.0f}, {1.0f, 0.4f}};
    fountain->color = {0.6f, 0.85f, 1.0f, 1.0f};
    // The alpha falls to zero at the end of life, so particles fade out instead of popping.
    fountain->color_ramp = {{0.0f, {1.4f, 1.6f, 2.0f, 1.0f}}, {1.0f, {0.5f, 0.7f, 1.0f, 0.0f}}};
    fountain->additive = true;
    // Given as corner and size, not two corners: x and z span -4 to 4, y spans -1 to 9.
    fountain->visibility_aabb = {{-4, -1, -4}, {8, 10, 8}};
    auto* lamp = root->add_child<OmniLight3D>("Lamp");
    lamp->set_position({-4.0f, 1.5f, 5.0f});
    lamp->color = {0.5f, 0.7f, 1.0f};
    lamp->energy = 2.0f;
    lamp->range = 6.0f;

    auto* title = root->add_child<Label3D>("Title");
    title->set_position({0.0f, 5.2f, -2.0f});
    title->set_text("引擎 · 渲染演示");
    TextStyle ts;
    ts.font_size = 64;
    ts.outline_size = 6;
    ts.color = {1.0f, 0.96f, 0.85f, 1.0f};
    ts.outline_color = {0.1f, 0.15f, 0.3f, 1.0f};
    title->set_style(ts);
    // With a font size of 64 this makes letters about 0.77 metres tall.
    title->pixel_size = 0.012f;
    title->fog = false;

    // Picture-in-picture: its own small world, shown on a quad in this one.
    auto* pip = root->add_child<SubViewport>("PipView");
    pip->set_size({320, 200});
    pip->set_own_world(true);
    pip->update_mode = SubViewport::UpdateMode::ALWAYS;
    auto* pip_env = pip->add_child<WorldEnvironment>();
    pip_env->environment->background = Environment::Background::CLEAR_COLOR;
    pip_env->environment->clear_color = {0.08f, 0.08f, 0.2f, 1.0f};
    pip_env->environment->ambient_color = {0.3f, 0.3f, 0.4f};
    // Needs no make_current: it is the only camera in this view, and the search falls back to the
    // first one found. The outer search skips nested views, so it never competes with "Camera".
    auto* pcam = pip->add_child<Camera3D>("PipCamera");
    pcam->fov = 50.0f;
    pcam->look_at_from_position({0, 1.5f, 4.0f}, {0, 0, 0});
    auto* psun = pip->add_child<DirectionalLight3D>("PipSun");
    psun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(-0.4f, -1.0f, -0.6f)));
    psun->energy = 1.4f;
    auto* spin = pip->add_child<Spinner>("Spin", glm::vec3(0.3f, 1.0f, 0.2f), 1.2f);
    add_mesh(spin, "Ring", primitives::torus(0.6f, 1.4f, 32, 16), colour({1.0f, 0.55f, 0.1f}, 0.4f),
             {0, 0, 0});

    auto screen_mat = std::make_shared<StandardMaterial>();
    screen_mat->albedo_texture = pip->texture();
    // The picture was already lit in its own world; shading, fogging or shadowing it again would
    // change its colours.
    screen_mat->unshaded = true;
    screen_mat->fog = false;
    screen_mat->shadow_receive = false;
    // The quad's 3.2 by 2.0 matches the 320 by 200 view, so the picture is not stretched.
    auto* screen = add_mesh(root.get(), "PipScreen", primitives::quad({3.2f, 2.0f}), screen_mat,
                            {6.2f, 4.6f, -1.0f});
    screen->cast_shadow = MeshInstance3D::ShadowCasting::OFF;
    // This is the main camera's position; move both together.
    screen->look_at({0.0f, 6.0f, 14.0f});
    // The quad faces +z; look_at turned -z to the camera, so flip it round.
    screen->rotate_object_local({0, 1, 0}, PI);
    return root;
}

}  // namespace eng
