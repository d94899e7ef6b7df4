#pragma once
// Short water splashes: a spray of droplets thrown up and falling back and four foam rings
// that spread and fade. A fixed pool of four slots made once; a splash takes the next slot in
// turn (restarting it if it still runs), so a splash allocates nothing.
#include <array>
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/scene/node3d.h"

namespace eng {
class MeshInstance3D;
class MultiMesh;
class MultiMeshInstance3D;
class StandardMaterial;
struct SurfaceArrays;
}  // namespace eng

namespace game {

class FishingSplash : public eng::Node3D {
  public:
    static constexpr int MAX_DROPS = 72;
    static constexpr int POOL_SIZE = 4;
    static constexpr int RINGS = 4;

    struct Slot {
        eng::Node3D* root = nullptr;
        eng::MultiMeshInstance3D* drops = nullptr;
        std::shared_ptr<eng::MultiMesh> multimesh;
        std::array<eng::MeshInstance3D*, RINGS> rings{};
        std::array<std::shared_ptr<eng::StandardMaterial>, RINGS> ring_materials{};
        std::array<glm::vec3, MAX_DROPS> velocities{};
        double age = 10.0;
        double duration = 2.0;
        double size = 1.0;
        double force = 1.0;
        int amount = 36;
        double seed = 0.0;
        bool running() const;
    };

    FishingSplash();
    ~FishingSplash() override;

    // A splash at the global point for a fish of that length (cm) and weight (kg); length 0 is
    // no fish (size 1). Pushed along the horizontal part of `direction`.
    void burst(const glm::vec3& origin, double intensity = 1.0, double length_cm = 0.0,
               double weight_kg = 0.0, const glm::vec3& direction = {0.0f, 0.0f, -1.0f});
    void tick(double delta);
    void clear();

    std::function<float(const glm::vec3&)> water_height;
    int burst_count = 0;

    const Slot& slot(int i) const { return slots_[size_t(i)]; }
    // Droplets of a slot: the drawn count and one's place relative to the slot root.
    glm::vec3 droplet_position(int slot, int i) const;
    float droplet_scale(int slot, int i) const;

    // The splash's duration and droplet count for a size and intensity.
    static double duration_for(double size);
    static int amount_for(double size, double force);
    // The broken foam ring (unit radius).
    static eng::SurfaceArrays foam_arc();

  private:
    void build();
    void advance(Slot& s, double delta);
    std::array<Slot, POOL_SIZE> slots_{};
    std::array<std::array<glm::vec3, MAX_DROPS>, POOL_SIZE> positions_{};
    std::array<std::array<float, MAX_DROPS>, POOL_SIZE> scales_{};
};

}  // namespace game
