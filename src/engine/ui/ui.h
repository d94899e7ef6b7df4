#pragma once
// The interface of one SceneTree: knows every layer and root control, lays them out at the end
// of each frame, routes input (hit test from the top layer down, focus, popups, tooltips) and
// draws everything in the interface pass. Lives as the tree's "Ui" service, created on first
// use; works the same headless except that nothing is drawn.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/render_target.h"
#include "engine/ui/control.h"

union SDL_Event;

namespace eng {

// A control shown above everything (menus, dialogs). Modal popups swallow input outside
// themselves; others close when the pointer presses outside them.
class Popup : public Control {
  public:
    explicit Popup(std::string name = "Popup");
    // Shows at a screen rectangle (size 0: its minimum size) and takes focus.
    void popup(const Rect2& screen_rect = Rect2());
    void popup_centered(Vec2 size = Vec2(0.0f));
    void close();
    bool is_open() const { return is_visible(); }
    bool modal() const { return modal_; }
    void set_modal(bool m) { modal_ = m; }
    // Escape (or the back request) closes it.
    bool close_on_escape = true;
    Signal<> about_to_popup;
    Signal<> popup_hide;

  protected:
    // Hidden with an ancestor: closed, so it does not come back by itself.
    void on_visibility_changed() override;
    bool modal_ = false;
};

class Ui : public Node {
  public:
    static constexpr const char* SERVICE = "Ui";
    static constexpr int POPUP_LAYER = 1050;
    static constexpr int TOOLTIP_LAYER = 1060;

    Ui();
    ~Ui() override;

    // The interface of a tree, registered as a service on first use; null for a null tree.
    static Ui* of(SceneTree* tree);
    // The same without creating it.
    static Ui* find(SceneTree* tree);

    // Raw window events the interface needs beyond InputEvent: input-method composition.
    void handle_sdl_event(const SDL_Event& e);

    // --- screen ----------------------------------------------------------------------------
    Vec2 viewport_size() const { return viewport_; }
    // Also done by the draw pass with the drawable size; emits viewport_resized on change.
    void set_viewport_size(Vec2 size);
    Signal<Vec2> viewport_resized;

    // --- layout ----------------------------------------------------------------------------
    // Places what changed since the last layout (a changed text, size, theme, child or
    // window): a frame where nothing changed costs a look at each root.
    void layout();

    // --- input -----------------------------------------------------------------------------
    // The interface phase of the input order (between the early and the unhandled handlers).
    void route_input(InputEvent& ev);
    // The control that would take the pointer at a screen point (visible, not clipped away,
    // mouse filter not IGNORE), searching layers from the top down.
    Control* control_at(Vec2 screen) const;
    Control* focus_owner() const { return focus_.get(); }
    Control* hovered() const { return hover_.get(); }
    void set_focus(Control* c);
    // Tab order: the next focusable visible control after `from` (wrapping).
    Control* next_focusable(Control* from, bool backwards) const;
    // Arrow-key order: the nearest focusable control in a direction (unit vector) from `from`.
    Control* focus_neighbor(Control* from, Vec2 dir) const;
    Control::CursorShape cursor_shape() const;
    Signal<InputEvent::Notice> app_notice;

    // Text being composed by an input method (shown by the focused line edit).
    void set_ime_composition(std::string text, int cursor);
    const std::string& ime_composition() const { return ime_text_; }

    // --- popups ------------------------------------------------------------------------------
    void open_popup(Popup* p);
    void close_popup(Popup* p);
    Popup* top_popup() const;

    // --- tooltips ------------------------------------------------------------------------------
    double tooltip_delay = 0.5;
    const std::string& tooltip_shown() const { return tooltip_text_; }

    // --- drawing -------------------------------------------------------------------------------
    // The interface draw pass: lays out, then draws every visible layer into the bound
    // framebuffer of this size.
    // When the world's frame drew this frame's interface aside (world_overlay), it only
    // finishes the frame.
    void draw(int width, int height);
    // The interface as the overlay of the world's next window frame: drawn into the target the
    // renderer binds, premultiplied, for its last pass to lay over the world; the next draw()
    // then draws nothing again. It declines (and draw() draws as ever) while a kept picture
    // waits to go under it, or when its last frame drew an opaque control.
    std::function<bool(int width, int height)> world_overlay();  // a Renderer::FrameOverlay
    // What lies under the interface in the next frame it draws (the world's kept picture):
    // put into the window just before the interface's first drawing goes to GL. When that
    // first drawing is a flat fill over the whole window (a page's veil), the backdrop gets
    // the fill's colour as it would land; by returning true it says it laid the fill into its
    // own picture, and the fill is not drawn. Otherwise it gets null. Used by one draw only.
    using Backdrop = std::function<bool(const Color* fill)>;
    void set_backdrop(Backdrop b) { backdrop_ = std::move(b); }
    // Draws one control's subtree (at its own position) into a render target.
    bool render_subtree(Control* c, RenderTarget& target);
    // Copy of the last drawn frame, kept when asked for (for transitions and photos).
    void set_keep_last_frame(bool on) { keep_last_frame_ = on; }
    const TextureRef& last_frame() const { return last_frame_; }
    Canvas* canvas() { return canvas_.get(); }
    double time() const { return time_; }

    void process(double dt) override;

    // Roots in drawing order (bottom first); for tests and tools.
    std::vector<Control*> roots_in_order() const;

  private:
    // Whether the root or one of its children paints the whole window opaque.
    bool covers_window(Control* root) const;
    friend class Control;
    friend class Popup;
    struct Root {
        WeakRef<Control> control;
        WeakRef<CanvasLayer> layer;
    };
    void track(Node* n);
    void untrack(Node* n);
    void add_root(Control* c);
    void remove_root(Control* c);
    void scan(Node* n);
    int root_layer(const Root& r) const;
    const std::vector<Control*>& ordered_roots() const;
    Control* hit(Control* c, Vec2 screen) const;
    bool root_visible(const Root& r) const;
    void dispatch(Control* target, InputEvent& ev);
    void route_pointer(InputEvent& ev);
    void update_hover(Vec2 screen);
    // An open popup stands above `c`, which is not part of it.
    bool outside_open_popup(const Control* c) const;
    void draw_control(Control* c, const Transform2D& parent, const Color& parent_mod);
    // The control's own drawing: kept from the last frame while its state, place, colour and
    // clip are the same, drawn anew otherwise.
    void draw_own(Control* c, const Transform2D& t, const Color& own);
    // The backdrop laid under the frame now, given `fill` (when the frame's first drawing is a
    // fill over the whole window): whether it took the fill in.
    bool lay_backdrop(const Color* fill);
    // Whether `c`, drawn first, is a fill over the whole window that the backdrop took in.
    bool backdrop_takes(Control* c, const Transform2D& t, const Color& own);
    void draw_tooltip();
    bool draw_aside(int width, int height);
    // Every visible root and the tooltip, through the canvas, into the bound framebuffer.
    void draw_roots(int width, int height);
    // What follows the drawing, wherever it went: the cursor, the kept copy of the window.
    void finish_frame(int width, int height);
    void forget(Control* c);
    std::vector<Control*> focusables() const;

    Vec2 viewport_{1280.0f, 720.0f};
    std::vector<Root> roots_;
    WeakRef<Control> focus_, hover_, pressed_;
    int pressed_button_ = 0;
    std::vector<WeakRef<Popup>> popups_;
    std::unique_ptr<Canvas> canvas_;
    Backdrop backdrop_;
    uint64_t frame_flushes_ = 0;  // the canvas's flushes when this frame began
    bool keep_last_frame_ = false;
    bool drawn_aside_ = false;  // by the world's frame, for the next draw()
    bool drew_opaque_ = false;  // in the last frame drawn
    TextureRef last_frame_;
    double time_ = 0.0;
    std::string ime_text_;
    int ime_cursor_ = 0;
    // Tooltip state.
    Vec2 mouse_{-1.0f, -1.0f};
    double hover_time_ = 0.0;
    std::string tooltip_text_;
    Vec2 tooltip_pos_{0.0f};
    // Touch finger 0 acting as the mouse (decided when it went down, kept while it is held).
    bool touch_mouse_ = false;
    bool touch_held_ = false;
    int added_conn_ = 0, removed_conn_ = 0;
    SceneTree* connected_ = nullptr;
    // The drawing order of the roots, kept while the tree's shape, the roots and the layers'
    // numbers stay as they were.
    mutable std::vector<Control*> order_;
    mutable uint64_t order_structure_ = 0, order_numbering_ = 0, order_roots_ = 0;
    uint64_t roots_version_ = 1;
    uint64_t laid_theme_ = 0;
};

// Registers the interface with an application: its draw pass at order 100, its input
// phase and the raw event hook (for input-method composition). A template so the interface library
// never links against the app layer.
template <typename AppT>
Ui* attach_ui(AppT& app, int* pass_id = nullptr) {
    Ui* ui = Ui::of(&app.tree());
    int id = app.add_draw_pass(100, [ui](int w, int h) { ui->draw(w, h); });
    if (pass_id) *pass_id = id;
    app.set_ui_input([ui](InputEvent& ev) { ui->route_input(ev); });
    app.set_raw_event_hook([ui](const SDL_Event& e) { ui->handle_sdl_event(e); });
    int w = 0, h = 0;
    app.drawable_size(w, h);
    if (w > 0 && h > 0) ui->set_viewport_size(Vec2(static_cast<float>(w), static_cast<float>(h)));
    return ui;
}

}  // namespace eng
