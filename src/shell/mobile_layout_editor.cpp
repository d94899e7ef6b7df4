/*
 * Builds the editor's widgets in code and keeps them in step with a draft of the layouts. setup
 * pauses the tree, copies the layouts and the steering style, and creates the screen. After that,
 * toolbar choices and drags change the draft, the style or the selection and call refresh, which
 * places the proxies and the toolbar from those values. Drags and size changes go through store,
 * which turns screen points into fractions of the viewport. input feeds touch and mouse events to
 * the pointer methods, one drag at a time. close gives the tree back its earlier pause state.
 */
#include "shell/mobile_layout_editor.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/menu_art.h"
#include "shell/mobile_controls.h"
#include "shell/sailing_ui_art.h"
#include "shell/touch_world.h"
#include "shell/trade_art.h"

namespace game {

namespace {

constexpr float TOOLBAR_WIDTH = 590.0f;

// A round picture of a control, drawn where the control would sit.
class Proxy : public eng::Control {
  public:
    // The proxy and its children ignore the mouse because pointer_down finds the touched proxy
    // itself, by testing rectangles.
    explicit Proxy(const std::string& id) : eng::Control("Proxy_" + id), id_(id) {
        set_mouse_filter(MouseFilter::IGNORE);
        icon_ = add_child<eng::TextureRect>(nullptr, "Icon");
        icon_->set_mouse_filter(MouseFilter::IGNORE);
        icon_->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        icon_->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        name_ = add_child<eng::Label>("", "Name");
        name_->set_mouse_filter(MouseFilter::IGNORE);
        name_->set_horizontal_alignment(eng::HAlign::CENTER);
        name_->set_vertical_alignment(eng::VAlign::CENTER);
        name_->set_font_size(18);
        name_->set_font_color(SailingUiArt::INK);
    }
    // The proxy's rectangle must be set first, since the name and the icon are placed from size().
    // An empty icon shows the text instead.
    void show_as(const std::string& text, const std::string& icon, bool selected) {
        selected_ = selected;
        const eng::Vec2 s = size();
        if (icon.empty()) {
            icon_->set_visible(false);
            name_->set_visible(true);
            name_->set_text(text);
            name_->set_rect(eng::Rect2(eng::Vec2(0.0f), s));
        } else {
            name_->set_visible(false);
            icon_->set_visible(true);
            // refresh runs on every drag step, so the texture is fetched only when the icon name
            // changes.
            if (icon != icon_id_) {
                icon_id_ = icon;
                icon_->set_texture(SailingUiArt::mobile_icon(icon));
            }
            // A proxy 88 wide would give 61.6, so the icon stops at 48; one 60 wide gets 42.
            const float side = std::min(48.0f, s.x * 0.7f);
            icon_->set_rect(eng::Rect2((s - eng::Vec2(side)) * 0.5f, eng::Vec2(side)));
        }
    }
    void draw(eng::Canvas& c) override {
        const eng::Vec2 s = size();
        const eng::Vec2 o = s * 0.5f;
        const float r = s.x * 0.5f;
        c.draw_circle(o, r, eng::Color(0.05f, 0.14f, 0.18f, 0.72f), 48);
        if (selected_)
            c.draw_ring(o, r - 3.0f, r, 0.0f, 6.2831853f, 48, eng::Color::hex("#f4d77e"));
        else
            c.draw_ring(o, r - 1.0f, r, 0.0f, 6.2831853f, 48, eng::Color(0.7f, 0.76f, 0.72f, 0.6f));
    }

  private:
    std::string id_;
    std::string icon_id_;
    bool selected_ = false;
    eng::TextureRect* icon_ = nullptr;
    eng::Label* name_ = nullptr;
};

}  // namespace

MobileLayoutEditor::MobileLayoutEditor() : eng::CanvasLayer(180, "MobileLayoutEditor") {
    // setup pauses the tree, and the editor has to go on receiving input and process calls
    // meanwhile.
    set_process_mode(ProcessMode::ALWAYS);
}

// An id without an entry comes back unchanged. refresh also hands the result to icon_for, so
// changing a name here can change the picture on the proxy.
std::string MobileLayoutEditor::description(const std::string& kind, const std::string& id) {
    static const std::map<std::string, std::string> NAMES = {
        {"stick", "摇杆"},   {"wheel", "方向盘"},   {"forward", "前进"}, {"reverse", "倒车"},
        {"lift", "加速"},    {"brake", "刹车"},     {"interact", "交谈"}, {"trade", "交易"},
        {"back", "退出垂钓"}, {"inspect", "检视"}};
    if (id == "primary") return kind == "fish" ? "抛竿 / 收线" : "垂钓";
    auto it = NAMES.find(id);
    return it == NAMES.end() ? id : it->second;
}

eng::Control* MobileLayoutEditor::proxy(const std::string& id) const {
    auto it = proxies_.find(id);
    return it == proxies_.end() ? nullptr : it->second;
}

// mobile_ref_ tells whether the controls still exist, which the plain pointer mobile_ can't; it is
// tested before mobile_ is used. Without the controls a fixed size stands in.
eng::Vec2 MobileLayoutEditor::screen() const {
    if (!mobile_ref_) return eng::Vec2(1280.0f, 720.0f);
    return eng::Vec2(float(mobile_->viewport_size.x), float(mobile_->viewport_size.y));
}

void MobileLayoutEditor::setup(MobileControls& mobile) {
    mobile_ = &mobile;
    mobile_ref_.reset(&mobile);
    eng::SceneTree* t = tree();
    // Read before the tree is paused below, so a game that was already paused stays paused after
    // close.
    was_paused = t && t->paused;
    if (t) t->paused = true;
    draft = mobile.custom_layouts;
    drive_style = mobile.wheel_style();
    const GameSettings* s = GameSettings::find(this);
    const TouchWorld h = touch_world_of(s ? s->world() : nullptr);
    // Opens on the fishing layout while the world reports fishing, otherwise on sailing, which
    // also covers a world without a state hook.
    kind = h.state && h.state().fishing ? "fish" : "sail";

    auto* root = add_child<eng::Control>("Screen");
    root->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    root->set_theme(MenuArt::theme());
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    auto* dim = root->add_child<eng::ColorRect>(eng::Color(0.0f, 0.0f, 0.0f, 0.42f), "Dim");
    dim->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    dim->set_mouse_filter(eng::Control::MouseFilter::STOP);
    for (const char* id : TouchLayout::IDS) proxies_[id] = root->adopt(std::make_unique<Proxy>(id));

    auto* bar = root->add_child<eng::PanelContainer>("Toolbar");
    bar->add_theme_stylebox_override(
        "panel", MenuArt::box(eng::Color(MenuArt::INK.r, MenuArt::INK.g, MenuArt::INK.b, 0.95f), MenuArt::BRASS, 10.0f));
    bar->set_custom_minimum_size(eng::Vec2(TOOLBAR_WIDTH, 0.0f));
    toolbar_ = bar;
    auto* col = bar->add_child<eng::VBoxContainer>("Rows");
    col->set_separation(8);
    auto* r1 = col->add_child<eng::HBoxContainer>("Row1");
    r1->set_separation(8);
    auto* title = r1->add_child<eng::Label>("自定义操作布局", "Title");
    title->set_font_size(18);
    title->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    title->set_vertical_alignment(eng::VAlign::CENTER);
    kind_pick_ = r1->add_child<eng::OptionButton>("KindPicker");
    kind_pick_->add_item("驾驶");
    kind_pick_->add_item("钓鱼");
    // The starting entry is chosen before the handler is connected, so choose_kind can't run
    // refresh while the selection line and the slider are still null.
    kind_pick_->select(kind == "fish" ? 1 : 0);
    kind_pick_->set_custom_minimum_size(eng::Vec2(96.0f, 44.0f));
    kind_pick_->item_selected.connect([this](int i) { choose_kind(i == 1 ? "fish" : "sail"); });
    style_pick_ = r1->add_child<eng::OptionButton>("StylePicker");
    style_pick_->add_item("摇杆");
    style_pick_->add_item("方向盘");
    style_pick_->select(drive_style == 1 ? 1 : 0);
    style_pick_->set_custom_minimum_size(eng::Vec2(108.0f, 44.0f));
    style_pick_->item_selected.connect([this](int i) { choose_style(i == 1 ? 1 : 0); });
    auto* cancel = r1->add_child<eng::Button>("取消", "Cancel");
    cancel->set_custom_minimum_size(eng::Vec2(72.0f, 44.0f));
    cancel->pressed.connect([this] { close(); });
    auto* save_b = r1->add_child<eng::Button>("保存", "Save");
    save_b->set_custom_minimum_size(eng::Vec2(72.0f, 44.0f));
    save_b->pressed.connect([this] { save(); });
    auto* r2 = col->add_child<eng::HBoxContainer>("Row2");
    r2->set_separation(10);
    selection_ = r2->add_child<eng::Label>("", "Selection");
    selection_->set_custom_minimum_size(eng::Vec2(150.0f, 44.0f));
    selection_->set_vertical_alignment(eng::VAlign::CENTER);
    slider_ = r2->add_child<eng::HSlider>("Size");
    slider_->set_min(TouchLayout::MIN_SCALE);
    slider_->set_max(TouchLayout::MAX_SCALE);
    slider_->set_step(0.05);
    slider_->set_custom_minimum_size(eng::Vec2(0.0f, 44.0f));
    slider_->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    // Connected after the range and step are set, so setting them can't write a size into the
    // draft.
    slider_->value_changed.connect([this](double v) { set_size_value(v); });
    auto* reset = r2->add_child<eng::Button>("恢复本页", "ResetPage");
    reset->set_custom_minimum_size(eng::Vec2(96.0f, 44.0f));
    reset->pressed.connect([this] { reset_page(); });
    notice_ = col->add_child<eng::Label>(NOTICE, "Notice");
    notice_->set_font_size(14);
    refresh();
}

// Places everything from draft, kind, drive_style and selected, and writes nothing to the draft,
// so it can follow any change. The controls lay themselves out first, before their viewport size
// and placements are read.
void MobileLayoutEditor::refresh() {
    if (closed_ || !mobile_ref_) return;
    mobile_->layout();
    const eng::Vec2 vp = screen();
    last_viewport_ = vp;
    eng::Vec2 bar = toolbar_->combined_minimum_size();
    bar.x = std::max(bar.x, TOOLBAR_WIDTH);
    // A portrait phone is narrower than the toolbar: it shrinks to fit, "保存" stays on screen.
    const float fit = std::min(1.0f, (vp.x - 24.0f) / bar.x);
    toolbar_->set_scale(eng::Vec2(fit));
    // With a viewport 400 wide and a bar of 590, fit is 376 / 590, about 0.64, and the bar starts
    // at x = 12. At 1280 it keeps its full size and starts at 345. The rectangle holds the
    // unscaled size, because the scale is applied on top of it.
    toolbar_->set_rect(eng::Rect2(eng::Vec2(std::max(12.0f, (vp.x - bar.x * fit) * 0.5f), 12.0f), bar));
    const std::vector<std::string> items = mobile_->layout_items(kind, drive_style);
    for (const char* id_c : TouchLayout::IDS) {
        const std::string id = id_c;
        auto* p = static_cast<Proxy*>(proxies_[id]);
        const bool shown = std::find(items.begin(), items.end(), id) != items.end();
        p->set_visible(shown);
        if (!shown) continue;
        const TouchLayout::Placement pl = mobile_->placement(kind, id, &draft);
        // At scale 1 the stick and the wheel are 156 across and the others 88. A placement is a
        // centre, so half the side is taken off to get the corner.
        const float side = float((id == "stick" || id == "wheel" ? 156.0 : 88.0) * pl.scale);
        p->set_rect(eng::Rect2(eng::Vec2(float(pl.position.x), float(pl.position.y)) - eng::Vec2(side * 0.5f),
                               eng::Vec2(side)));
        const std::string name = description(kind, id);
        // Left empty for the wheel, forward and reverse, which makes show_as print their names.
        // icon_for answers "help" for a caption it doesn't know, and "cast" is shown in its place.
        std::string icon;
        if (id == "stick") icon = "reset_view";
        else if (id != "wheel" && id != "forward" && id != "reverse") {
            icon = MobileControls::icon_for(name);
            if (icon == "help") icon = "cast";
        }
        p->show_as(name, icon, id == selected);
    }
    const TouchLayout::Placement sel = mobile_->placement(kind, selected, &draft);
    // Set without the signal, since value_changed would call set_size_value, which stores a size
    // and calls refresh again.
    slider_->set_value_no_signal(sel.scale);
    // Rounded because 1.15 * 100 comes out just under 115 in floating point, and a plain cast
    // would show 114.
    selection_->set_text(eng::format("%s %d%%", description(kind, selected), int(std::lround(sel.scale * 100.0))));
    // The toolbar's size is unscaled, so fit is applied to get the area it covers. If the selected
    // proxy lies under it, the bar moves to the bottom edge: 120 tall in a 720 high viewport, it
    // goes to y = 588. Each refresh starts again from the top, so the bar returns once the proxy
    // is clear.
    const eng::Rect2 shown(toolbar_->position(), toolbar_->size() * fit);
    if (eng::Control* p = proxy(selected); p && p->is_visible() && p->rect().intersects(shown))
        toolbar_->set_position(eng::Vec2(toolbar_->position().x, vp.y - shown.size.y - 12.0f));
}

// The old selection may not belong to the new layout, so it goes back to primary, and a drag in
// progress is dropped. Edits already made to the other layout stay in the draft.
void MobileLayoutEditor::choose_kind(const std::string& k) {
    kind = k == "fish" ? "fish" : "sail";
    selected = "primary";
    drag_index = -2;
    refresh();
}

// The style is kept in the editor only; the setting changes in save, so cancelling leaves it as it
// was.
void MobileLayoutEditor::choose_style(int style) {
    drive_style = style == 1 ? 1 : 0;
    selected = "primary";
    drag_index = -2;
    refresh();
}

// Takes a centre in pixels and keeps it as fractions of the viewport: (640, 180) in 1280 by 720
// becomes (0.5, 0.25). An empty viewport is refused, as it would divide by zero.
void MobileLayoutEditor::store(eng::Vec2 p, double scale) {
    const eng::Vec2 vp = screen();
    TouchLayout::KindTable* table = draft.kind(kind);
    if (!table || vp.x <= 0.0f || vp.y <= 0.0f) return;
    table->set(selected, {p.x / vp.x, p.y / vp.y, scale});
    // The placement's clamp keeps it inside the safe inset; that place is what is kept.
    const TouchLayout::Placement pl = mobile_->placement(kind, selected, &draft);
    table->set(selected, {pl.position.x / vp.x, pl.position.y / vp.y, pl.scale});
}

// Changes the scale around the present centre. A control that has no entry in the draft gets one
// here, made from the place where it is shown now.
void MobileLayoutEditor::set_size_value(double scale) {
    if (closed_ || !mobile_ref_) return;
    const TouchLayout::Placement pl = mobile_->placement(kind, selected, &draft);
    store(eng::Vec2(float(pl.position.x), float(pl.position.y)), scale);
    refresh();
}

// Clears the draft of the shown layout only. The other layout, the steering style and the saved
// file are untouched until save.
void MobileLayoutEditor::reset_page() {
    if (TouchLayout::KindTable* t = draft.kind(kind)) t->entries.clear();
    refresh();
}

// On a failed write the editor stays open with its draft, so the player can try again. The
// steering style is set only after the file is written, so a failure changes neither.
void MobileLayoutEditor::save() {
    if (closed_ || !mobile_ref_) return;
    std::string err = mobile_->save_layouts(draft);
    if (!err.empty()) {
        notice_->set_text(SAVE_FAILED);
        return;
    }
    if (GameSettings* s = GameSettings::find(this)) s->set_value("drive_style", drive_style);
    close();
}

// Runs once, however often it is called. The node is freed later rather than here, because the
// call may come from the editor's own button, whose handler is still running.
void MobileLayoutEditor::close() {
    if (closed_) return;
    closed_ = true;
    if (MobileControls* m = mobile_ref_ ? mobile_ : nullptr) m->editor_closed();
    if (eng::SceneTree* t = tree()) t->paused = was_paused;
    hide();
    queue_free();
}

// Places everything again when the window size differs from the one last used, for example after a
// phone is turned.
void MobileLayoutEditor::process(double) {
    if (closed_) return;
    if (eng::Ui* ui = eng::Ui::find(tree()); ui && ui->viewport_size() != last_viewport_) refresh();
}

// drag_index is -2 when nothing is dragged, -1 for the mouse and the finger's index for a touch. A
// second pointer is refused during a drag, and points on the toolbar are left to its widgets.
// Where proxies overlap, the first in the order of IDS is taken.
bool MobileLayoutEditor::pointer_down(int pointer, eng::Vec2 p) {
    if (closed_ || drag_index != -2) return false;
    if (toolbar_->global_rect().has_point(p)) return false;
    for (const char* id : TouchLayout::IDS) {
        eng::Control* px = proxies_[id];
        if (!px->is_visible() || !px->global_rect().has_point(p)) continue;
        selected = id;
        drag_index = pointer;
        // Keeps the grabbed point under the finger: touched 10 pixels left of its centre, the
        // proxy keeps its centre 10 pixels to the right of the pointer instead of jumping.
        drag_offset = px->global_rect().center() - p;
        refresh();
        return true;
    }
    return false;
}

bool MobileLayoutEditor::pointer_move(int pointer, eng::Vec2 p) {
    if (closed_ || drag_index == -2 || pointer != drag_index) return false;
    // The slider holds the selected control's scale since the last refresh, so moving keeps the
    // size.
    store(p + drag_offset, slider_->value());
    refresh();
    return true;
}

bool MobileLayoutEditor::pointer_up(int pointer) {
    if (drag_index == -2 || pointer != drag_index) return false;
    drag_index = -2;
    return true;
}

// Only events that a pointer method took are marked handled; the others go on to the toolbar and
// the dimming sheet.
void MobileLayoutEditor::input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    using N = eng::InputEvent::Notice;
    if (closed_) return;
    // The release may never arrive once the app loses focus, and a drag left open would make
    // pointer_down refuse each new touch.
    if (ev.type == T::APP && (ev.notice == N::FOCUS_LOST || ev.notice == N::PAUSED)) {
        drag_index = -2;
        return;
    }
    bool taken = false;
    if (ev.type == T::TOUCH) taken = ev.pressed ? pointer_down(ev.index, ev.position) : pointer_up(ev.index);
    else if (ev.type == T::DRAG) taken = pointer_move(ev.index, ev.position);
    else if (ev.type == T::MOUSE_BUTTON && ev.button == 1)
        taken = ev.pressed ? pointer_down(-1, ev.position) : pointer_up(-1);
    else if (ev.type == T::MOUSE_MOTION) taken = pointer_move(-1, ev.position);
    if (taken) ev.handled = true;
}

}  // namespace game
