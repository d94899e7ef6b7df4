#pragma once
// The diary's turning leaf and its opening cover. The host lays this over its book rectangle
// (same size and scale); while an animation runs it is shown and swallows the pointer, so
// nothing under it can be pressed. The leaf's front is a picture of the old page when the host
// has one, else plain paper.
#include <memory>

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace eng {
class Font;
}

namespace game {

class StoryPageTurn : public eng::Control {
  public:
    StoryPageTurn();

    double progress = 0.0;
    bool opening = false;
    bool backwards = false;
    // The old page: a picture and the part of it (fractions) the book rectangle covered.
    eng::TextureRef snapshot;
    eng::Rect2 snapshot_region{0.0f, 0.0f, 1.0f, 1.0f};
    // The opened book, drawn off-screen by the host while the cover opens (whole picture).
    eng::TextureRef opening_snapshot;
    eng::TextureRef paper;
    eng::TextureRef leather;
    std::shared_ptr<eng::Font> font;

    eng::Signal<double> opening_progress;
    eng::Signal<> animation_finished;

    void play(bool cover, bool reverse, eng::TextureRef page = nullptr,
              eng::Rect2 region = eng::Rect2(0.0f, 0.0f, 1.0f, 1.0f));
    void cancel();
    bool running() const { return running_; }

    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;

  private:
    void draw_leaf(eng::Canvas& canvas);
    void draw_cover(eng::Canvas& canvas);
    double elapsed_ = 0.0;
    bool running_ = false;
};

}  // namespace game
