#include "content/models/aquarium_decor.h"

#include <cmath>

#include "content/models/model_kit.h"
#include "engine/render/material.h"
#include "engine/ui/geometry.h"
#include "engine/scene/math3d.h"

namespace game::aquarium_models {

namespace {

constexpr float PI = 3.14159265358979f;

glm::vec4 hex(const char* h) {
    const eng::Color c = eng::Color::hex(h);
    return {c.r, c.g, c.b, 1.0f};
}

eng::MaterialRef matte() {
    static const eng::MaterialRef m = [] {
        auto s = std::make_shared<eng::StandardMaterial>();
        s->name = "aquarium matte";
        s->vertex_color = true;
        s->roughness = 0.88f;
        return eng::MaterialRef(s);
    }();
    return m;
}

eng::MaterialRef glow(const glm::vec4& c) {
    auto s = std::make_shared<eng::StandardMaterial>();
    s->name = "aquarium glow";
    s->vertex_color = true;
    s->roughness = 0.88f;
    s->emission = glm::vec3(c);
    s->emission_energy = 0.7f;
    return s;
}

// A cylinder of 8 sides centred (not standing) on `center`.
geo::Arrays column(float rb, float rt, float h, const glm::vec4& c) {
    return geo::cylinder({0.0f, -h * 0.5f, 0.0f}, rb, rt, h, 8, c);
}

// A stone: a sphere of diameter 1 (8 segments, 4 rings) scaled to `extent`.
geo::Arrays stone(const glm::vec3& extent, const glm::vec4& c) {
    return geo::blob({0.0f, 0.0f, 0.0f}, extent * 0.5f, 8, 4, c);
}

std::unique_ptr<eng::Node3D> base(const std::string& id) {
    auto root = std::make_unique<eng::Node3D>("AquariumDecor_" + id);
    models::add_part(*root, "BaseStone", stone({2.2f, 0.32f, 1.4f}, hex("#a9b5a0")), matte());
    return root;
}

std::unique_ptr<eng::Node3D> lantern() {
    auto root = base("lantern");
    eng::Node3D& r = *root;
    models::add_part(r, "Tower", column(0.49f, 0.34f, 1.65f, hex("#eadbb1")), matte(), {0, 0.8f, 0});
    for (float y : {0.36f, 1.14f}) {
        const float rad = 0.48f - 0.07f * y;
        models::add_part(r, "Band", column(rad, rad, 0.14f, hex("#73a6a2")), matte(), {0, y, 0});
    }
    models::add_part(r, "Gallery", column(0.49f, 0.49f, 0.12f, hex("#718d91")), matte(), {0, 1.72f, 0});
    models::add_part(r, "Lamp", geo::blob({0, 0, 0}, {0.24f, 0.2f, 0.24f}, 8, 4, hex("#ffd589")),
                     glow(hex("#ffd589")), {0, 1.97f, 0});
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            models::add_part(r, "Post", column(0.035f, 0.035f, 0.45f, hex("#b59664")), matte(),
                             {0.28f * sx, 1.98f, 0.28f * sz});
    models::add_part(r, "Roof", column(0.56f, 0.0f, 0.4f, hex("#db937e")), matte(), {0, 2.3f, 0});
    return root;
}

std::unique_ptr<eng::Node3D> coral() {
    auto root = base("coral");
    eng::Node3D& r = *root;
    for (int i = 0; i < 5; ++i) {
        const float x = -0.7f + 0.32f * float(i);
        const float h = 0.7f + 0.22f * std::sin(1.7f * float(i));
        models::add_part(r, "Stem", column(0.075f, 0.045f, h, hex("#efa38e")), matte(), {x, h * 0.5f, 0});
        for (float side : {-1.0f, 1.0f})
            models::add_part(r, "Branch", column(0.05f, 0.03f, 0.42f, hex("#f7b49b")), matte(),
                             {x + 0.14f * side, 0.65f * h, 0}, eng::rotation_z(-0.7f * side));
    }
    models::add_part(r, "Shell", stone({0.8f, 0.23f, 0.55f}, hex("#e9d8c4")), matte(), {0.3f, 0.22f, 0.55f});
    models::add_part(r, "Pearl", stone(glm::vec3(0.27f), hex("#fff0d0")), matte(), {0.3f, 0.38f, 0.5f});
    for (int i = 0; i < 3; ++i)
        models::add_part(r, "SeaGrass", stone({0.16f, 0.9f, 0.12f}, hex("#75bba2")), matte(),
                         {0.8f, 0.4f + 0.1f * float(i), -0.2f}, eng::rotation_z(float(i - 1) * 0.4f));
    return root;
}

std::unique_ptr<eng::Node3D> arch() {
    auto root = base("arch");
    eng::Node3D& r = *root;
    for (int i = 0; i <= 8; ++i) {
        const float a = float(i) * PI / 8.0f;
        models::add_part(r, "ArchBlock",
                         geo::box({0, 0, 0}, {0.46f, 0.5f, 0.56f}, hex(i % 2 == 0 ? "#a3bab0" : "#86aaa5")),
                         matte(), {0.9f * std::cos(a), 0.4f + 1.1f * std::sin(a), 0},
                         eng::rotation_z(a - PI / 2.0f));
    }
    for (float sx : {-1.0f, 1.0f})
        models::add_part(r, "Plinth", column(0.32f, 0.32f, 0.4f, hex("#bcc7b5")), matte(), {0.9f * sx, 0.2f, 0});
    for (int k = 0; k < 5; ++k) {
        const float a = 2.0f * PI * float(k) / 5.0f;
        models::add_part(r, "StarArm", stone({0.3f, 0.11f, 0.11f}, hex("#e8b878")), matte(),
                         {-0.7f + 0.13f * std::cos(a), 0.28f + 0.13f * std::sin(a), 0.42f},
                         eng::rotation_z(a));
    }
    return root;
}

}  // namespace

const std::vector<std::string>& decor_ids() {
    static const std::vector<std::string> k = {"lantern", "coral", "arch"};
    return k;
}

std::unique_ptr<eng::Node3D> build_decor(const std::string& id) {
    if (id == "lantern") return lantern();
    if (id == "coral") return coral();
    if (id == "arch") return arch();
    return nullptr;
}

}  // namespace game::aquarium_models
