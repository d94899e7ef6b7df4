/*
 * Plays a film in a letterboxed picture and then changes to the next scene. ready sizes the
 * picture, connects the film's end to finish and starts playback; process copies the film's
 * current texture to the picture and runs warm_up after new frames. The end of the film, a failed
 * open and the return from the background all meet in finish, where the three public flags decide
 * whether proceed may run. proceed starts the music and queues the scene change.
 */
#include "shell/startup_video.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "engine/video/film_player.h"
#include "shell/background_music.h"

namespace game {

StartupVideo::StartupVideo(std::function<std::unique_ptr<eng::Node>()> next, std::string film)
    : eng::CanvasLayer(LAYER, "startup_video"), next_(std::move(next)), path_(std::move(film)) {
    set_process_mode(ProcessMode::ALWAYS);
    auto back = std::make_unique<eng::ColorRect>(eng::Color(0, 0, 0, 1), "Backdrop");
    back->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    backdrop_ = adopt(std::move(back));
    auto pic = std::make_unique<eng::TextureRect>(nullptr, "LaunchFilm");
    pic->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    pic->stretch = eng::TextureRect::Stretch::SCALE;
    pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    picture_ = adopt(std::move(pic));
    film_ = add_child<eng::FilmPlayer>("FilmPlayer");
    // The film decodes before this scene looks for its picture, so a frame shows the frame
    // decoded for it.
    film_->set_process_priority(-1);
}

eng::Rect2 StartupVideo::fit_rect(eng::Vec2 vp) {
    // The smaller ratio makes the whole film fit. A viewport of 1600 x 720 gives ratios 1.25 and
    // 1, so the film stays 1280 x 720 and starts at x 160, with bars left and right.
    const float f = std::min(vp.x / FILM_W, vp.y / FILM_H);
    const eng::Vec2 size(FILM_W * f, FILM_H * f);
    return eng::Rect2((vp - size) * 0.5f, size);
}

void StartupVideo::fit_video(eng::Vec2 viewport) {
    const eng::Rect2 r = fit_rect(viewport);
    picture_->set_anchors_preset(eng::LayoutPreset::TOP_LEFT);
    picture_->set_position(r.position);
    picture_->set_size(r.size);
}

void StartupVideo::ready() {
    eng::Ui* ui = eng::Ui::of(tree());
    if (ui) {
        fit_video(ui->viewport_size());
        // Keeps the film fitted when the window changes size or the device is turned.
        resize_conn_ = ui->viewport_resized.connect(this, [this](eng::Vec2 s) { fit_video(s); });
    } else {
        fit_video({FILM_W, FILM_H});
    }
    film_->finished.connect(this, [this] { finish(); });
    if (!film_->open(path_)) {
        // Nothing to show: the film counts as ended now rather than leaving a black screen.
        finish();
        return;
    }
    film_->play();
}

void StartupVideo::process(double) {
    if (film_ && picture_->texture() != film_->texture()) picture_->set_texture(film_->texture());
    // warmed_at_ starts at 0, so nothing runs before the first frame, and a frame that stays up
    // for several process calls counts once.
    if (warm_up && !completed && film_ && film_->frames_shown() > warmed_at_) {
        warmed_at_ = film_->frames_shown();
        warm_up();
    }
}

void StartupVideo::input(eng::InputEvent& ev) {
    if (ev.type == eng::InputEvent::Type::APP) {
        using N = eng::InputEvent::Notice;
        if (ev.notice == N::FOCUS_LOST || ev.notice == N::PAUSED) on_background(true);
        if (ev.notice == N::FOCUS_GAINED || ev.notice == N::RESUMED) on_background(false);
    }
    ev.handled = true;
}

void StartupVideo::on_background(bool away) {
    // After the hand-over the film is no longer paused or resumed.
    if (completed) return;
    backgrounded = away;
    film_->set_paused(away);
    // A film that ended while the app was away only left playback_finished set, so the hand-over
    // is made up for here.
    if (!away && playback_finished) finish();
}

void StartupVideo::finish() {
    // Set before the test below, since on_background relies on it when the app returns.
    playback_finished = true;
    if (completed || backgrounded) return;
    // Set before proceed, so a further call of finish stops at the test above.
    completed = true;
    proceed();
}

void StartupVideo::proceed() {
    ++handovers_;
    eng::SceneTree* t = tree();
    if (!t) return;
    if (auto* music = t->service_as<BackgroundMusic>(BackgroundMusic::SERVICE_NAME))
        music->start_music();
    // The music has started by now even when there is no scene to go to.
    if (!next_) return;
    auto next = next_;
    // Deferred because finish can run inside ready or a signal of the film. The closure holds the
    // tree and its own copy of the function, not this node, which the scene change may remove.
    t->call_deferred([t, next] {
        std::string err = t->change_scene(next);
        if (!err.empty()) eng::log_error("Cannot leave the launch film: %s", err);
    });
}

}  // namespace game
