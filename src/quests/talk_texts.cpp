#include "quests/talk_texts.h"

#include "engine/core/format.h"
#include "trade/npc_bonds.h"

namespace game::TalkTexts {

const std::array<const char*, 8> TUTORIAL_TITLES = {
    "第一趟出海", "看懂装备", "抛竿", "咬钩与提竿", "跟鱼走", "断线的原因", "收鱼入护", "卖鱼与升级",
};

const std::array<const char*, 8> SHORT_LESSONS = {
    "头一趟出海，目标只有一个：钓上一条鱼，带回来卖掉。有了第一笔银币，饵料、淡水和新鱼竿就都有着落了。",
    "垂钓画面左下是鱼竿和鱼线轮，右下是饵料。鱼竿决定线能放多长、能钓哪些鱼，鱼线轮决定拉力和耐用。",
    "按住 %s 蓄力，松手就抛出去。力气越足落点越远，落点要在能钓的水面上，离岸太近可不行。",
    "浮漂轻轻点水是鱼在试探，别急。等它猛地往下一沉，立刻提竿，鱼就挂稳了。",
    "鱼往哪边窜，就朝哪边跟。顺着箭头的方向拉，鱼的体力掉得最快，线也最安全。",
    "线断多半是硬拉：鱼在冲刺或者张力发红时还不松手。松一松，等它缓过劲再收，换根好线轮也管用。",
    "鱼被遛到船边没了力气，就选一个收尾动作把它拉上来。看清是什么鱼，想留下就选“入护”。",
    "靠岸按 %s 进店，在“出售”页把鱼卖掉。攒够银币就换更好的鱼竿，能钓的鱼也就更多了。",
};

const std::array<const char*, 5> GREETINGS = {
    "回来啦？码头的灯一直给你留着。",
    "诊所今晚要做饭，缺几样新鲜食材，你能帮个忙吗？",
    "船坞里修补用的料快见底了，正发愁呢。",
    "信都装好了，就等潮水一到送到对岸去。",
    "灯塔每晚都亮着，出海的人抬头就知道往哪儿走。",
};

const char* const FOG_WELCOME = "雾大，慢点靠岸……头一回来？先钓条鱼给我看看吧。";
const char* const FOG_SELLING =
    "我是阿苇，在这儿补网，也替铺子收鱼。靠岸按 %s 就能进店，“出售”页里列着你舱里的鱼，"
    "卖了换银币，就能买饵料、淡水，攒多了还能换新鱼竿。";
const char* const FOG_CORN =
    "往西是家园岛，老玉米在那边码头。船钥匙在他手里，他会带你实打实钓一回，委托的鱼也交到他那儿。";

std::string short_lesson(int step, const std::function<std::string(int)>& key_name) {
    if (step < 0 || step >= int(SHORT_LESSONS.size())) return "";
    const char* text = SHORT_LESSONS[size_t(step)];
    if (step == 2) return eng::format(text, key_name(FISH_KEY));
    if (step == 7) return eng::format(text, key_name(TRADE_KEY));
    return text;
}

std::string fog_selling(const std::function<std::string(int)>& key_name) {
    return eng::format(FOG_SELLING, key_name(TRADE_KEY));
}

std::string resident_name(int person) {
    if (person < 0 || person >= int(NpcBonds::NAMES.size())) return "";
    return NpcBonds::NAMES[size_t(person)];
}

}  // namespace game::TalkTexts
