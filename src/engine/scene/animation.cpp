/*
 * Samples keyed tracks and poses nodes with them, one current clip at a time per player.
 * AnimationPlayer::advance() moves pos_ and calls AnimationClip::apply(), which takes each
 * target's transform apart, replaces the one part its track drives and composes it again. Tracks
 * for different parts of one node can thus follow each other without undoing one another. A clip
 * must be started with play() before advance() has any effect.
 */
#include "engine/scene/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node3d.h"

namespace eng {

glm::vec4 AnimationTrack::sample(float t) const {
    if (times.empty() || values.empty()) return glm::vec4(0.0f);
    size_t n = std::min(times.size(), values.size());
    if (t <= times[0]) return values[0];
    if (t >= times[n - 1]) return values[n - 1];
    // Finds the first key later than t. The two clamps above keep `hi` between 1 and n - 1, so
    // `lo` is valid. With keys at 0, 1 and 3 and t = 2, hi is 2, lo is 1 and f is 0.5.
    size_t hi = size_t(std::upper_bound(times.begin(), times.begin() + n, t) - times.begin());
    size_t lo = hi - 1;
    if (step) return values[lo];
    float span = times[hi] - times[lo];
    float f = span > 0 ? (t - times[lo]) / span : 0.0f;
    if (kind == Kind::ROTATION) {
        // The glm constructor takes w first, while the keys are stored as xyzw.
        glm::quat a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
        glm::quat b(values[hi].w, values[hi].x, values[hi].y, values[hi].z);
        glm::quat q = slerp(a, b, f);
        return {q.x, q.y, q.z, q.w};
    }
    return glm::mix(values[lo], values[hi], f);
}

float AnimationClip::computed_length() const {
    float l = 0.0f;
    for (const auto& tr : tracks)
        if (!tr.times.empty()) l = std::max(l, tr.times.back());
    return l;
}

void decompose(const Transform3D& t, glm::vec3& pos, glm::quat& rot, glm::vec3& scale) {
    pos = t.origin;
    scale = glm::vec3(glm::length(t.basis[0]), glm::length(t.basis[1]), glm::length(t.basis[2]));
    // Lengths lose the sign of a mirrored basis, and a mirrored matrix has no quaternion, so the
    // flip is put on x. A scale of (1, -1, 1) comes back as (-1, 1, 1) with a half turn about z,
    // which composes to the same basis.
    if (glm::determinant(t.basis) < 0) scale.x = -scale.x;
    glm::mat3 r = t.basis;
    for (int i = 0; i < 3; ++i)
        if (scale[i] != 0) r[i] /= scale[i];
    rot = glm::normalize(glm::quat_cast(orthonormalized(r)));
}

Transform3D compose(const glm::vec3& pos, const glm::quat& rot, const glm::vec3& scale) {
    glm::mat3 b = glm::mat3_cast(glm::normalize(rot));
    b[0] *= scale.x;
    b[1] *= scale.y;
    b[2] *= scale.z;
    return {b, pos};
}

void AnimationClip::apply(Node* root, float t) const {
    if (!root) return;
    for (const auto& tr : tracks) {
        Node* n = tr.node_path.empty() ? root : root->get_node(tr.node_path);
        // The cast gives null both for a missing node and for one that is not a Node3D, so either
        // is skipped.
        auto* n3 = dynamic_cast<Node3D*>(n);
        if (!n3) continue;
        glm::vec3 p, s;
        glm::quat r;
        decompose(n3->transform(), p, r, s);
        glm::vec4 v = tr.sample(t);
        switch (tr.kind) {
            case AnimationTrack::Kind::TRANSLATION:
                p = glm::vec3(v);
                break;
            case AnimationTrack::Kind::ROTATION:
                r = glm::quat(v.w, v.x, v.y, v.z);
                break;
            case AnimationTrack::Kind::SCALE:
                s = glm::vec3(v);
                break;
        }
        n3->set_transform(compose(p, r, s));
    }
}

void AnimationPlayer::add_clip(AnimationClipRef c) {
    // std::move is only a cast here, so the name is still readable for the key. A clip with the
    // same name is replaced.
    if (c) clips_[c->name] = std::move(c);
}

AnimationClipRef AnimationPlayer::clip(const std::string& n) const {
    auto it = clips_.find(n);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationPlayer::clip_names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : clips_) out.push_back(k);
    return out;
}

bool AnimationPlayer::play(const std::string& n, float speed) {
    if (!has_clip(n)) return false;
    current_ = n;
    // Backward play starts at the end. The pose is applied at once rather than on the next
    // advance().
    pos_ = speed < 0 ? clips_[n]->length : 0.0f;
    speed_ = speed;
    playing_ = true;
    clips_[n]->apply(anim_root(), pos_);
    return true;
}

void AnimationPlayer::stop() {
    playing_ = false;
}

void AnimationPlayer::seek(float t, bool apply_now) {
    // The time is not clamped here; sample() holds the first or last key outside the track's
    // range.
    pos_ = t;
    if (apply_now)
        if (auto c = clip(current_)) c->apply(anim_root(), pos_);
}

void AnimationPlayer::advance(double dt) {
    if (!playing_) return;
    auto c = clip(current_);
    if (!c) {
        playing_ = false;
        return;
    }
    float len = std::max(c->length, 0.0f);
    pos_ += float(dt) * speed_ * speed_scale;
    bool finished = false;
    if (c->loop && len > 0) {
        // fmod keeps the sign, so backward play needs the length added: with len 2, -0.5 becomes
        // 1.5.
        pos_ = std::fmod(pos_, len);
        if (pos_ < 0) pos_ += len;
    } else if (pos_ >= len || pos_ < 0) {
        // A looping clip of zero length also ends here, as there is nothing to wrap around.
        pos_ = std::clamp(pos_, 0.0f, len);
        finished = true;
    }
    c->apply(anim_root(), pos_);
    if (finished) {
        // State is settled and the name copied before the signal, so a handler may call play() and
        // have its new clip keep running.
        playing_ = false;
        std::string name = current_;
        animation_finished.emit(name);
    }
}

}  // namespace eng
