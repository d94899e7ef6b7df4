#pragma once
// Pieces the staged films share: colours and plain materials from hex, a mesh node built from a
// primitive, the easing the films are timed with, and an own-world view that fills its control.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace game {
class World;
}
namespace eng {
class Control;
class MeshInstance3D;
class Node3D;
class SubViewport;
class ViewportContainer;
struct Environment;
}  // namespace eng

namespace game::film_stage {

glm::vec3 rgb(const char* hex);
// The colour with every channel multiplied by 1 - d.
glm::vec3 darken(const glm::vec3& c, double d);
// A plain surface of that albedo, roughness 0.85.
eng::MaterialRef matte(const glm::vec3& albedo);
inline eng::MaterialRef matte(const char* hex) { return matte(rgb(hex)); }
eng::MeshInstance3D* mesh(eng::Node3D* parent, const std::string& name, eng::SurfaceArrays a,
                          eng::MaterialRef m);
double smooth(double a, double b, double x);
inline double lerp(double a, double b, double w) { return a + (b - a) * w; }
inline glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, double w) { return a + (b - a) * float(w); }

// A stretching picture over all of `parent` showing an off-screen view with a world of its own,
// redrawn every frame. Input passes through to the window.
struct OwnWorld {
    eng::ViewportContainer* picture = nullptr;
    eng::SubViewport* view = nullptr;
    std::shared_ptr<eng::Environment> env;
};
OwnWorld own_world(eng::Control& parent, const std::string& name);
// Sizes the view to its picture: one pixel in `divisor` each way, at the game's render scale.
void fit(OwnWorld& w, float width, float height, int divisor, float render_scale);

// Places a unit cylinder (axis along its local y) over the span a..b.
void lay_span(eng::Node3D& rope, const glm::vec3& a, const glm::vec3& b);

// Dresses a film's figure in the player's coat: its jacket and sleeve meshes take the first
// material of the angler's coat. Nothing changes without an angler.
void wear_player_coat(const World& world, eng::Node3D& figure);

}  // namespace game::film_stage
