/*
 * Builds the title screen as a scaled control tree over the idle world and turns its buttons into
 * calls on the world's hooks or on GameSettings. The constructor builds no controls; setup() does,
 * and after it process() refits the root and the dialog layer to the window each frame. The
 * new-voyage question and the release notes share one weak dialog_ slot, so opening either first
 * closes the one before. A launch that fails, or a page that can't be opened, is reported in the
 * subtitle.
 */
#include "shell/main_menu.h"

#include "shell/release_notes.h"

#include <algorithm>
#include <cmath>

#include "engine/app/os.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/menu_art.h"
#include "shell/menu_dialog.h"
#include "shell/mobile_controls.h"
#include "shell/touch_scroll.h"
#include "shell/trade_art.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

// Dark teal, strongest at the left where the column stands: 0.18 + 0.55 e, with e falling
// smoothly from 1 at 12 % of the width to 0 at 64 %.
class Veil : public eng::Control {
  public:
    Veil() : eng::Control("Veil") {}
    // Here t runs from 0 to 1 across the fade and e is one minus its smoothstep. At x = 0.38 both
    // are 0.5, which gives 0.455; up to 0.12 the result stays at 0.73, and from 0.64 on at 0.18.
    static float opacity(float x) {
        float t = std::clamp((x - 0.12f) / (0.64f - 0.12f), 0.0f, 1.0f);
        float e = 1.0f - t * t * (3.0f - 2.0f * t);
        return 0.18f + 0.55f * e;
    }
    void draw(eng::Canvas& canvas) override {
        // Colours are given only at the corners of a polygon, so the curve is approximated by
        // strips. Neighbouring strips compute the same opacity for their common edge, which keeps
        // the shade continuous.
        const int strips = 26;
        Vec2 s = size();
        Color ink = MenuArt::INK;
        for (int i = 0; i < strips; ++i) {
            float a = float(i) / strips, b = float(i + 1) / strips;
            Color ca = ink, cb = ink;
            ca.a = opacity(a);
            cb.a = opacity(b);
            std::vector<Vec2> pts = {{a * s.x, 0.0f}, {b * s.x, 0.0f}, {b * s.x, s.y}, {a * s.x, s.y}};
            canvas.draw_polygon(pts, {ca, cb, cb, ca});
        }
    }
};

}  // namespace

// Both tests must pass. With position 0, rfind matches at the very start only, so an address with
// the scheme further in, or in capitals, is refused before is_web_address() is asked.
bool safe_community_address(const std::string& url) {
    return url.rfind("https://", 0) == 0 && eng::os::is_web_address(url);
}

MainMenu::MainMenu(eng::Node* world, MenuWorld hooks)
    : eng::CanvasLayer(LAYER, NODE_NAME), world_(world), hooks_(std::move(hooks)) {
    set_process_mode(ProcessMode::ALWAYS);
    // False covers both a refused address and an opener that failed; open_community_page() shows
    // the same message for the two.
    open_url = [](const std::string& url) {
        return safe_community_address(url) && eng::os::open_url(url);
    };
}

GameSettings* MainMenu::settings() const { return GameSettings::find(this); }

// The root is laid out in unscaled pixels and then enlarged by this layer, so its size is the
// window divided by the scale: at a scale of 1.5, a 1920 x 1080 window gives a 1280 x 720 root.
// Without a Ui, 1280 x 720 is assumed.
void MainMenu::fit_to_window() {
    eng::Ui* ui = eng::Ui::find(tree());
    Vec2 vp = ui ? ui->viewport_size() : Vec2(1280.0f, 720.0f);
    float s = TradeArt::content_scale(vp);
    // The viewport is divided by s below, so zero or less becomes 1.
    if (s <= 0.0f) s = 1.0f;
    scale = Vec2(s, s);
    if (dialog_layer_) dialog_layer_->scale = scale;
    root_->set_position(Vec2(0.0f));
    root_->set_size(vp / s);
}

void MainMenu::process(double) {
    if (root_) fit_to_window();
}

void MainMenu::setup() {
    // While this flag is true, MobileControls::compute_mode() returns no mode and the touch
    // controls stay hidden.
    if (eng::Node* w = world_.get()) w->set_meta("menu_active", true);
    root_ = add_child<eng::Control>("Screen");
    root_->set_theme(MenuArt::theme());
    // The root takes the clicks that miss a button, so they don't go on to the world. The veil and
    // the spacers ignore the pointer and leave it to the root.
    root_->set_mouse_filter(eng::Control::MouseFilter::STOP);
    auto* veil = root_->adopt(std::make_unique<Veil>());
    veil->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    veil->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    MenuArt::grain(root_, 0.025f);

    auto* col = root_->add_child<eng::VBoxContainer>("Column");
    col->set_anchor(eng::SIDE_BOTTOM, 1.0f);
    col->set_offset(eng::SIDE_LEFT, 68.0f);
    col->set_offset(eng::SIDE_TOP, 42.0f);
    col->set_offset(eng::SIDE_RIGHT, 68.0f + 350.0f);
    col->set_offset(eng::SIDE_BOTTOM, -34.0f);
    col->set_custom_minimum_size(Vec2(350.0f, 0.0f));
    col->set_separation(7);
    auto* brand = col->add_child<eng::HBoxContainer>("Brand");
    brand->set_separation(8);
    brand->adopt(MenuArt::picture(brand, "compass", 30));
    auto* rado = brand->add_child<eng::Label>("rado", "Rado");
    rado->set_font_size(15);
    rado->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    auto* title = col->add_child<eng::Label>("澪舟", "Title");
    title->set_font_size(76);
    subtitle_ = col->add_child<eng::Label>(SUBTITLE, "Subtitle");
    subtitle_->set_font_size(16);
    subtitle_->set_autowrap(true);
    auto* gap = col->add_child<eng::Control>("Gap");
    gap->set_custom_minimum_size(Vec2(0.0f, 16.0f));
    gap->set_mouse_filter(eng::Control::MouseFilter::IGNORE);

    // An absent hook counts as no voyage. The answer is taken once, so the Continue button and the
    // footer always agree.
    const bool can_continue = hooks_.has_continue && hooks_.has_continue();
    struct Entry {
        const char* text;
        const char* icon;
        const char* node;
    };
    const Entry entries[] = {
        {"继续航行", "voyage", "Continue"}, {"开始新航行", "compass", "NewVoyage"},
        {"读取航海记录", "journal", "Load"}, {"航行设置", "wheel", "Settings"},
        {"更新日志", "journal", "ReleaseNotes"}, {"结束航行", "anchor", "Quit"},
    };
    // The node name picks the handler, and the final branch quits the game, so a new entry needs a
    // branch of its own.
    for (const Entry& e : entries) {
        const std::string node = e.node;
        if (node == "Continue" && !can_continue) continue;
        auto* b = col->add_child<eng::Button>(e.text, e.node);
        MenuArt::navigation(b, e.icon, true);
        // Six of them fit a 720-pixel column with the title above.
        for (const char* st : {"normal", "hover", "pressed", "disabled", "focus"}) {
            // navigation() has just given this button its own box for each of these five states.
            // Changing the margins therefore leaves the shared theme and the other buttons alone,
            // and has to come after that call.
            auto box = std::dynamic_pointer_cast<eng::StyleBoxFlat>(b->get_theme_stylebox(st));
            if (!box) continue;
            box->set_content_margin(eng::SIDE_TOP, 7.0f);
            box->set_content_margin(eng::SIDE_BOTTOM, 7.0f);
        }
        b->set_icon_max_width(40);
        // Only the width is new: navigation() has already raised the minimum height to at least
        // 62.
        b->set_custom_minimum_size(Vec2(338.0f, b->custom_minimum_size().y));
        b->set_h_size_flags(eng::Control::SIZE_SHRINK_BEGIN);
        b->set_focus_mode(eng::Control::FocusMode::ALL);
        if (node == "Continue") {
            continue_ = b;
            b->pressed.connect([this] { start_game(); });
        } else if (node == "NewVoyage") {
            new_ = b;
            b->pressed.connect([this] { ask_new_voyage(); });
        } else if (node == "Load") {
            b->pressed.connect([this] {
                if (GameSettings* s = settings()) s->open_menu(0);
            });
        } else if (node == "Settings") {
            b->pressed.connect([this] {
                if (GameSettings* s = settings()) s->open_menu(1);
            });
        } else if (node == "ReleaseNotes") {
            b->pressed.connect([this] { show_release_notes(); });
        } else {
            b->pressed.connect([this] {
                if (tree()) tree()->quit(0);
            });
        }
    }
    // Takes up the spare height, which pushes the divider and the footer to the bottom of the
    // column.
    auto* fill = col->add_child<eng::Control>("Space");
    fill->set_v_size_flags(eng::Control::SIZE_EXPAND_FILL);
    fill->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    MenuArt::divider(col);
    std::string foot = "雾港 · 等待启航";
    if (can_continue) {
        // Missing hooks give day 1 and an empty region. Day 3 is printed with two digits, as 03.
        int day = hooks_.day_number ? hooks_.day_number() : 1;
        std::string region = hooks_.current_region ? hooks_.current_region() : "";
        foot = eng::format("第 %02d 天  ·  %s", day, region);
    }
    footer_ = col->add_child<eng::Label>(foot, "Footer");
    footer_->set_font_size(13);
    footer_->set_font_color(MenuArt::MUTED);

    community_ = root_->add_child<eng::Button>("Tovane 社区", "TovaneCommunity");
    community_->set_icon(MenuArt::icon(community_, "journal"));
    community_->set_icon_max_width(26);
    community_->set_font_size(20);
    community_->set_tooltip_text("前往澪舟 Tovane 页面");
    community_->set_focus_mode(eng::Control::FocusMode::ALL);
    community_->set_anchors_preset(eng::LayoutPreset::BOTTOM_RIGHT);
    community_->set_grow_direction(eng::Control::GrowDirection::BEGIN,
                                   eng::Control::GrowDirection::BEGIN);
    // These offsets leave a box only 6 px wide and 0 px high, so the button's minimum size
    // decides. It grows left and up from a corner 34 px away from the window's right and bottom
    // edges.
    community_->set_offset(eng::SIDE_LEFT, -40.0f);
    community_->set_offset(eng::SIDE_TOP, -34.0f);
    community_->set_offset(eng::SIDE_RIGHT, -34.0f);
    community_->set_offset(eng::SIDE_BOTTOM, -34.0f);
    community_->pressed.connect([this] { open_community_page(); });

    dialog_layer_ = add_child<eng::CanvasLayer>(LAYER, "DialogLayer");
    dialog_layer_->set_process_mode(ProcessMode::ALWAYS);
    // Comes after dialog_layer_ exists, so that both layers have the right scale before the first
    // process() call.
    fit_to_window();
    (continue_ ? continue_ : new_)->grab_focus();
    // The screen starts fully transparent and fades in over 0.35 s.
    root_->set_modulate(Color(1.0f, 1.0f, 1.0f, 0.0f));
    eng::Control* r = root_;
    auto tw = eng::create_tween(r);
    tw->tween_value<Color>([r] { return r->modulate(); }, [r](Color c) { r->set_modulate(c); },
                           Color::white(), 0.35);
}

// queue_free() removes the menu later, not at once, so gone_ stops a second press from entering
// the voyage twice. The flag on the world is cleared before the hook runs, so the hook already
// sees a world without a menu.
void MainMenu::start_game() {
    if (gone_) return;
    gone_ = true;
    if (eng::Node* w = world_.get()) w->set_meta("menu_active", false);
    if (hooks_.enter_voyage) hooks_.enter_voyage();
    queue_free();
}

void MainMenu::ask_new_voyage() {
    // dialog_ is a weak reference: a dialog that has already gone reads as null here.
    if (eng::AcceptDialog* old = dialog_.get()) old->close();
    auto* holder = dialog_layer_->add_child<eng::Control>("NewVoyageHolder");
    holder->set_theme(MenuArt::theme());
    holder->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* d = holder->adopt(std::make_unique<MenuDialog<eng::ConfirmationDialog>>("NewVoyageDialog"));
    d->set_title("开始新航行");
    d->set_text("从全新航行开始？手动存档和午夜存档会保留。");
    d->ok_button()->set_text("开始");
    d->cancel_button()->set_text("取消");
    d->set_modal(true);
    d->text_width = 392.0f;
    d->confirmed.connect([this] { start_new_voyage(); });
    // The holder exists to carry the theme for this one dialog. Freeing it when the popup hides
    // takes the dialog with it, whether the player confirmed or cancelled.
    d->popup_hide.connect([holder] { holder->queue_free(); });
    dialog_ = d;
    // popup_fitted() measures the dialog's minimum size, so the texts and text_width must be set
    // by now.
    d->popup_fitted(Vec2(440.0f, 160.0f));
    d->ok_button()->grab_focus();
}

void MainMenu::start_new_voyage() {
    GameSettings* s = settings();
    if (!s) return;
    GameSettings::LaunchResult r = s->launch("new");
    if (r == GameSettings::LaunchResult::OK) return;
    // The detailed launch_error() is used only for COPY_FAILED and only when it isn't empty; other
    // results get the general text for their code.
    std::string why = s->launch_error().empty() || r != GameSettings::LaunchResult::COPY_FAILED
                          ? GameSettings::launch_result_text(r)
                          : s->launch_error();
    subtitle_->set_text("旧记录备份失败，请检查存档目录权限或磁盘空间：" + why);
}

void MainMenu::open_community_page() {
    if (!open_url || !open_url(COMMUNITY_URL))
        subtitle_->set_text("无法打开 Tovane 页面，请稍后再试");
}

// Works like ask_new_voyage(), with a holder freed on hiding, but replaces the dialog's own label
// by a scrolling view.
void MainMenu::show_release_notes() {
    if (eng::AcceptDialog* old = dialog_.get()) old->close();
    auto* holder = dialog_layer_->add_child<eng::Control>("NotesHolder");
    holder->set_theme(MenuArt::theme());
    holder->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* d = holder->adopt(std::make_unique<MenuDialog<eng::AcceptDialog>>("ReleaseNotesDialog"));
    d->set_title("澪舟 · 更新日志");
    d->ok_button()->set_text("知道了");
    d->set_modal(true);
    d->text_label()->hide();
    // Plain text, wrapped at the view's width and scrolled in a view with its bar, opened at
    // the top. On touch a drag on the text scrolls it; with a mouse the text can be selected.
    const GameSettings* s = settings();
    const bool touch = MobileControls::touch_mode(this) || (s && s->touch_preview());
    eng::ScrollContainer* view = touch ? static_cast<eng::ScrollContainer*>(d->add_content<TouchScroll>("ReleaseNotesView"))
                                       : d->add_content<eng::ScrollContainer>("ReleaseNotesView");
    view->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    // 510 x 315, less on a window too narrow for the whole dialog.
    float room = d->layout_viewport().x - 16.0f - 48.0f;
    // The 16 is the margin that popup_fitted() keeps free, and the 48 is twice the 24 px padding
    // of the dialog panel in MenuArt's theme. From a layout width of 574 the view has its full
    // 510; at 500 it gets 436.
    view->set_custom_minimum_size(Vec2(std::min(510.0f, room), 315.0f));
    auto* pad = view->add_child<eng::MarginContainer>("Pad");
    pad->set_margins(0, 0, touch ? int(TouchScroll::BAR_WIDTH) + 4 : 14, 0);
    pad->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    auto* text = pad->add_child<eng::RichTextLabel>("", "ReleaseNotesText");
    text->set_plain_text(std::string(ReleaseNotes::TEXT));
    text->set_font_size(15);
    // The label grows to the full height of its text and doesn't scroll itself, so the outer view
    // has something to scroll.
    text->fit_content = true;
    text->scroll_active = false;
    text->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    text->set_selection_enabled(!touch);
    d->popup_hide.connect([holder] { holder->queue_free(); });
    dialog_ = d;
    d->popup_fitted(Vec2(550.0f, 395.0f));
    d->ok_button()->grab_focus();
}

}  // namespace game
