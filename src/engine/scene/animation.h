#pragma once
// Animation clips on node transforms (translation, rotation with slerp, scale) and the
// player node that runs them on the tree below its parent.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/scene/math3d.h"

namespace eng {

struct AnimationTrack {
    enum class Kind { TRANSLATION, ROTATION, SCALE };
    std::string node_path;  // relative to the animated root; "" = the root itself
    Kind kind = Kind::TRANSLATION;
    std::vector<float> times;       // ascending seconds
    std::vector<glm::vec4> values;  // xyz (translation/scale) or quaternion xyzw
    bool step = false;              // hold each key instead of interpolating

    glm::vec4 sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Poses the nodes below `root` at time t (tracks to missing nodes are skipped).
    void apply(Node* root, float t) const;
    // Length from the last key when none was given.
    float computed_length() const;
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// Splits a transform into translation, rotation and scale (and back).
void decompose(const Transform3D& t, glm::vec3& pos, glm::quat& rot, glm::vec3& scale);
Transform3D compose(const glm::vec3& pos, const glm::quat& rot, const glm::vec3& scale);

class AnimationPlayer : public Node {
  public:
    explicit AnimationPlayer(std::string name = "AnimationPlayer") : Node(std::move(name)) {}

    void add_clip(AnimationClipRef clip);
    AnimationClipRef clip(const std::string& name) const;
    std::vector<std::string> clip_names() const;
    bool has_clip(const std::string& name) const { return clips_.count(name) != 0; }

    // Starts a clip from the beginning; false for an unknown name.
    bool play(const std::string& name, float speed = 1.0f);
    void stop();
    void seek(float t, bool apply_now = true);
    bool is_playing() const { return playing_; }
    const std::string& current() const { return current_; }
    float position() const { return pos_; }
    float speed_scale = 1.0f;

    Signal<const std::string&> animation_finished;

    // Also called from process(); public for tests and headless stepping.
    void advance(double dt);
    void process(double dt) override { advance(dt); }

  private:
    Node* anim_root() const { return parent(); }
    std::map<std::string, AnimationClipRef> clips_;
    std::string current_;
    float pos_ = 0.0f, speed_ = 1.0f;
    bool playing_ = false;
};

}  // namespace eng
