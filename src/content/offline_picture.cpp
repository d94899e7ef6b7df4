/*
 * Finds what is needed to draw pictures outside the normal frame: a GL context, a renderer, the
 * bounds of the placed meshes and a neutral view setup. ensure_context has to succeed before
 * drawing; its error text can go to log_failure, which recognises a missing context by that text.
 */
#include "content/offline_picture.h"

#include <mutex>
#include <set>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/gl.h"
#include "engine/scene/mesh_instance3d.h"

namespace game::offline_picture {

namespace {
// log_failure compares against this exact sentence, so both sides have to build it here from the
// same `what`.
std::string no_context(std::string_view what) {
    return "no GL context to draw " + std::string(what) + " in";
}
}  // namespace

std::string ensure_context(const eng::AssetLibrary& library, std::string_view what) {
    if (eng::gl_available()) return "";
    eng::App* app = eng::App::of(library.tree());
    if (!app || app->headless()) return no_context(what);
    // A failure from init keeps its own text, so log_failure reports it as an error each time
    // instead of once.
    std::string err = app->init();
    if (!err.empty()) return err;
    return eng::gl_available() ? "" : no_context(what);
}

namespace {
struct OwnRenderer {
    eng::Renderer renderer;
};
}  // namespace

eng::Renderer& renderer(eng::AssetLibrary& library) {
    if (eng::Renderer* r = eng::Renderer::of(library.tree())) return *r;
    return library.attached<OwnRenderer>().renderer;
}

void log_failure(std::string_view what, std::string_view which, const std::string& err) {
    if (err == no_context(what)) {
        static std::mutex mutex;
        static std::set<std::string, std::less<>> told;
        std::lock_guard<std::mutex> lock(mutex);
        // insert reports false for a kind already logged, and the repeat ends here.
        if (!told.insert(std::string(what)).second) return;
        eng::log_warning("%s", err);
        return;
    }
    eng::log_error("%s, %s: %s", what, which, err);
}

void grow_bounds(const eng::Node& n, eng::Aabb& box, bool& any) {
    if (auto* m = dynamic_cast<const eng::MeshInstance3D*>(&n); m && m->mesh()) {
        const eng::Aabb b = m->global_transform().xform(m->mesh()->aabb());
        // The first mesh replaces the box, so whatever the caller left in it is not merged in.
        box = any ? box.merged(b) : b;
        any = true;
    }
    for (const auto& c : n.children()) grow_bounds(*c, box, any);
}

void studio(eng::SubViewport& view, const glm::vec4& clear, const glm::vec3& ambient) {
    view.msaa = 4;
    // A new environment is assigned, so one the view shared before stays unchanged.
    view.environment = std::make_shared<eng::Environment>();
    eng::Environment& env = *view.environment;
    env.background = eng::Environment::Background::CLEAR_COLOR;
    env.clear_color = clear;
    env.tonemap = eng::Environment::Tonemap::LINEAR;
    env.ambient_color = ambient;
    env.ambient_sky_contribution = 0.0f;
}

}  // namespace game::offline_picture
