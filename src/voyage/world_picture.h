#pragma once
// The world's picture in the window, drawn by the world's draw pass. While a page covers the
// world (the title menu, the settings book, an opaque page on the world's modal stack, or the
// catch show's veil), the world is drawn for a couple of frames more and its picture is
// then kept and shown again each frame instead of the whole harbour: what shows through the
// veil stands still, while the views of what covers it (the show's fish) go on drawing. A new
// window size, another world or a changed setting takes a new picture.
#include <cstdint>
#include <memory>

#include "engine/core/node.h"
#include "engine/render/render_target.h"

namespace game {

class World;

class WorldPicture {
  public:
    WorldPicture();
    ~WorldPicture();
    WorldPicture(const WorldPicture&) = delete;
    WorldPicture& operator=(const WorldPicture&) = delete;

    // The draw pass's work for this frame: the world drawn, or its kept picture shown.
    void draw(World& world, int w, int h);
    // Whether a page covers the world now.
    static bool covered(const World& world);
    // The catch show over the world, when it is up (its fish keeps moving over the still world).
    static eng::Node* show_over(const World& world);
    // The layer of the opaque page on top of the world's modal stack, null when none is open.
    static eng::Node* covering_layer(const World& world);
    // The last draw showed the kept picture.
    bool showed_still() const { return showed_still_; }
    // The next covered frames draw the world again and keep a new picture.
    void refresh() { live_frames_ = 0; }

    // Covered frames drawn for real before the picture is kept: the first ones of a view can
    // still be settling (sky light, shadow maps, fades).
    static constexpr int LIVE_FRAMES = 2;

  private:
    eng::RenderTarget still_;
    eng::WeakRef<World> of_;
    int w_ = 0, h_ = 0;
    int live_frames_ = 0;  // covered frames drawn for real since the page came up
    bool kept_ = false;
    bool showed_still_ = false;
    struct Watch;
    std::shared_ptr<Watch> watch_;  // the settings' change signal marks the picture stale
};

}  // namespace game
