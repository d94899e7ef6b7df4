/*
 * Builds the whole demo page as a node tree, then sets it moving once the tree is live.
 * build_ui_gallery creates every node and returns the root; GalleryRoot::ready() later finds some
 * of them again by the names "Star", "Progress" and "Dialog", so those names bind the two halves
 * together. Colours and boxes come from gallery_theme unless a widget overrides them. Callbacks
 * that outlive the build hold weak references to the widgets they touch.
 */
#include "engine/ui/gallery.h"

#include <cmath>
#include <string>

#include "engine/ui/all.h"

namespace eng {

namespace {

constexpr float PI = 3.14159265358979f;

// One drawing in a 64 by 64 box serves the tab, the map button, both pictures and the hand-drawn
// area, each asking svg_texture for its own size. A change of shape here shows in all of them.
const char* ICON_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
<path d="M6 10 L44 32 L6 54 Z" fill="#8fd1c4" stroke="#1d3b40" stroke-width="3" stroke-linejoin="round"/>
<circle cx="52" cy="32" r="8" fill="#8fd1c4" stroke="#1d3b40" stroke-width="3"/>
<circle cx="16" cy="24" r="4" fill="#1d3b40"/></svg>)";

// Returns a new style box on each call, so a caller may go on to change the result, as
// gallery_theme does for focus, scroll bars and panels, without touching another entry. The colour
// strings go through Color::hex, where a mistyped one turns into opaque black with no error.
std::shared_ptr<StyleBoxFlat> box(const char* fill, const char* border, float width = 1.0f,
                                  float radius = 1.0f) {
    auto b = std::make_shared<StyleBoxFlat>();
    b->bg_color = Color::hex(fill);
    b->border_color = Color::hex(border);
    b->set_border_width_all(width);
    b->set_corner_radius_all(radius);
    b->set_content_margin(SIDE_LEFT, 12);
    b->set_content_margin(SIDE_RIGHT, 12);
    b->set_content_margin(SIDE_TOP, 8);
    b->set_content_margin(SIDE_BOTTOM, 8);
    return b;
}

// Makes a new theme on each call; the page frame and the dialog each get their own. Entries are
// keyed by item name and widget type, and the strings must match what the widget asks for: Label,
// for one, looks up "font_color".
ThemeRef gallery_theme() {
    auto t = std::make_shared<Theme>();
    t->default_font = Font::default_font();
    t->default_font_size = 16;
    // This fill is the same colour as gallery::BUTTON_FILL in the header, which is there for tests
    // to compare with. Change both together.
    t->set_stylebox("normal", "Button", box("#354a43", "#63756b"));
    t->set_stylebox("hover", "Button", box("#506754", "#c6b47d"));
    t->set_stylebox("pressed", "Button", box("#22332e", "#d3bd7d"));
    t->set_stylebox("disabled", "Button", box("#2e3432", "#494e48"));
    // Eight hex digits carry alpha, so this fill is fully transparent, and the centre is switched
    // off as well. What remains is a border 2 wide that does not hide the button under it.
    auto focus = box("#00000000", "#efd191", 2.0f);
    focus->draw_center = false;
    t->set_stylebox("focus", "Button", focus);
    t->set_color("font_color", "Button", Color::hex("#ece9d8"));
    t->set_color("font_hover_color", "Button", Color::hex("#fff5cc"));
    t->set_color("font_disabled_color", "Button", Color::hex("#90978e"));
    t->set_stylebox("tab_selected", "TabBar", box("#496254", "#c3b98b"));
    t->set_stylebox("tab_unselected", "TabBar", box("#252f2d", "#48574f"));
    t->set_stylebox("tab_hovered", "TabBar", box("#3e5347", "#a6b298"));
    t->set_color("font_selected_color", "TabBar", Color::hex("#fff1c8"));
    t->set_color("font_unselected_color", "TabBar", Color::hex("#b6c3b8"));
    t->set_font_size("font_size", "TabBar", 15);
    t->set_constant("icon_max_width", "TabBar", 23);
    t->set_stylebox("background", "ProgressBar", box("#1b2522", "#63756b"));
    t->set_stylebox("fill", "ProgressBar", box("#bba66d", "#cdbf8d"));
    for (auto [name, fill, border] :
         {std::tuple{"scroll", "#202824", "#202824"}, std::tuple{"grabber", "#69765e", "#69765e"},
          std::tuple{"grabber_highlight", "#b3b98b", "#63756b"}}) {
        auto b = box(fill, border);
        // The margins from box() would make the bar 24 wide. With 3 on each side it is 6 wide, and
        // with nothing at top and bottom the grabber may become short.
        b->set_content_margin(SIDE_TOP, 0);
        b->set_content_margin(SIDE_BOTTOM, 0);
        b->set_content_margin(SIDE_LEFT, 3);
        b->set_content_margin(SIDE_RIGHT, 3);
        t->set_stylebox(name, "VScrollBar", b);
    }
    t->set_stylebox("panel", "TooltipPanel", box("#252e29", "#aa9869"));
    auto panel = box("#1f2e2b", "#3d544b", 1.0f, 6.0f);
    panel->shadow_size = 6.0f;
    panel->shadow_color = Color(0, 0, 0, 0.35f);
    panel->shadow_offset = Vec2(0, 3);
    t->set_stylebox("panel", "PanelContainer", panel);
    t->set_color("font_color", "Label", Color::hex("#e4e8dc"));
    return t;
}

// The size and colour are set on the label itself, so they win over the theme's Label entries.
Label* heading(Node* parent, const std::string& text) {
    auto* l = parent->add_child<Label>(text);
    l->set_font_size(18);
    l->set_font_color(Color::hex("#efd191"));
    return l;
}

// A column panel with a heading.
VBoxContainer* column(HBoxContainer* row, const std::string& title, const std::string& name) {
    // The name goes to the outer panel, while the returned pointer is the inner box, so whatever
    // the caller adds is stacked below the heading.
    auto* panel = row->add_child<PanelContainer>(name);
    // Each of the three columns expands, so they share the width of the row between them.
    panel->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* v = panel->add_child<VBoxContainer>();
    v->set_separation(8);
    heading(v, title);
    return v;
}

// Holds back the parts that need a finished tree. A lookup that finds no node, or one of another
// type, gives null from the cast, and that part is skipped while the others still run.
class GalleryRoot : public Node {
  public:
    GalleryRoot(bool open_dialog) : Node("UiGallery"), open_dialog_(open_dialog) {}
    void ready() override {
        if (auto* star = dynamic_cast<Label*>(find_child("Star"))) {
            // Without a pivot in the middle the star would grow away from its corner. The pivot is
            // worked out once, from the size the label has at this moment; a later resize does not
            // move it.
            star->set_pivot_offset(star->size() * 0.5f);
            auto tw = create_tween(star);
            tw->set_loops(0);
            tw->tween_scale(star, Vec2(1.3f, 1.3f), 0.6)
                .set_trans(Trans::SINE)
                .set_ease(Ease::IN_OUT);
            // The steps come in pairs joined by parallel(): scale up to 1.3 with alpha down to
            // 0.5, then scale and alpha both back to 1, so a round ends in the label's normal
            // look.
            tw->parallel();
            tw->tween_alpha(star, 0.5f, 0.6);
            tw->tween_scale(star, Vec2(1.0f, 1.0f), 0.6).set_trans(Trans::SINE);
            tw->parallel();
            tw->tween_alpha(star, 1.0f, 0.6);
        }
        if (auto* bar = dynamic_cast<ProgressBar*>(find_child("Progress"))) {
            auto tw = create_tween(bar);
            tw->set_loops(0);
            // The callbacks are stored in the tween and may be called after the bar is gone. They
            // hold a weak reference and test it before each write, so a late step does nothing.
            WeakRef<ProgressBar> w(bar);
            tw->tween_method<float>(
                  [w](float v) {
                      if (w) w->set_value(v);
                  },
                  20.0f, 90.0f, 2.0)
                .set_trans(Trans::CUBIC);
            // Runs from 90 back to 20, so that each leg starts at the value where the other one
            // ends and the bar does not jump.
            tw->tween_method<float>(
                [w](float v) {
                    if (w) w->set_value(v);
                },
                90.0f, 20.0f, 2.0);
        }
        // The dialog is built whatever the flag says; the flag decides only whether it is popped
        // up here.
        if (open_dialog_) {
            if (auto* d = dynamic_cast<AcceptDialog*>(find_child("Dialog"))) {
                d->popup(Rect2(40, 540, 360, 0));
            }
        }
    }

  private:
    // Kept from construction until ready(), because the dialog does not exist yet when the
    // constructor runs.
    bool open_dialog_;
};

}  // namespace

// The returned pointer owns the root. The raw pointers below are used for setting up and are not
// kept, except for the drawing control, which its callback holds weakly. No animation starts here;
// that waits for ready().
std::unique_ptr<Node> build_ui_gallery(bool open_dialog) {
    auto root = std::make_unique<GalleryRoot>(open_dialog);
    auto* layer = root->add_child<CanvasLayer>(1, "GalleryLayer");
    auto* bg = layer->add_child<ColorRect>(gallery::BACKGROUND, "Background");
    bg->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    bg->set_mouse_filter(Control::MouseFilter::IGNORE);

    auto* frame = layer->add_child<MarginContainer>("Frame");
    frame->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    frame->set_margin_all(16);
    frame->set_theme(gallery_theme());
    auto* page = frame->add_child<VBoxContainer>("Page");
    page->set_separation(10);

    // Title row.
    auto* top = page->add_child<HBoxContainer>("Top");
    auto* title = top->add_child<Label>("界面组件陈列", "Title");
    title->set_font_size(26);
    title->set_outline(3, Color::hex("#0b1416"));
    title->set_shadow(Color(0, 0, 0, 0.5f), Vec2(2, 2));
    auto* spacer = top->add_child<Control>("Spacer");
    // The empty control takes up the spare width of the row, which pushes the star and the tabs to
    // the right end.
    spacer->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* star = top->add_child<Label>("✦", "Star");
    star->set_font_size(24);
    star->set_font_color(Color::hex("#ffe098"));
    star->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    auto* tabs = top->add_child<TabBar>("Tabs");
    TextureRef icon = svg_texture(ICON_SVG, 40, 40);
    tabs->add_tab("容器", icon);
    tabs->add_tab("控件");
    tabs->add_tab("文字");
    tabs->add_tab("隐藏页");
    // Tabs are numbered from zero in the order they were added, so 3 is the last of the four, and
    // the 1 selected below is the second.
    tabs->set_tab_hidden(3, true);
    tabs->select_tab(1, false);
    tabs->set_v_size_flags(Control::SIZE_SHRINK_CENTER);

    auto* row = page->add_child<HBoxContainer>("Columns");
    row->set_separation(12);
    row->set_v_size_flags(Control::SIZE_EXPAND_FILL);

    // Column 1: containers.
    VBoxContainer* c1 = column(row, "容器与布局", "Containers");
    auto* grid = c1->add_child<GridContainer>(3, "Swatches");
    // One index picks both the label here and the colour in gallery::SWATCHES, so the two lists
    // must keep the same length and order.
    const char* names[6] = {"朱砂", "琥珀", "松绿", "黛蓝", "紫藤", "月白"};
    for (int i = 0; i < 6; ++i) {
        auto* cell = grid->add_child<VBoxContainer>();
        cell->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        auto* sw = cell->add_child<ColorRect>(gallery::SWATCHES[i], "Swatch" + std::to_string(i));
        // A plain colour rectangle has no content to give it a height, so 34 is set by hand. Its
        // width comes from the expanding cell.
        sw->set_custom_minimum_size(Vec2(0, 34));
        auto* name = cell->add_child<Label>(names[i]);
        name->set_horizontal_alignment(HAlign::CENTER);
        name->set_font_size(14);
    }
    c1->add_child<HSeparator>();
    heading(c1, "流式排列");
    auto* flow = c1->add_child<FlowContainer>("Flow");
    // Words of two and three characters give buttons of unequal width, which makes the wrapping
    // easy to see.
    for (const char* word :
         {"苹果", "香蕉", "猕猴桃", "火龙果", "葡萄", "樱桃", "柠檬", "草莓", "百香果", "无花果"}) {
        auto* b = flow->add_child<Button>(word);
        b->set_font_size(14);
    }
    c1->add_child<HSeparator>();
    auto* center = c1->add_child<CenterContainer>("Center");
    center->set_custom_minimum_size(Vec2(0, 60));
    auto* centered = center->add_child<Label>("居中容器 ①②③④");
    centered->set_font_color(Color::hex("#8fd1c4"));
    auto* tex_row = c1->add_child<HBoxContainer>();
    auto* pic = tex_row->add_child<TextureRect>(svg_texture(ICON_SVG, 64, 64), "Picture");
    pic->stretch = TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    auto* flipped = tex_row->add_child<TextureRect>(svg_texture(ICON_SVG, 64, 64), "Flipped");
    // Both pictures use the same drawing; the mirroring and the tint are properties of this node,
    // not of the texture.
    flipped->flip_h = true;
    flipped->set_self_modulate(Color::hex("#ffb38a"));
    auto* note = tex_row->add_child<Label>("矢量图标\n（翻转、着色）");
    note->set_v_size_flags(Control::SIZE_SHRINK_CENTER);

    // Column 2: buttons and entry.
    VBoxContainer* c2 = column(row, "按钮与输入", "Inputs");
    auto* buttons = c2->add_child<HBoxContainer>();
    auto* start = buttons->add_child<Button>("开始", "StartButton");
    start->set_custom_minimum_size(Vec2(96, 0));
    start->set_tooltip_text("打开示例页面\n查看更多组件");
    auto* map = buttons->add_child<Button>("地图", "MapButton");
    map->set_icon(svg_texture(ICON_SVG, 48, 48));
    map->set_icon_max_width(22);
    auto* sold = buttons->add_child<Button>("已售罄", "SoldOut");
    sold->set_disabled(true);
    auto* flat = buttons->add_child<Button>("返回 ›", "Flat");
    flat->set_flat(true);
    auto* group_row = c2->add_child<HBoxContainer>();
    auto group = std::make_shared<ButtonGroup>();
    for (const char* t : {"白天", "黄昏", "夜晚"}) {
        auto* b = group_row->add_child<Button>(t);
        b->set_button_group(group);
        b->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    }
    // Needs the loop above to have put the buttons into the group already. Index 1 is the middle
    // one of the three.
    group->buttons()[1]->set_pressed(true);
    auto* check = c2->add_child<CheckBox>("显示操作提示", "Check");
    check->set_pressed(true);
    c2->add_child<CheckButton>("自动存档", "Switch")->set_pressed(true);
    auto* quality = c2->add_child<OptionButton>("Quality");
    quality->add_item("低画质 ☆", 0);
    quality->add_item("中画质 ★", 1);
    quality->add_item("高画质 ★★（耗电）", 2);
    quality->set_item_disabled(2, true);
    quality->set_item_tooltip(0, "适合旧设备");
    quality->select(1);
    quality->set_fit_to_longest_item(false);
    auto* volume_row = c2->add_child<HBoxContainer>();
    volume_row->add_child<Label>("音量");
    auto* slider = volume_row->add_child<HSlider>("Volume");
    slider->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    slider->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    slider->set_value(65);
    auto* spin = volume_row->add_child<SpinBox>("Count");
    // The upper limit comes before the values, so that they are set against the range of up to 99.
    spin->set_max(99);
    spin->set_value(12);
    spin->suffix = " 个";
    // The suffix above is a plain field. This second call is the one made with the suffix in
    // place, and it leaves 13 as the final value.
    spin->set_value(13);
    auto* name = c2->add_child<LineEdit>("NameEntry");
    name->placeholder = "输入名字（最多十个字）";
    // The placeholder tells the user that ten characters is the most, so this limit and that text
    // must change together.
    name->set_max_length(10);
    auto* pass = c2->add_child<LineEdit>("Password");
    pass->secret = true;
    pass->set_text("sample");
    auto* bar = c2->add_child<ProgressBar>("Progress");
    bar->set_custom_minimum_size(Vec2(0, 16));
    // Lasts only until the tween from ready() first writes to this bar, since that runs between 20
    // and 90. The bar below is not animated and stays at 72.
    bar->set_value(45);
    auto* bar_text = c2->add_child<ProgressBar>("ProgressText");
    bar_text->show_percentage = true;
    bar_text->set_value(72);
    auto* pages = c2->add_child<TabContainer>("Pages");
    pages->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    auto* steps = pages->add_child<Label>("首页 → 设置 → 关于\n共 3 层页面", "路径");
    steps->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    pages->add_child<Label>("第二页：标签页切换示例", "说明");

    // Column 3: text, scrolling, drawing.
    VBoxContainer* c3 = column(row, "文字与滚动", "Texts");
    auto* wrap = c3->add_child<Label>(
        "清晨的集市刚刚开张，“今天的水果很新鲜！”她说。街角的面包店（老店）还亮着，"
        "鸽子绕着钟楼飞了三圈……",
        "WrapLabel");
    wrap->set_autowrap(true);
    auto* ell = c3->add_child<Label>("这一行文字很长，放不下的部分会用省略号收尾，不会溢出边框",
                                     "Ellipsis");
    // A label with an ellipsis reports no width of its own, so this long line cannot push the
    // column wider and is shortened to the width it gets.
    ell->set_ellipsis(true);
    ell->set_font_color(Color::hex("#b6c3b8"));
    auto* rich = c3->add_child<RichTextLabel>(
        "清单：[color=#ffd060]苹果[/color] ×2，[color=#8fd1c4]柠檬[/color] ×5，[b]共计 1,280 "
        "元[/b]",
        "Rich");
    // Makes the label report the height of its text. Without it the minimum size is zero, and the
    // column would give the label no room.
    rich->fit_content = true;
    auto* scroll = c3->add_child<ScrollContainer>("ScrollList");
    scroll->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* list = scroll->add_child<VBoxContainer>("List");
    // Horizontal scrolling is off, so the list has to fill the width of the scroll area; the row
    // labels then expand and push their buttons to the right edge.
    list->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    list->set_separation(2);
    for (int i = 1; i <= 30; ++i) {
        auto* item = list->add_child<HBoxContainer>("Row" + std::to_string(i));
        auto* l = item->add_child<Label>("第" + std::to_string(i) + "条 记录");
        l->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        auto* b = item->add_child<Button>("查看");
        b->set_font_size(13);
    }
    auto* drawing = c3->add_child<Control>("Drawing");
    // A bare control has no content to measure. The height of 110 holds room for the shapes below,
    // whose fixed coordinates reach down to about 100.
    drawing->set_custom_minimum_size(Vec2(0, 110));
    drawing->set_mouse_filter(Control::MouseFilter::IGNORE);
    WeakRef<Control> dw(drawing);
    TextureRef draw_icon = svg_texture(ICON_SVG, 32, 32);
    // The callback is stored with the control's own signal and runs long after this function
    // returns, so it carries a copy of the texture reference and a weak reference to the control.
    drawing->draw_signal.connect([dw, draw_icon](Canvas& cv) {
        if (!dw) return;
        Vec2 s = dw->size();
        cv.draw_circle(Vec2(40, 55), 30, gallery::DRAW_CIRCLE, 40);
        // The sweep of 2 * PI * 0.7 is 252 degrees, seven tenths of a turn. Radii 34 to 40 leave a
        // gap of 4 around the circle of radius 30.
        cv.draw_ring(Vec2(40, 55), 34, 40, 0, 2 * PI * 0.7f, 32, Color::hex("#8fd1c4"));
        // With y pointing down, the angles from PI to 2 * PI cover the upper half of the circle,
        // which leaves the space below free for the triangle.
        cv.draw_arc(Vec2(120, 55), 30, PI, 2 * PI, 16, Color::hex("#ece9d8"), 3.0f);
        cv.draw_polygon({Vec2(100, 95), Vec2(140, 95), Vec2(120, 65)},
                        {Color::hex("#ff4040"), Color::hex("#40ff40"), Color::hex("#4040ff")});
        cv.draw_polyline({Vec2(160, 90), Vec2(180, 30), Vec2(200, 80), Vec2(220, 20)},
                         Color::hex("#efd191"), 2.0f);
        // The one shape here that follows the control's width: it ends 10 before the right edge,
        // so at 390 when the control is 400 wide.
        cv.draw_dashed_line(Vec2(160, 100), Vec2(s.x - 10, 100), Color::hex("#b6c3b8"), 1.5f, 6, 4);
        cv.draw_rect(Rect2(240, 20, 60, 60), Color::hex("#efd191"), false, 2.0f);
        cv.draw_rounded_rect(Rect2(250, 30, 40, 40), Color::from_hsv(0.55f, 0.5f, 0.9f), 8);
        cv.draw_rotated_texture(draw_icon, Vec2(340, 50), Vec2(40, 40), 0.5f);
        cv.draw_string(*Font::default_font(), Vec2(240, 100), "自绘图形", 15, Color::white(), 2,
                       Color::hex("#0b1416"));
    });

    // Bottom status line.
    auto* status =
        page->add_child<Label>("提示：滚动列表、切换标签页、按下按钮都会得到回应。", "Status");
    status->set_font_size(14);
    status->set_font_color(Color::hex("#90978e"));

    auto* dialog = layer->add_child<AcceptDialog>("Dialog");
    // The dialog hangs from the layer and not from the frame, so the theme set on the frame is not
    // above it and it needs one of its own.
    dialog->set_theme(gallery_theme());
    dialog->set_title("消息");
    dialog->set_text("今天的设置已经保存。明天见！");
    dialog->text_width = 320.0f;
    // Zero alpha leaves the page behind the dialog in its own colours, so colour probes outside
    // the dialog still match.
    dialog->dim_color = Color(0, 0, 0, 0.0f);
    return root;
}

}  // namespace eng
