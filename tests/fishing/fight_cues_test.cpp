// The fight cues overlay: when a follow is confirmed, how stamina losses are batched into
// numbers, when it shows, its warnings and captions, and the rectangle guidance frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "fishing/fight_cues.h"
#include "fishing/fishing_session.h"

namespace {

using game::FightCues;
using game::FishingSession;
using game::Move;
using game::Phase;

constexpr double DT = 1.0 / 60.0;

struct Fight {
    FishingSession s{5};
    FightCues cues;
    int confirmations = 0;
    Fight() {
        s.stamina = 0.8;
        s.tension = 0.4;
        cues.follow_confirmed.connect([this] { ++confirmations; });
        cues.set_rect(eng::Rect2(0, 0, 1280, 720));
        // The hook's step before the fight, as in play: the overlay notes the stamina.
        s.phase = Phase::HOOK;
        cues.update_state(s);
        s.phase = Phase::FIGHT;
    }
    // One fixed step and one frame, the way the view runs them.
    void step(double side, bool follow) {
        s.fight_time += DT;
        s.direction_hint = side;
        s.direction_match = follow ? 0.8 : 0.0;
        cues.update_state(s);
        cues.advance(DT);
    }
    void steps(int n, double side, bool follow) {
        for (int i = 0; i < n; ++i) step(side, follow);
    }
};

TEST(FightCues, FollowIsConfirmedOnceWhenItStartsAfterTheCooldown) {
    Fight f;
    f.steps(10, 1.0, false);
    EXPECT_TRUE(f.cues.is_visible());
    f.steps(120, 1.0, true);  // a long follow confirms once
    EXPECT_EQ(f.confirmations, 1);
    EXPECT_TRUE(f.cues.matched);
    EXPECT_NEAR(f.cues.hold_time, 120 * DT, 1e-9);
    EXPECT_DOUBLE_EQ(f.cues.success_flash, 0.0) << "the glow has faded after two seconds";

    // The follow ends: the glow is cut at once and the arrow sways again.
    f.cues.success_flash = 0.5;
    f.step(1.0, false);
    EXPECT_FALSE(f.cues.matched);
    EXPECT_DOUBLE_EQ(f.cues.success_flash, 0.0);
    EXPECT_DOUBLE_EQ(f.cues.hold_time, 0.0);
}

TEST(FightCues, FollowsInsideTheCooldownAreNeverConfirmed) {
    struct Case {
        int gap_frames;  // frames between the first confirmation and the second follow
        int expected;
    } cases[] = {{1, 1}, {10, 1}, {26, 1}, {27, 2}, {40, 2}};
    for (const Case& c : cases) {
        Fight f;
        f.step(1.0, true);
        ASSERT_EQ(f.confirmations, 1);
        // Let go at once, wait, then follow again for a long while.
        f.steps(c.gap_frames - 1, 1.0, false);
        f.steps(90, 1.0, true);
        EXPECT_EQ(f.confirmations, c.expected) << "gap " << c.gap_frames;
    }
}

TEST(FightCues, SideChangeWhileFollowingConfirmsOnlyAfterTheCooldown) {
    {
        Fight f;
        f.steps(40, 1.0, true);
        ASSERT_EQ(f.confirmations, 1);
        f.step(-1.0, true);  // the fish turns and the player follows in the same step
        EXPECT_EQ(f.confirmations, 2);
        EXPECT_DOUBLE_EQ(f.cues.flash, 1.0 - 2.8 * DT);
        EXPECT_EQ(f.cues.key_label, "A");
    }
    {
        Fight f;
        f.steps(10, 1.0, true);
        f.step(-1.0, true);  // too soon after the first confirmation
        EXPECT_EQ(f.confirmations, 1);
        EXPECT_DOUBLE_EQ(f.cues.hold_time, DT) << "the side change restarts the hold";
        f.steps(60, -1.0, true);
        EXPECT_EQ(f.confirmations, 1);
    }
    {
        // The cooldown also runs down while the overlay is hidden.
        Fight f;
        f.step(1.0, true);
        f.s.phase = Phase::LAND;
        f.steps(27, 1.0, false);
        EXPECT_FALSE(f.cues.is_visible());
        f.s.phase = Phase::FIGHT;
        f.step(1.0, true);
        EXPECT_EQ(f.confirmations, 2);
    }
}

TEST(FightCues, DamageNumbersAreBatched) {
    Fight f;
    f.s.stamina = 0.8;
    f.step(0.0, false);
    // 0.02 points a step: the first number comes once 0.45 s of fight time have passed.
    std::vector<std::string> numbers;
    for (int i = 0; i < 60; ++i) {
        f.s.stamina -= 0.0002;
        const double clock = f.cues.damage_clock;
        f.step(0.0, false);
        if (f.cues.damage_clock != clock) {
            numbers.push_back(f.cues.damage_text);
            EXPECT_GT(f.s.fight_time - clock, FightCues::DAMAGE_GAP);
            EXPECT_DOUBLE_EQ(f.cues.damage_flash, 1.0 - 1.8 * DT);
        }
    }
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], "-0.5%");  // 27 steps' losses, shown at 28/60 s
    EXPECT_EQ(numbers[1], "-0.6%");  // the next 28 steps

    // Tiny losses wait in the batch.
    Fight g;
    g.step(0.0, false);
    g.steps(40, 0.0, false);
    g.s.stamina -= 0.0005;  // 0.05 points
    g.step(0.0, false);
    EXPECT_TRUE(g.cues.damage_text.empty());
    g.s.stamina -= 0.0005;  // now 0.1 points
    g.step(0.0, false);
    EXPECT_EQ(g.cues.damage_text, "-0.1%");

    // A rise in stamina drops what was waiting.
    Fight h;
    h.step(0.0, false);
    h.s.stamina -= 0.0008;
    h.step(0.0, false);
    EXPECT_GT(h.cues.damage_batch, 0.0);
    h.s.stamina += 0.0001;
    h.step(0.0, false);
    EXPECT_DOUBLE_EQ(h.cues.damage_batch, 0.0);
    h.steps(40, 0.0, false);
    EXPECT_TRUE(h.cues.damage_text.empty());
}

TEST(FightCues, ShownOnlyInTheFightAndClearedOutsideIt) {
    Fight f;
    f.s.tension = 0.9;
    f.s.stamina = 0.5;
    f.steps(40, 1.0, true);
    f.s.stamina = 0.45;
    f.steps(30, 1.0, true);
    EXPECT_TRUE(f.cues.danger);
    EXPECT_FALSE(f.cues.damage_text.empty());

    f.s.landing_pending = true;  // the exhausted fish is being reeled in
    f.step(1.0, true);
    EXPECT_FALSE(f.cues.is_visible());
    EXPECT_FALSE(f.cues.danger);
    EXPECT_TRUE(f.cues.warning.empty());
    EXPECT_TRUE(f.cues.damage_text.empty());
    EXPECT_DOUBLE_EQ(f.cues.damage_batch, 0.0);
    EXPECT_DOUBLE_EQ(f.cues.last_health, 0.45);
    for (Phase ph : {Phase::HOOK, Phase::LAND, Phase::RESULT, Phase::READY}) {
        f.s.landing_pending = false;
        f.s.phase = ph;
        f.step(1.0, true);
        EXPECT_FALSE(f.cues.is_visible()) << int(ph);
    }
    // A new fight (its clock starts again) gives a fresh first follow.
    f.s.phase = Phase::FIGHT;
    f.s.fight_time = 0.0;
    f.step(1.0, true);
    EXPECT_TRUE(f.cues.is_visible());
    EXPECT_EQ(f.confirmations, 2);
}

TEST(FightCues, WarningsAndCaptions) {
    struct Case {
        double windup, tension;
        Move move;
        const char* warning;
        bool release;
    } cases[] = {
        {0.4, 0.9, Move::RUN, "冲刺蓄力 · 先松线！", true},
        {0.0, 0.79, Move::RUN, "张力危险 · 松开收线！", true},
        {0.0, 0.78, Move::RUN, "鱼在猛冲 · 稳住！", false},
        {0.0, 0.3, Move::DIVE, "鱼在猛冲 · 稳住！", false},
        {0.0, 0.3, Move::TURN, "", false},
    };
    for (const Case& c : cases) {
        Fight f;
        f.s.move_windup = c.windup;
        f.s.tension = c.tension;
        f.s.move = c.move;
        f.step(0.0, false);
        EXPECT_EQ(f.cues.warning, c.warning);
        EXPECT_EQ(f.cues.release_reel, c.release);
        EXPECT_EQ(f.cues.reel_text(), c.release ? "松开 Space / 左键 · 降低张力"
                                                : "按住 Space / 左键 · 收线");
    }
    Fight f;
    f.step(0.0, false);
    EXPECT_EQ(f.cues.caption_text(), "鱼在休息 · 趁机收线");
    EXPECT_EQ(f.cues.hold_text(), "短按只调整一下 · 方向不变就长按");
    f.step(-1.0, false);
    EXPECT_EQ(f.cues.caption_text(), "按住 A 跟竿");
    f.step(1.0, false);
    EXPECT_EQ(f.cues.caption_text(), "按住 D 跟竿");
    f.steps(90, 1.0, true);
    EXPECT_EQ(f.cues.caption_text(), "✓ 跟竿成功 · 按住 D");
    EXPECT_EQ(f.cues.hold_text(), "已保持 1.5 秒 · 箭头换向后松开并换键");
}

TEST(FightCues, GuidanceRectFramesTheRing) {
    struct Case {
        bool touch, tutorial;
        double focus;
        eng::Rect2 rect;
    } cases[] = {
        {false, false, 0.0, {512.0f, 316.8f - 46.0f, 256.0f, 92.0f}},
        // The lesson's frame also holds the warning above the ring.
        {false, true, 0.0, {512.0f, 316.8f - 66.0f, 256.0f, 194.0f}},
        {false, false, 1.0, {512.0f, 525.6f - 46.0f, 256.0f, 92.0f}},
        {false, true, 0.5, {512.0f, 421.2f - 66.0f, 256.0f, 194.0f}},
        {true, false, 1.0, {512.0f, 439.2f - 46.0f, 256.0f, 92.0f}},
        {true, true, 0.0, {512.0f, 439.2f - 66.0f, 256.0f, 112.0f}},
    };
    for (const Case& c : cases) {
        FightCues cues;
        cues.set_rect(eng::Rect2(0, 0, 1280, 720));
        cues.touch = c.touch;
        cues.tutorial = c.tutorial;
        cues.focus_weight = c.focus;
        const eng::Rect2 r = cues.guidance_rect();
        EXPECT_NEAR(r.position.x, c.rect.position.x, 1e-3);
        EXPECT_NEAR(r.position.y, c.rect.position.y, 1e-3) << c.touch << c.tutorial << c.focus;
        EXPECT_NEAR(r.size.x, c.rect.size.x, 1e-3);
        EXPECT_NEAR(r.size.y, c.rect.size.y, 1e-3);
    }
    // In screen coordinates: an overlay placed lower down moves the frame with it.
    FightCues cues;
    cues.set_rect(eng::Rect2(100, 50, 1000, 600));
    const eng::Rect2 r = cues.guidance_rect();
    EXPECT_NEAR(r.position.x, 100.0f + 500.0f - 128.0f, 1e-3);
    EXPECT_NEAR(r.position.y, 50.0f + 264.0f - 46.0f, 1e-3);
}

TEST(FightCues, StandsWhereItIsPutAtTheHudsScale) {
    // Under a HUD drawn at 1.5: the frame is as large as what the cue draws.
    eng::Control hud;
    hud.set_rect(eng::Rect2(0, 0, 1280, 720));
    hud.set_scale(eng::Vec2(1.5f));
    auto* cues = hud.add_child<FightCues>();
    cues->set_rect(eng::Rect2(0, 0, 1280, 720));
    cues->tutorial = true;
    const eng::Rect2 wanted = cues->wanted_rect();
    EXPECT_NEAR(wanted.size.x, 256.0f * 1.5f, 1e-3);
    EXPECT_NEAR(wanted.size.y, 194.0f * 1.5f, 1e-3);
    EXPECT_NEAR(wanted.position.y, (316.8f - 66.0f) * 1.5f, 1e-2);
    // Put higher up: the ring and its frame go there, its wish stays where it was.
    const eng::Rect2 put(wanted.position - eng::Vec2(0.0f, 120.0f), wanted.size);
    cues->stand_at(put);
    const eng::Rect2 r = cues->guidance_rect();
    EXPECT_NEAR(r.position.x, put.position.x, 1e-2);
    EXPECT_NEAR(r.position.y, put.position.y, 1e-2);
    EXPECT_NEAR(cues->ring_center().y, 316.8f - 80.0f, 1e-2);
    EXPECT_NEAR(cues->wanted_rect().position.y, wanted.position.y, 1e-3);
}

}  // namespace
