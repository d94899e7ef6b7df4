#pragma once
// Materials: the standard lit material and shader materials over our GLSL programs, plus the
// global shader parameters every world shader reads.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/render/texture.h"

namespace eng {

using UniformValue = std::variant<float, int, bool, glm::vec2, glm::vec3, glm::vec4, glm::mat4,
                                  std::vector<float>, std::vector<glm::vec4>>;

class ShaderProgram;
void apply_uniform(const ShaderProgram& p, const std::string& name, const UniformValue& v);

enum class CullMode { BACK, FRONT, DISABLED };
enum class Transparency { OPAQUE, ALPHA, ALPHA_SCISSOR };
enum class BlendMode { MIX, ADD };

class Material {
  public:
    virtual ~Material() = default;
    virtual std::shared_ptr<Material> duplicate() const = 0;
    virtual bool is_transparent() const = 0;
    int render_priority = 0;  // higher draws later within its pass
    std::string name;
};
using MaterialRef = std::shared_ptr<Material>;

class StandardMaterial : public Material {
  public:
    glm::vec4 albedo{1.0f};
    TextureRef albedo_texture;
    bool vertex_color = false;  // multiply albedo by the mesh's vertex colours
    float roughness = 1.0f;
    float metallic = 0.0f;
    glm::vec3 emission{0.0f};
    float emission_energy = 1.0f;
    TextureRef emission_texture;
    Transparency transparency = Transparency::OPAQUE;
    float alpha_scissor = 0.5f;
    BlendMode blend = BlendMode::MIX;
    CullMode cull = CullMode::BACK;
    bool unshaded = false;
    bool triplanar = false;
    float triplanar_sharpness = 1.0f;
    glm::vec2 uv_scale{1.0f};
    glm::vec2 uv_offset{0.0f};
    bool no_depth_test = false;
    bool fog = true;
    bool billboard = false;  // faces the camera (sprites, labels)
    bool shadow_receive = true;
    // Curved world: vertices drop by -(d - curve_flat_radius)² · curve_k below level, d the
    // horizontal distance from the global curve_origin (prelude curve_drop()).
    bool curved = false;
    float curve_flat_radius = 60.0f;
    float curve_k = 0.0012f;

    bool double_sided() const { return cull == CullMode::DISABLED; }
    void set_double_sided(bool d) { cull = d ? CullMode::DISABLED : CullMode::BACK; }
    std::shared_ptr<Material> duplicate() const override {
        return std::make_shared<StandardMaterial>(*this);
    }
    bool is_transparent() const override {
        return transparency == Transparency::ALPHA || blend == BlendMode::ADD;
    }
};

// A program from shaders/ with its own uniforms. The file holds both stages; see
// ShaderProgram::build_combined. Uniforms named like a global parameter are overridden
// by the global value only when the material itself does not set them.
class ShaderMaterial : public Material {
  public:
    std::string shader;  // file name under shaders/, e.g. "water.glsl"
    std::vector<std::string> defines;
    // Found by any string form without making a key: some are set every frame.
    std::map<std::string, UniformValue, std::less<>> params;
    std::map<std::string, TextureRef> textures;  // sampler name → texture (at most eight)
    bool transparent = false;
    BlendMode blend = BlendMode::MIX;
    CullMode cull = CullMode::BACK;
    bool depth_write = true;
    bool depth_test = true;
    bool casts_shadow = true;
    // False when its colour stays under the glow threshold (a sea whose highlights only
    // haze faintly): a view holding no other bright thing then skips the glow pass.
    bool may_glow = true;
    // The world bend its vertex stage applies, if any (a drop of bend_k·max(d − bend_flat, 0)²
    // at horizontal distance d from curve_origin), so that its items are culled where they
    // are drawn.
    float bend_k = 0.0f;
    float bend_flat = 0.0f;

    void set_param(std::string_view n, UniformValue v) {
        if (auto it = params.find(n); it != params.end()) {
            it->second = std::move(v);
        } else {
            params.emplace(std::string(n), std::move(v));
        }
    }
    const UniformValue* param(std::string_view n) const {
        auto it = params.find(n);
        return it == params.end() ? nullptr : &it->second;
    }
    std::shared_ptr<Material> duplicate() const override {
        return std::make_shared<ShaderMaterial>(*this);
    }
    bool is_transparent() const override { return transparent || blend == BlendMode::ADD; }
};

// Project-wide shader parameters (e.g. curve_origin, ocean_travel), read by every world
// shader that declares a uniform of the same name.
namespace shader_globals {
void set(const std::string& name, UniformValue v);
bool has(const std::string& name);
const UniformValue* get(const std::string& name);
void remove(const std::string& name);
const std::map<std::string, UniformValue>& all();
// Bumped on every change so programs can skip re-uploading.
uint64_t version();
}  // namespace shader_globals

}  // namespace eng
