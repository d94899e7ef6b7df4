#pragma once
// The application: command line, window and GL context (or headless), the SceneTree and the
// main loop: events -> early input -> interface input -> unhandled input -> fixed steps ->
// frame processing -> draw passes -> swap.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app_info.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

class InputMap;

// Engine switches come before a "--" separator, the game's own (user) switches after it.
class CommandLine {
  public:
    CommandLine() = default;
    CommandLine(int argc, const char* const* argv);  // argv[0] is the program
    explicit CommandLine(std::vector<std::string> args);

    const std::vector<std::string>& all() const { return all_; }
    const std::vector<std::string>& engine_args() const { return engine_; }
    const std::vector<std::string>& user_args() const { return user_; }

    // Among the user arguments (after "--").
    bool has_user_switch(std::string_view name) const;
    // Among the engine arguments (before "--").
    bool has_engine_switch(std::string_view name) const;
    // Anywhere on the command line ("--script").
    bool has_any_switch(std::string_view name) const;
    // "--name VALUE" or "--name=VALUE" among the engine arguments.
    std::optional<std::string> engine_value(std::string_view name) const;
    // The same among the user arguments (the demos' own switches).
    std::optional<std::string> user_value(std::string_view name) const;

  private:
    std::vector<std::string> all_, engine_, user_;
};

enum class WindowMode { WINDOWED, MAXIMIZED, FULLSCREEN, EXCLUSIVE_FULLSCREEN };

class App {
  public:
    // Engine switches: --headless, --frames N, --demo NAME, --export-assets DIR,
    // --window WxH. The description names the window, the data folder and exported files
    // (set_app_info); without one the engine's neutral defaults are used.
    App(AppInfo info, int argc, const char* const* argv);
    App(AppInfo info, CommandLine cmd);
    App(int argc, const char* const* argv);
    explicit App(CommandLine cmd);
    ~App();
    App(const App&) = delete;
    // Blocks of this size and more are mapped on their own (glibc), so freeing one gives its
    // pages back at once.
    static constexpr int MMAP_THRESHOLD_BYTES = 256 << 10;
    App& operator=(const App&) = delete;

    // The app is a service of its own tree: nodes reach it through their tree.
    static constexpr const char* SERVICE_NAME = "App";
    // The app whose tree holds `any` (or `tree`), or null (a test's bare tree).
    static App* of(const Node* any);
    static App* of(const SceneTree* tree);

    const CommandLine& command_line() const { return cmd_; }
    // The game's own switches (user arguments), except "--script", looked for everywhere.
    bool has_switch(std::string_view name) const;

    // Opens the window and GL context (not when headless). "" or an English error.
    std::string init();
    bool headless() const { return headless_; }
    // Every frame then steps the game by the fixed physics rate, whatever the machine's speed
    // (a captured frame shows the same moment on a loaded machine as on an idle one).
    void step_fixed() { fixed_step_ = true; }
    bool has_gl() const { return gl_context_ != nullptr; }

    SceneTree& tree() { return *tree_; }

    // Runs until quit, the window closes or the --frames limit; returns the exit code.
    int run();
    // One iteration of the loop; false once the app should stop.
    bool run_frame();
    uint64_t frames_run() const { return frames_run_; }
    // 0 = no limit; also set by --frames N.
    void set_frame_limit(uint64_t n) { frame_limit_ = n; }

    // --- drawing ---------------------------------------------------------------------------
    // Passes run in ascending order (ties: registration order) with the drawable size.
    int add_draw_pass(int order, std::function<void(int width, int height)> pass);
    void remove_draw_pass(int id);
    void set_clear_color(float r, float g, float b, float a = 1.0f);

    // --- input -----------------------------------------------------------------------------
    // The interface phase, between the early and the unhandled node phases.
    void set_ui_input(std::function<void(InputEvent&)> fn) { ui_input_ = std::move(fn); }
    // Replaces the SDL -> InputEvent translation (the default uses engine/input).
    void set_event_translator(std::function<std::optional<InputEvent>(const SDL_Event&)> fn) {
        translator_ = std::move(fn);
    }
    // Sees every translated event before the phases (the tree's input map listens here).
    int add_event_observer(std::function<void(const InputEvent&)> fn);
    void remove_event_observer(int id);
    // Sees raw SDL events first (text input, drops).
    void set_raw_event_hook(std::function<void(const SDL_Event&)> fn) { raw_hook_ = std::move(fn); }
    // Feeds an event through the input phases as if it came from the window.
    void inject_event(InputEvent ev);

    // --- window ----------------------------------------------------------------------------
    SDL_Window* window() const { return window_; }
    void set_window_title(const std::string& title);
    // Window size in screen coordinates / drawable size in pixels (both 0 when headless
    // unless set).
    void window_size(int& w, int& h) const;
    void drawable_size(int& w, int& h) const;
    void set_window_size(int w, int h);
    // Before init: under the offscreen driver, a window that will later grow up to w × h.
    void reserve_offscreen_surface(int w, int h) {
        offscreen_surface_w_ = w;
        offscreen_surface_h_ = h;
    }
    void set_window_position(int x, int y);
    void center_window();
    // The screen without task bars, of the display the window is on (headless: the window).
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Rect usable_area() const;
    void set_window_mode(WindowMode m);
    // As the window is now (the user may have changed it).
    WindowMode window_mode() const;
    void set_vsync(bool on);
    bool vsync() const { return vsync_; }
    // 0 = uncapped.
    void set_max_fps(int fps) { max_fps_ = fps < 0 ? 0 : fps; }
    int max_fps() const { return max_fps_; }
    bool has_focus() const { return focused_; }
    // Seconds of the last frame as given to the tree (clamped to a sane maximum).
    double frame_delta() const { return last_dt_; }
    // Measured over the last half second.
    double fps() const { return fps_; }

    // The window's new size in screen coordinates.
    Signal<int, int> resized;

    // Reads the drawable's pixels (RGBA, bottom-up rows as GL gives them); empty headless.
    std::vector<uint8_t> read_pixels(int& w, int& h) const;

  private:
    void parse_engine_switches();
    void pump_events();
    void handle_input(InputEvent& ev);
    void draw();
    void shutdown();

    CommandLine cmd_;
    std::unique_ptr<SceneTree> tree_;
    std::shared_ptr<InputMap> input_;  // fed here, installed on the tree
    bool headless_ = false;
    bool fixed_step_ = false;
    bool initialised_ = false;
    SDL_Window* window_ = nullptr;
    int offscreen_surface_w_ = 0;
    int offscreen_surface_h_ = 0;
    void* gl_context_ = nullptr;
    struct Pass {
        int id;
        int order;
        std::function<void(int, int)> fn;
    };
    std::vector<Pass> passes_;
    int next_pass_id_ = 0;
    float clear_[4] = {0.09f, 0.33f, 0.45f, 1.0f};
    std::function<void(InputEvent&)> ui_input_;
    std::function<std::optional<InputEvent>(const SDL_Event&)> translator_;
    std::function<void(const SDL_Event&)> raw_hook_;
    std::vector<std::pair<int, std::function<void(const InputEvent&)>>> observers_;
    int next_observer_id_ = 0;
    uint64_t frame_limit_ = 0;
    uint64_t frames_run_ = 0;
    int max_fps_ = 0;
    bool vsync_ = true;
    WindowMode mode_ = WindowMode::WINDOWED;
    bool focused_ = true;
    int headless_w_ = 1280, headless_h_ = 720;
    uint64_t last_tick_us_ = 0;
    double last_dt_ = 0.0;
    double fps_ = 0.0;
    uint64_t fps_start_us_ = 0;
    int fps_frames_ = 0;
};

}  // namespace eng
