/*
 * Turns the saved story record and a handful of world facts into what the diary and HUD say about
 * the current chapter, and into the place the player is sent next. Most of it switches on
 * chapter_of(): 0 is the first letter, 1 to 7 are the chapters with goals, and 8 means no page is
 * left to write. The goals are spelled out separately in steps(), can_complete(), action_title(),
 * next_step(), progress() and route(), so a changed goal has to be followed through them together.
 * No function here keeps anything between calls.
 */
#include "story/story_journal.h"

#include <algorithm>

#include "data/home_island.h"
#include "data/record_checks.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "story/story_catalog.h"
#include "story/story_moments.h"
#include "world/day_clock.h"

namespace game::StoryJournal {

// Indexed by chapter 0..7, like the two arrays below; a caller holding chapter 8 must cap it
// first.
const std::array<std::string_view, 8> INVITATIONS = {
    "旧船的铜钥匙寄到了，爷爷在信里等着你去出发。",
    "家园码头上有个老人，替你爷爷守了旧船三十年。",
    "海面下游着你的第一条鱼，商店里等着它的价钱。",
    "橘香街飘来饭香，有人在等一位帮忙收桌的客人。",
    "铁锚港的扳手叮当作响，你的旧船该换一副筋骨了。",
    "青岬渡口的钟准时敲响，可海里的鱼从不看时刻表。",
    "珊瑚灯岛的光越过夜里的海面，照着每一条回家的船。",
    "走遍了群岛，该回家摆一桌饭，把一路上的人都请来。",
};

const std::array<std::string_view, 8> KEEPSAKES = {
    "一把铜钥匙",
    "码头上的热茶",
    "第一枚银币",
    "擦干的饭碗",
    "新船壳的油味",
    "时刻表背面",
    "码头亮起的灯",
    "坐满人的饭桌",
};

const std::array<std::string_view, 8> PLACES = {"家园码头", "家园码头", "开阔水面 → 商店", "橘香街",
                                                "铁锚港",   "青岬渡口", "珊瑚灯岛 → 家园", "家园饭桌"};

const std::array<std::string_view, 4> MEAL_LINES = {
    "你掌勺的那一锅鱼汤，vu尝了一口，说咸淡正合适。",
    "vu掌勺，你帮着择菜洗碗，小厨房里一直有说有笑的。",
    "那顿饭说好了改天再吃，vu把留给你的那只碗先收进了橱柜里。",
    "那一顿饭，大家吃得热热闹闹的。",
};

namespace {

using RecordChecks::at;

// Clamped so that an index outside 0..4 reads the nearest end of TALK_IDS: -1 gives entry 0, 9
// gives entry 4.
std::string_view talk_id(int island) {
    return StoryCatalog::TALK_IDS[size_t(std::clamp(island, 0, 4))];
}

const char* known(bool yes) { return yes ? "已认识" : "未认识"; }

}  // namespace

// The fallback is static because callers keep using the returned reference after the call. Without
// a state they read an object that has no keys.
const json& StoryFacts::record() const {
    static const json empty = json::object();
    return state ? *state : empty;
}

// 8 is one past the last chapter, so code that indexes a chapter table with this value caps it at
// 7 first, as route() does.
int chapter_of(const json& state) { return int(RecordChecks::to_int(at(state, "chapter"), 0, 8, 0)); }

// -1 equals no chapter, so accepted() stays false until a real chapter number is stored.
int accepted_chapter_of(const json& state) {
    return int(RecordChecks::to_int(at(state, "accepted_chapter"), -1, 7, -1));
}

// A "talked" entry that is not an object, or that lacks the island's id, counts as not met.
bool talked(const json& state, std::string_view island_id) {
    const json& t = at(state, "talked");
    if (!t.is_object()) return false;
    auto it = t.find(std::string(island_id));
    return it != t.end() && RecordChecks::is_true(*it);
}

int count_of(const json& state, const char* key) {
    return int(RecordChecks::to_int(at(state, key), 0, int64_t(StoryCatalog::MAX_COUNT), 0));
}

std::vector<JournalStep> steps(const StoryFacts& f, int chapter) {
    const json& s = f.record();
    // The count is capped at its target, so five fish caught against a target of 1 read "1 / 1",
    // not "5 / 1".
    auto counted = [](int n, int target) { return eng::format("%d / %d", int64_t(std::min(n, target)), int64_t(target)); };
    const int caught = count_of(s, "caught");
    const int sold = count_of(s, "sold");
    switch (chapter) {
        case 0: return {{"选一个出发心愿", false, ""}};
        case 1: return {{"和老玉米交谈", talked(s, "harbor"), ""}};
        case 2:
            return {{"钓鱼并入护", caught >= 1, counted(caught, 1)},
                    {"向商店出售渔获", sold >= 1, counted(sold, 1)}};
        case 3: return {{"认识vu", talked(s, "town"), ""}, {"一起吃饭、收桌", f.lin_meal, ""}};
        case 4: return {{"和老铜交谈", talked(s, "industry"), ""}, {"安装一次船只升级", f.upgrades > 0, ""}};
        case 5:
            return {{"和阿轨交谈", talked(s, "transit"), ""},
                    {"发现三种鱼", f.discovered >= 3, counted(f.discovered, 3)}};
        case 6:
            return {{"认识梅婆", talked(s, "reef"), ""},
                    {"傍晚或夜间回家", RecordChecks::is_true(at(s, "home_at_dusk")), ""}};
        case 7:
            // Any phase other than "invite" ticks this step, so it is still ticked when the phase
            // has moved on to "done".
            return {{"回家约饭", f.dinner_phase != "invite", ""},
                    {"选定并交付三条鱼", f.dinner_fish >= 3, ""},
                    {"吃饭、收桌、留下记录", f.dinner_phase == "done", ""}};
        default: return {};
    }
}

// Judges the goals alone and does not ask whether the chapter was accepted; a caller that needs
// both combines this with accepted(). Chapter 0 has no goal and can be written at once.
bool can_complete(const StoryFacts& f) {
    const json& s = f.record();
    switch (chapter_of(s)) {
        case 0: return true;
        case 1: return talked(s, "harbor");
        case 2: return count_of(s, "caught") >= 1 && count_of(s, "sold") >= 1;
        case 3: return talked(s, "town") && f.lin_meal;
        case 4: return talked(s, "industry") && f.upgrades > 0;
        case 5: return talked(s, "transit") && f.discovered >= 3;
        case 6: return talked(s, "reef") && RecordChecks::is_true(at(s, "home_at_dusk"));
        // The boat must also lie at home, which steps() does not list: with the three dinner steps
        // ticked, this is still false while the boat is away.
        case 7: return f.home && f.dinner_phase == "done";
        default: return false;
    }
}

bool accepted(const StoryFacts& f) {
    const int ch = chapter_of(f.record());
    return ch >= 1 && ch <= 7 && accepted_chapter_of(f.record()) == ch;
}

std::string action_title(const StoryFacts& f) {
    const json& s = f.record();
    switch (chapter_of(s)) {
        case 0: return "带着钥匙出发";
        case 1: return "找老玉米";
        case 2: return count_of(s, "caught") >= 1 ? "去商店卖鱼" : "开始钓鱼";
        case 3: return talked(s, "town") ? "继续这顿饭" : "去见vu";
        case 4: return talked(s, "industry") ? "去改装船只" : "去见老铜";
        case 5: return talked(s, "transit") ? "寻找新鱼种" : "去见阿轨";
        case 6: return talked(s, "reef") ? "循灯回家" : "去见梅婆";
        case 7: return "回家约饭";
        default: return "";
    }
}

std::string journal_text(const StoryFacts& f) {
    const int ch = chapter_of(f.record());
    // Tested before can_complete(), which is true for chapter 0 and would hide the new-letter
    // text.
    if (ch == 0) return "爷爷的日记 · 新来信";
    if (can_complete(f)) return "爷爷的日记 · 可续写";
    // The cap keeps a finished story, chapter 8, at "7 / 7".
    return eng::format("爷爷的日记 · %d / 7", int64_t(std::min(ch, 7)));
}

std::string next_step(const StoryFacts& f) {
    const json& s = f.record();
    switch (chapter_of(s)) {
        case 1: return "回家找老玉米";
        case 2: return count_of(s, "caught") >= 1 ? "到商店出售一条鱼" : "钓一条鱼并选择入护";
        case 3: return talked(s, "town") ? "继续「今天谁掌勺」，一起吃饭收桌" : "到橘香街找vu，商量这顿饭";
        case 4: return "铁锚港找老铜，装一次船只升级";
        case 5: return talked(s, "transit") ? "钓不同鱼，解锁 3 种图鉴" : "去青岬找阿轨";
        case 6: return talked(s, "reef") ? "傍晚或夜间回家" : "珊瑚灯岛找梅婆";
        case 7: return "回家约饭，准备 3 条鱼";
        default: return "";
    }
}

// Puts the chapter's goals on one line. Counts are capped as in steps(), so four boat upgrades
// still read "1 / 1".
std::string progress(const StoryFacts& f) {
    const json& s = f.record();
    switch (chapter_of(s)) {
        case 1: return std::string("家园码头的老玉米：") + (talked(s, "harbor") ? "已交谈" : "等待见面");
        case 2:
            return eng::format("保留渔获 %d / 1 · 出售渔获 %d / 1", int64_t(std::min(1, count_of(s, "caught"))),
                               int64_t(std::min(1, count_of(s, "sold"))));
        case 3: return eng::format("vu：%s · 一起吃饭收桌 %d / 1", known(talked(s, "town")), int64_t(f.lin_meal ? 1 : 0));
        case 4:
            return eng::format("老铜：%s · 船只升级 %d / 1", known(talked(s, "industry")),
                               int64_t(std::min(1, f.upgrades)));
        case 5:
            return eng::format("阿轨：%s · 鱼类图鉴 %d / 3", known(talked(s, "transit")),
                               int64_t(std::min(3, f.discovered)));
        case 6:
            return eng::format("梅婆：%s · 灯下归航：%s", known(talked(s, "reef")),
                               RecordChecks::is_true(at(s, "home_at_dusk")) ? "已完成" : "等待一次傍晚或夜间返航");
        case 7: return std::string("聚餐 · ") + (f.dinner_fish >= 3 ? "三条鱼已交付" : "回家约饭，选择三条实际鱼获");
        default: return "没有期限，按自己的步调出发。";
    }
}

bool dusk(double time_of_day) {
    const std::string_view phase = day_clock::phase_name(time_of_day);
    // Matches the clock's phase names by their text, so a phase renamed in day_clock has to be
    // renamed here too.
    return phase == "傍晚" || phase == "夜晚" || phase == "深夜";
}

std::string chapter_memory(const StoryFacts& f, int chapter, std::string_view lin_branch) {
    // Keeps the CHAPTERS lookup below in range; chapter 8 yields an empty memory.
    if (chapter < 0 || chapter >= StoryCatalog::CHAPTER_COUNT) return "";
    std::string out;
    if (chapter == 3 && f.lin_meal) {
        const size_t line = lin_branch == "A" ? 0 : lin_branch == "B" ? 1 : lin_branch == "C" ? 2 : 3;
        out = std::string(MEAL_LINES[line]) + "\n\n";
    }
    out += StoryCatalog::CHAPTERS[size_t(chapter)].after;
    const json& replies = at(f.record(), "chapter_replies");
    if (StoryMoments::has_replies(chapter) && replies.is_object()) {
        auto it = replies.find(std::to_string(chapter));
        // Replies are keyed by the chapter number as text, such as "3". The value is checked to be
        // 0 or 1 before it is converted, and has_replies() above guarantees that reply() does not
        // return null.
        if (it != replies.end() && RecordChecks::whole(*it, 0, 1))
            out += "\n\n" + std::string(StoryMoments::reply(chapter, int(it->get<double>()))->exchange);
    }
    return out;
}

// Tries what can open on the spot first, each match returning at once, then falls through to a
// waypoint. In chapter 4, next to the unmet resident with interaction allowed, the result is TALK;
// out of reach, it is MARK with that resident in intend.
Route route(const StoryFacts& f, bool allow_interaction, int nearby, std::string_view target_kind,
            std::string_view target_id) {
    const json& s = f.record();
    // A finished story is routed like chapter 7, which leads home.
    const int stage = std::min(7, chapter_of(s));
    int island = StoryCatalog::CHAPTERS[size_t(stage)].island;
    const bool talking_chapter = stage == 1 || (stage >= 3 && stage <= 6);
    Route r;
    if (allow_interaction && talking_chapter && nearby == island && !talked(s, talk_id(island))) {
        r.kind = Route::TALK;
        r.resident = island;
        return r;
    }
    // Chapter 3 needs the meal as well as the meeting, so this resident is offered again after the
    // first talk. This branch and the two shop branches below do not look at allow_interaction.
    if (stage == 3 && nearby == 1) {
        r.kind = Route::TALK;
        r.resident = 1;
        return r;
    }
    if (stage == 4 && talked(s, "industry") && target_kind == "shop" && target_id == "industry") {
        r.kind = Route::SHOP;
        r.shop = "industry";
        return r;
    }
    // With a fish already caught, any shop target will do for the sale, so the target's own id is
    // passed on.
    if (stage == 2 && count_of(s, "caught") >= 1 && target_kind == "shop") {
        r.kind = Route::SELL;
        r.shop = std::string(target_id);
        return r;
    }
    const bool lamp_home = stage == 6 && talked(s, "reef");
    // Changed before the shop lookup and the intend test below, so both of them work with island 0
    // on the way home.
    if (lamp_home) island = 0;
    const TradeCatalog::ShopRecord& shop = TradeCatalog::SHOPS[size_t(island)];
    r.point = shop.approach;
    r.heading = std::string(shop.title);
    if (stage == 0 || stage == 1 || stage == 7 || lamp_home) {
        r.point = home_island::BERTH;
        r.heading = HOME_HEADING;
    }
    if (stage == 3 || ((stage == 1 || (stage >= 4 && stage <= 6)) && !talked(s, talk_id(island))))
        r.intend = island;
    // Once the resident is met, the remaining goal is new species, so open water replaces the
    // shop's approach as the waypoint.
    if (stage == 5 && talked(s, "transit") && f.discovered < 3) {
        r.point = OPEN_WATER;
        r.heading = OPEN_WATER_HEADING;
    }
    // Changes just the kind; point and heading keep the shop values set above.
    if (stage == 2 && count_of(s, "caught") == 0) r.kind = Route::LESSON;
    return r;
}

}  // namespace game::StoryJournal
