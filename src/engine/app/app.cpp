#include "engine/app/app.h"

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/clock.h"
#include "engine/core/held_service.h"
#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/input/sdl_events.h"
#include "engine/render/renderer.h"

namespace eng {

// --- command line ---------------------------------------------------------------------------

CommandLine::CommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    *this = CommandLine(std::move(args));
}

CommandLine::CommandLine(std::vector<std::string> args) : all_(std::move(args)) {
    bool user = false;
    for (const auto& a : all_) {
        if (!user && a == "--") {
            user = true;
            continue;
        }
        (user ? user_ : engine_).push_back(a);
    }
}

namespace {
bool matches(const std::string& arg, std::string_view name) {
    if (arg == name) return true;
    // "--name=value" counts as the switch too.
    return arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
           arg[name.size()] == '=';
}
bool contains(const std::vector<std::string>& v, std::string_view name) {
    return std::any_of(v.begin(), v.end(), [&](const std::string& a) { return matches(a, name); });
}
// Mesa's driver leaves allocations that LeakSanitizer reports once the driver is unloaded at
// exit; keeping the driver mapped lets the sanitizer see them as still reachable.
void keep_gl_driver_loaded() {
#if defined(__SANITIZE_ADDRESS__)
    static bool done = false;
    if (done) return;
    done = true;
    const char* libs[] = {
        "libEGL_mesa.so.0",
        "libGLX_mesa.so.0",
        "libglapi.so.0",
        "libgallium_dri.so",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
    };
    for (const char* lib : libs) dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
#endif
}
}  // namespace

bool CommandLine::has_user_switch(std::string_view name) const {
    return contains(user_, name);
}
bool CommandLine::has_engine_switch(std::string_view name) const {
    return contains(engine_, name);
}
bool CommandLine::has_any_switch(std::string_view name) const {
    return contains(all_, name);
}

namespace {
std::optional<std::string> value_in(const std::vector<std::string>& args, std::string_view name) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == name) {
            if (i + 1 < args.size()) return args[i + 1];
            return std::nullopt;
        }
        if (matches(a, name)) return a.substr(name.size() + 1);
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> CommandLine::engine_value(std::string_view name) const {
    return value_in(engine_, name);
}
std::optional<std::string> CommandLine::user_value(std::string_view name) const {
    return value_in(user_, name);
}

// --- app ------------------------------------------------------------------------------------

App::App(int argc, const char* const* argv) : App(AppInfo{}, CommandLine(argc, argv)) {}

App::App(CommandLine cmd) : App(AppInfo{}, std::move(cmd)) {}

App::App(AppInfo info, int argc, const char* const* argv)
    : App(std::move(info), CommandLine(argc, argv)) {}

App::App(AppInfo info, CommandLine cmd) : cmd_(std::move(cmd)) {
#ifdef __GLIBC__
    // Large blocks (the software driver's render targets and textures) mapped on their own,
    // so freeing one gives its pages back. Left to itself the allocator raises this bound to
    // the largest block freed so far, and a view's buffers made again would then sit in the
    // heap and stay resident after they go. A quarter megabyte takes in the many pictures and
    // vertex buffers of a few hundred kilobytes too: those held the heap's top up between
    // views at a megabyte.
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD_BYTES);
#endif
    // First: the log file opens in the data folder the description names.
    set_app_info(std::move(info));
    parse_engine_switches();
    tree_ = std::make_unique<SceneTree>(headless_);
    // First, so it is the last service to go: the others' exit_tree may still ask for it.
    HeldService<App>::install(*tree_, SERVICE_NAME,
                              std::shared_ptr<App>(std::shared_ptr<void>(), this));
    // The mixer opens when something first plays; a headless run needs no sound card, and
    // ALSA would only complain.
    tree_->register_service(AudioService::SERVICE_NAME,
                            std::make_unique<AudioService>(headless_ ? AudioEngine::Mode::PACED
                                                                     : AudioEngine::Mode::DEVICE));
    // The app's own library, freed with the tree while the GL context still exists.
    AssetLibrary::install(*tree_);
    Renderer::install(*tree_);
    input_ = std::make_shared<InputMap>();
    InputMap::install(*tree_, input_);
    translator_ = [](const SDL_Event& e) { return translate(e); };
}

App::~App() {
    // Nodes may touch GL in exit_tree: free the tree while the context still exists.
    tree_.reset();
    shutdown();
}

App* App::of(const Node* any) {
    return any ? of(any->tree()) : nullptr;
}

App* App::of(const SceneTree* tree) {
    return HeldService<App>::find(tree, SERVICE_NAME);
}

bool App::has_switch(std::string_view name) const {
    if (name == "--script") return cmd_.has_any_switch(name);
    return cmd_.has_user_switch(name);
}

namespace {
// Engine switches and whether each takes a value.
struct EngineSwitch {
    const char* name;
    bool has_value;
};
constexpr EngineSwitch ENGINE_SWITCHES[] = {
    {"--headless", false},     {"--frames", true}, {"--demo", true},
    {"--export-assets", true}, {"--window", true}, {"--script", false},
};
}  // namespace

void App::parse_engine_switches() {
    // A script run is headless by definition.
    headless_ = cmd_.has_engine_switch("--headless") || cmd_.has_engine_switch("--script");
    const auto& args = cmd_.engine_args();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const EngineSwitch* known = nullptr;
        for (const auto& s : ENGINE_SWITCHES)
            if (matches(a, s.name)) known = &s;
        if (known) {
            if (known->has_value && a == known->name) ++i;
            continue;
        }
        log_warning("unknown engine switch '%s' (the game's own switches go after \"--\")", a);
    }
    if (auto f = cmd_.engine_value("--frames")) {
        uint64_t n = 0;
        auto r = std::from_chars(f->data(), f->data() + f->size(), n);
        if (r.ec == std::errc() && r.ptr == f->data() + f->size())
            frame_limit_ = n;
        else
            log_warning("ignoring --frames '%s': not a whole number", *f);
    }
    if (auto w = cmd_.engine_value("--window")) {
        int ww = 0, hh = 0;
        if (std::sscanf(w->c_str(), "%dx%d", &ww, &hh) == 2 && ww > 0 && hh > 0) {
            headless_w_ = ww;
            headless_h_ = hh;
        }
    }
}

std::string App::init() {
    if (initialised_) return "";
    initialised_ = true;
    last_tick_us_ = ticks_usec();
    if (headless_) {
        return "";
    }
    keep_gl_driver_loaded();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return std::string("cannot start video: ") + SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The offscreen driver makes a window's surface once, at the size the window is made
    // with, and never resizes it: a later, taller window would draw past the surface's top and
    // read back rows nothing was drawn on. Made at the reserved size, then sized, it holds every
    // window up to that size (only where asked: whole-surface clears cost by the surface).
    const char* drv = SDL_GetCurrentVideoDriver();
    const bool fixed_surface =
        drv && std::strcmp(drv, "offscreen") == 0 &&
        (offscreen_surface_w_ > headless_w_ || offscreen_surface_h_ > headless_h_);
    window_ =
        SDL_CreateWindow(app_info().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         fixed_surface ? std::max(headless_w_, offscreen_surface_w_) : headless_w_,
                         fixed_surface ? std::max(headless_h_, offscreen_surface_h_) : headless_h_,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ && fixed_surface) SDL_SetWindowSize(window_, headless_w_, headless_h_);
    if (!window_) {
        std::string e = std::string("cannot open the window: ") + SDL_GetError();
        SDL_Quit();
        return e;
    }
    gl_context_ = SDL_GL_CreateContext(window_);
    if (!gl_context_) {
        std::string e = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
        return e;
    }
    SDL_GL_MakeCurrent(window_, gl_context_);
    set_vsync(vsync_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    sdl_translator().set_fallback_size(w, h);
    return "";
}

void App::shutdown() {
    if (gl_context_) SDL_GL_DeleteContext(gl_context_);
    gl_context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || initialised_) {
        window_ = nullptr;
        if (!headless_) SDL_Quit();
    }
    initialised_ = false;
}

int App::add_draw_pass(int order, std::function<void(int, int)> pass) {
    int id = ++next_pass_id_;
    Pass p{id, order, std::move(pass)};
    auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                               [](int o, const Pass& q) { return o < q.order; });
    passes_.insert(at, std::move(p));
    return id;
}

void App::remove_draw_pass(int id) {
    passes_.erase(
        std::remove_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; }),
        passes_.end());
}

void App::set_clear_color(float r, float g, float b, float a) {
    clear_[0] = r;
    clear_[1] = g;
    clear_[2] = b;
    clear_[3] = a;
}

int App::add_event_observer(std::function<void(const InputEvent&)> fn) {
    int id = ++next_observer_id_;
    observers_.emplace_back(id, std::move(fn));
    return id;
}

void App::remove_event_observer(int id) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [id](const auto& o) { return o.first == id; }),
                     observers_.end());
}

void App::inject_event(InputEvent ev) {
    handle_input(ev);
}

void App::handle_input(InputEvent& ev) {
    if (ev.type == InputEvent::Type::APP) {
        if (ev.notice == InputEvent::Notice::FOCUS_LOST) focused_ = false;
        if (ev.notice == InputEvent::Notice::FOCUS_GAINED) focused_ = true;
    }
    input_->feed(ev);
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i].second(ev);
    tree_->dispatch_input(ev);
    if (!ev.handled && ui_input_) ui_input_(ev);
    if (!ev.handled) tree_->dispatch_unhandled(ev);
}

void App::pump_events() {
    if (headless_ || !window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (raw_hook_) raw_hook_(e);
        if (e.type == SDL_QUIT) {
            tree_->close_requested.emit();
            tree_->quit(0);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
            tree_->close_requested.emit();
            tree_->quit(0);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            sdl_translator().set_fallback_size(e.window.data1, e.window.data2);
            resized.emit(e.window.data1, e.window.data2);
        }
        std::optional<InputEvent> ev;
        if (translator_) {
            ev = translator_(e);
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                ev = InputEvent::app(InputEvent::Notice::FOCUS_LOST);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                ev = InputEvent::app(InputEvent::Notice::FOCUS_GAINED);
        }
        if (ev) handle_input(*ev);
    }
}

void App::draw() {
    if (headless_ || !gl_context_) return;
    int w = 0, h = 0;
    drawable_size(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // A copy: a pass may add or remove passes.
    std::vector<Pass> passes = passes_;
    for (auto& p : passes)
        if (p.fn) p.fn(w, h);
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's swap does nothing, and nothing else ends the frame: without a
    // finish, frames that only draw the interface queue up in the driver without bound.
    static const char* const offscreen = "offscreen";
    if (const char* drv = SDL_GetCurrentVideoDriver(); drv && std::strcmp(drv, offscreen) == 0)
        glFinish();
}

bool App::run_frame() {
    if (!initialised_) {
        std::string err = init();
        if (!err.empty()) {
            log_error("%s", err);
            tree_->quit(1);
            return false;
        }
    }
    if (tree_->quit_requested()) return false;
    uint64_t now = ticks_usec();
    double dt = double(now - last_tick_us_) / 1e6;
    last_tick_us_ = now;
    // A stall (debugger, window drag) must not arrive as one huge step.
    dt = std::clamp(dt, 0.0, 0.25);
    // Headless and captured runs step at the fixed rate so N frames cover N/60 s of game time.
    if (headless_ || fixed_step_) dt = SceneTree::PHYSICS_DT;
    last_dt_ = dt;

    pump_events();
    tree_->run_physics(dt);
    tree_->run_process(dt);
    draw();
    tree_->end_frame();
    ++frames_run_;

    ++fps_frames_;

    if (frame_limit_ > 0 && frames_run_ >= frame_limit_) tree_->quit(tree_->exit_code());
    if (max_fps_ > 0 && !headless_) {
        uint64_t budget = 1000000ull / uint64_t(max_fps_);
        uint64_t spent = ticks_usec() - now;
        if (spent < budget) std::this_thread::sleep_for(std::chrono::microseconds(budget - spent));
    }
    uint64_t end = ticks_usec();
    if (fps_start_us_ == 0) fps_start_us_ = now;
    if (end - fps_start_us_ >= 500000) {
        fps_ = double(fps_frames_) * 1e6 / double(end - fps_start_us_);
        fps_frames_ = 0;
        fps_start_us_ = end;
    }
    return !tree_->quit_requested();
}

int App::run() {
    while (run_frame()) {
    }
    return tree_->exit_code();
}

void App::set_window_title(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void App::window_size(int& w, int& h) const {
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
    } else {
        w = headless_w_;
        h = headless_h_;
    }
}

void App::drawable_size(int& w, int& h) const {
    if (window_) {
        SDL_GL_GetDrawableSize(window_, &w, &h);
    } else {
        w = headless_w_;
        h = headless_h_;
    }
}

void App::set_window_size(int w, int h) {
    if (w <= 0 || h <= 0) return;
    headless_w_ = w;
    headless_h_ = h;
    if (window_) SDL_SetWindowSize(window_, w, h);
}

void App::set_window_position(int x, int y) {
    if (window_) SDL_SetWindowPosition(window_, x, y);
}

void App::center_window() {
    if (window_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

App::Rect App::usable_area() const {
    Rect r;
    if (!window_) {
        r.w = headless_w_;
        r.h = headless_h_;
        return r;
    }
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect b{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &b) != 0) {
        if (display < 0 || SDL_GetDisplayBounds(display, &b) != 0) {
            window_size(r.w, r.h);
            return r;
        }
    }
    r.x = b.x;
    r.y = b.y;
    r.w = b.w;
    r.h = b.h;
    return r;
}

WindowMode App::window_mode() const {
    if (!window_) return mode_;
    Uint32 f = SDL_GetWindowFlags(window_);
    if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
        return WindowMode::FULLSCREEN;
    if (f & SDL_WINDOW_FULLSCREEN) return WindowMode::EXCLUSIVE_FULLSCREEN;
    if (f & SDL_WINDOW_MAXIMIZED) return WindowMode::MAXIMIZED;
    return WindowMode::WINDOWED;
}

void App::set_window_mode(WindowMode m) {
    mode_ = m;
    if (!window_) return;
    switch (m) {
        case WindowMode::WINDOWED:
            SDL_SetWindowFullscreen(window_, 0);
            SDL_RestoreWindow(window_);
            break;
        case WindowMode::MAXIMIZED:
            SDL_SetWindowFullscreen(window_, 0);
            SDL_MaximizeWindow(window_);
            break;
        case WindowMode::FULLSCREEN:
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        case WindowMode::EXCLUSIVE_FULLSCREEN:
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
            break;
    }
}

void App::set_vsync(bool on) {
    vsync_ = on;
    if (gl_context_) {
        // Adaptive first; not every driver has it.
        if (!on || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(on ? 1 : 0);
    }
}

std::vector<uint8_t> App::read_pixels(int& w, int& h) const {
    w = h = 0;
    if (!gl_context_) return {};
    drawable_size(w, h);
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

}  // namespace eng
