// The quick-save key and the HUD's save button in the live world: what writes slot 1, what is
// left alone, and the notice the player sees afterwards.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/input_event.h"
#include "engine/input/keys.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "live_voyage.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "save/voyage_save.h"
#include "voyage/voyage_save_layer.h"
#include "world/day_clock.h"

namespace {

using game::VoyageSave;

constexpr int KEY_G = 71;  // bound to no command by default

// Runs each test in a new live world with slot 1 removed, so a slot file found afterwards was
// written by that test. press sends a key and reports whether something took it, and saved looks
// for the file on disk; the tests check both, because a key can be taken without a save following.
class QuickSave : public testing::Test {
  protected:
    void SetUp() override {
        // The save key is ignored while the title menu is up, so every test here relies on
        // starting without it.
        ASSERT_FALSE(live.world->voyage.menu_active);
        ASSERT_NE(live.world->save_layer, nullptr);
        ASSERT_NE(live.world->component<game::VoyageSave>(), nullptr);
        slot1 = VoyageSave::slot_file(live.save_path, 1);
        std::remove(slot1.c_str());
    }
    // A key as the window delivers it: through the tree's input, then the world's own.
    bool press(int code, bool echo = false) {
        eng::InputEvent down = eng::InputEvent::key(code, true, echo);
        live.tree.dispatch_input(down);
        // The second pass runs only for a key nobody took in the first, so one press cannot act
        // twice.
        if (!down.handled) live.tree.dispatch_unhandled(down);
        live.tree.advance(0.0);  // the save runs at the end of the frame
        return down.handled;
    }
    bool saved() const { return eng::files::exists(slot1); }

    live_voyage::LiveWorld live{true};
    std::string slot1;
};

TEST_F(QuickSave, F5WritesSlotOneAndShowsTheNotice) {
    game::VoyageSaveLayer& layer = *live.world->save_layer;
    EXPECT_FALSE(layer.notice_box->is_visible());
    EXPECT_TRUE(press(eng::key::F5));
    EXPECT_TRUE(saved());
    EXPECT_TRUE(layer.notice_box->is_visible());
    // rfind with position 0 can match only at the very start, which makes this a prefix test. The
    // text after the day is left open.
    EXPECT_EQ(layer.notice->text().rfind("手动存档完成 · 第 01 天 ", 0), 0u) << layer.notice->text();
    // The notice goes after its 4.5 s.
    for (int i = 0; i < 5; ++i) live.tree.advance(1.0);
    EXPECT_FALSE(layer.notice_box->is_visible());
}

TEST_F(QuickSave, RepeatsOtherKeysAndTheTitleMenuDoNotSave) {
    struct Case {
        const char* what;
        int code;
        bool echo;
        bool menu;
    };
    // Each row changes one thing about a press that would otherwise save or be ignored: the echo
    // flag, the key, or the menu. None may be reported as handled.
    for (const Case& c : {Case{"key repeat", eng::key::F5, true, false},
                          Case{"another key", KEY_G, false, false},
                          Case{"title menu up", eng::key::F5, false, true}}) {
        SCOPED_TRACE(c.what);
        live.world->voyage.menu_active = c.menu;
        EXPECT_FALSE(press(c.code, c.echo));
        EXPECT_FALSE(saved());
        // Cleared again so that the menu of one case cannot be what blocks the next.
        live.world->voyage.menu_active = false;
    }
}

TEST_F(QuickSave, NotWhileTheGameIsPaused) {
    live.tree.paused = true;
    EXPECT_FALSE(press(eng::key::F5));
    live.tree.paused = false;
    // One more frame after the pause shows that the key was dropped and not kept waiting to save
    // later.
    live.tree.advance(0.0);
    EXPECT_FALSE(saved());
}

TEST_F(QuickSave, FollowsARebindingAndTheButtonSavesToo) {
    ASSERT_EQ(live.settings->bind_key(eng::key::F5, 0, KEY_G), "");
    // A rebinding replaces the old key: F5 goes dead at once and is no longer even handled.
    EXPECT_FALSE(press(eng::key::F5));
    EXPECT_FALSE(saved());
    EXPECT_TRUE(press(KEY_G));
    EXPECT_TRUE(saved());

    // The rebound key has just written the slot, so the file must go before it can prove anything
    // about the button.
    std::remove(slot1.c_str());
    eng::Button* button = live.world->hud.save_button;
    ASSERT_NE(button, nullptr);
    // In the sailing HUD's shortcuts it is an icon with the HUD's hint.
    EXPECT_EQ(button->text(), "");
    EXPECT_EQ(button->tooltip_text(), "快速存档");
    // The signal is raised directly, without a pointer. As with the key, the save itself waits for
    // the end of the frame, hence the empty advance after it.
    button->pressed.emit();
    live.tree.advance(0.0);
    EXPECT_TRUE(saved());
    EXPECT_FALSE(button->disabled());
}

TEST_F(QuickSave, TheSailingHudMovesTheNoticeUnderTheTopRow) {
    const eng::Control& box = *live.world->save_layer->notice_box;
    EXPECT_FLOAT_EQ(box.offset(eng::SIDE_TOP), 112.0f);
    EXPECT_FLOAT_EQ(box.offset(eng::SIDE_BOTTOM), 145.0f);
}

TEST_F(QuickSave, MidnightWritesItsOwnCopy) {
    const std::string midnight = VoyageSave::slot_file(live.save_path, VoyageSave::MIDNIGHT_SLOT);
    std::remove(midnight.c_str());
    // world_time is the fraction of the day, so half a second is 0.5 / DAY_SECONDS of it. The loop
    // below allows 60 frames, a full second, and stops as soon as the copy exists.
    live.world->voyage.world_time = 1.0 - 0.5 / game::day_clock::DAY_SECONDS;  // half a second to go
    for (int i = 0; i < 60 && !eng::files::exists(midnight); ++i)
        live.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(eng::files::exists(midnight));
    // The midnight copy has a slot of its own and must leave the player's slot 1 alone.
    EXPECT_FALSE(saved());
    EXPECT_EQ(live.world->save_layer->notice->text().rfind("午夜自动存档完成 · 第 02 天 00:00", 0), 0u)
        << live.world->save_layer->notice->text();
}

TEST_F(QuickSave, OnAPortraitWindowTheNoticeKeepsClearOfCompassAndMinimap) {
    eng::Ui* ui = eng::Ui::of(&live.tree);
    ui->set_viewport_size(eng::Vec2(540, 960));
    // A few frames with a layout after each let the HUD settle into the new window size before the
    // notice appears.
    for (int i = 0; i < 3; ++i) {
        live.tree.advance(1.0 / 60.0);
        ui->layout();
    }
    ASSERT_TRUE(press(eng::key::F5));
    live.tree.advance(1.0 / 60.0);
    ui->layout();
    const eng::Rect2 note = live.world->save_layer->notice_box->global_rect();
    EXPECT_TRUE(live.world->save_layer->notice_box->is_visible());
    EXPECT_LE(note.position.y + note.size.y, 960.0f);
    for (const eng::Control* c : {static_cast<const eng::Control*>(live.world->component<game::SailingHud>()->compass),
                                  static_cast<const eng::Control*>(live.world->component<game::SeaChart>())}) {
        const eng::Rect2 r = c->global_rect();
        // Two rectangles are apart as soon as one lies wholly below, above, right or left of the
        // other, so one true line is enough. Shared edges count as apart: a notice that starts at
        // y = 145 clears a box that ends at 145.
        const bool apart = note.position.y >= r.position.y + r.size.y ||
                           r.position.y >= note.position.y + note.size.y ||
                           note.position.x >= r.position.x + r.size.x ||
                           r.position.x >= note.position.x + note.size.x;
        EXPECT_TRUE(apart) << c->name();
    }
}

}  // namespace
