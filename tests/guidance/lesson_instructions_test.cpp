/*
 * Checks the lesson's guidance text and the choice of what the halo points at, each as a function
 * of a plain situation struct. The situations from rows() feed two tests: the desktop wording is
 * searched for expected phrases under two key maps, and the same wording is then passed through
 * text::touch, which must leave no desktop control in it. A new row is therefore held to both
 * rules. The last two tests are tables of their own, one for the key that steers toward a point
 * under a given camera yaw and one for the halo target.
 */
#include "guidance/lesson_instructions.h"
#include "guidance/lesson_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using game::HaloSituation;
using game::HaloTarget;
using game::LessonSituation;
using game::Phase;
namespace text = game::LessonInstructions;

// Default key names, or a rebinding of some commands (0: unbound).
struct Keys {
    // The codes equal the ASCII values of the keys, so 87 is W and 32 is the space bar. A code
    // that is not in the map reads as 未设置, so erasing an entry is how a test unbinds a key.
    std::map<int, std::string> names{{87, "W"}, {83, "S"}, {65, "A"}, {68, "D"}, {32, "Space"}, {69, "E"}};
    std::string operator()(int code) const {
        auto it = names.find(code);
        return it == names.end() ? "未设置" : it->second;
    }
};

// Renames three keys and unbinds 87. Code 68 stays D, which is why the "follow right" row expects
// the same phrase under both maps. No name here is "Space", so finding that word in rebound text
// means a key name was written in by hand.
Keys rebound() {
    Keys k;
    k.names[32] = "J";
    k.names[69] = "F";
    k.names[65] = "Left";
    k.names.erase(87);
    return k;
}

// An empty expected_rebound skips only the second desktop check; the touch test still runs the row
// with the rebound keys.
struct Row {
    const char* name;
    LessonSituation s;
    std::string expected_default;  // a phrase that must appear with the default keys
    std::string expected_rebound;  // ... and with the rebound ones ("" when no key is named)
};

// Everything not passed in stays at the struct's defaults, so each row below sets only the fields
// that make its case.
LessonSituation at(int step, bool fishing, Phase phase = Phase::READY) {
    LessonSituation s;
    s.step = step;
    s.fishing = fishing;
    s.phase = phase;
    return s;
}

std::vector<Row> rows() {
    std::vector<Row> out;
    out.push_back({"open water", at(0, false), "或按 Space，进入钓鱼视角", "或按 J，进入钓鱼视角"});
    LessonSituation ashore = at(0, false);
    ashore.restriction = "家园岛屿岸线 24 米内禁止垂钓";
    // With the rebound map this code has no name, so the row also covers how an unbound key is
    // worded. The restriction text matters beyond this row: the touch test checks the steering
    // phrase only on rows that have one.
    ashore.departure_key = 87;
    out.push_back({"ashore", ashore, "按 W 朝标记水面驶离岸线；", "按 未设置 朝标记水面"});
    // The same situation as above is listed again because a row can hold only one expected phrase
    // per key map.
    out.push_back({"ashore, the camera", ashore, "按住鼠标右键拖动转动镜头，鼠标滚轮拉近拉远；转动镜头后", ""});
    LessonSituation left = ashore;
    left.departure_key = 65;
    out.push_back({"ashore, turn left", left, "按 A 朝标记水面", "按 Left 朝标记水面"});
    LessonSituation no_bait = at(3, false);
    no_bait.out_of_bait = true;
    out.push_back({"no bait", no_bait, "先靠近商店按 E，在「补给」页", "先靠近商店按 F，"});
    out.push_back({"rig", at(1, true), "按 Tab 显示光标", ""});
    out.push_back({"aiming", at(2, true), "按住左键或 Space 蓄力", "按住左键或 J 蓄力"});
    out.push_back({"charging", at(2, true, Phase::CHARGE), "松开左键（或 Space）", "松开左键（或 J）"});
    out.push_back({"in flight", at(3, true, Phase::CAST), "先松开按键", ""});
    out.push_back({"watching", at(3, true, Phase::WAIT), "先不要按键", ""});
    out.push_back({"hooked", at(3, true, Phase::HOOK), "30% 概率直接上鱼", ""});
    out.push_back({"bite", at(3, true, Phase::BITE), "按左键或 Space 扬竿。小鱼有 30% 概率", "按左键或 J 扬竿"});
    LessonSituation pull_left = at(4, true, Phase::FIGHT);
    // The sign picks the side: negative asks for the left key (A, code 65), positive for the right
    // one (D, code 68).
    pull_left.direction_hint = -0.7;
    out.push_back({"follow left", pull_left, "同时按 A 跟随左箭头", "同时按 Left 跟随左箭头"});
    LessonSituation pull_right = at(4, true, Phase::FIGHT);
    pull_right.direction_hint = 0.4;
    out.push_back({"follow right", pull_right, "同时按 D 跟随右箭头", "同时按 D 跟随右箭头"});
    LessonSituation danger = pull_right;
    // The tension sits exactly on the limit, so the warning has to appear at LINE_DANGER itself
    // and not only above it.
    danger.tension = game::FishingSession::LINE_DANGER;
    out.push_back({"danger", danger, "红色断线预警", ""});
    out.push_back({"ease", at(5, true, Phase::FIGHT), "15 m", ""});
    LessonSituation power = at(6, true, Phase::LAND);
    power.finisher = game::Finisher::POWER;
    out.push_back({"power haul", power, "强力甩竿", ""});
    LessonSituation landed = at(6, true, Phase::RESULT);
    landed.landed = true;
    out.push_back({"landed", landed, "点击下方「入护」", ""});
    LessonSituation quick = at(6, true, Phase::FIGHT);
    quick.quick_catch = true;
    out.push_back({"quick catch", quick, "不用继续按键", ""});
    LessonSituation tired = at(6, true, Phase::FIGHT);
    tired.stamina = 0.1;
    tired.distance = 3.0;
    // The fish is still farther out (3.0) than the haul-in distance (2.6), with little stamina
    // left. The next row copies this one and changes only power_roll_done, so the flag alone must
    // turn the offer of a chance into plain reeling.
    tired.haul_in_distance = 2.6;
    out.push_back({"tired fish near", tired, "60% 强力甩竿机会；无需额外按键", ""});
    LessonSituation tried = tired;
    tried.power_roll_done = true;
    out.push_back({"roll already made", tried, "继续按住收线", ""});
    LessonSituation failed = at(4, true, Phase::RESULT);
    failed.result = "鱼线断了";
    out.push_back({"failed attempt", failed, "鱼线断了。按左键重新准备", ""});
    LessonSituation warned = at(2, true, Phase::READY);
    warned.cast_warning = "船边空间不足";
    out.push_back({"cast warning", warned, "船边空间不足", ""});
    out.push_back({"sale while fishing", at(7, true, Phase::RESULT), "按 Esc 退出垂钓，或按 Tab", ""});
    LessonSituation returning = at(7, false);
    returning.return_marked = true;
    out.push_back({"commission return", returning, "任务鱼已集齐", ""});
    LessonSituation kept = at(7, false);
    kept.sale_candidates = false;
    out.push_back({"only protected fish", kept, "炫彩鱼和任务鱼已保留", ""});
    LessonSituation shop = at(7, false);
    shop.shop_open = true;
    out.push_back({"shop, other tab", shop, "点击上方高亮的「出售」页", ""});
    // The earlier row holds its own copy, so changing this object now affects only the row pushed
    // next.
    shop.sale_tab = true;
    out.push_back({"shop, sale tab", shop, "点击高亮的普通鱼「出售」", ""});
    LessonSituation near = at(7, false);
    near.near_sale_shop = true;
    near.sale_shop_title = "雾港杂货铺";
    out.push_back({"at the shop", near, "或按 E 交易", "或按 F 交易"});
    LessonSituation far = at(7, false);
    far.sale_shop_title = "橘香小集";
    out.push_back({"sailing to it", far, "跟随航点驶向橘香小集。靠近店铺后按 E 交易", "后按 F 交易"});
    out.push_back({"no shop chosen", at(7, false), "跟随航点驶向岛屿商店。", ""});
    return out;
}

// Searches for a phrase rather than comparing whole lines, so wording around the phrase can change
// without touching the table.
TEST(LessonInstructions, EveryLineNamesTheBoundKeys) {
    const Keys defaults;
    const Keys other = rebound();
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        const std::string d = text::desktop(r.s, defaults);
        EXPECT_NE(d.find(r.expected_default), std::string::npos) << d;
        // A leftover placeholder would mean a template was shown unfilled. A single percent sign
        // is allowed, since lines such as "30% 概率" contain one.
        for (const char* left : {"%%", "%s", "%d"}) EXPECT_EQ(d.find(left), std::string::npos) << d;
        if (r.expected_rebound.empty()) continue;
        const std::string b = text::desktop(r.s, other);
        EXPECT_NE(b.find(r.expected_rebound), std::string::npos) << b;
        EXPECT_EQ(b.find("Space"), std::string::npos) << b;
    }
}

// The touch wording never speaks of the mouse, Tab, Esc or a key, whichever keys are bound:
// every replacement pattern must match the desktop text word for word.
TEST(LessonInstructions, TouchWordingLeavesNoDesktopControls) {
    // Both key maps are needed because the touch wording is made from desktop text that already
    // contains key names; text::touch gets the same map to recognise them.
    for (const Keys& keys : {Keys{}, rebound()}) {
        for (const Row& r : rows()) {
            SCOPED_TRACE(r.name);
            for (bool wheel : {false, true}) {
                const std::string d = text::desktop(r.s, keys);
                const std::string t = text::touch(d, keys, wheel, r.s.fishing);
                // The last pattern ends in a space on purpose: it catches "press" followed by a
                // key name, while touch phrases such as 按住前进 may stay.
                for (const char* word : {"左键", "鼠标", "Tab", "Esc", "按键", "按 "})
                    EXPECT_EQ(t.find(word), std::string::npos) << word << " in " << t;
                if (r.s.restriction.empty()) continue;
                // The steering control depends on the wheel flag: the same desktop line must name
                // the wheel when it is true and the left stick when it is false.
                EXPECT_NE(t.find(wheel ? "转动方向盘并按住前进" : "推动左侧摇杆"), std::string::npos) << t;
            }
        }
    }
    const Keys k;
    EXPECT_NE(text::touch(text::desktop(at(2, true, Phase::CHARGE), k), k, true, true).find("松开「抛竿」"),
              std::string::npos);
    EXPECT_NE(text::touch(text::desktop(at(7, true), k), k, false, true).find("点击左上「退出垂钓」"),
              std::string::npos);
    // The view turns by a swipe there; the first goal keeps the touch line it always had.
    LessonSituation ashore = at(0, false);
    ashore.restriction = "家园岛屿岸线 24 米内禁止垂钓";
    // Compares the full line, so the order of the parts is fixed too: the goal, the steering, the
    // camera note, then the restriction text unchanged at the end.
    EXPECT_EQ(text::touch(text::desktop(ashore, k), k, false, false),
              "先钓一条鱼。推动左侧摇杆 朝标记水面驶离岸线；转动镜头后，摇杆方向会随镜头调整。家园岛屿岸线 24 米内禁止垂钓");
}

// The point (x, z) is turned into the camera's frame and the stronger axis wins. At a yaw of a
// quarter turn the camera looks toward -x, so a point at x = 50 lies behind it and gives 83 (S),
// while x = -50 gives 87 (W). For (30, -30.5) at yaw 0, forward 30.5 beats sideways 30, again W. A
// zero offset also gives W.
TEST(LessonInstructions, DepartureKeyFollowsTheCamera) {
    struct Case {
        float x, z;
        double yaw;
        int key;
    };
    // The camera at yaw 0 sits on +z of the boat looking toward -z.
    const std::vector<Case> cases = {
        {0.0f, -50.0f, 0.0, 87}, {0.0f, 50.0f, 0.0, 83}, {50.0f, 0.0f, 0.0, 68}, {-50.0f, 0.0f, 0.0, 65},
        {0.0f, 0.0f, 0.0, 87},   {50.0f, 0.0f, 1.5707963, 83}, {-50.0f, 0.0f, 1.5707963, 87},
        {0.0f, -50.0f, 3.14159265, 83}, {30.0f, -30.5f, 0.0, 87},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::departure_key(c.x, c.z, c.yaw), c.key) << c.x << "," << c.z << " yaw " << c.yaw;
}

// Many rows differ from a neighbour by one flag, which pins the order of precedence: at the sale
// step a ready delivery removes the halo even near the shop, and being in the fishing view points
// to the exit first.
TEST(LessonHalo, TargetChoice) {
    struct Case {
        const char* name;
        HaloSituation s;
        HaloTarget target;
    };
    // Starts from a default situation and applies one change to it. The first row changes nothing,
    // so it also fixes what the defaults mean: the fish button is the target.
    auto with = [](auto change) {
        HaloSituation s;
        change(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"shore, fishing allowed", with([](HaloSituation&) {}), HaloTarget::FISH_BUTTON},
        {"shore, refused", with([](HaloSituation& s) { s.fishing_allowed = false; }), HaloTarget::CHART},
        {"near the sale shop", with([](HaloSituation& s) { s.step = 7; s.near_sale_shop = true; s.shop_cursor_shown = true; }),
         HaloTarget::SHOP_CURSOR},
        {"cursor off screen", with([](HaloSituation& s) { s.step = 7; s.near_sale_shop = true; }), HaloTarget::SALE_ENTRY},
        {"a delivery first", with([](HaloSituation& s) { s.step = 7; s.near_sale_shop = true; s.delivery_ready = true; }),
         HaloTarget::NONE},
        {"far from the shop", with([](HaloSituation& s) { s.step = 7; }), HaloTarget::NONE},
        {"shop on another tab", with([](HaloSituation& s) { s.step = 7; s.selling = true; }), HaloTarget::SALE_TAB},
        {"shop on the sale tab", with([](HaloSituation& s) { s.step = 7; s.selling = true; s.sale_tab = true; }),
         HaloTarget::SALE_BUTTON},
        {"fishing at the sale step", with([](HaloSituation& s) { s.step = 7; s.fishing = true; s.near_sale_shop = true; }),
         HaloTarget::EXIT},
        {"rig, cursor on", with([](HaloSituation& s) { s.step = 1; s.fishing = true; s.pointer_ui = true; }),
         HaloTarget::BAIT_MENU},
        {"rig, free look", with([](HaloSituation& s) { s.step = 1; s.fishing = true; }), HaloTarget::VIEW_HINT},
        {"charging", with([](HaloSituation& s) { s.step = 2; s.fishing = true; s.phase = Phase::CHARGE; }), HaloTarget::ACTION},
        {"nibble", with([](HaloSituation& s) { s.step = 3; s.fishing = true; s.phase = Phase::NIBBLE; }), HaloTarget::FLOAT},
        {"bite", with([](HaloSituation& s) { s.step = 3; s.fishing = true; s.phase = Phase::BITE; }), HaloTarget::ACTION},
        {"fight", with([](HaloSituation& s) { s.step = 4; s.fishing = true; s.phase = Phase::FIGHT; }), HaloTarget::FIGHT_CUES},
        {"fight on touch", with([](HaloSituation& s) { s.step = 4; s.fishing = true; s.phase = Phase::FIGHT; s.touch = true; }),
         HaloTarget::NONE},
        {"landed", with([](HaloSituation& s) { s.step = 6; s.fishing = true; s.phase = Phase::RESULT; s.landed = true; }),
         HaloTarget::KEEP},
        {"line broke", with([](HaloSituation& s) { s.step = 2; s.fishing = true; s.phase = Phase::RESULT; s.line_broken = true; }),
         HaloTarget::RECAST},
        {"got away", with([](HaloSituation& s) { s.step = 2; s.fishing = true; s.phase = Phase::RESULT; }), HaloTarget::ACTION},
        {"lifting", with([](HaloSituation& s) { s.step = 6; s.fishing = true; s.phase = Phase::LAND; }), HaloTarget::PANEL},
    };
    // Both sides are compared as integers, so a failure shows enumerator numbers, and the row's
    // name tells which case it was.
    for (const Case& c : cases) EXPECT_EQ(int(game::halo_target(c.s)), int(c.target)) << c.name;
}

}  // namespace
