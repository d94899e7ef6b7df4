#pragma once
// Limb pieces the baked rod clips pose their angler's arms with.
#include <algorithm>
#include <cmath>

#include "engine/scene/math3d.h"

namespace game::pose_limbs {

// A sleeve stretched from one joint to the next, its x kept square to the run.
inline eng::Transform3D sleeve(const glm::vec3& start, const glm::vec3& finish, const glm::vec3& across) {
    const glm::vec3 d = finish - start;
    const float dist = glm::length(d);
    const glm::vec3 axis = dist > 1e-6f ? d / dist : glm::vec3(0, 1, 0);
    glm::vec3 right = across - axis * glm::dot(across, axis);
    if (glm::length(right) < 0.03f) right = glm::cross(axis, glm::vec3(0, 0, -1));
    right = glm::normalize(right);
    return {glm::mat3(right, axis * dist, glm::cross(right, axis)), (start + finish) * 0.5f};
}

// The elbow of an arm of two `bone`-long bones from the shoulder to the hand, bent toward
// `pole`; a straight arm still bends a little.
inline glm::vec3 elbow(const glm::vec3& shoulder, const glm::vec3& hand, const glm::vec3& pole, float bone) {
    const glm::vec3 mid = (shoulder + hand) * 0.5f;
    const glm::vec3 span = hand - shoulder;
    const float half = glm::length(span) * 0.5f;
    const glm::vec3 dir = glm::length(span) > 1e-6f ? span / glm::length(span) : glm::vec3(0, -1, 0);
    glm::vec3 push = pole - dir * glm::dot(pole, dir);
    if (glm::length(push) < 1e-6f) push = glm::vec3(0, -1, 0);
    push = glm::normalize(push);
    return mid + push * std::sqrt(std::max(0.018f, bone * bone - half * half));
}

}  // namespace game::pose_limbs
