/*
 * Takes screenshots and records video with sound from a second, interface-free view of the world,
 * and offers a free camera to frame them. A capture takes three steps: take_photo() or a due video
 * frame raises a request, request_image() copies the current camera to clean_view for a single
 * draw, and after_draw() reads the image back and writes it. frame_pending ties the last two
 * together, so one draw is under way at a time and may serve a photo and a video frame at once.
 * elapsed is the clock of a recording: both the number of frames and the sound taken are measured
 * against it. open_view() and close_view() are a pair, the second putting back the camera, the
 * mouse mode and the layers that the first saved.
 */
#include "photo/photo_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/os.h"
#include "engine/audio/audio_service.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/input/sdl_events.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "photo/photo_album.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/sailing_ui_art.h"
#include "shell/trade_art.h"
#include "world/world.h"

namespace game {

namespace {

// Codes move_free_camera() hands to GameSettings::down(). They work in opposite pairs, so holding
// both of a pair cancels out.
constexpr int CMD_FORWARD = 87, CMD_BACK = 83, CMD_LEFT = 65, CMD_RIGHT = 68;
constexpr int CMD_UP = 69, CMD_DOWN = 81;
constexpr const char* TOO_SHORT = "录像太短，请等画面开始录制后再停止";
constexpr const char* LIMIT_REACHED = "录像已结束：达到单段容量限制或磁盘写入失败 · ";
constexpr const char* NOT_READY = "截图失败：画面尚未就绪";
constexpr const char* RESOLUTION_TIP =
    "录像为 AVI，含游戏声音；帧率不足时补帧保持声画时长，单段最多 90 秒。截图使用所选分辨率，"
    "不含界面。";

}  // namespace

// While the game stands paused the layer stands still, but the mixer goes on filling the
// recording's capture buffer: this node runs through pauses and throws that sound away, so
// the recording goes on in step when play resumes.
class PhotoPauseWatch : public eng::Node {
  public:
    explicit PhotoPauseWatch(PhotoCamera& owner) : eng::Node("PhotoPauseWatch"), owner_(owner) {
        set_process_mode(ProcessMode::ALWAYS);
    }
    void process(double) override {
        eng::SceneTree* t = tree();
        // elapsed does not grow in a pause either, so sound kept from it would have no recorded
        // time to belong to.
        if (t && t->paused && owner_.recording && owner_.capture) owner_.capture->clear();
    }

  private:
    PhotoCamera& owner_;
};

PhotoCamera::PhotoCamera() : eng::CanvasLayer(LAYER, "PhotoCamera") {
    set_process_priority(200);
}

PhotoCamera::~PhotoCamera() {
    // Still set only when exit_tree() has not removed the pass; its callback holds this and must
    // not outlive the object.
    if (draw_pass_ >= 0 && pass_app_) pass_app_->remove_draw_pass(draw_pass_);
}

// The colons of the time become dashes because some file systems refuse them in names. ms is
// written without padding, so "_999" and "_1000" sort wrongly as text; PhotoAlbum::older()
// compares them as numbers and depends on this shape.
std::string PhotoCamera::capture_name(const eng::DateTime& d, uint64_t ms,
                                      const std::string& extension) {
    std::string when = eng::datetime_text(d, 'T');
    std::replace(when.begin(), when.end(), ':', '-');
    return "澪舟_" + when + "_" + std::to_string(ms) + extension;
}

std::string PhotoCamera::choose_directory(const std::string& pictures, const std::string& data,
                                          bool android) {
    // The game's own data folder is used on Android and wherever the pictures folder is unknown or
    // does not exist; open_folder(), take_photo() and toggle_record() create the result when it is
    // needed.
    if (android || pictures.empty() || !eng::files::is_dir(pictures))
        return eng::files::join(data, "captures");
    return eng::files::join(pictures, "澪舟");
}

// The name holds the present time, so two calls can differ: a caller that needs the path again
// keeps the result or asks the recorder.
std::string PhotoCamera::path_for(const std::string& extension) const {
    return eng::files::join(directory,
                            capture_name(eng::local_datetime(), eng::ticks_msec(), extension));
}

bool PhotoCamera::touch() const { return MobileControls::touch_mode(this); }

void PhotoCamera::setup(World& w, Host host) {
    world = &w;
    host_ = std::move(host);
#ifdef __ANDROID__
    const bool android = true;
#else
    const bool android = false;
#endif
    directory = choose_directory(eng::files::pictures_dir(), eng::files::data_dir(), android);
    // A recording a killed game left under its temporary name.
    if (eng::files::is_dir(directory))
        eng::files::remove_stale_temporaries(directory, eng::files::process_start_ns(), false);
    // A check set before setup() is kept. The default asks the app at each call, not once here.
    if (!headless)
        headless = [this] {
            eng::App* app = eng::App::of(this);
            return !app || app->headless() || !app->has_gl();
        };

    // Both cameras and the viewport hang under the world, not under this layer; being top level,
    // the cameras take their transforms as world positions.
    free_view = w.add_child<eng::Camera3D>("FreePhotoView");
    free_view->near = 0.15f;
    free_view->set_top_level(true);
    clean_view = w.add_child<eng::SubViewport>("CleanCaptureViewport");
    // The viewport shows the world it sits in, not one of its own. It stays disabled until
    // request_image() asks for a single draw, so it costs no second rendering while nothing is
    // captured.
    clean_view->set_own_world(false);
    clean_view->set_size({1280, 720});
    clean_view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    output_camera = clean_view->add_child<eng::Camera3D>("OutputCamera");
    output_camera->set_top_level(true);
    output_camera->make_current();
    add_child<PhotoPauseWatch>(*this);

    const bool t = touch();
    const eng::ThemeRef& theme = TradeArt::theme();
    auto* box = add_child<eng::PanelContainer>("PhotoPanel");
    box->set_theme(theme);
    panel = box;
    auto* rows = box->add_child<eng::VBoxContainer>("PhotoRows");
    rows->set_separation(6);
    auto* buttons = rows->add_child<eng::HBoxContainer>("PhotoButtons");
    buttons->set_separation(6);
    buttons->set_alignment(eng::BoxContainer::Alignment::CENTER);
    // t and theme are captured by reference, which holds only because this helper is used inside
    // setup() alone.
    auto button = [&](const char* name, const char* icon, std::function<void()> fn) {
        auto* b = buttons->add_child<eng::Button>("", name);
        b->set_theme(theme);
        b->set_icon(SailingUiArt::icon(icon));
        b->set_icon_max_width(t ? 30 : 22);
        b->set_focus_mode(eng::Control::FocusMode::NONE);
        b->set_custom_minimum_size(eng::Vec2(0.0f, t ? 48.0f : 38.0f));
        b->pressed.connect(this, std::move(fn));
        return b;
    };
    // These two get their captions from refresh_labels(), as they change with the key bindings and
    // the recording state; the other three are fixed.
    photo_button = button("PhotoShot", "camera", [this] { take_photo(); });
    record_button = button("PhotoRecord", "record", [this] { toggle_record(); });
    button("PhotoReset", "reset_view", [this] { reset_view(); })->set_text("复位");
    button("PhotoAlbum", "album", [this] { open_folder(); })->set_text("相册");
    button("PhotoExit", "close", [this] { close_view(); })->set_text(t ? "退出" : "退出 Esc");

    auto* optics = rows->add_child<eng::HBoxContainer>("PhotoOptics");
    optics->set_separation(8);
    auto* fov_label = optics->add_child<eng::Label>("视角");
    fov_label->set_theme(theme);
    fov_slider = optics->add_child<eng::HSlider>("PhotoFov");
    fov_slider->set_theme(theme);
    // set_fov() repeats the limits 25 and 100 for the case without a slider; change both together.
    fov_slider->set_min(25.0);
    fov_slider->set_max(100.0);
    fov_slider->set_step(1.0);
    fov_slider->set_value(55.0);
    fov_slider->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    fov_slider->set_custom_minimum_size(eng::Vec2(180.0f, 24.0f));
    fov_slider->value_changed.connect(this, [this](double v) {
        if (free_view) free_view->fov = float(v);
    });
    resolution = optics->add_child<eng::OptionButton>("PhotoResolution");
    resolution->set_theme(theme);
    // The order matters: take_photo() and toggle_record() read index 1 as 1920x1080 and anything
    // else as 1280x720.
    resolution->add_item("720p · 24 帧", 0);
    resolution->add_item("1080p · 24 帧", 1);
    resolution->select(0);
    resolution->set_tooltip_text(RESOLUTION_TIP);
    resolution->set_focus_mode(eng::Control::FocusMode::NONE);
    hint = rows->add_child<eng::Label>(t ? "单指拖动转向 · 双指缩放 · 点截图保存"
                                         : "右键转向 · WASD 平移 · Q/E 升降 · Shift 加速 · 滚轮变焦");
    hint->set_theme(theme);
    hint->set_horizontal_alignment(eng::HAlign::CENTER);
    hint->set_autowrap(true);
    panel->hide();

    notice = add_child<eng::Label>("");
    notice->set_name("PhotoNotice");
    notice->set_font_size(t ? 22 : 18);
    notice->set_font_color(SailingUiArt::INK);
    notice->set_shadow(eng::Color(0.0f, 0.0f, 0.0f, 0.85f), eng::Vec2(1.0f, 2.0f));
    notice->set_horizontal_alignment(eng::HAlign::CENTER);
    notice->set_autowrap(true);
    // The notice lies over the game, so it must let clicks through.
    notice->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    notice->hide();

    if (GameSettings* s = GameSettings::find(&w))
        settings_conn_ = s->changed.connect(this, [this] { refresh_labels(); });
    if (eng::App* app = eng::App::of(&w)) {
        // Read back after the world and the interface are drawn, before a capture pass.
        pass_app_ = app;
        draw_pass_ = app->add_draw_pass(900, [this](int, int) { after_draw(); });
    }
    if (eng::SceneTree* tr = tree())
        if (eng::Ui* ui = eng::Ui::of(tr)) ui->viewport_resized.connect(this, [this](eng::Vec2) { layout(); });
    // Captions first, because layout() measures the panel's minimum size with them in place.
    refresh_labels();
    layout();
}

// Runs whenever the settings change or a recording starts or ends. Without settings the keys show
// as unbound.
void PhotoCamera::refresh_labels() {
    if (!photo_button || !record_button) return;
    GameSettings* s = world ? GameSettings::find(world) : nullptr;
    auto key = [&](int code) { return s ? s->key_name(code) : std::string(GameSettings::UNBOUND); };
    if (touch()) {
        photo_button->set_text("截图");
        record_button->set_text(recording ? "停止录像" : "录像");
    } else {
        photo_button->set_text("截图 " + key(eng::key::F12));
        record_button->set_text((recording ? "停止 " : "录像 ") + key(eng::key::F10));
    }
}

void PhotoCamera::layout() {
    eng::SceneTree* tr = tree();
    eng::Ui* ui = tr ? eng::Ui::find(tr) : nullptr;
    const eng::Vec2 view = ui ? ui->viewport_size() : eng::Vec2(1280.0f, 720.0f);
    if (panel) {
        // The panel wants 660 but leaves 24 free on a narrow view: 1280 gives 660, 600 gives 576.
        const float width = std::min(660.0f, std::max(view.x - 24.0f, 200.0f));
        // The width is set before measuring because the hint wraps, so its height depends on it.
        // If the content needs more, the panel grows up to the full view: with a view of 600 and a
        // minimum of 700 it becomes 600 wide.
        panel->set_size(eng::Vec2(width, 0.0f));
        const eng::Vec2 min = panel->combined_minimum_size();
        const float w = std::max(width, std::min(min.x, view.x));
        panel->set_size(eng::Vec2(w, min.y));
        panel->set_position(eng::Vec2(std::round((view.x - w) * 0.5f), touch() ? 24.0f : 16.0f));
    }
    if (notice) {
        const float w = std::min(view.x - 40.0f, 900.0f);
        notice->set_size(eng::Vec2(w, 0.0f));
        const float h = notice->combined_minimum_size().y;
        // Counted from the bottom edge: a 30 high notice in a 720 high touch view starts at 540.
        // If the lower controls begin at 500, the line below lifts it to 500 - 30 - 12 = 458.
        float y = view.y - h - (touch() ? 150.0f : 96.0f);
        // Above the touch buttons that reach higher than that, not under them.
        if (const MobileControls* m = touch() ? MobileControls::of(this) : nullptr)
            y = std::min(y, m->lower_controls_top(view.y) - h - 12.0f);
        notice->set_position(eng::Vec2(std::round((view.x - w) * 0.5f), std::round(y)));
    }
}

void PhotoCamera::message(const std::string& text) {
    if (!notice) return;
    notice->set_text(text);
    notice->show();
    notice_time = NOTICE_SECONDS;
    // A new text can wrap to another number of lines, so the notice is placed again.
    layout();
}

// Whether a capture or the free view may start from normal play. open_view() raises menu_active
// itself, so take_photo() and toggle_record() test active first and ask this only outside the
// view.
bool PhotoCamera::available() const {
    if (!world) return false;
    eng::SceneTree* t = tree();
    if (t && t->paused) return false;
    // A world that has not set the flag yet counts as having a menu open.
    if (!world->has_meta("menu_active") || world->get_meta_as<bool>("menu_active", true)) return false;
    if (host_.busy && host_.busy()) return false;
    if (host_.opening_running && host_.opening_running()) return false;
    return true;
}

// Returns whichever camera is current, which is free_view while the view is open; that is how
// captures follow the free camera without a case of their own.
eng::Camera3D* PhotoCamera::main_camera() const {
    eng::SceneTree* t = tree();
    return t ? eng::Camera3D::find_current(t->root()) : nullptr;
}

glm::ivec2 PhotoCamera::capture_size() const {
    return clean_view ? clean_view->size() : glm::ivec2(1280, 720);
}

// The slider's value is read back instead of using degrees, so camera and slider agree on range
// and step. The assignment here does not depend on value_changed being emitted.
void PhotoCamera::set_fov(double degrees) {
    if (fov_slider) {
        fov_slider->set_value(degrees);
        if (free_view) free_view->fov = float(fov_slider->value());
    } else if (free_view) {
        free_view->fov = float(std::clamp(degrees, 25.0, 100.0));
    }
}

// Walks the whole world with its own stack and notes each layer's visibility before hiding it.
// This layer is skipped so that the panel and the notice stay. A second call before close_view()
// would overwrite the notes with the hidden state; open_view() prevents that by closing when
// already active.
void PhotoCamera::hide_world_layers() {
    std::vector<eng::Node*> stack = {world};
    while (!stack.empty()) {
        eng::Node* n = stack.back();
        stack.pop_back();
        if (auto* layer = dynamic_cast<eng::CanvasLayer*>(n); layer && layer != this) {
            preserved_layers[layer] = layer->is_visible();
            layer->hide();
        }
        for (const auto& c : n->children()) stack.push_back(c.get());
    }
}

// Works as a switch: called while open, it closes the view. All refusals come before the first
// change, so a refused call leaves the world as it was.
void PhotoCamera::open_view() {
    if (active) {
        close_view();
        return;
    }
    if (!world || !free_view) return;
    if (!available()) {
        message("先关闭当前菜单，再打开相机");
        return;
    }
    if (world->fishing || (host_.rig_returning && host_.rig_returning()) ||
        world->showcase_timer > 0.0) {
        message("自由取景请先退出垂钓 · 钓鱼中可用 F12 截图 / F10 录像");
        return;
    }
    // Asked before free_view becomes current, or it would find free_view itself. The reference is
    // weak because the camera may be freed while the view is open.
    eng::Camera3D* cam = main_camera();
    saved_camera_ = eng::WeakRef<eng::Camera3D>(cam);
    saved_mouse_ = int(eng::mouse_mode());
    if (cam) {
        free_view->set_global_transform(cam->global_transform());
        free_view->fov = cam->fov;
        free_view->cull_mask = cam->cull_mask;
        free_view->far = cam->far;
        const glm::vec3 r = free_view->rotation();
        // The pitch stops at 1.5 radians, about 86 degrees, just short of straight up or down,
        // where yaw and roll would become indistinguishable.
        pitch_ = std::clamp(r.x, -1.5f, 1.5f);
        yaw_ = r.y;
    }
    // The centre of the sphere that move_free_camera() keeps the camera in.
    start_point = world->boat_position();
    // Brings the copied angle into the slider's range and moves the slider to it.
    set_fov(free_view->fov);
    free_view->make_current();
    // The boat waits where it is.
    world->set_boat_velocity(glm::vec3(0.0f));
    world->speed = 0.0;
    world->dragging = false;
    world->set_flag("photo_active", true);
    world->set_flag("menu_active", true);
    active = true;
    eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    hide_world_layers();
    panel->show();
    layout();
}

void PhotoCamera::close_view() {
    // closing_ turns away a nested call made while the steps below are running.
    if (!active || closing_) return;
    closing_ = true;
    if (album) album->hide();
    // A recording ends with the view, even one started before the view was opened.
    stop_record();
    active = false;
    orbiting = false;
    panel->hide();
    photo_touches.clear();
    photo_span = 0.0f;
    world->set_flag("photo_active", false);
    world->set_flag("menu_active", false);
    for (auto& [layer, visible] : preserved_layers) {
        // Only layers still in the world: one freed since is not touched.
        bool alive = false;
        // The stored pointer is only compared until the walk has met it in the tree, so a freed
        // layer is never dereferenced.
        std::vector<eng::Node*> stack = {world};
        while (!stack.empty() && !alive) {
            eng::Node* n = stack.back();
            stack.pop_back();
            alive = n == layer;
            for (const auto& c : n->children()) stack.push_back(c.get());
        }
        if (alive) layer->set_visible(visible);
    }
    preserved_layers.clear();
    // If the earlier camera is gone, free_view at least gives up being current.
    if (eng::Camera3D* cam = saved_camera_.get()) cam->make_current();
    else free_view->clear_current();
    saved_camera_ = {};
    world->update_camera(0.0);
    eng::set_mouse_mode(eng::MouseMode(saved_mouse_));
    // Keys still held from the free camera do not drive the boat.
    if (GameSettings* s = GameSettings::find(world)) s->rebuild_actions();
    closing_ = false;
}

// Uses the saved camera's present transform, not a copy from the opening. With the view closed the
// reference is empty and nothing happens.
void PhotoCamera::reset_view() {
    eng::Camera3D* cam = saved_camera_.get();
    if (!cam || !free_view) return;
    free_view->set_global_transform(cam->global_transform());
    const glm::vec3 r = free_view->rotation();
    pitch_ = std::clamp(r.x, -1.5f, 1.5f);
    yaw_ = r.y;
    set_fov(cam->fov);
}

void PhotoCamera::open_folder() {
    // The folder is created first, so the button also works before the first capture.
    if (std::string err = eng::files::make_dirs(directory); !err.empty()) {
        message("相册目录无法写入");
        return;
    }
    // Touch devices get the built-in album, created at first use and kept as a child; elsewhere
    // the host's opener, if set, comes before the system's.
    if (touch()) {
        if (!album) album = add_child<PhotoAlbum>();
        album->open(directory);
        return;
    }
    const bool opened = host_.open_folder ? host_.open_folder(directory)
                                          : eng::os::open_folder(directory);
    if (!opened) message("无法打开相册目录：" + directory);
}

// Only places the request. request_image() has it drawn and after_draw() writes the file, so
// success or failure is reported later.
void PhotoCamera::take_photo() {
    if (!active && !available()) {
        message("先关闭菜单再截图");
        return;
    }
    if (screenshot_pending) return;
    if (!eng::files::make_dirs(directory).empty()) {
        message("相册目录无法写入");
        return;
    }
    // During a recording the size stays as it is, since the video was started with it; the photo
    // then has the video's resolution.
    if (!recording) {
        clean_view->set_size(resolution && resolution->selected() == 1 ? glm::ivec2(1920, 1080)
                                                                       : glm::ivec2(1280, 720));
    }
    screenshot_pending = true;
}

void PhotoCamera::toggle_record() {
    // Stopping comes before all checks, so a recording can be ended while a menu is open.
    if (recording) {
        stop_record();
        return;
    }
    if (!active && !available()) {
        message("先关闭菜单再录像");
        return;
    }
    if (headless && headless()) {
        message("无画面输出，不能录像");
        return;
    }
    if (!eng::files::make_dirs(directory).empty()) {
        message("录像目录无法写入");
        return;
    }
    // The size must be set before start(), which receives it for the whole file.
    clean_view->set_size(resolution && resolution->selected() == 1 ? glm::ivec2(1920, 1080)
                                                                   : glm::ivec2(1280, 720));
    recorder = std::make_unique<eng::CaptureAvi>();
    if (std::string err = recorder->start(path_for(".avi"), clean_view->size()); !err.empty()) {
        eng::log_error("photo: cannot start a recording: %s", err);
        recorder.reset();
        message("录像创建失败：" + err);
        return;
    }
    capture = std::make_shared<eng::AudioCapture>(2.0);
    // The rate used when there is no audio engine; the recording then goes on without captured
    // sound.
    double rate = 48000.0;
    if (eng::AudioEngine* audio = eng::AudioService::of(this)) {
        audio->add_capture(capture);
        rate = audio->mix_rate();
    }
    sound.reset(rate);
    elapsed = 0.0;
    recording = true;
    // Locked until stop_record(), as the chosen size no longer applies to the running video.
    if (resolution) resolution->set_disabled(true);
    refresh_labels();
    message("● 录像中 · F10 停止 · 不含界面");
}

// Can be called at any time; without a recording it does nothing. The flag falls first, so a
// further call returns at once.
void PhotoCamera::stop_record() {
    if (!recording) return;
    recording = false;
    if (resolution) resolution->set_disabled(false);
    // A photo still waiting keeps its draw; otherwise the outstanding one is called off.
    if (!screenshot_pending) {
        frame_pending = false;
        if (clean_view) clean_view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    }
    if (capture) {
        // The mixer lets go of the capture before the pointer held here is dropped.
        if (eng::AudioEngine* audio = eng::AudioService::of(this)) audio->remove_capture(capture.get());
        capture.reset();
    }
    sound.reset(sound.capture_rate());
    if (!recorder) return;
    last_file = recorder->path();
    const std::string err = recorder->finish();
    refresh_labels();
    // A file without a single frame is removed. A write error takes precedence and is reported
    // below, with the file left in place.
    if (recorder->frames() == 0 && err.empty()) {
        eng::files::remove_file(last_file);
        last_file.clear();
        message(TOO_SHORT);
        return;
    }
    if (err.empty()) {
        message("已保存录像：" + last_file);
    } else {
        eng::log_error("photo: recording not finished: %s", err);
        message("录像写入失败：" + err);
    }
}

// The player's master volume and mute as a factor for the recorded sound; 1 without an audio
// engine.
float PhotoCamera::master_gain() const {
    eng::AudioEngine* audio = eng::AudioService::of(this);
    if (!audio) return 1.0f;
    return CaptureSound::master_gain(audio->master_volume_db(), audio->master_muted());
}

// Called from frame_update() and again just before frames are written, so the capture buffer is
// emptied regularly and the newest sound is at hand.
void PhotoCamera::drain_sound() {
    if (capture) sound.take(capture->take(), elapsed);
}

void PhotoCamera::request_image() {
    if (frame_pending) return;
    // A frame is due once elapsed passes the next 24th of a second: at 0.04 s the product is 0.96
    // and none is due, at 0.05 s it is 1.2 and the first one is.
    const bool frame_due =
        recording && recorder && recorder->frames() < int(std::floor(elapsed * 24.0));
    if (!screenshot_pending && !frame_due) return;
    eng::Camera3D* cam = main_camera();
    // Without a camera the photo request stays raised and is tried again on the next run.
    if (!cam || !output_camera || !clean_view) return;
    output_camera->set_global_transform(cam->global_transform());
    output_camera->copy_lens(*cam);
    output_camera->cull_mask = cam->cull_mask;
    output_camera->environment = cam->environment;
    // after_draw() compares against this count to tell a fresh image from one left by an earlier
    // draw.
    drawn_before_ = clean_view->frames_drawn();
    clean_view->update_mode = eng::SubViewport::UpdateMode::ONCE;
    frame_pending = true;
}

void PhotoCamera::move_free_camera(double delta) {
    GameSettings* s = GameSettings::find(world);
    auto held = [&](int cmd) { return s && s->down(cmd) ? 1.0f : 0.0f; };
    // Sideways and forward movement follow the camera's own axes, with forward along -z; rise is
    // added after the rotation and so stays vertical however the camera is tilted.
    const glm::vec3 axis(held(CMD_RIGHT) - held(CMD_LEFT), 0.0f, held(CMD_BACK) - held(CMD_FORWARD));
    const float rise = held(CMD_UP) - held(CMD_DOWN);
    glm::vec3 dir = free_view->global_transform().basis * axis + glm::vec3(0.0f, rise, 0.0f);
    // Two keys together would give a length of about 1.41; cutting it to 1 keeps diagonal movement
    // at the same speed.
    if (glm::length(dir) > 1.0f) dir = glm::normalize(dir);
    const float speed = held(eng::key::SHIFT) > 0.0f ? FAST_SPEED : SPEED;
    glm::vec3 p = free_view->global_position() + dir * float(delta) * speed;
    glm::vec3 offset = p - start_point;
    if (glm::length(offset) > MAX_OFFSET) offset = glm::normalize(offset) * MAX_OFFSET;
    p = start_point + offset;
    // Applied after the distance limit, so the height range has the last word.
    p.y = std::clamp(p.y, MIN_HEIGHT, MAX_HEIGHT);
    free_view->set_global_position(p);
    free_view->set_rotation(glm::vec3(pitch_, yaw_, 0.0f));
}

// The camera moves before request_image() copies it, so a capture shows this frame's position.
void PhotoCamera::frame_update(double delta) {
    if (!world) return;
    if (active && free_view) {
        move_free_camera(delta);
        // With the view open, the clock and the host's part of the world are advanced from here.
        world->clock += delta;
        if (host_.advance_world) host_.advance_world(delta);
    }
    if (recording) {
        elapsed += delta;
        drain_sound();
        if (elapsed >= MAX_SECONDS) {
            stop_record();
            // Leaves before request_image(); a waiting photo is taken up on the next run.
            return;
        }
        const int seconds = int(elapsed);
        char line[64];
        // Whole seconds are split into minutes and the rest: 75.9 s shows as 01:15. This replaces
        // any other notice while recording.
        std::snprintf(line, sizeof line, "● REC %02d:%02d · F10 停止", seconds / 60, seconds % 60);
        if (notice) {
            notice->set_text(line);
            notice->show();
        }
    } else if (notice_time > 0.0) {
        // Counts down only outside a recording.
        notice_time -= delta;
        if (notice_time <= 0.0 && notice) notice->hide();
    }
    request_image();
}

void PhotoCamera::process(double dt) { frame_update(dt); }

// stop_record() sets a message of its own, so the reason is set after it to be the one that stays.
void PhotoCamera::end_recording_after_failure(const std::string& text) {
    stop_record();
    message(text);
}

void PhotoCamera::after_draw() {
    if (!frame_pending) return;
    // Cleared before anything can return, so each request is answered once and a new one can
    // follow.
    frame_pending = false;
    if (!clean_view) return;
    clean_view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    const bool drawn = clean_view->frames_drawn() > drawn_before_;
    eng::Image image = drawn ? clean_view->get_image() : eng::Image();
    if (image.empty()) {
        // The photo is given up, not retried; a running recording is finished with the frames it
        // has.
        screenshot_pending = false;
        if (recording) end_recording_after_failure(NOT_READY);
        else message(NOT_READY);
        return;
    }
    if (screenshot_pending) {
        screenshot_pending = false;
        last_file = path_for(".png");
        std::string png, err = eng::encode_png(image, png);
        // The photo is encoded in memory first, so an encoding error leaves no file behind.
        if (err.empty()) err = eng::files::write_atomic(last_file, png);
        if (err.empty()) {
            message(touch() ? "已保存 · 点「相册」查看" : "已保存截图：" + last_file);
        } else {
            eng::log_error("photo: screenshot not written: %s", err);
            message("截图写入失败：" + err);
        }
    }
    if (recording && recorder) {
        drain_sound();
        // Encoded once and appended count times: when the game draws slower than the video's rate,
        // the picture repeats while each copy takes its own piece of sound.
        const std::string jpeg = eng::encode_jpeg(image, JPEG_QUALITY);
        const int count = CaptureSound::frames_due(elapsed, recorder->frames());
        const float gain = master_gain();
        for (int i = 0; i < count; ++i) {
            if (jpeg.empty() || !recorder->append(jpeg, sound.pcm_frame(gain))) {
                const std::string video = recorder->path();
                // Finishes what was written so far. The break is needed because the recorder must
                // not be appended to after finish().
                stop_record();
                message(LIMIT_REACHED + video);
                break;
            }
        }
    }
}

// Turns mouse, touch and key events into yaw, pitch and angle; move_free_camera() applies the
// rotation on its next run.
void PhotoCamera::free_camera_input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    if (ev.type == T::MOUSE_BUTTON && ev.button == 2) {
        orbiting = ev.pressed;
        eng::set_mouse_mode(orbiting ? eng::MouseMode::CAPTURED : eng::MouseMode::VISIBLE);
        ev.handled = true;
        return;
    }
    if (ev.type == T::MOUSE_MOTION && orbiting) {
        yaw_ -= ev.relative.x * TURN;
        pitch_ = std::clamp(pitch_ - ev.relative.y * TURN, -1.5f, 1.5f);
        ev.handled = true;
        return;
    }
    if (ev.type == T::WHEEL && ev.wheel.y != 0.0f) {
        // Scrolling up narrows the angle by 3 degrees and so zooms in, for example from 55 to 52.
        set_fov(free_view->fov + (ev.wheel.y > 0.0f ? -3.0 : 3.0));
        ev.handled = true;
        return;
    }
    if (ev.type == T::TOUCH) {
        if (ev.pressed) {
            // A finger on the panel is neither tracked nor marked handled, so the buttons there
            // still receive it.
            const bool on_panel = panel && panel->is_visible_in_tree() &&
                                  panel->global_rect().has_point(ev.position);
            if (!on_panel) {
                photo_touches[ev.index] = ev.position;
                ev.handled = true;
            }
        } else {
            photo_touches.erase(ev.index);
        }
        // Measured anew whenever a finger comes or goes, so a pinch starts from the present
        // distance and the zoom does not jump.
        photo_span = 0.0f;
        if (photo_touches.size() == 2)
            photo_span = glm::distance(photo_touches.begin()->second, photo_touches.rbegin()->second);
        return;
    }
    if (ev.type == T::DRAG && photo_touches.count(ev.index)) {
        photo_touches[ev.index] = ev.position;
        // One finger turns and two zoom; with more, the positions are kept up to date but nothing
        // moves.
        if (photo_touches.size() == 1) {
            yaw_ -= ev.relative.x * TURN;
            pitch_ = std::clamp(pitch_ - ev.relative.y * TURN, -1.5f, 1.5f);
        } else if (photo_touches.size() == 2) {
            const float span =
                glm::distance(photo_touches.begin()->second, photo_touches.rbegin()->second);
            if (span > 12.0f && photo_span > 12.0f) {
                // Fingers moving apart narrow the angle: 60 degrees with the distance going from
                // 200 to 250 gives 48. The 12 pixel minimum keeps nearly touching fingers from
                // causing wild ratios.
                set_fov(free_view->fov * photo_span / span);
                photo_span = span;
            }
        }
        ev.handled = true;
        return;
    }
    if (ev.type == T::KEY) {
        if (ev.pressed && !ev.echo && (ev.physical == eng::key::ESCAPE || ev.keycode == eng::key::ESCAPE))
            close_view();
        // Every key is used up here while the view is open, not only Escape.
        ev.handled = true;
        return;
    }
    if (orbiting) ev.handled = true;
}

// The three capture commands work with the view open or closed and are matched through the
// settings, so rebound keys count. Everything else matters only while the view is open.
void PhotoCamera::input(eng::InputEvent& ev) {
    if (!world) return;
    if (ev.is_key_press()) {
        GameSettings* s = GameSettings::find(world);
        const int cmd = s ? s->command_key(ev) : 0;
        if (cmd == eng::key::F7 || cmd == eng::key::F10 || cmd == eng::key::F12) {
            ev.handled = true;
            if (cmd == eng::key::F7) open_view();
            else if (cmd == eng::key::F10) toggle_record();
            else take_photo();
            return;
        }
    }
    if (!active) return;
    if (album && album->is_visible()) {
        // The album takes the pointer; the keys stay away from the world.
        if (ev.type == eng::InputEvent::Type::KEY) ev.handled = true;
        return;
    }
    free_camera_input(ev);
}

void PhotoCamera::exit_tree() {
    // The world is going: a recording in progress is finished, not lost.
    stop_record();
    if (draw_pass_ >= 0) {
        if (pass_app_) pass_app_->remove_draw_pass(draw_pass_);
        // Marks the pass as removed, so the destructor does not remove it again.
        draw_pass_ = -1;
        pass_app_ = nullptr;
    }
}

}  // namespace game
