// The touch list: taps against drags, glides on the given clock, the wide bar's handle, a
// second finger, and mouse copies of touches.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/scene_tree.h"
#include "engine/ui/all.h"
#include "shell/touch_scroll.h"

namespace game {
namespace {

using eng::InputEvent;
using eng::Vec2;

// Feeds hand-made touch, drag and mouse events to a TouchScroll and checks which rows get pressed,
// how the view glides and where the bar's handle goes. Each test builds its own list, a column of
// 44 px rows in a 300 × 260 view, and the rows count their presses by index. Events go straight
// into the scroll's input(), and the helpers hand them back so that a test can see whether they
// were handled. Time moves only when a test raises the clock, and a glide advances only through
// process().
struct List {
    eng::SceneTree tree{true};
    eng::Ui* ui;
    TouchScroll* scroll;
    eng::VBoxContainer* rows;
    std::vector<eng::Button*> buttons;
    std::map<int, int> presses;
    // Milliseconds, raised by hand, so a flick's speed does not depend on how fast the test itself
    // runs.
    uint64_t now = 1000;

    explicit List(int count = 40) {
        tree.set_scene_now(std::make_unique<eng::Node>("Main"));
        ui = eng::Ui::of(&tree);
        ui->set_viewport_size(Vec2(800, 600));
        auto* layer = tree.current_scene()->add_child<eng::CanvasLayer>(1);
        scroll = layer->adopt(std::make_unique<TouchScroll>());
        // The lambda holds this, as the row handlers below do, so a List has to stay where it was
        // built.
        scroll->clock = [this] { return now; };
        scroll->set_rect(eng::Rect2(Vec2(100, 100), Vec2(300, 260)));
        rows = scroll->add_child<eng::VBoxContainer>("Rows");
        // Without gaps the content is exactly count × 44 px: 1760 for 40 rows and 352 for 8, both
        // more than the 260 px view, so both lists scroll.
        rows->set_separation(0);
        rows->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        for (int i = 0; i < count; ++i) {
            auto* b = rows->add_child<eng::Button>("第" + std::to_string(i) + "行");
            b->set_custom_minimum_size(Vec2(0, 44));
            b->pressed.connect([this, i] { ++presses[i]; });
            buttons.push_back(b);
        }
        // Tests read rectangles and scroll limits right after construction, so the layout is run
        // here.
        ui->layout();
    }
    InputEvent touch(Vec2 p, bool down, int index = 0) {
        InputEvent e;
        e.type = InputEvent::Type::TOUCH;
        e.index = index;
        e.pressed = down;
        e.position = p;
        scroll->input(e);
        return e;
    }
    InputEvent drag(Vec2 p, int index = 0) {
        InputEvent e;
        e.type = InputEvent::Type::DRAG;
        e.index = index;
        e.position = p;
        scroll->input(e);
        return e;
    }
    InputEvent mouse(Vec2 p, bool down) {
        InputEvent e = InputEvent::mouse_button(1, down, p);
        scroll->input(e);
        return e;
    }
    Vec2 centre(int i) const {
        eng::Rect2 r = buttons[static_cast<size_t>(i)]->global_rect();
        return r.position + r.size * 0.5f;
    }
    // Counts presses on every row, so a press that lands on the wrong one shows up too.
    int total() const {
        int n = 0;
        for (auto [i, c] : presses) n += c;
        return n;
    }
};

// The boundary lies between 5 and 7 px of straight distance: (3, 4) is 5 px long and still a tap.
// The last case comes back to its start before the release, so a drag once begun must stay a drag.
TEST(TouchScroll, TapsPressAndDragsDoNot) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // offsets from the press, the last one is the release
        bool pressed;
    };
    const Case cases[] = {
        {"still", {{0, 0}}, true},
        {"5 px", {{0, 5}, {0, 5}}, true},
        {"5 px sideways", {{3, 4}, {3, 4}}, true},
        {"7 px", {{0, 7}, {0, 7}}, false},
        {"7 px and back", {{0, 7}, {0, 0}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        List l;
        Vec2 at = l.centre(2);
        EXPECT_TRUE(l.touch(at, true).handled) << c.what;
        // Every offset but the last is a drag; "still" has one offset and so goes from press to
        // release without any. Offsets are subtracted, so a positive y moves the finger up.
        for (size_t k = 0; k + 1 < c.path.size(); ++k) {
            l.now += 16;
            EXPECT_TRUE(l.drag(at - c.path[k]).handled) << c.what;
        }
        l.now += 16;
        EXPECT_TRUE(l.touch(at - c.path.back(), false).handled) << c.what;
        EXPECT_EQ(l.presses[2], c.pressed ? 1 : 0) << c.what;
        EXPECT_EQ(l.total(), c.pressed ? 1 : 0) << c.what;
    }
}

TEST(TouchScroll, DisabledAndClippedButtonsAreNotPressed) {
    List l;
    l.buttons[1]->set_disabled(true);
    l.touch(l.centre(1), true);
    l.touch(l.centre(1), false);
    EXPECT_EQ(l.total(), 0);

    // A button sticking out of a clipping part, tapped outside the part's visible area.
    auto* clip = l.rows->add_child<eng::Control>("Clip");
    // Appended after 40 rows the part would lie far below the view; at index 0 it can be tapped.
    l.rows->move_child(clip, 0);
    clip->set_custom_minimum_size(Vec2(0, 44));
    clip->set_clip_contents(true);
    l.ui->layout();
    // Narrowed after layout(), because the column sizes its children when it is laid out. Of the
    // 250 px button the left 100 px remain visible: x = 180 is on the button but clipped, x = 50
    // is visible.
    clip->set_size(Vec2(100, 44));
    int hits = 0;
    auto* wide = clip->add_child<eng::Button>("宽按钮");
    wide->set_rect(eng::Rect2(Vec2(0, 0), Vec2(250, 44)));
    wide->pressed.connect([&] { ++hits; });
    Vec2 inside = clip->global_position() + Vec2(50, 20);
    Vec2 outside = clip->global_position() + Vec2(180, 20);
    l.touch(outside, true);
    l.touch(outside, false);
    EXPECT_EQ(hits, 0);
    l.touch(inside, true);
    l.touch(inside, false);
    EXPECT_EQ(hits, 1);
}

// Flicks upwards (the view moves down the list) in 30 px steps 10 ms apart.
void flick(List& l, uint64_t lift_after_ms) {
    // 150 px in 50 ms is 3000 px/s, above the 2400 px/s cap, so a lift without delay leaves at
    // MAX_SPEED.
    Vec2 p = l.centre(3);
    l.touch(p, true);
    for (int k = 1; k <= 5; ++k) {
        l.now += 10;
        l.drag(p - Vec2(0, 30.0f * k));
    }
    // The finger rests at its last point for this long. After 150 ms no speed is left to glide
    // with, though the view was dragged all the same.
    l.now += lift_after_ms;
    l.touch(p - Vec2(0, 150), false);
}

TEST(TouchScroll, GlideFollowsOnlyAQuickLift) {
    {
        List l;
        flick(l, 150);
        EXPECT_EQ(l.scroll->velocity(), 0.0f);
        EXPECT_EQ(l.total(), 0);
    }
    List l;
    flick(l, 0);
    EXPECT_FLOAT_EQ(l.scroll->velocity(), TouchScroll::MAX_SPEED);
    float start = l.scroll->v_scroll();
    EXPECT_NEAR(start, 150.0f, 1.0f);
    double t = 0.0;
    const double dt = 1.0 / 120.0;
    // The time limit ends the loop even if the speed never falls.
    while (std::fabs(l.scroll->velocity()) > 1.0f && t < 5.0) {
        l.scroll->process(dt);
        t += dt;
    }
    // From 2400 px/s at 2800 px/s² it stops after about 0.86 s, about 1029 px further on.
    EXPECT_NEAR(t, 2400.0 / 2800.0, 0.02);
    // One step at full speed covers 2400 / 120 = 20 px, so adding up steps can miss the exact
    // distance by about half of that; the tolerance of 12 px allows for it.
    EXPECT_NEAR(l.scroll->v_scroll() - start, 2400.0 * 2400.0 / (2 * 2800.0), 12.0);
}

TEST(TouchScroll, GlideStopsAtTheEndOfTheList) {
    List l;
    // The flick drags 150 of these 200 px, leaving 50 for a glide that would otherwise run about
    // 1029.
    l.scroll->set_v_scroll(l.scroll->max_v_scroll() - 200);
    flick(l, 0);
    for (int i = 0; i < 120 && l.scroll->velocity() != 0.0f; ++i) l.scroll->process(1.0 / 60.0);
    EXPECT_EQ(l.scroll->velocity(), 0.0f);
    EXPECT_FLOAT_EQ(l.scroll->v_scroll(), l.scroll->max_v_scroll());
}

TEST(TouchScroll, HandleLengthLimits) {
    {
        List l(40);
        EXPECT_FLOAT_EQ(l.scroll->handle_rect().size.y, TouchScroll::HANDLE_MIN);
    }
    List l(8);
    ASSERT_TRUE(l.scroll->v_scroll_bar()->is_visible());
    float h = l.scroll->v_scroll_bar()->size().y;
    // In proportion to 8 rows the handle would fill about 74 % of the bar (260 / 352), so the
    // upper limit is what counts here. The max() matters on a short bar, where 32 % falls below
    // the 56 px minimum.
    EXPECT_LE(l.scroll->handle_rect().size.y, std::max(56.0f, 0.32f * h) + 0.01f);
    EXPECT_GE(l.scroll->handle_rect().size.y, 56.0f);
}

TEST(TouchScroll, HandleStaysUnderTheFingerOrJumpsToIt) {
    List l;
    eng::ScrollBar* bar = l.scroll->v_scroll_bar();
    ASSERT_GE(bar->size().x, TouchScroll::BAR_WIDTH);
    Vec2 bar_pos = bar->global_position();
    // Given in the bar's own coordinates, so bar_pos is added for event positions. Taken before
    // the grab, as the starting point for the 60 px move.
    eng::Rect2 h = l.scroll->handle_rect();
    // Grabbed 10 px below the handle's top, moved 60 px down: the grab point follows.
    Vec2 grab = bar_pos + Vec2(20, h.position.y + 10);
    EXPECT_TRUE(l.touch(grab, true).handled);
    EXPECT_TRUE(l.scroll->bar_drag());
    l.drag(grab + Vec2(0, 60));
    EXPECT_NEAR(l.scroll->handle_rect().position.y, h.position.y + 60, 1.0f);
    l.touch(grab + Vec2(0, 60), false);
    EXPECT_FALSE(l.scroll->bar_drag());
    EXPECT_EQ(l.total(), 0);

    // A press on the track, or just left of the bar, brings the handle's middle to the finger.
    for (float x : {20.0f, -8.0f}) {
        Vec2 at = bar_pos + Vec2(x, 180);
        EXPECT_TRUE(l.touch(at, true).handled);
        eng::Rect2 now = l.scroll->handle_rect();
        EXPECT_NEAR(now.position.y + now.size.y * 0.5f, 180.0f, 1.0f) << x;
        l.touch(at, false);
    }
}

TEST(TouchScroll, SecondFingerAndMouseCopiesAreIgnored) {
    List l;
    Vec2 p = l.centre(1);
    l.touch(p, true, 0);
    EXPECT_FALSE(l.touch(l.centre(2), true, 1).handled);
    EXPECT_FALSE(l.drag(l.centre(2) + Vec2(0, 30), 1).handled);
    EXPECT_EQ(l.scroll->finger(), 0);
    // The first finger's tap still counts although a second one touched and moved meanwhile.
    l.touch(p, false, 0);
    EXPECT_EQ(l.presses[1], 1);

    // The mouse copy of that tap, 100 ms later, is swallowed and presses nothing.
    l.now += 100;
    EXPECT_TRUE(l.mouse(p, true).handled);
    EXPECT_TRUE(l.mouse(p, false).handled);
    EXPECT_EQ(l.total(), 1);
    EXPECT_FALSE(l.mouse(Vec2(700, 500), true).handled);  // outside: left alone
    // Later the mouse is a finger of its own.
    l.now += 400;
    // 500 ms after the tap the mouse is no longer taken for its copy, so row 1 gets its second
    // press.
    EXPECT_TRUE(l.mouse(p, true).handled);
    EXPECT_EQ(l.scroll->finger(), TouchScroll::MOUSE);
    EXPECT_TRUE(l.mouse(p, false).handled);
    EXPECT_EQ(l.presses[1], 2);
}

TEST(TouchScroll, HidingOrLosingFocusCancels) {
    List l;
    l.touch(l.centre(1), true);
    InputEvent lost;
    lost.type = InputEvent::Type::APP;
    lost.notice = InputEvent::Notice::FOCUS_LOST;
    l.scroll->input(lost);
    EXPECT_EQ(l.scroll->finger(), TouchScroll::NONE);
    // The cancelled touch left no finger, so this release ends nothing and presses nothing.
    l.touch(l.centre(1), false);
    EXPECT_EQ(l.total(), 0);

    flick(l, 0);
    EXPECT_GT(l.scroll->velocity(), 0.0f);
    l.scroll->hide();
    // The speed is read after a step, so either hide() or the next process() may drop the glide.
    l.scroll->process(1.0 / 60.0);
    EXPECT_EQ(l.scroll->velocity(), 0.0f);
}

}  // namespace
}  // namespace game
