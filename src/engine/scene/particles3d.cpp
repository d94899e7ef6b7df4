/*
 * Simulates a pool of particles on the CPU and turns the live ones into instance data for drawing.
 * Frame time enters through process, simulate cuts it into steps, and step ages and moves the
 * living before it spawns into dead slots. Births are counted per cycle of lifetime seconds, and
 * the pool is resized to follow amount. Under a headless tree, process and ready do nothing.
 */
#include "engine/scene/particles3d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/render/primitives.h"

namespace eng {

glm::vec4 sample_ramp(const std::vector<ColorStop>& r, float t) {
    if (r.empty()) return glm::vec4(1.0f);
    if (t <= r.front().offset) return r.front().color;
    // Stops must be in ascending offset order, since the first one at or past t ends the segment.
    // Between stops at 0.2 and 0.6, t = 0.3 gives f = 0.25.
    for (size_t i = 1; i < r.size(); ++i) {
        if (t <= r[i].offset) {
            float span = r[i].offset - r[i - 1].offset;
            float f = span > 0 ? (t - r[i - 1].offset) / span : 1.0f;
            return glm::mix(r[i - 1].color, r[i].color, f);
        }
    }
    return r.back().color;
}

float sample_curve(const std::vector<CurveStop>& c, float t) {
    // An empty curve yields 1, which leaves the particle's scale unchanged when multiplied in.
    if (c.empty()) return 1.0f;
    if (t <= c.front().offset) return c.front().value;
    for (size_t i = 1; i < c.size(); ++i) {
        if (t <= c[i].offset) {
            float span = c[i].offset - c[i - 1].offset;
            float f = span > 0 ? (t - c[i - 1].offset) / span : 1.0f;
            return c[i - 1].value + (c[i].value - c[i - 1].value) * f;
        }
    }
    return c.back().value;
}

Particles3D::Particles3D(std::string name) : VisualInstance3D(std::move(name)), rng_(0x5eed) {}

void Particles3D::process(double dt) {
    if (tree() && tree()->headless()) return;
    simulate(dt);
}

void Particles3D::ready() {
    if (tree() && tree()->headless()) return;
    if (!prerun_done_ && preprocess > 0) {
        prerun_done_ = true;
        double step_dt = fixed_fps > 0 ? 1.0 / fixed_fps : 1.0 / 30.0;
        // Calls step directly, so neither speed_scale nor the eight-step cap in simulate applies
        // to the prerun.
        for (double t = 0; t < preprocess; t += step_dt) step(float(step_dt));
    }
}

void Particles3D::restart() {
    parts_.clear();
    alive_ = 0;
    accum_ = cycle_ = 0.0;
    emitted_in_cycle_ = 0;
    finished_ = false;
    emitting = true;
}

void Particles3D::simulate(double dt) {
    dt *= speed_scale;
    if (dt <= 0) return;
    if (fixed_fps <= 0) {
        step(float(dt));
        return;
    }
    double h = 1.0 / fixed_fps;
    accum_ += dt;
    int n = 0;
    while (accum_ >= h && n < 8) {  // drop time rather than spiral after a stall
        step(float(h));
        accum_ -= h;
        ++n;
    }
    // A remainder below one step carries over to the next frame. With fixed_fps 30, a 0.5 s stall
    // owes 15 steps: 8 run and the rest is discarded.
    if (accum_ > h) accum_ = 0;
}

void Particles3D::spawn(Particle& p) {
    glm::vec3 local(0.0f);
    switch (emission_shape) {
        case EmissionShape::POINT:
            break;
        case EmissionShape::SPHERE: {
            glm::vec3 d;
            // Points of the cube that fall outside the unit sphere are drawn again, which leaves
            // the accepted ones evenly spread through the ball.
            do {
                d = glm::vec3(rng_.randf_range(-1, 1), rng_.randf_range(-1, 1),
                              rng_.randf_range(-1, 1));
            } while (glm::dot(d, d) > 1.0f);
            local = d * emission_sphere_radius;
            break;
        }
        case EmissionShape::BOX:
            local = glm::vec3(rng_.randf_range(-1, 1), rng_.randf_range(-1, 1),
                              rng_.randf_range(-1, 1)) *
                    emission_box_extents;
            break;
    }
    // Direction within the spread cone.
    glm::vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    // Drawing the cosine evenly, rather than the angle, spreads directions evenly over the cap
    // instead of crowding them at its axis. A spread of 90 gives cosines from 0 to 1, a
    // hemisphere.
    float cos_t = 1.0f - rng_.randf() * (1.0f - std::cos(cone));
    float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    float ph = rng_.randf() * TAU;
    // Near vertical, the cross product with +y shrinks toward zero and cannot be normalized
    // reliably, so the x axis is used instead.
    glm::vec3 t1 = std::abs(dir.y) < 0.99f ? glm::normalize(glm::cross(dir, glm::vec3(0, 1, 0)))
                                           : glm::vec3(1, 0, 0);
    glm::vec3 t2 = glm::cross(dir, t1);
    glm::vec3 v = dir * cos_t + (t1 * std::cos(ph) + t2 * std::sin(ph)) * sin_t;
    float speed = rng_.randf_range(initial_velocity_min, initial_velocity_max);
    if (initial_velocity_max <= initial_velocity_min) speed = initial_velocity_min;
    if (local_coords) {
        p.pos = local;
        p.vel = v * speed;
    } else {
        Transform3D g = global_transform();
        p.pos = g.xform(local);
        // Normalizing after the basis is applied keeps the node's scale out of the speed. Position
        // and velocity are now global, so later node movement does not drag the particle along.
        p.vel = glm::normalize(g.basis * v) * speed;
    }
    p.age = 0;
    // The floor keeps life above zero because instance_data divides by it. A lifetime of 2 with
    // randomness 0.5 gives lives between 1 and 2 seconds.
    p.life = std::max(0.001f, lifetime * (1.0f - randomness * rng_.randf()));
    p.scale = scale_max > scale_min ? rng_.randf_range(scale_min, scale_max) : scale_min;
    p.seed = rng_.randi();
    if (!p.alive) ++alive_;
    p.alive = true;
}

void Particles3D::step(float dt) {
    // The ratio limits births per cycle, not the pool: amount 100 at ratio 0.25 gives a target of
    // 25 with 100 slots.
    int target = std::clamp(int(std::lround(amount * std::clamp(amount_ratio, 0.0f, 1.0f))), 0,
                            std::max(amount, 0));
    if (int(parts_.size()) != std::max(amount, 0)) {
        parts_.resize(std::max(amount, 0));
        // Shrinking may cut off live particles, so the counter is taken afresh.
        alive_ = int(std::count_if(parts_.begin(), parts_.end(), [](const Particle& p) { return p.alive; }));
    }
    // Being spent stops births only; particles already alive keep moving until they expire.
    const bool spent = !emitting || finished_ || target == 0 || lifetime <= 0;
    if (alive_ == 0 && spent) return;
    for (auto& p : parts_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            --alive_;
            continue;
        }
        p.vel += gravity * dt;
        if (damping > 0) {
            float sp = glm::length(p.vel);
            // Damping takes a fixed amount of speed per second and stops at zero, so it cannot
            // reverse the motion. Speed 5 with damping 2 and dt 0.1 becomes 4.8.
            if (sp > 0) p.vel *= std::max(0.0f, sp - damping * dt) / sp;
        }
        p.pos += p.vel * dt;
    }
    if (spent) return;
    cycle_ += dt;
    // Particle k of a cycle is born at k / target of the (explosiveness-shortened) cycle.
    double window = lifetime * (1.0 - std::clamp(explosiveness, 0.0f, 1.0f));
    // The + 1 makes the first birth due as the cycle opens. With lifetime 2, explosiveness 0.5 and
    // target 10 the window is 1 s, so at 0.25 s int(2.5) + 1 = 3 are due. Explosiveness 1 makes
    // all due at once.
    int due = window <= 0 ? target : std::min(target, int(cycle_ / window * target) + 1);
    for (; emitted_in_cycle_ < due; ++emitted_in_cycle_) {
        auto it =
            std::find_if(parts_.begin(), parts_.end(), [](const Particle& p) { return !p.alive; });
        // With no dead slot the count stays behind, and the next step tries again within the same
        // cycle.
        if (it == parts_.end()) break;
        spawn(*it);
    }
    if (cycle_ >= lifetime) {
        // Subtracting instead of zeroing keeps the overshoot, so cycles do not drift longer.
        cycle_ -= lifetime;
        emitted_in_cycle_ = 0;
        if (one_shot) {
            finished_ = true;
            emitting = false;
        }
    }
}

void Particles3D::shift_particles(const glm::vec3& d) {
    for (auto& p : parts_)
        if (p.alive) p.pos += d;
}

int Particles3D::alive_count() const {
    return int(
        std::count_if(parts_.begin(), parts_.end(), [](const Particle& p) { return p.alive; }));
}

const std::vector<InstanceData>& Particles3D::instance_data() {
    inst_.clear();
    // Particles simulated in world space already hold global positions; applying the node's
    // transform would move them twice.
    Transform3D g = local_coords ? global_transform() : Transform3D{};
    for (const auto& p : parts_) {
        if (!p.alive) continue;
        float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        float s = p.scale * sample_curve(scale_curve, t);
        InstanceData d;
        Transform3D x;
        x.basis = glm::mat3(s);
        x.origin = p.pos;
        d.set_transform(g * x);
        d.color = color * sample_ramp(color_ramp, t);
        // The shader data carries the life fraction and a 0..1 value from the seed's low 16 bits,
        // which stays constant for the particle's life.
        d.custom = glm::vec4(t, float(p.seed & 0xffff) / 65535.0f, 0, 0);
        inst_.push_back(d);
    }
    return inst_;
}

InstanceBuffer& Particles3D::gpu() {
    const auto& d = instance_data();
    buffer_.upload(d.data(), d.size());
    return buffer_;
}

namespace {
// A round, soft-edged sprite so the default particles are not squares.
TextureRef soft_dot() {
    static TextureRef t;
    // One texture is shared by all emitters and remade once it stops being valid; without GL the
    // held reference is returned, which may be null.
    if ((t && t->valid()) || !gl_available()) return t;
    const int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Smoothstep on the distance from the rim: a = 0.5 gives 0.25 * 2 = 0.5, stored as
            // 127.
            p[3] = uint8_t(a * a * (3 - 2 * a) * 255.0f);
        }
    t = make_texture(n, n, px.data(), {true, true, false});
    return t;
}
}  // namespace

MeshRef Particles3D::quad_mesh() {
    if (!quad_ || quad_built_ != quad_size) {
        quad_ = primitives::make_mesh(primitives::quad(quad_size));
        quad_built_ = quad_size;
    }
    return quad_;
}

MaterialRef Particles3D::default_material() {
    // The cast relies on default_mat_ being assigned only below, with a StandardMaterial.
    auto* sm = static_cast<StandardMaterial*>(default_mat_.get());
    if (!default_mat_ || default_additive_ != additive ||
        (sm->albedo_texture && !sm->albedo_texture->valid())) {
        auto m = std::make_shared<StandardMaterial>();
        m->unshaded = true;
        m->vertex_color = true;
        m->transparency = Transparency::ALPHA;
        m->blend = additive ? BlendMode::ADD : BlendMode::MIX;
        m->cull = CullMode::DISABLED;
        m->shadow_receive = false;
        m->albedo_texture = soft_dot();
        default_mat_ = m;
        default_additive_ = additive;
    }
    return default_mat_;
}

}  // namespace eng
