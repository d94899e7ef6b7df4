#pragma once
// A small line sketch under a side story's full dialogue: the arrangement the player's branch
// produced (Lin's pots, Copper's table, Awi's baskets, Post's shop sign, Mei's paintings) with
// short captions. Made anew at every rebuild of the conversation; keeps no state of its own
// and ignores the mouse.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/control.h"
#include "engine/ui/geometry.h"

namespace game {

// What the sketch draws with: the canvas in the game, a recorder in tests. Coordinates are in
// the sketch's own pixels.
class SketchPen {
  public:
    virtual ~SketchPen() = default;
    virtual void line(eng::Vec2 a, eng::Vec2 b, const eng::Color& c, float width) = 0;
    // A box in the interface kit's swatch style with this border.
    virtual void frame(const eng::Rect2& r, const eng::Color& border) = 0;
    // Text at size 14, left-aligned on the baseline point.
    virtual void caption(eng::Vec2 baseline, std::string_view text, const eng::Color& c) = 0;
    // An arc of a circle from angle `from` to `to` (radians, y down: 0 to pi is the lower half).
    virtual void arc(eng::Vec2 centre, float radius, float from, float to, int segments,
                     const eng::Color& c, float width) = 0;
    virtual void fill(const std::vector<eng::Vec2>& points, const eng::Color& c) = 0;
};

class BranchSketch : public eng::Control {
  public:
    using json = nlohmann::json;
    static constexpr float HEIGHT = 100.0f;
    static constexpr float FONT_SIZE = 14.0f;

    BranchSketch();

    std::string person;  // "lin", "copper", "awi", "post" or "mei"
    std::string branch;  // "", "A", "B" or "C"
    json facts = json::object();
    bool finished = false;
    eng::Color ink = eng::Color::hex("#d9c9a0");
    eng::Color muted = eng::Color::hex("#6e9482");

    // The caption naming a branch's arrangement, or the unsettled state before the choice.
    static std::string_view state_caption(std::string_view person, std::string_view branch);

    // Draws the sketch for a strip of this width.
    void paint(SketchPen& pen, float width) const;

    eng::Vec2 get_minimum_size() const override { return {0.0f, HEIGHT}; }
    void draw(eng::Canvas& canvas) override;
    void on_resized() override { queue_redraw(); }
};

}  // namespace game
