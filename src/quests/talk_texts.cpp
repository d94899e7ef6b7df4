#include "quests/talk_texts.h"

#include "engine/core/format.h"
#include "trade/npc_bonds.h"

namespace game::TalkTexts {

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

std::string fog_selling(const std::function<std::string(int)>& key_name) {
    return eng::format(FOG_SELLING, key_name(TRADE_KEY));
}

std::string resident_name(int person) {
    if (person < 0 || person >= int(NpcBonds::NAMES.size())) return "";
    return NpcBonds::NAMES[size_t(person)];
}

}  // namespace game::TalkTexts
