/*
 * Holds the diary's fixed chapter texts and the rules for the story record kept as JSON in a save.
 * A new record comes from initial, and merged lays a saved one over it so that keys the save lacks
 * get their starting values. The valid function judges a record without changing it, handing
 * nested records to the modules that own them. A key added to the record usually needs both a
 * default in initial and a check in valid, since unknown top-level keys are not refused.
 */
#include "story/story_catalog.h"

#include <algorithm>
#include <limits>

#include "codex/voyage_log.h"
#include "data/quest_validation.h"
#include "data/record_checks.h"
#include "story/corn_story_catalog.h"
#include "story/dinner_story.h"
#include "story/resident_story_catalog.h"
#include "trade/equipment_trials.h"

namespace game::StoryCatalog {

namespace {

using RecordChecks::at;
using RecordChecks::whole;

// Each of these may be absent from a record, but one that is present must be a boolean.
constexpr const char* FLAG_KEYS[] = {"intro_seen",
                                     "voyage_started",
                                     "fishing_tutorial_seen",
                                     "next_steps_seen",
                                     "corn_intro_seen",
                                     "corn_order_silver",
                                     "corn_order_orange",
                                     "corn_extra_offer_seen",
                                     "corn_extra_offer_accepted",
                                     "corn_conversation_paused",
                                     "corn_helped_net",
                                     "corn_completed"};

// Absence passes; a key that is present with a null value still goes to the check. The parameter
// is a plain function pointer, so the lambdas passed in cannot capture anything.
bool optional_ok(const json& value, const char* key, bool (*check)(const json&)) {
    auto it = value.find(key);
    return it == value.end() || check(*it);
}

// Keys must come from TALK_IDS and each value must pass is_true. An empty object is valid and is
// what a new game starts with.
bool valid_talked(const json& talked) {
    if (!talked.is_object()) return false;
    for (auto it = talked.begin(); it != talked.end(); ++it) {
        if (std::find(TALK_IDS.begin(), TALK_IDS.end(), it.key()) == TALK_IDS.end()) return false;
        if (!RecordChecks::is_true(it.value())) return false;
    }
    return true;
}

// Replies are keyed by a single digit from "1" to "6", so the first and last chapters (0 and 7)
// can hold none. For example {"3": 1} passes, while {"0": 1}, {"10": 0} and {"3": 2} are refused.
bool valid_replies(const json& replies) {
    if (!replies.is_object() || replies.size() > MAX_CHAPTER_REPLIES) return false;
    for (auto it = replies.begin(); it != replies.end(); ++it) {
        const std::string& k = it.key();
        if (k.size() != 1 || k[0] < '1' || k[0] > '6') return false;
        if (!whole(it.value(), 0, 1)) return false;
    }
    return true;
}

// Limits the number of spots and checks each quest, but leaves the keys themselves unexamined.
bool valid_spots(const json& spots) {
    if (!spots.is_object() || spots.size() > MAX_QUEST_SPOTS) return false;
    for (auto it = spots.begin(); it != spots.end(); ++it) {
        if (!QuestValidation::valid_quest(it.value())) return false;
    }
    return true;
}

}  // namespace

// The position of a row is the chapter number that saves store and that PAGE_SKETCHES also
// follows, so rows cannot be reordered or inserted without shifting existing progress.
const std::array<ChapterRecord, CHAPTER_COUNT> CHAPTERS = {{
    {0, 0, "钥匙与旧船", "爷爷",
     "读完爷爷的信，带着钥匙和心愿出海",
     "孩子，这封信到你手上的时候，那把铜钥匙也该到了。它开的是家园码头最里头那条旧船，船名早让海风磨掉了，可发动机还认得我的手。\n\n"
     "别急着走远。雾港的早晨最好看，灯塔还没熄，卖鱼的已经在码头上吆喝开了。\n\n"
     "出海之前先想一想，你想从这片海里带回什么。想好了，就写在日记的第一页上。我当年也是这样开始的。",
     "钥匙插进锁孔，旧船咳了两声才醒。『慢慢来，它跟你一样，还在认路。』"},
    {0, 40, "码头上的老玉米", "爷爷",
     "回到家园码头，和老玉米好好说上几句话",
     "老玉米是我在这片海上最老的朋友。他守着家园码头三十年，谁家的船几点出去、几点回来，他心里都有一本账。\n\n"
     "你头一回回港，先别忙着卖鱼，去码头找他。他嘴硬，见了你多半先嫌你的缆绳打得难看。\n\n"
     "由他说去。等他说够了，会给你倒一杯热茶，那就是认下你了。",
     "老玉米把茶杯推过来，眯着眼看缆绳：『你爷爷当年，打得比你还难看。』"},
    {0, 70, "第一条鱼的价钱", "爷爷 · 老船长",
     "钓一条鱼放进鱼护，再去商店卖出一条鱼",
     "第一条鱼总是最难钓的。不是鱼难，是手急。浮漂一动你就想提竿，那时候鱼还在闻饵呢。\n\n"
     "等它沉下去，数两下，再收线。钓上来别急着放生，放进鱼护里，带到雾港杂货铺去。\n\n"
     "卖鱼不丢人。掌柜报的价钱就是这片海对你手艺的回话，听清楚了，下回就知道该往哪里下竿。",
     "杂货铺掌柜掂了掂那条鱼，数出几枚银币：『个头不大，收拾得倒干净。』"},
    {1, 100, "橘香街的饭桌", "爷爷",
     "去橘香街认识vu，和她一起吃顿饭、收好桌子",
     "橘香街上有个姑娘叫vu，做饭比我们这些老渔夫讲究多了。我出海那些年，常在她家吃上一碗热汤再走。\n\n"
     "她说过，一张饭桌上谁掌勺、谁洗碗，比饭菜本身还要紧。那时我不懂，后来才明白，她是在教我怎么跟人过日子。\n\n"
     "你去看看她。带条鱼，坐下来，吃完了记得帮着收桌子。",
     "vu把最后一只碗擦干放回架上：『会帮忙收桌的人，下回还能来吃饭。』"},
    {2, 150, "铁锚港的扳手", "爷爷 · 铁锚港",
     "到铁锚港找老铜，给船装上一次升级",
     "船老了，人也老了，可船比人好修。铁锚港有个老铜，一双手全是机油，脾气比扳手还硬。\n\n"
     "你那条船的油箱小、船壳薄，跑远了心里不踏实。去找老铜，让他看看。他要是皱眉，就是还有救；他要是笑，那你得多带点银币。\n\n"
     "装好了，开一圈回来。你会听出来，发动机的声音不一样了。",
     "老铜拍了拍新装的船壳，咧嘴一笑：『这下它能陪你跑得更远了。』"},
    {3, 150, "渡口的时刻表", "爷爷",
     "去青岬渡口找阿轨，再钓三种不同的鱼",
     "青岬渡口的阿轨，是这片海上最准时的人。渡船几点靠岸，潮水几点涨，他闭着眼都说得出来。\n\n"
     "可他常说，鱼不看时刻表。雾天、雨天、夜里，各有各的鱼出来。你要是只在一个地方、一个钟点下竿，永远只认得一种鱼。\n\n"
     "去渡口跟他聊聊，再换几个水域、几种天气试试。把认得的鱼记进图鉴里，一种一种地添。",
     "阿轨翻着你的图鉴，在时刻表背面记了一笔：『三种了，比我当年快。』"},
    {4, 200, "循着灯光回家", "爷爷 · 珊瑚灯岛",
     "到珊瑚灯岛认识梅婆，再在傍晚或夜里回家",
     "珊瑚灯岛上住着梅婆，她守的那盏灯，照着这片海上所有回家的船。我年轻时跑夜路，全靠那一点光。\n\n"
     "她不爱说话，可你去了，她会指给你看，从灯岛望过去，家园码头是哪一片黑。\n\n"
     "认得了路，就挑一个傍晚往回开。天黑下来的时候，你会看见码头上有人在等你。",
     "码头的灯一盏一盏亮起来，老玉米站在最前头：『回来了就好，饭还热着。』"},
    {0, 300, "家里的一桌饭", "爷爷",
     "回家约老玉米吃饭，备好三条亲手钓的鱼",
     "孩子，走了这么多地方，该回家吃顿饭了。\n\n"
     "把这一路认识的人都叫上。老玉米会嫌菜咸，vu会抢着掌勺，老铜只顾埋头吃，阿轨会一遍遍看时辰，梅婆什么也不说，只是笑。\n\n"
     "鱼要你自己钓的，三条就够。一张桌子坐满了，这片海就真成了你的家。这本日记，我也就放心交给你了。",
     "饭桌上的灯一直亮到深夜。『这本日记，往后就由你来写了。』"},
}};

// The record's "intention" is a position in this list; the 0 to 2 range in valid has to change
// along with its length.
const std::array<std::string_view, 3> INTENTIONS = {"看爷爷走过的海", "钓一条最大的鱼", "在这片群岛上安一个家"};

// The record's chapter can reach 8, one past the last row, once the diary is finished. Clamping
// makes 8 read row 7 and -1 read row 0 instead of running off the table.
const ChapterRecord& chapter_row(int chapter) {
    return CHAPTERS[size_t(std::clamp(chapter, 0, CHAPTER_COUNT - 1))];
}

// These values also fill the gaps in older saves through merged, so each default must suit a game
// already under way. Keys such as "quest_spots", "live_lesson" and "voyage_log" are left out here
// and are checked by valid only when present.
json initial() {
    return json{
        {"chapter", 0},
        {"accepted_chapter", -1},
        {"chapter_replies", json::object()},
        {"intention", 0},
        {"caught", 0},
        {"sold", 0},
        {"helped", 0},
        {"talked", json::object()},
        {"home_at_dusk", false},
        {"intro_seen", false},
        {"voyage_started", false},
        {"fishing_tutorial_seen", false},
        {"next_steps_seen", false},
        {"bounty_day", -1},
        {"corn_stage", 0},
        {"corn_intro_seen", false},
        {"corn_story", CornStoryCatalog::initial()},
        {"islanders", ResidentStoryCatalog::initial()},
        {"dinner", DinnerStory::initial()},
        {"corn_order_silver", false},
        {"corn_order_orange", false},
        {"corn_intent", -1},
        {"corn_extra_offer_seen", false},
        {"corn_extra_offer_accepted", false},
        {"corn_conversation_paused", false},
        {"corn_help_choice", ""},
        {"corn_helped_net", false},
        {"corn_trip_kind", ""},
        {"corn_trip_facts", json::object()},
        {"corn_completed", false},
    };
}

bool valid_lesson(const json& value) {
    if (!value.is_object()) return false;
    const json& active = at(value, "active");
    const json& completed = at(value, "completed");
    if (!active.is_boolean() || !completed.is_boolean()) return false;
    if (!whole(at(value, "step"), 0, 7)) return false;
    if (!whole(at(value, "sold_before"), 0, MAX_COUNT)) return false;
    // The type checks above must come first, because get<bool> throws on a value that is not a
    // boolean. Both flags false is allowed.
    return !(active.get<bool>() && completed.get<bool>());
}

// Stops at the first broken rule. The progress keys checked first are read directly, while the
// later ones go through lookups that accept a missing key, so a record from before those keys
// existed can still pass.
bool valid(const json& value) {
    if (!value.is_object()) return false;
    if (!whole(at(value, "chapter"), 0, MAX_CHAPTER)) return false;
    if (!whole(at(value, "intention"), 0, 2)) return false;
    for (const char* key : {"caught", "sold", "helped"}) {
        if (!whole(at(value, key), 0, MAX_COUNT)) return false;
    }
    if (!at(value, "home_at_dusk").is_boolean()) return false;
    if (!valid_talked(at(value, "talked"))) return false;

    // `bounty_day` has no upper bound; readers clamp it when they convert it.
    constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();
    auto ranged = [&](const char* key, double lo, double hi) {
        auto it = value.find(key);
        return it == value.end() || whole(*it, lo, hi);
    };
    // The accepted chapter ends at 7 although "chapter" may be 8, as there is no eighth row to
    // accept; -1 is the starting value.
    if (!ranged("accepted_chapter", -1, 7) || !ranged("bounty_day", -1, UNBOUNDED) ||
        !ranged("corn_stage", 0, 11) || !ranged("corn_intent", -1, 3)) {
        return false;
    }
    for (const char* key : FLAG_KEYS) {
        if (!optional_ok(value, key, [](const json& v) { return v.is_boolean(); })) return false;
    }
    // Only the type is checked here, so any text passes and code reading these keys has to cope
    // with unfamiliar strings.
    for (const char* key : {"corn_help_choice", "corn_trip_kind"}) {
        if (!optional_ok(value, key, [](const json& v) { return v.is_string(); })) return false;
    }
    if (!optional_ok(value, "corn_trip_facts", [](const json& v) { return v.is_object(); })) {
        return false;
    }
    if (!optional_ok(value, "chapter_replies", valid_replies)) return false;
    if (!optional_ok(value, "quest_spots", valid_spots)) return false;

    return optional_ok(value, "live_lesson", valid_lesson) &&
           optional_ok(value, "equipment_trials", EquipmentTrials::valid) &&
           optional_ok(value, "voyage_log", VoyageLog::valid) &&
           optional_ok(value, "corn_story", CornStoryCatalog::valid) &&
           optional_ok(value, "islanders", ResidentStoryCatalog::valid) &&
           optional_ok(value, "dinner", DinnerStory::valid);
}

// Copies whole top-level values and does not merge inside them: a saved "corn_story" replaces the
// fresh one entirely, even if it lacks some inner key. Saved keys that initial does not know are
// carried over too, and a save that is not an object yields a plain new record.
json merged(const json& saved) {
    json out = initial();
    if (!saved.is_object()) return out;
    for (auto it = saved.begin(); it != saved.end(); ++it) out[it.key()] = it.value();
    // Asks the save rather than the merged record, which always has a dinner from initial. A save
    // at chapter 8 without a dinner gets the phase "legacy", while one at chapter 7 keeps the
    // fresh dinner and can still play it.
    if (!saved.contains("dinner") && RecordChecks::to_int(at(saved, "chapter"), 0, 8, 0) >= 8) {
        out["dinner"]["phase"] = "legacy";
    }
    return out;
}

}  // namespace game::StoryCatalog
