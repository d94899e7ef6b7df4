/*
 * Shows the harbour world through a free camera that the user flies with keys and mouse drags.
 * Setup builds the scene, picks a start view and hands the camera to a FreeFlight node inside that
 * scene, then the app's loop runs until it is told to quit. Input events only update held-key
 * flags and angles; the per-frame step turns those into a position and aims the camera. Drawing
 * happens in a pass registered for the duration of the run.
 */
#include "demos/world_demo.h"

#include <algorithm>
#include <cmath>

#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"

namespace game {

namespace {

// Flies the scene's camera: yaw/pitch from mouse drags, movement from held keys.
class FreeFlight : public eng::Node {
  public:
    // Recovers yaw and pitch from the view's direction, the inverse of the formula in apply(). Yaw
    // 0 looks along -Z. Eye and target must differ, or the normalised direction is not a number.
    FreeFlight(eng::Camera3D* cam, const WorldView& start) : eng::Node("FreeFlight"), cam_(cam) {
        pos_ = start.eye;
        glm::vec3 d = glm::normalize(start.target - start.eye);
        yaw_ = std::atan2(-d.x, -d.z);
        // Rounding can leave d.y slightly beyond 1, where asin has no result.
        pitch_ = std::asin(std::clamp(d.y, -1.0f, 1.0f));
        apply();
    }

    void input(eng::InputEvent& ev) override {
        using T = eng::InputEvent::Type;
        if (ev.type == T::KEY) {
            // The physical key comes first, so WASD keeps its place on other keyboard layouts.
            int k = ev.physical ? ev.physical : ev.keycode;
            set_key(k, ev.pressed);
            shift_ = ev.shift || (k == eng::key::SHIFT && ev.pressed);
            if (ev.is_key_press() && k == eng::key::ESCAPE && tree()) tree()->quit(0);
        } else if (ev.type == T::MOUSE_BUTTON) {
            dragging_ = ev.pressed;
        } else if (ev.type == T::MOUSE_MOTION && dragging_) {
            yaw_ -= ev.relative.x * 0.004f;
            // Radians: dragging 100 units turns the view 0.4, about 23 degrees. Pitch stops near
            // 86 degrees, short of vertical, where the look direction would line up with the up
            // axis.
            pitch_ = std::clamp(pitch_ - ev.relative.y * 0.004f, -1.5f, 1.5f);
        }
    }

    void process(double dt) override {
        glm::vec3 fwd(-std::sin(yaw_) * std::cos(pitch_), std::sin(pitch_),
                      -std::cos(yaw_) * std::cos(pitch_));
        // Ignores pitch, so strafing stays level.
        glm::vec3 right(std::cos(yaw_), 0.0f, -std::sin(yaw_));
        glm::vec3 move(0.0f);
        if (fwd_) move += fwd;
        if (back_) move -= fwd;
        if (right_) move += right;
        if (left_) move -= right;
        if (up_) move.y += 1.0f;
        if (down_) move.y -= 1.0f;
        // Opposite keys cancel to zero, which must not be normalised. Otherwise normalising keeps
        // diagonals as fast as straight flight.
        if (glm::length(move) > 0.0f) {
            float speed = shift_ ? 90.0f : 24.0f;
            pos_ += glm::normalize(move) * speed * float(dt);
            pos_.y = std::clamp(pos_.y, 1.0f, 400.0f);
        }
        apply();
    }

  private:
    void set_key(int k, bool down) {
        using namespace eng;
        if (k == 'W' || k == key::UP) fwd_ = down;
        if (k == 'S' || k == key::DOWN) back_ = down;
        if (k == 'A' || k == key::LEFT) left_ = down;
        if (k == 'D' || k == key::RIGHT) right_ = down;
        if (k == 'E') up_ = down;
        if (k == 'Q') down_ = down;
    }
    void apply() {
        glm::vec3 fwd(-std::sin(yaw_) * std::cos(pitch_), std::sin(pitch_),
                      -std::cos(yaw_) * std::cos(pitch_));
        cam_->look_at_from_position(pos_, pos_ + fwd);
    }

    eng::Camera3D* cam_;
    glm::vec3 pos_{0.0f};
    float yaw_ = 0.0f, pitch_ = 0.0f;
    bool fwd_ = false, back_ = false, left_ = false, right_ = false, up_ = false, down_ = false;
    bool shift_ = false, dragging_ = false;
};

}  // namespace

int run_world_demo(eng::App& app) {
    eng::SceneTree& tree = app.tree();
    auto scene = build_fog_harbor(eng::AssetLibrary::install(app.tree()));
    flatten_sea(scene.get());
    add_home_island(scene.get());
    auto* cam = dynamic_cast<eng::Camera3D*>(scene->find_child("Camera", false));
    if (!cam) {
        eng::log_error("world demo: the scene has no camera");
        return 1;
    }
    cam->make_current();
    const auto& views = world_views();
    WorldView start = views.front();
    if (std::string v = app.command_line().user_value("--view").value_or(""); !v.empty()) {
        auto it = std::find_if(views.begin(), views.end(),
                               [&](const WorldView& w) { return w.name == v; });
        if (it == views.end()) {
            eng::log_error("world demo: unknown view %s", v);
            return 2;
        }
        start = *it;
    }
    scene->adopt(std::make_unique<FreeFlight>(cam, start));
    // Taken before the move below empties the pointer; the tree then owns the scene.
    eng::Node* root = scene.get();
    // The boat's body needs a collision world to join.
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME)) {
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
    }
    tree.set_scene_now(std::move(scene));

    eng::Renderer& renderer = eng::Renderer::install(app.tree());
    int pass = app.add_draw_pass(0, [&](int w, int h) {
        renderer.time += app.frame_delta();
        renderer.draw_frame(root, w, h);
    });
    int status = 0;
    int cap_pass = eng::add_capture_pass(app, "world demo", 20, &status);
    int code = app.run();
    // The pass refers to locals of this function, so it must go before returning.
    app.remove_draw_pass(pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    // A nonzero status from the capture wins over the loop's exit code.
    return status ? status : code;
}

}  // namespace game
