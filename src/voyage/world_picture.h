#pragma once
// The world's picture in the window, drawn by the world's draw pass. While a page covers the
// world (the title menu, the settings book, an opaque page on the world's modal stack, or the
// catch show's veil), the world is drawn for a couple of frames more and its picture is
// then kept and shown again each frame instead of the whole harbour: what shows through the
// veil stands still, while the views of what covers it (the show's fish) go on drawing. A new
// window size, another world or a changed setting takes a new picture. The kept picture is
// laid under the interface by its draw pass; when the page's veil is the first thing drawn over
// it, the picture goes in with the veil laid in, made once per veil colour, and the veil itself
// is not drawn.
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

    // The draw pass's work for this frame: the world drawn, or its kept picture shown. When
    // the interface's pass follows in the same frame (`interface_follows`), a live world's
    // last pass lays the interface in itself (see eng::Ui::world_overlay).
    void draw(World& world, int w, int h, bool interface_follows = false);
    // Whether a page covers the world now.
    static bool covered(const World& world);
    // The catch show over the world, when it is up (its fish keeps moving over the still world).
    static eng::Node* show_over(const World& world);
    // The layer of the opaque page on top of the world's modal stack, null when none is open.
    static eng::Node* covering_layer(const World& world);
    // The last draw showed the kept picture.
    bool showed_still() const { return showed_still_; }
    // The last kept picture shown went in with the page's veil laid in.
    bool veil_laid_in() const;
    // Times a veil was laid into the kept picture (once per picture and veil colour).
    int veils_made() const;
    // The next covered frames draw the world again and keep a new picture.
    void refresh() { live_frames_ = 0; }

    // Covered frames drawn for real before the picture is kept: the first ones of a view can
    // still be settling (sky light, shadow maps, fades).
    static constexpr int LIVE_FRAMES = 2;

  private:
    struct Stills;
    // The kept picture goes to the interface's draw pass, which may come after this is gone.
    std::shared_ptr<Stills> stills_;
    eng::WeakRef<World> of_;
    int w_ = 0, h_ = 0;
    int live_frames_ = 0;  // covered frames drawn for real since the page came up
    bool kept_ = false;
    bool showed_still_ = false;
    struct Watch;
    std::shared_ptr<Watch> watch_;  // the settings' change signal marks the picture stale
};

}  // namespace game
