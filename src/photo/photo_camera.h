#pragma once
// Photo mode: a free camera that leaves the boat, screenshots as PNG files and video
// recordings with the game's sound as AVI files. Captures are drawn by an off-screen view of
// the same world through a copy of the current camera, so they never show the interface, and
// both work while sailing or fishing without the free camera too.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/render/image.h"
#include "engine/ui/control.h"
#include "engine/video/capture_avi.h"
#include "photo/capture_sound.h"

namespace eng {
class App;
class AudioCapture;
class Button;
class Camera3D;
class HSlider;
class Label;
class OptionButton;
class PanelContainer;
class SubViewport;
}  // namespace eng

namespace game {

class World;
class PhotoAlbum;

class PhotoCamera : public eng::CanvasLayer {
  public:
    static constexpr int LAYER = 180;
    static constexpr double MAX_SECONDS = 90.0;
    static constexpr double NOTICE_SECONDS = 5.0;
    static constexpr float SPEED = 8.0f, FAST_SPEED = 28.0f;
    static constexpr float MAX_OFFSET = 180.0f, MIN_HEIGHT = 0.6f, MAX_HEIGHT = 100.0f;
    static constexpr float TURN = 0.003f;  // radians per pixel
    static constexpr int JPEG_QUALITY = 90;

    // What the world answers that only the game's own world knows.
    struct Host {
        std::function<bool()> busy;           // a trade panel or activity holds the world
        std::function<bool()> rig_returning;  // the angler still walks back after fishing
        // A running opening film; unset while the game has none.
        std::function<bool()> opening_running;
        // The world living on around the free camera: clock, time and weather, the hull's
        // motion and the lighthouses, for `delta` seconds.
        std::function<void(double delta)> advance_world;
        // The capture folder's system browser; unset uses the desktop's opener.
        std::function<bool(const std::string& folder)> open_folder;
    };

    PhotoCamera();
    ~PhotoCamera() override;

    void setup(World& world, Host host);

    // --- the commands ----------------------------------------------------------------------
    void open_view();
    void close_view();
    void reset_view();
    void open_folder();
    void take_photo();
    void toggle_record();
    void stop_record();
    bool available() const;
    // The path of a new capture file with this extension (".png", ".avi").
    std::string path_for(const std::string& extension) const;
    // "澪舟_" + date "T" time with hyphens + "_" + milliseconds since start + extension.
    static std::string capture_name(const eng::DateTime& local, uint64_t ms_since_start,
                                    const std::string& extension);
    // The capture folder for a pictures folder, a data folder and whether this is a phone.
    static std::string choose_directory(const std::string& pictures, const std::string& data,
                                        bool android);
    void message(const std::string& text);

    // One frame while not paused (the layer's process at priority 200).
    void frame_update(double delta);
    // After the frame is drawn: reads the captured picture (the app's last draw passes).
    void after_draw();

    // --- state -----------------------------------------------------------------------------
    World* world = nullptr;
    bool active = false;
    bool recording = false;
    bool orbiting = false;
    bool screenshot_pending = false;
    bool frame_pending = false;
    double elapsed = 0.0;
    double notice_time = 0.0;
    std::string directory;
    std::string last_file;
    glm::vec3 start_point{0.0f};
    std::map<int, glm::vec2> photo_touches;
    float photo_span = 0.0f;
    CaptureSound sound;
    std::unique_ptr<eng::CaptureAvi> recorder;
    std::shared_ptr<eng::AudioCapture> capture;
    std::map<eng::CanvasLayer*, bool> preserved_layers;
    // The size captures are drawn at now.
    glm::ivec2 capture_size() const;
    // Whether the program has no display (recording is refused then); a test seam.
    std::function<bool()> headless;

    // --- nodes -----------------------------------------------------------------------------
    eng::Camera3D* free_view = nullptr;     // "FreePhotoView"
    eng::SubViewport* clean_view = nullptr;  // "CleanCaptureViewport"
    eng::Camera3D* output_camera = nullptr;
    eng::Control* panel = nullptr;
    eng::Label* notice = nullptr;
    eng::Button* photo_button = nullptr;
    eng::Button* record_button = nullptr;
    eng::HSlider* fov_slider = nullptr;
    eng::OptionButton* resolution = nullptr;
    eng::Label* hint = nullptr;
    PhotoAlbum* album = nullptr;

    void refresh_labels();
    void layout();
    void input(eng::InputEvent& ev) override;
    void process(double dt) override;

  protected:
    void exit_tree() override;

  private:
    bool touch() const;
    eng::Camera3D* main_camera() const;
    void hide_world_layers();
    void request_image();
    void drain_sound();
    void free_camera_input(eng::InputEvent& ev);
    void move_free_camera(double delta);
    void set_fov(double degrees);
    void end_recording_after_failure(const std::string& text);
    // The master bus's level and mute, for the recording's sound.
    float master_gain() const;

    Host host_;
    eng::WeakRef<eng::Camera3D> saved_camera_;
    int saved_mouse_ = 0;
    float yaw_ = 0.0f, pitch_ = 0.0f;
    uint64_t drawn_before_ = 0;
    int draw_pass_ = -1;
    eng::App* pass_app_ = nullptr;  // the app the pass is on
    int settings_conn_ = 0;
    bool closing_ = false;
    // The recording's sound went on while the game stood paused (see the watch node).
    friend class PhotoPauseWatch;
};

}  // namespace game
