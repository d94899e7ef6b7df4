#pragma once
// The little studio a diary photo is composed in: a 720 x 480 off-screen view with a world of
// its own, the player and the photo's people on a small set of the photo's setting, its own
// lights and an orthographic camera, and three poses. The photo overlay makes one for each
// live photo and reads one frame of it at the shutter; it changes nothing outside itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/math3d.h"
#include "volume_two/diary_photos.h"

namespace eng {
class Camera3D;
class MeshInstance3D;
class Node3D;
class SubViewport;
}  // namespace eng

namespace game {

class DiaryPhotoStage : public eng::Node {
  public:
    struct Framing {
        float width;
        glm::vec3 eye;
        glm::vec3 target;
    };
    // The camera for a setting and a cast of `count` figures (the player included).
    static Framing framing(std::string_view scene, int count);

    DiaryPhotoStage();
    ~DiaryPhotoStage() override;

    // Builds the whole stage; call once, after the stage is in the tree (the figures are
    // loaded through its asset library). Ends on pose 0.
    void setup(const std::vector<std::string>& people, const DiaryPhotos::PhotoContext& story_context);
    std::vector<std::string> pose_names() const;
    void set_pose(int index);
    int pose() const { return pose_; }
    bool dining() const { return dining_; }

    // The pose update runs every frame while posing; the shutter stops it.
    void set_posing(bool on) { posing_ = on; }
    bool posing() const { return posing_; }
    // The live picture is redrawn every frame while this is on.
    void set_redraw(bool on);
    eng::TextureRef texture() const;
    eng::Image image() const;
    uint64_t frames_drawn() const;

    void process(double dt) override;

    // Read by tests and captures.
    eng::SubViewport* viewport = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* stage = nullptr;
    std::vector<eng::Node3D*> actors;
    std::vector<eng::Node3D*> cups;
    std::string scene;

  private:
    void build_dining(int count, const std::string& meal, bool home);
    void build_quay(const std::string& setting, const std::string& branch);
    void place_figures();
    void seat(eng::Node3D& figure);
    void apply_pose(double dt);
    std::vector<eng::Transform3D> homes_;
    bool dining_ = false;
    bool posing_ = true;
    int pose_ = 0;
    double time_ = 0.0;
};

}  // namespace game
