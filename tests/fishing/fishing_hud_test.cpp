// The fishing HUD: what exists after the build, what the refresh shows by phase, its readouts
// and colours, the rod hint with its tooltip, and the rod swap started from the HUD.
#include <gtest/gtest.h>

#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "fishing/cast_gauges.h"
#include "fishing/catch_showcase.h"
#include "fishing/fight_cues.h"
#include "fishing/fishing_action_icon.h"
#include "studio_fixture.h"

using namespace studio_test;

// The same build is checked in both ways of opening it. The hosted view puts its HUD on layer 2
// and shows the exit button; the standalone one uses layer 1 and hides it. Popup and showcase are
// parented to the layer itself, so code that walks or hides the HUD root has to deal with them
// separately.
TEST(FishingHud, BuildPlacesThePopupAndTheShowcaseOutsideTheHudRoot) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    ASSERT_NE(v.hud.action_feedback, nullptr);
    EXPECT_EQ(v.hud.action_feedback->name(), "FishingActionFeedback");
    EXPECT_EQ(v.hud.action_feedback->parent(), v.hud.hud_layer);
    EXPECT_EQ(v.hud.showcase->parent(), v.hud.hud_layer);
    // The quest badge and the result buttons hang under the showcase, so they come and go with it
    // as well as by their own flags.
    EXPECT_EQ(v.hud.quest_catch_badge->parent(), v.hud.showcase);
    EXPECT_EQ(v.hud.result_actions->parent(), v.hud.showcase);
    EXPECT_EQ(v.hud.hud_layer->layer(), 2);
    EXPECT_EQ(v.hud.setting_menus.size(), 3u);
    // Seven entries fix the valid rod indices at 0 to 6. The refusal rows with -1 and 7 and the
    // seven-rod loop in the quick switch test depend on this count.
    EXPECT_EQ(v.hud.setting_menus[2]->item_count(), 7);
    EXPECT_TRUE(v.hud.exit_button->is_visible());
    // These flags must be off straight after the build, before a refresh has had a chance to turn
    // them off.
    const std::vector<eng::Control*> hidden_at_build = {v.hud.action_feedback, v.hud.result_actions, v.hud.quest_catch_badge,
                                                        v.hud.tuning_panel,    v.hud.break_icon,     v.hud.recast_hint,
                                                        v.hud.cast_warning_label};
    for (eng::Control* hidden : hidden_at_build)
        EXPECT_FALSE(hidden->is_visible()) << hidden->name();
    Studio standalone;
    standalone.standalone();
    EXPECT_EQ(standalone.view->hud.hud_layer->layer(), 1);
    EXPECT_FALSE(standalone.view->hud.exit_button->is_visible());
}

// Walks a table of phases, with a fresh standalone view for each row so that no visibility carries
// over. A row sets the session, runs one refresh and reads the widgets back.
TEST(FishingHud, RefreshVisibilityByPhase) {
    struct Case {
        const char* name;
        Phase phase;
        bool broken;
        bool combat;
        bool recall;
        const char* recall_text;  // "" when hidden
        bool fish_label;
        bool gear_row;
        bool rod_menu_on;
    };
    // The two RESULT rows differ in line_broken alone: a snapped line hides the gear row, an
    // ordinary result keeps it. Fish label and rod menu also have one special row each: the label
    // is hidden in FIGHT, and the menu is enabled in READY.
    const std::vector<Case> cases = {
        {"ready", Phase::READY, false, false, false, "", true, true, true},
        {"charge", Phase::CHARGE, false, false, true, "收回 · Space", true, true, false},
        {"wait", Phase::WAIT, false, false, true, "收回 · Space", true, true, false},
        {"bite", Phase::BITE, false, false, true, "收回钓组", true, true, false},
        {"hook", Phase::HOOK, false, true, true, "放弃鱼获", true, true, false},
        {"fight", Phase::FIGHT, false, true, true, "放弃鱼获", false, true, false},
        {"land", Phase::LAND, false, true, true, "收回 · Space", true, true, false},
        {"result", Phase::RESULT, false, false, false, "", true, true, false},
        {"broken", Phase::RESULT, true, false, false, "", true, false, false},
        {"intro", Phase::INTRO, false, false, false, "", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio s;
        s.standalone();
        FishingStudio& v = *s.view;
        v.environment_text = "礁边水域 · 晴";
        v.session.line_broken = c.broken;
        v.session.change(c.phase);
        // One refresh must be enough to bring all the widgets below in line with the phase.
        v.update_ui();
        EXPECT_EQ(v.hud.combat_hud->is_visible(), c.combat);
        EXPECT_EQ(v.hud.recall_button->is_visible(), c.recall);
        // The caption is compared just where the button shows; a hidden button may keep whatever
        // text it had.
        if (c.recall) { EXPECT_EQ(v.hud.recall_button->text(), c.recall_text); }
        EXPECT_EQ(v.hud.fish_label->is_visible(), c.fish_label);
        EXPECT_EQ(v.hud.gear_row->is_visible(), c.gear_row);
        // The equipment hint and the line-and-reel button must follow the gear row, so a new rule
        // for the row has to reach all three.
        EXPECT_EQ(v.hud.equipment_hint->is_visible(), c.gear_row);
        EXPECT_EQ(v.hud.line_reel_button->is_visible(), c.gear_row);
        EXPECT_EQ(!v.hud.setting_menus[2]->disabled(), c.rod_menu_on);
        EXPECT_FALSE(v.hud.tuning_panel->is_visible());
        // The phase's numeric value is the index into PHASE_NAMES, so the names must stay in the
        // enumerators' order. A phase inserted in the middle shifts the captions after it.
        EXPECT_EQ(v.hud.phase_label->text(), FishingStudio::PHASE_NAMES[size_t(int(c.phase))]);
        // This text is also checked in the broken row, where the hint is hidden: the refresh must
        // write it whatever the visibility.
        EXPECT_EQ(v.hud.equipment_hint->text(),
                  c.phase == Phase::READY ? "F 检视 · Q 切竿 · E 换线" : "收回钓组后可切竿 / 换线");
    }
}

// One view serves all the rows, which works because each row overwrites all four session values
// before it refreshes.
TEST(FishingHud, ReadoutsRoundAsTheFishingCoreDoes) {
    Studio s;
    s.standalone();
    FishingStudio& v = *s.view;
    struct Case {
        double integrity;
        double tension;
        double power;
        double drag;
        const char* caption;
        const char* readout;
        const char* drag_text;
        const char* fill;
    };
    // The readouts round differently. Endurance rounds up: 0.421 reads 43%, while an exact 0.42
    // stays 42%. Cast power drops the fraction, so 0.555 reads 55%, yet 0.29 must read 29%
    // although 0.29 * 100 in doubles lies just under 29 and a bare cast would give 28. Drag is
    // padded to two digits, so 0.05 reads 05%. Tension 0.78 still goes with the gold fill and 0.79
    // with the red one.
    const std::vector<Case> cases = {
        {0.421, 0.79, 0.555, 0.55, "鱼线张力 · 耐受 43%", "力度 55%", "泄力 55%", "#f07862"},
        {1.0, 0.78, 1.0, 0.15, "鱼线张力 · 耐受 100%", "力度 100%", "泄力 15%", "#d9bd72"},
        {0.42, 0.2, 0.1, 0.05, "鱼线张力 · 耐受 42%", "力度 10%", "泄力 05%", "#d9bd72"},
        {0.0, 1.0, 0.29, 0.95, "鱼线张力 · 耐受 0%", "力度 29%", "泄力 95%", "#f07862"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        v.session.integrity = c.integrity;
        v.session.tension = c.tension;
        v.session.power = c.power;
        v.session.drag = c.drag;
        v.update_ui();
        EXPECT_EQ(v.hud.tension_caption->text(), c.caption);
        EXPECT_EQ(v.hud.cast_readout->text(), c.readout);
        EXPECT_EQ(v.hud.drag_label->text(), c.drag_text);
        const eng::Color want = eng::Color::hex(c.fill);
        // Red and green are enough to tell the two fills apart: f0 against d9, and 78 against bd.
        EXPECT_FLOAT_EQ(v.hud.drag_style->bg_color.r, want.r);
        EXPECT_FLOAT_EQ(v.hud.drag_style->bg_color.g, want.g);
    }
    v.session.kept_count = 3;
    v.session.kept_weight = 4.567;
    v.update_ui();
    // The weight is rounded to two decimals, so 4.567 kg shows as 4.57.
    EXPECT_EQ(v.hud.record_label->text(), "鱼护 3 尾  ·  4.57 kg");
    // The expected limit comes from the session itself, cut to whole metres, so the test holds for
    // whatever rod the fixture starts with.
    EXPECT_EQ(v.hud.cast_max_label->text(), eng::format("%d m", int(v.session.line_capacity())));
}

// The rows share one view and their order matters. A rod without a tooltip follows one that has
// it, twice, which shows that the refresh clears the old tooltip and does not merely set new ones.
TEST(FishingHud, RodHintTextAndTooltipFollowTheRod) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    // The stub puts the number it receives into its text, so the row expecting "升级提示 1" proves
    // that the callback's own string reaches the label.
    v.upgrade_text = [](int owned) { return "升级提示 " + std::to_string(owned); };
    v.equipment.owned_gear_level = 1;
    const char* rod5_tip =
        "张力 20%–70% 时稳定收线，每秒积累 10 契印。满 30 印后遇到危险拉力，自动减负 30%，持续 2 秒。"
        "每次中鱼重新积累。";
    struct Case {
        const char* name;
        int gear;
        Phase phase;
        double guard;
        double seals;
        const char* text;  // "" when hidden
        const char* tooltip;
    };
    // For rod 5 a running guard wins over the seal count: with 1.34 s left and 30 seals the hint
    // shows 1.3 秒 and no seals. With no guard the seals are cut to a whole number and padded, so
    // 7.6 reads 07. In FIGHT rod 5 keeps its hint while rod 4 loses it.
    const std::vector<Case> cases = {
        {"rod 6 ready", 6, Phase::READY, 0.0, 0.0, "圣诞 · 铃雪来信 / 100 m\n雪橇音乐盒 · 铃儿响叮当",
         "F 常规检视；Shift+F 轮换雪橇音乐盒与圣诞礼盒。"},
        {"plain rod after rod 6", 1, Phase::READY, 0.0, 0.0, "升级提示 1", ""},
        {"rod 5 guard", 5, Phase::FIGHT, 1.34, 30.0, "珍奇 · 潮契横澜 / 100 m\n回澜护契 · 减负 30% · 1.3 秒",
         rod5_tip},
        {"rod 5 seals", 5, Phase::FIGHT, 0.0, 7.6, "珍奇 · 潮契横澜 / 100 m\n潮契 07 / 30 · 稳定收线蓄印", rod5_tip},
        {"rod 4 after rod 5", 4, Phase::READY, 0.0, 0.0, "珍奇 · 荒星执契 / 100 m\n稳契缓冲 · 松线且不抬竿时减负 25%",
         ""},
        {"rod 4 fighting", 4, Phase::FIGHT, 0.0, 0.0, "", ""},
        {"wait", 2, Phase::WAIT, 0.0, 0.0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.session.gear = c.gear;
        v.session.henglan_contract.guard_time = c.guard;
        v.session.henglan_contract.seals = c.seals;
        // The phase is written straight into the field, so change() does not run and the guard
        // time and seals set just above reach the refresh as they are.
        v.session.phase = c.phase;
        v.update_ui();
        EXPECT_EQ(v.hud.rod_upgrade_hint->is_visible(), *c.text != '\0');
        // With the hint hidden, its leftover text and tooltip do not matter.
        if (*c.text == '\0') continue;
        EXPECT_EQ(v.hud.rod_upgrade_hint->text(), c.text);
        EXPECT_EQ(v.hud.rod_upgrade_hint->tooltip_text(), c.tooltip);
    }
}

// First the requests that must be turned down, each on a fresh view, then one accepted swap
// followed through time on a single view.
TEST(FishingHud, RodSwitchTimingAndRefusals) {
    // Refusals change nothing and say nothing.
    struct Refusal {
        const char* name;
        int index;
        Phase phase;
        bool swapping;
    };
    // Each row breaks one condition and leaves the rest valid. The last one relies on rod 5 being
    // disabled in a fresh standalone view, while rod 2 is enabled there, as the real swap below
    // needs.
    const std::vector<Refusal> refusals = {
        {"below the menu", -1, Phase::READY, false}, {"past the menu", 7, Phase::READY, false},
        {"not ready", 2, Phase::WAIT, false},        {"swap running", 2, Phase::READY, true},
        {"current rod", 0, Phase::READY, false},     {"disabled rod", 5, Phase::READY, false},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        Studio s;
        s.standalone();
        FishingStudio& v = *s.view;
        v.session.phase = r.phase;
        // A time of -1 with pending gear -1 means that no swap runs; zero or more means one is
        // under way. The busy row starts at 0.1 s towards rod 1, and the request for rod 2 must
        // leave both values alone.
        v.controls.gear_switch_time = r.swapping ? 0.1 : -1.0;
        v.controls.pending_gear = r.swapping ? 1 : -1;
        v.request_rod_switch(r.index);
        EXPECT_EQ(v.controls.pending_gear, r.swapping ? 1 : -1);
        EXPECT_DOUBLE_EQ(v.controls.gear_switch_time, r.swapping ? 0.1 : -1.0);
        // An empty event text shows that the refusal was silent, unlike the quick switch, which
        // reports that there is no other rod.
        EXPECT_EQ(v.hud.event_text, "");
    }
    // The swap itself: the rod changes at 0.3 s, the swap ends at 0.8 s.
    Studio s;
    s.standalone();
    FishingStudio& v = *s.view;
    // The request goes through the menu's signal, so the link from menu to view is tested too. The
    // timer starts at 0 at once, while the session keeps the old rod for now.
    v.hud.setting_menus[2]->item_selected.emit(2);
    EXPECT_EQ(v.controls.pending_gear, 2);
    EXPECT_DOUBLE_EQ(v.controls.gear_switch_time, 0.0);
    struct Mark {
        double at;
        int gear;
        bool swapping;
    };
    double clock = 0.0;
    // The marks sit 0.02 s on either side of the two changes. The loop may run past a mark by less
    // than one step, so the step must not exceed 0.02 s, or the check at 0.28 could land after the
    // rod has changed at 0.3.
    for (const Mark& m : {Mark{0.28, 0, true}, Mark{0.32, 2, true}, Mark{0.78, 2, true}, Mark{0.82, 2, false}}) {
        while (clock < m.at) {
            s.step();
            clock += DT;
        }
        SCOPED_TRACE(m.at);
        EXPECT_EQ(v.session.gear, m.gear);
        // The new rod is already in the session at 0.32 s, but the menu and the line-and-reel
        // button must stay locked until the whole swap is over.
        EXPECT_EQ(v.controls.gear_switch_time >= 0.0, m.swapping);
        EXPECT_EQ(v.hud.setting_menus[2]->disabled(), m.swapping);
        EXPECT_EQ(v.hud.line_reel_button->disabled(), m.swapping);
    }
    EXPECT_EQ(v.hud.setting_menus[2]->selected(), 2);
}

// The quick switch looks upwards from the current rod, skips disabled ones and wraps to 0. From 3
// with 0, 1 and 3 enabled it passes 4, 5 and 6 and picks 0; from 0 with 0, 2 and 6 it passes 1 and
// picks 2.
TEST(FishingHud, QuickSwitchWrapsOverEnabledRods) {
    using FishingEquipment::ROD;
    struct Case {
        const char* name;
        std::vector<int> enabled;
        int current;
        int goes_to;  // -1: none, with the message
    };
    const std::vector<Case> cases = {
        {"only the bamboo rod", {0}, 0, -1},
        {"wraps past the last", {0, 1, 3}, 3, 0},
        {"next enabled one", {0, 2, 6}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio s;
        s.standalone();
        FishingStudio& v = *s.view;
        // All seven flags are written, so the rods the fixture enables by default have no say in
        // the result.
        for (int r = 0; r < 7; ++r)
            v.equipment.settings[ROD].items[size_t(r)].disabled =
                std::find(c.enabled.begin(), c.enabled.end(), r) == c.enabled.end();
        v.session.gear = c.current;
        v.quick_switch_rod();
        EXPECT_EQ(v.controls.pending_gear, c.goes_to);
        // With nowhere to go no swap is started, and the message is given 1.5 s.
        if (c.goes_to < 0) {
            EXPECT_EQ(v.hud.event_text, "尚未拥有其他鱼竿");
            EXPECT_DOUBLE_EQ(v.hud.event_timer, 1.5);
        }
    }
}

// The depth meter changes its parent with the window's shape: it sits in the reel row on the three
// wider windows and elsewhere at 460×820. In both places it must stay off the distance gauge.
TEST(FishingHud, DepthReadoutAndHookPopupKeepClearOfTheDistanceGauge) {
    struct Case {
        eng::Vec2 window;
        bool beside_reel;
    };
    for (const Case& c : {Case{{1280, 720}, true}, Case{{1920, 1080}, true}, Case{{962, 720}, true},
                          Case{{460, 820}, false}}) {
        SCOPED_TRACE(c.window.x);
        Studio s;
        s.hosted();
        FishingStudio& v = *s.view;
        eng::Ui* ui = eng::Ui::of(&s.tree);
        ui->set_viewport_size(c.window);
        ASSERT_TRUE(v.set_host_active(true, s.world_camera));
        v.session.change(Phase::HOOK);
        // Refreshing changes texts and visibility, and layout turns those into rectangles. Several
        // rounds let a refresh that reads rectangles see the ones from the round before.
        for (int i = 0; i < 3; ++i) {
            s.tree.advance(DT);
            v.update_ui();
            ui->layout();
        }
        v.show_action_feedback("hook", "鱼已上钩", "", eng::Color::hex("#9de3c3"), 1.0);
        // The popup has just been opened, so its rectangle is measured after another layout pass.
        ui->layout();
        // Both gauges must really be showing, or the overlap check below could pass without
        // testing anything.
        ASSERT_TRUE(v.hud.depth_meter->is_visible());
        ASSERT_TRUE(v.hud.cast_distance->is_visible());
        const eng::Rect2 gauge = v.hud.cast_distance->global_rect();
        EXPECT_FALSE(v.hud.depth_meter->global_rect().intersects(gauge));
        // Two truths are compared, so the narrow window also fails if the meter is still in the
        // reel row.
        EXPECT_EQ(v.hud.depth_meter->parent() == v.hud.reel_row, c.beside_reel);
        // The popup opens under the gauge's track, not over it.
        EXPECT_GE(v.hud.action_feedback->global_rect().position.y, gauge.end().y);
    }
}

namespace {

std::string box_text(const eng::Rect2& r) {
    // The fractions are cut off for the failure message, so boxes that overlap by less than a
    // pixel can look as if they merely touch.
    return eng::format("(%d,%d %dx%d)", int(r.position.x), int(r.position.y), int(r.size.x), int(r.size.y));
}

// Every label and menu under `c` that is drawn, with its font size on screen.
void collect_texts(eng::Control* c, float scale, std::vector<std::pair<std::string, float>>& out) {
    // A hidden control ends the walk here, which leaves out its children even if their own flags
    // are on.
    if (!c->is_visible()) return;
    // Font sizes are in the layer's units, and the scale turns them into screen pixels. A 13-unit
    // text passes the 14 px limit from a scale of about 1.08.
    if (auto* l = dynamic_cast<eng::Label*>(c); l && !l->text().empty())
        out.emplace_back(l->text(), float(l->effective_font_size()) * scale);
    if (auto* b = dynamic_cast<eng::Button*>(c); b && !b->text().empty())
        out.emplace_back(b->text(), float(b->get_theme_font_size()) * scale);
    // The walk follows Control children alone; texts below another kind of node would not be
    // collected.
    for (const auto& n : c->children())
        if (auto* child = dynamic_cast<eng::Control*>(n.get())) collect_texts(child, scale, out);
}

}  // namespace

// Every phase on the window shapes the game runs in, with the longest texts each panel gets:
// the panels that show keep clear of each other and inside the window, and at 1080p no text is
// drawn under 14 px.
TEST(FishingHudLayout, NothingOverlapsInAnyPhaseOnEveryWindow) {
    struct PhaseCase {
        const char* name;
        Phase phase;
        bool broken;
    };
    // RESULT appears twice because a broken line shows a different set of panels: popup, break
    // picture and recast hint in place of the result line.
    const PhaseCase phases[] = {
        {"ready", Phase::READY, false}, {"charge", Phase::CHARGE, false}, {"cast", Phase::CAST, false},
        {"wait", Phase::WAIT, false},   {"nibble", Phase::NIBBLE, false}, {"bite", Phase::BITE, false},
        {"hook", Phase::HOOK, false},   {"fight", Phase::FIGHT, false},   {"land", Phase::LAND, false},
        {"result", Phase::RESULT, false}, {"broken", Phase::RESULT, true},
    };
    // With eleven phase rows, the five windows make 55 layouts, each on a fresh view, so a panel
    // moved for one window cannot affect the next.
    const eng::Vec2 windows[] = {{540, 960}, {1280, 720}, {1920, 1080}, {1024, 768}, {800, 600}};
    for (eng::Vec2 window : windows) {
        for (const PhaseCase& pc : phases) {
            SCOPED_TRACE(eng::format("%dx%d %s", int(window.x), int(window.y), pc.name));
            Studio s;
            s.hosted();
            FishingStudio& v = *s.view;
            v.upgrade_text = [](int) { return std::string("升级 · 黄铜深海竿 / 75 m · 渔具铺购买"); };
            eng::Ui* ui = eng::Ui::of(&s.tree);
            ui->set_viewport_size(window);
            ASSERT_TRUE(v.set_host_active(true, s.world_camera));
            v.environment_text = "礁边水域 · 晴 · 水温 18°C · 近岸浅滩常见鲈鱼、黑鲷与海鲫，傍晚更易咬钩";
            v.hud.event_text = "已切换至黄铜深海竿 · 出线上限 75 m";
            v.hud.event_timer = 1.0;
            v.session.line_broken = pc.broken;
            v.session.change(pc.phase);
            // What the presentation shows in the phase.
            v.hud.cast_gauge_opacity = pc.phase == Phase::CHARGE ? 1.0 : 0.0;
            // The test sets these fields by hand before the refresh loop, so that update_ui and
            // the layout work with the panels the phase would have.
            v.hud.float_panel_shown = pc.phase == Phase::WAIT || pc.phase == Phase::NIBBLE ||
                                      pc.phase == Phase::BITE || pc.phase == Phase::HOOK;
            v.controls.cast_warning_visible = pc.phase == Phase::READY || pc.phase == Phase::CHARGE;
            v.controls.cast_warning = "前方有礁石 · 抛竿可能挂底，请调整方向后再抛";
            for (int i = 0; i < 3; ++i) {
                s.tree.advance(DT);
                v.update_ui();
                ui->layout();
            }
            // Visibility set from here on comes after the last update_ui, so no refresh can undo
            // it before the rectangles are measured.
            v.hud.bite_cue->set_visible(pc.phase == Phase::BITE);
            v.hud.fight_cues->set_visible(pc.phase == Phase::FIGHT);
            const bool popup = pc.phase == Phase::HOOK || pc.broken;
            // The break popup with the longest advice it gives: three lines.
            if (popup)
                v.show_action_feedback(pc.broken ? "snap" : "hook", pc.broken ? "鱼线断裂" : "鱼已上钩",
                                       "高张力耗尽耐受 · 危险时先松开收线\n↑ 换更强鱼线轮：青潮纺车轮 · 岛屿商店 · 补给\n"
                                       "↑ 换更高级竿：蓝钢纺车竿 · 已拥有，收回后切换",
                                       eng::Color::hex("#9de3c3"), 1.0);
            // The result line is for a catch that got away without a break; the broken case fills
            // the screen with its own panels instead.
            if (pc.phase == Phase::RESULT && !pc.broken) {
                v.hud.result_label->set_text("鱼跑了 · 收线太急，鱼线张力过高");
                v.hud.result_label->show();
            }
            v.hud.break_icon->set_visible(pc.broken);
            v.hud.recast_hint->set_visible(pc.broken);
            ui->layout();
            // The popup is placed between two layout passes: the first settles the panels that
            // have just been shown, the second applies whatever the placement changed.
            v.layout_action_feedback();
            ui->layout();

            // The two columns are reached through the parent of a known child. If such a parent
            // were not a Control, the cast would give null and the assertion in the loop below
            // would stop the test with the panel's name.
            std::vector<std::pair<std::string, eng::Control*>> candidates = {
                {"status column", dynamic_cast<eng::Control*>(v.hud.phase_label->parent())},
                {"gear column", dynamic_cast<eng::Control*>(v.hud.gear_row->parent())},
                {"fight column", v.hud.combat_hud},
                {"cast gauge", v.hud.cast_gauge},
                {"distance gauge", v.hud.cast_distance},
                {"bite cue", v.hud.bite_cue},
                {"float frame", v.hud.float_frame},
                {"result line", v.hud.result_label},
                {"break picture", v.hud.break_icon},
                {"recast hint", v.hud.recast_hint},
                {"cast warning", v.hud.cast_warning_label},
                {"popup", v.hud.action_feedback},
            };
            // The bottom row's children go in one by one, so they are also checked against each
            // other and not just as one wide box.
            for (const auto& n : v.hud.bottom_row->children())
                if (auto* b = dynamic_cast<eng::Control*>(n.get())) candidates.emplace_back(b->name(), b);
            std::vector<std::pair<std::string, eng::Rect2>> pieces;
            for (const auto& [name, c] : candidates) {
                ASSERT_NE(c, nullptr) << name;
                // Visibility is asked through the whole tree, because a panel can have its own
                // flag on while a parent is hidden.
                if (c->is_visible_in_tree()) pieces.emplace_back(name, c->global_rect());
            }
            // The bite cue's caption hangs below its box.
            for (auto& [name, r] : pieces)
                if (name == "bite cue") r = r.merge(v.hud.bite_cue->caption->global_rect());
            // The cues' control can span the whole window, where its own rectangle would hit
            // everything. The guidance rectangle covers just the ring with its warning and
            // captions.
            if (v.hud.fight_cues->is_visible_in_tree()) pieces.emplace_back("fight guidance", v.hud.fight_cues->guidance_rect());
            // Guards against an empty pass: if the view failed to show its panels, there would be
            // no pairs left to compare.
            ASSERT_GE(pieces.size(), 3u);
            // Each pair is compared once, since j starts after i. The window's edges allow half a
            // pixel for rounding, while the overlap test between panels has no such slack.
            for (size_t i = 0; i < pieces.size(); ++i) {
                const auto& [name, r] = pieces[i];
                EXPECT_GE(r.position.x, -0.5f) << name << box_text(r);
                EXPECT_GE(r.position.y, -0.5f) << name << box_text(r);
                EXPECT_LE(r.end().x, window.x + 0.5f) << name << box_text(r);
                EXPECT_LE(r.end().y, window.y + 0.5f) << name << box_text(r);
                for (size_t j = i + 1; j < pieces.size(); ++j)
                    EXPECT_FALSE(r.intersects(pieces[j].second))
                        << name << box_text(r) << " and " << pieces[j].first << box_text(pieces[j].second);
            }
            // Of the five windows only 1920×1080 is tall enough to get here; the tall narrow one
            // stops at 960.
            if (window.y >= 1080.0f) {
                std::vector<std::pair<std::string, float>> texts;
                // The popup needs a walk of its own because it is a child of the layer and not of
                // the HUD root. A hidden popup adds nothing.
                collect_texts(v.hud.ui, v.hud.hud_layer->scale.x, texts);
                collect_texts(v.hud.action_feedback, v.hud.hud_layer->scale.x, texts);
                for (const auto& [text, px] : texts) EXPECT_GE(px, 14.0f) << text;
            }
        }
    }
}

namespace {

// A world root with one small-fish commission and nothing in the way of the cast.
struct CommissionWorld : CastAdviceWorld {
    // Two fish are wanted and owned() answers 0, so the commission stays open throughout the test.
    nlohmann::json island_quest() const override {
        return {{"kind", "fish"}, {"species", "anthias"}, {"amount", 2}, {"island", 2}};
    }
    // Empty objects stand for the absence of this second kind of request, leaving the island quest
    // as the one commission to show.
    nlohmann::json volume_two_marker() const override { return nlohmann::json::object(); }
    nlohmann::json volume_two_request() const override { return nlohmann::json::object(); }
    int owned(const nlohmann::json&) const override { return 0; }
    // The first pair becomes the cast range "12–22 m" and the second the depth "0.6–1.2 m" in the
    // block's lines.
    std::optional<Advice> cast_advice(const nlohmann::json&) const override {
        return Advice{{12.0, 22.0}, {0.6, 1.2}};
    }
    // An empty reason means that nothing blocks the cast; together with the empty restriction
    // below, this leads to the line that the conditions are met.
    std::string cast_block_reason(const nlohmann::json&, const CastContext&) const override { return ""; }
    CastContext fishing_cast_context() const override { return {}; }
    std::string fishing_restriction(const glm::vec3&) const override { return ""; }
};

}  // namespace

// The commission block: a 13 px heading, the cast range and depth each behind its kit icon in
// one row while the cast is readied, then the heading and the eligibility alone.
TEST(FishingHud, TheCommissionBlockShowsItsMetricsBehindTheirIcons) {
    for (eng::Vec2 window : {eng::Vec2(1280, 720), eng::Vec2(1920, 1080)}) {
        SCOPED_TRACE(window.x);
        Studio s;
        s.hosted();
        CommissionWorld commission;
        // The host is given the object's address, so the commission has to stay alive for all the
        // refreshes in this pass.
        s.host.advice = &commission;
        FishingStudio& v = *s.view;
        eng::Ui* ui = eng::Ui::of(&s.tree);
        ui->set_viewport_size(window);
        ASSERT_TRUE(v.set_host_active(true, s.world_camera));
        v.session.change(Phase::READY);
        for (int i = 0; i < 3; ++i) {
            s.tree.advance(DT);
            v.update_ui();
            ui->layout();
        }
        ASSERT_TRUE(v.hud.quest_cast_hint->is_visible_in_tree());
        // The rod's upgrade hint gives way while the commission block is showing.
        EXPECT_FALSE(v.hud.rod_upgrade_hint->is_visible());
        // The lines have fixed places: 0 is the heading, 1 the cast range, 2 the depth and 3 the
        // eligibility. The checks below go by these indices.
        eng::Label* heading = v.hud.quest_cast_lines[0];
        EXPECT_EQ(heading->text(), "悬赏 · 桃霞花鲈");
        EXPECT_EQ(heading->get_theme_font_size(), 13);
        ASSERT_TRUE(v.hud.quest_cast_metrics->is_visible());
        // Icon, range, icon, depth along one row.
        std::vector<eng::Control*> row;
        // Only pictures and labels are gathered, so spacers or other helpers in the row would not
        // upset the count of four.
        for (const auto& c : v.hud.quest_cast_metrics->children())
            if (auto* ctl = dynamic_cast<eng::Control*>(c.get()); ctl && (dynamic_cast<eng::TextureRect*>(ctl) ||
                                                                          dynamic_cast<eng::Label*>(ctl)))
                row.push_back(ctl);
        ASSERT_EQ(row.size(), 4u);
        // Icons take the even places and their labels the odd ones. A missing picture would still
        // leave a TextureRect of the right size, hence the separate texture check.
        for (int i : {0, 2}) {
            auto* icon = dynamic_cast<eng::TextureRect*>(row[size_t(i)]);
            ASSERT_NE(icon, nullptr);
            EXPECT_NE(icon->texture(), nullptr);
            EXPECT_EQ(icon->size(), eng::Vec2(22, 22));
        }
        EXPECT_EQ(row[1], v.hud.quest_cast_lines[1]);
        EXPECT_EQ(v.hud.quest_cast_lines[1]->text(), "抛线 12–22 m");
        EXPECT_EQ(row[3], v.hud.quest_cast_lines[2]);
        EXPECT_EQ(v.hud.quest_cast_lines[2]->text(), "钓深 0.6–1.2 m");
        const eng::Rect2 range = row[1]->global_rect(), depth = row[3]->global_rect();
        EXPECT_LT(range.end().x, depth.position.x) << "side by side";
        // Centres are compared rather than top edges, so labels of different heights still count
        // as one row.
        EXPECT_NEAR(range.position.y + range.size.y * 0.5f, depth.position.y + depth.size.y * 0.5f, 1.0f);
        const eng::Rect2 block = v.hud.quest_cast_hint->global_rect();
        EXPECT_LE(block.end().x, window.x + 0.5f);
        EXPECT_EQ(v.hud.quest_cast_lines[3]->text(), "✓ 条件满足 · 本竿目标鱼概率 30%");

        v.session.change(Phase::WAIT);
        // No layout pass is needed after this refresh, since the checks below read visibility
        // flags and no rectangles.
        v.update_ui();
        EXPECT_TRUE(v.hud.quest_cast_hint->is_visible());
        // Once the line is out, the range and depth advice goes, but the block itself must stay up
        // for the heading and the eligibility line.
        EXPECT_FALSE(v.hud.quest_cast_metrics->is_visible());
        EXPECT_TRUE(heading->is_visible());
        EXPECT_TRUE(v.hud.quest_cast_lines[3]->is_visible());
    }
}
