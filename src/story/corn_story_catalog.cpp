/*
 * Holds the story as constant tables: arrays of choices name the next node and an optional action,
 * and the node table ties each array to a speaker, a title and a body. The lookups scan these
 * tables by id and hand out references and views into static storage, which stay valid for the
 * whole run. The tables carry no behaviour; the controller interprets the action names. The last
 * two functions create and check the saved progress, and must agree with each other and with the
 * node ids.
 */
#include "story/corn_story_catalog.h"

#include <algorithm>

#include "data/record_checks.h"

namespace game::CornStoryCatalog {

namespace {

using C = CornChoice;

// The four plans of the next trip, in the order `intent` counts them.
constexpr C PLAN[] = {{"去远一点的水", "map", "intent_0"},
                      {"守着近海钓", "map", "intent_1"},
                      {"只是四处看看", "map", "intent_2"},
                      {"多钓些去卖", "map", "intent_3"}};
// The same plans and actions as PLAN, but leading straight back to departure. Changing the plan
// there updates the intent without repeating the map, the objection and the net.
constexpr C CHANGE_PLAN[] = {{"去远一点的水", "departure", "intent_0"},
                             {"守着近海钓", "departure", "intent_1"},
                             {"只是四处看看", "departure", "intent_2"},
                             {"多钓些去卖", "departure", "intent_3"}};
// Both choices move on to the notebook node. The first also starts the lesson, so the story
// resumes at the notebook afterwards.
constexpr C WELCOME[] = {{"先教我钓鱼吧", "notebook", "lesson"}, {"我自己摸索", "notebook", ""}};
constexpr C NOTEBOOK[] = {{"收下笔记本", "bait_joke", "notebook"}};
constexpr C BAIT_JOKE[] = {{"说点正经的", "silver_offer", ""}};
constexpr C SILVER_DONE[] = {{"您过奖了", "orange_note", ""}};
// The target is a node spoken by resident 1, and the "town" action marks the way there after the
// node has changed. ORANGE_DONE mirrors this with "home" and a node of resident 0.
constexpr C ORANGE_NOTE[] = {{"这就去橘香街", "orange_offer", "town"}};
constexpr C ORANGE_DONE[] = {{"回家找老玉米", "plan", "home"}};
constexpr C MAP[] = {{"都记下了", "objection", ""}};
// Both answers lead to the same node; only the saved "extra" flag differs.
constexpr C OBJECTION[] = {{"就按我的来", "listen", "extra_no"},
                           {"也记着你的地方", "listen", "extra_yes"}};
// The chosen help is saved here but shown later: the net scene comes first, and the body of
// prepare then reads it.
constexpr C LISTEN[] = {{"帮我备好补给", "net", "help_supplies"},
                        {"教我理鱼线", "net", "help_line"},
                        {"我自己来", "net", "help_self"}};
constexpr C NET[] = {{"过去看看", "net_ask", ""}};
// The two branches meet again at prepare. Only the helping one carries "helped", so declining
// leaves the flag false.
constexpr C NET_ASK[] = {{"我来扯着", "net_help", ""}, {"我还有事", "net_decline", ""}};
constexpr C NET_HELP[] = {{"网补好了", "prepare", "helped"}};
constexpr C NET_DECLINE[] = {{"那我先去准备", "prepare", ""}};
constexpr C PREPARE[] = {{"准备好了", "departure", ""}};
// Staying home goes to return without the "sail" action, so "departed" is still false and the
// report says the boat never left. No path leads back here from the voyage.
constexpr C DEPARTURE[] = {
    {"现在出海", "voyage", "sail"}, {"换个打算", "change_plan", ""}, {"今天不去了", "return", ""}};
// The first choice points at its own node and uses "close", not "sail": the panel shuts and the
// trip goes on with its counts intact.
constexpr C VOYAGE[] = {{"这就起航", "voyage", "close"}, {"我回来了", "return", ""}};
constexpr C TO_ENDING[] = {{"就说到这儿", "ending", ""}};
constexpr C QUIET[] = {{"就这么坐着", "ending", ""}};
// "advice" advances to ending before the panel closes, so the story continues there when it is
// opened again.
constexpr C QUESTION[] = {{"问问鱼的事", "ending", "advice"}, {"我明白了", "ending", ""}};
constexpr C ENDING[] = {
    {"请您来写", "pencil_other", ""}, {"我自己写", "pencil_self", ""}, {"先不写了", "name", ""}};
constexpr C PENCIL_OTHER[] = {{"不会笑您的", "name", ""}};
constexpr C PENCIL_SELF[] = {{"收好笔记本", "name", ""}};
// The two forms of address split for one node each and rejoin at harbor_evening; the first also
// sets the "master" flag.
constexpr C NAME[] = {{"叫您师父", "master", "master"}, {"谢谢您", "thanks", ""}};
constexpr C MASTER[] = {{"一言为定", "harbor_evening", ""}};
constexpr C THANKS[] = {{"那就都不谢", "harbor_evening", ""}};
constexpr C HARBOR_EVENING[] = {{"真好看", "promise", ""}, {"明天还来", "promise", ""}};
constexpr C PROMISE[] = {{"一定回来", "complete", ""}};

// Ids must match NODE_IDS, because is_node() checks that list while node() searches this table. An
// id present only in the list would be accepted by the controller and then drawn from the empty
// node, without title or replies. Order nodes, return and complete leave the choices empty, since
// render() builds their buttons.
constexpr CornStoryNode NODES[] = {
    {"welcome", 0, "码头上的老玉米",
     "老玉米：哟，新来的？缆绳系得倒挺像样。\n"
     "老玉米：我在这码头钓了四十年鱼。想学两手，就在这木箱上坐下。",
     WELCOME},
    {"notebook", 0, "卷边的笔记本",
     "老玉米从怀里摸出一本卷了边的笔记本。\n"
     "老玉米：年轻时记的鱼讯，哪片水几时起鱼，全在里头。送你了。",
     NOTEBOOK},
    {"bait_joke", 0, "鱼饵的笑话",
     "老玉米：你知道鱼为啥不咬我的钩？\n"
     "老玉米：它们认得我这张老脸！哈哈。好了，说点正经的。",
     BAIT_JOKE},
    {"silver_offer",
     0,
     "第一张鱼单",
     "老玉米：帮我钓一条雾港银鳞鱼，晚上下锅。\n"
     "老玉米：去{water}，水浅鱼警，抛竿要轻。",
     {}},
    {"silver_wait",
     0,
     "等一条银鳞鱼",
     "老玉米：银鳞鱼怕影子，别让船头对着太阳。\n"
     "老玉米：钓到了就拿回来，我守着锅呢。",
     {}},
    {"silver_done", 0, "银鳞下锅",
     "老玉米掂了掂鱼，咧嘴笑了。\n"
     "老玉米：鳞片亮，眼睛清，是条好鱼。你的手比我当年稳。",
     SILVER_DONE},
    {"orange_note", 0, "一张纸条",
     "老玉米：橘香街的vu想要一条桃霞花鲈，我腿脚慢了。\n"
     "老玉米：你替我跑一趟，把这张纸条带给她。",
     ORANGE_NOTE},
    {"orange_offer",
     1,
     "vu的托付",
     "vu展开纸条，认出了老玉米的字。\n"
     "vu：这老头，又把活推给年轻人。那就拜托你了，我要一条桃霞花鲈。",
     {}},
    {"orange_wait",
     1,
     "等一条花鲈",
     "vu：花鲈爱在{water}打转，白沙底下看得见影子。\n"
     "vu：钓到了别在桶里闷着，早点送来。",
     {}},
    {"orange_done", 1, "收好单据",
     "vu把鱼放进冰盆，撕下一张单据递给你。\n"
     "vu：拿回去给老玉米看，他就放心了。替我问他好。",
     ORANGE_DONE},
    {"plan", 0, "下一趟去哪",
     "老玉米看完单据，点点头，摊开一张旧海图。\n"
     "老玉米：两张鱼单都交了。下一趟，你自己拿主意吧。",
     PLAN},
    {"map", 0, "旧海图",
     "老玉米的手指在海图上划过，停在几个铅笔圈上。\n"
     "老玉米：这些是我的老地方。风向一变，鱼就挪窝。",
     MAP},
    {"objection", 0, "老玉米的顾虑", "", OBJECTION},
    {"listen", 0, "听他说完",
     "老玉米：我不是拦你。海上的事，多一双眼睛总没错。\n"
     "老玉米：出发前，你想让我帮点什么？",
     LISTEN},
    {"net", 0, "破了的渔网",
     "老玉米拎起一张渔网，网眼破了好几处。\n"
     "老玉米：先别急着走。这网昨天挂了礁石，得补一补。",
     NET},
    {"net_ask", 0, "搭把手吗",
     "老玉米：补网得两个人，一个扯着，一个缠线。\n"
     "老玉米：你愿意帮我扯着吗？",
     NET_ASK},
    {"net_help", 0, "一起补网",
     "你扯着网边，老玉米的梭子飞快地穿来穿去。\n"
     "老玉米：手别松。补网跟钓鱼一样，靠的是耐心。",
     NET_HELP},
    {"net_decline", 0, "他一个人补",
     "老玉米把网角压在脚下，一个人慢慢地缠。\n"
     "老玉米：去吧，年轻人事多。我这双手还使得动。",
     NET_DECLINE},
    {"prepare", 0, "出发前的准备", "", PREPARE},
    {"departure", 0, "该出发了",
     "老玉米解开缆绳，抛上你的船。\n"
     "老玉米：潮水正好。走不走，你说了算。",
     DEPARTURE},
    {"change_plan", 0, "换个打算",
     "老玉米：想换就换，海又不会跑。\n"
     "老玉米：这回打算怎么走？",
     CHANGE_PLAN},
    {"voyage", 0, "自由出航",
     "老玉米：去吧，钓多钓少都行。\n"
     "老玉米：回来跟我说说海上的事。",
     VOYAGE},
    {"return",
     0,
     "回到码头",
     "老玉米坐在木箱上，烟斗早就灭了。\n"
     "老玉米：回来啦。怎么样，想聊聊吗？",
     {}},
    {"report", 0, "讲讲这一趟", "", TO_ENDING},
    {"quiet", 0, "什么也不说",
     "你在他身边坐下，谁也没说话。\n"
     "海鸟落在桩子上，潮水一下一下拍着码头。",
     QUIET},
    {"question", 0, "问他一件事",
     "你：您年轻时，也有人这样等您回来吗？\n"
     "老玉米：有啊，我爷爷。他总说，鱼是海给的，人是家等的。",
     QUESTION},
    {"ending", 0, "笔记本的空页",
     "老玉米翻到笔记本的最后一页，那里还空着。\n"
     "老玉米：这页留给你。写点什么吧，用铅笔，好改。",
     ENDING},
    {"pencil_other", 0, "他写下的字",
     "老玉米眯着眼，一笔一画写下：今天，有人陪我补网。\n"
     "老玉米：字丑，别笑。",
     PENCIL_OTHER},
    {"pencil_self", 0, "你写下的字",
     "你写下今天的日子，又画了一条鱼。\n"
     "老玉米凑过来看：画得比我强。",
     PENCIL_SELF},
    {"name", 0, "怎么称呼",
     "老玉米：说起来，你一直跟着喊我老玉米。\n"
     "老玉米：码头上的孩子都这么叫。你想怎么叫都行。",
     NAME},
    {"master", 0, "一声师父",
     "老玉米愣了一下，转过头去咳了两声。\n"
     "老玉米：师父就师父。往后可得听我的，先从早起开始。",
     MASTER},
    {"thanks", 0, "不必言谢",
     "老玉米摆摆手。\n"
     "老玉米：谢什么。你肯听我这老头唠叨，该我谢你。",
     THANKS},
    {"harbor_evening", 0, "码头的傍晚",
     "夕阳落进港口，渔船一只只回来了。\n"
     "老玉米：看，这是我最喜欢的时候。有鱼，有人，有灯。",
     HARBOR_EVENING},
    {"promise", 0, "一个约定",
     "老玉米：往后你出海，我就在这儿等。\n"
     "老玉米：钓到好鱼，记得拿回来给我瞧瞧。",
     PROMISE},
    {"complete",
     0,
     "老玉米的故事（完）",
     "老玉米把烟斗在栏杆上磕了磕，笑着朝你挥手。\n"
     "往后的日子里，码头上总有一盏灯为你亮着。",
     {}},
};

// Short texts for the folded page. A node left out here is shown with its full body, so a missing
// row is a valid choice and not an error.
constexpr CornSummary SIMPLE[] = {
    {"welcome",
     "老玉米是码头上的老渔夫，愿意教你钓鱼。选「先教我钓鱼吧」开始实钓教学，或者说你想自己摸索。"},
    {"notebook", "老玉米要把年轻时记鱼讯的笔记本送给你。按「收下笔记本」，它会收进你的船舱。"},
    {"bait_joke", "老玉米讲了个鱼饵的笑话，想让你放松些。听完，他就要托你办第一件正事了。"},
    {"silver_done", "你交上了银鳞鱼，老玉米很满意，夸你手稳。他还有一件事想拜托你，听他说下去。"},
    {"orange_note",
     "老玉米托你把纸条带到橘香街给vu，她想要一条桃霞花鲈。选「这就去橘香街」标出航线。"},
    {"orange_done", "vu收下了花鲈，给了你一张单据。选「回家找老玉米」，把单据带回家园码头给他看。"},
    {"plan", "两张鱼单都完成了。老玉米摊开海图，问你下一趟想怎么走：选一个打算，出发前还能再换。"},
    {"map", "老玉米在海图上指出他圈过的老地方，告诉你风向一变鱼就挪窝。记下就可以继续了。"},
    {"objection", "老玉米对你的打算有点担心。你可以只按自己的来，也可以把他的老地方一起记在心里。"},
    {"listen", "老玉米不拦你，只想在出发前帮点忙。让他帮你备补给、教你理鱼线，或者说你自己来。"},
    {"net", "出发前，老玉米发现渔网挂破了，想先把网补好再说。选「过去看看」走到他身边。"},
    {"net_ask", "补网需要两个人。选「我来扯着」帮他一把，或者说你还有事，让他自己慢慢补。"},
    {"net_help", "你帮老玉米扯着网，他很快就把破洞补好了。他说补网和钓鱼一样，要的是耐心。"},
    {"net_decline", "你没有留下帮忙，老玉米一个人慢慢补网。他并不怪你，让你先去做出发的准备。"},
    {"departure", "一切准备好了。选「现在出海」自由出航，也可以先换个打算，或者今天干脆不去。"},
    {"return", "你回到码头，老玉米一直在等你。可以讲讲这一趟、安静地坐一会儿，或者问他一件事。"},
    {"ending", "老玉米把笔记本的最后一页留给了你。可以请他来写、自己动笔，或者先不写也行。"},
};

// Static storage lets node() return a reference to it for an unknown id without dangling.
const CornStoryNode EMPTY_NODE{};

}  // namespace

std::span<const CornStoryNode> nodes() {
    return NODES;
}

// Compares ids exactly, one by one. Callers may read the result without a test: an unknown id
// gives empty text and no choices, and an empty id tells the two cases apart.
const CornStoryNode& node(std::string_view id) {
    for (const CornStoryNode& n : NODES) {
        if (n.id == id) return n;
    }
    return EMPTY_NODE;
}

std::span<const CornSummary> simple() {
    return SIMPLE;
}

// An empty view means the node has no summary, which the caller takes as the sign to use the full
// body.
std::string_view simple(std::string_view node) {
    for (const CornSummary& s : SIMPLE) {
        if (s.node == node) return s.text;
    }
    return {};
}

bool is_node(std::string_view id) {
    return std::find(NODE_IDS.begin(), NODE_IDS.end(), id) != NODE_IDS.end();
}

// The starting record must pass valid(), so a key added here needs its check there. An intent of
// -1 stands for no plan chosen, and "self" is the help assumed until the player picks one.
json initial() {
    return json{{"version", 1},        {"node", "welcome"}, {"started", false},  {"paused", false},
                {"notebook", false},   {"intent", -1},      {"extra", false},    {"help", "self"},
                {"helped_net", false}, {"master", false},   {"departed", false}, {"casts", 0},
                {"kept", 0},           {"released", 0},     {"sold", 0}};
}

// Accepts a record only if each required key has the right type and range; one bad value rejects
// the whole record. Additional keys are not looked at, and nothing is repaired here.
bool valid(const json& value) {
    using RecordChecks::at;
    using RecordChecks::whole;
    if (!value.is_object()) return false;
    const json& node = at(value, "node");
    // A missing node reads as the empty text, which names no node.
    if (!node.is_string() || !is_node(node.get_ref<const std::string&>())) return false;
    for (const char* key :
         {"started", "paused", "notebook", "extra", "helped_net", "master", "departed"}) {
        if (!at(value, key).is_boolean()) return false;
    }
    const json& help = at(value, "help");
    if (!help.is_string() ||
        std::find(HELPS.begin(), HELPS.end(), help.get_ref<const std::string&>()) == HELPS.end()) {
        return false;
    }
    if (!whole(at(value, "intent"), -1, 3)) return false;
    // The upper limit equals MAX_COUNTER in the controller, whose counting stops there. Raising
    // one without the other would let the game save counts that are refused here.
    for (const char* key : {"version", "casts", "kept", "released", "sold"}) {
        if (!whole(at(value, key), 0, 9999999)) return false;
    }
    // Indexing a const object needs the key to exist, so this line depends on the loop above
    // having checked the version first. Comparing as a double treats 1 and 1.0 alike.
    return value["version"].get<double>() == 1.0;
}

}  // namespace game::CornStoryCatalog
