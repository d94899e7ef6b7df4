/*
 * Builds the trade card once and refills its rows whenever the page, the tab or the ledger's
 * figures need showing again. open sets the page and its tabs, then calls rebuild, which writes
 * the header from the controller's ledger and world and picks a page builder by the current tab's
 * title. Rows taken out by a rebuild are parked in discarded_ and freed by the next process call.
 * process also repeats the layout when the card's minimum size, the viewport or the sales lesson
 * changes. construct and rebuild are virtual, so a panel such as StoragePanel can keep the frame
 * and supply its own rows.
 */
#include "trade/trade_panel.h"

#include <algorithm>

#include "data/trade_catalog.h"
#include "data/tutorial_fish_sale.h"
#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "shell/mobile_controls.h"
#include "shell/shiny_text.h"
#include "shell/trade_art.h"
#include "trade/ledger_world.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

using eng::Color;
using eng::Vec2;

TradePanel::TradePanel() : eng::Control("TradePanel") {}
TradePanel::~TradePanel() = default;

// These titles are also keys: tab_icon and rebuild compare against the same strings, so a renamed
// tab must be renamed there too or it loses its icon and page. An unknown mode gets the single
// salvage tab.
std::vector<std::string> TradePanel::tab_titles(const std::string& mode, const std::string& seller) {
    if (mode == "shop") {
        if (seller == "industry") return {"船只改装", "购船 / 换船", "补给", "出售", "海图档案", "礼品"};
        if (seller == TradeCatalog::MERCHANT) return {"补给", "出售", "藏宝图", "水族装饰", "海图档案"};
        return {"补给", "出售", "海图档案", "礼品"};
    }
    if (mode == "storage") return {"渔获", "补给", "装备", "礼品"};
    if (mode == "journal") return {"海图档案"};
    return {"打捞"};
}

// Titles not listed, such as 补给 or 购船 / 换船, share the anchor.
std::string TradePanel::tab_icon(const std::string& title) {
    if (title == "出售") return "coin";
    if (title == "藏宝图") return "map";
    if (title == "海图档案") return "compass";
    if (title == "打捞") return "chest";
    if (title == "礼品") return "collection_gift";
    return "anchor";
}

// The colour is chosen from the wording: 银币不足 and 该礼品已满 99 件 both turn to the warning colour, and
// a text with neither 不足 nor 已满 keeps the normal one. New refusals must use one of those words to
// stand out.
std::string TradePanel::message_color(const std::string& text) {
    const bool warning = text.find("不足") != std::string::npos || text.find("已满") != std::string::npos;
    return warning ? WARNING_COLOR : MESSAGE_COLOR;
}

// Viewport units per window unit, never below 1: a 1280 viewport in a 640 window gives 2, in a
// 1920 window 1. A width of zero or less is replaced to avoid dividing by it.
float TradePanel::interface_unit(float viewport_width, float window_width) {
    const float window = window_width > 0.0f ? window_width : 1.0f;
    return std::max(1.0f, viewport_width / window);
}

bool TradePanel::touch() const { return MobileControls::touch_mode(this); }

void TradePanel::ready() { construct(); }

// Returns a raw node that nobody owns until put hands it to a parent. On touch screens the font
// has a floor of 18, so a 13 becomes 18 while a 22 stays.
eng::Label* TradePanel::label(const std::string& text, int font_size, const std::string& color) {
    auto* l = new eng::Label(text, "Label");
    l->set_autowrap(true);
    l->set_mouse_filter(MouseFilter::IGNORE);
    l->set_font_size(touch() ? std::max(18, font_size) : font_size);
    l->set_font_color(Color::hex(color));
    l->set_h_size_flags(SIZE_EXPAND_FILL);
    return l;
}

// An empty action leaves the button unconnected rather than connecting an empty function, which
// would throw when pressed. Like label, the result must go through put.
eng::Button* TradePanel::command(const std::string& text, std::function<void()> action) {
    auto* b = new eng::Button(text, "Command");
    b->set_custom_minimum_size({86.0f, 38.0f});
    b->set_font_size(touch() ? 20 : 15);
    b->set_cursor_shape(CursorShape::POINTING_HAND);
    if (action) b->pressed.connect(this, std::move(action));
    return b;
}

// The texture's own size is ignored so that side alone decides the space taken, whatever the
// picture's resolution.
eng::TextureRect* TradePanel::artwork(const std::string& id, float side) {
    auto* t = new eng::TextureRect(TradeArt::texture(this, id), "Artwork");
    t->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    t->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    t->set_custom_minimum_size({side, side});
    t->set_mouse_filter(MouseFilter::IGNORE);
    return t;
}

namespace {
// Passes ownership of a fresh node to its parent and gives back a pointer for further setup.
// Results of label, command and artwork that skip this step would leak.
template <class T>
T* put(eng::Node* parent, T* raw) {
    return parent->adopt(std::unique_ptr<T>(raw));
}
}  // namespace

void TradePanel::construct() {
    // ready and open both call this, in either order, so the second call must not build another
    // card.
    if (constructed_) return;
    constructed_ = true;
    set_theme(TradeArt::theme());
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::STOP);

    auto* v = add_child<eng::ColorRect>(Color(0.01f, 0.03f, 0.03f, 0.58f), "Veil");
    v->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    v->set_mouse_filter(MouseFilter::STOP);
    veil = v;

    auto* card = add_child<eng::PanelContainer>("Panel");
    auto box = TradeArt::swatch(Color::hex("#1c2b27").with_alpha(0.97f), Color::hex("#b9cbbf"), 4.0f);
    box->set_border_width_all(2.0f);
    box->set_content_margin_all(22.0f);
    card->add_theme_stylebox_override("panel", box);
    panel = card;

    auto* column = card->add_child<eng::VBoxContainer>("Column");
    column->set_separation(8);

    auto* header = column->add_child<eng::HBoxContainer>("Header");
    header->set_separation(12);
    emblem = put(header, artwork("anchor", 60.0f));
    emblem->set_name("Emblem");
    auto* titles = header->add_child<eng::VBoxContainer>("Titles");
    titles->set_h_size_flags(SIZE_EXPAND_FILL);
    titles->set_separation(2);
    category_label = put(titles, label("rado · 商贸航线", 12, "#9db7aa"));
    heading = put(titles, label("", 22, "#f4ead2"));
    // With a controller attached, closing goes through it so that it takes part; a panel without
    // one just hides itself.
    close_button = put(header, command("×", [this] {
                           if (trade) trade->close_panel();
                           else hide();
                       }));
    close_button->set_custom_minimum_size({38.0f, 38.0f});
    close_button->set_tooltip_text("关闭");
    close_button->set_v_size_flags(SIZE_SHRINK_BEGIN);
    close_button->set_focus_mode(FocusMode::ALL);

    auto* wallet = column->add_child<eng::HBoxContainer>("Wallet");
    wallet->set_separation(8);
    wallet_row = wallet;
    wallet_icon = put(wallet, artwork("coin", 26.0f));
    balance = put(wallet, label("", 18, GOLD));
    subtitle = put(column, label("", 14, "#b7cbc1"));

    // Six tabs are wider than a phone held upright: the strip scrolls sideways instead of
    // pushing the card off the screen.
    auto* strip = column->add_child<eng::ScrollContainer>("TabStrip");
    strip->set_vertical_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    strip->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::NEVER);
    tabs = strip->add_child<eng::TabBar>("Tabs");
    // open raises tabs_quiet_ while it swaps the tabs, otherwise a half-filled strip could trigger
    // rebuilds.
    tabs->tab_changed.connect(this, [this](int) {
        if (!tabs_quiet_) tab_selected();
    });
    section_title = put(column, label("", 13, "#9db7aa"));

    scroll = column->add_child<eng::ScrollContainer>("Scroll");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    content = scroll->add_child<eng::VBoxContainer>("Content");
    content->set_h_size_flags(SIZE_EXPAND_FILL);
    content->set_separation(5);

    progress = column->add_child<eng::ProgressBar>("Progress");
    progress->set_min(0.0);
    progress->set_max(1.0);
    progress->set_step(0.0);
    progress->set_custom_minimum_size({0.0f, 6.0f});
    progress->hide();
    message = put(column, label("", 14, MESSAGE_COLOR));
    message->set_custom_minimum_size({0.0f, 22.0f});

    // The signal only leaves a mark for process, so the card is not resized from inside its own
    // size notification.
    card->minimum_size_changed.connect(this, [this] { layout_pending_ = true; });
    layout_panel();
    hide();
}

// Scales the whole panel by unit and then works in scaled coordinates. With a 1280 by 720 viewport
// and a unit of 2, the area is 640 by 360, the card is 612 by 324 at (14, 18), and the tabs get
// 568. The 44 taken off for the tabs is the card's content margin of 22 on both sides.
void TradePanel::layout_panel() {
    if (!panel) return;
    Vec2 viewport(1280.0f, 720.0f);
    if (eng::Ui* ui = eng::Ui::find(tree())) viewport = ui->viewport_size();
    float window = viewport.x;
    if (eng::App* app = eng::App::of(this)) {
        int w = 0, h = 0;
        app->window_size(w, h);
        window = float(w);
    }
    // Never below the window's own unit, and never below the kit's scale for large screens.
    const float unit = std::max(interface_unit(viewport.x, window), TradeArt::content_scale(viewport));
    set_scale({unit, unit});
    set_position({0.0f, 0.0f});
    const Vec2 area = viewport / unit;
    set_size(area);
    const float w = std::min(780.0f, area.x - 28.0f);
    // Remembered so that process can notice the lesson starting or ending under an open panel and
    // lay it out again.
    lesson_layout_ = lesson_sale_on_shop_page();
    if (lesson_layout_) {
        // The lesson's instruction card needs the bottom of the screen.
        const float h = std::max(120.0f, std::min(600.0f, area.y - 144.0f));
        panel->set_rect(eng::Rect2({(area.x - w) * 0.5f, 16.0f}, {w, h}));
        fit_tabs(w - 44.0f);
        return;
    }
    const float h = std::min(664.0f, area.y - 36.0f);
    panel->set_rect(eng::Rect2({(area.x - w) * 0.5f, (area.y - h) * 0.5f}, {w, h}));
    fit_tabs(w - 44.0f);
}

// Makes the tabs fit by giving up icons first and font size second, one step at a time down to 13.
// If they are still too wide, the scrolling strip takes over.
void TradePanel::fit_tabs(float room) {
    if (!tabs) return;
    // The theme size is read once, before the first override, because later reads would return the
    // reduced size.
    if (tab_font_size_ <= 0) tab_font_size_ = tabs->get_theme_font_size();
    // Font and icons are restored before measuring, so a card that has grown wider gets them back.
    tabs->add_theme_font_size_override("font_size", tab_font_size_);
    for (int i = 0; i < tabs->tab_count() && size_t(i) < tab_icons_.size(); ++i)
        tabs->set_tab_icon(i, tab_icons_[size_t(i)]);
    if (tabs->get_minimum_size().x <= room) return;
    for (int i = 0; i < tabs->tab_count(); ++i) tabs->set_tab_icon(i, nullptr);
    for (int fs = tab_font_size_ - 1; fs >= 13 && tabs->get_minimum_size().x > room; --fs)
        tabs->add_theme_font_size_override("font_size", fs);
}

// True only on the shop page with a live ledger world, so the lesson's layout never affects the
// journal or storage pages.
bool TradePanel::lesson_sale_on_shop_page() const {
    if (page != "shop" || !trade || !trade->ledger_world) return false;
    return TutorialFishSale::active(trade->ledger_world->sale_world());
}

void TradePanel::process(double) {
    // Frees the rows removed since the last call. It stands before the visibility test so that a
    // closed panel lets go of them as well.
    discarded_.clear();
    if (!is_visible()) return;
    if (layout_pending_ || lesson_layout_ != lesson_sale_on_shop_page()) {
        layout_pending_ = false;
        layout_panel();
    }
    // The viewport can change under an open panel (a window resize).
    if (eng::Ui* ui = eng::Ui::find(tree()))
        if (ui->viewport_size() * (1.0f / scale().x) != size()) layout_panel();
}

std::string TradePanel::current_tab_title() const {
    if (!tabs || tabs->current_tab() < 0) return "";
    return tabs->tab(tabs->current_tab()).title;
}

// A tab that is already current is refreshed directly, since choosing it again is no change for
// the bar to report. A title not in the strip is ignored.
void TradePanel::select_tab(const std::string& title) {
    if (!tabs) return;
    for (int i = 0; i < tabs->tab_count(); ++i)
        if (tabs->tab(i).title == title) {
            if (tabs->current_tab() == i) tab_selected();
            else tabs->select_tab(i, true);
            return;
        }
}

// A message belongs to the tab where it arose. It must be cleared before rebuild, which copies
// status into the message line.
void TradePanel::tab_selected() {
    status.clear();
    rebuild();
    if (scroll) scroll->set_v_scroll(0.0f);
}

// The controller's seller must be set beforehand, because it decides the tabs of the shop page.
// Tabs are filled and the first one selected before rebuild, which reads the current title to
// choose a page.
void TradePanel::open(const std::string& mode) {
    construct();
    page = mode;
    status.clear();
    tabs_quiet_ = true;
    tabs->clear_tabs();
    const std::string who = trade ? trade->seller : std::string();
    tab_icons_.clear();
    for (const std::string& title : tab_titles(mode, who)) {
        tabs->add_tab(title);
        // Kept in step with the tab index, because fit_tabs removes icons from the strip and later
        // restores them from this list.
        tab_icons_.push_back(TradeArt::texture(tabs, tab_icon(title)));
    }
    // Storage shares titles such as 补给 and 礼品 with the shop, so its icons are set by position
    // instead. Their order must match the storage list in tab_titles.
    if (mode == "storage") {
        const char* icons[] = {"collection_fish", "collection_supplies", "collection_rod", "collection_gift"};
        for (size_t i = 0; i < tab_icons_.size() && i < 4; ++i) tab_icons_[i] = TradeArt::texture(tabs, icons[i]);
    }
    for (int i = 0; i < tabs->tab_count(); ++i) tabs->set_tab_icon(i, tab_icons_[size_t(i)]);
    tabs->select_tab(0, false);
    tabs_quiet_ = false;
    rebuild();
    show();
    layout_panel();
    // Asks process for one more layout after this immediate one, which placed the card for its
    // first appearance.
    layout_pending_ = true;
    if (scroll) scroll->set_v_scroll(0.0f);
    // Reopening during a fade would otherwise leave two tweens driving the same alpha.
    if (open_tween) open_tween->kill();
    panel->set_modulate(Color(1.0f, 1.0f, 1.0f, 0.0f));
    open_tween = eng::create_tween(this);
    open_tween->tween_alpha(panel, 1.0f, FADE_SECONDS);
    close_button->grab_focus();
}

// Adds one line of goods: picture, title over detail, and a button. A badge is joined to the title
// and turns it gold in place of title_color, though the shiny effect still uses title_color. For a
// disabled row, reason can explain the refusal in the tooltip; when it is empty the detail is
// shown there.
void TradePanel::item_row(const std::string& title, const std::string& detail,
                          const std::string& text, std::function<void()> action, bool disabled,
                          const std::string& icon, const std::string& reason,
                          const std::string& badge, const std::string& title_color, bool shiny) {
    if (!content) return;
    auto* row = content->add_child<eng::HBoxContainer>("ItemRow");
    row->set_separation(12);
    eng::TextureRect* picture = put(row, artwork(icon, 56.0f));
    if (disabled) picture->set_modulate(Color(1.0f, 1.0f, 1.0f, 0.55f));
    auto* column = row->add_child<eng::VBoxContainer>("Text");
    column->set_h_size_flags(SIZE_EXPAND_FILL);
    column->set_separation(2);
    const bool badged = !badge.empty();
    const std::string colour = badged ? std::string(GOLD) : title_color;
    eng::Label* name = put(column, label(badged ? title + "  ·  " + badge : title, 16, colour));
    name->set_name("Title");
    if (shiny) ShinyText::apply(name, true, Color::hex(title_color));
    put(column, label(detail, 13, "#a9beb4"))->set_name("Detail");
    eng::Button* button = put(row, command(text, std::move(action)));
    button->set_v_size_flags(SIZE_SHRINK_CENTER);
    button->set_disabled(disabled);
    button->set_tooltip_text(reason.empty() ? detail : reason);
    content->add_child<eng::HSeparator>("Separator");
}

// Rows are moved out of the tree but not destroyed, because a rebuild can be started by a button
// inside one of them, and that button must outlive its own handler.
void TradePanel::clear_rows() {
    if (!content) return;
    while (content->child_count() > 0)
        discarded_.push_back(content->remove_child(content->child(content->child_count() - 1)));
}

// Does nothing until the panel is constructed and has a controller with a ledger. The header and
// message are refreshed on every page; the rows depend on page and tab.
void TradePanel::rebuild() {
    if (!content || !trade || !trade->ledger) return;
    subtitle->show();
    wallet_row->show();
    section_title->show();
    clear_rows();

    const bool journal = page == "journal";
    std::string icon = "compass";
    if (!journal) {
        std::string_view shop_icon = TradeArt::icon_for(TradeArt::SHOP_ICONS, trade->seller);
        icon = shop_icon.empty() ? "anchor" : std::string(shop_icon);
    }
    emblem->set_texture(TradeArt::texture(emblem, icon));
    const TradeLedger& ledger = *trade->ledger;
    const std::string coins =
        ledger.infinite_money ? std::string("∞") : eng::format("%d", ledger.coins());
    // Without a world the fish and scrap counts show as zero, while the coins still come from the
    // ledger.
    const World* w = trade->world;
    balance->set_text(eng::format("银币 %s   /   渔获 %d   /   废料 %d", coins, w ? w->voyage.fish_count() : 0,
                                  w ? w->voyage.scrap : 0));
    heading->set_text(journal ? std::string("海图档案") : trade->seller_title());
    subtitle->set_text(eng::format("已开启 %d / %d 处藏宝点", int64_t(ledger.opened.size()),
                                   int64_t(TradeCatalog::TREASURES.size())));
    progress->hide();
    close_button->set_tooltip_text("关闭");
    message->set_text(status);
    message->set_font_color(Color::hex(message_color(status)));

    const std::string tab = current_tab_title();
    if (tab == "船只改装") section_title->set_text("铁锚船坞");
    else if (tab == "补给") section_title->set_text("港口货架");
    else if (tab == "出售") section_title->set_text("船上货舱");
    else if (tab == "藏宝图") section_title->set_text("行商珍藏");
    else if (tab == "海图档案") section_title->set_text("航海记录");
    else section_title->set_text("");

    // The journal is handled first because it has a single page and needs no choice by tab.
    if (journal) {
        build_archive_page();
        return;
    }
    // Other modes end here with the header filled and the list empty, leaving the rows to whoever
    // overrides or calls this.
    if (page != "shop") return;
    if (tab == "补给") build_supply_page();
    else if (tab == "礼品") build_gift_page();
    else if (tab == "出售") build_sale_page();
    else if (tab == "藏宝图") build_map_page();
    else if (tab == "海图档案") build_archive_page();
    else if (tab == "船只改装") build_refit_page();
    else if (tab == "购船 / 换船") build_boat_page();
    else if (tab == "水族装饰") build_decor_page();
}

}  // namespace game
