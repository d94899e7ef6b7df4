#pragma once
// Containers place their visible children: boxes, grids, margins, centring, panels, wrapping
// rows, scrolling, tab bars and a view of a render target.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/control.h"
#include "engine/ui/range.h"

namespace eng {

class Container : public Control {
  public:
    explicit Container(std::string name = "Container") : Control(std::move(name)) {
        set_mouse_filter(MouseFilter::PASS);
    }
    std::string theme_type() const override { return "Container"; }
    // Places a child in a rectangle, honouring its size flags (fill or shrink begin/centre/end).
    static void fit_child_in_rect(Control* child, const Rect2& r);
    // Children the container places: visible controls that are not top-level.
    std::vector<Control*> managed_children() const;
    Signal<> sort_finished;

  protected:
    bool manages_children() const override { return true; }
};

class BoxContainer : public Container {
  public:
    enum class Alignment { BEGIN, CENTER, END };
    explicit BoxContainer(bool vertical, std::string name = "BoxContainer")
        : Container(std::move(name)), vertical_(vertical) {}
    std::string theme_type() const override {
        return vertical_ ? "VBoxContainer" : "HBoxContainer";
    }
    bool vertical() const { return vertical_; }
    Alignment alignment() const { return alignment_; }
    void set_alignment(Alignment a) {
        if (a == alignment_) return;
        alignment_ = a;
        queue_sort();
    }
    // Space between children (theme constant "separation" unless set here).
    void set_separation(int px) { add_theme_constant_override("separation", px); }
    int separation() const { return get_theme_constant("separation"); }
    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;

  private:
    bool vertical_;
    Alignment alignment_ = Alignment::BEGIN;
};

class VBoxContainer : public BoxContainer {
  public:
    explicit VBoxContainer(std::string name = "VBoxContainer")
        : BoxContainer(true, std::move(name)) {}
};

class HBoxContainer : public BoxContainer {
  public:
    explicit HBoxContainer(std::string name = "HBoxContainer")
        : BoxContainer(false, std::move(name)) {}
};

class GridContainer : public Container {
  public:
    explicit GridContainer(int columns = 1, std::string name = "GridContainer")
        : Container(std::move(name)), columns_(std::max(1, columns)) {}
    std::string theme_type() const override { return "GridContainer"; }
    int columns() const { return columns_; }
    void set_columns(int c) {
        columns_ = std::max(1, c);
        update_minimum_size();
    }
    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;

  private:
    void measure(std::vector<float>& col_w, std::vector<float>& row_h) const;
    int columns_;
};

class MarginContainer : public Container {
  public:
    explicit MarginContainer(std::string name = "MarginContainer") : Container(std::move(name)) {}
    std::string theme_type() const override { return "MarginContainer"; }
    // Shortcut for the four theme constants margin_left/top/right/bottom.
    void set_margins(int left, int top, int right, int bottom);
    void set_margin_all(int m) { set_margins(m, m, m, m); }
    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;

  private:
    float margin(const char* name) const { return static_cast<float>(get_theme_constant(name)); }
};

class CenterContainer : public Container {
  public:
    explicit CenterContainer(std::string name = "CenterContainer") : Container(std::move(name)) {}
    std::string theme_type() const override { return "CenterContainer"; }
    bool use_top_left = false;
    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;
};

// A plain box-style background (not a container).
class Panel : public Control {
  public:
    explicit Panel(std::string name = "Panel") : Control(std::move(name)) {}
    std::string theme_type() const override { return "Panel"; }
    void draw(Canvas& canvas) override;
};

// A box-style background whose children sit inside its content margins.
class PanelContainer : public Container {
  public:
    explicit PanelContainer(std::string name = "PanelContainer") : Container(std::move(name)) {
        set_mouse_filter(MouseFilter::STOP);
    }
    std::string theme_type() const override { return "PanelContainer"; }
    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

  protected:
    void sort_children() override;
};

// Children in rows, wrapping to a new row when the next one does not fit.
class FlowContainer : public Container {
  public:
    explicit FlowContainer(std::string name = "FlowContainer") : Container(std::move(name)) {}
    std::string theme_type() const override { return "FlowContainer"; }
    Vec2 get_minimum_size() const override;
    int line_count() const { return lines_; }

  protected:
    void sort_children() override;
    void on_resized() override { update_minimum_size(); }

  private:
    int lines_ = 0;
};

class ScrollContainer : public Container {
  public:
    enum class ScrollMode { DISABLED, AUTO, ALWAYS, NEVER };  // NEVER: scrolls, bar hidden

    explicit ScrollContainer(std::string name = "ScrollContainer");
    std::string theme_type() const override { return "ScrollContainer"; }

    float v_scroll() const;
    void set_v_scroll(float px);
    float h_scroll() const;
    void set_h_scroll(float px);
    ScrollMode vertical_scroll_mode() const { return v_mode_; }
    ScrollMode horizontal_scroll_mode() const { return h_mode_; }
    void set_vertical_scroll_mode(ScrollMode m);
    void set_horizontal_scroll_mode(ScrollMode m);
    // Pixels a press must move before it counts as a drag (used by touch lists).
    float scroll_deadzone = 0.0f;
    // Pixels per wheel notch.
    float wheel_step = 48.0f;
    // Scrolls a control into view when it takes the keyboard focus.
    bool follow_focus = false;
    ScrollBar* v_scroll_bar() const { return vbar_; }
    ScrollBar* h_scroll_bar() const { return hbar_; }
    // The scrolled child (the first control child that is not a bar), or null.
    Control* content() const;
    // The largest scroll offsets the content allows.
    float max_v_scroll() const;
    float max_h_scroll() const;
    // Scrolls just enough that the control (a descendant) is fully in view.
    void ensure_control_visible(Control* c);
    // Scrolls so the control's top sits at the top of the view (as far as possible).
    void scroll_to(Control* c);
    Signal<> scrolled;

    Vec2 get_minimum_size() const override;
    void gui_input(InputEvent& ev) override;
    void draw(Canvas& canvas) override;

  protected:
    void sort_children() override;

  private:
    Vec2 view_size() const;
    void sort_bars();
    bool sorting_ = false;
    ScrollBar* vbar_ = nullptr;
    ScrollBar* hbar_ = nullptr;
    ScrollMode v_mode_ = ScrollMode::AUTO;
    ScrollMode h_mode_ = ScrollMode::AUTO;
    Vec2 content_size_{0.0f};
};

class TabBar : public Control {
  public:
    struct Tab {
        std::string title;
        TextureRef icon;
        bool hidden = false;
        bool disabled = false;
        std::string tooltip;
    };
    explicit TabBar(std::string name = "TabBar");
    std::string theme_type() const override { return "TabBar"; }

    int add_tab(const std::string& title, TextureRef icon = nullptr);
    int tab_count() const { return static_cast<int>(tabs_.size()); }
    const Tab& tab(int i) const { return tabs_[static_cast<size_t>(i)]; }
    void set_tab_title(int i, const std::string& t);
    void set_tab_icon(int i, TextureRef icon);
    void set_tab_hidden(int i, bool hidden);
    void set_tab_disabled(int i, bool disabled);
    void set_tab_tooltip(int i, const std::string& t);
    void clear_tabs();
    int current_tab() const { return current_; }
    // Selects a tab from code; with notify the tab_changed handlers run as for a click.
    void select_tab(int i, bool notify = true);
    void set_current_tab(int i) { select_tab(i, true); }
    // Largest icon width (theme constant "icon_max_width"; 0 = natural size).
    Signal<int> tab_changed;
    Signal<int> tab_clicked;
    // The tab under a point in own pixels, -1 for none.
    int tab_at(Vec2 local) const;
    Rect2 tab_rect(int i) const;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& ev) override;
    std::string tooltip_at(Vec2 local) const override;
    void on_mouse_exit() override { hover_ = -1; }

  private:
    Vec2 tab_size(int i) const;
    Vec2 icon_size(const Tab& t) const;
    std::vector<Tab> tabs_;
    int current_ = -1;
    int hover_ = -1;
};

// Pages with a tab bar above them; the pages are the container's other children, shown one at
// a time. Tab titles start as the page names.
class TabContainer : public Container {
  public:
    explicit TabContainer(std::string name = "TabContainer");
    std::string theme_type() const override { return "TabContainer"; }
    TabBar* tab_bar() const { return bar_; }
    int tab_count() const;
    Control* page(int i) const;
    int current_tab() const { return current_; }
    // From code; with notify the tab_changed handlers run as for a click.
    void select_tab(int i, bool notify = true);
    void set_current_tab(int i) { select_tab(i, true); }
    void set_tab_title(int i, const std::string& t);
    void set_tab_icon(int i, TextureRef icon);
    void set_tab_hidden(int i, bool hidden);
    bool tabs_visible = true;
    Signal<int> tab_changed;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

  protected:
    void sort_children() override;

  private:
    std::vector<Control*> pages() const;
    void sync_tabs() const;
    TabBar* bar_ = nullptr;
    int current_ = 0;
};

// Shows an off-screen view (a SubViewport, a render target or any texture) filling the
// control. With stretch the view is resized to the control; a SubViewport is told whether it
// is on screen so it draws only while shown.
class ViewportContainer : public Control {
  public:
    explicit ViewportContainer(std::string name = "ViewportContainer") : Control(std::move(name)) {}
    std::string theme_type() const override { return "ViewportContainer"; }
    void set_sub_viewport(SubViewport* v);
    SubViewport* sub_viewport() const { return viewport_.get(); }
    void set_render_target(std::shared_ptr<RenderTarget> t) { target_ = std::move(t); }
    const std::shared_ptr<RenderTarget>& render_target() const { return target_; }
    void set_texture(TextureRef t) { texture_ = std::move(t); }
    bool stretch = true;
    // With stretch: the view's pixels per on-screen pixel (0.25..1); below 1 the view draws
    // fewer pixels and its picture is stretched over the container.
    void set_view_scale(float scale);
    float view_scale() const { return view_scale_; }
    void draw(Canvas& canvas) override;

  protected:
    void on_resized() override;
    void on_visibility_changed() override;

  private:
    WeakRef<SubViewport> viewport_;
    float view_scale_ = 1.0f;
    std::shared_ptr<RenderTarget> target_;
    TextureRef texture_;
};

}  // namespace eng
