// The fight stamina panel: the advice priority list, the quiet line outside the lesson, the
// delayed damage trail and the heading's percentage.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "fishing/fish_health_hud.h"
#include "fishing/fishing_session.h"

namespace {

using game::Finisher;
using game::FishHealthHud;
using game::FishingSession;
using game::Move;
using game::Phase;

// The step that Panel::step() hands the panel. The trail tests multiply their per-second rates by
// the same constant, so the expected values move in lockstep with the bars.
constexpr double DT = 1.0 / 60.0;

// A calm fight: no rule above the last one applies.
void calm_fight(FishingSession& s) {
    // These values keep clear of the limits the table probes: tension 0.4 is under 0.78, stamina
    // 0.6 at 30 m is far from the power chance at 10.6 m, and gear 2 gets the ordinary rod's
    // wording. The rows change a few fields on top, so moving a value here can make a different
    // rule answer in many of them.
    s.phase = Phase::FIGHT;
    s.gear = 2;
    s.cast_distance = 40.0;
    s.distance = 30.0;
    s.stamina = 0.6;
    s.tension = 0.4;
    s.integrity = 1.0;
}

struct AdviceCase {
    const char* name;
    std::function<void(FishingSession&)> setup;
    bool touch;
    const char* text;
    const char* color;
};

TEST(FishHealthHud, AdviceFollowsThePriorityList) {
    // Rows that satisfy two rules at once pin the order: tension 0.9 during an announced run must
    // still give the tension warning. Rows with near-equal numbers pin a limit: a direction match
    // of 0.36 counts as following and 0.35 does not, and the power chance holds at 10.6 m but not
    // at 10.7 m. Reordering the rules in advice() shows up here as a wrong text for the named row.
    const AdviceCase cases[] = {
        {"land power", [](FishingSession& s) { s.phase = Phase::LAND; s.finisher = Finisher::POWER; },
         false, "强力甩竿！", FishHealthHud::BASE},
        {"land lift", [](FishingSession& s) { s.phase = Phase::LAND; s.tension = 0.95; }, false,
         "提鱼出水", FishHealthHud::BASE},
        {"hook keyboard", [](FishingSession& s) { s.phase = Phase::HOOK; s.tension = 0.95; },
         false, "按住 Space / 左键收线", FishHealthHud::BASE},
        {"hook touch", [](FishingSession& s) { s.phase = Phase::HOOK; }, true, "按住右下「收线」",
         FishHealthHud::BASE},
        {"reeling in the exhausted fish", [](FishingSession& s) { s.landing_pending = true; s.tension = 0.95; },
         false, "按住收线 · 拉近至 10 米提鱼", FishHealthHud::BASE},
        {"tension high", [](FishingSession& s) { s.tension = 0.8; }, false, "张力过高 · 停止收线",
         FishHealthHud::WARNING},
        {"about to snap", [](FishingSession& s) { s.tension = 0.8; s.integrity = 0.29; }, false,
         "即将断线 · 停止收线", FishHealthHud::WARNING},
        {"tension high on slack", [](FishingSession& s) { s.tension = 0.8; s.integrity = 0.2; s.slack_time = 0.6; },
         false, "已松线 · 调低泄力，留意余线", FishHealthHud::WARNING},
        {"tension beats a run", [](FishingSession& s) { s.tension = 0.9; s.move_windup = 0.5; s.move = Move::RUN; },
         false, "张力过高 · 停止收线", FishHealthHud::WARNING},
        {"tension at the threshold is safe", [](FishingSession& s) { s.tension = 0.78; }, false,
         "按住 Space / 左键收线", FishHealthHud::BASE},
        {"line edge, ordinary rod", [](FishingSession& s) { s.line_edge_time = 0.31; s.slack_escape_distance = 12.0; },
         false, "余线将尽 · 及时收线，下次换更长的竿", FishHealthHud::WARNING},
        {"line edge, dragon rod", [](FishingSession& s) { s.gear = 3; s.line_edge_time = 0.31; }, false,
         "余线将尽 · 及时收线，抛竿留缓冲", FishHealthHud::WARNING},
        {"short escape", [](FishingSession& s) { s.slack_escape_distance = 9.8; }, false,
         "外跑 9.8 / 15 m · 收线", FishHealthHud::BASE},
        {"long escape", [](FishingSession& s) { s.slack_escape_distance = 10.5; }, false,
         "外跑 10.5 / 15 m · 收线", FishHealthHud::WARNING},
        {"escape shrinking", [](FishingSession& s) { s.slack_escape_distance = 12.0; s.slack_recovering = true; },
         false, "外跑 12.0 / 15 m ↓", FishHealthHud::GOOD},
        {"escape too small to count", [](FishingSession& s) { s.slack_escape_distance = 0.05; }, false,
         "按住 Space / 左键收线", FishHealthHud::BASE},
        {"power chance", [](FishingSession& s) { s.stamina = 0.1; s.distance = 10.6; s.move_windup = 0.4; },
         false, "强力甩竿机会 · 持续收线", FishHealthHud::CHANCE},
        {"power chance too far", [](FishingSession& s) { s.stamina = 0.1; s.distance = 10.7; }, false,
         "按住 Space / 左键收线", FishHealthHud::BASE},
        {"power roll already made", [](FishingSession& s) { s.stamina = 0.1; s.distance = 10.0; s.power_roll_done = true; },
         false, "按住 Space / 左键收线", FishHealthHud::BASE},
        {"run announced", [](FishingSession& s) { s.move_windup = 0.5; s.move = Move::RUN; s.slack_time = 0.6; },
         false, "冲刺 · 松线", FishHealthHud::BASE},
        {"dive announced", [](FishingSession& s) { s.move_windup = 0.5; s.move = Move::DIVE; }, false,
         "下潜 · 松线", FishHealthHud::BASE},
        {"run under the frontier buffer", [](FishingSession& s) { s.move_windup = 0.5; s.frontier_buffer_active = true; },
         false, "稳契缓冲 · 松线减负 25%", FishHealthHud::BASE},
        {"slack", [](FishingSession& s) { s.slack_time = 0.6; s.frontier_buffer_active = true; }, false,
         "松弛 · 收线", FishHealthHud::BASE},
        {"frontier buffer", [](FishingSession& s) { s.frontier_buffer_active = true; s.direction_match = 0.9; },
         false, "稳契缓冲 · 松线减负 25%", FishHealthHud::BUFFER},
        {"follow", [](FishingSession& s) { s.direction_match = 0.36; s.direction_hint = 1.0; }, false,
         "跟竿成功", FishHealthHud::GOOD},
        {"dragon follow", [](FishingSession& s) { s.gear = 3; s.direction_match = 0.7; s.direction_hint = -1.0; },
         false, "龙魂跟竿 · 双倍伤害", FishHealthHud::GOOD},
        {"pull to a side", [](FishingSession& s) { s.direction_match = 0.35; s.direction_hint = -1.0; }, false, "",
         FishHealthHud::BASE},
        {"nothing else", [](FishingSession&) {}, false, "按住 Space / 左键收线", FishHealthHud::BASE},
        {"nothing else, touch", [](FishingSession&) {}, true, "按住右下「收线」", FishHealthHud::BASE},
    };
    for (const auto& c : cases) {
        FishingSession s(7);
        calm_fight(s);
        c.setup(s);
        // The last argument is the key name that the keyboard wording shows, as in "按住 Space /
        // 左键收线"; the touch wording leaves it out.
        const FishHealthHud::Advice a = FishHealthHud::advice(s, c.touch, "Space");
        EXPECT_EQ(a.text, c.text) << c.name;
        EXPECT_STREQ(a.color, c.color) << c.name;
    }
}

// A session and a panel that live together for a whole test, so the trail, its delay and the
// colour count carry over from one step to the next.
struct Panel {
    FishingSession s{11};
    FishHealthHud hud;
    Panel() { calm_fight(s); }
    // Nothing here ticks the session: its fields change where a test writes them, and the panel
    // sees the change at the next step.
    void step() { hud.update_state(s, DT); }
};

struct QuietCase {
    const char* name;
    std::function<void(FishingSession&)> setup;
    const char* text;  // "" = the line hides
    const char* color;
};

TEST(FishHealthHud, OutsideTheLessonOnlyTheEdgeAndLongEscapesSpeak) {
    // The escape line starts at 9.8 m, and the line's edge wins over it even at 12 m. The text
    // drops the order to reel in that the lesson adds. The colour still follows the priority list
    // for the same state: an escape of 9.8 m under tension 0.9 shows the escape text in the
    // tension rule's WARNING, and the line's edge in HOOK takes that phase's BASE.
    const QuietCase cases[] = {
        {"calm fight", [](FishingSession&) {}, "", nullptr},
        {"escape 9.75", [](FishingSession& s) { s.slack_escape_distance = 9.75; }, "", nullptr},
        {"escape 9.8", [](FishingSession& s) { s.slack_escape_distance = 9.8; }, "外跑 9.8 / 15 m",
         FishHealthHud::BASE},
        {"escape 10.5", [](FishingSession& s) { s.slack_escape_distance = 10.5; }, "外跑 10.5 / 15 m",
         FishHealthHud::WARNING},
        {"escape shrinking", [](FishingSession& s) { s.slack_escape_distance = 11.0; s.slack_recovering = true; },
         "外跑 11.0 / 15 m", FishHealthHud::GOOD},
        {"escape under high tension", [](FishingSession& s) { s.slack_escape_distance = 9.8; s.tension = 0.9; },
         "外跑 9.8 / 15 m", FishHealthHud::WARNING},
        {"line edge", [](FishingSession& s) { s.line_edge_time = 0.4; s.slack_escape_distance = 12.0; },
         "余线将尽", FishHealthHud::WARNING},
        {"hook", [](FishingSession& s) { s.phase = Phase::HOOK; }, "", nullptr},
        {"land", [](FishingSession& s) { s.phase = Phase::LAND; s.slack_escape_distance = 5.0; }, "", nullptr},
        {"hook at the line's edge", [](FishingSession& s) { s.phase = Phase::HOOK; s.line_edge_time = 0.4; },
         "余线将尽", FishHealthHud::BASE},
        {"land after a long escape", [](FishingSession& s) { s.phase = Phase::LAND; s.slack_escape_distance = 10.0; },
         "外跑 10.0 / 15 m", FishHealthHud::BASE},
    };
    for (const auto& c : cases) {
        Panel p;
        c.setup(p.s);
        p.step();
        ASSERT_TRUE(p.hud.is_visible()) << c.name;
        // tutorial keeps its default here, and without the lesson the tension line stays hidden
        // even in a fight.
        EXPECT_FALSE(p.hud.tension_damage->is_visible()) << c.name;
        const bool shown = std::string(c.text).size() > 0;
        EXPECT_EQ(p.hud.hint->is_visible(), shown) << c.name;
        // The hidden rows have no text or colour to compare, so their null colour never gets to
        // Color::hex().
        if (!shown) continue;
        EXPECT_EQ(p.hud.hint->text(), c.text) << c.name;
        EXPECT_EQ(p.hud.hint->get_theme_color("font_color"), eng::Color::hex(c.color)) << c.name;
    }
}

TEST(FishHealthHud, LessonShowsTheFullAdviceAndTheTensionLine) {
    Panel p;
    p.hud.tutorial = true;
    // 0.504 prints as 50 %, so this line does not round up as the heading does; reel level 1
    // prints as 2 because the display counts from one.
    p.s.tension = 0.504;
    p.s.line_reel_level = 1;
    p.s.direction_hint = 1.0;  // pulls to a side: the advice is empty but the line stays
    p.step();
    EXPECT_TRUE(p.hud.hint->is_visible());
    EXPECT_EQ(p.hud.hint->text(), "");
    ASSERT_TRUE(p.hud.tension_damage->is_visible());
    // The session's own functions supply the factors, so the test pins which three are multiplied
    // and how the product is printed, not their values.
    const double mult = p.s.tension_damage_multiplier() * p.s.line_damage_multiplier() *
                        p.s.follow_damage_multiplier();
    char want[96];
    std::snprintf(want, sizeof want, "张力 50%% · 线轮 2 · 伤害 ×%.2f", mult);
    EXPECT_EQ(p.hud.tension_damage->text(), want);
    EXPECT_EQ(p.hud.tension_damage->get_theme_color("font_color"), eng::Color::hex(FishHealthHud::CALM));

    p.s.tension = 0.9;
    p.step();
    EXPECT_EQ(p.hud.hint->text(), "张力过高 · 停止收线");
    EXPECT_EQ(p.hud.tension_damage->get_theme_color("font_color"), eng::Color::hex(FishHealthHud::WARNING));
    // The count is taken after the colours have settled; a second step with the same state must
    // leave it alone.
    const int writes = p.hud.color_writes();
    p.step();
    EXPECT_EQ(p.hud.color_writes(), writes) << "unchanged colours are not rewritten";

    // The tension line belongs to the fight only.
    p.s.phase = Phase::HOOK;
    // Tension is still 0.9 here, yet the hint is the hook text, because the phase rules come
    // before the tension rules.
    p.step();
    EXPECT_FALSE(p.hud.tension_damage->is_visible());
    EXPECT_EQ(p.hud.hint->text(), "按住 Space / 左键收线");
}

TEST(FishHealthHud, ShownOnlyWhileAFishIsOnTheLine) {
    for (Phase ph : {Phase::READY, Phase::CHARGE, Phase::CAST, Phase::WAIT, Phase::NIBBLE,
                     Phase::BITE, Phase::HOOK, Phase::FIGHT, Phase::LAND, Phase::RESULT,
                     Phase::RECALL, Phase::INTRO}) {
        Panel p;
        p.s.phase = ph;
        p.step();
        const bool want = ph == Phase::HOOK || ph == Phase::FIGHT || ph == Phase::LAND;
        EXPECT_EQ(p.hud.is_visible(), want) << int(ph);
    }
}

TEST(FishHealthHud, HeadingRoundsTheStaminaUp) {
    // Rounding up keeps a fish with a trace of stamina left from reading 0 %: 0.001 gives 1 %,
    // 0.5701 gives 58 %, while 0.57 stays at 57 %. A stamina below zero counts as zero.
    struct Row {
        double stamina;
        bool shiny;
        const char* text;
    } rows[] = {{1.0, false, "鱼 · 100%"},     {0.001, false, "鱼 · 1%"}, {0.0, false, "鱼 · 0%"},
                {-0.2, false, "鱼 · 0%"},      {0.57, false, "鱼 · 57%"}, {0.5701, false, "鱼 · 58%"},
                {0.42, true, "✦ 炫彩鱼 · 42%"}};
    for (const Row& r : rows) {
        Panel p;
        p.s.stamina = r.stamina;
        p.s.shiny = r.shiny;
        p.step();
        EXPECT_EQ(p.hud.heading->text(), r.text) << r.stamina;
        // The bar takes the clamped stamina unrounded, so 0.5701 stays 0.5701 under a heading of
        // 58 %.
        EXPECT_DOUBLE_EQ(p.hud.health->value(), std::clamp(r.stamina, 0.0, 1.0));
    }
}

TEST(FishHealthHud, TrailCreepsUnderSteadyDamageThenCatchesUp) {
    Panel p;
    p.s.stamina = 1.0;
    p.step();
    // Steady damage: 0.5 % a step for a second.
    double trail = 1.0;
    // Stamina drops 0.3 over the second while the trail creeps 0.14, so they end near 0.70 and
    // 0.86. The second is far longer than the 0.22 s delay, so the trail holds to the slow rate
    // throughout only if each new loss restarts the delay.
    for (int i = 0; i < 60; ++i) {
        p.s.stamina -= 0.005;
        p.step();
        trail -= 0.14 * DT;
        ASSERT_NEAR(p.hud.damage->value(), trail, 1e-9) << i;
        ASSERT_NEAR(p.hud.health->value(), p.s.stamina, 1e-12);
    }
    // No more loss: it still creeps until 0.22 s have run down, then falls at 0.65 a second.
    for (int i = 0; i < 12; ++i) {
        p.step();
        trail -= 0.14 * DT;
        EXPECT_NEAR(p.hud.damage->value(), trail, 1e-9) << i;
        EXPECT_GT(p.hud.damage_delay, 0.0);
    }
    // The step with the last loss already ran the delay down once, so after the 12 quiet steps
    // 0.22 - 13/60 = 0.003 s was left. This step uses it up, and the fast rate applies to the
    // whole step: the trail goes from about 0.832 to 0.821.
    p.step();
    EXPECT_EQ(p.hud.damage_delay, 0.0);
    trail -= 0.65 * DT;
    EXPECT_NEAR(p.hud.damage->value(), trail, 1e-9);
    // It never falls below the stamina.
    for (int i = 0; i < 200; ++i) p.step();
    EXPECT_DOUBLE_EQ(p.hud.damage->value(), p.s.stamina);
}

TEST(FishHealthHud, TrailNeverBelowARisingStaminaAndResetRefills) {
    Panel p;
    p.s.stamina = 0.5;
    p.step();
    EXPECT_GT(p.hud.damage->value(), 0.5);  // the big first loss is still trailing
    for (int i = 0; i < 120; ++i) p.step();
    EXPECT_DOUBLE_EQ(p.hud.damage->value(), 0.5);
    for (int i = 0; i < 30; ++i) {
        // The trail now sits on the fill, so a gain would lift the fill past it unless the trail
        // is raised along.
        p.s.stamina += 0.01 * DT;  // a resting fish regains stamina
        p.step();
        EXPECT_GE(p.hud.damage->value(), p.hud.health->value());
    }
    p.hud.reset();
    EXPECT_DOUBLE_EQ(p.hud.health->value(), 1.0);
    EXPECT_DOUBLE_EQ(p.hud.damage->value(), 1.0);
    // The previous stamina and the delay go back too; a delay left from the last fish would carry
    // into the next fight.
    EXPECT_DOUBLE_EQ(p.hud.last_health, 1.0);
    EXPECT_DOUBLE_EQ(p.hud.damage_delay, 0.0);

    // A fresh hook after the reset: full bars and 100 % in HOOK, as in FIGHT.
    for (Phase ph : {Phase::HOOK, Phase::FIGHT}) {
        p.hud.reset();
        p.s.phase = ph;
        p.s.stamina = 1.0;
        p.step();
        EXPECT_EQ(p.hud.heading->text(), "鱼 · 100%");
        EXPECT_DOUBLE_EQ(p.hud.health->value(), 1.0);
        EXPECT_DOUBLE_EQ(p.hud.damage->value(), 1.0);
    }
}

}  // namespace
