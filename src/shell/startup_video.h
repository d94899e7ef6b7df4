#pragma once
// The launch scene: the start-up film letterboxed on black above everything, every input
// swallowed, paused while the app is in the background, handing over to the boot scene
// exactly once when the film ends (a film that cannot be played counts as ended at once).
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/control.h"

namespace eng {
class ColorRect;
class FilmPlayer;
class TextureRect;
}  // namespace eng

namespace game {

class StartupVideo : public eng::CanvasLayer {
  public:
    static constexpr const char* FILM = "assets/video/startup.ogv";
    static constexpr int LAYER = 1100;
    static constexpr float FILM_W = 1280.0f, FILM_H = 720.0f;

    // `next` builds the scene that follows (the boot scene).
    explicit StartupVideo(std::function<std::unique_ptr<eng::Node>()> next,
                          std::string film = FILM);

    // Runs on each frame that shows a new picture of the film, after the film's own work (so
    // it has the longest while before the next picture is due): a place for work that is
    // better done before the next scene than in its first frame.
    std::function<void()> warm_up;

    bool completed = false;
    bool backgrounded = false;
    bool playback_finished = false;

    // The film's rectangle in a viewport of this size.
    static eng::Rect2 fit_rect(eng::Vec2 viewport);
    void fit_video(eng::Vec2 viewport);
    void finish();

    eng::FilmPlayer* film() const { return film_; }
    eng::TextureRect* picture() const { return picture_; }
    // How many times the hand-over ran (0 or 1).
    int handovers() const { return handovers_; }

    void ready() override;
    void process(double dt) override;
    void input(eng::InputEvent& ev) override;
    void unhandled_input(eng::InputEvent& ev) override { ev.handled = true; }

  private:
    void proceed();
    void on_background(bool away);

    std::function<std::unique_ptr<eng::Node>()> next_;
    std::string path_;
    eng::FilmPlayer* film_ = nullptr;
    eng::TextureRect* picture_ = nullptr;
    eng::ColorRect* backdrop_ = nullptr;
    int handovers_ = 0;
    int warmed_at_ = 0;  // the picture warm_up last ran after
    int resize_conn_ = 0;
};

}  // namespace game
