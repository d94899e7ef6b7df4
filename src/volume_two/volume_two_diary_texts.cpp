/*
 * Holds the spoken lines and chapter titles as constant text, apart from the page code that picks
 * and joins them. The header must stay included here: its extern declarations give these const
 * objects external linkage, and without them each would be private to this file and the linker
 * would not find it. Each view points at a string literal, which lasts for the whole run, so a
 * caller may keep one.
 */
#include "volume_two/volume_two_diary_texts.h"

namespace game::VolumeDiaryTexts {

// Entries stand in chapter order, since the diary looks a title up by the chapter's index, counted
// from 0.
const std::array<std::string_view, 6> TITLES = {
    "vu的两条鱼", "两条船出港", "亲手试一竿", "收竿说回家", "鱼单当面清", "收好这一趟",
};

const std::array<std::string_view, 2> FIRST_TALK = {
    "你：vu，你天天给街坊做饭，收的都是什么鱼？",
    "vu：桃霞花鲈，普通的两条就够一锅。炫彩的太好看，我舍不得下刀。",
};
const std::string_view PAPER_CLIPPED = "你把鱼单折好，夹进日记里那枚书签旁边，回头一翻就能看见。";

const std::string_view ASK_CORN = "你：老玉米，这趟跟我一起出海钓鱼吧？";
const std::string_view TWO_BOATS = "老玉米：各开各的船。我跟在你侧前方，隔开些，两条线才不打架。";

const std::string_view CORN_TRIAL =
    "老玉米在自己船上甩出一竿，浮漂晃了半天，提上来只有一截空钩。他隔着水喊：你那边怎么样？";

const std::string_view LAST_CAST_QUESTION = "老玉米：饵还剩一块，让我再下一竿，行不行？";
const std::string_view ANSWER_WAIT = "你：等这一竿，收完就走。";
const std::string_view ANSWER_LEAVE = "你：今天到这儿，咱们回家。";
const std::string_view ANSWER_CONTINUE = "你：我再钓会儿，你先别收。";
const std::string_view ANSWER_NONE = "你：我先把自己的钩线收好，再说回不回。";
const std::array<std::string_view, 4> RETURN_QUESTION = {
    "老玉米把钓具一样样收进箱里，手却又伸向了饵盒。",
    "你喊了一声：该回家了。",
    "他停了停，手指还捏着那块饵。",
    "老玉米：让我再试一竿，就一竿？",
};

const std::string_view FAREWELL_BERTHED = "两条船都靠上了家园泊位。老玉米系好缆绳，回头问：vu那张鱼单，办妥了没有？";
// One of these three stands between the berthing line's question and the closing line, so each
// must answer the first and lead into the last.
const std::string_view FAREWELL_SETTLED = "你：办妥了，回执就夹在日记里。";
const std::string_view FAREWELL_CANCELLED = "你：当面撤了，鱼留着自己吃。";
const std::string_view FAREWELL_OPEN = "你：还没凑齐，下回我自己出海补上。";
const std::string_view FAREWELL_CLOSE = "老玉米：那就好。今天就到这儿，海跑不了，明天还在。";
const std::string_view BAIT_WAIT = "老玉米拍拍饵盒：最后那一竿虽然空了，等得值。";
const std::string_view BAIT_LEAVE = "老玉米：饵盒里还剩几块，留着下回一起用。";
const std::string_view BAIT_CONTINUE = "老玉米晃晃饵盒：你多钓的那一会儿，饵都快见底了。";

const std::string_view OLD_LINE = "「潮退三分，桃霞就贴着白沙走。」";
const std::array<std::string_view, 2> OLD_LINE_ASKED = {
    "你：这一行写的是哪一回？",
    "老玉米眯眼看了半天：我跟他去过好几回，说不准是哪一回。",
};
const std::string_view OLD_LINE_UNDATED = "这一行没有写日期，墨色已经淡了。";

const std::string_view CORN_ASKS_ORDER_FISH = "是vu要的桃霞，入护吗？";
const std::string_view CORN_ASKS_OTHER_FISH = "这条你看着办，留还是放？";
const std::string_view CORN_ON_KEPT = "好，入护了，舱里又多一条。";
const std::string_view CORN_ON_RELEASED = "放了也好，海里还有。";
const std::string_view CORN_ON_BREAM = "赤鳍鲷！我一直想碰上一条。";
const std::string_view CORN_ORDER_FULL = "两条齐了，回头找vu去。";
const std::string_view CORN_ORDER_ONE_MORE = "还差一条，不急，慢慢来。";

}  // namespace game::VolumeDiaryTexts
