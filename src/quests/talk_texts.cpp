/*
 * Keeps the residents' spoken lines as fixed text, with small lookups that tolerate a bad index.
 * One line is a template completed with a key name when asked for.
 */
#include "quests/talk_texts.h"

#include <algorithm>

#include "engine/core/format.h"
#include "trade/npc_bonds.h"

namespace game::TalkTexts {

// Adjacent literals join into one page and the comma ends it. Dropping a comma would merge two
// pages and leave a null pointer at the end.
const std::array<const char*, SHORT_LESSON_COUNT> SHORT_LESSONS = {
    "头一趟不求多，钓上一条、卖掉一条就算成了。先把船开离岸边，找片开阔水面停稳，再进钓鱼视角。"
    "记不住也不打紧，随时回来问我。",
    "进了钓鱼视角，先看右上角的钓具：鱼竿定下能钓哪些鱼，线轮管鱼线吃不吃得住劲，饵料用光了鱼就不来。"
    "看清有饵，再回去瞄准。",
    "面朝开阔水面，按住蓄力，松手就抛出去。头一根竿最远只到 25 m，用中等力道就好，给鱼留点余线。"
    "抛歪了，收回来重抛便是。",
    "鱼漂轻轻晃，那是鱼在试探，别急着动手。等漂子往下一沉、金色咬钩图标亮起，再扬竿。"
    "早了脱钩，晚了鱼就跑了。",
    "中了鱼就收线，眼睛盯住中间的箭头：鱼往哪边拉，竿就往哪边跟。箭头一转向，你也跟着换边。"
    "跟对了，鱼的力气消得快。",
    "断线多半是三个缘故：张力一直太高把线磨断，线松透了让鱼溜出 15 m，或者鱼跑到了余线尽头。"
    "张力一红先松手，缓过来再收。",
    "鱼没了力气、靠到船边，就能提上来。提上来点「入护」才算留下，只有入护的鱼进鱼舱、算进委托；"
    "点「放流」就是放它走。",
    "靠近岛上的商店打开交易，在「出售」页把鱼换成银币，顺手补些饵料和淡水。攒够了钱先换蓝钢纺车竿，"
    "再往后的好竿子得找雾灯行商。",
};

// Clamps the page, so -1 gives the first lesson and any number past the end gives the last.
const char* short_lesson(int page) {
    return SHORT_LESSONS[size_t(std::clamp(page, 0, SHORT_LESSON_COUNT - 1))];
}

const std::array<const char*, 5> GREETINGS = {
    "回来啦？码头的灯一直给你留着。",
    "诊所今晚要做饭，缺几样新鲜食材，你能帮个忙吗？",
    "船坞里修补用的料快见底了，正发愁呢。",
    "信都装好了，就等潮水一到送到对岸去。",
    "灯塔每晚都亮着，出海的人抬头就知道往哪儿走。",
};

const char* const FOG_WELCOME = "雾大，慢点靠岸……头一回来？先钓条鱼给我看看吧。";
// Keep exactly one %s, since fog_selling passes a single argument.
const char* const FOG_SELLING =
    "我是阿苇，在这儿补网，也替铺子收鱼。靠岸按 %s 就能进店，“出售”页里列着你舱里的鱼，"
    "卖了换银币，就能买饵料、淡水，攒多了还能换新鱼竿。";
const char* const FOG_CORN =
    "往西是家园岛，老玉米在那边码头。船钥匙在他手里，他会带你实打实钓一回，委托的鱼也交到他那儿。";

std::string fog_selling(const std::function<std::string(int)>& key_name) {
    return eng::format(FOG_SELLING, key_name(TRADE_KEY));
}

// An index outside NAMES, such as -1, gives an empty string.
std::string resident_name(int person) {
    if (person < 0 || person >= int(NpcBonds::NAMES.size())) return "";
    return NpcBonds::NAMES[size_t(person)];
}

}  // namespace game::TalkTexts
