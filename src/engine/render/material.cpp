/*
 * Hands a variant uniform value to a shader program according to its held type, and keeps the
 * global parameters in one map from name to value. Setting and removing both advance a shared
 * version number, so a reader that remembers the last one can tell that the map may have changed.
 */
#include "engine/render/material.h"

#include "engine/render/shader.h"

namespace eng {

void apply_uniform(const ShaderProgram& p, const std::string& name, const UniformValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::vector<float>>) {
                p.set_array(name, x.data(), int(x.size()));
            } else if constexpr (std::is_same_v<T, std::vector<glm::vec4>>) {
                p.set_array(name, x.data(), int(x.size()));
            } else {
                p.set(name, x);
            }
        },
        v);
}

namespace shader_globals {
namespace {
// Built on first use, so calls made during static initialisation find a live map.
std::map<std::string, UniformValue>& store() {
    static std::map<std::string, UniformValue> s;
    return s;
}
uint64_t g_version = 1;
}  // namespace

void set(const std::string& name, UniformValue v) {
    store()[name] = std::move(v);
    ++g_version;
}
bool has(const std::string& name) {
    return store().count(name) != 0;
}
// The pointer stays valid until remove() erases this name; a later set() changes the value behind
// it.
const UniformValue* get(const std::string& name) {
    auto it = store().find(name);
    return it == store().end() ? nullptr : &it->second;
}
void remove(const std::string& name) {
    store().erase(name);
    ++g_version;
}
const std::map<std::string, UniformValue>& all() {
    return store();
}
uint64_t version() {
    return g_version;
}
}  // namespace shader_globals

}  // namespace eng
