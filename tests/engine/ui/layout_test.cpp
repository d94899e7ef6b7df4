// Headless layout: containers, minimum sizes, anchors, scrolling, labels and themes.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/ui/all.h"

namespace eng {
namespace {

// A control with a fixed own minimum, for predictable container maths.
class Block : public Control {
  public:
    // The base is built before min_, so the constructor leaves layout alone; the minimum is first
    // read when a container or a layout asks for it.
    explicit Block(Vec2 min, std::string name = "Block") : Control(std::move(name)), min_(min) {}
    Vec2 get_minimum_size() const override { return min_; }
    // get_minimum_size() only reads min_, so storing a new value tells nobody. The
    // update_minimum_size() call announces the change to the containers above, and the tests that
    // alter a Block after a layout depend on it.
    void set_min(Vec2 m) {
        min_ = m;
        update_minimum_size();
    }

  private:
    Vec2 min_;
};

// Fixture holding one scene with a canvas layer to put controls on. The tree owns the nodes; ui,
// layer and the pointers from add() are borrowed and must not be used once the Screen is gone.
struct Screen {
    SceneTree tree{true};
    Ui* ui;
    CanvasLayer* layer;
    Screen(Vec2 size = Vec2(800, 600)) {
        // The scene has to exist first, because the layer is added to current_scene(). The
        // viewport gets its size before any control is added, so anchors resolve against the
        // wanted screen from the start.
        tree.set_scene_now(std::make_unique<Node>("Main"));
        ui = Ui::of(&tree);
        ui->set_viewport_size(size);
        layer = tree.current_scene()->add_child<CanvasLayer>(1);
    }
    // Arguments go to T's constructor through the layer's add_child(), which keeps ownership and
    // returns a plain pointer for the test to use.
    template <typename T, typename... A>
    T* add(A&&... args) {
        return layer->add_child<T>(std::forward<A>(args)...);
    }
};

TEST(BoxContainer, ExpandShareByRatioAndShrinkFlags) {
    Screen s;
    auto* box = s.add<HBoxContainer>();
    box->set_separation(10);
    // The width is chosen so that spare room remains: the three minimums and two gaps need only
    // 140 of the 430.
    box->set_size(Vec2(430, 50));
    auto* fixed = box->add_child<Block>(Vec2(100, 20));
    auto* a = box->add_child<Block>(Vec2(10, 10));
    auto* b = box->add_child<Block>(Vec2(10, 30));
    a->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    b->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    b->set_stretch_ratio(2.0f);
    // Shrinking on the cross axis keeps the minimum height of 20 and centres it in 50, which gives
    // y = (50 - 20) / 2 = 15.
    fixed->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    box->layout_now();
    // 430 - 2*10 separation - 100 fixed = 310 shared 1:2.
    EXPECT_EQ(fixed->rect(), Rect2(0, 15, 100, 20));
    // The exact shares are 310 / 3 = 103.33 and 206.67. The tolerance of 0.6 leaves room for
    // widths rounded to whole pixels.
    EXPECT_NEAR(a->size().x, 103.3f, 0.6f);
    EXPECT_NEAR(b->size().x, 206.7f, 0.6f);
    EXPECT_NEAR(a->position().x, 110.0f, 0.01f);
    // The last child must still end on the box's edge, so rounding of the shares may not leave a
    // gap or an overrun.
    EXPECT_NEAR(b->position().x + b->size().x, 430.0f, 0.01f);
    EXPECT_EQ(a->size().y, 50.0f);  // fill across
    // The minimum ignores stretching: widths 100 + 10 + 10 plus two gaps of 10, and the tallest
    // child's 30 for the height.
    EXPECT_EQ(box->combined_minimum_size(), Vec2(100 + 10 + 10 + 20, 30));
}

// An even split of 300 would give each child 150, less than the 250 that the big one needs. It
// therefore keeps 250 and leaves the sharing, and the small one gets the remaining 50 rather than
// 150.
TEST(BoxContainer, ExpanderBelowItsMinimumKeepsIt) {
    Screen s;
    auto* box = s.add<VBoxContainer>();
    box->set_separation(0);
    box->set_size(Vec2(50, 300));
    auto* big = box->add_child<Block>(Vec2(10, 250));
    auto* small = box->add_child<Block>(Vec2(10, 10));
    big->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    small->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    box->layout_now();
    EXPECT_EQ(big->size().y, 250.0f);
    EXPECT_EQ(small->size().y, 50.0f);
    EXPECT_EQ(small->position().y, 250.0f);
}

// One visible child of 20 in a box of 100 leaves 80 free: none of it goes before the child for
// BEGIN, half for CENTER and all for END.
TEST(BoxContainer, AlignmentAndHiddenChildren) {
    struct Case {
        BoxContainer::Alignment align;
        float first_y;
    };
    for (Case c :
         {Case{BoxContainer::Alignment::BEGIN, 0.0f}, Case{BoxContainer::Alignment::CENTER, 40.0f},
          Case{BoxContainer::Alignment::END, 80.0f}}) {
        // A fresh screen for each alignment keeps one case's children and layout out of the next.
        Screen s;
        auto* box = s.add<VBoxContainer>();
        box->set_separation(10);
        box->set_alignment(c.align);
        box->set_size(Vec2(40, 100));
        auto* one = box->add_child<Block>(Vec2(10, 20));
        auto* hidden = box->add_child<Block>(Vec2(10, 500));
        hidden->hide();
        box->layout_now();
        EXPECT_EQ(one->position().y, c.first_y);
        // Neither the hidden child's 500 nor a separation of 10 beside it may count; otherwise the
        // minimum would be 530.
        EXPECT_EQ(box->combined_minimum_size().y, 20.0f);  // hidden child takes no room
    }
}

// Five cells in three columns fill one row of three and one of two. A column is as wide as its
// widest cell (15, 30, 20) and a row as high as its tallest (12, 20), so the minimum is 65 + 2 * 5
// by 32 + 2.
TEST(GridContainer, ColumnsRowsAndExpandingColumn) {
    Screen s;
    auto* grid = s.add<GridContainer>(3);
    grid->add_theme_constant_override("h_separation", 5);
    grid->add_theme_constant_override("v_separation", 2);
    std::vector<Block*> cells;
    const Vec2 mins[] = {{10, 10}, {30, 12}, {20, 5}, {15, 20}, {5, 5}};
    for (Vec2 m : mins) cells.push_back(grid->add_child<Block>(m));
    EXPECT_EQ(grid->combined_minimum_size(), Vec2(15 + 30 + 20 + 10, 12 + 20 + 2));
    // One expanding cell is enough to make its whole column expand, including the part in the
    // second row.
    cells[1]->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    grid->set_size(Vec2(200, 34));
    grid->layout_now();
    // Column 1 takes all spare width: 200 - 10 - 15 - 20.
    EXPECT_EQ(cells[1]->rect(), Rect2(20, 0, 155, 12));
    EXPECT_EQ(cells[3]->rect(), Rect2(0, 14, 15, 20));
    EXPECT_EQ(cells[4]->position(), Vec2(20, 14));
    // The third column starts after the widened second one: 20 + 155 + 5 = 180.
    EXPECT_EQ(cells[2]->position().x, 180.0f);
}

TEST(MinimumSize, PropagatesThroughNestedContainersWithSignal) {
    Screen s;
    auto* panel = s.add<PanelContainer>();
    auto sb = std::make_shared<StyleBoxFlat>();
    sb->set_content_margin_all(6);
    panel->add_theme_stylebox_override("panel", sb);
    auto* margin = panel->add_child<MarginContainer>();
    // The order is left, top, right, bottom, as the inner position checked below shows. The sides
    // add 1 + 3 = 4 to the width and 2 + 4 = 6 to the height, and the style box adds 6 on each
    // side.
    margin->set_margins(1, 2, 3, 4);
    auto* vbox = margin->add_child<VBoxContainer>();
    vbox->set_separation(0);
    auto* inner = vbox->add_child<Block>(Vec2(50, 20));
    s.ui->layout();
    EXPECT_EQ(panel->combined_minimum_size(), Vec2(50 + 4 + 12, 20 + 6 + 12));
    EXPECT_EQ(panel->size(), panel->combined_minimum_size());
    int changes = 0;
    // Connected after the first layout, so that the counter sees only what the later changes
    // cause.
    panel->minimum_size_changed.connect([&] { ++changes; });
    inner->set_min(Vec2(80, 40));
    s.ui->layout();
    // The change passes through three containers and alters both axes, yet the panel reports it
    // once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(panel->size(), Vec2(80 + 4 + 12, 40 + 6 + 12));
    EXPECT_EQ(inner->global_rect().position, Vec2(6 + 1, 6 + 2));
    s.ui->layout();
    EXPECT_EQ(changes, 1);  // no change, no notice
    // The custom minimum raises the width from 80 to 100. The sum is read without a layout in
    // between, so asking for the minimum has to bring it up to date by itself.
    inner->set_custom_minimum_size(Vec2(100, 0));
    EXPECT_EQ(panel->combined_minimum_size().x, 100 + 4 + 12);
}

// The last preset argument is a margin from the anchored edges. The corner block lands at 800 - 20
// - 100 = 680 and 600 - 20 - 40 = 540, and the centred one at (800 - 200) / 2 = 300 and (600 -
// 100) / 2 = 250.
TEST(Anchors, FollowTheScreenOnResize) {
    Screen s(Vec2(800, 600));
    auto* full = s.add<Control>("Full");
    full->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 10);
    auto* corner = s.add<Block>(Vec2(100, 40), "Corner");
    corner->set_anchors_and_offsets_preset(LayoutPreset::BOTTOM_RIGHT, 20);
    auto* center = s.add<Block>(Vec2(200, 100), "Center");
    center->set_anchors_and_offsets_preset(LayoutPreset::CENTER);
    s.ui->layout();
    EXPECT_EQ(full->rect(), Rect2(10, 10, 780, 580));
    EXPECT_EQ(corner->rect(), Rect2(680, 540, 100, 40));
    EXPECT_EQ(center->rect(), Rect2(300, 250, 200, 100));
    int notices = 0;
    s.ui->viewport_resized.connect([&](Vec2 v) {
        ++notices;
        EXPECT_EQ(v, Vec2(1280, 720));
    });
    // No layout() call follows: the notice and the new rectangles are both expected as soon as
    // this returns.
    s.ui->set_viewport_size(Vec2(1280, 720));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(full->rect(), Rect2(10, 10, 1260, 700));
    EXPECT_EQ(corner->rect(), Rect2(1160, 660, 100, 40));
    EXPECT_EQ(center->rect(), Rect2(540, 310, 200, 100));
    // A control smaller than its minimum grows to it.
    corner->set_min(Vec2(150, 40));
    s.ui->layout();
    EXPECT_EQ(corner->size().x, 150.0f);
}

// Global rectangles and visibility are asked for without running a layout, so they must come
// straight from the rectangles, flags and scale set here.
TEST(Control, TransformsAndClipTest) {
    Screen s;
    auto* outer = s.add<Control>();
    outer->set_rect(Rect2(100, 100, 200, 100));
    outer->set_clip_contents(true);
    auto* inside = outer->add_child<Control>();
    inside->set_rect(Rect2(10, 10, 20, 20));
    auto* outside = outer->add_child<Control>();
    // With the parent 200 wide, a child starting at x = 250 lies wholly beyond its right edge and
    // shows only while the parent does not clip.
    outside->set_rect(Rect2(250, 10, 20, 20));
    EXPECT_EQ(inside->global_rect(), Rect2(110, 110, 20, 20));
    EXPECT_FALSE(inside->is_clipped_or_hidden());
    EXPECT_TRUE(outside->is_clipped_or_hidden());
    outer->set_clip_contents(false);
    EXPECT_FALSE(outside->is_clipped_or_hidden());
    outer->hide();
    EXPECT_TRUE(inside->is_clipped_or_hidden());
    outer->show();
    // Hiding the layer has to count for controls further down, not only for its direct children.
    s.layer->hide();
    EXPECT_TRUE(inside->is_clipped_or_hidden());
    s.layer->show();
    // Scale about the pivot keeps the pivot in place.
    outer->set_pivot_offset(Vec2(100, 50));
    // The pivot sits at (200, 150) on the screen. Doubling the distances from it puts the corner
    // at 200 - 200 = 0 and 150 - 100 = 50. The child's offset of 10 doubles too, giving (0 + 20,
    // 50 + 20).
    outer->set_scale(Vec2(2, 2));
    EXPECT_EQ(outer->global_rect(), Rect2(0, 50, 400, 200));
    EXPECT_EQ(inside->global_position(), Vec2(20, 70));
}

// The content is 20 rows of 30, so 600 high in a view of 100, and the offset can run from 0 to
// 500.
TEST(ScrollContainer, ScrollToChildAndClamp) {
    Screen s;
    auto* scroll = s.add<ScrollContainer>();
    scroll->set_rect(Rect2(0, 0, 200, 100));
    auto* list = scroll->add_child<VBoxContainer>();
    list->set_separation(0);
    std::vector<Block*> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(list->add_child<Block>(Vec2(50, 30)));
    int scrolls = 0;
    scroll->scrolled.connect([&] { ++scrolls; });
    scroll->layout_now();
    EXPECT_TRUE(scroll->v_scroll_bar()->is_visible());
    EXPECT_FALSE(scroll->h_scroll_bar()->is_visible());
    EXPECT_EQ(scroll->max_v_scroll(), 600.0f - 100.0f);
    // The content fills the width left by the bar.
    EXPECT_EQ(list->size().x, 200.0f - scroll->v_scroll_bar()->size().x);

    scroll->ensure_control_visible(rows[10]);  // rows[10] spans 300..330
    // Scrolling goes only as far as needed: the row's bottom at 330 meets the bottom of the view
    // at 330 - 100 = 230.
    EXPECT_EQ(scroll->v_scroll(), 230.0f);
    EXPECT_EQ(rows[10]->global_rect().end().y, 100.0f);
    scroll->ensure_control_visible(rows[2]);  // above the view: its top goes to the top
    EXPECT_EQ(scroll->v_scroll(), 60.0f);
    // The last row's top is at 570, past the limit of 500, so scroll_to() stops there.
    scroll->scroll_to(rows[19]);
    EXPECT_EQ(scroll->v_scroll(), 500.0f);  // as far as it goes
    EXPECT_GE(scrolls, 3);

    // Restoring a kept offset after the list shrinks is clamped.
    float kept = scroll->v_scroll();
    for (int i = 5; i < 20; ++i) rows[static_cast<size_t>(i)]->queue_free();
    // queue_free() only marks the rows, so they are deleted here, before the layout measures the
    // list. The entries of rows from 5 on dangle afterwards; only rows[4] is used below.
    Node::free_queued();
    scroll->layout_now();
    scroll->set_v_scroll(kept);
    // Five rows make 150, so the kept 500 is cut to 150 - 100 = 50.
    EXPECT_EQ(scroll->v_scroll(), 50.0f);

    // With follow_focus, a control that takes the focus is scrolled into view.
    auto* last = rows[4]->add_child<Button>("看");
    // A Block is not a container and does not size its children, so the button gets its size by
    // hand. It sits in the row spanning 120..150, and showing its bottom takes an offset of 50.
    last->set_size(Vec2(30, 30));
    scroll->follow_focus = true;
    // Back to the top first, so that only the focus change can bring the offset to 50.
    scroll->set_v_scroll(0);
    scroll->layout_now();
    last->grab_focus();
    EXPECT_EQ(scroll->v_scroll(), 50.0f);

    // The wheel scrolls and is consumed only while it moves.
    InputEvent wheel;
    wheel.type = InputEvent::Type::WHEEL;
    wheel.wheel = Vec2(0, 1);
    // The position must lie inside the view, since the event is routed from the Ui and not handed
    // to the container.
    wheel.position = Vec2(50, 50);
    s.ui->route_input(wheel);
    EXPECT_TRUE(wheel.handled);
    // One notch moved the content by 48, from 50 to 2. The next has just 2 left and stops at 0.
    EXPECT_EQ(scroll->v_scroll(), 2.0f);
    InputEvent again = wheel;
    // The copy carries the handled flag set by the first event, so it is cleared before the event
    // is routed again.
    again.handled = false;
    s.ui->route_input(again);
    EXPECT_EQ(scroll->v_scroll(), 0.0f);
    InputEvent stuck = wheel;
    stuck.handled = false;
    s.ui->route_input(stuck);
    EXPECT_FALSE(stuck.handled);  // at the top: the wheel goes on to whatever lies outside
}

TEST(ScrollContainer, KeptOffsetRestoresAfterTheListIsRebuiltLonger) {
    Screen s;
    auto* scroll = s.add<ScrollContainer>();
    scroll->set_rect(Rect2(0, 0, 200, 100));
    auto* list = scroll->add_child<VBoxContainer>();
    list->set_separation(0);
    // remove_child() gives up ownership, and dropping its result destroys the row at once, so the
    // list never holds old and new rows together.
    auto fill = [&](int rows) {
        while (list->child_count() > 0) list->remove_child(list->child(0));
        for (int i = 0; i < rows; ++i) list->add_child<Block>(Vec2(50, 30));
    };
    fill(10);
    scroll->layout_now();
    scroll->set_v_scroll(150);
    float kept = scroll->v_scroll();
    // Rebuilt with more rows before the next layout: the kept offset must not be cut to the
    // old list's length (200).
    fill(40);
    // 750 is beyond the old limit of 200 but within the new one of 1100. It can be checked only
    // against the new rows, so it must survive until the layout has measured them.
    scroll->set_v_scroll(kept + 600);
    scroll->layout_now();
    EXPECT_EQ(scroll->v_scroll(), 750.0f);
    EXPECT_EQ(scroll->max_v_scroll(), 1200.0f - 100.0f);
    // A handler of the layout may set the offset without sorting again.
    int sorts = 0;
    // The handler runs inside the layout it listens to. If setting the offset asked for another
    // sort, the count would pass 1 or the layout would never end.
    scroll->sort_finished.connect([&] {
        ++sorts;
        scroll->set_v_scroll(30);
    });
    scroll->layout_now();
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(scroll->v_scroll(), 30.0f);
}

// The picture is 64 by 32. Centred in 100 by 100 it starts at (36 / 2, 68 / 2). Fitted, it is
// scaled by 100 / 64 to 100 by 50. Covering needs 100 / 32 = 3.125, at which only 32 of its 64
// columns show, cut evenly from x = 16.
TEST(TextureRect, StretchModesPlaceAndCutThePicture) {
    auto tex = std::make_shared<Texture>();
    tex->wrap(0, 64, 32);  // a size without a GL picture
    using S = TextureRect::Stretch;
    struct Case {
        S stretch;
        Vec2 size;
        Rect2 dst, src;
    };
    const Case cases[] = {
        {S::SCALE, Vec2(100, 100), Rect2(0, 0, 100, 100), Rect2(0, 0, 64, 32)},
        {S::KEEP_CENTERED, Vec2(100, 100), Rect2(18, 34, 64, 32), Rect2(0, 0, 64, 32)},
        {S::KEEP_ASPECT_CENTERED, Vec2(100, 100), Rect2(0, 25, 100, 50), Rect2(0, 0, 64, 32)},
        {S::KEEP_ASPECT_COVERED, Vec2(100, 100), Rect2(0, 0, 100, 100), Rect2(16, 0, 32, 32)},
        // Not laid out yet: nothing to keep an aspect against, and no NaN.
        {S::KEEP_ASPECT_COVERED, Vec2(0, 0), Rect2(0, 0, 0, 0), Rect2(0, 0, 64, 32)},
        {S::KEEP_ASPECT_CENTERED, Vec2(0, 40), Rect2(0, 0, 0, 40), Rect2(0, 0, 64, 32)},
    };
    for (const Case& c : cases) {
        TextureRect r(tex);
        // Otherwise the picture's own size could count as a minimum and keep the control from
        // taking the zero sizes in the table.
        r.set_expand(TextureRect::Expand::IGNORE_SIZE);
        r.stretch = c.stretch;
        r.set_size(c.size);
        Rect2 dst, src;
        r.draw_rects(dst, src);
        // Names the stretch mode in a failure message, since the checks below share the same lines
        // for each case.
        SCOPED_TRACE(static_cast<int>(c.stretch));
        EXPECT_EQ(dst.position, c.dst.position);
        EXPECT_EQ(dst.size, c.dst.size);
        EXPECT_EQ(src.position, c.src.position);
        EXPECT_EQ(src.size, c.src.size);
    }
}

// Thirteen full-width characters at 20 px fit five to a line in 100 px, so they need three lines.
// The box starts only 10 high and has to grow with the label.
TEST(Label, WrapsAtItsWidthAndReportsHeight) {
    Screen s;
    auto* box = s.add<VBoxContainer>();
    box->set_size(Vec2(100, 10));
    auto* label = box->add_child<Label>("一二三四五六七八九十，十一");
    label->set_font_size(20);
    label->set_autowrap(true);
    s.ui->layout();
    s.ui->layout();  // the wrapped height follows the width given on the first pass
    EXPECT_EQ(label->size().x, 100.0f);
    EXPECT_EQ(label->line_count(), 3);
    EXPECT_GE(label->size().y, 3 * 20.0f);
    EXPECT_EQ(box->size().y, label->size().y);
    for (const TextLine& l : label->block().lines) EXPECT_LE(l.width, 100.0f);
}

// The four labels share one text of 13 full-width characters, about 208 px at size 16, so it
// cannot fit the 80 px given to three of them.
TEST(Label, ClipEllipsisAndShrink) {
    Screen s;
    const std::string text = "很长很长很长很长的标签文字";
    auto* plain = s.add<Label>(text);
    auto* ell = s.add<Label>(text);
    ell->set_ellipsis(true);
    auto* clip = s.add<Label>(text);
    clip->set_clip_text(true);
    auto* fit = s.add<Label>(text);
    fit->set_shrink_to_fit(true, 6);
    // The plain label is left out, to show that without these modes the text's width is the
    // minimum.
    for (Label* l : {ell, clip, fit}) l->set_size(Vec2(80, 30));
    s.ui->layout();
    EXPECT_GT(plain->size().x, 150.0f);  // takes its text's width
    EXPECT_EQ(ell->size().x, 80.0f);
    EXPECT_EQ(clip->size().x, 80.0f);
    std::string shown = ell->displayed_text();
    // The ellipsis takes three bytes in UTF-8, so the last three bytes are compared.
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    EXPECT_LE(ell->get_theme_font()->measure(shown, ell->get_theme_font_size()), 80.0f);
    // Clipping leaves the string whole, while the ellipsis mode above shortens it.
    EXPECT_EQ(clip->displayed_text(), text);
    EXPECT_LT(fit->effective_font_size(), 16);
    // Thirteen characters in 80 px leave about 6 px for each, so the size has to fall far below
    // 16.
    EXPECT_LE(fit->get_theme_font()->measure(text, fit->effective_font_size()), 80.0f);
}

TEST(Theme, LookupOrderAndCopies) {
    Screen s;
    auto theme = std::make_shared<Theme>();
    theme->set_color("font_color", "Button", Color::hex("#ece9d8"));
    theme->set_font_size("font_size", "TabBar", 15);
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = Color::hex("#354a43");
    theme->set_stylebox("normal", "Button", box);
    auto* panel = s.add<Control>();
    panel->set_theme(theme);
    auto* button = panel->add_child<Button>("按钮");
    auto* check = panel->add_child<CheckBox>("选项");
    auto* tabs = panel->add_child<TabBar>();
    EXPECT_EQ(button->get_theme_color("font_color"), Color::hex("#ece9d8"));
    EXPECT_EQ(check->get_theme_color("font_color"), Color::hex("#ece9d8"));  // via base type
    EXPECT_EQ(tabs->get_theme_font_size(), 15);
    EXPECT_EQ(button->get_theme_font_size(), 16);  // from the built-in theme
    // Overrides win; other controls keep the theme.
    button->add_theme_color_override("font_color", Color::hex("#ff0000"));
    EXPECT_EQ(button->get_theme_color("font_color"), Color::hex("#ff0000"));
    EXPECT_EQ(check->get_theme_color("font_color"), Color::hex("#ece9d8"));
    // A copy owns its boxes: changing it leaves the shared theme alone.
    auto copy = theme->duplicate();
    auto copied = std::dynamic_pointer_cast<StyleBoxFlat>(copy->get_stylebox("normal", "Button"));
    // The cast gives null if the box is missing or of another type, and the test must stop before
    // writing through it.
    ASSERT_TRUE(copied);
    copied->bg_color = Color::hex("#000000");
    copy->set_color("font_color", "Button", Color::hex("#123456"));
    EXPECT_EQ(box->bg_color, Color::hex("#354a43"));
    EXPECT_EQ(theme->get_color("font_color", "Button"), Color::hex("#ece9d8"));
}

TEST(Ui, ComesWithTheFirstControlAndLaysOutEachFrame) {
    SceneTree tree(true);
    tree.set_scene_now(std::make_unique<Node>("Main"));
    // Looking up the Ui must not create one: it is still absent with only a plain node in the
    // scene.
    EXPECT_EQ(Ui::find(&tree), nullptr);
    auto* panel = tree.current_scene()->add_child<Control>("Panel");
    panel->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* box = panel->add_child<VBoxContainer>();
    // The preset is applied while the box is empty. Once the label widens it, the box has to grow
    // to both sides of its anchor for the centre to stay at 640.
    box->set_anchors_and_offsets_preset(LayoutPreset::CENTER);
    box->add_child<Label>("航行日志");
    ASSERT_NE(Ui::find(&tree), nullptr);
    tree.advance(1.0 / 60);
    EXPECT_EQ(panel->size(), Vec2(1280, 720));
    EXPECT_GT(box->size().x, 10.0f);
    EXPECT_NEAR(box->global_rect().center().x, 640.0f, 1.0f);
}

// Each side falls back to the border on its own: after left and right are set to 12, top and
// bottom still count 2 each. The content is then 100 - 24 = 76 by 50 - 4 = 46.
TEST(StyleBox, MarginsAndMinimum) {
    StyleBoxFlat b;
    b.set_border_width_all(2);
    EXPECT_EQ(b.minimum_size(), Vec2(4, 4));  // margins default to the border
    b.set_content_margin(SIDE_LEFT, 12);
    b.set_content_margin(SIDE_RIGHT, 12);
    EXPECT_EQ(b.minimum_size(), Vec2(24, 4));
    EXPECT_EQ(b.content_rect(Rect2(0, 0, 100, 50)), Rect2(12, 2, 76, 46));
}

// The packed value has red in the highest byte and alpha in the lowest. Six digits mean full
// alpha, the leading # may be missing, and unreadable digits give opaque black.
TEST(Color, HexAndHsv) {
    EXPECT_EQ(Color::hex("#ff8000").to_rgba32(), 0xff8000ffu);
    EXPECT_EQ(Color::hex("63756b").to_rgba32(), 0x63756bffu);
    EXPECT_EQ(Color::hex("#00000080").to_rgba32(), 0x00000080u);
    EXPECT_EQ(Color::hex("#zzz").to_rgba32(), 0x000000ffu);
    // Hue runs from 0 to 1, so 0.5 is half way round the circle: cyan.
    Color c = Color::from_hsv(0.5f, 1.0f, 1.0f);
    EXPECT_EQ(c.to_rgba32(), 0x00ffffffu);
    EXPECT_NEAR(c.h(), 0.5f, 1e-4f);
}

// A hidden screen costs no layout each frame, yet shows laid out for what changed meanwhile:
// on being shown, on its own size changing, and when asked for.
TEST(HiddenSubtree, LaidOutOnShowResizeOrRequestOnly) {
    Screen s(Vec2(800, 600));
    auto* page = s.add<Control>("Page");
    page->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* column = page->add_child<VBoxContainer>("Column");
    column->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* row = column->add_child<Block>(Vec2(0, 40), "Row");
    int sorts = 0;
    column->sort_finished.connect([&] { ++sorts; });
    s.ui->layout();
    const int shown = sorts;
    EXPECT_GT(shown, 0);
    EXPECT_EQ(row->size(), Vec2(800, 40));

    page->hide();
    s.ui->layout();  // the frame it is hidden in settles it once
    const int hidden = sorts;
    for (int i = 0; i < 5; ++i) s.ui->layout();
    // The page is hidden, so this new minimum may not cause a sort now. It has to be remembered,
    // because the row is expected at 70 once the page is shown.
    row->set_min(Vec2(0, 70));
    s.ui->layout();
    EXPECT_EQ(sorts, hidden) << "a hidden subtree is laid out every frame";

    page->show();
    s.ui->layout();
    EXPECT_GT(sorts, hidden);
    EXPECT_EQ(row->size(), Vec2(800, 70)) << "shown with a stale layout";

    page->hide();
    s.ui->layout();
    int before = sorts;
    // The page is still hidden but follows the window through its anchors, and its new size has to
    // reach the column inside.
    s.ui->set_viewport_size(Vec2(1280, 720));
    s.ui->layout();
    EXPECT_GT(sorts, before);
    EXPECT_EQ(row->size(), Vec2(1280, 70)) << "a hidden page missed the window's new size";

    before = sorts;
    row->set_min(Vec2(0, 90));
    // The explicit request is what gets the hidden column laid out here; a changed minimum alone
    // did not do so above.
    column->queue_layout();
    s.ui->layout();
    EXPECT_EQ(row->size(), Vec2(1280, 90));
    EXPECT_GT(sorts, before);
    before = sorts;
    s.ui->layout();
    EXPECT_EQ(sorts, before) << "one request, one layout";
}

// A box that counts how often it placed its children.
class CountingBox : public VBoxContainer {
  public:
    using VBoxContainer::VBoxContainer;
    int sorts = 0;

  protected:
    // Counts each run, whether or not a child moves, then leaves the placing to the base class.
    void sort_children() override {
        ++sorts;
        VBoxContainer::sort_children();
    }
};

// A panel of two columns: a changed text lays out its own column and the panel above it,
// never the other column; an unchanged tree lays out nothing, frame after frame.
struct TwoColumns {
    Screen s;
    CountingBox* outer;
    CountingBox* left;
    CountingBox* right;
    Label* title;
    Label* other;
    // The outer box is vertical, so the two columns lie one above the other and share its width.
    // Anchored at the top left, it keeps to its minimum size and grows with its texts instead of
    // filling the screen.
    TwoColumns() {
        outer = s.add<CountingBox>("Outer");
        outer->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
        left = outer->add_child<CountingBox>("Left");
        right = outer->add_child<CountingBox>("Right");
        title = left->add_child<Label>("鱼");
        left->add_child<Label>("第二行");
        other = right->add_child<Label>("不变的一栏");
        settle();
    }
    // Several frames let sizes that depend on an earlier pass come to rest, so that the tests
    // start counting from a quiet tree.
    void settle() {
        for (int i = 0; i < 3; ++i) s.tree.advance(1.0 / 60);
    }
    void frame() { s.tree.advance(1.0 / 60); }
};

TEST(DirtyLayout, AnUnchangedTreeLaysOutNothing) {
    TwoColumns t;
    const int outer = t.outer->sorts, left = t.left->sorts, right = t.right->sorts;
    // sorts_done() counts across all controls and is not tied to this tree, so only the difference
    // from this starting value means anything.
    const uint64_t sorts = Control::sorts_done();
    for (int i = 0; i < 5; ++i) t.frame();
    EXPECT_EQ(Control::sorts_done(), sorts);
    EXPECT_EQ(t.outer->sorts, outer);
    EXPECT_EQ(t.left->sorts, left);
    EXPECT_EQ(t.right->sorts, right);
    EXPECT_FALSE(t.outer->layout_pending());
    // Setting what is already there changes nothing either.
    t.title->set_text("鱼");
    t.left->set_h_size_flags(t.left->h_size_flags());
    t.frame();
    EXPECT_EQ(Control::sorts_done(), sorts);
}

TEST(DirtyLayout, AChangedTextLaysOutItsAncestorsOnly) {
    TwoColumns t;
    const float narrow = t.outer->size().x;
    const Vec2 other_at = t.other->global_position();
    const int right = t.right->sorts, outer = t.outer->sorts, left = t.left->sorts;
    t.title->set_text("一条很长很长的鱼的名字");
    EXPECT_TRUE(t.outer->layout_pending());
    EXPECT_TRUE(t.left->layout_pending());
    // A change marks the way up to the outer box but not the sibling, which may be placed again
    // only if its own size changes.
    EXPECT_FALSE(t.right->layout_pending());
    t.frame();
    EXPECT_GT(t.outer->sorts, outer);
    EXPECT_GT(t.left->sorts, left);
    EXPECT_GT(t.outer->size().x, narrow) << "the panel grew to the longer text";
    EXPECT_EQ(t.title->size().x, t.left->size().x);
    // The other column was stretched to the new width by the panel, which placed it; its
    // own children were placed again only because its size changed.
    EXPECT_EQ(t.right->size().x, t.outer->size().x);
    EXPECT_EQ(t.other->global_position().y, other_at.y);
    EXPECT_LE(t.right->sorts, right + 1);
    // And then it rests again.
    const uint64_t sorts = Control::sorts_done();
    t.frame();
    t.frame();
    EXPECT_EQ(Control::sorts_done(), sorts);
}

// What else changes a size or a place is laid out at the next frame too: a theme item, an
// override, a child added or hidden, a hidden subtree shown, the window.
TEST(DirtyLayout, ThemeChildrenVisibilityAndWindowAreLaidOut) {
    TwoColumns t;
    auto theme = std::make_shared<Theme>();
    t.outer->set_theme(theme);
    t.settle();
    // Measured after the still empty theme is in place, so that only the new separation can move
    // the column.
    const float top = t.right->position().y;
    // The theme is changed in place, with no new set_theme(), so the controls using it have to
    // notice by themselves. The entry for VBoxContainer must also reach the derived CountingBox.
    theme->set_constant("separation", "VBoxContainer", 30);
    t.frame();
    // 4 px built-in, now 30: between the columns and between the left column's two lines.
    EXPECT_NEAR(t.right->position().y - top, 52.0f, 0.01f);

    const float height = t.title->size().y;
    t.title->set_font_size(40);
    t.frame();
    EXPECT_GT(t.title->size().y, height + 10.0f);

    const float left_h = t.left->size().y;
    auto* added = t.left->add_child<Label>("新来的一行");
    t.frame();
    EXPECT_GT(t.left->size().y, left_h);
    EXPECT_GT(added->size().x, 0.0f);
    added->hide();
    t.frame();
    EXPECT_EQ(t.left->size().y, left_h);

    // Changed while hidden: placed when shown.
    t.right->hide();
    t.frame();
    t.other->set_text("藏起来时改过的一栏，比以前长得多");
    t.frame();
    t.right->show();
    t.frame();
    EXPECT_GE(t.right->size().x, t.other->combined_minimum_size().x);
    EXPECT_EQ(t.other->size().x, t.right->size().x);

    auto* full = t.s.add<Control>("Full");
    full->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    t.frame();
    EXPECT_EQ(full->size(), Vec2(800, 600));
    t.s.ui->set_viewport_size(Vec2(540, 960));
    t.frame();
    EXPECT_EQ(full->size(), Vec2(540, 960));
}

// Theme items are resolved once and kept, yet follow every change that can alter them.
TEST(DirtyLayout, ResolvedThemeItemsFollowChanges) {
    Screen s;
    auto warm = std::make_shared<Theme>();
    warm->set_color("font_color", "Label", Color::hex("#ff8800"));
    auto cold = std::make_shared<Theme>();
    cold->set_color("font_color", "Label", Color::hex("#0088ff"));
    auto* a = s.add<Control>("A");
    a->set_theme(warm);
    auto* b = s.add<Control>("B");
    b->set_theme(cold);
    auto* label = a->add_child<Label>("字");
    // This first read can fill the kept value. The reads that follow come without a frame in
    // between, so each change has to take effect at once.
    EXPECT_EQ(label->get_theme_color("font_color"), Color::hex("#ff8800"));
    warm->set_color("font_color", "Label", Color::hex("#ffaa00"));
    EXPECT_EQ(label->get_theme_color("font_color"), Color::hex("#ffaa00"));
    label->add_theme_color_override("font_color", Color::hex("#00ff00"));
    EXPECT_EQ(label->get_theme_color("font_color"), Color::hex("#00ff00"));
    label->remove_theme_color_override("font_color");
    EXPECT_EQ(label->get_theme_color("font_color"), Color::hex("#ffaa00"));
    // Moved under another theme.
    std::unique_ptr<Node> moved = a->remove_child(label);
    b->add_child(std::move(moved));
    EXPECT_EQ(label->get_theme_color("font_color"), Color::hex("#0088ff"));
    // An ancestor's theme replaced.
    b->set_theme(warm);
    EXPECT_EQ(label->get_theme_color("font_color"), Color::hex("#ffaa00"));
    EXPECT_EQ(label->get_theme_constant("no_such_constant"), 0);
    EXPECT_FALSE(label->has_theme_color("no_such_color"));
    // The failed lookup just above must not be remembered as a lasting no once the theme gains the
    // item.
    warm->set_color("no_such_color", "Label", Color::white());
    EXPECT_TRUE(label->has_theme_color("no_such_color"));
}

}  // namespace
}  // namespace eng
