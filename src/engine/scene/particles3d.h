#pragma once
// CPU-simulated particles drawn in one instanced call, as camera-facing quads or as a mesh.
#include <memory>
#include <vector>

#include "engine/core/rng.h"
#include "engine/render/instance_buffer.h"
#include "engine/render/mesh.h"
#include "engine/scene/node3d.h"

namespace eng {

struct ColorStop {
    float offset;  // 0..1 of the lifetime
    glm::vec4 color;
};
struct CurveStop {
    float offset;
    float value;
};
glm::vec4 sample_ramp(const std::vector<ColorStop>& ramp, float t);
float sample_curve(const std::vector<CurveStop>& curve, float t);

class Particles3D : public VisualInstance3D {
  public:
    enum class EmissionShape { POINT, SPHERE, BOX };
    enum class DrawMode { BILLBOARD, MESH };

    explicit Particles3D(std::string name = "Particles3D");

    int amount = 32;
    float amount_ratio = 1.0f;  // share of `amount` that is emitted
    float lifetime = 1.0f;
    bool emitting = true;
    bool one_shot = false;
    float preprocess = 0.0f;     // seconds simulated when it first enters the tree
    float explosiveness = 0.0f;  // 0 = even stream, 1 = all at once
    float randomness = 0.0f;     // lifetime jitter
    int fixed_fps = 30;          // 0 = step with the frame
    bool local_coords = false;   // particles move with the node
    float speed_scale = 1.0f;

    EmissionShape emission_shape = EmissionShape::POINT;
    glm::vec3 emission_box_extents{1.0f};
    float emission_sphere_radius = 1.0f;

    glm::vec3 direction{0, 1, 0};
    float spread = 45.0f;  // degrees
    float initial_velocity_min = 1.0f;
    float initial_velocity_max = 1.0f;
    glm::vec3 gravity{0, -9.8f, 0};
    float damping = 0.0f;  // speed lost per second
    float scale_min = 1.0f, scale_max = 1.0f;
    std::vector<CurveStop> scale_curve;  // multiplies the scale over the lifetime
    glm::vec4 color{1.0f};
    std::vector<ColorStop> color_ramp;  // multiplies the colour over the lifetime

    DrawMode draw_mode = DrawMode::BILLBOARD;
    glm::vec2 quad_size{0.2f};
    MeshRef draw_mesh;      // for DrawMode::MESH
    MaterialRef material;   // null: an unshaded vertex-coloured default
    bool additive = false;  // blend mode of the default material
    bool cast_shadow = false;
    Aabb visibility_aabb{{-4, -4, -4}, {8, 8, 8}};

    void restart();
    // Advances the simulation (the node's process() calls this with the frame time).
    void simulate(double dt);
    // Headless trees skip the simulation: nothing would ever draw it.
    void process(double dt) override;
    void ready() override;

    int alive_count() const;
    // Moves every live particle by `d` (world-space particles when the world re-centres).
    void shift_particles(const glm::vec3& d);
    Aabb aabb() const override { return visibility_aabb; }

    struct Particle {
        glm::vec3 pos{0}, vel{0};
        float age = 0, life = 1, scale = 1;
        uint32_t seed = 0;
        bool alive = false;
    };
    const std::vector<Particle>& particles() const { return parts_; }
    // Builds the per-instance data (world space) for drawing.
    const std::vector<InstanceData>& instance_data();
    InstanceBuffer& gpu();
    // The quad drawn per particle in billboard mode (quad_size) and the default look.
    MeshRef quad_mesh();
    MaterialRef default_material();

  private:
    MeshRef quad_;
    glm::vec2 quad_built_{0.0f};
    MaterialRef default_mat_;
    bool default_additive_ = false;
    void step(float dt);
    void spawn(Particle& p);
    std::vector<Particle> parts_;
    int alive_ = 0;  // of parts_, so a spent emitter's step need not look through them all
    std::vector<InstanceData> inst_;
    InstanceBuffer buffer_;
    Rng rng_;
    double accum_ = 0.0;
    double cycle_ = 0.0;  // time within the current emission cycle
    int emitted_in_cycle_ = 0;
    bool finished_ = false;
    bool prerun_done_ = false;
};

}  // namespace eng
