#pragma once
// `lingzhou --demo sail -- --corn-boat-visit`: a trip with Old Corn aboard his own boat. The
// player's boat sails from the home berth north across the world's seam, round the orange
// street island and stops in Lin's order water; Corn's boat follows, wraps, rounds the island
// and berths beside the player. Each step prints both boats and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/node.h"

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

// Sails the player's boat along `points` at a steady speed every frame and stops at the last.
class CornCourse : public eng::Node {
  public:
    CornCourse(VoyageWorld* w, std::vector<glm::vec3> points, float speed);
    void process(double dt) override;
    bool arrived() const { return leg_ + 1 >= points_.size(); }

  private:
    VoyageWorld* world_;
    std::vector<glm::vec3> points_;
    float speed_;
    glm::vec3 here_{0.0f};
    size_t leg_ = 0;
};

// From the home berth across the world's seam and round the orange street island into Lin's
// order water.
std::vector<glm::vec3> corn_course_out(VoyageWorld* w);

inline constexpr double CORN_BOAT_VISIT_SECONDS = 122.0;
VisitSteps corn_boat_visit(VoyageWorld* world);

}  // namespace game
