// Headless input through the interface: hit testing over layers and mouse filters, focus,
// buttons, popups, text entry, touch as mouse; and tweens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>

#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"

namespace eng {
namespace {

// Drives controls with hand-made events and checks what they did. A test usually makes its own
// Screen, which holds a scene tree, its Ui and a viewport of 800 by 600, hangs controls on layers,
// calls layout and then feeds route_input. The outcome is read from control state, from counters
// raised by signal handlers and from the handled flag left on the event. Tests about time step it
// with tree.advance. Nothing passes from one test to the next, but within a test the steps build
// on each other.
struct Screen {
    SceneTree tree{true};
    Ui* ui;
    Screen() {
        // The scene has to be set before layer() is called, which hangs its layers on
        // current_scene().
        tree.set_scene_now(std::make_unique<Node>("Main"));
        ui = Ui::of(&tree);
        ui->set_viewport_size(Vec2(800, 600));
    }
    CanvasLayer* layer(int n) { return tree.current_scene()->add_child<CanvasLayer>(n); }
    void click(Vec2 p) {
        // Events are named variables, not temporaries, because route_input writes to the event it
        // is given.
        InputEvent down = InputEvent::mouse_button(1, true, p);
        ui->route_input(down);
        InputEvent up = InputEvent::mouse_button(1, false, p);
        ui->route_input(up);
    }
    // Tells whether something consumed the press. The release is still sent, so no button is left
    // held for the next step.
    bool press_handled(Vec2 p) {
        InputEvent down = InputEvent::mouse_button(1, true, p);
        ui->route_input(down);
        InputEvent up = InputEvent::mouse_button(1, false, p);
        ui->route_input(up);
        return down.handled;
    }
};

// Adds a bare control to the parent, which keeps it; the pointer is for the test to look at. The
// rect is in the parent's coordinates, so a child at 50,50 inside a frame at 50,50 starts at
// 100,100 on screen.
Control* rect_on(Node* parent, Rect2 r, const std::string& name) {
    auto* c = parent->add_child<Control>(name);
    c->set_rect(r);
    return c;
}

TEST(HitTest, TopLayerFirstAndTiesByCreationOrder) {
    Screen s;
    // Created first but numbered highest, so the check at 50,50 shows that the layer number
    // outranks creation order.
    auto* high = s.layer(20);
    auto* low = s.layer(2);
    auto* tie_a = s.layer(5);
    auto* tie_b = s.layer(5);
    Control* h = rect_on(high, Rect2(0, 0, 100, 100), "High");
    rect_on(low, Rect2(0, 0, 400, 400), "Low");
    Control* a = rect_on(tie_a, Rect2(200, 200, 100, 100), "A");
    Control* b = rect_on(tie_b, Rect2(200, 200, 100, 100), "B");
    s.ui->layout();
    EXPECT_EQ(s.ui->control_at(Vec2(50, 50)), h);
    // 150,150 lies outside High, which ends at 100, and inside Low, which reaches 400.
    EXPECT_EQ(s.ui->control_at(Vec2(150, 150))->name(), "Low");
    EXPECT_EQ(s.ui->control_at(Vec2(250, 250)), b);  // same number: the later layer is on top
    tie_b->hide();
    EXPECT_EQ(s.ui->control_at(Vec2(250, 250)), a);
    EXPECT_EQ(s.ui->control_at(Vec2(600, 500)), nullptr);
}

TEST(HitTest, MouseFiltersClippingAndVisibility) {
    Screen s;
    auto* l = s.layer(1);
    Control* back = rect_on(l, Rect2(0, 0, 300, 300), "Back");
    Control* frame = rect_on(back, Rect2(50, 50, 100, 100), "Frame");
    frame->set_clip_contents(true);
    // Frame covers 50 to 150 on screen and Child 100 to 200, so 120,120 lies in both and 170,170
    // in Child's cut-off part.
    Control* child = rect_on(frame, Rect2(50, 50, 100, 100), "Child");  // half outside
    s.ui->layout();
    EXPECT_EQ(s.ui->control_at(Vec2(120, 120)), child);
    EXPECT_EQ(s.ui->control_at(Vec2(170, 170)), back);  // clipped part of the child
    child->set_mouse_filter(Control::MouseFilter::IGNORE);
    EXPECT_EQ(s.ui->control_at(Vec2(120, 120)), frame);
    frame->set_mouse_filter(Control::MouseFilter::IGNORE);
    EXPECT_EQ(s.ui->control_at(Vec2(120, 120)), back);
    // Child takes the mouse again, so the miss that follows comes from its parent being hidden and
    // not from a filter.
    child->set_mouse_filter(Control::MouseFilter::STOP);
    frame->hide();
    EXPECT_EQ(s.ui->control_at(Vec2(120, 120)), back);
}

TEST(Dispatch, StopConsumesAndPassBubbles) {
    Screen s;
    auto* l = s.layer(1);
    Control* outer = rect_on(l, Rect2(0, 0, 200, 200), "Outer");
    Control* inner = rect_on(outer, Rect2(0, 0, 100, 100), "Inner");
    int outer_seen = 0, inner_seen = 0;
    Vec2 local_pos;
    outer->gui_input_signal.connect([&](InputEvent&) { ++outer_seen; });
    inner->gui_input_signal.connect([&](InputEvent& e) {
        ++inner_seen;
        local_pos = e.position;
    });
    // Moved off its parent's corner so that local and screen coordinates differ. The press at
    // 25,40 still falls inside it.
    inner->set_position(Vec2(20, 30));
    s.ui->layout();
    struct Case {
        Control::MouseFilter inner_filter, outer_filter;
        int inner_calls, outer_calls;
        bool consumed;
    };
    using F = Control::MouseFilter;
    // STOP takes the event and ends its way up. PASS sees it and hands it to the parent, and if
    // nobody stops it the event stays unhandled although both handlers ran. IGNORE is skipped as
    // if the control were not there.
    const Case cases[] = {
        {F::STOP, F::STOP, 1, 0, true},      {F::PASS, F::STOP, 1, 1, true},
        {F::PASS, F::PASS, 1, 1, false},     {F::IGNORE, F::PASS, 0, 1, false},
        {F::IGNORE, F::IGNORE, 0, 0, false},
    };
    for (const Case& c : cases) {
        inner->set_mouse_filter(c.inner_filter);
        outer->set_mouse_filter(c.outer_filter);
        inner_seen = outer_seen = 0;
        InputEvent ev = InputEvent::mouse_button(1, true, Vec2(25, 40));
        s.ui->route_input(ev);
        InputEvent up = InputEvent::mouse_button(1, false, Vec2(25, 40));
        s.ui->route_input(up);
        // Twice the number in the table, because the press and the release both reach the handler.
        EXPECT_EQ(inner_seen, c.inner_calls * 2);
        EXPECT_EQ(outer_seen, c.outer_calls * 2);
        EXPECT_EQ(ev.handled, c.consumed);
    }
    inner->set_mouse_filter(F::STOP);
    // Only a press is sent here. Inner sits at 20,30, so 25,40 on screen becomes 5,10 for its
    // handler.
    InputEvent ev = InputEvent::mouse_button(1, true, Vec2(25, 40));
    s.ui->route_input(ev);
    EXPECT_EQ(local_pos, Vec2(5, 10));  // handlers get their own coordinates
}

TEST(Buttons, ClickToggleGroupDisabledAndRelease) {
    Screen s;
    auto* l = s.layer(1);
    auto* b = l->add_child<Button>("确定");
    b->set_rect(Rect2(0, 0, 100, 40));
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    s.ui->layout();
    s.click(Vec2(10, 10));
    EXPECT_EQ(presses, 1);
    // Press inside, release outside: no click.
    InputEvent down = InputEvent::mouse_button(1, true, Vec2(10, 10));
    s.ui->route_input(down);
    InputEvent up = InputEvent::mouse_button(1, false, Vec2(300, 300));
    s.ui->route_input(up);
    EXPECT_EQ(presses, 1);
    // Neither a click nor a direct call of press() gets through while the button is disabled.
    b->set_disabled(true);
    s.click(Vec2(10, 10));
    b->press();
    EXPECT_EQ(presses, 1);

    auto group = std::make_shared<ButtonGroup>();
    std::vector<Button*> tabs;
    for (int i = 0; i < 3; ++i) {
        auto* t = l->add_child<Button>("页");
        // The rows start at 100, 150 and 200 and are 40 high, so a click at y 110 hits the first
        // and one at 210 the third.
        t->set_rect(Rect2(0, 100.0f + 50.0f * static_cast<float>(i), 100, 40));
        t->set_button_group(group);
        tabs.push_back(t);
    }
    s.ui->layout();
    s.click(Vec2(10, 110));
    EXPECT_EQ(group->pressed_button(), tabs[0]);
    s.click(Vec2(10, 210));
    EXPECT_EQ(group->pressed_button(), tabs[2]);
    // Pressing one button of the group lets go of the one that was down.
    EXPECT_FALSE(tabs[0]->is_pressed());
    s.click(Vec2(10, 210));  // the down button of a group stays down
    EXPECT_TRUE(tabs[2]->is_pressed());
}

TEST(Focus, ClickTabAndHide) {
    Screen s;
    auto* l = s.layer(1);
    auto* box = l->add_child<VBoxContainer>();
    box->set_rect(Rect2(0, 0, 200, 300));
    auto* a = box->add_child<Button>("一");
    auto* e = box->add_child<LineEdit>();
    auto* c = box->add_child<Button>("三");
    // A label takes no focus. Tab passes over it and wraps from the third control to the first,
    // and the click further down uses it to clear the focus.
    auto* label = box->add_child<Label>("说明");
    s.ui->layout();
    int entered = 0;
    e->focus_entered.connect([&] { ++entered; });
    s.click(e->global_rect().center());
    EXPECT_TRUE(e->has_focus());
    EXPECT_EQ(entered, 1);
    // Key events are made afresh for each step, as a routed one may already carry the handled
    // flag.
    InputEvent tab = InputEvent::key(key::TAB, true);
    s.ui->route_input(tab);
    EXPECT_TRUE(c->has_focus());
    InputEvent tab2 = InputEvent::key(key::TAB, true);
    s.ui->route_input(tab2);
    EXPECT_TRUE(a->has_focus());  // wraps round
    InputEvent back = InputEvent::key(key::TAB, true);
    back.shift = true;
    s.ui->route_input(back);
    EXPECT_TRUE(c->has_focus());
    // Arrow keys move to the nearest control in that direction.
    InputEvent up = InputEvent::key(key::UP, true);
    s.ui->route_input(up);
    EXPECT_TRUE(e->has_focus());
    InputEvent up2 = InputEvent::key(key::UP, true);
    s.ui->route_input(up2);
    EXPECT_TRUE(a->has_focus());
    InputEvent up3 = InputEvent::key(key::UP, true);
    s.ui->route_input(up3);
    EXPECT_TRUE(a->has_focus());  // nothing above: stays, and the key goes on to the game
    EXPECT_FALSE(up3.handled);
    // Focus is given back first, so that the click on the label has something to clear.
    c->grab_focus();
    // A click on something that takes no focus lets it go.
    s.click(label->global_rect().center());
    EXPECT_EQ(s.ui->focus_owner(), nullptr);
    c->grab_focus();
    box->hide();
    EXPECT_EQ(s.ui->focus_owner(), nullptr);  // hidden controls lose focus
}

TEST(LineEdit, TypingLimitsSecretAndSubmit) {
    Screen s;
    auto* l = s.layer(1);
    auto* e = l->add_child<LineEdit>();
    e->set_rect(Rect2(0, 0, 200, 30));
    // The limit counts characters. From the text sent below the line break is dropped and the rest
    // is cut after two Chinese characters and abc, which is nine bytes in UTF-8.
    e->set_max_length(5);
    e->grab_focus();
    std::vector<std::string> changes;
    std::string submitted;
    e->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    e->text_submitted.connect([&](const std::string& t) { submitted = t; });
    InputEvent text;
    text.type = InputEvent::Type::TEXT;
    text.text = "渔夫abc\nxyz";
    s.ui->route_input(text);
    EXPECT_TRUE(text.handled);
    EXPECT_EQ(e->text(), "渔夫abc");  // five characters, not five bytes; no line break
    InputEvent more = text;
    // The copy also took over the handled flag from the event that was already routed.
    more.handled = false;
    more.text = "d";
    s.ui->route_input(more);
    EXPECT_EQ(e->text(), "渔夫abc");
    InputEvent bs = InputEvent::key(key::BACKSPACE, true);
    s.ui->route_input(bs);
    EXPECT_EQ(e->text(), "渔夫ab");
    // After the backspace the caret stands behind the fourth character. Two steps left put it
    // before the a, which is what the delete key then removes.
    for (int i = 0; i < 2; ++i) {
        InputEvent left = InputEvent::key(key::LEFT, true);
        s.ui->route_input(left);
    }
    InputEvent del = InputEvent::key(key::DELETE, true);
    s.ui->route_input(del);
    EXPECT_EQ(e->text(), "渔夫b");
    InputEvent letter = InputEvent::key('W', true);
    s.ui->route_input(letter);
    EXPECT_TRUE(letter.handled);  // typing keys never reach the game
    InputEvent enter = InputEvent::key(key::ENTER, true);
    s.ui->route_input(enter);
    EXPECT_EQ(submitted, "渔夫b");
    // The typing, the backspace and the delete. The refused d, the arrow keys and the bare W key
    // changed no text and gave no notice.
    EXPECT_EQ(changes.size(), 3u);
    // Text set from code is cut to the same five characters as typed text.
    e->set_text("一二三四五六七");
    EXPECT_EQ(e->text(), "一二三四五");
    // Shift+arrows select; typing replaces the selection; arrows drop it at its edge.
    auto key_ev = [&](int code, bool shift) {
        InputEvent k = InputEvent::key(code, true);
        k.shift = shift;
        s.ui->route_input(k);
    };
    key_ev(key::LEFT, true);
    // Two steps left from the end of the text, so setting the text has left the caret there.
    key_ev(key::LEFT, true);
    EXPECT_EQ(e->selected_text(), "四五");
    InputEvent typed;
    typed.type = InputEvent::Type::TEXT;
    typed.text = "鱼";
    s.ui->route_input(typed);
    EXPECT_EQ(e->text(), "一二三鱼");
    // The caret stands at 4, behind the character just typed, so Shift+Home selects the whole text
    // and leaves the caret at 0.
    key_ev(key::HOME, true);
    EXPECT_EQ(e->selected_text(), "一二三鱼");
    key_ev(key::RIGHT, false);
    EXPECT_FALSE(e->has_selection());
    // The caret goes to the right edge of the dropped selection, 4, and not one step on from 0
    // where it stood.
    EXPECT_EQ(e->caret(), 4);
}

TEST(SpinBox, TypedValuesAreCheckedAndClamped) {
    Screen s;
    auto* l = s.layer(1);
    auto* spin = l->add_child<SpinBox>();
    spin->set_min(0);
    spin->set_max(10);
    spin->set_step(0.5);
    spin->set_value(2);
    struct Case {
        std::string typed;
        double value;
    };
    // The order matters, since a text that gives no number leaves the value of the case before it.
    // 99 and -4 are clamped to 10 and 0. The full-width digits are read as 3.2 and fall to the
    // nearest half, 3.0, which the empty text then keeps. 7.4 goes up to 7.5.
    const Case cases[] = {{"3.5", 3.5},    {"99", 10}, {"-4", 0},   {"abc", 0},
                          {"３．２", 3.0}, {"", 3.0},  {"7.4", 7.5}};
    for (const Case& c : cases) {
        spin->line_edit()->set_text(c.typed);
        spin->apply_text();
        EXPECT_DOUBLE_EQ(spin->value(), c.value) << c.typed;
        // The field is rewritten from the value, so a refused or rounded entry does not stay on
        // show.
        EXPECT_EQ(spin->line_edit()->text(), spin->value_text());
    }
}

TEST(Popups, OptionButtonChoosesAndOutsideClickCloses) {
    Screen s;
    auto* l = s.layer(1);
    auto* opt = l->add_child<OptionButton>();
    opt->set_rect(Rect2(10, 10, 150, 32));
    // The second argument is the item's id. item_selected and selected() speak of the index 0, 1
    // or 2, while selected_id() returns 10, 20 or 30.
    opt->add_item("低", 10);
    opt->add_item("中", 20);
    opt->add_item("高", 30);
    opt->set_item_disabled(2, true);
    // Stays at -1 until a notice comes, since 0 is a valid index.
    int chosen = -1;
    opt->item_selected.connect([&](int i) { chosen = i; });
    s.ui->layout();
    // The first item is selected without anyone having picked it.
    EXPECT_EQ(opt->selected(), 0);
    s.click(Vec2(20, 20));
    PopupMenu* menu = opt->get_popup();
    ASSERT_TRUE(menu->is_open());
    EXPECT_EQ(s.ui->top_popup(), menu);
    // The list has just opened, so it is laid out before its rows are asked for their places.
    s.ui->layout();
    // item_rect is in the menu's own coordinates, so the menu's screen position is added.
    s.click(menu->global_rect().position + menu->item_rect(1).center());
    EXPECT_FALSE(menu->is_open());
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(opt->selected_id(), 20);
    EXPECT_EQ(opt->text(), "中");
    // Disabled items cannot be picked; a click outside closes without a choice.
    s.click(Vec2(20, 20));
    s.ui->layout();
    s.click(menu->global_rect().position + menu->item_rect(2).center());
    EXPECT_TRUE(menu->is_open());
    // The click that closes the list is used up by it and does not also act on what lies there.
    EXPECT_TRUE(s.press_handled(Vec2(700, 500)));
    EXPECT_FALSE(menu->is_open());
    EXPECT_EQ(opt->selected(), 1);
    opt->select(0);  // from code: no notice
    EXPECT_EQ(chosen, 1);
    // Hiding the button closes its open list; showing it again does not reopen it.
    s.click(Vec2(20, 20));
    ASSERT_TRUE(menu->is_open());
    opt->hide();
    EXPECT_FALSE(menu->is_open());
    // The interface lets go of the list as well; a popup left on its stack would go on taking
    // input.
    EXPECT_EQ(s.ui->top_popup(), nullptr);
    opt->show();
    EXPECT_FALSE(menu->is_open());
}

// A long list (the 81 species of the developer tools) scrolls inside a capped, on-screen popup:
// every entry can be reached by wheel, by keyboard and by a touch drag, and picked.
TEST(Popups, LongListScrollsAndEveryEntryCanBePicked) {
    struct Case {
        Vec2 viewport;
        // Top left corner of the button. At 900 of 960 and 650 of 720 there is no room below for a
        // long list, so it has to be placed elsewhere to stay on screen.
        Vec2 button;
        float cap;
    } cases[] = {{{540, 960}, {20, 900}, 400.0f},
                 {{1280, 720}, {600, 100}, 440.0f},
                 {{1280, 720}, {600, 650}, 0.0f}};  // uncapped: the screen is the limit
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "x" << c.viewport.y << " cap " << c.cap);
        Screen s;
        s.ui->set_viewport_size(c.viewport);
        auto* opt = s.layer(1)->add_child<OptionButton>();
        opt->set_rect(Rect2(c.button, Vec2(300, 32)));
        for (int i = 0; i < 81; ++i) opt->add_item("鱼种 " + std::to_string(i));
        opt->set_max_list_height(c.cap);
        int chosen = -1;
        opt->item_selected.connect([&](int i) { chosen = i; });
        PopupMenu* menu = opt->get_popup();
        // The assertion in here returns from the lambda alone, not from the test around it.
        auto open = [&] {
            s.click(c.button + Vec2(10, 10));
            s.ui->layout();
            ASSERT_TRUE(menu->is_open());
        };
        // True when the whole row shows. Its top and bottom must lie within the menu's visible
        // box, and cutting it with the viewport must leave it unchanged. The row's rect moves with
        // the scroll, so the answer changes as the list is scrolled.
        auto on_screen = [&](int i) {
            Rect2 view(Vec2(0.0f), c.viewport);
            Rect2 r = menu->global_transform().xform_rect(menu->item_rect(i));
            Rect2 shown = menu->global_rect();
            return r.position.y >= shown.position.y && r.end().y <= shown.end().y &&
                   view.intersection(r) == r;
        };
        // From the second round on the list opens with the entry picked in the round before, so
        // the check that the chosen entry shows covers scrolled positions too.
        for (int i = 0; i < 81; ++i) {
            open();
            Rect2 g = menu->global_rect();
            EXPECT_LE(g.end().y, c.viewport.y);
            EXPECT_GE(g.position.y, 0.0f);
            if (c.cap > 0.0f) {
                EXPECT_LE(g.size.y, c.cap);
            }
            EXPECT_TRUE(menu->scroll_bar()->is_visible());
            EXPECT_TRUE(on_screen(opt->selected())) << "the chosen entry shows when the list opens";
            // Wheel from the top until the entry shows.
            menu->set_scroll(0.0f);
            // The guard keeps a wheel that does not move the list from looping without end; the
            // assertion after the loop then reports the row.
            for (int guard = 0; guard < 200 && !on_screen(i); ++guard) {
                InputEvent wheel;
                wheel.type = InputEvent::Type::WHEEL;
                // The wheel goes to the control under the pointer, so the event is placed in the
                // middle of the list.
                wheel.position = g.center();
                wheel.wheel = Vec2(0, -1);
                s.ui->route_input(wheel);
            }
            ASSERT_TRUE(on_screen(i)) << i;
            s.click(menu->global_transform().xform(menu->item_rect(i).center()));
            EXPECT_FALSE(menu->is_open()) << i;
            EXPECT_EQ(opt->selected(), i);
        }
        EXPECT_EQ(chosen, 80);
        // The keyboard keeps its row in view: down from the last wraps to the first.
        open();
        // One press for each of the 81 rows, which ends on row 80. The up key then moves to 79,
        // and enter picks that row.
        for (int k = 0; k < 81; ++k) {
            InputEvent down = InputEvent::key(key::DOWN, true);
            s.ui->route_input(down);
            int row = menu->hovered_item();
            ASSERT_TRUE(on_screen(row)) << row;
        }
        EXPECT_EQ(menu->hovered_item(), 80);
        InputEvent up = InputEvent::key(key::UP, true);
        s.ui->route_input(up);
        InputEvent enter = InputEvent::key(key::ENTER, true);
        s.ui->route_input(enter);
        EXPECT_EQ(opt->selected(), 79);
        // A finger drag scrolls without picking; a tap then picks what is under it.
        open();
        // Starting from the top makes the scroll reached equal to the distance dragged.
        menu->set_scroll(0.0f);
        Rect2 g = menu->global_rect();
        Vec2 from(g.position.x + 40, g.end().y - 20);
        InputEvent finger = InputEvent::touch(0, true, from);
        s.ui->route_input(finger);
        InputEvent drag;
        drag.type = InputEvent::Type::DRAG;
        // The finger moves 200 up, so the content follows it and the scroll grows by 200.
        drag.position = from - Vec2(0, 200);
        drag.relative = Vec2(0, -200);
        s.ui->route_input(drag);
        InputEvent lift = InputEvent::touch(0, false, drag.position);
        s.ui->route_input(lift);
        // A finger that has dragged picks nothing when it lifts, even over a row: the list stays
        // open and the choice stays at 79.
        EXPECT_TRUE(menu->is_open());
        EXPECT_NEAR(menu->scroll(), 200.0f, 0.5f);
        EXPECT_EQ(opt->selected(), 79);
        // The bar moves the list to its end, where the last entry can be tapped.
        menu->scroll_bar()->set_value(menu->scroll_bar()->max_value());
        // The bar's highest value and the list's furthest scroll are the same point.
        EXPECT_FLOAT_EQ(menu->scroll(), menu->max_scroll());
        ASSERT_TRUE(on_screen(80));
        Vec2 last = menu->global_transform().xform(menu->item_rect(80).center());
        InputEvent tap = InputEvent::touch(0, true, last);
        s.ui->route_input(tap);
        InputEvent tap_up = InputEvent::touch(0, false, last);
        s.ui->route_input(tap_up);
        EXPECT_EQ(opt->selected(), 80);
    }
}

// A dialog on a layer drawn at 0.75 is kept on screen in that layer's pixels: a rect centred
// there is not pushed to the left edge as if it were in window pixels.
TEST(Popups, ADialogOnAScaledLayerStaysWhereItWasPlaced) {
    Screen s;
    s.ui->set_viewport_size(Vec2(540, 960));
    auto* l = s.layer(1);
    l->scale = Vec2(0.75f);
    auto* dlg = l->add_child<AcceptDialog>();
    dlg->set_text("更新日志");
    // The viewport measured in the layer's own units: 540 / 0.75 is 720 and 960 / 0.75 is 1280.
    const Vec2 room = Vec2(540, 960) / 0.75f;
    // Centred, the left edge is (720 - 550) / 2 = 85 and the right edge 635. That fits into 720
    // but not into 540, so clamping in window pixels would move the dialog.
    const Rect2 asked((room.x - 550.0f) * 0.5f, 100.0f, 550.0f, 395.0f);
    dlg->popup(asked);
    s.ui->layout();
    EXPECT_NEAR(dlg->position().x, asked.position.x, 0.5f);
    // The right edge would be at 1150 and the bottom at 1595, beyond 720 and 1280, so both are
    // brought back to the limits.
    dlg->popup(Rect2(600.0f, 1200.0f, 550.0f, 395.0f));  // asked past the corner: pulled back in
    s.ui->layout();
    EXPECT_NEAR(dlg->position().x + dlg->size().x, room.x, 0.5f);
    EXPECT_NEAR(dlg->position().y + dlg->size().y, room.y, 0.5f);
}

TEST(Popups, ModalDialogSwallowsInputUntilAnswered) {
    Screen s;
    auto* l = s.layer(1);
    auto* under = l->add_child<Button>("后面");
    // Fills the viewport, so a click that gets past the dialog is sure to be counted.
    under->set_rect(Rect2(0, 0, 800, 600));
    int under_presses = 0;
    under->pressed.connect([&] { ++under_presses; });
    auto* dlg = l->add_child<ConfirmationDialog>();
    dlg->set_text("确定要开始新的航行吗？");
    int confirmed = 0, canceled = 0;
    dlg->confirmed.connect([&] { ++confirmed; });
    dlg->canceled.connect([&] { ++canceled; });
    dlg->popup_centered();
    s.ui->layout();
    s.click(Vec2(5, 5));
    EXPECT_EQ(under_presses, 0);
    // Unlike the open list of an option button, a modal dialog is not closed by a click outside
    // it.
    EXPECT_TRUE(dlg->is_open());
    InputEvent key_ev = InputEvent::key('M', true);
    s.ui->route_input(key_ev);
    EXPECT_TRUE(key_ev.handled);  // no game hotkeys behind a modal dialog
    s.click(dlg->ok_button()->global_rect().center());
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dlg->is_open());
    // Opened a second time to leave by Escape, which must count as canceled and leave confirmed at
    // 1.
    dlg->popup_centered();
    s.ui->layout();
    InputEvent esc = InputEvent::key(key::ESCAPE, true);
    s.ui->route_input(esc);
    EXPECT_FALSE(dlg->is_open());
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(confirmed, 1);
    // The same spot as the blocked click. It now reaches the button, so the closed dialog holds
    // nothing back.
    s.click(Vec2(5, 5));
    EXPECT_EQ(under_presses, 1);
}

TEST(Touch, FirstFingerActsAsMouseUnlessTheControlOptsOut) {
    Screen s;
    auto* l = s.layer(1);
    auto* b = l->add_child<Button>("按");
    b->set_rect(Rect2(0, 0, 100, 100));
    int presses = 0, touches = 0;
    b->pressed.connect([&] { ++presses; });
    // Counts raw touches. While the finger stands in for the mouse the button should get mouse
    // events instead, and this stays at 0.
    b->gui_input_signal.connect([&](InputEvent& e) {
        if (e.type == InputEvent::Type::TOUCH) ++touches;
    });
    s.ui->layout();
    InputEvent down = InputEvent::touch(0, true, Vec2(50, 50));
    s.ui->route_input(down);
    InputEvent up = InputEvent::touch(0, false, Vec2(50, 50));
    s.ui->route_input(up);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(down.handled);
    // A press that started as the mouse ends as the mouse, even over a raw-touch control.
    auto* pad = l->add_child<Control>("pad");
    pad->set_rect(Rect2(100, 0, 100, 100));
    // This control asks for raw touches, so it would notice if the drag or the lift were sent to
    // it.
    pad->set_touch_as_mouse(false);
    int pad_touches = 0;
    pad->gui_input_signal.connect([&](InputEvent& e) {
        if (e.type == InputEvent::Type::TOUCH || e.type == InputEvent::Type::DRAG) ++pad_touches;
    });
    s.ui->layout();
    InputEvent hold = InputEvent::touch(0, true, Vec2(50, 50));
    s.ui->route_input(hold);
    EXPECT_TRUE(b->is_pressed());
    InputEvent drag;
    drag.type = InputEvent::Type::DRAG;
    // The finger slides from the button onto the pad. The button holds the press, so it keeps
    // getting the events until the finger lifts.
    drag.position = Vec2(150, 50);
    drag.relative = Vec2(100, 0);
    s.ui->route_input(drag);
    InputEvent lift = InputEvent::touch(0, false, Vec2(150, 50));
    s.ui->route_input(lift);
    EXPECT_FALSE(b->is_pressed());
    EXPECT_EQ(presses, 1);  // let go outside it
    EXPECT_EQ(pad_touches, 0);
    b->set_touch_as_mouse(false);
    InputEvent down2 = InputEvent::touch(0, true, Vec2(50, 50));
    s.ui->route_input(down2);
    // One in total, which also shows that the two touches before the button opted out did not
    // arrive as raw ones.
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(presses, 1);
}

TEST(Hover, EnterExitAndTooltip) {
    Screen s;
    auto* l = s.layer(1);
    Control* a = rect_on(l, Rect2(0, 0, 100, 100), "A");
    a->set_tooltip_text("第一行\n第二行");
    int enters = 0, exits = 0;
    a->mouse_entered.connect([&] { ++enters; });
    a->mouse_exited.connect([&] { ++exits; });
    s.ui->layout();
    InputEvent in = InputEvent::mouse_motion(Vec2(10, 10), Vec2(0));
    s.ui->route_input(in);
    EXPECT_EQ(s.ui->hovered(), a);
    // After 0.3 seconds at rest there is no tip yet and after 0.6 there is, so the delay lies
    // between the two.
    s.tree.advance(0.3);
    EXPECT_EQ(s.ui->tooltip_shown(), "");
    s.tree.advance(0.3);
    EXPECT_EQ(s.ui->tooltip_shown(), "第一行\n第二行");
    InputEvent out = InputEvent::mouse_motion(Vec2(300, 300), Vec2(0));
    s.ui->route_input(out);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(s.ui->tooltip_shown(), "");
    // The pointer holds still while the control under it goes away (a panel closed by Esc):
    // its tip goes with it on the next frame.
    InputEvent back = InputEvent::mouse_motion(Vec2(10, 10), Vec2(0));
    s.ui->route_input(back);
    s.tree.advance(0.3);
    s.tree.advance(0.3);
    ASSERT_EQ(s.ui->tooltip_shown(), "第一行\n第二行");
    a->hide();
    // No pointer event is sent here; a short frame alone has to notice that the control is gone.
    s.tree.advance(0.02);
    EXPECT_EQ(s.ui->tooltip_shown(), "");
    // The button that opened a drop-down list shows no tip over the open list.
    auto* opt = l->add_child<OptionButton>();
    opt->set_rect(Rect2(200, 10, 150, 32));
    opt->set_tooltip_text("画质");
    opt->add_item("低", 10);
    opt->add_item("高", 20);
    s.ui->layout();
    s.click(Vec2(210, 20));
    ASSERT_TRUE(opt->get_popup()->is_open());
    InputEvent still = InputEvent::mouse_motion(Vec2(210, 20), Vec2(0));
    s.ui->route_input(still);
    // 1.2 seconds, twice the time that was enough for a tip above.
    for (int i = 0; i < 4; ++i) s.tree.advance(0.3);
    EXPECT_EQ(s.ui->tooltip_shown(), "");
}

TEST(Hover, NoTooltipFromUnderAnOpenList) {
    Screen s;
    auto* l = s.layer(1);
    Control* a = rect_on(l, Rect2(0, 0, 300, 300), "A");
    a->set_tooltip_text("下面的按钮");
    auto* list = l->add_child<PopupMenu>();
    list->add_item("深水航道");
    list->set_tooltip_text("");
    s.ui->layout();
    // The list lies within A's area, so the pointer can rest on A while the list is open beside
    // it.
    list->popup(Rect2(200, 200, 80, 40));
    s.ui->layout();
    // The pointer over A, beside the open list.
    InputEvent in = InputEvent::mouse_motion(Vec2(20, 20), Vec2(0));
    s.ui->route_input(in);
    // An open list that is not modal still lets A be hovered, so being hovered is not enough to
    // show the tip.
    ASSERT_EQ(s.ui->hovered(), a);
    s.tree.advance(1.0);
    EXPECT_EQ(s.ui->tooltip_shown(), "") << "a tooltip was drawn over the open list";
    list->close();
    InputEvent again = InputEvent::mouse_motion(Vec2(22, 22), Vec2(0));
    s.ui->route_input(again);
    s.tree.advance(1.0);
    // The same control and the same wait with the list closed: it was the open list that held the
    // tip back.
    EXPECT_EQ(s.ui->tooltip_shown(), "下面的按钮");
}

TEST(Tabs, SelectWithOrWithoutNotice) {
    Screen s;
    auto* l = s.layer(1);
    auto* tabs = l->add_child<TabBar>();
    tabs->add_tab("鱼类");
    tabs->add_tab("藏品");
    tabs->add_tab("隐藏");
    tabs->set_tab_hidden(2, true);
    std::vector<int> seen;
    tabs->tab_changed.connect([&](int i) { seen.push_back(i); });
    s.ui->layout();
    // The second argument decides about the notice. With false the tab changes silently, with true
    // tab_changed is sent.
    tabs->select_tab(1, false);
    EXPECT_EQ(tabs->current_tab(), 1);
    EXPECT_TRUE(seen.empty());
    tabs->select_tab(0, true);
    EXPECT_EQ(seen, std::vector<int>{0});
    s.click(tabs->global_rect().position + tabs->tab_rect(1).center());
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(tabs->tab_rect(2), Rect2());  // hidden tabs take no room
    // The bar is as wide as its last visible tab reaches, so the hidden third one adds no width.
    EXPECT_NEAR(tabs->size().x, tabs->tab_rect(1).end().x, 0.5f);
}

TEST(Tabs, TabContainerShowsOnePage) {
    Screen s;
    auto* l = s.layer(1);
    auto* tc = l->add_child<TabContainer>();
    tc->set_rect(Rect2(0, 0, 400, 300));
    // The children are the pages, and their names become the titles on the bar.
    auto* save = tc->add_child<Control>("存档");
    auto* display = tc->add_child<Control>("显示");
    auto* keys = tc->add_child<Control>("按键");
    // Taller than the container's 300, so the height tells whether this page is counted: not while
    // it is hidden, but once it is on show.
    keys->set_custom_minimum_size(Vec2(10, 500));
    int changes = 0;
    tc->tab_changed.connect([&](int) { ++changes; });
    s.ui->layout();
    EXPECT_EQ(tc->tab_count(), 3);
    EXPECT_EQ(tc->tab_bar()->tab(1).title, "显示");
    EXPECT_TRUE(save->is_visible());
    EXPECT_FALSE(display->is_visible());
    EXPECT_GT(save->position().y, 0.0f);  // below the tab bar
    EXPECT_EQ(tc->size().y, 300.0f);      // hidden pages take no room
    s.click(tc->tab_bar()->global_rect().position + tc->tab_bar()->tab_rect(1).center());
    EXPECT_EQ(tc->current_tab(), 1);
    EXPECT_TRUE(display->is_visible());
    EXPECT_FALSE(save->is_visible());
    EXPECT_EQ(changes, 1);
    tc->select_tab(2, false);
    s.ui->layout();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(keys->is_visible());
    // The container grows past the rect it was given to hold the page's minimum height.
    EXPECT_GE(tc->size().y, 500.0f);
    // A page removed: the bar rebuilds and still marks the page on show.
    tc->select_tab(1, false);
    // The pages were 0, 1 and 2 with number 1 on show. Without the first, the keys page moves down
    // to 1. The test expects that page to be shown and the bar to mark the same number.
    tc->remove_child(save);
    s.ui->layout();
    EXPECT_EQ(tc->tab_count(), 2);
    EXPECT_EQ(tc->page(tc->current_tab()), keys);
    EXPECT_EQ(tc->tab_bar()->current_tab(), tc->current_tab());
    EXPECT_TRUE(keys->is_visible());
}

// Handlers that free controls while the interface is still routing the event.
TEST(Lifetime, ControlsFreedByHandlersMidEvent) {
    Screen s;
    auto* l = s.layer(1);
    auto* box = l->add_child<VBoxContainer>();
    box->set_rect(Rect2(0, 0, 200, 300));
    auto* entry = box->add_child<LineEdit>();
    auto* row = box->add_child<Button>("第一行");
    s.ui->layout();
    // Taken now, because the row no longer exists once the handler has run.
    Vec2 row_at = row->global_rect().center();
    int presses = 0;
    row->pressed.connect([&] { ++presses; });
    // Leaving the entry rebuilds the list, which frees the row being clicked.
    entry->focus_exited.connect([&] { box->remove_child(row); });
    entry->grab_focus();
    // The press takes the focus from the entry, whose handler then frees the row before the press
    // is delivered to it.
    InputEvent down = InputEvent::mouse_button(1, true, row_at);
    s.ui->route_input(down);
    InputEvent up = InputEvent::mouse_button(1, false, row_at);
    s.ui->route_input(up);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(box->child_count(), 1u);
    // The freed row must not be left behind as the focus owner.
    EXPECT_EQ(s.ui->focus_owner(), nullptr);

    // A key handler frees the popup it was sent to; the key then goes on as unhandled.
    auto* pop = l->add_child<Popup>();
    pop->set_custom_minimum_size(Vec2(100, 50));
    pop->popup_centered();
    // The handler frees the very popup whose signal is being sent, so the routing code may not
    // touch the popup after the call.
    pop->gui_input_signal.connect([&](InputEvent&) { l->remove_child(pop); });
    InputEvent esc = InputEvent::key(key::ESCAPE, true);
    s.ui->route_input(esc);
    EXPECT_EQ(s.ui->top_popup(), nullptr);
    EXPECT_FALSE(esc.handled);

    // A screen rebuilt on resize frees another root before the interface lays it out.
    auto* hud = l->add_child<Control>("hud");
    // Tied to the whole viewport, so a new viewport size changes its size and sends resized.
    hud->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* old_panel = l->add_child<Panel>("old");
    // Gives hud its first size before the handler is connected, so that the handler runs for the
    // later change alone.
    s.ui->layout();
    hud->resized.connect([&] {
        // resized may come more than once; the cleared pointer keeps the panel from being removed
        // twice.
        if (old_panel) l->remove_child(old_panel);
        old_panel = nullptr;
    });
    // No layout call follows, so setting the size must itself lay out the roots, hud among them,
    // while one of them is freed.
    s.ui->set_viewport_size(Vec2(1024, 768));
    EXPECT_EQ(old_panel, nullptr);
    EXPECT_EQ(hud->size(), Vec2(1024, 768));
}

TEST(Tween, EasingEndPointsForEveryCurve) {
    const Trans all_trans[] = {Trans::LINEAR, Trans::SINE,    Trans::QUAD,  Trans::CUBIC,
                               Trans::QUART,  Trans::QUINT,   Trans::EXPO,  Trans::CIRC,
                               Trans::BACK,   Trans::ELASTIC, Trans::BOUNCE};
    const Ease all_ease[] = {Ease::IN, Ease::OUT, Ease::IN_OUT, Ease::OUT_IN};
    for (Trans t : all_trans) {
        for (Ease e : all_ease) {
            EXPECT_FLOAT_EQ(ease_value(t, e, 0.0f), 0.0f);
            EXPECT_FLOAT_EQ(ease_value(t, e, 1.0f), 1.0f);
            if (e == Ease::IN_OUT) {
                // An in-out curve is made of two mirrored halves, so each kind passes through the
                // middle.
                EXPECT_NEAR(ease_value(t, e, 0.5f), 0.5f, 1e-4f);
            }
        }
    }
    // Values may leave the range 0 to 1 on the way, so code that uses them must not rely on it.
    EXPECT_LT(ease_value(Trans::BACK, Ease::IN, 0.2f), 0.0f);  // backs off first
    EXPECT_GT(ease_value(Trans::QUAD, Ease::OUT, 0.5f), 0.5f);
    // Half of the time squared: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(ease_value(Trans::QUAD, Ease::IN, 0.5f), 0.25f, 1e-6f);
}

TEST(Tween, SequenceParallelCallbacksAndPause) {
    Screen s;
    auto* l = s.layer(1);
    auto* c = l->add_child<Control>();
    // Starts fully transparent, so the alpha equals the share of the fade that has passed.
    c->set_modulate(Color(1, 1, 1, 0));
    std::vector<std::string> log;
    auto tw = create_tween(c);
    tw->tween_alpha(c, 1.0f, 1.0);
    // Makes the next step run along with the one before instead of after it. Fade, scale and tint
    // all start at 0.
    tw->parallel();
    tw->tween_scale(c, Vec2(2, 2), 0.5);
    tw->parallel();
    tw->tween_self_modulate(c, Color(1, 0, 0, 1), 0.5);
    // Starts when the longest of the parallel steps ends, at 1.0, so the callback is due at 1.5.
    tw->tween_interval(0.5);
    tw->tween_callback([&] { log.push_back("done"); });
    int finished = 0;
    tw->finished.connect([&] { ++finished; });
    s.tree.advance(0.25);
    EXPECT_NEAR(c->modulate().a, 0.25f, 1e-4f);
    EXPECT_NEAR(c->scale().x, 1.5f, 1e-4f);
    // Now at 0.75: scale and tint ended at 0.5 and hold their final values while the fade is still
    // running.
    s.tree.advance(0.5);
    EXPECT_EQ(c->scale(), Vec2(2, 2));
    EXPECT_EQ(c->self_modulate().g, 0.0f);  // the tint alone, not the children's
    EXPECT_NEAR(c->modulate().a, 0.75f, 1e-4f);
    // Paused with its owner.
    s.tree.paused = true;
    s.tree.advance(1.0);
    EXPECT_NEAR(c->modulate().a, 0.75f, 1e-4f);
    s.tree.paused = false;
    // The paused second did not count, so this is 1.25. The fade is over, but the interval is not.
    s.tree.advance(0.5);
    EXPECT_EQ(c->modulate().a, 1.0f);
    EXPECT_TRUE(log.empty());
    // 1.85 is past the end of the interval, so the callback and the finished notice both come in
    // this step.
    s.tree.advance(0.6);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tw->is_valid());

    // One that runs while paused when its owner does; killing stops it at once.
    c->set_process_mode(Node::ProcessMode::ALWAYS);
    auto tw2 = create_tween(c);
    // A sine ease-out is at about 0.71 halfway, while a linear turn would be at exactly 0.5, so
    // the check also proves the curve.
    tw2->tween_rotation(c, 1.0f, 1.0).set_trans(Trans::SINE).set_ease(Ease::OUT);
    s.tree.paused = true;
    s.tree.advance(0.5);
    EXPECT_GT(c->rotation(), 0.5f);
    float r = c->rotation();
    tw2->kill();
    s.tree.advance(0.5);
    EXPECT_EQ(c->rotation(), r);
    // A freed owner ends its tweens.
    auto tw3 = create_tween(c);
    // Longer than the 0.2 seconds stepped below, so the tween cannot have ended by itself.
    tw3->tween_interval(1.0);
    c->queue_free();
    s.tree.advance(0.1);
    s.tree.advance(0.1);
    EXPECT_FALSE(tw3->is_valid());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(RichText, MarkupSpansSelectionAndFit) {
    Screen s;
    auto* l = s.layer(1);
    auto* dlg = l->add_child<AcceptDialog>();
    dlg->ok_button()->set_text("知道了");
    auto* rich = dlg->add_content<RichTextLabel>(
        "版本 [color=#ffd060]1.2[/color]：[b]新增[/b]海钓。\n第二行");
    // Added content goes in just before the button row, so the two indexes are neighbours.
    EXPECT_EQ(rich->get_index() + 1, dlg->button_box()->get_index());  // above the buttons
    rich->fit_content = true;
    rich->set_selection_enabled(true);
    // The tags are gone while the line break stays. Selection is measured against this text and
    // not against the markup.
    EXPECT_EQ(rich->plain_text(), "版本 1.2：新增海钓。\n第二行");
    dlg->popup_centered(Vec2(550, 395));
    s.ui->layout();
    s.ui->layout();
    EXPECT_GE(rich->size().y, rich->content_height());
    EXPECT_GT(rich->content_height(), 30.0f);  // two lines
    // Drag across the first characters selects them.
    Rect2 r = rich->global_rect();
    InputEvent down = InputEvent::mouse_button(1, true, r.position + Vec2(1, 5));
    s.ui->route_input(down);
    // Measured with the label's own font and size, so the drag ends on the edge of the second
    // character whichever font is loaded.
    float two_chars = rich->get_theme_font("normal_font")
                          ->measure("版本", rich->get_theme_font_size("normal_font_size"));
    InputEvent move = InputEvent::mouse_motion(r.position + Vec2(two_chars, 5), Vec2(1, 0));
    s.ui->route_input(move);
    InputEvent up = InputEvent::mouse_button(1, false, r.position + Vec2(two_chars, 5));
    s.ui->route_input(up);
    EXPECT_EQ(rich->selected_text(), "版本");
    rich->select_all();
    EXPECT_EQ(rich->selected_text(), rich->plain_text());
    // Appending keeps the selection; the same text set again keeps it; a new, shorter text
    // drops it (copying it must not read past the end).
    std::string before = rich->plain_text();
    rich->append_text("[b]新[/b]");
    // The added character is not taken into the selection, even though everything was selected
    // before.
    EXPECT_EQ(rich->selected_text(), before);
    rich->set_text(rich->text());
    EXPECT_EQ(rich->selected_text(), before);
    rich->set_text("短");
    EXPECT_EQ(rich->selected_text(), "");
    // Asks for three characters where the text has one; the range is cut to what is there.
    rich->select(0, 3);
    EXPECT_EQ(rich->selected_text(), "短");
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(LineEdit, InputMethodCompositionIsShownThenCommitted) {
    Screen s;
    auto* e = s.layer(1)->add_child<LineEdit>();
    e->grab_focus();
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    // The event holds its text in an array of fixed size, so the copy is bounded by that size.
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "yu");
    edit.edit.start = 2;
    s.ui->handle_sdl_event(edit);
    EXPECT_EQ(s.ui->ime_composition(), "yu");
    EXPECT_EQ(e->text(), "");  // composing text is not yet the field's text
    SDL_Event commit{};
    commit.type = SDL_TEXTINPUT;
    // This ends the composition but puts nothing into the field. The finished character comes as a
    // separate TEXT event through route_input, and the exact match below shows it is entered once.
    s.ui->handle_sdl_event(commit);
    EXPECT_EQ(s.ui->ime_composition(), "");
    InputEvent text;
    text.type = InputEvent::Type::TEXT;
    text.text = "鱼";
    s.ui->route_input(text);
    EXPECT_EQ(e->text(), "鱼");
    // Leaving the field drops an unfinished composition.
    s.ui->handle_sdl_event(edit);
    e->release_focus();
    EXPECT_EQ(s.ui->ime_composition(), "");
}

}  // namespace
}  // namespace eng
