/*
 * Holds the written content of the side stories: one graph of scenes per story, and a table of the
 * lines by which a completed story is recalled. Nodes refer to each other by id string through
 * each reply's next, so a graph is walked by looking up ids, not by position. The first call of
 * stories() builds the graphs and keeps them; reply() reads the constant table by story and
 * branch. The catalog copies the graphs, adds its closing nodes and decides from the saved state
 * which replies and which text are shown. Nothing here checks that an id resolves.
 */
#include "story/side_story_data.h"

#include <array>

namespace game::SideStoryData {

namespace {

// Node ids, branch letters and fact names are part of the saved record, not just links inside a
// graph. The catalog's valid_story() looks up the current node and each remembered node by id, so
// renaming or removing a node makes records that mention it invalid. A new fact, whether on a
// reply or as a node's exit_fact, must also be listed in the catalog's FLAGS, or a record holding
// it is refused. A misspelt next compiles without complaint and leads to the empty node, which has
// no text and no replies.
std::vector<SideStory> build() {
    std::vector<SideStory> out;

    // The three dishes split at "choice" and meet again only at "complete". Ids with a letter
    // prefix are valid only with that branch, so the reply that enters such a path must also carry
    // the branch. "A_prepare" and "B_prepare" are the two nodes at which an accepted order is
    // valid; branch C has no fish to fetch and skips it. The sour sauce replies all go to
    // "A_table", where body() puts a line before the text according to the mild or strong fact.
    // "next_meal" is a node id and a fact at once, and options() tests both by that name.
    out.push_back(SideStory{
        .id = "lin",
        .name = "vu",
        .title = "一桌家常饭",
        .category = "灶台边的事",
        .resident = 1,
        .nodes = {
            {.id = "start",
             .scene = 1,
             .title = "vu的空灶台",
             .body = "vu在灶台前转来转去，围裙上还沾着面粉，锅铲在手里转了一圈又一圈。\n"
                     "vu：你来得正好。台风过后，是码头的搬运工们帮我把铺子一根梁一根梁搭起来的。\n"
                     "vu：我答应今晚请他们吃顿饭，可锅里还空着，我到现在也拿不定主意。\n"
                     "你：他们平时爱吃些什么？\n"
                     "vu：什么都吃，就是这几天都累坏了，得吃点暖和的、实在的。",
             .options = {{.label = "我帮你出个主意", .next = "choice"}}},
            {.id = "choice",
             .scene = 2,
             .title = "今晚做什么",
             .body = "vu把三样东西摆上案板：一只砂锅，一口平底锅，还有一篮刚从后院摘的、还带着露水"
                     "的青菜。\n"
                     "vu：我娘留下个鱼汤方子，配一小碗酸汁，喝下去从头暖到脚。\n"
                     "vu：要是再煎上一盘金黄的鱼，桌上就热闹了，只是两口锅一起烧，得多费些工夫。\n"
                     "vu：或者今晚先简单吃点青菜，等鱼好的时候再请一回。你说呢？",
             .options = {{.label = "按老方子煮一锅汤", .next = "A_prepare", .branch = "A"},
                         {.label = "鱼汤煎鱼两样都做", .next = "B_prepare", .branch = "B"},
                         {.label = "今晚先吃一盘青菜", .next = "C_prepare", .branch = "C"}}},
            {.id = "A_prepare",
             .scene = 3,
             .title = "备汤",
             .body = "vu翻出一张发黄的方子，小心地展平，压在盐罐底下。\n"
                     "vu：汤要一条新鲜的鱼，骨头熬得越久，汤越白越香。\n"
                     "vu：我得守着火，走不开。你能替我去钓一条来吗？钓到了就直接拿到灶台这儿，我等"
                     "着下锅。",
             .options = {{.label = "鱼已经放上案板", .next = "A_taste"}}},
            {.id = "A_taste",
             .scene = 4,
             .title = "调一碗酸汁",
             .body = "汤在砂锅里咕嘟咕嘟作响，满屋子都是鱼汤的鲜味。vu递给你一只小碗和一把木勺。\n"
                     "vu：酸汁交给你来调。搬运工们口味各不一样，有人爱酸，有人怕酸，你看着办就好。",
             .options = {{.label = "调淡一点", .next = "A_table", .fact = "mild"},
                         {.label = "调浓一点", .next = "A_table", .fact = "strong"},
                         {.label = "原味就好", .next = "A_table", .fact = "plain"}}},
            {.id = "A_table",
             .scene = 4,
             .title = "端汤上桌",
             .body = "天黑前，搬运工们陆续进了门，围着冒热气的砂锅坐成一圈。\n"
                     "有人捧着碗喝了一口，就不说话了，低头又添了一碗。\n"
                     "vu：看吧，累了一天的人，最想喝的就是一口热汤。",
             .options = {{.label = "大家都吃好了吧", .next = "A_close"}}},
            {.id = "B_prepare",
             .scene = 3,
             .title = "两口锅",
             .body = "vu把两口锅都架上了灶，一边熬汤，一边热油，锅碗瓢盆叮叮当当，手脚麻利得很。\n"
                     "vu：两样菜，就得一条好鱼，鱼头鱼骨熬汤，鱼身切段下锅煎。\n"
                     "vu：我守着火，你去钓鱼，咱俩分头干，天黑前准能开饭。鱼要新鲜的，最好是今天刚"
                     "钓上来的。",
             .options = {{.label = "鱼带回来了", .next = "B_table"}}},
            {.id = "B_table",
             .scene = 4,
             .title = "热热闹闹的一桌",
             .body = "煎鱼一出锅，油香飘满了半条橘香街，连隔壁的猫都蹲到了门口。\n"
                     "搬运工们抢着夹鱼，汤碗一个接一个见了底。\n"
                     "有人把鱼骨头都嚼得咯吱响，说这是今年吃过最香的一顿。\n"
                     "领头的大个子拍着肚子站起来：这顿饭，比搭铺子还累人，吃得太撑了！\n"
                     "满屋的人都笑了，vu笑得最响。",
             .options = {{.label = "我来帮忙收碗筷", .next = "B_close"}}},
            {.id = "C_prepare",
             .scene = 3,
             .title = "后院摘的嫩青菜",
             .body = "vu把青菜一棵棵洗净，切得整整齐齐，码在竹筛里，绿油油的一片。\n"
                     "她把竹筛端到灶边，又往锅里添了一瓢水。\n"
                     "vu：这样也好。今晚大家都累了，吃清淡些，吃完早点回去睡觉。\n"
                     "vu：鱼汤的事我记着呢，等哪天鱼好了，再把他们都请来，一个也不落。",
             .options = {{.label = "我来洗菜", .next = "C_table"}}},
            {.id = "C_table",
             .scene = 4,
             .title = "清淡的晚饭",
             .body = "一大盘炒青菜，一锅白米饭，桌上冒着热气，屋里飘着米香。\n"
                     "搬运工们吃得很香，连锅底的饭都刮干净了，走的时候还帮着把凳子一张张摞好。\n"
                     "vu：今天只有青菜，委屈大家了。下回吃鱼的时候，我一定记着叫上你，给你留最大的"
                     "一碗。",
             .options = {{.label = "下回吃鱼可别忘了我", .next = "C_close"}}},
            {.id = "A_close",
             .scene = 5,
             .title = "方子收好了",
             .body = "vu把那张发黄的方子叠好，夹进了账本最里面的一页，又用手按了按。\n"
                     "vu：这锅汤好些年没人喝了。今晚有人喝，还喝了个精光，我娘要是知道，准会高兴得"
                     "睡不着。",
             .options = {{.label = "这汤真好喝啊", .next = "complete"}}},
            {.id = "B_close",
             .scene = 5,
             .title = "满屋的油香",
             .body = "vu擦着灶台，把锅一口口挂回墙上，哼起了小时候听来的渔歌。\n"
                     "vu：铺子搭起来了，锅也热起来了，人也坐得满满当当。这才像个热热闹闹过日子的地"
                     "方嘛。",
             .options = {{.label = "明天我还来吃", .next = "complete"}}},
            {.id = "C_close",
             .scene = 5,
             .title = "欠着一锅汤",
             .body = "vu在墙上的小黑板上写下一行字：欠大家一锅鱼汤。她一笔一画写得很用力，粉笔都断"
                     "成了两截。\n"
                     "vu：写在这儿，谁也赖不掉。等鱼汤熬好那天，我就把这行字擦了。到时候你也得来，"
                     "可别忘了。",
             .options = {{.label = "到时候一定来", .next = "complete"}}},
            {.id = "complete",
             .scene = 5,
             .title = "灶火正旺",
             .options = {{.label = "补上欠着的鱼汤", .next = "next_meal", .require_branch = "C"}}},
            {.id = "next_meal",
             .scene = 5,
             .title = "补上的鱼汤",
             .body = "小黑板上的那行字被擦掉了。砂锅里的鱼汤熬得雪白，香味一直飘出了门外。\n"
                     "vu：说好的，欠的一锅汤，今天还上。搬运工们都来了，你也坐下吧。",
             .options = {{.label = "一起喝汤去吧", .next = "complete"}},
             .exit_fact = "next_meal"},
        }});

    // Both replies at "start" go to "measure"; they differ only in the sat fact. The three repairs
    // run at different lengths, A through "A_sit", B directly, C through "C_wait" or directly, and
    // join at "invitation", which therefore has no letter prefix. Leaving early in C records
    // left_early and carries the action "close"; body() then opens "invitation" with two extra
    // lines about that day, so the scene still makes sense when the player comes back. "complete"
    // has no replies and no body: options() returns an empty list and the text is the recalled
    // line for the branch.
    out.push_back(SideStory{
        .id = "copper",
        .name = "老铜",
        .title = "师父的旧桌",
        .category = "工坊里的事",
        .resident = 2,
        .nodes = {
            {.id = "start",
             .scene = 1,
             .title = "一张摇晃的旧桌",
             .body = "老铜蹲在一张旧木桌旁，用指节一下下敲着桌腿，侧着耳朵听它的声音，像在给病人看"
                     "病。\n"
                     "老铜：这桌子跟了我三十年，腿有点松了。你要是不忙，就坐下看我量一量。",
             .options = {{.label = "坐下来看看", .next = "measure", .fact = "sat"},
                         {.label = "我站着看就好", .next = "measure"}}},
            {.id = "measure",
             .scene = 1,
             .title = "量一量桌腿",
             .body = "老铜拉开卷尺，一条腿一条腿地量，嘴里小声念着数，又在木头上画了几道记号。\n"
                     "老铜：短了半寸。不是腿短了，是地面被我这些年踩下去了。\n"
                     "说完他自己先笑了，笑得胡子直抖，又摇摇头接着量。",
             .options = {{.label = "这桌子有来历吧", .next = "memory"}}},
            {.id = "memory",
             .scene = 2,
             .title = "师父留下的桌",
             .body =
                 "老铜摸着桌面上一道深深的刻痕，粗糙的手指在上面来回走了好几遍，像在摸一条老路。\n"
                 "老铜：这是我师父做的。我十四岁进工坊，师父交给我的头一件活就是在这张桌上磨刨子。"
                 "\n"
                 "老铜：这道印子，是我头一回手滑划的。师父没骂我，只说：木头会记事，人也会。\n"
                 "老铜：如今修它，我想给它换个用处，又有点舍不得它原来的样子。",
             .options = {{.label = "想换个什么用处", .next = "choice"}}},
            {.id = "choice",
             .scene = 3,
             .title = "怎么修它",
             .body = "老铜：你说呢？把腿垫高，当个工作台，接着干活，我这把年纪还能干几年。\n"
                     "老铜：或者锯矮了，做张茶桌，干累了歇着用。\n"
                     "老铜：再不然，配把椅子，再打个脚凳。",
             .options = {{.label = "垫高桌腿当工作台用", .next = "A_prepare", .branch = "A"},
                         {.label = "锯矮做张茶桌", .next = "B_prepare", .branch = "B"},
                         {.label = "配上椅子脚凳", .next = "C_prepare", .branch = "C"}}},
            {.id = "A_prepare",
             .scene = 4,
             .title = "垫高了桌腿",
             .body = "老铜削了四块硬木，一块块垫在桌腿下，又拿铁箍一圈圈箍紧，敲得叮当响。\n"
                     "老铜：高了，站着干活不用弯腰。\n"
                     "他又拿水平尺在桌面上来回放了几回，气泡正好停在中间。\n"
                     "他把一叠工单拍在桌面上，桌子稳稳当当，一点也不晃。",
             .options = {{.label = "我来试试看", .next = "A_sit"}}},
            {.id = "A_sit",
             .scene = 4,
             .title = "站在桌前试试",
             .body = "你站到桌前比了比，双手搭上桌面，不高不矮，高度正合适。\n"
                     "老铜：好，明天一早就在这儿开工，先把码头的工单干完。",
             .options = {{.label = "刚刚合适", .next = "invitation"}}},
            {.id = "B_prepare",
             .scene = 4,
             .title = "锯成了矮桌",
             .body = "锯子来回拉了一下午，桌腿短了一截，那道刻痕还留在桌面正中。\n"
                     "刨花落了一地，屋里全是木头的香味。\n"
                     "老铜把一只旧茶盘摆上去，又从里屋搬来两个旧蒲团，拍了拍上面的灰。\n"
                     "老铜：干了一辈子活，也该有个歇脚喝茶的地方了。你也坐，别客气，蒲团是新的。",
             .options = {{.label = "泡壶茶吧", .next = "invitation"}}},
            {.id = "C_prepare",
             .scene = 4,
             .title = "椅子和脚凳",
             .body =
                 "老铜从角落里拖出几块晒得发白的旧木料，比划着椅背该有多高，又量了量自己的腿长。\n"
                 "老铜：椅子今天就能打好，脚凳要晾一晚上胶才结实。你要等，就得等到天黑。",
             .options = {{.label = "我留下帮忙吧", .next = "C_wait", .fact = "waited"},
                         {.label = "我先走了",
                          .next = "invitation",
                          .fact = "left_early",
                          .action = "close"}}},
            {.id = "C_wait",
             .scene = 4,
             .title = "等胶干透",
             .body = "你替他扶着椅背，他一颗颗把木楔敲进去，一下也不偏。\n"
                     "天黑的时候，椅子稳稳当当地立起来了。",
             .options = {{.label = "椅子做成了", .next = "invitation"}}},
            {.id = "invitation",
             .scene = 5,
             .title = "请坐下喝茶",
             .body = "修好的桌子摆在工坊正中，那道刻痕朝上，擦得锃亮，映着窗外的光。\n"
                     "老铜：你帮我出的主意，这头一个就该你来用。\n"
                     "老铜：坐吧。茶是粗茶，桌子是老桌子，人也是老人，可都还结实。\n"
                     "他给你倒了一杯热茶，茶叶在杯里打着转，自己也坐下了，长长地、舒舒服服地出了一"
                     "口气。",
             .options = {{.label = "谢谢老铜", .next = "complete"}}},
            {.id = "complete", .scene = 5, .title = "桌子修好了"},
        }});

    // A straight line apart from the choice: the three ways of giving the baskets back each take
    // one prepare node and join at "return", whose text is the same for the three. It therefore
    // has to stay true whichever branch was taken, and only the recalled lines in REPLIES tell the
    // outcomes apart. Other residents speak in some scenes, but no node sets at, so the talk is
    // not moved to another resident. The id "return" is also used in mei's graph; that works
    // because node() searches within one story.
    out.push_back(SideStory{
        .id = "awi",
        .name = "阿苇",
        .title = "不见的篮子",
        .category = "苇编铺的事",
        .resident = 5,
        .nodes = {
            {.id = "start",
             .scene = 1,
             .title = "少了三只篮子",
             .body = "阿苇在苇编铺门口把篮子数了三遍，眉头越皱越紧，手里的一把苇条都捏弯了。\n"
                     "阿苇：昨天晾在外头的三只大篮一只也不见了。那是要给渡口送去的，明天就得交。你"
                     "能帮我找找吗？",
             .options = {{.label = "我来帮你", .next = "evidence", .fact = "helped"},
                         {.label = "你先说说经过", .next = "evidence"}}},
            {.id = "evidence",
             .scene = 2,
             .title = "铺子门口的水痕和苇叶",
             .body =
                 "铺子门口的石板上有一道拖过的水痕，弯弯曲曲，一直通到码头边。\n"
                 "水痕旁落着几片碎苇叶，还有一小块黄褐色的桐油印子。\n"
                 "阿苇蹲下来捡起一片苇叶：这是我前天才割的新苇。\n"
                 "阿苇：桐油？我的篮子从来不上油。\n"
                 "你顺着水痕一路走到码头，一根缆桩上挂着一截苇绳，打的结和她编篮用的一模一样。\n"
                 "阿苇：这是我的绳结，错不了，我打了二十年。",
             .options = {{.label = "去问问码头上的人", .next = "cause"}}},
            {.id = "cause",
             .scene = 3,
             .title = "原来是被借走了",
             .body = "码头上的老铜听完，一拍脑门，手里的刨子差点掉在脚面上。\n"
                     "老铜：哎呀，昨晚起了大风，我见那几只篮子要被吹下海，就顺手拎回工坊了。\n"
                     "老铜：有一只在我刷桐油的时候蹭脏了，我还想给你刷一遍再送回去。\n"
                     "老铜：三只都好好的，一根苇条也没断。\n"
                     "阿苇又好气又好笑：那你倒是先说一声啊，害我找了一早上。",
             .options = {{.label = "那现在怎么办呢", .next = "choice"}}},
            {.id = "choice",
             .scene = 3,
             .title = "怎么还回",
             .body = "三只篮子都好好地摞在工坊的角落里，只有一只蹭上了桐油。\n"
                     "阿苇：我是拿回来自己洗？还是让老铜帮我把三只都刷一遍？\n"
                     "阿苇：又或者，干脆送一只给他？他那工坊里正缺个装工具的家伙。",
             .options = {{.label = "三只都拿回铺子里洗", .next = "A_prepare", .branch = "A"},
                         {.label = "请老铜三只都刷一遍", .next = "B_prepare", .branch = "B"},
                         {.label = "送给老铜一只篮子吧", .next = "C_prepare", .branch = "C"}}},
            {.id = "A_prepare",
             .scene = 4,
             .title = "搬回铺子",
             .body = "你和阿苇一人抱一只，第三只挂在你的胳膊上，一路说说笑笑走回了铺子。\n"
                     "阿苇打来一盆清水，把蹭了油的那只泡上，拿软刷慢慢地刷。\n"
                     "她刷得很轻，苇条一根也没伤着。\n"
                     "阿苇：我自己编的，我自己洗，准洗得比新的还干净。",
             .options = {{.label = "我也帮着一起刷", .next = "return"}}},
            {.id = "B_prepare",
             .scene = 4,
             .title = "刷上一层桐油",
             .body = "老铜调好一桶桐油，把三只篮子里里外外都刷了一遍，摆在太阳底下晾着。\n"
                     "老铜：这油是我自己熬的，刷船刷桌子，都用它。\n"
                     "阿苇凑近看了看：颜色深了些，亮亮的，倒挺好看。\n"
                     "老铜：刷了油，就不怕潮了，能多用好几年，下雨天也不怕。",
             .options = {{.label = "坐着等桐油晾干", .next = "return"}}},
            {.id = "C_prepare",
             .scene = 4,
             .title = "送出去的一只篮",
             .body = "阿苇把蹭了油的那只推到老铜面前，拍了拍篮沿，像在送别一个老朋友。\n"
                     "阿苇：这只就留给你装工具吧，反正它已经认得你的油味了，回不去了。\n"
                     "老铜：这，这怎么好意思……\n"
                     "老铜挠挠头，嘿嘿笑着把篮子挂到工坊的墙上，退后两步，看了又看，嘴都合不拢。",
             .options = {{.label = "挂得正是地方", .next = "return"}}},
            {.id = "return",
             .scene = 5,
             .title = "三只篮子都回到了原处",
             .body = "傍晚，铺子门口的竹竿上又挂满了篮子，风一吹，轻轻地碰在一起，沙沙作响。\n"
                     "老铜也来了，手里拎着一小罐桐油，说是赔礼。\n"
                     "阿苇在每只篮底都系了一根细细的红绳，每个结都系得很仔细。\n"
                     "阿苇：系上记号，下回谁再拎走，也知道是谁家的。\n"
                     "阿苇：谢谢你陪我跑这一趟。下回再起风，我一定先把篮子收进屋里。要是再丢，我就"
                     "先去工坊找。",
             .options = {{.label = "不用跟我客气", .next = "complete"}}},
            {.id = "complete", .scene = 5, .title = "红绳系在了篮底"},
        }});

    // "visit" is played at resident 2, 老铜, and its rival "reply" stays with 阿轨; both lead to
    // "old_page". The old page can be heard before or after the story. If the player skips it,
    // "complete" offers "old_start_after"; once heard_start is held, that reply goes and "old_end"
    // appears, and with heard_end neither is left. "old_start_after" exists beside "old_start"
    // because it must lead back to "complete" and not to "choice". The filters also keep the rule
    // in valid_story() that heard_end never stands without heard_start.
    out.push_back(SideStory{
        .id = "post",
        .name = "阿轨",
        .title = "寄错的旧信",
        .category = "邮袋里的事",
        .resident = 3,
        .nodes = {
            {.id = "start",
             .scene = 1,
             .title = "压箱的旧信",
             .body =
                 "阿轨从邮袋最底下抽出一封信，信封已经发黄，边角也磨毛了，邮票上的船都褪了色。\n"
                 "阿轨：收信人的名字被水洇了，只剩一个姓。\n"
                 "阿轨：这封信不知在袋子里压了多久，地址写的是“旧桥洞一带，船具行”。\n"
                 "阿轨：可岛上早就没人这么叫了。我想把它送到，又怕送错了人家，让人白高兴一场。",
             .options = {{.label = "看看信封吧", .next = "source"}}},
            {.id = "source",
             .scene = 2,
             .title = "这个地址是从哪来的",
             .body = "信封背面盖着一个模糊的邮戳，看日子，是三十年前从北边的港口寄出的。\n"
                     "阿轨：老铜在岛上住得最久，兴许还记得这地方。我这儿也有本旧账。",
             .options = {{.label = "我去问问老铜", .next = "visit", .action = "navigate"},
                         {.label = "先在旧账本里查一查", .next = "reply"}}},
            {.id = "visit",
             .scene = 2,
             .title = "老铜的好记性",
             .body = "老铜接过信封，眯着眼看了半天，又拿到亮处照了照。\n"
                     "老铜：旧桥洞，就是现在铁锚港那一片。那儿原先有家船具行，后来换了招牌。\n"
                     "老铜：我年轻时还去那儿买过帆布钉，老板是个大嗓门。\n"
                     "老铜：阿轨那儿有本旧账，翻翻就知道了。",
             .options = {{.label = "回去告诉阿轨", .next = "old_page"}},
             .exit_fact = "visited",
             .at = 2},
            {.id = "reply",
             .scene = 2,
             .title = "翻开那本旧账",
             .body = "阿轨搬出一本厚厚的旧账本，一翻开，灰尘扑了你一脸，呛得你直咳嗽。\n"
                     "阿轨：岛上的老地名老店名都记在这里头。旧桥洞……应该就是现在的铁锚港。咱们找找"
                     "那家店，看它如今叫什么。",
             .options = {{.label = "接着翻找", .next = "old_page"}}},
            {.id = "old_page",
             .scene = 2,
             .title = "夹在账本里的一页",
             .body = "账本里夹着一页纸，写着船具行的来历，字是用钢笔写的，开头一段，结尾一段，中间"
                     "被虫蛀了。\n"
                     "阿轨：你要听听吗？不长。",
             .options = {{.label = "从开头听起吧", .next = "old_start"},
                         {.label = "先办正事吧", .next = "choice"}}},
            {.id = "old_start",
             .scene = 2,
             .title = "船具行开张",
             .body = "阿轨念道：船具行是一对兄弟开的，哥哥打铁，弟弟补帆，生意一直不错，码头上的船"
                     "都找他们。\n"
                     "开张那天下了一场大雨，来的第一个客人，是个浑身湿透、卖鱼的姑娘。",
             .options = {{.label = "后来又怎么样了", .next = "choice"}},
             .exit_fact = "heard_start"},
            {.id = "choice",
             .scene = 3,
             .title = "这封信该怎么送",
             .body = "阿轨：现在那片叫铁锚港，船具行还在，只是换了招牌，改了个名字。\n"
                     "阿轨：信送错了，可比不送还伤人。\n"
                     "阿轨：我是照现在的店名送过去？还是在信封上把旧称也添上？\n"
                     "阿轨：或者先不急着送，把信退回寄信的地方问一问，收信的到底是谁？",
             .options =
                 {{.label = "照现行的店名送", .next = "A_prepare", .branch = "A"},
                  {.label = "新旧名都写上", .next = "B_prepare", .branch = "B"},
                  {.label = "先退回寄信的地方问个清楚", .next = "C_prepare", .branch = "C"}}},
            {.id = "A_prepare",
             .scene = 4,
             .title = "改写地址",
             .body = "阿轨在信封上贴了一张白色的小条，工工整整地写上“铁锚港船具行”几个大字。\n"
                     "阿轨：现在的人，认的是现在的名字。照着招牌送，准没错。",
             .options = {{.label = "这就送去船具行吧", .next = "confirm"}}},
            {.id = "B_prepare",
             .scene = 4,
             .title = "写上两个名字",
             .body = "阿轨写上新店名，又在下面添了一行小小的字：旧称，旧桥洞一带。\n"
                     "他吹了吹墨迹，满意地点点头。\n"
                     "阿轨：新名字让人找得到，旧名字让人想得起。\n"
                     "阿轨：收信的人要是位老人家，看见旧称，准会心一笑。",
             .options = {{.label = "这就送去船具行吧", .next = "confirm"}}},
            {.id = "C_prepare",
             .scene = 4,
             .title = "先退回寄信的地方",
             .body =
                 "阿轨在信封上盖了个“查无此址，退回问询”的章，又附上一张纸条，写明了缘由和自己的名"
                 "字。\n"
                 "阿轨：寄信的人兴许还在，问清楚了再送，总比送错了强。信是人家的心事，马虎不得。\n"
                 "三天以后，回信终于来了，上面写着收信人的名字，就住在铁锚港，船具行的后院。",
             .options = {{.label = "照着回信去送吧", .next = "confirm"}}},
            {.id = "confirm",
             .scene = 5,
             .title = "信终于送到了",
             .body = "船具行的老板娘接过信，看了一眼落款，手就有点抖了。\n"
                     "老板娘：这是我爹写给我娘的。那年他出远海，这封信没赶上船，就这么丢了。\n"
                     "她把信贴在胸口，眼圈红了，半天没说话。\n"
                     "老板娘：我娘等了一辈子，总说他一定写过信。\n"
                     "阿轨在回执上签了字，轻轻说了一句：送到了，就好。",
             .options = {{.label = "送到就好", .next = "complete"}}},
            {.id = "complete",
             .scene = 5,
             .title = "邮袋轻多了",
             .options = {{.label = "再听听那页的结尾",
                          .next = "old_end",
                          .require_fact = "heard_start",
                          .unless_fact = "heard_end"},
                         {.label = "听听店的开头吧",
                          .next = "old_start_after",
                          .unless_fact = "heard_start"}}},
            {.id = "old_start_after",
             .scene = 5,
             .title = "船具行开张",
             .body = "阿轨念道：船具行是一对兄弟开的，哥哥打铁，弟弟补帆。\n"
                     "开张那天下了一场大雨，第一个客人，是个卖鱼的姑娘。",
             .options = {{.label = "还有结尾吗", .next = "complete"}},
             .exit_fact = "heard_start"},
            {.id = "old_end",
             .scene = 5,
             .title = "那一页的结尾",
             .body = "阿轨念完最后一段：后来，补帆的弟弟娶了那个卖鱼的姑娘，船具行就交给了他们。\n"
                     "阿轨轻轻合上账本：原来那封信，是写给她的。兜兜转转三十年，总算送到了。",
             .options = {{.label = "原来是这样啊", .next = "complete"}},
             .exit_fact = "heard_end"},
        }});

    // "transfer" and "gallery" are played at resident 3, and each names a fallback node, "receipt"
    // and "return", that is played at mei's own place. At "C_prepare" only the reply for the
    // lighthouse records a fact; the other leaves tower_first unset, which picture_order() reads
    // as the window first. "gallery" and "return" have no body because the catalog writes it from
    // the branch and the gallery fact. "complete" still offers the visit while gallery is unset,
    // so a player who settled for the receipt can go later and come back through "return".
    out.push_back(SideStory{
        .id = "mei",
        .name = "梅婆",
        .title = "送去渡口的画",
        .category = "画架旁的事",
        .resident = 4,
        .nodes = {
            {.id = "start",
             .scene = 1,
             .title = "窗台上的画",
             .body = "梅婆的小屋里摆满了画，墙上挂着，地上靠着，窗台上还晾着一幅，颜料还没干透。\n"
                     "梅婆：渡口那边要办个小画展，请我送一幅过去。\n"
                     "梅婆：渡口人来人往，画挂在那儿，出海回家的人都能看见。\n"
                     "梅婆：我前前后后画了半个月，还是拿不定主意送哪一幅。你年轻，眼睛亮，帮我好好"
                     "看看。",
             .options = {{.label = "好，我来帮您看", .next = "detail"}}},
            {.id = "detail",
             .scene = 2,
             .title = "画里头最打眼的地方",
             .body = "梅婆：你先别急着说好不好，就看看这画里，哪儿最打眼？",
             .options = {{.label = "窗口那块布", .next = "cloth"},
                         {.label = "屋檐下那只小鸟", .next = "bird"},
                         {.label = "我想先静静看看", .next = "quiet"}}},
            {.id = "cloth",
             .scene = 2,
             .title = "晾着的蓝布",
             .body = "你指着画里窗口晾着的一块蓝布，画得那样轻，它在风里像要飘起来。\n"
                     "梅婆：那是我年轻时的围巾，颜色是照着记忆调的，调了好多回，总觉得还差一点。",
             .options = {{.label = "这颜色可真好看", .next = "choice"}},
             .exit_fact = "cloth"},
            {.id = "bird",
             .scene = 2,
             .title = "屋檐下的小鸟",
             .body = "你指着屋檐下一只小小的灰鸟，它歪着头，像在听屋里说话。\n"
                     "梅婆笑得眼睛眯成一条缝：它每年春天都来，在檐下做窝，我就把它画进去了。",
             .options = {{.label = "画得跟真的一样", .next = "choice"}},
             .exit_fact = "bird"},
            {.id = "quiet",
             .scene = 2,
             .title = "静静地看了很久",
             .body = "你没说话，只是站在画前看了很久很久，连窗外的海浪声都听得见。\n"
                     "梅婆也不催你，转身给你倒了一杯温水，自己也坐下了。",
             .options = {{.label = "我看得差不多了", .next = "choice"}}},
            {.id = "choice",
             .scene = 3,
             .title = "到底送哪一幅",
             .body = "梅婆把两幅画并排靠在墙上：一幅是她家的窗景，一幅是海边那座老灯塔。\n"
                     "梅婆：那座灯塔，我家老头子在世时，天天从它底下出海。\n"
                     "梅婆：窗景是我天天看的，灯塔是我天天想的，哪幅都舍不得拿出去。\n"
                     "梅婆：要不，两幅都改小一点，一起送去挂着？",
             .options = {{.label = "就送您家的那幅窗景", .next = "A_prepare", .branch = "A"},
                         {.label = "就送海边的那幅灯塔", .next = "B_prepare", .branch = "B"},
                         {.label = "两幅都改小一起送去", .next = "C_prepare", .branch = "C"}}},
            {.id = "A_prepare",
             .scene = 4,
             .title = "给窗景装框",
             .body = "梅婆给窗景配了个旧木框，又拿起笔，在窗口添了一小块红，像有人在屋里点了灯。\n"
                     "梅婆：年轻时，我家窗口总亮着一盏灯，等人回家。\n"
                     "梅婆：这样看着，屋里就有人了，等着谁回家似的。\n"
                     "她用牛皮纸把画仔仔细细包好，四个角都折得方方正正，系上麻绳。",
             .options = {{.label = "包好画了", .next = "handoff"}}},
            {.id = "B_prepare",
             .scene = 4,
             .title = "给灯塔装框",
             .body = "梅婆把灯塔的画用软布擦了又擦，框子是她自己用旧船板钉的，四个角还有点歪。\n"
                     "梅婆：这座灯塔，比我还老，可它每天晚上照样亮。\n"
                     "梅婆：灯塔老了，框子歪一点，正好配它。\n"
                     "她把画包进牛皮纸里，系上了麻绳，又在绳结上压了一朵干花。",
             .options = {{.label = "包好画了", .next = "handoff"}}},
            {.id = "C_prepare",
             .scene = 4,
             .title = "改小的两幅画",
             .body = "梅婆把两幅画都裁小了，一幅窗景，一幅灯塔，并排装进一个长长的木框里，中间隔着"
                     "一道细木条。\n"
                     "她剪裁得很仔细，两幅画的海平线正好接成一条线。\n"
                     "梅婆：往墙上挂的时候，哪一幅放在前头好呢？我想了一上午也拿不准，你眼光好，你"
                     "来定吧。",
             .options = {{.label = "让灯塔放在前头", .next = "handoff", .fact = "tower_first"},
                         {.label = "让窗景放在前头", .next = "handoff"}}},
            {.id = "handoff",
             .scene = 5,
             .title = "怎么送去",
             .body = "画包好了，梅婆却坐在门口犯了难，手一直搭在画框上。\n"
                     "梅婆：渡口的阿轨说好了今天下午来取，可我又想着，还是让人亲手送过去，我心里才"
                     "踏实。\n"
                     "梅婆：你看呢？怎么送都行，我听你的。",
             .options = {{.label = "还是等阿轨来取画吧", .next = "receipt"},
                         {.label = "我亲手给送过去", .next = "transfer", .action = "navigate"}}},
            {.id = "transfer",
             .scene = 5,
             .title = "把画送到渡口",
             .body = "你抱着画到了渡口。阿轨接过去，小心地靠在墙边，擦了擦手。\n"
                     "阿轨：梅婆的画？我这就挂，挂在最亮的那面墙上。",
             .options = {{.label = "看着他挂上去", .next = "gallery"}},
             .exit_fact = "carried",
             .at = 3,
             .fallback = "receipt"},
            {.id = "receipt",
             .scene = 5,
             .title = "渡口来的回条",
             .body = "阿轨托渡船上的人捎来一张回条，梅婆赶紧戴上老花镜，一个字一个字地念了出来，念"
                     "完又从头念了一遍。",
             .options = {{.label = "回条收好了", .next = "return"},
                         {.label = "去渡口看看", .next = "gallery", .action = "navigate"}}},
            {.id = "gallery",
             .scene = 5,
             .title = "渡口画展",
             .options = {{.label = "回去讲给梅婆听", .next = "return"}},
             .exit_fact = "gallery",
             .at = 3,
             .fallback = "return"},
            {.id = "return",
             .scene = 5,
             .title = "回到小屋里",
             .options = {{.label = "请梅婆放心吧", .next = "complete"}}},
            {.id = "complete",
             .scene = 5,
             .title = "画挂在了渡口",
             .options = {{.label = "再去看看那幅画",
                          .next = "gallery",
                          .unless_fact = "gallery",
                          .action = "navigate"}}},
        }});
    // The stories stand in the same order as the catalog's IDS: lin, copper, awi, post, mei.
    // Lookups go by id and do not depend on it, but code that walks stories() gets them in this
    // order. A sixth story also needs an entry in IDS, since valid() checks the people of a record
    // against that list, and a row in REPLIES.
    return out;
}

// The position of a letter here is its index in StoryReplies::by_branch: A is 0, B is 1, C is 2.
// The two must keep the same length, as reply() loops over this array and indexes the other with
// the same number. A fourth letter would also have to be added to the catalog, where valid_story()
// and callback() compare the branch with A, B and C directly.
constexpr std::array<std::string_view, 3> BRANCHES = {"A", "B", "C"};

// One story's recalled lines, placed by branch and not labelled with it, so swapping two entries
// would tell the wrong ending without any error. An entry left out at the end is filled with an
// empty reply by the language, again without an error; a fourth one does not compile.
struct StoryReplies {
    std::string_view story;
    SideStoryReply by_branch[3];
};

// Each row must use a story id from build(), and its three pairs follow the order of BRANCHES. In
// a pair the first text is told as narration and the second is an exchange opened by the player,
// the same two forms callback() has for lin's served soup. Keep the texts true to what happened in
// the branch: copper's C speaks of the chair and footstool, awi's C of the basket given away. The
// line for lin's C says the soup is still owed, which holds only until next_meal is recorded; from
// then on callback() uses its own text.
constexpr StoryReplies REPLIES[] = {
    {"lin",
     {{"vu端出一碗鱼汤：还是那个方子，我现在天天熬，搬运工们下了工就来喝。",
       "你：那锅鱼汤后来还熬吗？\nvu：天天熬！搬运工们说，喝了才像收工。"},
      {"vu的铺子门口排起了队：自打那桌煎鱼，半条街的人都来问什么时候再开锅。",
       "你：那桌煎鱼吃得还好吗？\nvu：太好了，现在我一天得煎三回。"},
      {"vu指指小黑板，上面那行字还在：鱼汤欠着呢，等你一起来喝。",
       "你：那锅鱼汤还欠着吗？\nvu：欠着呢，等你哪天有空，一起补上。"}}},
    {"copper",
     {{"老铜站在垫高的旧桌前敲敲打打，工单压了一摞：这桌子又干上活了。",
       "你：那张旧桌还好用吗？\n老铜：好用，站着干活，腰都不疼了。"},
      {"老铜坐在矮茶桌旁泡茶，刻痕朝上：干累了就坐会儿，师父也会这么说的。",
       "你：那张茶桌常用吗？\n老铜：天天用。干完活坐下喝一壶，舒坦。"},
      {"老铜靠在新椅子上，脚搁在脚凳上打盹，手边的茶还冒着热气。",
       "你：那把椅子坐着舒服吗？\n老铜：舒服，就是一坐下就不想起来了。"}}},
    {"awi",
     {{"阿苇的铺子门口挂满了篮子，每只篮底都系着红绳，一只也没少。",
       "你：那三只篮子后来还好吗？\n阿苇：好着呢，洗干净了，一只也没少。"},
      {"阿苇的篮子泛着桐油的亮光，她说下雨天也不怕了，买的人反倒多了。",
       "你：刷了油的篮子好卖吗？\n阿苇：好卖！大家都说颜色深了好看。"},
      {"老铜工坊的墙上挂着一只苇篮，装满了工具，阿苇路过总要看一眼。",
       "你：送老铜的那只篮子还在用吗？\n阿苇：在用，他宝贝得很，谁碰都不让。"}}},
    {"post",
     {{"阿轨把现行店名抄进了新账本：地址改对了，往后的信都不会再迷路。",
       "你：后来还有寄错的信吗？\n阿轨：没有了，新名字都记进账本里了。"},
      {"阿轨的信封上常常写着两个名字，新的在上，旧的在下，老人家最爱看。",
       "你：现在还写两个名字吗？\n阿轨：写，老人家看见旧称，都会笑。"},
      {"阿轨说起那封退回又送到的信：问一句再送，比什么都稳当。",
       "你：那封退回的信，后来怎样了？\n阿轨：问清了再送，收信人哭了一场。"}}},
    {"mei",
     {{"梅婆说渡口的人都爱那幅窗景，说窗口那一点红，像家里有人等着。",
       "你：那幅窗景挂出去以后怎样？\n梅婆：好多人站着看，说像自己家的窗。"},
      {"梅婆说那幅歪框的灯塔挂在渡口正中，出海的人临走都要看一眼。",
       "你：那幅灯塔大家喜欢吗？\n梅婆：出海的人都说，看一眼就安心了。"},
      {"梅婆说那两幅小画并排挂着，看画的人总要争一争，先看哪一幅。",
       "你：那两幅小画挂得怎样？\n梅婆：大家争着说先看哪幅，热闹得很。"}}},
};

// Stands in for a line that is not found, so reply() can return a reference in that case too. It
// has to live at namespace scope: a reference to a local object would dangle as soon as reply()
// returned.
const SideStoryReply EMPTY_REPLY{};

}  // namespace

// The graphs are built on the first call and the same vector is returned afterwards; the language
// makes this first build happen once even when threads race for it. Keeping it inside the function
// also means that code running during static start-up of another source file gets a finished
// vector. The result is const, so a caller that wants to add nodes has to copy it, as the
// catalog's played() does.
const std::vector<SideStory>& stories() {
    static const std::vector<SideStory> all = build();
    return all;
}

// Finds the row by story id, then the column by the letter's place in BRANCHES. For "awi" and "C"
// the rows of lin and copper are skipped, the third row matches, and index 2 gives the line about
// the basket on the workshop wall. The reference points into the constant table or to EMPTY_REPLY,
// so it stays valid for the whole run and the caller need not copy it at once.
const SideStoryReply& reply(std::string_view story, std::string_view branch) {
    for (const StoryReplies& r : REPLIES) {
        if (r.story != story) continue;
        for (size_t i = 0; i < BRANCHES.size(); ++i) {
            if (BRANCHES[i] == branch) return r.by_branch[i];
        }
    }
    // Reached for an unknown story and also for a known story with an empty or unknown branch,
    // such as one whose choice has not been made yet. The catalog's callback() rules out the
    // second case by testing completion and branch before it asks.
    return EMPTY_REPLY;
}

}  // namespace game::SideStoryData
