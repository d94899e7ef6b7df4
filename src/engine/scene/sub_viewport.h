#pragma once
// An off-screen view: a render target drawn from a camera inside it, with a world of its own
// or sharing the world it sits in. Its texture can go on 3D materials and interface controls.
#include <memory>

#include "engine/core/node.h"
#include "engine/render/render_target.h"

namespace eng {

struct Environment;

class SubViewport : public Node {
  public:
    enum class UpdateMode { DISABLED, ONCE, WHEN_VISIBLE, ALWAYS };

    explicit SubViewport(std::string name = "SubViewport");

    glm::ivec2 size() const { return size_; }
    void set_size(glm::ivec2 s);
    bool own_world() const { return own_world_; }
    void set_own_world(bool own) { own_world_ = own; }
    int msaa = 0;  // 0, 2 or 4
    bool transparent_bg = false;
    UpdateMode update_mode = UpdateMode::WHEN_VISIBLE;
    // WHEN_VISIBLE draws while this is set; whoever shows the texture keeps it current.
    bool visible_hint = true;
    // A view as large as the window that fills it: drawn straight into the window (before the
    // interface), its texture left as it was, so the window is not filled twice. Its
    // container then draws nothing.
    bool into_window = false;
    // A small picture shown in the interface: drawn at full scale with neither glow nor edge
    // smoothing, whatever its world's environment asks. A glow a quarter of a few hundred
    // pixels is a smear of texels, and each of those passes costs as much as the picture.
    bool plain_post = false;
    // Used when no WorldEnvironment sits in its own world.
    std::shared_ptr<Environment> environment;

    // A Texture view of the colour buffer (y flipped; the size follows the viewport).
    std::shared_ptr<Texture> texture() const { return target_.texture(); }
    // The picture as last drawn (blank before the first draw or headless).
    Image get_image() const;
    uint64_t frames_drawn() const { return frames_drawn_; }

    // Renderer side.
    bool should_draw() const;
    RenderTarget& target() { return target_; }
    void mark_drawn();
    void exit_tree() override;

  private:
    glm::ivec2 size_{512, 512};
    bool own_world_ = true;
    RenderTarget target_;
    uint64_t frames_drawn_ = 0;
};

}  // namespace eng
