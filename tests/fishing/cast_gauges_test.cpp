// The bite alert's countdown and pop-in, the depth readout's buttons and visibility, and the
// distance gauge's easing, captions and colours.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "fishing/cast_gauges.h"
#include "fishing/fishing_session.h"
#include "engine/ui/font.h"
#include "shell/trade_art.h"

namespace {

using game::BiteCue;
using game::CastDepthHud;
using game::CastDistanceHud;
using game::FishingSession;
using game::Phase;

// One fixed step. Durations below are counted in these: 96 steps are 1.6 s and 300 are 5 s.
constexpr double DT = 1.0 / 60.0;

TEST(BiteCue, CountdownRunsOutWhenTheBiteIsLost) {
    FishingSession s(3);
    BiteCue cue;
    s.change(Phase::WAIT);
    cue.update_state(s, DT);
    EXPECT_FALSE(cue.is_visible());
    s.change(Phase::BITE);
    cue.update_state(s, DT);
    ASSERT_TRUE(cue.is_visible());
    EXPECT_DOUBLE_EQ(cue.remaining, 1.0);
    EXPECT_DOUBLE_EQ(cue.age, 0.0);
    EXPECT_EQ(cue.caption->text(), "鱼咬钩！\nSpace / 左键扬竿");
    int steps = 0;
    // The session ticks first and the cue then reads it, so the cue shows the state after the
    // step. On the step that loses the bite the loop leaves before the countdown checks, which
    // hold only during the bite.
    while (s.phase == Phase::BITE) {
        s.tick(DT);
        cue.update_state(s, DT);
        ++steps;
        if (s.phase != Phase::BITE) break;
        // The ring empties evenly over 1.6 s, or 96 steps, so step 48 leaves one half.
        EXPECT_NEAR(cue.remaining, 1.0 - steps / 96.0, 1e-9) << steps;
        if (steps == 96) {
            EXPECT_EQ(cue.remaining, 0.0) << "empty at 1.6 s, the bite's last step";
            // At zero the sweep keeps a floor of a thousandth of a full turn instead of vanishing.
            EXPECT_NEAR(cue.ring_sweep(), 0.001 * 2.0 * M_PI, 1e-6);
        }
    }
    EXPECT_EQ(steps, 97) << "the session gives the bite up on the next step";
    EXPECT_EQ(s.phase, Phase::RESULT);
    EXPECT_FALSE(cue.is_visible());
}

TEST(BiteCue, PopsInThenPulses) {
    FishingSession s(3);
    BiteCue cue;
    s.change(Phase::BITE);
    cue.update_state(s, DT);
    EXPECT_NEAR(cue.emblem_scale(), 0.65, 1e-12);
    // Each row is an age and the pop-in scale without the pulse. The scale grows from 0.65 to 1
    // over 0.16 s, then stays. At 0.08 s it is 0.825, and the pulse 1 + 0.045 sin(0.72) brings it
    // to about 0.849.
    const double rows[][2] = {{0.08, 0.65 + 0.35 * 0.5}, {0.16, 1.0}, {0.5, 1.0}};
    for (const auto& r : rows) {
        // The age is set directly, with no update in between, so emblem_scale() is tested as a
        // function of age alone.
        cue.age = r[0];
        EXPECT_NEAR(cue.emblem_scale(), r[1] * (1.0 + 0.045 * std::sin(9.0 * r[0])), 1e-9);
    }
    // A new phase restarts the age; the same phase keeps counting.
    cue.age = 0.0;
    cue.update_state(s, DT);
    EXPECT_NEAR(cue.age, DT, 1e-12);
    // Leaving BITE both hides the cue and resets its age, so the next bite pops in from the start.
    s.change(Phase::HOOK);
    cue.update_state(s, DT);
    EXPECT_DOUBLE_EQ(cue.age, 0.0);
    EXPECT_FALSE(cue.is_visible());

    BiteCue touch_cue;
    // The touch flag is set before the first update, and the caption then names the on-screen
    // button instead of the key and mouse button.
    touch_cue.touch = true;
    s.change(Phase::BITE);
    touch_cue.update_state(s, DT);
    EXPECT_EQ(touch_cue.caption->text(), "鱼咬钩！\n点右下「扬竿」");
}

TEST(CastDepthHud, ButtonsStepTheDepthOnlyWhileAiming) {
    // A press moves the depth by 0.1 m and clamps it to 0.5 to 3.0 m: 2.95 + 0.1 becomes 3.0, and
    // 0.56 - 0.1 becomes 0.5. In WAIT and FIGHT the buttons are hidden, and a press sent to them
    // anyway must leave the depth alone.
    struct Case {
        Phase phase;
        double depth;
        bool deeper;
        double after;
        bool buttons;
    } cases[] = {
        {Phase::READY, 1.2, true, 1.3, true},   {Phase::READY, 1.2, false, 1.1, true},
        {Phase::CHARGE, 2.95, true, 3.0, true}, {Phase::CHARGE, 3.0, true, 3.0, true},
        {Phase::READY, 0.5, false, 0.5, true},  {Phase::READY, 0.56, false, 0.5, true},
        {Phase::WAIT, 1.2, true, 1.2, false},   {Phase::FIGHT, 1.2, false, 1.2, false},
    };
    for (const Case& c : cases) {
        FishingSession s(1);
        CastDepthHud hud;
        // The HUD holds a plain pointer to the session, so the session is declared first and is
        // destroyed last.
        hud.session = &s;
        s.phase = c.phase;
        s.depth = c.depth;
        // The phase and depth were written straight into the session; the buttons follow them once
        // refresh() has run.
        hud.refresh();
        EXPECT_TRUE(hud.is_visible());
        EXPECT_EQ(hud.shallower->is_visible(), c.buttons);
        EXPECT_EQ(hud.deeper->is_visible(), c.buttons);
        (c.deeper ? hud.deeper : hud.shallower)->press();
        EXPECT_NEAR(s.depth, c.after, 1e-12) << int(c.phase) << " " << c.depth;
        EXPECT_EQ(hud.shallower->tooltip_text(), "调节钓深 · 滚轮 / 键盘 ± · Tab 显示光标");
    }
}

TEST(CastDepthHud, VisibilityAndRedraws) {
    FishingSession s(1);
    CastDepthHud hud;
    hud.refresh();  // no session: nothing happens
    EXPECT_EQ(hud.redraws(), 0);
    hud.session = &s;
    EXPECT_EQ(hud.custom_minimum_size(), eng::Vec2(234.0f, 54.0f));
    for (Phase ph : {Phase::INTRO, Phase::RESULT}) {
        s.phase = ph;
        hud.refresh();
        EXPECT_FALSE(hud.is_visible());
    }
    s.phase = Phase::READY;
    hud.refresh();
    EXPECT_TRUE(hud.is_visible());
    EXPECT_EQ(hud.depth_text(), "钓深 1.2 m");
    // Redraws are compared with this baseline, so the test does not depend on how many the earlier
    // refreshes caused.
    const int drawn = hud.redraws();
    hud.refresh();
    hud.refresh();
    EXPECT_EQ(hud.redraws(), drawn) << "unchanged depth and state draw nothing new";
    s.phase = Phase::CHARGE;  // still ready
    hud.refresh();
    EXPECT_EQ(hud.redraws(), drawn);
    hud.deeper->press();
    hud.refresh();
    // The press and the refresh after it cost a single redraw between them, though both deal with
    // the new depth.
    EXPECT_EQ(hud.redraws(), drawn + 1);
    EXPECT_EQ(hud.depth_text(), "钓深 1.3 m");
    s.phase = Phase::WAIT;
    hud.refresh();
    // The depth is still 1.3 m here. The extra redraw comes from losing the ready state, which is
    // part of what is drawn.
    EXPECT_EQ(hud.redraws(), drawn + 2);
    EXPECT_FALSE(hud.ready_state());

    // Touch: no buttons, hidden in READY, the depth shown from CHARGE on.
    eng::SceneTree tree;
    tree.set_scene_now(std::make_unique<eng::Control>("Hud"));
    auto owned = std::make_unique<CastDepthHud>();
    owned->touch = true;
    owned->session = &s;
    // The reference is taken before ownership moves into the tree, since owned is null afterwards.
    // The session was declared before the tree and so outlives the HUD that points at it.
    CastDepthHud& touch_hud = *owned;
    tree.current_scene()->add_child(std::move(owned));
    EXPECT_EQ(touch_hud.custom_minimum_size(), eng::Vec2(194.0f, 36.0f));
    struct Row {
        Phase phase;
        bool shown;
    } rows[] = {{Phase::READY, false}, {Phase::CHARGE, true}, {Phase::WAIT, true},
                {Phase::FIGHT, true},  {Phase::RESULT, false}};
    for (const Row& r : rows) {
        s.phase = r.phase;
        touch_hud.refresh();
        EXPECT_EQ(touch_hud.is_visible(), r.shown) << int(r.phase);
        EXPECT_FALSE(touch_hud.shallower->is_visible());
        EXPECT_FALSE(touch_hud.deeper->is_visible());
    }
}

// Pairs a session with one gauge. The gauge remembers its last distance and phase between frames,
// so tests that need a clean start build a new Gauge.
struct Gauge {
    FishingSession s{9};
    CastDistanceHud hud;
    void frame(double float_distance = 0.0, double dt = DT) { hud.advance(s, float_distance, dt); }
};

TEST(CastDistanceHud, CaptionsAndTextsByPhase) {
    struct Case {
        // Gears 0, 1 and 2 stand for 25, 50 and 75 m of line. In CAST the figure is the float's
        // distance, 7.34 shown as 7.3, and not the session's 30 m.
        Phase phase;
        int gear;
        double power, distance, float_distance;
        const char* text;  // after one frame from a fresh gauge (READY and CAST jump)
    } cases[] = {
        {Phase::READY, 0, 0.5, 0.0, 0.0, "线长  25 m"},
        {Phase::READY, 2, 1.0, 0.0, 0.0, "线长  75 m"},
        {Phase::CAST, 1, 0.0, 30.0, 7.34, "出线  7.3 / 50 m"},
    };
    for (const Case& c : cases) {
        Gauge g;
        g.s.phase = c.phase;
        g.s.gear = c.gear;
        g.s.power = c.power;
        g.s.distance = c.distance;
        g.frame(c.float_distance);
        EXPECT_EQ(g.hud.text(), c.text);
    }
    // In READY the track shows the predicted cast while the text shows the capacity.
    Gauge g;
    g.s.power = 0.5;  // 6 + 19 × 0.5 = 15.5 m of 25
    g.frame();
    EXPECT_NEAR(g.hud.displayed_distance, 15.5, 1e-9);
    // The fill is the displayed distance over the line's capacity, here 15.5 / 25 = 0.62.
    EXPECT_NEAR(g.hud.fill(), 15.5 / 25.0, 1e-9);
    EXPECT_EQ(g.hud.caption, "线长");

    struct Later {
        Phase phase;
        const char* caption;
    } later[] = {{Phase::CHARGE, "预计"}, {Phase::WAIT, "出线"}, {Phase::NIBBLE, "出线"},
                 {Phase::BITE, "出线"},   {Phase::RECALL, "出线"}, {Phase::HOOK, "距鱼"},
                 {Phase::FIGHT, "距鱼"},  {Phase::LAND, "距鱼"}};
    // The phases run one after another on the same gauge, so this also covers captions changing in
    // place.
    for (const Later& l : later) {
        g.s.phase = l.phase;
        g.frame();
        EXPECT_TRUE(g.hud.is_visible());
        EXPECT_EQ(g.hud.caption, l.caption);
        // rfind with position 0 can match only at the start, so a result of 0 means the text
        // begins with the caption.
        EXPECT_EQ(g.hud.text().rfind(l.caption, 0), 0u);
        EXPECT_NE(g.hud.text().find(" / 25 m"), std::string::npos);
    }
    for (Phase ph : {Phase::INTRO, Phase::RESULT}) {
        g.s.phase = ph;
        g.frame();
        EXPECT_FALSE(g.hud.is_visible());
    }
}

TEST(CastDistanceHud, EasesExceptWhereItRestarts) {
    Gauge g;
    g.s.power = 1.0;
    g.frame();  // READY: jumps to 25
    g.s.phase = Phase::CHARGE;
    g.s.power = 0.0;  // the predicted distance falls to 6
    g.frame();
    // The share of the remaining gap closed in one frame, about 0.208 at 1/60 s. From 25 towards 6
    // the first frame therefore reaches about 21.05.
    const double k = 1.0 - std::exp(-14.0 * DT);
    EXPECT_NEAR(g.hud.displayed_distance, 25.0 + (6.0 - 25.0) * k, 1e-9);
    // Entering CAST it jumps to the float instead of easing from the last value.
    g.s.phase = Phase::CAST;
    g.frame(1.5);
    EXPECT_DOUBLE_EQ(g.hud.displayed_distance, 1.5);
    g.frame(2.5);
    EXPECT_NEAR(g.hud.displayed_distance, 1.5 + 1.0 * k, 1e-9);
    // WAIT follows the session's line distance, eased.
    g.s.phase = Phase::WAIT;
    g.s.distance = 20.0;
    const double before = g.hud.displayed_distance;
    // A longer frame closes more of the gap: at 0.05 s the share is about 0.503. The exponential
    // form keeps the easing speed the same at any frame rate.
    g.frame(0.0, 0.05);
    EXPECT_NEAR(g.hud.displayed_distance, before + (20.0 - before) * (1.0 - std::exp(-14.0 * 0.05)), 1e-9);
    // Five seconds shrink the gap by a factor of e to the power -70, so the gauge has arrived for
    // any practical purpose.
    for (int i = 0; i < 300; ++i) g.frame();
    EXPECT_NEAR(g.hud.displayed_distance, 20.0, 1e-6);
    EXPECT_EQ(g.hud.text(), "出线  20.0 / 25 m");
    // The text is kept while its figures stand: a new line length still shows at once.
    g.hud.displayed_distance = 20.0;
    g.frame();
    // Only the capacity changes here while the distance stands still, so a cached text that
    // watched the distance alone would go on showing 25 m.
    g.s.gear = 1;
    g.frame();
    EXPECT_EQ(g.hud.text(), "出线  20.0 / 50 m");
    g.s.distance = 20.26;
    for (int i = 0; i < 300; ++i) g.frame();
    EXPECT_EQ(g.hud.text(), "出线  20.3 / 50 m");
    // A zero frame time neither divides by zero nor moves anything.
    g.frame(0.0, 0.0);
    EXPECT_TRUE(std::isfinite(g.hud.motion));
}

TEST(CastDistanceHud, ColoursForIncomingLineAndTheLineEnd) {
    Gauge g;
    g.s.gear = 1;  // 50 m of line
    g.s.phase = Phase::FIGHT;
    g.s.distance = 40.0;
    // The gauge has to settle at 40 m first. While it is still moving its colour may be blended,
    // and plain gold could not be expected.
    for (int i = 0; i < 200; ++i) g.frame();
    EXPECT_EQ(g.hud.color(), eng::Color::hex(CastDistanceHud::GOLD));
    // The fish is reeled in quickly: the gauge turns greenish.
    for (int i = 0; i < 30; ++i) {
        g.s.distance -= 0.25;  // 15 m/s
        g.frame();
    }
    // Negative motion means line coming in. Its size is the weight of the blend from gold to
    // green, so -0.5 would lie halfway between them.
    EXPECT_LT(g.hud.motion, -0.5);
    const eng::Color c = g.hud.color();
    const eng::Color gold = eng::Color::hex(CastDistanceHud::GOLD);
    const eng::Color green = eng::Color::hex(CastDistanceHud::INCOMING);
    EXPECT_NEAR(c.g, gold.g + (green.g - gold.g) * float(-g.hud.motion), 1e-4);
    EXPECT_LT(c.r, gold.r);
    // Out near the end of the line.
    struct Row {
        double distance;
        // With 50 m of line the warning starts at 49.5 m, that value included; 49.4 m is still
        // outside it.
        bool warn;
    } rows[] = {{49.4, false}, {49.5, true}, {50.0, true}};
    for (const Row& r : rows) {
        g.s.distance = r.distance;
        // Two seconds at each distance let the easing and the motion left from the previous row
        // die down before the colour is read.
        for (int i = 0; i < 120; ++i) g.frame();
        EXPECT_EQ(g.hud.color() == eng::Color::hex(CastDistanceHud::WARNING), r.warn) << r.distance;
    }
    // The line is still out at 50 m, so the phase alone accounts for the warning colour going
    // away.
    g.s.phase = Phase::WAIT;  // only in the fight
    g.frame();
    EXPECT_FALSE(g.hud.color() == eng::Color::hex(CastDistanceHud::WARNING));
}

}  // namespace

namespace {

// Every character the gauges can show has a glyph in the shared theme's font (no tofu boxes).
TEST(FishingGauges, EveryCharacterOfTheirTextsHasAGlyph) {
    // The list is kept by hand: a text added to a gauge is covered only once it is added here too.
    // Captions and digits that are combined at run time are packed into one string, since just
    // their characters matter.
    const char* texts[] = {
        "鱼咬钩！\n点右下「扬竿」", "Space / 左键扬竿", "−+", "调节钓深 · 滚轮 / 键盘 ± · Tab 显示光标",
        "钓深 1.2 m", "滚轮 / ± 调钓深", "线长预计出线距鱼  0123456789./ m",
        "✦ 炫彩鱼 · 100%", "强力甩竿！提鱼出水", "按住右下「收线」", "按住收线 · 拉近至 10 米提鱼",
        "即将断线 · 停止收线张力过高", "已松线 · 调低泄力，留意余线", "余线将尽 · 及时收线，下次换更长的竿",
        "余线将尽 · 及时收线，抛竿留缓冲", "外跑 9.8 / 15 m · 收线 ↓", "强力甩竿机会 · 持续收线",
        "稳契缓冲 · 松线减负 25%", "下潜 · 松线冲刺", "松弛 · 收线", "龙魂跟竿 · 双倍伤害跟竿成功",
        "张力 50% · 线轮 2 · 伤害 ×1.25", "冲刺蓄力 · 先松线！", "张力危险 · 松开收线！",
        "鱼在猛冲 · 稳住！", "按住 A 跟竿", "鱼在休息 · 趁机收线", "✓ 跟竿成功 · 按住 D",
        "松开 Space / 左键 · 降低张力", "按住 Space / 左键 · 收线", "短按只调整一下 · 方向不变就长按",
        "已保持 1.5 秒 · 箭头换向后松开并换键", "-0.5%"};
    auto font = game::TradeArt::theme()->default_font;
    // An assertion, because the loop below dereferences the font.
    ASSERT_TRUE(font);
    for (const char* t : texts) {
        const std::string s(t);
        // The loop has no increment of its own: utf8_next moves i past the character it decodes,
        // which may be several bytes long.
        for (size_t i = 0; i < s.size();) {
            const char32_t cp = eng::utf8_next(s, i);
            // Line breaks and spaces show no shape, so they are not required to have a glyph.
            if (cp == '\n' || cp == ' ') continue;
            // An expectation rather than an assertion, so one run lists all missing characters
            // with their code points.
            EXPECT_TRUE(font->has_glyph(cp)) << t << " U+" << std::hex << uint32_t(cp);
        }
    }
}

}  // namespace
