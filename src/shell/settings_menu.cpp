/*
 * Builds and runs the settings book, a layer over the world that pauses the game while it is open.
 * The opener registered at the end creates the book under the world, records it in the settings
 * and calls setup(), which builds the frame and selects a page. Pages start empty and are filled
 * on first selection through shared row builders whose callbacks write to the settings or the save
 * slots. Risky actions pass through one confirmation dialog holding one pending action. A non-zero
 * capture_command_ blocks the book's buttons while a key is awaited, and close() restores the
 * earlier pause state.
 */
#include "shell/settings_menu.h"

#include "shell/release_notes.h"

#include <algorithm>
#include <cmath>

#include "data/save_disk.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "shell/menu_art.h"
#include "shell/menu_dialog.h"
#include "shell/mobile_controls.h"
#include "shell/touch_scroll.h"
#include "shell/trade_art.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

// Both are compared with the result of settings_.command_key() in input(), where either one closes
// the book just as Escape does.
constexpr int DEV_PANEL_COMMAND = 4194339;
constexpr int PAUSE_COMMAND = 80;

// Laid out for a 720-pixel short side, but never narrower than the widest page row needs.
float layout_scale(Vec2 viewport) {
    // The width limit guarantees at least 800 layout units across: a viewport 400 pixels wide gets
    // a scale of at most 0.5, and 400 / 0.5 = 800. A scale that is not positive becomes 1, because
    // fit_to_window() divides by it.
    float s = TradeArt::content_scale(viewport);
    if (viewport.x > 0.0f) s = std::min(s, viewport.x / 800.0f);
    return s > 0.0f ? s : 1.0f;
}

// Save files may hold any JSON type in a field. The type is tested first because get<double>()
// throws on text or objects, and a value that is not finite would have no meaning once cast to
// int.
double real_of(const nlohmann::json& v, double fallback) {
    if (!v.is_number()) return fallback;
    double d = v.get<double>();
    return std::isfinite(d) ? d : fallback;
}

}  // namespace

// The position in this table is the tab number used everywhere else: for the navigation buttons,
// the page arrays, the switch in build_page() and the tab passed to the opener. Moving an entry
// means moving all of those with it.
const std::array<SettingsMenu::Section, SettingsMenu::TAB_COUNT> SettingsMenu::SECTIONS = {{
    {"航海存档", "journal", "航海记录"},
    {"画面与性能", "lighthouse", "海面与光影"},
    {"按键与镜头", "controls", "掌舵与控竿"},
    {"声音", "radio", "海上之声"},
    {"开发者", "developer", "开发者工具"},
    {"开发日志", "devlog", "开发日志"},
    {"更新日志", "chart", "更新日志"},
}};

// Builds the two lines shown under a slot title. The document must be a JSON object, since value()
// throws on other types; fill_save_page() checks this before calling. Missing or mistyped fields
// fall back to day 1, 00:00 and 0 coins.
std::string slot_detail_text(const nlohmann::json& doc) {
    int day = 1;
    int minutes = 0;
    if (doc.contains("clock") && doc["clock"].is_object()) {
        const auto& clock = doc["clock"];
        day = static_cast<int>(real_of(clock.value("day", nlohmann::json(1)), 1.0));
        double t = real_of(clock.value("time", nlohmann::json(0.0)), 0.0);
        // The time is a fraction of a day: 0.3 gives 432 minutes, shown as 07:12. The clamp keeps
        // 1.0, which would be minute 1440, at 23:59 instead of 24:00, and lifts negative times to
        // 00:00.
        minutes = std::clamp(static_cast<int>(std::floor(t * 1440.0)), 0, 1439);
    }
    int coins = static_cast<int>(real_of(doc.value("coins", nlohmann::json(0)), 0.0));
    // Stays in place when the record has no saved_at text or an empty one.
    std::string when = "旧版航海记录";
    if (doc.contains("saved_at") && doc["saved_at"].is_string() &&
        !doc["saved_at"].get<std::string>().empty())
        when = doc["saved_at"].get<std::string>();
    return eng::format("第 %d 天  %02d:%02d   ·   银币 %d\n%s", day, minutes / 60, minutes % 60,
                       coins, when);
}

// slots_ is made from hooks_, not from the parameter, which has already been moved from. Members
// are initialised in the order they are declared, so hooks_ has to stay declared ahead of slots_.
SettingsMenu::SettingsMenu(GameSettings& settings, eng::Node* world, MenuWorld hooks)
    : eng::CanvasLayer(LAYER, NODE_NAME),
      settings_(settings),
      world_(world),
      hooks_(std::move(hooks)),
      slots_(hooks_.voyage_save ? hooks_.voyage_save() : nullptr) {
    // The book is the pause screen: it runs while everything else is paused.
    set_process_mode(ProcessMode::ALWAYS);
}

SettingsMenu::~SettingsMenu() {
    // The timer can outlive the book, and its timeout would then call into a destroyed object.
    if (revert_timer_ && revert_conn_) revert_timer_->timeout.disconnect(revert_conn_);
}

// Must run once the book is in the tree, otherwise there is nothing to pause and no window to
// measure. The screen has to exist before select_page(), which returns without doing anything
// while root_ is null.
void SettingsMenu::setup(int tab) {
    if (eng::SceneTree* t = tree()) {
        // Remembered before pausing, so that close() leaves a game that was already paused still
        // paused.
        was_paused_ = t->paused;
        t->paused = true;
    }
    if (hooks_.release_inputs) hooks_.release_inputs();
    build_screen();
    // There is no signal to listen to when the world offered no voyage save; the page then still
    // lists the slots.
    if (auto* sig = slots_.finished()) {
        save_conn_ = sig->connect_tracked(lifetime(), [this](bool ok, const std::string&) {
            on_save_finished(ok);
        });
    }
    // A tab out of range opens the nearest page, so -1 gives the first and 99 the last.
    // select_page() also sets current_, which the focus line below depends on.
    select_page(std::clamp(tab, 0, TAB_COUNT - 1));
    // Keyboard players start on the page's own navigation button.
    nav_[size_t(current_)]->grab_focus();
    root_->set_modulate(Color(1.0f, 1.0f, 1.0f, 0.0f));
    // The tween is created on the same control that its functions capture, so they work on a plain
    // pointer to it and do not need the book itself.
    eng::Control* r = root_;
    auto tw = eng::create_tween(r);
    tw->tween_value<Color>([r] { return r->modulate(); }, [r](Color c) { r->set_modulate(c); },
                           Color::white(), 0.18);
}

// Sizes the screen in layout units and scales the layer back up: at a scale of 1.5 a 1920 x 1080
// window is laid out as 1280 x 720. Callers make sure root_ exists.
void SettingsMenu::fit_to_window() {
    eng::Ui* ui = eng::Ui::find(tree());
    Vec2 vp = ui ? ui->viewport_size() : Vec2(1280.0f, 720.0f);
    float s = layout_scale(vp);
    scale = Vec2(s, s);
    // The dialog layer carries its own scale, so it has to be set along with the book's.
    if (dialog_layer_) dialog_layer_->scale = scale;
    root_->set_position(Vec2(0.0f));
    root_->set_size(vp / s);
    // Measured in layout units, not pixels: a 720-pixel window has a scale of at most 0.9, and
    // where that limit applies it is 800 units wide and stacks its buttons.
    const bool narrow = vp.x / s < 1000.0f;
    // Runs every frame, so the column count is set just when it differs, which spares the grids a
    // needless change.
    for (auto& r : slot_rows_)
        if (r.buttons->columns() != (narrow ? 1 : 2)) r.buttons->set_columns(narrow ? 1 : 2);
}

// Builds everything that stays the same for the life of the book: sidebar, header, one empty
// scroll area per tab, status line and dialog. The page contents are left to build_page().
void SettingsMenu::build_screen() {
    const auto& theme = MenuArt::theme();
    root_ = add_child<eng::Control>("Screen");
    root_->set_theme(theme);
    root_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* veil = root_->add_child<eng::ColorRect>(Color(0.0f, 0.0f, 0.0f, 0.66f), "Veil");
    veil->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // The veil covers the whole screen and stops the pointer, so clicks beside the book do not
    // reach the world below.
    veil->set_mouse_filter(eng::Control::MouseFilter::STOP);

    auto* book = root_->add_child<eng::PanelContainer>("Book");
    book->set_anchor(eng::SIDE_LEFT, 0.055f);
    book->set_anchor(eng::SIDE_RIGHT, 0.945f);
    book->set_anchor(eng::SIDE_TOP, 0.065f);
    book->set_anchor(eng::SIDE_BOTTOM, 0.935f);
    book->add_theme_stylebox_override("panel", MenuArt::box(MenuArt::INK, MenuArt::BRASS, 24.0f));
    auto* body = book->add_child<eng::HBoxContainer>("Body");
    body->set_separation(18);
    MenuArt::grain(book, 0.035f);

    // Sidebar.
    auto* side = body->add_child<eng::VBoxContainer>("Sidebar");
    side->set_custom_minimum_size(Vec2(208.0f, 0.0f));
    side->set_separation(4);
    auto* brand = side->add_child<eng::HBoxContainer>("Brand");
    brand->set_separation(10);
    brand->adopt(MenuArt::picture(brand, "compass", 46));
    auto* name = brand->add_child<eng::Label>("航海手册", "Title");
    name->set_font_size(22);
    name->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    // The caption sits under the title, clear of the book's edge.
    auto* rado_row = side->add_child<eng::MarginContainer>("RadoRow");
    // Indents the caption by the width of the compass picture, 46, plus the row's separation of
    // 10, so it starts exactly below the title text.
    rado_row->set_margins(46 + 10, 0, 0, 4);
    auto* rado = rado_row->add_child<eng::Label>("rado", "Rado");
    rado->set_font_size(13);
    rado->set_font_color(MenuArt::MUTED);
    MenuArt::divider(side);
    auto group = std::make_shared<eng::ButtonGroup>();
    for (int i = 0; i < TAB_COUNT; ++i) {
        std::string text = SECTIONS[size_t(i)].nav;
        // Tab 2 holds the key and camera page; on touch its button speaks of the touch screen
        // instead of keys.
        if (i == 2 && touch_mode()) text = "触屏与镜头";
        auto* b = side->add_child<eng::Button>(text, eng::format("Nav%d", i));
        MenuArt::navigation(b, SECTIONS[size_t(i)].icon);
        b->set_custom_minimum_size(Vec2(0.0f, 42.0f));
        b->set_icon_max_width(28);
        b->set_font_size(16);
        b->add_theme_constant_override("h_separation", 10);
        // Two margins of 6 leave 30 of the 42 units of button height, just enough for an icon of
        // 28. Styles that are not flat boxes are passed over.
        for (const char* st : {"normal", "hover", "pressed", "disabled", "focus"}) {
            auto box = std::dynamic_pointer_cast<eng::StyleBoxFlat>(b->get_theme_stylebox(st));
            if (!box) continue;
            box->set_content_margin(eng::SIDE_TOP, 6.0f);
            box->set_content_margin(eng::SIDE_BOTTOM, 6.0f);
        }
        b->set_toggle_mode(true);
        b->set_button_group(group);
        b->set_focus_mode(eng::Control::FocusMode::ALL);
        // The button toggles itself when clicked, but the page changes through select_page(),
        // which then sets the pressed state of all navigation buttons again.
        b->pressed.connect([this, i] {
            if (capture_command_ == 0) select_page(i);
        });
        nav_[size_t(i)] = b;
    }
    auto* fill = side->add_child<eng::Control>("Space");
    fill->set_v_size_flags(eng::Control::SIZE_EXPAND_FILL);
    fill->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    // Either hook may be absent; the stamp then shows day 1 and an empty region. It is read once,
    // when the book opens.
    int day = hooks_.day_number ? hooks_.day_number() : 1;
    std::string region = hooks_.current_region ? hooks_.current_region() : "";
    stamp_ = side->add_child<eng::Label>(eng::format("第 %02d 天  ·  %s", day, region), "Stamp");
    stamp_->set_font_size(13);
    stamp_->set_font_color(MenuArt::MUTED);
    MenuArt::divider(side);
    struct Exit {
        const char* text;
        const char* icon;
        const char* node;
    };
    for (const Exit& e : {Exit{"返回封面", "harbor", "Home"}, Exit{"结束航行", "anchor", "Quit"}}) {
        auto* b = side->add_child<eng::Button>(e.text, e.node);
        MenuArt::navigation(b, e.icon);
        b->set_custom_minimum_size(Vec2(0.0f, 42.0f));
        b->set_icon_max_width(28);
        b->set_font_size(16);
        b->set_focus_mode(eng::Control::FocusMode::ALL);
        // The node name decides between the two actions, so renaming "Home" in the list above
        // would turn that button into a second quit button.
        const bool home = std::string(e.node) == "Home";
        b->pressed.connect([this, home] {
            if (capture_command_ != 0) return;
            if (home) {
                ask("返回封面？尚未保存的进度会丢失。", [this] { launch("menu"); });
            } else {
                // The action runs later, after the answer, so the tree is looked up at that moment
                // and checked again.
                ask("退出游戏？尚未保存的进度会丢失。", [this] {
                    if (tree()) tree()->quit(0);
                });
            }
        });
    }

    auto* line = body->add_child<eng::ColorRect>(Color(0.73f, 0.65f, 0.47f, 0.35f), "Line");
    line->set_custom_minimum_size(Vec2(1.0f, 0.0f));
    line->set_mouse_filter(eng::Control::MouseFilter::IGNORE);

    // Page column.
    auto* column = body->add_child<eng::VBoxContainer>("Column");
    column->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    column->set_separation(6);
    auto* header = column->add_child<eng::HBoxContainer>("Header");
    header->set_separation(12);
    header_picture_ = header->adopt(MenuArt::picture(header, SECTIONS[0].icon, 58));
    header_title_ = header->add_child<eng::Label>("", "PageTitle");
    header_title_->set_font_size(26);
    header_title_->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    header_title_->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    eng::Node* w = world_.get();
    // The world is held weakly and may be gone, which counts as no title screen. The caption is
    // chosen once, as the book is built.
    const bool title_up = w && w->get_meta_as<bool>("menu_active", false);
    back_ = header->add_child<eng::Button>(title_up ? "返回" : "继续航行", "Back");
    back_->set_icon(MenuArt::icon(back_, "voyage"));
    back_->set_custom_minimum_size(Vec2(138.0f, 44.0f));
    back_->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    back_->set_focus_mode(eng::Control::FocusMode::ALL);
    back_->pressed.connect([this] {
        if (capture_command_ == 0) close();
    });
    MenuArt::divider(column);
    auto* area = column->add_child<eng::Control>("PageArea");
    area->set_v_size_flags(eng::Control::SIZE_EXPAND_FILL);
    area->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    const bool touch = touch_mode();
    // scrolls_ holds the outer container that is shown, hidden and faded, while pages_ holds the
    // inner list that receives the rows. Both are filled for every tab here, even though the rows
    // come later.
    for (int i = 0; i < TAB_COUNT; ++i) {
        // The log pages are one long text: on touch a drag on it scrolls the page (the other
        // pages keep their sliders and lists, which a drag works).
        const bool text_page = touch && (i == LOG_TAB || i == NOTES_TAB);
        const std::string name = eng::format("Page%d", i);
        eng::ScrollContainer* sc = text_page ? area->add_child<TouchScroll>(name)
                                             : area->add_child<eng::ScrollContainer>(name);
        sc->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
        sc->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
        // Brings a control into view when it receives focus, so moving through a long page by
        // keyboard does not leave the focus outside the visible part.
        sc->follow_focus = true;
        sc->hide();
        // Room on the right for the scroll bar, so it never covers a control.
        auto* pad = sc->add_child<eng::MarginContainer>("Pad");
        pad->set_margins(0, 0, text_page ? int(TouchScroll::BAR_WIDTH) + 4 : 18, 0);
        pad->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        auto* list = pad->add_child<eng::VBoxContainer>("List");
        list->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        list->set_separation(6);
        scrolls_[size_t(i)] = sc;
        pages_[size_t(i)] = list;
    }
    notice = column->add_child<eng::Label>("", "Status");
    notice->set_font_size(14);
    notice->set_autowrap(true);
    // Keeps its height while empty, so a short message does not push the page area smaller when it
    // appears.
    notice->set_custom_minimum_size(Vec2(0.0f, 24.0f));
    notice->set_font_color(MenuArt::BRASS);

    // The dialog sits on a layer of its own above the page, scaled like it.
    dialog_layer_ = add_child<eng::CanvasLayer>(LAYER, "DialogLayer");
    auto* dialog_layer = dialog_layer_;
    auto* holder = dialog_layer->add_child<eng::Control>("DialogHolder");
    holder->set_theme(theme);
    holder->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    // ask() casts confirm_ back to this exact type, so the two places have to change together.
    confirm_ = holder->adopt(std::make_unique<MenuDialog<eng::ConfirmationDialog>>("Confirm"));
    confirm_->set_title("澪舟");
    confirm_->set_modal(true);
    confirm_->ok_button()->set_text("确认");
    confirm_->cancel_button()->set_text("取消");
    confirm_->text_label()->set_autowrap(true);
    confirm_->text_width = 380.0f;
    confirm_->set_custom_minimum_size(Vec2(420.0f, 160.0f));
    confirm_->hide();
    confirm_->confirmed.connect([this] {
        // The action is taken out and the member cleared before the call, because the action may
        // itself call ask() and store a new one. Clearing afterwards would wipe that new
        // question's action.
        auto action = std::move(confirm_action_);
        confirm_action_ = nullptr;
        if (action) action();
    });
    confirm_->canceled.connect([this] {
        // Every cancelled question also calls revert_display(), whichever question was asked.
        confirm_action_ = nullptr;
        revert_display();
    });
    // Gives the screen its size right away instead of waiting for the first process() call.
    fit_to_window();
}

bool SettingsMenu::touch_mode() const {
    return settings_.touch_preview() || MobileControls::touch_mode(this);
}

// Fills the page on its first visit and then just shows it. The save page is not read again on a
// return visit; on_save_finished() rebuilds it after a save.
void SettingsMenu::select_page(int tab) {
    if (tab < 0 || tab >= TAB_COUNT || !root_) return;
    if (!page_built(tab)) {
        build_page(tab);
        built_.insert(tab);
    } else if (tab == 5 && hooks_.developer_log) {
        // The developer log is read afresh each time; the notes page stays as built.
        if (eng::RichTextLabel* v = log_view(5)) v->set_plain_text(hooks_.developer_log());
    }
    const Section& s = SECTIONS[size_t(tab)];
    header_title_->set_text(s.title);
    header_picture_->set_texture(MenuArt::icon(header_picture_, s.icon));
    for (int i = 0; i < TAB_COUNT; ++i) {
        // Set without a signal, since this function may itself be running from a button's pressed
        // signal.
        nav_[size_t(i)]->set_pressed_no_signal(i == tab);
        scrolls_[size_t(i)]->set_visible(i == tab);
        scrolls_[size_t(i)]->set_modulate(Color::white());
    }
    // The old fade writes the modulate of its page on its own schedule. Selecting the same tab
    // again within 0.16 seconds would otherwise leave two tweens working on one control.
    if (page_tween_) page_tween_->kill();
    eng::Control* p = scrolls_[size_t(tab)];
    p->set_modulate(Color(1.0f, 1.0f, 1.0f, 0.15f));
    page_tween_ = eng::create_tween(p);
    page_tween_->tween_value<Color>([p] { return p->modulate(); },
                                    [p](Color c) { p->set_modulate(c); }, Color::white(), 0.16);
    // Set on the successful path alone, so a refused tab leaves the current page as it was.
    current_ = tab;
}

void SettingsMenu::build_page(int tab) {
    eng::VBoxContainer* page = pages_[size_t(tab)];
    switch (tab) {
        case 0: fill_save_page(); break;
        case 1: build_display_page(); break;
        case 2: build_keys_page(); break;
        case 3: build_sound_page(); break;
        case 4:
            if (hooks_.developer_page) {
                // The hook receives the book as well as the empty list, so it can build its rows
                // with the same builders as the pages here.
                hooks_.developer_page(*this, page);
                break;
            }
            not_offered(tab);
            break;
        case LOG_TAB:
            if (hooks_.developer_log) {
                build_log(page, hooks_.developer_log())->set_name("DeveloperLog");
                break;
            }
            not_offered(tab);
            break;
        case NOTES_TAB: build_log(page, std::string(ReleaseNotes::TEXT))->set_name("ReleaseNotes"); break;
        default: break;
    }
}

// Fills the page with a faded icon and a short note when the world supplies no hook for it. The
// page then counts as built, so it is not tried again while this book is open.
void SettingsMenu::not_offered(int tab) {
    eng::VBoxContainer* page = pages_[size_t(tab)];
    auto* box = page->add_child<eng::CenterContainer>("Empty");
    box->set_custom_minimum_size(Vec2(0.0f, 200.0f));
    auto* col = box->add_child<eng::VBoxContainer>("Column");
    col->set_alignment(eng::BoxContainer::Alignment::CENTER);
    auto* pic = col->adopt(MenuArt::picture(col, SECTIONS[size_t(tab)].icon, 64));
    pic->set_self_modulate(Color(1.0f, 1.0f, 1.0f, 0.3f));
    auto* note = col->adopt(label("尚未开放", 18));
    // One short line: wrapped to the picture's width it would break in two.
    note->set_autowrap(false);
    note->set_horizontal_alignment(eng::HAlign::CENTER);
    note->set_font_color(MenuArt::MUTED);
    // Static, hence shared by all books of the run: each tab is logged once, however often the
    // book is opened.
    static std::array<bool, TAB_COUNT> logged{};
    if (!logged[size_t(tab)]) {
        logged[size_t(tab)] = true;
        eng::log_info("Settings page %s is not built yet", SECTIONS[size_t(tab)].title);
    }
}

eng::RichTextLabel* SettingsMenu::build_log(eng::VBoxContainer* page, std::string text) {
    // Plain text, as tall as the whole text: the page scrolls it, the reader may select it
    // (on touch a drag scrolls instead).
    auto* view = page->add_child<eng::RichTextLabel>("", "Log");
    view->set_plain_text(std::move(text));
    view->set_font_size(15);
    view->fit_content = true;
    // With its own scrolling off and its height fitted to the text, the view leaves all scrolling
    // to the page's container instead of nesting two scroll areas.
    view->scroll_active = false;
    view->set_selection_enabled(!touch_mode());
    view->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    view->add_theme_color_override("default_color", MenuArt::PAPER);
    return view;
}

// Finds the view by type among the direct children of the page, so the names given in build_page()
// do not matter. Null means the tab is out of range, not yet built, or shows something other than
// a log.
eng::RichTextLabel* SettingsMenu::log_view(int tab) const {
    if (tab < 0 || tab >= TAB_COUNT || !pages_[size_t(tab)]) return nullptr;
    for (auto& c : pages_[size_t(tab)]->children())
        if (auto* v = dynamic_cast<eng::RichTextLabel*>(c.get())) return v;
    return nullptr;
}

// --- row builders ------------------------------------------------------------------------

std::unique_ptr<eng::Label> SettingsMenu::label(const std::string& text, int size) {
    // Returned unattached: the caller owns the label until it is adopted by a parent, as
    // not_offered() does.
    auto l = std::make_unique<eng::Label>(text, "Line");
    l->set_font_size(size);
    l->set_font_color(MenuArt::PAPER);
    l->set_autowrap(true);
    return l;
}

// The parent owns the button and the returned pointer is just for further styling. Clicks are
// ignored while a key is being captured, so callbacks need no such check; an empty callback is
// allowed.
eng::Button* SettingsMenu::button(eng::Node* parent, const std::string& text,
                                  std::function<void()> callback) {
    auto* b = parent->add_child<eng::Button>(text, "Action");
    b->set_custom_minimum_size(Vec2(0.0f, 38.0f));
    b->set_h_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    b->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    b->set_focus_mode(eng::Control::FocusMode::ALL);
    b->pressed.connect([this, cb = std::move(callback)] {
        if (capture_command_ == 0 && cb) cb();
    });
    return b;
}

// The caption takes all spare width, which pushes the control that the caller adds next to the
// right edge.
eng::HBoxContainer* SettingsMenu::row(eng::Node* parent, const std::string& title) {
    auto* r = parent->add_child<eng::HBoxContainer>("Row");
    r->set_separation(10);
    r->set_custom_minimum_size(Vec2(0.0f, 44.0f));
    auto* caption = r->add_child<eng::Label>(title, "Caption");
    caption->set_font_size(16);
    caption->set_autowrap(true);
    caption->set_custom_minimum_size(Vec2(158.0f, 0.0f));
    caption->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    caption->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    return r;
}

eng::OptionButton* SettingsMenu::option(eng::Node* parent, const std::string& title,
                                        const std::vector<std::string>& choices, int selected,
                                        std::function<void(int)> callback) {
    auto* r = row(parent, title);
    auto* o = r->add_child<eng::OptionButton>("Picker");
    for (const auto& c : choices) o->add_item(c);
    // Selected before the callback is connected, so building the page cannot report a choice the
    // player did not make.
    o->select(selected);
    o->set_custom_minimum_size(Vec2(208.0f, 40.0f));
    o->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    o->set_focus_mode(eng::Control::FocusMode::ALL);
    o->item_selected.connect([cb = std::move(callback)](int i) {
        if (cb) cb(i);
    });
    return o;
}

eng::CheckButton* SettingsMenu::toggle(eng::Node* parent, const std::string& title,
                                       const std::string& key) {
    auto* r = row(parent, title);
    auto* t = r->add_child<eng::CheckButton>("", "Switch");
    t->set_toggle_mode(true);
    // Shows the stored value without emitting toggled. From then on each switch goes straight to
    // the settings under the same key; there is no separate step to apply it.
    t->set_pressed_no_signal(settings_.values.get_bool(key));
    t->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    t->set_focus_mode(eng::Control::FocusMode::ALL);
    t->toggled.connect([this, key](bool on) { settings_.set_value(key, on); });
    return t;
}

// Builds a slider with its value printed beside it. The callback receives the raw slider value,
// not the printed one: 0.35 is shown as 35% and passed on as 0.35.
eng::HSlider* SettingsMenu::slider_row(eng::Node* parent, const std::string& title,
                                       double minimum, double maximum, double step, double value,
                                       std::function<void(double)> callback, bool percent) {
    auto* r = row(parent, title);
    auto* s = r->add_child<eng::HSlider>("Slider");
    s->set_min(minimum);
    s->set_max(maximum);
    s->set_step(step);
    s->set_value_no_signal(value);
    s->set_custom_minimum_size(Vec2(180.0f, 38.0f));
    s->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    s->set_focus_mode(eng::Control::FocusMode::ALL);
    auto* shown = r->add_child<eng::Label>("", "Value");
    shown->set_custom_minimum_size(Vec2(54.0f, 0.0f));
    shown->set_font_size(15);
    shown->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    // Rounded rather than cut off, because 0.29 * 100 comes out just below 29 in floating point
    // and would be shown as 28%.
    auto text = [percent](double v) {
        return percent ? eng::format("%d%%", static_cast<int>(std::lround(v * 100.0)))
                       : eng::format("%.1f", v);
    };
    // Reads the value back from the slider, so the text matches what the slider holds even if it
    // adjusted the number to its range or step.
    shown->set_text(text(s->value()));
    s->value_changed.connect([shown, text, cb = std::move(callback)](double v) {
        shown->set_text(text(v));
        if (cb) cb(v);
    });
    return s;
}

// --- save page ---------------------------------------------------------------------------

void SettingsMenu::fill_save_page() {
    // Reads every slot and builds the rows from nothing, both on the first visit and after each
    // finished save.
    eng::VBoxContainer* page = pages_[0];
    for (auto& c : page->children()) {
        // The old rows are freed later, not at once, because this can run inside a signal. Hiding
        // them keeps them from showing beside the new rows until then.
        if (auto* ctl = dynamic_cast<eng::Control*>(c.get())) ctl->hide();
        c->queue_free();
    }
    // The entries point into the rows just released, so they must go before anything looks them
    // up.
    slot_rows_.clear();
    eng::Node* w = world_.get();
    const bool title_up = w && w->get_meta_as<bool>("menu_active", false);
    for (size_t k = 0; k < SLOT_ORDER.size(); ++k) {
        // Slots 1 to 3 are the manual ones and the only ones with a save button. Slot 0 is shown
        // as the latest voyage, 4 as the midnight record and 5 as the voyage before a new game.
        const int slot = SLOT_ORDER[k];
        auto* r = page->add_child<eng::HBoxContainer>(eng::format("Slot%d", slot));
        r->set_separation(12);
        r->set_custom_minimum_size(Vec2(0.0f, 64.0f));
        const char* icon = slot == 4 ? "moon" : slot == 0 ? "chart" : "journal";
        auto* pic = r->adopt(MenuArt::picture(r, icon, 54));
        pic->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
        auto* text = r->add_child<eng::VBoxContainer>("Text");
        text->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        text->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
        text->set_separation(2);
        std::string title = slot == 4   ? "午夜记录"
                            : slot == 5 ? "上次航行 · 新游戏前"
                            : slot == 0 ? "最近航行"
                                        : eng::format("航海日志  %02d", slot);
        auto* t = text->add_child<eng::Label>(title, "Title");
        t->set_font_size(18);
        nlohmann::json doc = slots_.read(slot);
        // Separates three cases: a readable record shows its details, a file that exists but
        // yields no content is called damaged, and a missing one is called empty. The last two dim
        // the picture and disable loading.
        const bool have = doc.is_object() && !doc.empty();
        std::string detail = have ? slot_detail_text(doc)
                             : slots_.exists(slot) ? "记录受损"
                                                   : "尚无航海记录";
        auto* d = text->add_child<eng::Label>(detail, "Detail");
        d->set_font_size(14);
        d->set_font_color(MenuArt::MUTED);
        d->set_autowrap(true);
        if (!have) pic->set_self_modulate(Color(1.0f, 1.0f, 1.0f, 0.35f));
        // The save pointer stays null for slots without a save button, which is what save_button()
        // then returns for them.
        SlotRow sr{slot, nullptr, nullptr, d, nullptr};
        // Side by side when the page is wide, stacked on a narrow window.
        sr.buttons = r->add_child<eng::GridContainer>(2, "Buttons");
        sr.buttons->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
        sr.buttons->add_theme_constant_override("h_separation", 10);
        sr.buttons->add_theme_constant_override("v_separation", 6);
        if (slot >= 1 && slot <= 3) {
            sr.save = button(sr.buttons, "保存", [this, slot] {
                // Checked at the click, not when the row was built, so a slot filled in the
                // meantime still asks first. A damaged record exists too and is not overwritten
                // without a question.
                if (slots_.exists(slot)) {
                    ask(eng::format("覆盖手动存档 %d？", slot), [this, slot] { slots_.request(slot); });
                } else {
                    slots_.request(slot);
                }
            });
            sr.save->set_icon(MenuArt::icon(sr.save, "journal"));
            sr.save->set_custom_minimum_size(Vec2(92.0f, 38.0f));
            // Decided once per build. Saving is off on the title screen, during a running save and
            // without a voyage save; the rebuild after a finished save brings the state up to
            // date.
            sr.save->set_disabled(title_up || slots_.busy() || !slots_.available());
        }
        sr.load = button(sr.buttons, "读取", [this, slot] { ask_load(slot); });
        sr.load->set_icon(MenuArt::icon(sr.load, "chart"));
        sr.load->set_custom_minimum_size(Vec2(92.0f, 38.0f));
        sr.load->set_disabled(!have);
        slot_rows_.push_back(sr);
        if (slot != 0 && k + 1 < SLOT_ORDER.size()) MenuArt::divider(page);
    }
    // New button grids start with two columns, so the narrow layout has to be applied again.
    if (root_) fit_to_window();
}

void SettingsMenu::on_save_finished(bool ok) {
    // A page not yet visited needs no refresh, as it will read the slots when it is first built.
    if (page_built(0)) fill_save_page();
    const SaveDisk* disk = SaveDisk::of(this);
    // A notice from the disk explains the failure better than the general text, so it comes first;
    // it is not shown after a successful save.
    const std::string held = disk ? disk->refusal_notice() : "";
    show_status(ok ? "存档完成" : !held.empty() ? held : "保存失败，请检查磁盘空间");
}

// The pointers from this and the next two lookups last until the save page is rebuilt. Null means
// the page has no such row or, here, no save button in it.
eng::Button* SettingsMenu::save_button(int slot) const {
    for (const auto& r : slot_rows_)
        if (r.slot == slot) return r.save;
    return nullptr;
}
eng::Button* SettingsMenu::load_button(int slot) const {
    for (const auto& r : slot_rows_)
        if (r.slot == slot) return r.load;
    return nullptr;
}
eng::Label* SettingsMenu::slot_detail(int slot) const {
    for (const auto& r : slot_rows_)
        if (r.slot == slot) return r.detail;
    return nullptr;
}

void SettingsMenu::ask_load(int slot) {
    nlohmann::json doc = slots_.read(slot);
    if (!doc.is_object() || doc.empty()) {
        show_status("该位置没有可读取的有效存档");
        return;
    }
    // The document is copied into the action, so a confirmed load uses the record as it was when
    // the question appeared, even if the slot is written before the answer.
    ask("读取此存档？尚未保存的进度会丢失。", [this, doc] { launch("load", doc); });
}

// Starts a new scene through the settings. The tree is fetched beforehand, and on success the
// function returns without using the book again.
void SettingsMenu::launch(const std::string& mode, const nlohmann::json& data) {
    eng::SceneTree* t = tree();
    GameSettings::LaunchResult r = settings_.launch(mode, data);
    if (r == GameSettings::LaunchResult::OK) return;
    // The world goes on under the book: paused again, with the reason.
    if (t) t->paused = true;
    show_status(eng::format("场景加载失败：%s", GameSettings::launch_result_text(r)));
}

// --- frame -------------------------------------------------------------------------------

void SettingsMenu::ask(const std::string& text, std::function<void()> callback) {
    // Opens the confirmation dialog. Just one question can be pending: a new call replaces the
    // earlier action, and nothing runs until the player confirms.
    if (!confirm_) return;
    confirm_action_ = std::move(callback);
    confirm_->set_text(text);
    static_cast<MenuDialog<eng::ConfirmationDialog>*>(confirm_)->popup_fitted(Vec2(420.0f, 160.0f));
    // With the focus on the confirm button, keyboard players can answer straight away.
    if (confirm_->ok_button()) confirm_->ok_button()->grab_focus();
}

bool SettingsMenu::dialog_open() const { return confirm_ && confirm_->is_open(); }

void SettingsMenu::show_status(const std::string& text) {
    if (notice) notice->set_text(text);
}

void SettingsMenu::input(eng::InputEvent& ev) {
    // close() frees the book later, so events may still arrive after it; without this check they
    // would act on a closed book.
    if (closed_) return;
    if (capture_command_ != 0) {
        // Nothing else reacts while a key is being captured; only a key ends it.
        ev.handled = true;
        if (!ev.is_key_press()) return;
        // Prefers the physical key, so a binding follows the position on the keyboard rather than
        // the letter of the layout. Zero means no physical code came with the event.
        const int code = ev.physical != 0 ? ev.physical : ev.keycode;
        // Escape ends the capture and leaves the binding as it was, so it cannot be bound to a
        // command here.
        if (code == eng::key::ESCAPE) {
            capture_command_ = 0;
            refresh_key_buttons();
            show_status("");
            return;
        }
        std::string refused = settings_.bind_key(capture_command_, capture_slot_, code);
        // A refused key leaves the capture running, so the player can read the reason and press
        // another key.
        if (!refused.empty()) {
            show_status(refused);
            return;
        }
        capture_command_ = 0;
        refresh_key_buttons();
        // The binding can take effect while writing it to disk fails, in which case the error is
        // shown in place of the success text.
        show_status(settings_.save_error.empty() ? "按键已保存" : settings_.save_error);
        return;
    }
    // While a question is open, the book's shortcuts rest, so Escape answers the dialog instead of
    // closing the whole book.
    if (dialog_open() || !ev.is_key_press()) return;
    const int cmd = settings_.command_key(ev);
    // Letters typed into a text field (the developer password) are text, not the book's
    // shortcuts; only Escape still closes it.
    if (cmd != eng::key::ESCAPE) {
        eng::Ui* ui = eng::Ui::find(tree());
        if (ui && dynamic_cast<eng::LineEdit*>(ui->focus_owner())) return;
    }
    if (cmd == eng::key::ESCAPE || cmd == PAUSE_COMMAND || cmd == DEV_PANEL_COMMAND) {
        ev.handled = true;
        close();
    }
}

void SettingsMenu::process(double) {
    // Checked every frame, so the layout follows a resized window without listening for a resize
    // event.
    if (root_) fit_to_window();
}

// Leaves the book in a fixed order: undo a pending display change, drop the capture and the
// question, restore the pause, then let go. A second call does nothing, which matters because the
// freeing is deferred.
void SettingsMenu::close() {
    if (closed_) return;
    closed_ = true;
    revert_display();
    capture_command_ = 0;
    if (confirm_ && confirm_->is_open()) {
        // Dropped before the dialog closes, so the pending action cannot run as a side effect of
        // closing.
        confirm_action_ = nullptr;
        confirm_->close();
    }
    if (eng::SceneTree* t = tree()) t->paused = was_paused_;
    // The world knows whether a fishing trip is on; its hook decides the pointer again.
    if (world_.get() && hooks_.sync_pointer) hooks_.sync_pointer();
    // The settings may already refer to another book; that entry must not be cleared.
    if (settings_.menu() == this) settings_.set_menu(nullptr);
    // Deferred, because close() is often called from a signal of one of the book's own buttons,
    // which must survive until that call returns.
    queue_free();
}

void SettingsMenu::exit_tree() {
    // Covers removal without close(), for instance when the world that owns the book goes away.
    // Otherwise the settings would keep a pointer to a dead book and the opener would refuse to
    // open a new one.
    if (settings_.menu() == this) settings_.set_menu(nullptr);
    eng::CanvasLayer::exit_tree();
}

// --- installation ------------------------------------------------------------------------

void install_settings_menu(GameSettings& settings,
                           std::function<MenuWorld(eng::Node* world)> hooks_for) {
    // The opener is stored in the settings and refers back to them by pointer, so they have to
    // stay at the same address while it is in use.
    GameSettings* s = &settings;
    settings.set_menu_opener([s, hooks_for = std::move(hooks_for)](int tab, int load_slot) {
        eng::Node* world = s->world();
        // A second request while a book is open is ignored, so two books cannot both save and
        // restore the pause state.
        if (!world || s->menu()) return;
        MenuWorld hooks = hooks_for ? hooks_for(world) : MenuWorld{};
        // The world owns the book, so the book is destroyed together with it.
        auto* book = world->adopt(std::make_unique<SettingsMenu>(*s, world, std::move(hooks)));
        s->set_menu(book);
        book->setup(tab);
        // Comes after setup(), since the question needs the dialog built there. Slot 0 means no
        // load was asked for, so the latest voyage cannot be requested this way.
        if (load_slot > 0) book->ask_load(load_slot);
    });
}

}  // namespace game
