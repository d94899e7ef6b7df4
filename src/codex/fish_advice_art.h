#pragma once
// The advice card's kit: its line icons (generated pictures), flat boxes, labels, icon buttons,
// and the drawn backdrop behind the portrait.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"
#include "engine/ui/style_box.h"

namespace eng {
class Button;
class Label;
class TextureRect;
}  // namespace eng

namespace game::FishAdviceArt {

// The icon of `id` from the library of `from`'s tree; an id without a drawing is "info".
eng::TextureRef icon(const eng::Node* from, const std::string& id);
std::shared_ptr<eng::StyleBoxFlat> box(const eng::Color& fill, const eng::Color& border,
                                       float radius = 14.0f, float margin = 12.0f);
eng::Label* label(eng::Node* parent, const std::string& text, int pixels = 18,
                  const eng::Color& color = eng::Color::hex("#e8efe9"));
eng::TextureRect* picture(eng::Node* parent, const std::string& id, float extent = 36.0f);
// An icon button: 48 x 48 without text, else (50 + 18 per character) x 48; no keyboard focus.
eng::Button* button(eng::Node* parent, const std::string& id, const std::string& text,
                    std::function<void()> action, bool primary = false);
// Gives the icons of the kit's buttons and pictures under `root` their pictures from the
// library of root's tree (the controls are made before the card enters it).
void load_icons(eng::Node& root);
// Restyles a button as primary (gold) or ordinary (dark teal).
void style_button(eng::Button* b, bool primary);

// The picture's non-transparent bounds grown by `grow` px on each side and kept inside it
// (the whole picture when nothing in it is opaque).
eng::Rect2 opaque_bounds(const eng::Image& img, int grow = 8);

// A picture drawn cropped to `region` (in texture pixels), fitted into the control, aspect kept.
class Portrait : public eng::Control {
  public:
    Portrait();
    eng::TextureRef texture;
    eng::Rect2 region;
    // Shows the picture at `path` (a library path) cropped to its opaque part.
    void show_picture(const eng::TextureRef& tex, const std::string& path);
    void draw(eng::Canvas& c) override;
};

// The layer behind the portrait: rings, waves and sparkles in the accent, and a rainbow ring
// for the shiny form.
class Backdrop : public eng::Control {
  public:
    Backdrop();
    eng::Color accent = eng::Color::hex("#70ceb7");
    bool shiny = false;
    void draw(eng::Canvas& c) override;
};

}  // namespace game::FishAdviceArt
