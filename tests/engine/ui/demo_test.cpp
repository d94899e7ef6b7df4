// The gallery runs headless: every panel is built, laid out and fed input without drawing.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/app/demos.h"
#include "engine/ui/all.h"
#include "engine/ui/gallery.h"

namespace eng {
namespace {

TEST(UiDemo, RunsHeadlessForAFewFrames) {
    App app(CommandLine({"--headless", "--frames", "5"}));
    ASSERT_EQ(app.init(), "");
    EXPECT_EQ(run_ui_demo(app), 0);
    EXPECT_EQ(app.frames_run(), 5u);
    Ui* ui = Ui::find(&app.tree());
    ASSERT_NE(ui, nullptr);
    // Input reaches the gallery through the app's phases. The message dialog is modal: a
    // click on the start button behind it does nothing until the dialog is answered.
    auto* dialog = dynamic_cast<AcceptDialog*>(app.tree().current_scene()->find_child("Dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->is_open());
    auto click = [&](Vec2 p) {
        app.inject_event(InputEvent::mouse_button(1, true, p));
        app.inject_event(InputEvent::mouse_button(1, false, p));
    };
    auto* start = dynamic_cast<Button*>(app.tree().current_scene()->find_child("StartButton"));
    ASSERT_NE(start, nullptr);
    int presses = 0;
    start->pressed.connect([&] { ++presses; });
    click(start->global_rect().center());
    EXPECT_EQ(presses, 0);
    click(dialog->ok_button()->global_rect().center());
    EXPECT_FALSE(dialog->is_open());
    click(start->global_rect().center());
    EXPECT_EQ(presses, 1);
}

TEST(UiDemo, GalleryLaysOutInsideTheScreen) {
    SceneTree tree(true);
    tree.set_scene_now(build_ui_gallery(false));
    Ui* ui = Ui::of(&tree);
    ui->set_viewport_size(Vec2(1280, 720));
    tree.advance(1.0 / 60);
    tree.advance(1.0 / 60);
    Rect2 screen(0, 0, 1280, 720);
    int checked = 0;
    std::function<void(Node*, bool)> walk = [&](Node* n, bool clipped) {
        auto* c = dynamic_cast<Control*>(n);
        // Inside a clipping control (the scroll list) things may run past the screen.
        if (c && !clipped && c->is_visible_in_tree() && !c->is_top_level()) {
            Rect2 r = c->global_rect();
            // Everything on show fits the screen and is at least its minimum size.
            EXPECT_GE(r.position.x, -0.5f) << c->path();
            EXPECT_GE(r.position.y, -0.5f) << c->path();
            EXPECT_LE(r.end().x, screen.end().x + 0.5f) << c->path();
            EXPECT_LE(r.end().y, screen.end().y + 0.5f) << c->path();
            EXPECT_GE(c->size().x + 0.5f, c->combined_minimum_size().x) << c->path();
            EXPECT_GE(c->size().y + 0.5f, c->combined_minimum_size().y) << c->path();
            ++checked;
        }
        for (auto& ch : n->children()) walk(ch.get(), clipped || (c && c->clip_contents()));
    };
    walk(tree.current_scene(), false);
    EXPECT_GT(checked, 60);
}

}  // namespace
}  // namespace eng
