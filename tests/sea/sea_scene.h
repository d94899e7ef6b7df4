#pragma once
// A small island scene for the light components: a harbour with windows, tower slits, the
// lighthouse's lantern glass and its spot light, three island regions with flat foundations
// under the lighthouse sites, the red reef and a boat with a cabin lamp.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"

namespace sea_test {

inline eng::MaterialRef plain(const glm::vec4& albedo = {0.5f, 0.5f, 0.5f, 1.0f}) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = albedo;
    return m;
}

// A mesh of small separate boxes (panes) centred at the given local points.
inline eng::MeshInstance3D* panes(eng::Node& parent, const std::string& name,
                                  const std::vector<glm::vec3>& centres,
                                  glm::vec3 size = {0.5f, 0.5f, 0.1f}) {
    eng::SurfaceArrays all;
    for (const glm::vec3& c : centres) {
        eng::SurfaceArrays b = eng::primitives::box(size);
        for (auto& p : b.positions) p += c;
        all.append(b);
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(std::move(all), plain());
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(mesh);
    return m;
}

// A flat square of ground at height y around (x, z).
inline void ground(eng::Node& parent, const std::string& name, float x, float z, float y) {
    panes(parent, name, {{x, y - 0.5f, z}}, {30.0f, 1.0f, 30.0f});
}

inline void fill_scene(eng::Node& root) {
    auto* harbor = root.add_child<eng::Node3D>("Harbor");
    panes(*harbor, "Town window", {{0, 3, 0}, {6.9f, 3, 0}});
    panes(*harbor, "Harbour_Office WINDOW", {{20, 3, 0}, {27, 3, 0}});
    panes(*harbor, "Shed window", {{40, 1.59f, 0}});
    panes(*harbor, "Tower slit windows", {{-31.9f, 10, -18.85f}});
    panes(*harbor, "Lantern glass", {{-31.9f, 18.775f, -18.85f}}, {2.0f, 2.0f, 2.0f});
    panes(*harbor, "Lighthouse tower", {{-31.9f, 11, -18.85f}}, {2.0f, 8.0f, 2.0f});
    panes(*harbor, "Headland lighthouse path", {{-25, 7, -18}});
    panes(*harbor, "Dock crate", {{5, 1, 5}});
    auto* regions = root.add_child<eng::Node3D>("Regions");
    const glm::vec2 sites[3] = {{-139, -207}, {280, -126}, {137, 225}};
    for (int i = 0; i < 3; ++i) {
        auto* r = regions->add_child<eng::Node3D>("Region" + std::to_string(i));
        ground(*r, "Lighthouse islet foundation", sites[i].x, sites[i].y, 3.5f + float(i));
        ground(*r, "Harbour building foundation", sites[i].x, sites[i].y, 30.0f);
    }
    panes(*regions->child(0), "Cottage window", {{3, 3, 0}});  // near a harbour pool
    auto* reef = regions->add_child<eng::Node3D>("RedReef");
    panes(*reef, "Red_Beacon_Glass", {{-239.8f, 24.94f, 151.65f}});
    auto* sweep = root.add_child<eng::Node3D>("LighthouseSweep");
    sweep->add_child<eng::SpotLight3D>("Beacon");
    root.add_child<eng::OmniLight3D>("LighthouseLight");
}

inline eng::Node3D* add_visual(eng::Node& boat) {
    auto* visual = boat.add_child<eng::Node3D>("Visual");
    panes(*visual, "Cabin lamp", {{0, 2, 0}});
    panes(*visual, "Cabin window", {{0.5f, 2, 0}});
    visual->add_child<eng::OmniLight3D>("CabinLight");
    return visual;
}

}  // namespace sea_test
