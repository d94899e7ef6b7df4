/*
 * Builds a tabbed gallery of the interface kit, with icons, pictures by id and sample panels, and
 * runs the app on it. The page functions fill a column they are given, using the shared caption,
 * picture and section builders. The pages sit under one canvas layer, which ContentScaler rescales
 * each frame to suit the window. The panels page also returns its touch list, so that with --drive
 * a ListDriver can play a tap and a flick on it.
 */
#include "demos/kit_demo.h"

#include <charconv>
#include <memory>
#include <string>

#include "content/ui/ui_pictures.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/ui/all.h"
#include "shell/collection_icons.h"
#include "shell/handbook_icons.h"
#include "shell/menu_art.h"
#include "shell/sailing_ui_art.h"
#include "shell/shiny_text.h"
#include "shell/touch_scroll.h"
#include "shell/trade_art.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

// Keeps the kit's layer at the window's content scale.
class ContentScaler : public eng::Node {
  public:
    explicit ContentScaler(eng::CanvasLayer* layer) : eng::Node("ContentScaler"), layer_(layer) {}
    // Worked out anew each frame, so a resized window is followed without listening for a resize
    // event. Without a Ui on the tree the layer keeps its scale.
    void process(double) override {
        eng::Ui* ui = eng::Ui::find(tree());
        if (!ui) return;
        float s = TradeArt::content_scale(ui->viewport_size());
        layer_->scale = Vec2(s, s);
    }

  private:
    // Borrowed: the layer belongs to the same scene node as this scaler.
    eng::CanvasLayer* layer_;
};

// With "--drive", plays a tap and a flick on the touch list with the mouse standing for a
// finger, through the same input phases as real events, so a capture shows both.
class ListDriver : public eng::Node {
  public:
    ListDriver() : eng::Node("ListDriver") {}
    // Set by run_kit_demo after the pages are built; while it is null the driver idles and its
    // frame count stands still.
    TouchScroll* list = nullptr;
    void process(double) override {
        if (!list) return;
        // Counts before the row check below, so frames spent without enough rows still use up the
        // script's timing.
        ++frame_;
        eng::Control* rows = list->content();
        // The script touches the rows at index 1 and 4; asking for six keeps both lookups in
        // range.
        if (!rows || rows->child_count() < 6) return;
        // Reads the row's rectangle at the moment of the press, after any scrolling or layout so
        // far.
        auto centre = [&](int i) {
            auto* c = dynamic_cast<eng::Control*>(rows->children()[static_cast<size_t>(i)].get());
            eng::Rect2 r = c->global_rect();
            return r.position + r.size * 0.5f;
        };
        // Press and release fall on the same remembered point, one frame apart, which makes a tap
        // rather than a drag. It lands on the second row, one of the enabled ones, so the status
        // line changes.
        if (frame_ == 4) send(eng::InputEvent::mouse_button(1, true, tap_ = centre(1)));
        if (frame_ == 5) send(eng::InputEvent::mouse_button(1, false, tap_));
        if (frame_ == 8) send(eng::InputEvent::mouse_button(1, true, flick_ = centre(4)));
        // Five moves on frames 9 to 13 carry the pointer up by 24, 48, 72, 96 and 120. The release
        // on frame 13 is at 120 too, so the pointer doesn't jump as it lets go. The script is over
        // well before the default capture frame, 20.
        if (frame_ > 8 && frame_ <= 13) {
            eng::InputEvent m;
            m.type = eng::InputEvent::Type::MOUSE_MOTION;
            m.position = flick_ - Vec2(0.0f, 24.0f * static_cast<float>(frame_ - 8));
            send(m);
        }
        if (frame_ == 13)
            send(eng::InputEvent::mouse_button(1, false, flick_ - Vec2(0.0f, 120.0f)));
    }

  private:
    // Nodes on the tree see the event first, and the Ui gets it only if none marked it handled.
    // The event is passed by value, so callers can hand in temporaries.
    void send(eng::InputEvent ev) {
        tree()->dispatch_input(ev);
        if (!ev.handled)
            if (eng::Ui* ui = eng::Ui::find(tree())) ui->route_input(ev);
    }
    int frame_ = 0;
    Vec2 tap_{0.0f}, flick_{0.0f};
};

// Centred vertically, so that the text lines up with a picture or button beside it in a row.
eng::Label* caption(eng::Node* parent, const std::string& text, int size = 14,
                    Color color = Color::hex("#c4d4bd")) {
    auto* l = parent->add_child<eng::Label>(text, "Caption");
    l->set_vertical_alignment(eng::VAlign::CENTER);
    l->set_font_size(size);
    l->set_font_color(color);
    return l;
}

eng::TextureRect* picture(eng::Node* parent, eng::TextureRef tex, float side,
                          const std::string& hint) {
    auto* r = parent->add_child<eng::TextureRect>(std::move(tex), "Picture");
    // The texture's own size is ignored, so `side` alone sets the minimum size and pictures of
    // different resolution line up; the stretch mode keeps their proportions within that square.
    r->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    r->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    r->set_custom_minimum_size(Vec2(side));
    r->set_tooltip_text(hint);
    return r;
}

// A titled, framed section holding a wrapping row.
eng::FlowContainer* section(eng::Node* parent, const std::string& title) {
    // The inner flow is returned, not the panel, so callers add their pictures straight to the
    // wrapping row while the title stays above it.
    auto* panel = parent->add_child<eng::PanelContainer>("Section");
    panel->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#16302f"), Color::hex("#2f4a44"), 4));
    auto* col = panel->add_child<eng::VBoxContainer>("Column");
    caption(col, title, 15, Color::hex("#e9d9a6"));
    auto* flow = col->add_child<eng::FlowContainer>("Flow");
    flow->add_theme_constant_override("h_separation", 6);
    flow->add_theme_constant_override("v_separation", 6);
    return flow;
}

// Each group walks a whole icon table, so a new table entry shows up here without an edit; the
// short literal lists then add chosen icons, some at other sizes. Calls that take `f` are handed a
// node already on the tree, through which the tree's library can be reached.
void icons_page(eng::Node* page) {
    auto* f = section(page, "航行线条图标 · 27 px（HUD 按钮）与 64 px");
    for (const auto& d : SailingUiArt::PATHS) picture(f, SailingUiArt::icon(std::string(d.id)), 27, std::string(d.id));
    for (const char* id : {"cast", "record", "coin"})
        picture(f, SailingUiArt::icon(id), 64, id);

    f = section(page, "触屏按钮图标 · 64 px，环色");
    for (const auto& d : SailingUiArt::MOBILE_SHAPES) {
        auto* r = picture(f, SailingUiArt::mobile_icon(std::string(d.id)), 56, std::string(d.id));
        (void)r;
    }
    for (const char* id : {"bag", "book", "journal", "save", "help", "moon", "unknown"})
        picture(f, SailingUiArt::mobile_icon(id), 56, id);

    f = section(page, "图鉴线条图标 · 28 px 徽章与 48 px");
    for (const auto& p : HandbookIcons::PATHS) picture(f, HandbookIcons::texture(f, std::string(p.id)), 28, std::string(p.id));
    for (const char* id : {"book", "trophy"}) picture(f, HandbookIcons::texture(f, id), 48, id);

    f = section(page, "收藏图标 · 24 / 42 / 96 px");
    for (const auto& s : CollectionIcons::SHAPES) picture(f, CollectionIcons::icon(std::string(s.id)), 42, std::string(s.id));
    for (const char* id : {"bait", "rod", "depth"}) picture(f, CollectionIcons::icon(id), 24, id);
    picture(f, CollectionIcons::icon("shark"), 96, "shark");

    f = section(page, "菜单图标 · 36 / 44 px");
    for (std::string_view id : MenuArt::ICON_IDS) picture(f, MenuArt::icon(f, std::string(id)), 36, std::string(id));
    picture(f, MenuArt::icon(f, "wheel"), 44, "wheel");
    picture(f, MenuArt::diamond(MenuArt::BRASS), 18, "diamond");
}

void pictures_page(eng::Node* page) {
    auto* f = section(page, "按编号取图 · texture(id)");
    // The trade ids come first, then the materials, then a hand-picked set, and the cells appear
    // in that order.
    std::vector<std::string> ids = ui_pictures::trade_ids();
    for (std::string_view m : ui_pictures::MATERIAL_IDS) ids.emplace_back(m);
    for (const char* id : {"gear_basic", "gear_christmas", "fish_anthias", "fish_anthias_shiny",
                           "collection_codex", "collection_warehouse", "voyage", "chart"})
        ids.emplace_back(id);
    for (const std::string& id : ids) {
        auto* cell = f->add_child<eng::VBoxContainer>("Cell");
        // The width is fixed and the height left to the contents, so the cells form even columns.
        cell->set_custom_minimum_size(Vec2(92, 0));
        picture(cell, TradeArt::texture(cell, id), 56, id);
        auto* l = caption(cell, id, 10, Color::hex("#93aaa0"));
        l->set_horizontal_alignment(eng::HAlign::CENTER);
        // Clipping stops a long id such as collection_warehouse from widening its cell; the
        // picture's tooltip still gives the id in full.
        l->set_clip_text(true);
    }
}

// A sample shop card with fixed texts and values. Its Buy buttons have no handler connected; they
// are there for their look.
eng::Control* trade_card(eng::Node* parent) {
    auto* card = parent->add_child<eng::PanelContainer>("TradeCard");
    card->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#1d2b27"), Color::hex("#63756b"), 4));
    card->set_custom_minimum_size(Vec2(330, 0));
    auto* col = card->add_child<eng::VBoxContainer>("Column");
    auto* head = col->add_child<eng::HBoxContainer>("Head");
    picture(head, TradeArt::texture(head, std::string(TradeArt::icon_for(TradeArt::SHOP_ICONS, "harbor"))), 48, "shop_harbor");
    auto* titles = head->add_child<eng::VBoxContainer>("Titles");
    caption(titles, "雾港补给站", 20, Color::hex("#fff1c8"));
    caption(titles, "燃油 · 饮水 · 食物 · 修缮", 13);
    auto* tabs = col->add_child<eng::TabBar>("Tabs");
    tabs->add_tab("购买", TradeArt::texture(tabs, "coin"));
    tabs->add_tab("出售", TradeArt::texture(tabs, "fish"));
    tabs->add_tab("升级", TradeArt::texture(tabs, "repair"));
    // One row for each entry of the item table, so the table decides how many rows there are and
    // in what order.
    for (const auto& row : TradeArt::ITEM_ICONS) {
        auto* line = col->add_child<eng::HBoxContainer>("Row");
        picture(line, TradeArt::texture(line, std::string(row.icon)), 28, std::string(row.icon));
        // The last branch serves "scrap" and any id not named before it, so a new table entry
        // would carry that text until it gets a branch of its own.
        auto* name = caption(line, std::string(row.id) == "fuel" ? "燃油桶" : std::string(row.id) == "thirst" ? "净水补给" : std::string(row.id) == "hunger" ? "手作饭团" : std::string(row.id) == "hull" ? "船体修缮" : "修船木料", 15, Color::hex("#ece9d8"));
        // The name takes up the spare width, which pushes the Buy button to the right edge and
        // lines the buttons up from row to row.
        name->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        auto* buy = line->add_child<eng::Button>("买入", "Buy");
        // One disabled button next to the live ones lets both states be compared.
        if (row.id == "scrap") buy->set_disabled(true);
    }
    auto* bar = col->add_child<eng::ProgressBar>("Stock");
    bar->set_value(64);
    bar->set_custom_minimum_size(Vec2(0, 12));
    auto* shiny_row = col->add_child<eng::HBoxContainer>("Shiny");
    picture(shiny_row, TradeArt::texture(shiny_row, "fish_anthias_shiny"), 28, "fish_anthias_shiny");
    auto* shiny = caption(shiny_row, "✦ 炫彩 · 金线花鲈", 18);
    ShinyText::apply(shiny, true, Color::hex("#ffe079"));
    return card;
}

eng::Control* menu_page(eng::Node* parent) {
    auto* holder = parent->add_child<eng::PanelContainer>("MenuPage");
    // Replaces the trade theme set on Root for this panel and what it holds, so the two looks can
    // stand side by side on one page.
    holder->set_theme(MenuArt::theme());
    holder->add_theme_stylebox_override("panel", MenuArt::box(MenuArt::INK, MenuArt::BRASS, 14));
    holder->set_custom_minimum_size(Vec2(330, 0));
    auto* col = holder->add_child<eng::VBoxContainer>("Column");
    caption(col, "航行设置", 21, MenuArt::PAPER);
    // Spelling out the first pair's type is enough for the compiler to convert the others to it.
    for (auto [id, text] : {std::pair{"voyage", "继续航行"}, {"chart", "更新日志"}, {"controls", "操作方式"}}) {
        auto* b = col->add_child<eng::Button>(text, "Nav");
        // The last argument is true for "voyage" alone. Making a std::string of the id compares
        // the text, where two char pointers would compare addresses.
        MenuArt::navigation(b, id, std::string(id) == "voyage");
    }
    MenuArt::divider(col);
    auto* row = col->add_child<eng::HBoxContainer>("Volume");
    caption(row, "音效", 17, MenuArt::PAPER);
    auto* slider = row->add_child<eng::HSlider>("Slider");
    slider->set_value(70);
    slider->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    auto* buttons = col->add_child<eng::HBoxContainer>("Buttons");
    buttons->add_child<eng::Button>("返回封面", "Back");
    auto* off = buttons->add_child<eng::Button>("结束航行", "Quit");
    off->set_disabled(true);
    MenuArt::grain(holder, 0.035f);
    return holder;
}

eng::Control* hud_strip(eng::Node* parent) {
    auto* strip = parent->add_child<eng::PanelContainer>("HudStrip");
    strip->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#102b30ee"), Color::hex("#2c5a5a"), 6));
    auto* row = strip->add_child<eng::HBoxContainer>("Row");
    // Read once when the strip is built, so a later change of the touch setting doesn't reach
    // these buttons.
    bool touch = TradeArt::touch_preview(eng::App::of(parent));
    for (const char* id : {"fuel", "water", "food", "coin"}) {
        auto* b = row->add_child<eng::Button>("", id);
        SailingUiArt::button(b, id);
        // The ordinary styling is applied first and only the icon is swapped for touch; in the
        // other order the styling could put its own icon back.
        if (touch) b->set_icon(SailingUiArt::mobile_icon(id));
        // The first group pairs each button with a reading: a plain number for the coin, a
        // percentage for the rest. The second group has tooltips instead.
        row->adopt(SailingUiArt::label(std::string(id) == "coin" ? "1280" : "82%", 15));
    }
    for (const char* id : {"bag", "book", "camera", "tools"}) {
        auto* b = row->add_child<eng::Button>("", id);
        SailingUiArt::button(b, id);
        if (touch) b->set_icon(SailingUiArt::mobile_icon(id));
        b->set_tooltip_text(id);
    }
    return strip;
}

eng::Control* badges(eng::Node* parent) {
    auto* panel = parent->add_child<eng::PanelContainer>("Badges");
    panel->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#1b2522"), Color::hex("#63756b"), 4));
    auto* col = panel->add_child<eng::VBoxContainer>("Column");
    caption(col, "徽章与出钓条件", 15, Color::hex("#e9d9a6"));
    auto* row = col->add_child<eng::HBoxContainer>("Plain");
    HandbookIcons::badge(row, "heart", "好感", true, "3");
    HandbookIcons::badge(row, "trophy", "纪录");
    HandbookIcons::badge(row, "lock", "未解锁", false);
    HandbookIcons::badge(row, "coin", "金币", false, "12");
    HandbookIcons::button(row, "lock", "锁定", nullptr, 42);
    HandbookIcons::button(row, "info", "说明", nullptr, 34);
    auto* cond = col->add_child<eng::HBoxContainer>("Conditions");
    // These inputs fall short in places: gear 1 stands against a minimum of 2, and bait 0 has a
    // stock of 0 while the other two have some. The habitat is a pointer into the rules table, not
    // a copy.
    HandbookIcons::ConditionInputs in;
    in.minimum_gear = 2;
    in.habitat = &FishHabitats::RULES[0];
    in.gear = 1;
    in.bait = 0;
    in.bait_stock = {0, 3, 1};
    in.night = false;
    in.weather = 1;
    HandbookIcons::conditions(cond, in);
    auto* cond2 = col->add_child<eng::HBoxContainer>("Ordinary");
    // Everything but the bait stock keeps its default, so this row shows what conditions draws for
    // a fish with no special demands set.
    HandbookIcons::ConditionInputs plain;
    plain.bait_stock = {5, 0, 0};
    HandbookIcons::conditions(cond2, plain);
    return panel;
}

// Hands back the scroll area as the result and the status label through the reference.
TouchScroll* touch_list(eng::Node* parent, eng::Label*& status) {
    auto* panel = parent->add_child<eng::PanelContainer>("TouchList");
    panel->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#142a2e"), Color::hex("#2f4a44"), 4));
    auto* col = panel->add_child<eng::VBoxContainer>("Column");
    caption(col, "触屏滚动列表（鼠标当手指：按住拖动、轻扫滑行、轻点按钮）", 13, Color::hex("#e9d9a6"));
    // Made before the rows, because their press handlers take a copy of this pointer.
    status = caption(col, "尚未点按", 13);
    auto* scroll = col->adopt(std::make_unique<TouchScroll>());
    // The 40 rows are at least 44 high, 1760 together, far more than the 260 visible, so there is
    // room to drag and glide.
    scroll->set_custom_minimum_size(Vec2(330, 260));
    auto* list = scroll->add_child<eng::VBoxContainer>("List");
    list->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    for (int i = 1; i <= 40; ++i) {
        std::string text = "第 " + std::to_string(i) + " 条 · 鱼获记录";
        auto* b = list->add_child<eng::Button>(text, "Row");
        b->set_icon(HandbookIcons::texture(b, i % 3 == 0 ? "sparkle" : "book"));
        b->set_icon_max_width(24);
        b->set_custom_minimum_size(Vec2(0, 44));
        // Rows 7, 14, 21, 28 and 35 are disabled, which puts dead rows among live ones under the
        // finger.
        if (i % 7 == 0) b->set_disabled(true);
        eng::Label* s = status;
        // The handler keeps its own copies of the label pointer and the text, since it runs long
        // after this function has returned.
        b->pressed.connect([s, text] { s->set_text("已点：" + text); });
    }
    return scroll;
}

TouchScroll* panels_page(eng::Node* page, eng::Label*& status) {
    auto* flow = page->add_child<eng::FlowContainer>("Panels");
    flow->add_theme_constant_override("h_separation", 12);
    flow->add_theme_constant_override("v_separation", 12);
    trade_card(flow);
    menu_page(flow);
    auto* right = flow->add_child<eng::VBoxContainer>("Right");
    hud_strip(right);
    badges(right);
    return touch_list(right, status);
}

// Page index from 0 to 2. A missing switch, text that is not a number or a value out of range
// gives the first page: "2" opens the panels, "3" falls back to 0.
int page_switch(const eng::CommandLine& cmd) {
    auto v = cmd.user_value("--page");
    if (!v) return 0;
    int n = 0;
    auto r = std::from_chars(v->data(), v->data() + v->size(), n);
    return (r.ec == std::errc() && n >= 0 && n <= 2) ? n : 0;
}

}  // namespace

int run_kit_demo(eng::App& app) {
    eng::SceneTree& tree = app.tree();
    app.set_clear_color(0.05f, 0.1f, 0.11f);
    // On the tree before the pages are built: their pictures come from the tree's library.
    tree.set_scene_now(std::make_unique<eng::Node>("KitDemo"));
    // The tree owns the scene from here on, so the pages are built through the pointer it gives
    // back.
    eng::Node* scene = tree.current_scene();
    auto* layer = scene->add_child<eng::CanvasLayer>(1, "KitLayer");
    // Hangs from the scene rather than the layer, beside what it scales.
    scene->adopt(std::make_unique<ContentScaler>(layer));
    auto* root = layer->add_child<eng::Control>("Root");
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    root->set_theme(TradeArt::theme());
    auto* bg = root->add_child<eng::ColorRect>(Color::hex("#0e2226"), "Background");
    bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    auto* margin = root->add_child<eng::MarginContainer>("Margin");
    margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    margin->set_margin_all(12);
    auto* tabs = margin->add_child<eng::TabContainer>("Pages");
    auto page = [&](const char* name) {
        auto* s = tabs->add_child<eng::ScrollContainer>(name);
        // With sideways scrolling off, the content is held to the page's width and the flow rows
        // wrap instead of running off to the right.
        s->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
        auto* col = s->add_child<eng::VBoxContainer>("Content");
        col->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        col->add_theme_constant_override("separation", 8);
        return col;
    };
    // The order of these calls fixes the tab numbers that --page refers to: icons 0, pictures 1,
    // panels 2.
    icons_page(page("图标"));
    pictures_page(page("图片"));
    eng::Label* status = nullptr;
    TouchScroll* list = panels_page(page("面板"), status);
    if (app.command_line().has_user_switch("--drive")) scene->adopt(std::make_unique<ListDriver>())->list = list;
    // Chosen only after the three pages exist, so that each index has a tab to select.
    tabs->select_tab(page_switch(app.command_line()));

    int ui_pass = -1;
    eng::attach_ui(app, &ui_pass);
    int status_code = 0;
    // The status variable is written through this pointer while the app runs, so it has to outlive
    // the pass. A negative id means there is no pass to remove.
    int cap_pass = eng::add_capture_pass(app, "kit demo", 20, &status_code);
    int code = app.run();
    app.remove_draw_pass(ui_pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    // A nonzero capture status is reported ahead of the app's own exit code.
    return status_code ? status_code : code;
}

}  // namespace game
