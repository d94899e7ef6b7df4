#pragma once
// One strand of fishing line between two world points: a camera-facing ribbon that sags a
// little in its middle and ends where it first dips under the water. Rebuilt on every update.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"

namespace eng {
class Camera3D;
}

namespace game {

class FishingLine : public eng::MeshInstance3D {
  public:
    using SeaLevel = std::function<float(const glm::vec3&)>;

    explicit FishingLine(std::string name = "FishingLine");

    // The kept points of a line from start to finish: sagging when samples > 1, cut at the
    // first contact with the water after the first point. Empty when the ends are within
    // about 3 mm of each other or samples < 1.
    static std::vector<glm::vec3> trace(const glm::vec3& start, const glm::vec3& finish,
                                        const SeaLevel& sea_level, int samples);

    // `camera` is not used: the shader turns the ribbon to the view.
    void update_path(const glm::vec3& start, const glm::vec3& finish, const eng::Camera3D* camera,
                     const SeaLevel& sea_level, int samples = 48);

    // The line's colour by day, and dimmed toward a faint grey as night falls (0 day, 1 night):
    // the unlit strand must not outshine the lit windows and beams.
    static glm::vec4 color_at(float night);
    void set_night(float night);

    std::vector<glm::vec3> sampled_points;

  private:
    float night_ = -1.0f;
    std::shared_ptr<eng::ShaderMaterial> material_;
};

}  // namespace game
