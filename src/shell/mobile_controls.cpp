/*
 * Puts a stick, a wheel and buttons over the world and turns fingers into input-map presses and
 * calls on the world's TouchWorld hooks. Each frame process() works out a mode, sail, fish or
 * empty, which decides what is shown and whether new touches count. Button presses arrive through
 * TouchButton::gui_input(); other presses go through unhandled_input() to the wheel, the stick or
 * the camera, and input() follows them. The held and finger records tie each hold to a finger, and
 * release_all() clears them together when the mode, layout or focus changes.
 */
#include "shell/mobile_controls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/save_disk.h"
#include "engine/app/app.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/input/sdl_events.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/menu_art.h"
#include "shell/mobile_layout_editor.h"
#include "shell/mobile_wheel.h"
#include "shell/sailing_ui_art.h"
#include "shell/touch_world.h"
#include "shell/trade_art.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;

// Brings an angle into the range from -PI to PI, so that the step between two readings is the
// short way round. From 3.1 to -3.1 the raw difference is -6.2, and this returns about 0.083. fmod
// keeps the sign of its input, hence the correction for negative results.
double wrap_pi(double a) {
    a = std::fmod(a + PI, 2.0 * PI);
    if (a < 0.0) a += 2.0 * PI;
    return a - PI;
}

eng::Vec2 vec(glm::dvec2 v) { return eng::Vec2(float(v.x), float(v.y)); }

// The captions are lookup keys: refresh_controls() finds a button's icon by the text it shows. A
// caption changed there without a row here gets the help icon.
const std::pair<const char*, const char*> ICON_TABLE[] = {
    {"垂钓", "cast"},  {"抛竿", "cast"},  {"松手抛出", "cast"}, {"扬竿！", "hook"},
    {"收线", "reel"},  {"再抛一竿", "recall"}, {"加速", "boost"}, {"刹车", "brake"},
    {"交谈", "talk"},  {"交易", "trade"}, {"打捞", "salvage"}, {"退出垂钓", "exit_fishing"},
    {"钓具", "rod_gear"}, {"检视", "inspect"},
};

// Counts characters by skipping UTF-8 continuation bytes, whose top two bits are 10. A caption of
// four Chinese characters has 12 bytes and gives 4.
size_t utf8_length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// --- the drawn parts ---------------------------------------------------------------------

class TouchStick : public eng::Control {
  public:
    // The control ignores the pointer because touch_down() finds the stick by distance. Its pivot
    // is the middle of the 156 px square, so scaling leaves the centre where apply_layout() put
    // it.
    TouchStick() : eng::Control("Stick") {
        set_mouse_filter(MouseFilter::IGNORE);
        set_size(eng::Vec2(156.0f));
        set_pivot_offset(eng::Vec2(78.0f));
    }
    eng::Vec2 knob{0.0f, 0.0f};  // unscaled offset from the centre
    void draw(eng::Canvas& c) override {
        const eng::Vec2 o(78.0f);
        c.draw_circle(o, 78.0f, eng::Color(0.06f, 0.16f, 0.2f, 0.42f), 48);
        c.draw_ring(o, 76.0f, 78.0f, 0.0f, float(2.0 * PI), 48, eng::Color(0.9f, 0.96f, 0.93f, 0.5f));
        c.draw_circle(o + knob, 30.0f, eng::Color(0.9f, 0.96f, 0.93f, 0.62f), 48);
    }
};

class TouchButton : public eng::Control {
  public:
    // The id decides how the button is treated. The two drive buttons get their caption and icon
    // here, once; the others receive theirs from refresh_controls().
    TouchButton(MobileControls& owner, std::string id) : eng::Control(id), owner_(owner), id_(std::move(id)) {
        set_size(eng::Vec2(88.0f));
        set_pivot_offset(eng::Vec2(44.0f));
        set_mouse_filter(MouseFilter::STOP);
        const bool drive = id_ == "forward" || id_ == "reverse";
        icon_ = add_child<eng::TextureRect>(nullptr, "Icon");
        icon_->set_mouse_filter(MouseFilter::IGNORE);
        icon_->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        icon_->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        const float side = 64.0f * (drive ? 0.7f : 0.68f);
        // A square of about 44 px, centred 12 px above the middle of the circle to leave room for
        // the caption.
        icon_->set_rect(eng::Rect2(eng::Vec2(44.0f - side * 0.5f, 44.0f - 12.0f - side * 0.5f), eng::Vec2(side)));
        label_ = add_child<eng::Label>("", "Caption");
        label_->set_mouse_filter(MouseFilter::IGNORE);
        label_->set_horizontal_alignment(eng::HAlign::CENTER);
        label_->set_vertical_alignment(eng::VAlign::CENTER);
        label_->set_font_color(SailingUiArt::INK);
        label_->set_shadow(eng::Color(0.0f, 0.0f, 0.0f, 0.7f));
        // The label is 112 px wide and starts at -12, so it is centred on the button and may stick
        // out 12 px on each side.
        label_->set_rect(eng::Rect2(eng::Vec2(-12.0f, 54.0f), eng::Vec2(112.0f, 26.0f)));
        if (drive) {
            set_caption(id_ == "forward" ? "前进" : "倒车");
            label_->set_font_size(22);
            set_icon(id_);
        }
    }
    const std::string& caption() const { return caption_; }
    // refresh_controls() calls this many times a second, so an unchanged text returns before the
    // label is touched.
    void set_caption(const std::string& text) {
        if (text == caption_) return;
        caption_ = text;
        label_->set_text(text);
        // Four characters at 18 px already reach past the circle's chord where the caption sits.
        if (id_ != "forward" && id_ != "reverse") label_->set_font_size(utf8_length(text) >= 4 ? 14 : 18);
    }
    void set_icon(const std::string& icon) {
        // Textures are replaced only when the icon changes.
        if (icon == icon_id_) return;
        icon_id_ = icon;
        icon_->set_texture(SailingUiArt::mobile_icon(icon));
        // The ring takes its colour from the icon, so the two have to change together.
        border_ = SailingUiArt::mobile_color(icon);
    }
    const std::string& icon_id() const { return icon_id_; }
    void set_lit(bool on) { set_modulate(on ? eng::Color(1.18f, 1.18f, 1.18f, 1.0f) : eng::Color::white()); }
    // The whole 88 px square takes touches, edges included, not only the drawn circle.
    bool has_point(eng::Vec2 local) const override {
        return local.x >= 0.0f && local.y >= 0.0f && local.x <= 88.0f && local.y <= 88.0f;
    }
    void draw(eng::Canvas& c) override {
        const eng::Vec2 o(44.0f);
        c.draw_circle(o + eng::Vec2(0.0f, 3.0f), 46.0f, eng::Color(0.0f, 0.0f, 0.0f, 0.22f), 48);
        c.draw_circle(o, 44.0f, eng::Color(0.04f, 0.11f, 0.14f, 0.62f), 48);
        c.draw_ring(o, 42.0f, 44.0f, 0.0f, float(2.0 * PI), 48, border_);
    }
    void gui_input(eng::InputEvent& ev) override {
        using T = eng::InputEvent::Type;
        // The left mouse button counts as finger 0, the index that start() also gives to touches
        // made from the mouse. A lift ends the hold only if it comes from the finger that began
        // it, so a second finger on the same button changes nothing.
        if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
            if (ev.pressed) owner_.press_button(id_, 0);
            else if (owner_.button_finger(id_) == 0) owner_.release_button(id_);
            ev.handled = true;
        } else if (ev.type == T::TOUCH) {
            if (ev.pressed) owner_.press_button(id_, ev.index);
            else if (owner_.button_finger(id_) == ev.index) owner_.release_button(id_);
            ev.handled = true;
        }
    }

  private:
    MobileControls& owner_;
    std::string id_;
    std::string caption_;
    std::string icon_id_;
    eng::Color border_ = SailingUiArt::INK;
    eng::TextureRect* icon_ = nullptr;
    eng::Label* label_ = nullptr;
};

// --- the service -------------------------------------------------------------------------

MobileControls::MobileControls() : eng::Node(SERVICE_NAME) { set_process_mode(ProcessMode::ALWAYS); }

MobileControls::~MobileControls() = default;

// Null when the node is null, isn't in a tree, or its tree has no such service, so the result must
// be checked.
MobileControls* MobileControls::of(const eng::Node* node) {
    eng::SceneTree* t = node ? node->tree() : nullptr;
    return t ? t->service_as<MobileControls>(SERVICE_NAME) : nullptr;
}

// A missing service reads as false, so callers need no check of their own.
bool MobileControls::touch_mode(const eng::Node* node) {
    const MobileControls* m = of(node);
    return m && m->enabled();
}

std::string MobileControls::icon_for(const std::string& caption) {
    for (const auto& [c, icon] : ICON_TABLE)
        if (caption == c) return icon;
    return "help";
}

// Without the switch enabled_ stays false, nothing is built, and process(), input() and
// unhandled_input() return at once.
void MobileControls::start(const eng::CommandLine& cmd) {
    enabled_ = cmd.has_user_switch("--touch-preview");
    if (!enabled_) return;
    if (layout_path.empty()) layout_path = eng::files::join(eng::files::data_dir(), TouchLayout::FILE_NAME);
    // The desktop has no fingers: the left mouse button is the first one.
    if (eng::App* app = eng::App::of(this)) {
        // The translator is kept as a copyable function, so the button state sits behind a shared
        // pointer and all copies see the same flag.
        auto left_down = std::make_shared<bool>(false);
        app->set_event_translator([left_down](const SDL_Event& e) -> std::optional<eng::InputEvent> {
            // A real touch screen's fingers already come as fingers: drop SDL's mouse copies.
            if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which == SDL_TOUCH_MOUSEID)
                return std::nullopt;
            if (e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            std::optional<eng::InputEvent> ev = eng::translate(e);
            if (!ev) return ev;
            using T = eng::InputEvent::Type;
            if (ev->type == T::MOUSE_BUTTON && ev->button == 1) {
                *left_down = ev->pressed;
                eng::InputEvent t = eng::InputEvent::touch(0, ev->pressed, ev->position);
                return t;
            }
            // Motion becomes a drag only between a left press and its release. Otherwise it passes
            // on as ordinary mouse motion.
            if (ev->type == T::MOUSE_MOTION && *left_down) {
                eng::InputEvent d;
                d.type = T::DRAG;
                d.index = 0;
                d.position = ev->position;
                d.relative = ev->relative;
                return d;
            }
            // The release may never arrive once the window has lost focus. Without this reset,
            // later motion would still count as a drag.
            if (ev->type == T::APP && ev->notice == eng::InputEvent::Notice::FOCUS_LOST) *left_down = false;
            return ev;
        });
    }
    build();
}

// Goes round the switch and the event translator, so a test has to send touch events, not mouse
// events.
void MobileControls::enable_for_test() {
    enabled_ = true;
    build();
}

// 1 stands for the wheel with its forward and reverse buttons; refresh_controls() shows the stick
// for any other value. Without settings the wheel is chosen.
int MobileControls::wheel_style() const {
    const GameSettings* s = GameSettings::find(this);
    return s ? s->values.get_int("drive_style") : 1;
}

eng::Node* MobileControls::world() const {
    const GameSettings* s = GameSettings::find(this);
    return s ? s->world() : nullptr;
}

// Fetched anew at each use, so a new world in the settings counts at once. Any hook may be empty,
// which is why callers test each one before calling it.
TouchWorld MobileControls::hooks() const { return touch_world_of(world()); }

MobileLayoutEditor* MobileControls::layout_editor() const {
    // The cast relies on open_layout_editor(), which puts a MobileLayoutEditor into editor_.
    return static_cast<MobileLayoutEditor*>(editor_.get());
}

// --- building and layout -----------------------------------------------------------------

void MobileControls::build() {
    // Builds once and needs a tree. A call made too early leaves built_ false, so it can be
    // repeated later.
    if (built_ || !tree()) return;
    built_ = true;
    layer_ = add_child<eng::CanvasLayer>(90, "TouchLayer");
    surface_ = layer_->add_child<eng::Control>("Surface");
    surface_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    surface_->set_theme(TradeArt::theme());
    stick_ = surface_->add_child<TouchStick>();
    wheel_ = surface_->add_child<MobileWheel>();
    // These ids are also the keys of held, button_fingers_ and the stored placements, and the
    // names that press_button() tests.
    for (const char* id : {"forward", "reverse", "primary", "lift", "brake", "interact", "trade",
                           "back", "inspect"})
        buttons_[id] = surface_->adopt(std::make_unique<TouchButton>(*this, id));
    // The help panel, hidden until asked for.
    auto* help = layer_->add_child<eng::PanelContainer>("TouchHelp");
    help->set_theme(MenuArt::theme());
    help->add_theme_stylebox_override(
        "panel", MenuArt::box(eng::Color(MenuArt::INK.r, MenuArt::INK.g, MenuArt::INK.b, 0.95f), MenuArt::BRASS, 18.0f));
    help->set_custom_minimum_size(eng::Vec2(530.0f, 430.0f));
    auto* col = help->add_child<eng::VBoxContainer>("Column");
    col->set_separation(10);
    auto* head = col->add_child<eng::HBoxContainer>("Header");
    auto* title = head->add_child<eng::Label>("触屏操作", "Title");
    title->set_font_size(24);
    title->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    auto* close = head->add_child<eng::Button>("", "Close");
    close->set_icon(SailingUiArt::icon("close"));
    close->set_custom_minimum_size(eng::Vec2(44.0f, 44.0f));
    close->pressed.connect([this] { show_help(false); });
    auto* grid = col->add_child<eng::GridContainer>(3, "Icons");
    grid->set_columns(3);
    for (const char* cap : {"抛竿", "收线", "检视", "刹车", "加速", "钓具", "交谈", "交易", "退出垂钓"}) {
        auto* cell = grid->add_child<eng::HBoxContainer>(cap);
        auto* pic = cell->add_child<eng::TextureRect>(SailingUiArt::mobile_icon(icon_for(cap)), "Icon");
        pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        pic->set_custom_minimum_size(eng::Vec2(44.0f, 44.0f));
        cell->add_child<eng::Label>(cap, "Caption")->set_font_size(18);
        cell->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    }
    for (const char* line : {"单指滑动空白处转动视角，双指缩放", "按住鱼竿蓄力，松手抛出；咬钩点鱼钩",
                             "按住线轮收线，摇杆跟竿", "检视：轻点普通动作，长按 0.6 秒特殊动作",
                             "方向盘转向，按住前进或倒车；松手减速"})
        col->add_child<eng::Label>(line, "Line")->set_font_size(18);
    help->set_visible(false);
    help_ = help;
    // Stays hidden until process() finds a mode.
    surface_->set_visible(false);
    // enable_for_test() arrives here without passing through start(), so the default path is
    // filled in here as well. A path set beforehand is kept.
    if (layout_path.empty()) layout_path = eng::files::join(eng::files::data_dir(), TouchLayout::FILE_NAME);
    // The stored placements must be loaded before layout(), because apply_layout() reads them.
    load_layouts();
    layout();
}

void MobileControls::load_layouts() { custom_layouts = TouchLayout::load(layout_path); }

// Returns an empty text on success and the reason otherwise. custom_layouts is replaced only after
// the file has been written, so a failed save leaves the controls where they were.
std::string MobileControls::save_layouts(const TouchLayout::Layouts& data) {
    // Another copy of the game owns the data folder: its layout stays as it wrote it.
    if (const SaveDisk* disk = SaveDisk::of(this)) {
        if (std::string held_by = disk->refusal_notice(); !held_by.empty()) return held_by;
    }
    std::string err = TouchLayout::save(layout_path, data);
    if (!err.empty()) {
        eng::log_error("Cannot write touch layout %s: %s", layout_path, err);
        return err;
    }
    custom_layouts = data;
    layout();
    return "";
}

// A negative style means the one now set.
std::vector<std::string> MobileControls::layout_items(const std::string& kind, int style) const {
    return TouchLayout::layout_items(kind, style < 0 ? wheel_style() : style);
}

TouchLayout::Placement MobileControls::placement(const std::string& kind, const std::string& id,
                                                 const TouchLayout::Layouts* data) const {
    // Given data is only read, so placements can be worked out from it without making them
    // current; null means custom_layouts.
    TouchLayout::Screen s{viewport_size, safe_inset};
    return TouchLayout::placement(kind, id, s, data ? *data : custom_layouts);
}

void MobileControls::layout() {
    if (!built_) return;
    // The controls are about to move away from under the fingers, so the holds end first. A key
    // could otherwise stay down for a control that is now somewhere else.
    release_all();
    eng::Vec2 vp(1280.0f, 720.0f);
    if (eng::Ui* ui = eng::Ui::find(tree())) vp = ui->viewport_size();
    // process() compares this value with the window and lays out again when they differ.
    viewport_size = glm::dvec2(vp.x, vp.y);
    // A desktop (the preview included) has no cut-outs: the inset stays at its minimum.
    safe_inset = glm::dvec2(24.0, 18.0);
    TouchLayout::Screen s{viewport_size, safe_inset};
    stick_center_ = vec(TouchLayout::builtin_position("stick", s));
    surface_->set_rect(eng::Rect2(eng::Vec2(0.0f), vp));
    if (help_) {
        eng::Vec2 hs = help_->combined_minimum_size();
        help_->set_rect(eng::Rect2((vp - hs) * 0.5f, hs));
    }
    default_positions.clear();
    for (const char* id : TouchLayout::IDS) default_positions[id] = TouchLayout::builtin_position(id, s);
    laid_out_ = true;
    // An empty mode is laid out as sail. set_mode() applies the proper placements as soon as a
    // mode begins.
    apply_layout(current_mode_ == "fish" ? "fish" : "sail");
}

// A placement gives the centre, and the position is that centre less half the unscaled size.
// Because buttons and stick scale about their middle, the centre holds at any scale: a button
// centred at (1000, 600) is put at (956, 556).
void MobileControls::apply_layout(const std::string& kind) {
    if (!laid_out_) return;
    for (const char* id : TouchLayout::IDS) {
        TouchLayout::Placement p = placement(kind, id);
        // Kept so that touch_down(), move_stick() and turn_wheel() measure from the same centre
        // and scale as the drawn control.
        placed_[id] = p;
        const eng::Vec2 c = vec(p.position);
        const float sc = float(p.scale);
        if (std::string_view(id) == "stick") {
            stick_center_ = c;
            stick_->set_position(c - eng::Vec2(78.0f));
            stick_->set_scale(eng::Vec2(sc));
        } else if (std::string_view(id) == "wheel") {
            wheel_->set_position(c - eng::Vec2(MobileWheel::RADIUS));
            wheel_->set_scale(eng::Vec2(sc));
        } else if (TouchButton* b = buttons_[id]) {
            b->set_position(c - eng::Vec2(44.0f));
            b->set_scale(eng::Vec2(sc));
        }
    }
}

// An id that hasn't been placed yet gives a default Placement.
TouchLayout::Placement MobileControls::placed(const std::string& id) const {
    auto it = placed_.find(id);
    return it == placed_.end() ? TouchLayout::Placement{} : it->second;
}

// Returns the highest top edge among the visible controls that begin in the lower half, or height
// if there are none. With a height of 720, tops at 300, 500 and 600 give 500, since 300 lies above
// the middle.
float MobileControls::lower_controls_top(float height) const {
    float top = height;
    if (!enabled() || !surface_ || !surface_->is_visible_in_tree()) return top;
    for (size_t i = 0; i < surface_->child_count(); ++i) {
        const auto* c = dynamic_cast<const eng::Control*>(surface_->child(i));
        if (!c || !c->is_visible_in_tree()) continue;
        const eng::Rect2 r = c->global_rect();
        if (r.has_area() && r.position.y >= height * 0.5f) top = std::min(top, r.position.y);
    }
    return top;
}

// False for an unknown id, before build(), and while the whole surface is hidden, whatever the
// control's own flag says.
bool MobileControls::control_shown(const std::string& id) const {
    if (!built_ || !surface_->is_visible()) return false;
    if (id == "stick") return stick_->is_visible();
    if (id == "wheel") return wheel_->is_visible();
    auto it = buttons_.find(id);
    return it != buttons_.end() && it->second->is_visible();
}

std::string MobileControls::caption(const std::string& id) const {
    auto it = buttons_.find(id);
    return it == buttons_.end() ? "" : it->second->caption();
}

double MobileControls::wheel_angle() const { return wheel_ ? wheel_->angle() : 0.0; }

// --- mode and refresh --------------------------------------------------------------------

std::string MobileControls::compute_mode() const {
    // Each empty result hides all the controls. The service's own panels are asked first, then the
    // tree, and the world last.
    if (editor_) return "";
    if (help_shown()) return "";
    eng::Node* w = world();
    const eng::SceneTree* t = tree();
    if (suspended || !w || (t && t->paused)) return "";
    // A world without the flag counts as still in the title menu. MainMenu::setup() raises it and
    // MainMenu::start_game() lowers it.
    if (!w->has_meta("menu_active") || w->get_meta_as<bool>("menu_active", true)) return "";
    if (w->get_meta_as<bool>("photo_active", false) || w->get_meta_as<bool>("ui_guide_active", false))
        return "";
    TouchWorld h = hooks();
    if (!h.state) return "";
    TouchWorldState st = h.state();
    if (st.held) return "";
    return st.fishing ? "fish" : "sail";
}

// The release has to come before the change and also empties held. A finger that pressed primary
// while sailing thus finds no record when it lifts in fish mode, and primary_up isn't called for
// it.
void MobileControls::set_mode(const std::string& m) {
    if (m == current_mode_) return;
    release_all();
    current_mode_ = m;
    if (m == "sail" || m == "fish") apply_layout(m);
}

void MobileControls::process(double dt) {
    if (!enabled_ || !built_) return;
    // These two run before set_mode(), so they still work with the mode of the previous frame.
    fight_haptics(dt);
    inspect_clock(dt);
    if (eng::Ui* ui = eng::Ui::find(tree())) {
        eng::Vec2 vp = ui->viewport_size();
        if (glm::dvec2(vp.x, vp.y) != viewport_size) layout();
    }
    const int style = wheel_style();
    // Another drive style shows other controls. Laying out again also releases the ones that are
    // about to disappear.
    if (style != last_drive_style) {
        last_drive_style = style;
        layout();
    }
    set_mode(compute_mode());
    surface_->set_visible(!current_mode_.empty());
    if (current_mode_.empty()) return;
    refresh_clock_ += dt;
    // Captions and visibility are refreshed about 20 times a second, while the mode is checked in
    // each frame. A dt of zero or less forces a refresh.
    if (dt <= 0.0 || refresh_clock_ >= 0.05) {
        refresh_clock_ = 0.0;
        refresh_controls();
    }
}

void MobileControls::refresh_controls() {
    if (current_mode_.empty()) return;
    const TouchWorld h = hooks();
    const TouchWorldState st = h.state ? h.state() : TouchWorldState{};
    const bool sail = current_mode_ == "sail";
    const bool wheel = wheel_style() == 1;
    const std::string& ph = st.phase;
    auto show = [&](const std::string& id, bool on) {
        if (id == "stick") stick_->set_visible(on);
        else if (id == "wheel") wheel_->set_visible(on);
        else if (TouchButton* b = buttons_[id]) b->set_visible(on);
    };
    // With only a resident or only a target in reach, interact serves it. With both, interact is
    // for the resident and the trade button appears for the target: a resident beside a treasure
    // gives one button to talk and one to salvage.
    const bool resident = sail && st.resident >= 0;
    const bool target = sail && !st.target_kind.empty();
    // While sailing, the drive style chooses stick or wheel. While fishing, the stick is shown in
    // HOOK and FIGHT only.
    show("stick", sail ? !wheel : (ph == "HOOK" || ph == "FIGHT"));
    show("wheel", sail && wheel);
    show("forward", sail && wheel);
    show("reverse", sail && wheel);
    show("primary", sail || !(ph == "CAST" || ph == "WAIT" || ph == "NIBBLE" || ph == "RECALL"));
    show("lift", sail && !wheel);
    show("brake", sail && !wheel);
    show("interact", resident || target);
    show("trade", resident && target);
    show("back", !sail);
    // The same conditions are tested in press_button(), since the state can change between two
    // refreshes.
    show("inspect", !sail && ph == "READY" && st.gear_switch_time < 0.0);
    std::string primary = "垂钓";
    // A phase not named here keeps the caption shown last, or the casting one if there was none.
    if (!sail) {
        if (ph == "READY") primary = "抛竿";
        else if (ph == "CHARGE") primary = "松手抛出";
        else if (ph == "BITE") primary = "扬竿！";
        else if (ph == "HOOK" || ph == "FIGHT") primary = "收线";
        else if (ph == "RESULT") primary = "再抛一竿";
        else primary = buttons_["primary"]->caption().empty() ? "抛竿" : buttons_["primary"]->caption();
    }
    const bool treasure = st.target_kind == "treasure";
    const std::map<std::string, std::string> captions = {
        {"primary", primary},
        {"lift", "加速"},
        {"brake", "刹车"},
        {"back", "退出垂钓"},
        {"inspect", "检视"},
        {"interact", resident ? "交谈" : treasure ? "打捞" : "交易"},
        {"trade", treasure ? "打捞" : "交易"},
    };
    // Hidden buttons are updated as well, so they are right when they appear. Unchanged texts and
    // icons cost only a comparison.
    for (const auto& [id, text] : captions) {
        TouchButton* b = buttons_[id];
        b->set_caption(text);
        b->set_icon(icon_for(text));
    }
}

// --- presses -----------------------------------------------------------------------------

void MobileControls::press_action(int command, float strength) {
    // The press goes to the action that GameSettings names for the command. Without an input map
    // nothing happens.
    if (eng::InputMap* map = eng::InputMap::of(this))
        map->press(GameSettings::action(command), strength);
}

void MobileControls::release_action(int command) {
    if (eng::InputMap* map = eng::InputMap::of(this)) map->release(GameSettings::action(command));
}

// -1 means that no finger holds the button. Zero can't serve for that, because it is the index of
// the left mouse button.
int MobileControls::button_finger(const std::string& id) const {
    auto it = button_fingers_.find(id);
    return it == button_fingers_.end() ? -1 : it->second;
}

// A button already held ignores further presses until its release, so its action starts once per
// hold.
void MobileControls::press_button(const std::string& id, int finger) {
    if (current_mode_.empty()) return;
    if (held.count(id)) return;
    // Written before the dispatch below because throttle() reads held. The stored mode lets
    // release_button() tell where the press began.
    held[id] = current_mode_;
    button_fingers_[id] = finger;
    if (TouchButton* b = buttons_[id]) b->set_lit(true);
    const TouchWorld h = hooks();
    const TouchWorldState st = h.state ? h.state() : TouchWorldState{};
    if (id == "primary") {
        // While sailing, primary starts fishing. In CAST, WAIT and NIBBLE it asks for a recall,
        // and in the other fishing phases it is the first half of primary_down and primary_up.
        if (current_mode_ == "sail") {
            if (h.begin_fishing) h.begin_fishing();
        } else if (st.phase == "CAST" || st.phase == "WAIT" || st.phase == "NIBBLE") {
            if (h.request_recall) h.request_recall();
        } else if (h.primary_down) {
            h.primary_down();
        }
    } else if (id == "lift") {
        press_action(KEY_SHIFT, 1.0f);
    } else if (id == "brake") {
        press_action(KEY_C, 1.0f);
    } else if (id == "forward" || id == "reverse") {
        throttle();
    } else if (id == "interact") {
        // The resident comes before the target, in line with the caption set in
        // refresh_controls().
        if (st.resident >= 0 && h.interact_resident) h.interact_resident(st.resident);
        else if (h.interact) h.interact();
    } else if (id == "trade") {
        if (h.trade_interact) h.trade_interact();
    } else if (id == "back") {
        if (h.exit_fishing) h.exit_fishing();
    } else if (id == "inspect") {
        // Only starts the clock. Whether the plain or the special action follows is decided in
        // release_button() or inspect_clock().
        if (current_mode_ == "fish" && st.phase == "READY" && st.gear_switch_time < 0.0) {
            inspect_time = 0.0;
            inspect_special = false;
        }
    }
}

// Also accepts a button that isn't held: the record then reads as empty, and primary and inspect
// do nothing.
void MobileControls::release_button(const std::string& id) {
    button_fingers_.erase(id);
    if (TouchButton* b = buttons_[id]) b->set_lit(false);
    auto it = held.find(id);
    const std::string pressed_in = it == held.end() ? "" : it->second;
    // Erased before throttle() runs, so that the lifted drive button no longer counts there.
    if (it != held.end()) held.erase(it);
    const TouchWorld h = hooks();
    if (id == "primary") {
        // Both the press and the lift must belong to fish mode. The press that began fishing has
        // no second half.
        if (pressed_in == "fish" && current_mode_ == "fish" && h.primary_up) h.primary_up();
    } else if (id == "lift") {
        release_action(KEY_SHIFT);
    } else if (id == "brake") {
        release_action(KEY_C);
    } else if (id == "forward" || id == "reverse") {
        throttle();
    } else if (id == "inspect") {
        // A lift before 0.6 s is a tap and runs the plain action. After the special action, or
        // after the phase has left READY, the lift only stops the clock.
        if (pressed_in == "fish" && inspect_time >= 0.0 && !inspect_special && current_mode_ == "fish") {
            const TouchWorldState st = h.state ? h.state() : TouchWorldState{};
            if (st.phase == "READY" && h.inspect_rod) h.inspect_rod(false);
        }
        inspect_time = -1.0;
    }
}

// Works from the two held records, not from the event, so the order of presses and lifts doesn't
// matter. Forward alone also presses KEY_SHIFT. With both buttons held, neither direction is
// pressed, and lifting one brings the other back.
void MobileControls::throttle() {
    const bool f = held.count("forward") && !held.count("reverse");
    const bool r = held.count("reverse") && !held.count("forward");
    if (f) {
        press_action(KEY_W, 1.0f);
        press_action(KEY_SHIFT, 1.0f);
    } else {
        release_action(KEY_W);
        release_action(KEY_SHIFT);
    }
    if (r) press_action(KEY_S, 1.0f);
    else release_action(KEY_S);
}

// A negative time means that inspect isn't being held. Leaving fish mode or READY cancels the
// hold, so the later lift has no effect.
void MobileControls::inspect_clock(double dt) {
    if (inspect_time < 0.0) return;
    const TouchWorld h = hooks();
    const TouchWorldState st = h.state ? h.state() : TouchWorldState{};
    if (current_mode_ != "fish" || st.phase != "READY") {
        inspect_time = -1.0;
        return;
    }
    inspect_time += dt;
    if (inspect_time >= 0.6 && !inspect_special) {
        // Set so that the special action runs once, however long the finger stays down.
        inspect_special = true;
        if (h.inspect_rod) h.inspect_rod(true);
    }
}

// Returns the service to the state of no finger on the screen. Lifts that arrive later match no
// index or record and so trigger no action. It can run before build(), hence the checks for null
// controls.
void MobileControls::release_all() {
    inspect_time = -1.0;
    stick_index = -1;
    wheel_index = -1;
    if (wheel_) wheel_->set_angle(0.0);
    stick_axis_ = eng::Vec2(0.0f);
    if (stick_) stick_->knob = eng::Vec2(0.0f);
    look_touches.clear();
    pinch_span = 0.0;
    held.clear();
    button_fingers_.clear();
    for (auto& [id, b] : buttons_)
        if (b) b->set_lit(false);
    // All six commands are released without asking which were pressed, so none can remain stuck.
    for (int c : {KEY_W, KEY_A, KEY_S, KEY_D, KEY_SHIFT, KEY_C}) release_action(c);
    const TouchWorld h = hooks();
    if (h.release_fishing_inputs) h.release_fishing_inputs();
}

// --- stick, wheel, look ------------------------------------------------------------------

void MobileControls::move_stick(eng::Vec2 p) {
    // Full deflection is 64 px from the centre at scale 1, and anything further is cut to length
    // 1. A finger 32 px to the right gives axis 0.5, a knob offset of 24 and KEY_D at strength
    // 0.5.
    const float sc = float(placed("stick").scale);
    eng::Vec2 axis = (p - stick_center_) / (64.0f * sc);
    const float len = glm::length(axis);
    if (len > 1.0f) axis /= len;
    // At most 48 px, which with the knob's radius of 30 just reaches the base's radius of 78. It
    // is set before the dead zone, so the knob follows small moves that steer nothing.
    stick_->knob = axis * 48.0f;
    if (glm::length(axis) < 0.16f) axis = eng::Vec2(0.0f);
    stick_axis_ = axis;
    // Each axis feeds two opposite commands. The one whose value is zero or negative is released,
    // so both are never down together.
    auto set = [&](int c, float s) {
        if (s > 0.0f) press_action(c, s);
        else release_action(c);
    };
    set(KEY_A, -axis.x);
    set(KEY_D, axis.x);
    set(KEY_W, -axis.y);
    set(KEY_S, axis.y);
    const TouchWorld h = hooks();
    const TouchWorldState st = h.state ? h.state() : TouchWorldState{};
    // While fishing, sideways movement goes to set_side() and not to the steering commands just
    // set; up and down stay on KEY_W and KEY_S.
    if (st.fishing) {
        release_action(KEY_A);
        release_action(KEY_D);
        if (h.set_side) h.set_side(axis.x);
    }
}

// Moving the stick to its own centre gives a zero axis, which releases the four commands and,
// while fishing, sets the side to 0.
void MobileControls::reset_stick() {
    stick_index = -1;
    move_stick(stick_center_);
}

// Turns the wheel by how far the finger has moved round the centre since the last reading, so it
// doesn't jump to wherever it was gripped.
void MobileControls::turn_wheel(eng::Vec2 p) {
    const float sc = float(placed("wheel").scale);
    const eng::Vec2 centre = vec(placed("wheel").position);
    const eng::Vec2 off = p - centre;
    // Close to the centre a tiny move is a large change of angle, so it is skipped. wheel_previous
    // stays as it was, and the next reading outside counts from there.
    if (glm::length(off) < 20.0f * sc) return;
    const double a = std::atan2(off.y, off.x);
    // The wheel stops at 1.3 radians on either side. wheel_previous still follows the finger past
    // the stop, so turning back takes effect at once.
    const double angle = std::clamp(wheel_->angle() + wrap_pi(a - wheel_previous), -1.3, 1.3);
    wheel_previous = a;
    wheel_->set_angle(angle);
    // Steering runs from -1 to 1, with nothing pressed up to 0.06. An angle of 0.65 gives KEY_D at
    // strength 0.5.
    const double steer = angle / 1.3;
    if (-steer > 0.06) press_action(KEY_A, float(-steer));
    else release_action(KEY_A);
    if (steer > 0.06) press_action(KEY_D, float(steer));
    else release_action(KEY_D);
}

void MobileControls::release_wheel() {
    wheel_index = -1;
    wheel_->set_angle(0.0);
    release_action(KEY_A);
    release_action(KEY_D);
}

void MobileControls::look(eng::Vec2 d) {
    const TouchWorld h = hooks();
    if (h.look) h.look(d.x, d.y);
}

void MobileControls::zoom(double ratio) {
    const TouchWorld h = hooks();
    if (h.zoom) h.zoom(ratio);
}

// Searches the tree below n for an interactive control under the point. A hidden layer or control
// rules out its whole subtree, and skip leaves out the service's own layer.
bool MobileControls::interface_hit(const eng::Node* n, eng::Vec2 p, const eng::Node* skip) {
    if (!n || n == skip) return false;
    if (dynamic_cast<const eng::SubViewport*>(n)) return false;
    if (auto* layer = dynamic_cast<const eng::CanvasLayer*>(n); layer && !layer->is_visible()) return false;
    if (auto* c = dynamic_cast<const eng::Control*>(n)) {
        if (!c->is_visible()) return false;
        const bool inside = c->global_rect().has_point(p);
        // Clipped children can't show outside this control. Without clipping they can, so the
        // search goes on into them even when the point is outside the parent.
        if (c->clip_contents() && !inside) return false;
        const bool interactive = dynamic_cast<const eng::BaseButton*>(c) || dynamic_cast<const eng::Range*>(c) ||
                                 dynamic_cast<const eng::TabBar*>(c) ||
                                 dynamic_cast<const eng::ScrollContainer*>(c) || c->name() == "SeaChart";
        if (interactive && inside && c->mouse_filter() != eng::Control::MouseFilter::IGNORE) return true;
    }
    for (const auto& ch : n->children())
        if (interface_hit(ch.get(), p, skip)) return true;
    return false;
}

// Decides what a new finger controls and returns whether it was taken. The order matters: other
// interface first, then the buttons, the wheel, the stick, and the camera for what is left.
bool MobileControls::touch_down(int index, eng::Vec2 p) {
    if (current_mode_.empty()) return false;
    const eng::SceneTree* t = tree();
    if (t && interface_hit(t->root(), p, layer_)) return false;
    // Buttons handle their own presses in gui_input(), so the touch is refused here and can't also
    // turn the camera.
    for (const auto& [id, b] : buttons_) {
        if (!b->is_visible_in_tree()) continue;
        if (b->global_rect().has_point(p)) return false;
    }
    const TouchLayout::Placement wp = placed("wheel"), sp = placed("stick");
    // One finger at a time may hold the wheel. The reach is 85 px at scale 1 and grows with the
    // control; for the stick it is 100 px.
    if (wheel_->is_visible() && wheel_index < 0 &&
        glm::length(p - vec(wp.position)) <= 85.0f * float(wp.scale)) {
        wheel_index = index;
        const eng::Vec2 off = p - vec(wp.position);
        // The starting angle, so that the first drag turns the wheel only by its own movement.
        wheel_previous = std::atan2(off.y, off.x);
        return true;
    }
    if (stick_->is_visible() && stick_index < 0 &&
        glm::length(p - vec(sp.position)) <= 100.0f * float(sp.scale)) {
        stick_index = index;
        move_stick(p);
        return true;
    }
    // One finger turns the camera and two zoom; a third is left alone.
    if (look_touches.size() < 2) {
        look_touches.push_back({index, p});
        if (look_touches.size() == 2)
            pinch_span = glm::length(look_touches[0].position - look_touches[1].position);
        return true;
    }
    return false;
}

// Follows fingers that are already assigned, wherever they are now. New presses come in through
// unhandled_input().
void MobileControls::input(eng::InputEvent& ev) {
    if (!enabled_ || !built_) return;
    using T = eng::InputEvent::Type;
    using N = eng::InputEvent::Notice;
    if (ev.type == T::APP) {
        if (ev.notice == N::FOCUS_LOST || ev.notice == N::PAUSED) {
            // compute_mode() returns empty while this is set, so the controls stay hidden until
            // focus returns.
            suspended = true;
            release_all();
        } else if (ev.notice == N::FOCUS_GAINED || ev.notice == N::RESUMED) {
            suspended = false;
        } else if (ev.notice == N::BACK_REQUEST) {
            back_gesture();
            ev.handled = true;
        }
        return;
    }
    // Lifts are handled even with an empty mode, unlike drags, so no hold outlasts its finger.
    if (ev.type == T::TOUCH && !ev.pressed) {
        if (ev.index == wheel_index) {
            release_wheel();
            ev.handled = true;
        } else if (ev.index == stick_index) {
            reset_stick();
            ev.handled = true;
        } else if (auto it = std::find_if(look_touches.begin(), look_touches.end(),
                                          [&](const Look& l) { return l.index == ev.index; });
                   it != look_touches.end()) {
            look_touches.erase(it);
            // Zero marks the pinch as ended. touch_down() measures a new span when a second finger
            // arrives.
            pinch_span = 0.0;
            ev.handled = true;
        } else if (ev.index != 0) {
            // Other fingers' lifts come up wherever they are, not on their button.
            for (const auto& [id, f] : std::map<std::string, int>(button_fingers_))
                if (f == ev.index) {
                    release_button(id);
                    ev.handled = true;
                }
        }
        return;
    }
    if (ev.type == T::DRAG && !current_mode_.empty()) {
        if (ev.index == wheel_index) {
            turn_wheel(ev.position);
            ev.handled = true;
        } else if (ev.index == stick_index) {
            move_stick(ev.position);
            ev.handled = true;
        } else {
            for (auto& l : look_touches) {
                if (l.index != ev.index) continue;
                // Measured from the stored position of this finger, so two fingers don't mix their
                // movements.
                const eng::Vec2 d = ev.position - l.position;
                l.position = ev.position;
                if (look_touches.size() == 2) {
                    const double span = glm::length(look_touches[0].position - look_touches[1].position);
                    // Fingers moving apart give a ratio below 1: from 200 to 250 px it is 0.8.
                    // Spans of 24 px or less are skipped, since there a small move would mean a
                    // large jump.
                    if (pinch_span > 24.0 && span > 24.0) zoom(pinch_span / span);
                    pinch_span = span;
                } else {
                    look(d);
                }
                ev.handled = true;
                break;
            }
        }
    }
}

void MobileControls::unhandled_input(eng::InputEvent& ev) {
    if (!enabled_ || !built_) return;
    // Only presses that touch_down() accepts are marked as handled; the rest stay available to
    // others.
    if (ev.type == eng::InputEvent::Type::TOUCH && ev.pressed && touch_down(ev.index, ev.position))
        ev.handled = true;
}

// --- vibration, keys, help, editor -------------------------------------------------------

void MobileControls::pulse_haptic(int duration_ms, double amplitude, bool preview) {
    if (!enabled_ || suspended) return;
    const GameSettings* s = GameSettings::find(this);
    if (!s || !s->values.get_bool("haptics")) return;
    // A preview skips the checks on pause, mode and cooldown, but still needs the service enabled,
    // the app in focus and the haptics setting on.
    if (!preview) {
        const eng::SceneTree* t = tree();
        if ((t && t->paused) || current_mode_ != "fish" || haptic_cooldown > 0.0) return;
    }
    haptic_cooldown = preview ? 0.35 : 0.22;
    // A desktop (the preview included) has nothing to vibrate.
    if (vibrate) vibrate(duration_ms, amplitude);
}

void MobileControls::test_haptic() { pulse_haptic(180, 1.0, true); }

// An urgent kind clears the cooldown and so comes through right after another pulse, while "run"
// and "strain" are dropped if one is still running. An unknown kind does nothing.
void MobileControls::fishing_haptic(const std::string& kind) {
    struct Pulse {
        const char* kind;
        int ms;
        double amp;
        bool urgent;
    };
    static constexpr Pulse PULSES[] = {{"bite", 160, 0.9, true}, {"hook", 90, 1.0, true},
                                       {"run", 100, 0.8, false}, {"strain", 70, 1.0, false},
                                       {"snap", 180, 1.0, true}};
    for (const Pulse& p : PULSES) {
        if (kind != p.kind) continue;
        if (p.urgent) haptic_cooldown = 0.0;
        pulse_haptic(p.ms, p.amp);
        return;
    }
}

// Counts the cooldown down in each frame and repeats pulses during a fight. Outside fish mode the
// cooldown is cleared, so a new trip starts without a wait.
void MobileControls::fight_haptics(double dt) {
    haptic_cooldown = std::max(0.0, haptic_cooldown - dt);
    if (current_mode_ != "fish") {
        haptic_cooldown = 0.0;
        return;
    }
    const TouchWorld h = hooks();
    if (!h.state) return;
    const TouchWorldState st = h.state();
    if (st.phase != "FIGHT" || haptic_cooldown > 0.0) return;
    if (st.reeling || st.tension >= 0.72 || st.fish_running) {
        const bool high = st.tension >= 0.72;
        pulse_haptic(high ? 75 : 45, high ? 1.0 : 0.55);
        // Replaces the 0.22 s set by pulse_haptic(). A tension of 0.8 gives a strong pulse every
        // 0.45 s; reeling at 0.5 gives a weaker one every 0.7 s.
        haptic_cooldown = high ? 0.45 : 0.7;
    }
}

// Sends a press and a release of the command's primary key, following the player's binding. If
// none is bound, the command number itself is used as the key code.
void MobileControls::tap_key(int command) {
    int code = command;
    if (const GameSettings* s = GameSettings::find(this)) {
        for (const KeyBinding& b : s->bindings())
            if (b.command == command && b.keys[0] != 0) code = b.keys[0];
    }
    eng::App* app = eng::App::of(this);
    if (!app) return;
    app->inject_event(eng::InputEvent::key(code, true));
    app->inject_event(eng::InputEvent::key(code, false));
}

bool MobileControls::help_shown() const { return help_ && help_->is_visible(); }

void MobileControls::show_help(bool shown) {
    if (help_) help_->set_visible(shown);
}

// Closes one thing per gesture: the layout editor first, then the help panel, and only with
// neither open does it act as Escape.
void MobileControls::back_gesture() {
    release_all();
    if (MobileLayoutEditor* e = layout_editor()) {
        e->close();
        return;
    }
    if (help_shown()) {
        show_help(false);
        return;
    }
    tap_key(KEY_ESCAPE);
}

// Does nothing while an editor is open or without a tree, and on_close is then not kept. Holds are
// released because compute_mode() returns empty while the editor is there.
void MobileControls::open_layout_editor(std::function<void()> on_close) {
    if (editor_ || !tree()) return;
    editor_done_ = std::move(on_close);
    show_help(false);
    release_all();
    auto* e = tree()->root()->add_child<MobileLayoutEditor>();
    editor_.reset(e);
    e->setup(*this);
}

void MobileControls::editor_closed() {
    // Cleared first, so that the service no longer counts an editor as open when the callback
    // runs.
    editor_.reset();
    release_all();
    layout();
    // The callback is taken out of the member before it is called, so it runs once and may itself
    // open the editor again with a new one.
    if (auto done = std::exchange(editor_done_, nullptr)) done();
}

}  // namespace game
