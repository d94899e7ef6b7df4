/*
 * Keeps the size, update mode and draw count of an off-screen view. mark_drawn() turns a ONCE view
 * into a DISABLED one, so the next should_draw() refuses it until the mode is set again.
 */
#include "engine/scene/sub_viewport.h"

#include "engine/render/renderer.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace eng {

SubViewport::SubViewport(std::string name) : Node(std::move(name)) {
    set_kind(NodeKind::SUB_VIEWPORT);
}

void SubViewport::exit_tree() {
    // Skipped when Renderer::of() gives null.
    if (Renderer* r = Renderer::of(tree())) r->view_left(this);
}

void SubViewport::set_size(glm::ivec2 s) {
    // Clamped per axis: a request for 0 by 9000 gives 1 by 8192.
    size_ = glm::clamp(s, glm::ivec2(1), glm::ivec2(8192));
}

Image SubViewport::get_image() const {
    // Nothing drawn yet, or headless: a blank picture of the view's size.
    if (frames_drawn_ == 0 || target_.resolved_framebuffer() == 0) return Image(size_.x, size_.y);
    return target_.read();
}

bool SubViewport::should_draw() const {
    switch (update_mode) {
        case UpdateMode::DISABLED:
            return false;
        case UpdateMode::ONCE:
            return true;
        case UpdateMode::WHEN_VISIBLE:
            return visible_hint;
        case UpdateMode::ALWAYS:
            return true;
    }
    return false;
}

void SubViewport::mark_drawn() {
    ++frames_drawn_;
    if (update_mode == UpdateMode::ONCE) update_mode = UpdateMode::DISABLED;
}

}  // namespace eng
