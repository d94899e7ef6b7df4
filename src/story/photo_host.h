#pragma once
// What a diary page offers the photo corner: two areas under its text (the card's slot and the
// invitation's row), a layer over the whole page for the enlarged photo, the key of the photo
// the page is about, and a few of its own operations. The plain letter page is one host; the
// leather book is another.
#include <functional>
#include <string>

namespace eng {
class Button;
class Control;
}  // namespace eng

namespace game {

class World;

class PhotoHost {
  public:
    virtual ~PhotoHost() = default;
    virtual eng::Control* photo_slot() = 0;
    virtual eng::Control* photo_actions() = 0;
    // The control the overlay covers (the whole page).
    virtual eng::Control* photo_layer() = 0;
    // The photo key of the page shown ("" when the page has none).
    virtual std::string photo_key() const = 0;
    virtual bool photo_host_shown() const = 0;
    virtual bool photo_page_turning() const { return false; }
    // The page's height in its own units, whatever the window's scale.
    virtual float photo_logical_height() const = 0;
    virtual void set_photo_status(const std::string& text) = 0;
    virtual void rebuild_photo_page() = 0;
    virtual World* photo_world() const = 0;

    // Set by the photo corner: lays it out for the page (the host calls it after each
    // rebuild), and closes an open overlay, answering whether there was one (Esc asks it
    // before it closes the page).
    std::function<void()> layout_photos;
    std::function<bool()> close_photo_overlay;
    // Whether the photo rules allow a photograph for the key now.
    std::function<bool(const std::string&)> photo_allowed;
    // Opens the overlay for a photo key, as the card or the invitation would.
    std::function<void(const std::string&)> open_photo_overlay;
    // Whether the overlay covers the page: the page's own keys then do nothing.
    std::function<bool()> photo_overlay_open;
};

}  // namespace game
