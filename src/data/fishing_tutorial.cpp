/*
 * Builds the lesson text for one page and adapts it to touch controls. desktop_page writes the
 * keyboard and mouse wording with the names that the KeyNames callback returns; page takes that
 * text and, for touch, swaps phrases found by exact match. A phrase that isn't found is left alone
 * without any error, so a wording change in desktop_page needs the same change in page's search
 * strings. upgrade_text stands apart and shares just the rod prices from TradeCatalog.
 */
#include "data/fishing_tutorial.h"

#include <string_view>

#include "data/trade_catalog.h"
#include "engine/core/format.h"

namespace game::FishingTutorial {

namespace {

// Default key codes, equal to the ASCII codes of the letters and the space. They identify a
// command to KeyNames and stay the same when the player rebinds it.
constexpr int W = 87, S = 83, A = 65, D = 68, M = 77, SPACE = 32, E = 69, Q = 81;

// Page 1's sentences that the touch wording replaces or drops.
constexpr const char* POINTER_SENTENCES =
    "按 Tab 显示鼠标，在右上角选择已拥有的鱼竿、线轮和饵料，再按 Tab 回到瞄准。抛竿前用滚轮或 − / + 调整钓深。";
constexpr const char* POINTER_TOUCH =
    "在右上「钓具与钓深」选择鱼竿和饵料，用「浅一点 / 深一点」调整钓深，再滑动空白水面瞄准。";
// Page 4's sentences on following the arrow.
constexpr const char* FOLLOW_TOUCH =
    "中间的箭头指向鱼拉扯的方向，把左侧摇杆推向箭头那一侧，方向不变就一直推住。箭头转向时，摇杆也跟着换边。";

// Used both to write page 4 and to find the passage again in page, so the two can't drift apart;
// reel_cycle_sentence works the same way for page 1.
std::string follow_sentences(const KeyNames& keys) {
    return "中间的箭头指向鱼拉扯的方向，用 " + keys(A) + " 和 " + keys(D) +
           " 跟竿：轻点微调，方向不变就一直按住。箭头转向时，松开这一侧，改按另一侧。";
}

std::string reel_cycle_sentence(const KeyNames& keys) {
    return "收回钓组后，按 " + keys(E) + " 轮换已拥有的线轮。";
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // An empty search string is found at every position, so the loop below would never end.
    if (from.empty()) return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues after the inserted text, so a replacement that contains the search string
        // isn't replaced again.
        at += to.size();
    }
    return text;
}

}  // namespace

// Case n is the body for TITLES[n].
std::string desktop_page(int index, const KeyNames& k) {
    namespace cat = TradeCatalog;
    switch (index) {
        case 0:
            return "孩子，这条船是你爷爷留下的，往后就交给你了。别急，钓鱼的门道我一步一步教你。\n\n"
                   "用 " + k(W) + " / " + k(S) + " / " + k(A) + " / " + k(D) + " 驾船；" + k(M) +
                   " 打开海图，看清岛屿和航线。离开岛屿岸线至少 24 m，避开码头、船只和礁石。\n\n"
                   "到了开阔水面，停稳船，按 " + k(SPACE) +
                   " 进入钓鱼视角。要是提示这里不能垂钓，看看提示写的原因，挪个地方再试。\n\n"
                   "这些话一时记不住也不要紧，随时来找我，我再从头讲一遍。";
        case 1:
            return "鱼竿决定你能钓到什么：「竹木手轮竿」只能钓一部分常见小鱼，「蓝钢纺车竿」能钓更多小、中型鱼，"
                   "「黄铜深海竿」及以上能钓全部鱼种。特殊的鱼还要对上水域、天气和饵料。\n\n" +
                   std::string(POINTER_SENTENCES) +
                   "\n\n饵料在岛屿商店的「补给」页购买；鱼竿和线轮买下就自动装备。线轮要单独升级。" +
                   reel_cycle_sentence(k);
        case 2:
            return "移动鼠标，把视角转向开阔水面。按住左键或 " + k(SPACE) +
                   " 蓄力，屏幕上会显示预计的落点距离；松开同一个按键就抛出去。\n\n"
                   "落点在 25 m 以内，小鱼更容易上钩；50 m 左右中型鱼更多；75 m 起大鱼更常见，"
                   "但都不会超过鱼竿和当地水域的上限。\n\n"
                   "第一根竿最远只能抛 25 m，所以先用中等力度，给鱼逃窜留出余线。抛得不好，按 " + k(SPACE) +
                   " 收回再来。";
        case 3:
            return "抛出去以后，盯住鱼漂特写和金色咬钩图标。鱼漂轻轻晃动只是鱼在试探，别急着动手。\n\n"
                   "等鱼漂明显下沉、出现「咬钩／扬竿」提示时，按 " + k(SPACE) +
                   "（也可按左键）扬竿。咬钩只是扬竿的时机：扬竿太早会脱钩，太晚鱼就跑了；失败了再抛一竿就行。\n\n"
                   "扬竿后，小型鱼有 30% 的机会「刺鱼成功」，不用搏斗直接上鱼；每条鱼只判定一次，"
                   "任务鱼和炫彩鱼也按体型判定。其余 70% 的小鱼和所有中、大型鱼都要搏斗，一边收线一边跟着箭头走。\n\n"
                   "鱼提上来以后，选择「入护」或「放流」。";
        case 4:
            return "中鱼后，按住左键或 " + k(SPACE) + " 收线。\n\n" + follow_sentences(k) +
                   "绿色对勾和按住的时长表示跟对了。\n\n"
                   "张力越高，对鱼的伤害越大：张力 0 到 100% 对应 0.65 到 2.00 倍伤害，再乘以线轮的伤害系数，"
                   "乘积显示在体力条下方。出现红色高张力警示时先松开收线，别为了伤害硬拉断线；安全了再继续收线。";
        case 5:
            return "断线有三种原因：张力长时间过高，磨光线的承受力；线完全松弛，鱼趁机累计逃出 15 m；"
                   "鱼游到余线尽头还在逃。下面的演示会在这三种情况之间切换。\n\n"
                   "张力高时先松开收线，再滚轮向下调低泄力；安全后收线、抬竿，把逃出去的线追回来。"
                   "松手只能换来片刻喘息，鱼还会继续逃，所以既不要一直硬拉，也不要一直放松。抛竿时记得留出余线。\n\n"
                   "线力不够就换更强的线轮，线不够长就换更长的鱼竿；断线图标会告诉你原因和该升级什么。断线后按 " +
                   k(SPACE) + " 回到瞄准，重新抛竿。";
        case 6:
            return "小型鱼有 30% 的机会刺鱼成功，直接上鱼。其余的鱼要一直收线、跟竿，等它累了、靠近船边，再提上来。\n\n"
                   "鱼的体力低于 12%、已经靠近并收线时，会有一次 60% 的机会触发「强力甩竿」，这是它自己的收尾动作。\n\n"
                   "提上来以后点「入护」留下这条鱼，只有入护的鱼才算任务里的渔获；「放流」会把它放走，之后也不能再卖。"
                   "按 Esc 收竿。靠近岛屿商店时按 " + k(E) + " 打开商店，在「出售」页卖鱼。";
        case 7:
            // Rod prices come from GEARS, but the reel prices and factors in this page are plain
            // text. They repeat LineReels::ITEMS, for example 150 silver and 1.25 / 1.18 for level
            // 1, and have to be edited along with it.
            return eng::format("升级路线：先在任意岛屿商店的「补给」页买「蓝钢纺车竿」，标价 %d 银币，"
                               "出线从 25 m 增加到 50 m，收线和强度也更好。钱靠卖鱼或完成悬赏来攒，"
                               "实际价格以商店的声望折扣为准。\n\n"
                               "再往后是「黄铜深海竿」，标价 %d 银币，出线 75 m，只有海上行商「雾灯行商」出售，"
                               "岛屿商店不卖；行商在海上时，海图上能找到它。\n\n",
                               cat::GEARS[1].price, cat::GEARS[2].price) +
                   "线轮有四种：「麻纤手轮」免费、一开始就有，「青潮纺车轮」150 银币和「蓝钢编织轮」450 银币在岛屿商店买，"
                   "「金潮深海轮」1200 银币找行商买；线力依次为 1.00 / 1.25 / 1.55 / 1.90 倍，"
                   "伤害依次为 1.00 / 1.18 / 1.40 / 1.70 倍。更好的线轮不增加出线长度，也不能让你无限放线。\n\n"
                   "「屠龙鱼竿」只能从宝箱里得到，出线 100 m。买下的鱼竿会立刻装备；收回钓组后，按 " + k(Q) +
                   " 切换已拥有的鱼竿，或按 Tab 在右上角选择。";
        default: return "";
    }
}

std::string page(int index, const KeyNames& k, bool touch, bool wheel) {
    std::string t = desktop_page(index, k);
    if (!touch || t.empty()) return t;
    auto press = [&](int code) { return "按 " + k(code); };
    t = replace_all(t, "用 " + k(W) + " / " + k(S) + " / " + k(A) + " / " + k(D) + " 驾船",
                    wheel ? "转动方向盘并按住前进驾船" : "推动左侧摇杆驾船");
    t = replace_all(t, POINTER_SENTENCES, POINTER_TOUCH);
    // Has to come before the replacement of press(E): that would change the key part of this
    // sentence, and the search for it would fail.
    t = replace_all(t, reel_cycle_sentence(k), "");
    t = replace_all(t, follow_sentences(k), FOLLOW_TOUCH);
    t = replace_all(t, "滚轮向下调低泄力", "等待张力降低");
    t = replace_all(t, "移动鼠标", "滑动空白水面");
    t = replace_all(t, "松开同一个按键", "松开同一个手指");
    t = replace_all(t, "按住左键或 " + k(SPACE) + " 收线", "按住右下「收线」");
    t = replace_all(t, "按住左键或 " + k(SPACE) + " 蓄力", "按住右下「抛竿」蓄力");
    // The four press(SPACE) phrases are told apart by the words after the key, so each search
    // string includes them.
    t = replace_all(t, press(SPACE) + " 收回", "点「收回钓组」");
    t = replace_all(t, press(SPACE) + " 回到瞄准", "点「再抛一竿」回到瞄准");
    t = replace_all(t, press(SPACE) + "（也可按左键）", "点右下「扬竿」");
    t = replace_all(t, press(Q) + " 切换已拥有的鱼竿，或按 Tab 在右上角选择", "点右上「钓具」切换已拥有的鱼竿");
    // Has to come before press(E): with the key named "E", that search string also matches the
    // start of "按 Esc".
    t = replace_all(t, "按 Esc 收竿", "点左上「退出垂钓」");
    t = replace_all(t, press(E), "点「交易」");
    t = replace_all(t, k(M) + " 打开海图", "点小地图打开海图");
    t = replace_all(t, press(SPACE) + " 进入钓鱼视角", "点「垂钓」进入钓鱼视角");
    return t;
}

// The price shown is that of the next rod: level 0 quotes GEARS[1] and level 1 quotes GEARS[2].
// Level 2 quotes none, as the next rod comes from a chest.
std::string upgrade_text(int level) {
    namespace cat = TradeCatalog;
    switch (level) {
        case 0:
            return eng::format("初级竿 · 常见小鱼 / 25 m\n蓝钢纺车竿 %d 银币 · 岛屿商店购买，开放小、中型鱼",
                               cat::GEARS[1].price);
        case 1:
            return eng::format("中级竿 · 更多小、中型鱼 / 50 m\n黄铜深海竿 %d 银币 · 雾灯行商购买，开放全部鱼种",
                               cat::GEARS[2].price);
        case 2: return "高级竿 · 全部鱼种 / 75 m\n75 m 起大鱼更多 · 宝箱屠龙竿可达 100 m";
        default: return "已拥有屠龙鱼竿 · 收回钓组后可切换已拥有的鱼竿";
    }
}

}  // namespace game::FishingTutorial
