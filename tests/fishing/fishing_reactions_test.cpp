// The view's reactions: the catch rules the world root asks about, the break popup's cause
// line, the journal, what each phase shows and hides, the popup, the catch decision and the
// shark strike.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/format.h"
#include "engine/scene/particles3d.h"
#include "engine/ui/all.h"
#include "fishing/catch_showcase.h"
#include "fishing/fishing_action_icon.h"
#include "studio_fixture.h"

using namespace studio_test;

namespace {

// Stands in for the world that the catch rules question. A test sets the commission, the marker
// and the held count; the other answers are fixed and neutral, with no advice, no block and no
// restriction, so they cannot affect a result.
struct FakeAdvice : CastAdviceWorld {
    // Starts as an empty object, not null, so a test that sets no commission still hands out a
    // value with no keys in it.
    nlohmann::json quest = nlohmann::json::object();
    nlohmann::json marker = nlohmann::json::object();
    // Returned by owned() whatever is asked for, so a row states how many of the wanted fish are
    // held without building an inventory.
    int held = 0;
    nlohmann::json island_quest() const override { return quest; }
    nlohmann::json volume_two_marker() const override { return marker; }
    // The order is the same whether or not one is pending; the marker alone tells the rules if it
    // counts.
    nlohmann::json volume_two_request() const override {
        return {{"kind", "fish"}, {"species", "anthias"}, {"amount", 2}};
    }
    int owned(const nlohmann::json&) const override { return held; }
    std::optional<Advice> cast_advice(const nlohmann::json&) const override { return std::nullopt; }
    std::string cast_block_reason(const nlohmann::json&, const CastContext&) const override { return ""; }
    CastContext fishing_cast_context() const override { return {}; }
    std::string fishing_restriction(const glm::vec3&) const override { return ""; }
};

// A catch record with fixed size and weight, so the rows differ by species and shininess alone.
nlohmann::json caught(const char* id, bool shiny = false) {
    return {{"uid", "x"}, {"species", id}, {"shiny", shiny}, {"length", 20.0}, {"weight", 0.5}};
}

// Advances the tweens alone in ticks of 1/60 s. The session and the view are not stepped, so a
// popup can fade while the phase and the event timer stand still.
void run_tweens(Studio& s, double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) eng::Tween::process_all(&s.tree, 1.0 / 60.0);
}

}  // namespace

// Each row asks three questions about one fish: does it count for the commission, does it count
// for the second volume's order, and which badge does it get. Both rules may hold at once, but
// there is one badge.
TEST(FishingReactions, QuestAndVolumeTwoCatchRules) {
    struct Case {
        const char* name;
        bool hosted;
        nlohmann::json quest;
        int held;
        nlohmann::json marker;
        nlohmann::json fish;
        bool quest_catch;
        bool volume_two;
        const char* badge_head;  // first line of the badge, "" for none
    };
    // Three are wanted, so holding 2 leaves the commission open and the next anthias counts, while
    // holding 3 fills it and the same fish does not.
    const nlohmann::json fish_order = {{"kind", "fish"}, {"species", "anthias"}, {"amount", 3}};
    // Any content marks the order as pending. Rows without one pass {}, which is a null JSON value
    // and not an empty object, so the rules must read null as no order.
    const nlohmann::json pending = {{"island", 2}};
    const std::vector<Case> cases = {
        {"standalone never", false, fish_order, 0, pending, caught("anthias"), false, false, ""},
        {"commission short of its amount", true, fish_order, 2, {}, caught("anthias"), true, false,
         "钓到悬赏目标鱼！"},
        {"commission already filled", true, fish_order, 3, {}, caught("anthias"), false, false, ""},
        {"another species", true, fish_order, 0, {}, caught("clownfish"), false, false, ""},
        {"not a fish commission", true, {{"kind", "cargo"}, {"species", "anthias"}}, 0, {},
         caught("anthias"), false, false, ""},
        {"no amount asks for one", true, {{"kind", "fish"}, {"species", "anthias"}}, 0, {},
         caught("anthias"), true, false, "钓到悬赏目标鱼！"},
        {"second volume order wins the badge", true, fish_order, 0, pending, caught("anthias"), true,
         true, "钓到vu的任务鱼！"},
        {"second volume wants no shiny", true, {}, 0, pending, caught("anthias", true), false, false, ""},
        {"second volume wants anthias only", true, {}, 0, pending, caught("clownfish"), false, false, ""},
        {"no pending order", true, {}, 0, {}, caught("anthias"), false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio s;
        FakeAdvice advice;
        advice.quest = c.quest;
        advice.held = c.held;
        advice.marker = c.marker;
        // Connected before hosted() or standalone() sets the view up, so the advice is there from
        // the view's first moment.
        s.host.advice = &advice;
        if (c.hosted) s.hosted();
        else s.standalone();
        FishingStudio& v = *s.view;
        // A commission without an amount counts as one: with 0 held the fish is wanted, as the row
        // "no amount asks for one" expects.
        EXPECT_EQ(v.is_quest_catch(c.fish), c.quest_catch);
        EXPECT_EQ(v.is_volume_two_catch(c.fish), c.volume_two);
        std::string badge = v.quest_badge_text(c.fish);
        // Both kinds of badge share their second line, so the table keeps only the first. When
        // both rules hold, the second volume's text is the one shown.
        if (*c.badge_head == '\0') { EXPECT_EQ(badge, ""); }
        else EXPECT_EQ(badge, std::string(c.badge_head) + "\n选择入护计入任务 · 放流不计入");
    }
}

TEST(FishingReactions, TeachingOnlyInTheHostedLesson) {
    Studio standalone;
    // The flag is on before the view is set up and the answer is still no, so the lesson alone is
    // not enough without a host.
    standalone.host.lesson = true;
    standalone.standalone();
    EXPECT_FALSE(standalone.view->teaching_active());
    Studio hosted;
    hosted.hosted();
    EXPECT_FALSE(hosted.view->teaching_active());
    // Switched on after the setup with no step in between: teaching_active() has to ask the host
    // at each call, as a copy taken earlier would still say no.
    hosted.host.lesson = true;
    EXPECT_TRUE(hosted.view->teaching_active());
}

// The text comes from the stored cause and the owned gear level, so the rows write both fields and
// need no fight or phase change.
TEST(FishingReactions, SnapDetailByCause) {
    Studio s;
    s.standalone();
    FishingStudio& v = *s.view;
    struct Case {
        const char* reason;
        int owned;
        std::string first_line;  // empty: the shark's whole text
    };
    // An empty cause falls back to the text for a line that ran out. The shark's text stays the
    // same for both gear levels tried.
    const std::vector<Case> cases = {
        {"高张力", 0, "高张力耗尽耐受 · 危险时先松开收线"},
        {"松线外跑", 1, "松线外跑 15 m · 安全张力时及时收线"},
        {"余线耗尽", 2, "余线耗尽 · 抛竿留余线，及早收近鱼"},
        {"", 3, "余线耗尽 · 抛竿留余线，及早收近鱼"},
        {"大白鲨", 0, ""},
        {"大白鲨", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        v.session.break_reason = c.reason;
        v.equipment.owned_gear_level = c.owned;
        // Ordinary causes add the session's upgrade advice as a second line. It is compared
        // through the same call, so this test fixes its place but not its wording. The shark's
        // text has no such line.
        if (c.first_line.empty())
            EXPECT_EQ(v.snap_detail(), "大白鲨已逃跑 · 需要黄铜竿及以上品质的鱼竿才能钓上来");
        else
            EXPECT_EQ(v.snap_detail(), c.first_line + "\n" + v.session.upgrade_advice(c.owned));
    }
}

TEST(FishingReactions, JournalText) {
    struct Case {
        std::vector<CatchJournalEntry> journal;
        std::string text;
    };
    // The weight is printed with two decimals, so 0.456 reads 0.46. The length does not appear in
    // the text at all.
    CatchJournalEntry a{"小丑鱼", false, 0.456, 11.0, true};
    CatchJournalEntry b{"✦ 炫彩 · 海鲈", true, 2.0, 50.0, false};
    // Entries are printed in the order of the vector. Each one ends with a line break, while the
    // text for an empty journal has none at its end.
    const std::vector<Case> cases = {
        {{}, "本场渔获\n\n暂无渔获"},
        {{a}, "本场渔获\n\n小丑鱼  0.46 kg  入护\n"},
        {{b, a}, "本场渔获\n\n✦ 炫彩 · 海鲈  2.00 kg  放流\n小丑鱼  0.46 kg  入护\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(FishingStudio::journal_text_of(c.journal), c.text);
}

// Each row takes a new view straight to one phase and reads the HUD at once, with no step between.
// This holds only because the reactions run inside the phase change itself.
TEST(FishingReactions, WhatEachPhaseShowsAndHides) {
    struct Case {
        const char* name;
        Phase phase;
        bool landed;
        bool broken;
        const char* caption;
        bool action_on;
        bool recall_on;
        bool result_line;
        bool break_icon;
        bool hud_root;
        bool result_buttons;
    };
    // RESULT has three faces. A plain failure shows the result line, a broken line shows the icon
    // with the recast hint, and a landed fish hides the HUD root and shows the card with its
    // buttons.
    const std::vector<Case> cases = {
        {"ready", Phase::READY, false, false, "抛竿", true, false, false, false, true, false},
        {"charge", Phase::CHARGE, false, false, "蓄力", true, true, false, false, true, false},
        {"cast", Phase::CAST, false, false, "抛投中", false, false, false, false, true, false},
        {"wait", Phase::WAIT, false, false, "扬竿", true, true, false, false, true, false},
        {"bite", Phase::BITE, false, false, "扬竿", true, true, false, false, true, false},
        {"hook", Phase::HOOK, false, false, "扬竿", false, true, false, false, true, false},
        {"fight", Phase::FIGHT, false, false, "收线", true, true, false, false, true, false},
        {"land", Phase::LAND, false, false, "提鱼出水", false, false, false, false, true, false},
        {"failed", Phase::RESULT, false, false, "再抛一竿", true, false, true, false, true, false},
        {"broken", Phase::RESULT, false, true, "再抛一竿", true, false, false, true, true, false},
        {"landed", Phase::RESULT, true, false, "再抛一竿", true, false, false, false, false, true},
        {"recall", Phase::RECALL, false, false, "收回钓组", false, false, false, false, true, false},
        {"intro", Phase::INTRO, false, false, "就位", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio s;
        s.standalone();
        FishingStudio& v = *s.view;
        // These flags are set ahead of the change because they choose which face of RESULT
        // appears; set afterwards, they would come too late for the reactions.
        v.session.landed = c.landed;
        v.session.line_broken = c.broken;
        v.session.result = "扬竿过早，鱼饵脱钩";
        // Pretends that buttons are still held, so the check for RESULT below proves that the
        // phase lets go of them. One left set would go on acting in the next cast.
        v.controls.mouse_reel = v.controls.mouse_lift = v.controls.ui_lift = true;
        v.session.change(c.phase);
        EXPECT_EQ(v.hud.action->text(), c.caption);
        EXPECT_EQ(!v.hud.action->disabled(), c.action_on);
        EXPECT_EQ(!v.hud.recall_button->disabled(), c.recall_on);
        EXPECT_EQ(v.hud.result_label->is_visible(), c.result_line);
        if (c.result_line) { EXPECT_EQ(v.hud.result_label->text(), "扬竿过早，鱼饵脱钩"); }
        EXPECT_EQ(v.hud.break_icon->is_visible(), c.break_icon);
        // The hint has no column of its own, since it must come and go together with the icon.
        EXPECT_EQ(v.hud.recast_hint->is_visible(), c.break_icon);
        EXPECT_EQ(v.hud.ui->is_visible(), c.hud_root);
        EXPECT_EQ(v.hud.result_actions->is_visible(), c.result_buttons);
        EXPECT_EQ(v.hud.showcase->is_visible(), c.result_buttons);
        EXPECT_FALSE(v.hud.tuning_panel->is_visible());
        if (c.phase == Phase::RESULT) { EXPECT_FALSE(v.controls.mouse_reel || v.controls.mouse_lift || v.controls.ui_lift); }
        if (c.break_icon) {
            EXPECT_EQ(v.hud.recast_key->text(), "Space");
            // The icon starts at 0.72 of its size and a tween brings it to full size, upright,
            // within half a second. The first value is readable only because no tween has run yet.
            EXPECT_NEAR(v.hud.break_icon->scale().x, 0.72f, 1e-6f);
            run_tweens(s, 0.5);
            EXPECT_NEAR(v.hud.break_icon->scale().x, 1.0f, 1e-4f);
            EXPECT_NEAR(v.hud.break_icon->rotation(), 0.0f, 1e-4f);
        }
    }
}

TEST(FishingReactions, LandedFishGoesOnShowAndReadyClearsTheStage) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    ASSERT_TRUE(v.set_host_active(true, s.world_camera));
    ASSERT_TRUE(s.until(Phase::READY));
    int decisions = 0;
    bool kept = false;
    // The checks inside the handler fix the order: by the time the decision is announced the
    // session is back in READY and the HUD is visible again. A listener may rely on both.
    v.catch_decided.connect([&](bool keep) {
        ++decisions;
        kept = keep;
        EXPECT_EQ(v.session.phase, Phase::READY);
        EXPECT_TRUE(v.hud.ui->is_visible());  // both READY reactions ran first
    });
    // The fish is described before HOOK so that the later phases and the result card find it
    // complete; no bite is simulated that would fill these in.
    v.session.species = 3;
    v.session.fish_length = 30.0;
    v.session.weight = 0.8;
    v.session.change(Phase::HOOK);
    v.session.change(Phase::FIGHT);
    v.session.change(Phase::LAND);
    // Must be set before RESULT, because it is what separates a catch on show from a failure.
    v.session.landed = true;
    v.session.change(Phase::RESULT);
    EXPECT_TRUE(v.presentation.quality_fx_shown);
    EXPECT_FALSE(v.hud.ui->is_visible());
    EXPECT_TRUE(v.hud.showcase->is_visible());
    EXPECT_TRUE(v.hud.result_actions->is_visible());
    EXPECT_FALSE(v.hud.quest_catch_badge->is_visible());
    // The first button keeps: "入护".
    auto* keep = dynamic_cast<eng::Button*>(v.hud.result_actions->child(0));
    // The cast gives null if the first child is not a button, so the test has to stop here before
    // the pointer is used.
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->text(), "入护");
    keep->pressed.emit();
    // The handlers run inside emit(), so the decision is already counted without a step of the
    // view.
    EXPECT_EQ(decisions, 1);
    EXPECT_TRUE(kept);
    // A second press for the same fish decides nothing.
    v.finish_catch(false);
    EXPECT_EQ(decisions, 1);
    EXPECT_FALSE(v.hud.showcase->is_visible());
    EXPECT_FALSE(v.hud.result_actions->is_visible());
    EXPECT_FALSE(v.hud.action_feedback->is_visible());
    EXPECT_FALSE(v.presentation.quality_fx_shown);
    EXPECT_DOUBLE_EQ(v.session.power, 0.1);
    // One entry after two calls: the second finish_catch() neither announces the fish nor writes
    // it down again.
    ASSERT_EQ(v.session.journal.size(), 1u);
    EXPECT_EQ(v.hud.journal_text, FishingStudio::journal_text_of(v.session.journal));
    // The card's × keeps the fish like "入护": closing the card never lets it go.
    v.session.change(Phase::LAND);
    v.session.landed = true;
    // The same session goes round again without a new bite, so this is cleared by hand to make the
    // fish count as undecided.
    v.session.stored = false;
    v.session.change(Phase::RESULT);
    // Reset so that a true below can only come from the close button and not from the first catch.
    kept = false;
    v.hud.showcase->close_button->pressed.emit();
    EXPECT_EQ(decisions, 2);
    EXPECT_TRUE(kept);
    EXPECT_EQ(v.session.journal.size(), 2u);
    // New entries go to the end of the journal, so back() is the fish that was just decided.
    EXPECT_TRUE(v.session.journal.back().kept);
}

TEST(FishingReactions, CatchDetailsCarryDiscoveryAndPowerHaulLines) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    v.session.species = 3;
    // The text shows 87%, so the quality is cut and not rounded: 0.876 would round to 88.
    v.session.hook_quality = 0.876;
    const auto& row = FishCatalog::SPECIES[3];
    nlohmann::json fish = FishCatalog::make_catch(3, row.length.min, row.weight.min);
    // Built from the catalog's own row, grade and price, so new numbers for this species do not
    // break the test. What it fixes is the layout, the units and the decimals.
    std::string head = eng::format("%s · %s · %.1f cm · %.2f kg\n估价 %d 银币 · 扬竿质量 87%%",
                                   std::string(row.rarity), std::string(FishCatalog::size_grade(fish)),
                                   fish["length"].get<double>(), fish["weight"].get<double>(),
                                   FishCatalog::sale_price(fish));
    EXPECT_EQ(v.catch_details(fish, false), head);
    // Two separate conditions add the last lines: the second argument brings the discovery line,
    // and the POWER finisher brings the one after it. Their order is part of the expected text.
    v.session.finisher = Finisher::POWER;
    EXPECT_EQ(v.catch_details(fish, true), head + "\n首次发现！已记入图鉴 · 放流也会保留" +
                                               "\n强力甩竿上鱼 · 力竭接近船边后持续收线触发");
}

// One view goes through all the popups in turn, so each block undoes what it set or sets what it
// needs. Blocks cannot be moved freely: the event lines, for instance, rely on the lesson being
// off again.
TEST(FishingReactions, FeedbackPopupsAndEventLines) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    ASSERT_TRUE(v.set_host_active(true, s.world_camera));
    ASSERT_TRUE(s.until(Phase::READY));

    // A break by high tension: no event line, the popup high up and kept.
    v.session.break_reason = "高张力";
    v.session.line_broken = true;
    v.session.result = "持续超载";
    v.session.change(Phase::RESULT);
    // Puts an old message up first, so the empty text after "escape" shows that the line was
    // cleared and not merely never set.
    v.show_event("旧消息", 1.0);
    v.feedback("escape");
    EXPECT_EQ(v.hud.event_text, "");
    v.feedback("snap");
    EXPECT_TRUE(v.hud.action_feedback->is_visible());
    // The break popup sits at 36, well above the 178 used for "hook" further down.
    EXPECT_EQ(v.hud.action_feedback->position().y, 36.0f);
    EXPECT_EQ(v.hud.action_feedback_title->text(), "鱼线断裂");
    EXPECT_TRUE(v.hud.action_feedback_detail->is_visible());
    EXPECT_EQ(v.hud.action_feedback_detail->text(), v.snap_detail());
    EXPECT_DOUBLE_EQ(v.camera_state.cam.shake, 0.06);
    // Far longer than the 2.2 s after which the "hook" popup is gone. Still being visible at full
    // alpha shows that this popup has no timed fade and waits for the phase to change.
    run_tweens(s, 6.0);
    EXPECT_TRUE(v.hud.action_feedback->is_visible());
    EXPECT_NEAR(v.hud.action_feedback->modulate().a, 1.0f, 1e-4f);
    v.session.line_broken = false;
    // Leaving the result is what takes the kept popup down.
    v.session.finish_result(false);
    EXPECT_FALSE(v.hud.action_feedback->is_visible());

    // "hook": mint popup lower down, detail hidden outside the lesson, fades after its hold.
    v.session.change(Phase::HOOK);
    v.feedback("hook");
    EXPECT_EQ(v.hud.action_feedback->position().y, 178.0f);
    EXPECT_FALSE(v.hud.action_feedback_detail->is_visible());
    EXPECT_EQ(v.hud.action_feedback_icon->size().x, 44.0f);
    run_tweens(s, 2.2);
    EXPECT_FALSE(v.hud.action_feedback->is_visible());
    // Switched with no other change, so the detail line depends on the lesson at the moment of the
    // feedback and not on the kind of popup.
    s.host.lesson = true;
    v.feedback("hook");
    EXPECT_TRUE(v.hud.action_feedback_detail->is_visible());
    s.host.lesson = false;

    // A quick hook: 60 px icon, event line cleared, exact shake, the hook sound.
    v.show_event("旧消息", 1.0);
    v.session.quick_catch = true;
    // Emptied so that the comparison below can demand exactly one sound, with nothing left over
    // from the earlier feedback.
    v.presentation.sound_log.clear();
    v.feedback("quick_hook");
    EXPECT_EQ(v.hud.action_feedback_title->text(), "刺鱼成功");
    EXPECT_EQ(v.hud.action_feedback_icon->size().x, 60.0f);
    EXPECT_EQ(v.hud.event_timer, 0.0);
    EXPECT_DOUBLE_EQ(v.camera_state.cam.shake, 0.035);
    EXPECT_EQ(v.presentation.sound_log, std::vector<std::string>{"quick_hook"});

    // Event lines and the sounds of the rest; "cast" is sounded by the presentation.
    struct Line {
        const char* kind;
        const char* event;
    };
    // These kinds share one hold time of 1.6 s. No step runs between the call and the check, so
    // the timer still has its full value.
    for (const Line& l : {Line{"slack_run", "松线过久 · 鱼正在远逃"}, Line{"catch", "成功上鱼"},
                          Line{"emerge", "提鱼出水"}}) {
        v.feedback(l.kind);
        EXPECT_EQ(v.hud.event_text, l.event);
        EXPECT_DOUBLE_EQ(v.hud.event_timer, 1.6);
    }
    v.presentation.sound_log.clear();
    v.feedback("cast");
    EXPECT_TRUE(v.presentation.sound_log.empty());
    // The shark's detail depends on the gear in use: with 1 it warns that the line holds for just
    // 5 seconds, and with 2 it says that a new fight begins.
    v.session.gear = 1;
    v.feedback("shark");
    EXPECT_EQ(v.hud.action_feedback_detail->text(), "需要黄铜竿及以上品质 · 鱼线只能撑住5秒");
    v.session.gear = 2;
    v.feedback("shark");
    EXPECT_EQ(v.hud.action_feedback_detail->text(), "原鱼已被吞食 · 新的角力开始");
}

TEST(FishingReactions, SharkStrikeSteps) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    ASSERT_TRUE(v.set_host_active(true, s.world_camera));
    ASSERT_TRUE(s.until(Phase::READY));
    v.session.species = 3;
    v.session.change(Phase::HOOK);
    v.session.change(Phase::FIGHT);
    v.session.change(Phase::LAND);
    // Kept before the shark arrives, because the coming HOOK puts another model into fish_actor
    // and this pointer is then the test's way to the prey.
    eng::Node3D* prey = v.presentation.fish_actor;
    // A copy, not a reference: the field will describe the shark's model after the change, while
    // the prey's factor must be measured against its own scale.
    const glm::vec3 prey_scale = v.presentation.fish_base_scale;
    // The great white takes it: HOOK again with the shark as the species.
    v.session.shark_active = true;
    // The species and the shark flag have to be in place before the change, since HOOK prepares
    // the model from them and moves the old fish to shark_prey.
    v.session.species = FishingSession::SHARK_SPECIES;
    v.session.bearing = 0.3;
    v.session.distance = 20.0;
    v.session.change(Phase::HOOK);
    ASSERT_EQ(v.presentation.shark_prey, prey);
    ASSERT_NE(v.presentation.fish_actor, prey);
    EXPECT_EQ(v.presentation.shark_bite_point, v.presentation.landing_breakout);
    const glm::vec3 P = v.presentation.shark_bite_point;
    // Level and at a right angle to the bearing: for 0.3 it is (0.955, 0, 0.296), and its product
    // with the direction (sin, 0, -cos) is zero. The shark comes in from the side, not along the
    // line.
    const glm::vec3 across(float(std::cos(0.3)), 0.0f, float(std::sin(0.3)));
    // Where the hooked shark ends up: 20 m out from the rig along the bearing, the distance the
    // session was given above.
    const glm::vec3 finish = v.rig_position() + glm::vec3(float(std::sin(0.3)), 0.0f, float(-std::cos(0.3))) * 20.0f;
    struct Step {
        double t;
        glm::vec3 at;  // x and z of the shark
        float prey_factor;
        bool prey_shown;
    };
    // The shark closes from 7 m to 1.6 m beside the bite point. At 0.64 s it is 0.8 of the way
    // through a 0.8 s approach, and smoothstep gives 0.8 * 0.8 * (3 - 1.6) = 0.896, which leaves
    // about 2.16 m.
    const std::vector<Step> steps = {
        {0.0, P + across * 7.0f, 1.0f, true},
        {0.64, glm::mix(P + across * 7.0f, P + across * 1.6f, 0.896f), 1.0f, true},
        {0.8, P + across * 1.6f, 0.143f, true},
        {0.85, P + across * 1.6f, 0.01f, false},
        {1.35, finish, 0.01f, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.t);
        // The time is written by hand and the update called directly, so each row is an exact
        // sample of the motion, free of frame rounding.
        v.session.phase_time = st.t;
        v.update_shark_attack();
        glm::vec3 at = v.presentation.fish_actor->position();
        // The place is compared during the approach and after the strike. For the rows at 0.8 and
        // 0.85 only the prey's size and visibility and the shark's being shown are checked.
        if (st.t < 0.8 || st.t >= 1.35) {
            EXPECT_NEAR(at.x, st.at.x, 1e-3f);
            EXPECT_NEAR(at.z, st.at.z, 1e-3f);
        }
        EXPECT_TRUE(v.presentation.fish_actor->visible());
        // The length of a basis column is the scale along that axis whatever the rotation, so
        // dividing by the original scale gives the shrink factor alone.
        const float factor = glm::length(prey->basis()[0]) / prey_scale.x;
        EXPECT_NEAR(factor, st.prey_factor, 1e-3f);
        EXPECT_EQ(prey->visible(), st.prey_shown);
        // The prey stays 0.16 above the bite point through every step, even while it shrinks and
        // after it is hidden.
        EXPECT_NEAR(prey->position().y, P.y + 0.16f, 1e-4f);
    }
    // Goes back in time after the last row, which works because the pose follows from phase_time
    // and not from the previous call.
    v.session.phase_time = 0.8;
    v.update_shark_attack();
    // The water level is taken at the shark's own position, so the 0.15 it lies below the surface
    // holds on moving water too.
    EXPECT_NEAR(v.presentation.fish_actor->position().y, v.water_level_local(v.presentation.fish_actor->position()) - 0.15f, 1e-3f);
    // The next phase gives the prey back its size, hidden.
    v.session.change(Phase::FIGHT);
    EXPECT_EQ(v.presentation.shark_prey, nullptr);
    EXPECT_FALSE(prey->visible());
    // The model can be kept for a later bite of the same species, and one left at a hundredth of
    // its size could come back that way.
    EXPECT_NEAR(glm::length(prey->basis()[0]), prey_scale.x, 1e-4f);
}

TEST(FishingReactions, RarityMotesByTier) {
    Studio s;
    s.standalone();
    FishingStudio& v = *s.view;
    struct Case {
        const char* rarity;
        bool shiny;
        int amount;  // 0: no emitter
        eng::Color albedo;
    };
    // Lower tiers get no emitter, but shininess earns one by itself: a common fish has none and a
    // shiny common one has 16 motes.
    const std::vector<Case> cases = {
        {"常见", false, 0, {}},
        {"少见", false, 0, {}},
        {"稀有", false, 12, eng::Color::hex("#ffd35a")},
        {"珍奇", false, 20, eng::Color::hex("#a98cff")},
        {"常见", true, 16, eng::Color(1.0f, 1.0f, 1.0f, 1.0f)},
    };
    // One actor serves every row, so each setup has to replace the emitter of the row before.
    auto* actor = v.add_child<eng::Node3D>("Actor");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rarity) + (c.shiny ? " shiny" : ""));
        v.setup_rarity_fx(actor, c.rarity, c.shiny);
        auto fx = actor->find_children("RarityFX", false);
        if (c.amount == 0) {
            EXPECT_TRUE(fx.empty());  // an older emitter is gone too
            continue;
        }
        // Exactly one: after the row with 12 motes, a setup that only added would leave two here.
        ASSERT_EQ(fx.size(), 1u);
        auto* p = dynamic_cast<eng::Particles3D*>(fx[0]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->amount, c.amount);
        // The tolerance is about half a step of an 8-bit colour channel (1/510), enough for the
        // rounding of a hex colour.
        EXPECT_NEAR(p->color.r, c.albedo.r, 2e-3f);
        EXPECT_NEAR(p->color.g, c.albedo.g, 2e-3f);
        EXPECT_NEAR(p->color.b, c.albedo.b, 2e-3f);
        // A shiny fish has one more colour in its ramp than an ordinary one, so the ramp as well
        // as the amount depends on the flag.
        EXPECT_EQ(p->color_ramp.size(), c.shiny ? 5u : 4u);
    }
}
