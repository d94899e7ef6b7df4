/*
 * Turns one snapshot of the game into the lesson's instruction line. desktop() tries the sale step
 * first, then the fishing view, then the sailing screen, and in each of them the first matching
 * test wins, so the order of the ifs is the priority. touch() rewrites the finished sentence
 * phrase by phrase, which ties its search strings to the wording above them: a changed sentence
 * needs its replacement changed too.
 */
#include "guidance/lesson_instructions.h"

#include <cmath>

#include "engine/core/format.h"
#include "shell/game_settings.h"

namespace game::LessonInstructions {

namespace {

// What blocks a sale comes first: the open fishing view, quest fish waiting for delivery, no fish
// that may be sold. An open shop panel then wins over merely being near the shop, and the long way
// there comes last.
std::string sale_line(const LessonSituation& s, const KeyNames& keys) {
    if (s.fishing)
        return "鱼已入舱！按 Esc 退出垂钓，或按 Tab 后点击高亮的「退出垂钓」。退出后再去商店换银币。";
    if (s.return_marked)
        return "任务鱼已集齐，先跟随光圈返回发布者交付。教学出售请用非任务鱼，别把这条任务鱼卖掉。";
    if (!s.sale_candidates)
        return "炫彩鱼和任务鱼已保留。先返回海面钓一条普通非任务鱼，再来卖鱼；教学进度会保留。";
    if (s.shop_open && !s.sale_tab) return "店里收鱼。点击上方高亮的「出售」页，查看你的鱼舱。";
    if (s.shop_open) return "点击高亮的普通鱼「出售」。炫彩鱼和任务鱼已保护，不会用于卖鱼教学。";
    if (s.near_sale_shop)
        return eng::format("已到商店！点击高亮的商店入口，或按 %s 交易，再点击「出售」页。", keys(KEY_E));
    return eng::format("跟随航点驶向%s。靠近店铺后按 %s 交易，先卖一条鱼，再补充饵料和饮水。",
                       s.sale_shop_title.empty() ? std::string("岛屿商店") : s.sale_shop_title,
                       keys(KEY_E));
}

std::string fishing_line(const LessonSituation& s, const KeyNames& keys) {
    const Phase p = s.phase;
    if (p == Phase::INTRO) return "正在走到钓位，稍等镜头就位。";
    if (p == Phase::RESULT && !s.landed) return eng::format("%s。按左键重新准备，再试一次。", s.result);
    if (p == Phase::RECALL) return "正在收回钓组。稍等回到准备状态，再面向开阔水面抛竿。";
    if (!s.cast_warning.empty()) return s.cast_warning;
    switch (s.step) {
        case 1: return "按 Tab 显示光标，看看右上鱼竿和饵料。确认有饵，再按 Tab 回到瞄准。";
        case 2:
            if (p == Phase::CHARGE)
                return eng::format("很好，正在蓄力！现在松开左键（或 %s），把鱼饵抛出去。", keys(KEY_SPACE));
            return eng::format("移动鼠标，面向开阔水面。按住左键或 %s 蓄力，再松开抛出。", keys(KEY_SPACE));
        case 3:
            if (p == Phase::CAST) return "鱼饵正在飞向水面，先松开按键。";
            if (p == Phase::HOOK) return "鱼已上钩！小鱼有 30% 概率直接上鱼，其余准备收线、跟竿。";
            // This text passes through eng::format, so its percent sign is doubled; the HOOK line
            // above is returned as it stands and has a single one.
            if (p == Phase::BITE)
                return eng::format("鱼咬钩了！按左键或 %s 扬竿。小鱼有 30%% 概率直接上鱼，未触发则收线角力。",
                                   keys(KEY_SPACE));
            return "看高亮的鱼漂窗口。轻晃只是试探，先不要按键；等金色咬钩图标和「扬竿」提示再按键。";
        case 4:
            if (s.tension >= FishingSession::LINE_DANGER)
                return "红色断线预警表示张力太高。先松开收线，回落后再跟随箭头。";
            return eng::format("中鱼了！按住左键收线，同时按 %s 跟随%s箭头。",
                               keys(s.direction_hint < 0.0 ? KEY_A : KEY_D),
                               s.direction_hint < 0.0 ? "左" : "右");
        case 5:
            return "跟得好！现在松开收线半秒，让张力回落。线完全松弛会让鱼趁机逃窜，累计逃出 15 m 同样断线；"
                   "线力不够就换更好的线轮，线不够长就换更长的鱼竿。";
        case 6:
            if (p == Phase::LAND && s.finisher == Finisher::POWER)
                return "金色「强力甩竿」已触发：鱼已力竭、靠近并收线，一次机会判定成功，正在自动提鱼。"
                       "动作结束后点「入护」。";
            if (p == Phase::RESULT) return "钓到了！点击下方「入护」，把这条鱼收入鱼舱。";
            if (s.quick_catch)
                return "刺鱼成功！正在自动提鱼上船，不用继续按键。动画结束后点「入护」，保留这条鱼。";
            // The chance is announced only while it can still come: some stamina left but under
            // POWER_HEALTH, the fish near enough, the roll not yet used. With a haul-in distance
            // of 3.0, a fish at 3.5 qualifies and one at 3.7 does not.
            if (p == Phase::FIGHT && s.stamina > 0.0 && s.stamina < FishingSession::POWER_HEALTH &&
                s.distance <= s.haul_in_distance + 0.6 && !s.power_roll_done)
                return "鱼体力很低且已靠近。持续收线，有一次 60% 强力甩竿机会；无需额外按键。未触发就继续遛鱼。";
            if (p == Phase::LAND) return "鱼已经拉近，正在提鱼。等动作结束，再点「入护」。";
            return "继续按住收线、跟随左右箭头。张力高就松手，直到把鱼拉近船边。";
        default: return "跟着老玉米，一步一步来。";
    }
}

}  // namespace

std::string desktop(const LessonSituation& s, const KeyNames& keys) {
    if (s.step == 7) return sale_line(s, keys);
    if (s.fishing) return fishing_line(s, keys);
    if (s.out_of_bait) return eng::format("饵料用完了。先靠近商店按 %s，在「补给」页购买蚯蚓饵。", keys(KEY_E));
    if (!s.restriction.empty())
        return eng::format("先钓一条鱼。按 %s 朝标记水面驶离岸线；%s；转动镜头后，按键提示会随方向调整。%s",
                           keys(s.departure_key), GameSettings::camera_mouse_hint(), s.restriction);
    return eng::format("这里可以垂钓。停稳船，点击高亮的「垂钓」或按 %s，进入钓鱼视角。", keys(KEY_SPACE));
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // An empty search string matches at every position, so the loop below would never end.
    if (from.empty()) return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // The search goes on behind the inserted text, so a `to` that contains `from` is not
        // replaced again: "a" to "aa" turns "aba" into "aabaa".
        at += to.size();
    }
    return text;
}

// `keys` must give the same names as it did for the desktop text, or the phrases that hold a key
// name no longer match and stay unchanged.
std::string touch(const std::string& desktop_text, const KeyNames& keys, bool wheel, bool fishing) {
    std::string t = desktop_text;
    auto press = [&](int code) { return "按 " + keys(code); };
    // The view turns by a swipe on touch, as the touch tips say; the mouse line goes.
    t = replace_all(t, GameSettings::camera_mouse_hint() + "；", "");
    // This runs before the KEY_E replacement: with the key name E, "按 E" is also the start of "按
    // Esc" and would break this phrase up.
    t = replace_all(t, "按 Esc 退出垂钓，或按 Tab 后点击高亮的「退出垂钓」", "点击左上「退出垂钓」");
    t = replace_all(t, "按 Tab 显示光标，看看右上鱼竿和饵料。确认有饵，再按 Tab 回到瞄准。",
                    "在右上面板检查鱼竿和饵料，确认有饵后滑动空白水面瞄准。");
    t = replace_all(t, "移动鼠标", "滑动空白处");
    t = replace_all(t, "按左键重新准备", "点击「再抛一竿」重新准备");
    t = replace_all(t, "松开左键（或 " + keys(KEY_SPACE) + "）", "松开「抛竿」");
    t = replace_all(t, "左键或 " + keys(KEY_SPACE), "「抛竿 / 扬竿」");
    t = replace_all(t, "左键收线", "「收线」");
    t = replace_all(t, press(KEY_E), "点「交易」");
    t = replace_all(t, press(KEY_SPACE), "点「垂钓」");
    const std::string drive = wheel && !fishing ? "转动方向盘并按住前进" : "推动左侧摇杆";
    for (int code : {KEY_W, KEY_S, KEY_A, KEY_D}) t = replace_all(t, press(code), drive);
    t = replace_all(t, "按键提示会随方向调整", "摇杆方向会随镜头调整");
    t = replace_all(t, "先松开按键", "先松手");
    t = replace_all(t, "先不要按键", "先不要扬竿");
    t = replace_all(t, "再按键", "再点扬竿");
    t = replace_all(t, "不用继续按键", "不用继续操作");
    t = replace_all(t, "无需额外按键", "无需额外操作");
    return t;
}

// The longer camera-frame component decides, and a tie goes to forward or back. An offset of (-1,
// 0) at a yaw of 90 degrees becomes about x = 0, z = -1 and gives W; a zero offset gives W as
// well.
int departure_key(float offset_x, float offset_z, double yaw) {
    // Into the camera's frame, where forward is -z.
    const double c = std::cos(-yaw), s = std::sin(-yaw);
    const double x = offset_x * c + offset_z * s;
    const double z = -offset_x * s + offset_z * c;
    if (std::abs(x) > std::abs(z)) return x > 0.0 ? KEY_D : KEY_A;
    return z <= 0.0 ? KEY_W : KEY_S;
}

}  // namespace game::LessonInstructions
