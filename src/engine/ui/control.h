#pragma once
// Control: the base of every interface element. A rectangle placed by anchors and offsets in
// its parent (or by its parent container), with a minimum size, size flags, a transform about
// a pivot, colour modulation, clipping, mouse filter, focus, tooltip and theme lookups.
// CanvasLayer: a numbered drawing layer holding controls.
#include <climits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/ui/canvas.h"
#include "engine/ui/geometry.h"
#include "engine/ui/theme.h"

namespace eng {

class Ui;
class Control;

class CanvasLayer : public Node {
  public:
    explicit CanvasLayer(int layer = 1, std::string name = "CanvasLayer");

    int layer() const { return layer_; }
    void set_layer(int layer);
    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Placement of the whole layer on screen.
    Vec2 offset{0.0f, 0.0f};
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    Transform2D transform() const {
        return Transform2D::translation(offset) * Transform2D::rotation(rotation) *
               Transform2D::scaling(scale);
    }
    // Layers with equal numbers draw in creation order.
    uint64_t serial() const { return serial_; }
    // Changes whenever any layer's number changes: the interface's drawing order holds while
    // it stays the same.
    static uint64_t numbering();

    Signal<> visibility_changed;

  private:
    int layer_;
    bool visible_ = true;
    uint64_t serial_;
};

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

enum class LayoutPreset {
    TOP_LEFT,
    TOP_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_RIGHT,
    CENTER_LEFT,
    CENTER_TOP,
    CENTER_RIGHT,
    CENTER_BOTTOM,
    CENTER,
    LEFT_WIDE,
    TOP_WIDE,
    RIGHT_WIDE,
    BOTTOM_WIDE,
    VCENTER_WIDE,
    HCENTER_WIDE,
    FULL_RECT,
};

class Control : public Node {
  public:
    enum class MouseFilter { STOP, PASS, IGNORE };
    enum class FocusMode { NONE, CLICK, ALL };
    enum class GrowDirection { BEGIN, END, BOTH };
    enum class CursorShape { ARROW, IBEAM, POINTING_HAND, CROSS, WAIT, DRAG, FORBIDDEN, MOVE };
    enum SizeFlags : int {
        SIZE_SHRINK_BEGIN = 0,
        SIZE_FILL = 1,
        SIZE_EXPAND = 2,
        SIZE_EXPAND_FILL = 3,
        SIZE_SHRINK_CENTER = 4,
        SIZE_SHRINK_END = 8,
    };

    explicit Control(std::string name = "Control");
    ~Control() override;

    // The theme type this control reads its items under ("Button", "Label"...).
    virtual std::string theme_type() const { return "Control"; }

    // --- placement ---------------------------------------------------------------------------
    float anchor(Side s) const { return anchor_[s]; }
    float offset(Side s) const { return offset_[s]; }
    // keep_offset: keep the current edge where it is by adjusting the offset.
    void set_anchor(Side s, float v, bool keep_offset = false);
    void set_offset(Side s, float v);
    void set_anchors_preset(LayoutPreset p, bool keep_offsets = false);
    // Offsets for the preset from the current (or minimum) size, with a margin from the edges.
    void set_offsets_preset(LayoutPreset p, float margin = 0.0f);
    void set_anchors_and_offsets_preset(LayoutPreset p, float margin = 0.0f);
    void set_grow_direction(GrowDirection h, GrowDirection v) {
        h_grow_ = h;
        v_grow_ = v;
    }

    // Position relative to the parent's rect, size in own pixels (before scale).
    Vec2 position() const { return pos_; }
    Vec2 size() const { return size_; }
    Rect2 rect() const { return Rect2(pos_, size_); }
    void set_position(Vec2 p);
    void set_size(Vec2 s);
    void set_rect(const Rect2& r);
    // Screen position / rectangle (bounding box after every transform above).
    Vec2 global_position() const { return global_transform().xform(Vec2(0.0f)); }
    void set_global_position(Vec2 p);
    Rect2 global_rect() const { return global_transform().xform_rect(Rect2(Vec2(0.0f), size_)); }
    Transform2D local_transform() const {
        return Transform2D::compose(pos_, rotation_, scale_, pivot_);
    }
    Transform2D global_transform() const;
    Vec2 to_local(Vec2 screen) const { return global_transform().inverse().xform(screen); }

    // --- minimum size --------------------------------------------------------------------------
    void set_custom_minimum_size(Vec2 s);
    Vec2 custom_minimum_size() const { return custom_min_; }
    // The control's own minimum (text, style margins, children for containers).
    virtual Vec2 get_minimum_size() const { return Vec2(0.0f); }
    // max(custom, own), cached until something that affects sizes changes.
    Vec2 combined_minimum_size() const;
    // Call when something changed what get_minimum_size() returns: the control and every
    // ancestor (whose minimum and placement may follow from it) are laid out again at the
    // next layout, and nothing else is.
    void update_minimum_size();
    // Call when something changed how this control places its children (an alignment, a
    // scroll offset): its children are placed again at the next layout.
    void queue_sort();
    Signal<> minimum_size_changed;

    // --- size flags ----------------------------------------------------------------------------
    int h_size_flags() const { return h_flags_; }
    int v_size_flags() const { return v_flags_; }
    void set_h_size_flags(int f);
    void set_v_size_flags(int f);
    float stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float r);

    // --- transform and colour ----------------------------------------------------------------
    Vec2 pivot_offset() const { return pivot_; }
    void set_pivot_offset(Vec2 p) { pivot_ = p; }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }
    float rotation() const { return rotation_; }  // radians
    void set_rotation(float r) { rotation_ = r; }
    Color modulate() const { return modulate_; }  // this and its children
    void set_modulate(const Color& c) { modulate_ = c; }
    Color self_modulate() const { return self_modulate_; }  // this only
    void set_self_modulate(const Color& c) { self_modulate_ = c; }
    bool clip_contents() const { return clip_; }
    void set_clip_contents(bool c) { clip_ = c; }
    // The control paints every pixel of its rect fully opaque (a picture of a view): drawn
    // without blending, and while it covers the window unmodulated, the interface beneath it
    // is not drawn at all.
    bool is_opaque() const { return opaque_; }
    void set_opaque(bool o) { opaque_ = o; }
    // A shader for this control's own drawing (null = plain).
    void set_material(CanvasMaterialRef m) { material_ = std::move(m); }
    const CanvasMaterialRef& material() const { return material_; }

    // --- visibility ----------------------------------------------------------------------------
    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible here, in every ancestor control and in its layer, and inside the tree.
    bool is_visible_in_tree() const;
    // True when hidden (here or above), or when a clipping ancestor shows none of it.
    bool is_clipped_or_hidden() const;
    Signal<> visibility_changed;

    // Drawn and hit-tested above ordinary controls of its layer (or of `layer`), placed in
    // screen coordinates; used by popups.
    void set_top_level(bool on, int layer = INT_MIN);
    bool is_top_level() const { return top_level_; }
    int top_level_layer() const { return top_level_layer_; }

    // --- input -------------------------------------------------------------------------------
    MouseFilter mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
    // When false, touches on this control reach it as touch events instead of as the mouse.
    bool touch_as_mouse() const { return touch_as_mouse_; }
    void set_touch_as_mouse(bool on) { touch_as_mouse_ = on; }
    FocusMode focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode m);
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    CursorShape cursor_shape() const { return cursor_; }
    void set_cursor_shape(CursorShape c) { cursor_ = c; }
    // Multi-line allowed; shown in the themed tooltip panel after a short hover.
    const std::string& tooltip_text() const { return tooltip_; }
    void set_tooltip_text(std::string t) { tooltip_ = std::move(t); }
    virtual std::string tooltip_at(Vec2 /*local*/) const { return tooltip_; }
    // Point in own pixels; the default is the rectangle.
    virtual bool has_point(Vec2 local) const;
    bool is_hovered() const;

    // Handlers: the virtual first, then the signal. Mark the event handled to consume it.
    virtual void gui_input(InputEvent& /*ev*/) {}
    Signal<InputEvent&> gui_input_signal;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> resized;

    // --- drawing -------------------------------------------------------------------------------
    // Own drawing in own pixels; then the draw_signal handlers (custom drawing from outside).
    virtual void draw(Canvas& /*canvas*/) {}
    // After the children (focus frames, overlays).
    virtual void draw_over(Canvas& /*canvas*/) {}
    Signal<Canvas&> draw_signal;
    // Drawing is immediate every frame, so this only exists to mark intent.
    void queue_redraw() {}

    // --- theme ---------------------------------------------------------------------------------
    void set_theme(ThemeRef t);
    const ThemeRef& theme() const { return theme_; }
    void add_theme_color_override(const std::string& name, const Color& c);
    void add_theme_constant_override(const std::string& name, int v);
    void add_theme_font_size_override(const std::string& name, int v);
    void add_theme_font_override(const std::string& name, std::shared_ptr<Font> f);
    void add_theme_stylebox_override(const std::string& name, StyleBoxRef box);
    void add_theme_icon_override(const std::string& name, TextureRef tex);
    void remove_theme_color_override(const std::string& name);
    void remove_theme_stylebox_override(const std::string& name);
    // Lookups: own overrides, then the themes of this control and its ancestors, walking the
    // type's base types, then the built-in theme. `type` "" means theme_type().
    Color get_theme_color(const std::string& name, const std::string& type = "") const;
    int get_theme_constant(const std::string& name, const std::string& type = "") const;
    int get_theme_font_size(const std::string& name = "font_size",
                            const std::string& type = "") const;
    std::shared_ptr<Font> get_theme_font(const std::string& name = "font",
                                         const std::string& type = "") const;
    StyleBoxRef get_theme_stylebox(const std::string& name, const std::string& type = "") const;
    TextureRef get_theme_icon(const std::string& name, const std::string& type = "") const;
    bool has_theme_color(const std::string& name, const std::string& type = "") const;
    bool has_theme_stylebox(const std::string& name, const std::string& type = "") const;

    // --- tree helpers --------------------------------------------------------------------------
    // The parent if it is a Control (null for a root or top-level control).
    Control* parent_control() const;
    // The layer holding this control (null: the default layer 0).
    CanvasLayer* canvas_layer() const;
    // The interface of this control's tree (null outside a tree).
    Ui* ui() const;

    // Lays this control's subtree out now: its own rect from its anchors (unless a container
    // manages it), then every descendant. The interface does this for every layer at the end
    // of each frame; tests and code that needs sizes at once may call it directly.
    void layout_now();
    // A hidden control's subtree is laid out only when it is shown, when its own size changes
    // or when asked for here (at the next frame's layout, through any hidden ancestors).
    void queue_layout();
    // Whether this control or something under it waits for the next layout.
    bool layout_pending() const { return layout_dirty_; }
    // How many times the children of any control were placed: what a layout pass did.
    static uint64_t sorts_done();

    // Placement by a container: sets the rect without minimum-size growth.
    void set_rect_from_container(const Rect2& r);

    // The rect the anchors refer to: the parent control's size, or the screen.
    Vec2 parent_area_size() const;

    void enter_tree() override;
    void exit_tree() override;
    void children_changed() override;

  protected:
    // A control whose own drawing follows only from its state can name that state here (a
    // digest of everything draw() reads besides its place and colour, which the interface adds):
    // while the digest holds, the interface draws what it kept from the last frame instead of
    // calling draw(). False (the default) draws every frame.
    virtual bool draw_key(uint64_t& /*key*/) const { return false; }
    // A control whose own drawing is one flat fill of its rect gives the fill's colour (before
    // modulation) here: a fill over the whole window drawn first can be laid into the picture
    // beneath the interface instead (a page's veil over the still world).
    virtual bool plain_fill(Color& /*color*/) const { return false; }
    // Changes whenever what this control resolved from themes may have changed.
    uint64_t theme_state() const { return Theme::generation() * 1000003u + theme_edits_; }
    // For a minimum that follows something nobody reports (a picture's size, a public field):
    // asks get_minimum_size() again and lays out anew when it changed. Cheap minimums only.
    void refresh_minimum_size();
    // Containers place their children here (called before the children are laid out).
    virtual void sort_children() {}
    // Whether this control's children are placed by sort_children() (containers).
    virtual bool manages_children() const { return false; }
    // Notices from the interface.
    virtual void on_mouse_enter() {}
    virtual void on_mouse_exit() {}
    virtual void on_focus_enter() {}
    virtual void on_focus_exit() {}
    virtual void on_visibility_changed() {}
    virtual void on_resized() {}

  private:
    friend class Ui;
    void apply_anchors(Vec2 parent_size);
    void offsets_from_rect(const Rect2& r, Vec2 parent_size);
    void set_rect_internal(Vec2 pos, Vec2 size);
    void layout_children();
    // The layout pass over this control as a child (or a root) after its own rect is placed:
    // its subtree, unless it is hidden and neither resized (from `before`) nor marked stale.
    void layout_subtree_if_due(Vec2 before);
    void notify_visibility();
    // This control and its ancestors wait for the next layout.
    void mark_layout_dirty();
    // Every control under (and with) this one forgets what it resolved from themes.
    void theme_changed_below();
    void forget_theme();
    template <typename T>
    bool lookup(const std::string& name, const std::string& type, T& out,
                bool (Theme::*has)(const std::string&, const std::string&) const,
                T (Theme::*get)(const std::string&, const std::string&) const) const;
    // Theme items resolved once and kept until a theme changes, keyed by a digest of the kind
    // of item, its name and type: a frame's lookups compare numbers, not strings.
    using ThemeValue = std::variant<Color, int, std::shared_ptr<Font>, StyleBoxRef, TextureRef>;
    struct ThemeCacheEntry {
        uint64_t key;
        ThemeValue value;
    };
    template <typename T, typename Resolve>
    T cached_theme(int kind, const std::string& name, const std::string& type,
                   Resolve&& resolve) const;

    float anchor_[4] = {0, 0, 0, 0};
    float offset_[4] = {0, 0, 0, 0};
    Vec2 pos_{0.0f}, size_{0.0f};
    GrowDirection h_grow_ = GrowDirection::END, v_grow_ = GrowDirection::END;
    Vec2 custom_min_{0.0f};
    mutable Vec2 min_cache_{0.0f};
    mutable bool min_dirty_ = true;
    mutable uint64_t min_theme_gen_ = 0;
    Vec2 last_min_{-1.0f, -1.0f};
    bool layout_stale_ = true;  // a hidden subtree's layout waits for this
    bool layout_dirty_ = true;  // here or below, something waits for the next layout
    mutable std::vector<ThemeCacheEntry> theme_cache_;
    mutable uint64_t theme_cache_gen_ = 0;
    uint64_t theme_edits_ = 0;
    std::unique_ptr<Canvas::Recording> recording_;  // own drawing kept from the last frame
    int h_flags_ = SIZE_FILL, v_flags_ = SIZE_FILL;
    float stretch_ratio_ = 1.0f;
    Vec2 pivot_{0.0f}, scale_{1.0f, 1.0f};
    float rotation_ = 0.0f;
    Color modulate_ = Color::white(), self_modulate_ = Color::white();
    bool clip_ = false;
    bool opaque_ = false;
    bool visible_ = true;
    bool top_level_ = false;
    int top_level_layer_ = INT_MIN;
    MouseFilter mouse_filter_ = MouseFilter::STOP;
    bool touch_as_mouse_ = true;
    FocusMode focus_mode_ = FocusMode::NONE;
    CursorShape cursor_ = CursorShape::ARROW;
    std::string tooltip_;
    CanvasMaterialRef material_;
    ThemeRef theme_;
    std::unique_ptr<Theme> overrides_;
};

// The node as a control, or null: no cast.
inline Control* as_control(Node* n) {
    return n && n->is_control() ? static_cast<Control*>(n) : nullptr;
}
inline const Control* as_control(const Node* n) {
    return n && n->is_control() ? static_cast<const Control*>(n) : nullptr;
}

}  // namespace eng
