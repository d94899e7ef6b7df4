/*
 * Runs the chapter seven dinner as a chain of phases stored in the voyage's story record under
 * "dinner". The phase moves from invite through supply, prep and table, may stop at topic, and
 * goes on to future, cleanup and done. render() draws the page for the current phase; its buttons
 * call methods that check the phase again through editable(), change the record and end in
 * rebuild(), which saves and redraws. The fish picks, the preview and the confirmation live in
 * this object and are dropped at delivery. The side stories are reached through optional
 * callbacks.
 */
#include "story/dinner_story.h"

#include <algorithm>
#include <set>
#include <string>

#include "data/fish_catalog.h"
#include "data/record_checks.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "story/island_story.h"
#include "story/story_catalog.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game {

namespace {

template <typename List>
bool one_of(const List& list, std::string_view v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The view points into the JSON string itself, so it holds only until that value is changed or
// destroyed. Callers that keep the text copy it into a std::string.
std::string_view text_of(const nlohmann::json& v) {
    return v.is_string() ? std::string_view(v.get_ref<const std::string&>()) : std::string_view();
}

struct Section {
    std::string_view phase;
    const char* title;
};
// Headings by phase. "legacy" has no row and gets the general heading from section_title().
constexpr Section SECTIONS[] = {{"invite", "先约有空的一次"}, {"supply", "你愿意交出的三条鱼"},
                                {"prep", "这次的备饭"},       {"table", "本子放干处"},
                                {"topic", "桌上的近况"},      {"future", "接下来有什么打算"},
                                {"cleanup", "收好碗与本子"},  {"done", "这一页接着用"}};

constexpr const char* INVITE_PASSAGE =
    "老玉米：我钓不动大鱼了，桌子倒还够大，人多才热闹。\n"
    "vu：掌勺的事交给我，你们只管把鱼带来。\n"
    "老铜要看铺子几点关门，阿苇得看网晾没晾干，阿轨要对一对渡轮的班表。\n"
    "梅婆在灯塔值夜的那几天来不了，要请她，得另挑她歇着的日子。";

struct Acceptance {
    const char* id;
    const char* line;
};
// Also serves as the list of people who can be invited: invite() ignores an id without a row. Each
// line starts with a colon because the guest's name is put in front of it.
constexpr Acceptance ACCEPTANCES[] = {
    {"copper", "：行，我带一壶自家熬的酸梅汤过去。"},
    {"awi", "：等我把晾着的网收进棚里就过来，不会太晚。补网的梭子我也带上，饭后给老玉米看看。"},
    {"post", "：那天的末班渡轮我跟人换了班，能来。"},
    {"mei", "：我跟灯塔那边说好了，那天正是我歇着的日子。值夜交给别人，我早点到，帮vu剥蒜。"}};

constexpr const char* TABLE_OPENING =
    "vu端着一大锅鱼汤从灶间出来，热气一下子糊住了窗子。\n"
    "老玉米把爷爷的日记从桌上拿开，搁到靠墙的干架子上。\n"
    "老玉米：汤水别溅着，那本子比我的岁数还金贵。\n"
    "碗一只只传过去，盐罐从桌这头推到那头。\n"
    "vu：鱼是你带来的，头一碗先给你。\n"
    "你低头喝了一口，咸淡正好。";
constexpr const char* TABLE_COPPER = "老铜敲了敲碗沿：这鱼剔得干净，是行家的手。";
constexpr const char* TABLE_AWI = "阿苇挽起袖口，把大家碗边的鱼骨拢到一只空盘里。";
constexpr const char* TABLE_POST = "阿轨看了眼怀表：今晚不赶船，能坐到最后。";
// Joined straight onto TABLE_POST without a line break, since its "he" refers to the person in
// that sentence.
constexpr const char* TABLE_POST_MEI = "他顺手给梅婆添了半碗汤，梅婆笑他总算学会照顾人了。";
constexpr const char* TABLE_MEI = "梅婆慢慢喝着汤：灯塔上一个人吃饭，没这么香。";
constexpr const char* TABLE_CLOSING =
    "窗外的潮声一阵一阵，像有人在远处翻书。\n"
    "桌上的话，渐渐多了起来。";

constexpr const char* PREP_OPENING = "灶上的水开了，vu系好围裙，把桌上的东西一样样点过。";
constexpr const char* PREP_PLAN =
    "vu按鱼的种类和大小安排做法。三条鱼不是要喂饱每个人，是让大家一起尝尝你这阵子的海。";
constexpr const char* FUTURE_PROMPT = "老玉米放下筷子：吃完这顿，你接下来有什么打算？";
// The first part is the value stored in the record, the second the button's wording. The stored
// value must also be in FUTURES, or choose_future() ignores the press.
constexpr std::pair<const char*, const char*> FUTURE_ANSWERS[] = {
    {"近处", "我想先把近海转熟"}, {"远处", "我想去更远的海"}, {"城里", "我想去城里看看"}, {"未定", "我还没想好"}};
constexpr const char* CLEARING =
    "碗筷收进木盆，大家帮着把桌子抬回墙边，灶间的水声哗哗地响。\n"
    "老玉米从干架子上取下日记，用袖子擦了擦封皮，递回你手里。";
constexpr const char* NOTE_QUESTION = "老玉米：新的一页还空着，要不要写点什么？";
constexpr const char* NOTE_FISH = "你在新的一页上写下今晚用过的三条鱼：";
constexpr const char* NOTE_NONE = "这一页你什么也没添，只把它折了一个角。";
constexpr const char* CLOSING_LINE = "灯一盏盏熄了，日记里还留着今晚的热气。";
constexpr const char* LEGACY_TEXT =
    "这顿家宴早已吃过，日记里的主线进度和奖励都还在。\n"
    "旧的记录没有留下宾客名单、鱼获清单和席间话题，这里也不会补写。\n"
    "五位岛民的新故事仍然可以去找他们继续。";

}  // namespace

// Corn and lin are at the table from the start, and valid() rejects a record in which either is
// missing. The empty strings mean "not chosen yet".
nlohmann::json DinnerStory::initial() {
    json guests = json::object();
    for (const Guest& g : NAMES) guests[g.id] = false;
    guests["corn"] = true;
    guests["lin"] = true;
    return json{{"version", 1},          {"phase", "invite"}, {"guests", guests},
                {"fish", json::array()}, {"table_text", ""},  {"topic", ""},
                {"topic_text", ""},      {"future", ""},      {"note", ""}};
}

// Checks a whole record, first field by field and then across fields, so that a phase cannot come
// without the choices it rests on. It changes nothing and stops at the first mismatch.
bool DinnerStory::valid(const json& value) {
    using RecordChecks::at;
    if (!value.is_object()) return false;
    if (!RecordChecks::whole(at(value, "version"), 1, 1)) return false;
    const json& phase_v = at(value, "phase");
    if (!phase_v.is_string() || !one_of(PHASES, text_of(phase_v))) return false;
    std::string_view phase = text_of(phase_v);

    const json& guests = at(value, "guests");
    // Equal size together with the loop over NAMES means that no guest is missing and no unknown
    // key has slipped in.
    if (!guests.is_object() || guests.size() != NAMES.size()) return false;
    for (const Guest& g : NAMES) {
        if (!at(guests, g.id).is_boolean()) return false;
    }
    // Reads the keys directly, which on a const object is allowed only for keys that exist. The
    // loop above must therefore come first.
    if (!RecordChecks::is_true(guests["corn"]) || !RecordChecks::is_true(guests["lin"])) {
        return false;
    }

    const json& fish = at(value, "fish");
    if (!fish.is_array()) return false;
    // No fish are recorded until delivery, and a legacy record has none to show. The other phases
    // need the full FISH_COUNT.
    bool empty_phase = phase == "invite" || phase == "supply" || phase == "legacy";
    if (fish.size() != (empty_phase ? 0 : FISH_COUNT)) return false;
    std::set<std::string> uids;
    for (const auto& f : fish) {
        if (!FishCatalog::valid_catch(f)) return false;
        const json& uid = at(f, "uid");
        // insert() reports false for a uid already seen, so a list with uids a, b, a fails at its
        // third fish.
        if (!uid.is_string() || !uids.insert(uid.get<std::string>()).second) return false;
    }

    if (!RecordChecks::text(at(value, "table_text"), MAX_TEXT_CHARS) ||
        !RecordChecks::text(at(value, "topic_text"), MAX_TEXT_CHARS)) {
        return false;
    }
    const json& topic = at(value, "topic");
    const json& future = at(value, "future");
    const json& note = at(value, "note");
    if (!topic.is_string() || !future.is_string() || !note.is_string()) return false;
    if (!text_of(topic).empty() && !one_of(TOPICS, text_of(topic))) return false;
    if (!text_of(future).empty() && !one_of(FUTURES, text_of(future))) return false;
    std::string_view n = text_of(note);
    if (!n.empty() && n != "fish" && n != "none") return false;
    // A chosen topic must belong to a guest who is present and must come with its answer, the same
    // conditions choose_topic() sets before it stores one.
    if (!text_of(topic).empty()) {
        if (!RecordChecks::is_true(guests[std::string(text_of(topic))])) return false;
        if (text_of(value["topic_text"]).empty()) return false;
    }
    // By cleanup the plan for the future has been chosen, and by done the note as well. With a
    // future and an empty note, "cleanup" passes here and "done" does not.
    if ((phase == "cleanup" || phase == "done") && text_of(future).empty()) return false;
    if (phase == "done" && n.empty()) return false;
    return true;
}

// --- the dinner on the page ------------------------------------------------------------------

std::string DinnerStory::guest_name(std::string_view id) {
    for (const Guest& g : NAMES)
        if (id == g.id) return g.name;
    return "";
}

std::string DinnerStory::section_title(std::string_view phase) {
    for (const Section& s : SECTIONS)
        if (s.phase == phase) return s.title;
    return "聚餐记录";
}

// Decides which fish need the extra confirmation: shiny ones of any kind, and the three rarities
// named here. Both render() and deliver() use it, so the checkbox and the check behind it agree.
bool DinnerStory::special(const json& caught) {
    if (RecordChecks::is_true(RecordChecks::at(caught, "shiny"))) return true;
    const FishCatalog::SpeciesRecord& sp = FishCatalog::species_by_id(text_of(RecordChecks::at(caught, "species")));
    return sp.rarity == "稀有" || sp.rarity == "罕见" || sp.rarity == "珍奇";
}

// A species record with an empty id stands for an unknown species, and the raw id is printed in
// place of a title. Numbers are rounded for display only: a length of 32.46 reads 32.5 cm and a
// weight of 0.8 reads 0.80 kg.
std::string DinnerStory::fish_line(const json& caught) {
    const std::string_view id = text_of(RecordChecks::at(caught, "species"));
    const FishCatalog::SpeciesRecord& sp = FishCatalog::species_by_id(id);
    const bool shiny = RecordChecks::is_true(RecordChecks::at(caught, "shiny"));
    return eng::format("%s%s · %.1f cm · %.2f kg · %s", shiny ? "炫彩 " : "",
                       std::string(sp.id.empty() ? id : sp.title), RecordChecks::number_or(caught, "length", 0.0),
                       RecordChecks::number_or(caught, "weight", 0.0), std::string(sp.rarity));
}

void DinnerStory::setup(IslandStory& owner, World& w) {
    story = &owner;
    world = &w;
}

// Although const, this may write to the voyage: a story or dinner entry that is not an object is
// replaced by a fresh one. The reference leads into the live record, so changes through it are
// changes to the voyage. world must be set; the methods that can run without it test it first.
DinnerStory::json& DinnerStory::state() const {
    json& s = world->voyage.story;
    if (!s.is_object()) s = StoryCatalog::initial();
    if (!s.contains("dinner") || !s["dinner"].is_object()) s["dinner"] = initial();
    return s["dinner"];
}

std::string DinnerStory::phase() const {
    if (!world) return "";
    return std::string(text_of(RecordChecks::at(state(), "phase")));
}

bool DinnerStory::guest(std::string_view id) const {
    // A string_view need not end in a null character, so the id is copied into a string before
    // c_str() is taken.
    return world && RecordChecks::is_true(RecordChecks::at(RecordChecks::at(state(), "guests"), std::string(id).c_str()));
}

// The gate before each change of phase or choice. It needs the book open on chapter seven, that
// chapter to be the current one, the player at home and the phase to match. A second press on a
// button whose phase has passed therefore does nothing.
bool DinnerStory::editable(std::string_view want) const {
    if (!world || !story || !story->book_visible()) return false;
    return story->reading == 7 && story->current_chapter() == 7 && story->home() && phase() == want;
}

void DinnerStory::reset_session() {
    selected.clear();
    preview.clear();
    special_confirmed = false;
}

void DinnerStory::set_status(const std::string& text) {
    if (page) page->status_line() = text;
}

// Redraws without saving, for changes that touch only the picks, the preview or the confirmation.
// Changes to the record go through rebuild().
void DinnerStory::refresh_page() {
    if (page) page->rebuild();
}

void DinnerStory::rebuild() {
    // Saved before the redraw, and also when no page is attached.
    if (story && story->trade) story->trade->save();
    if (page) {
        page->rebuild();
        page->scroll_to_top();
    }
}

// Without the callback nobody's side story counts as completed, so no topic can be chosen at the
// table.
bool DinnerStory::side_completed(const std::string& id) const {
    if (sides.completed) return sides.completed(id);
    return false;
}

// Returns copies in the order of picking, not of the hold. A uid that is no longer in the hold is
// skipped, so three picks with one fish gone give two results; callers compare the size to notice
// this.
std::vector<DinnerStory::json> DinnerStory::selected_fish() const {
    std::vector<json> out;
    if (!world || !world->voyage.hold.is_array()) return out;
    for (const std::string& uid : selected)
        for (const json& f : world->voyage.hold)
            if (text_of(RecordChecks::at(f, "uid")) == uid) {
                out.push_back(f);
                break;
            }
    return out;
}

void DinnerStory::invite(const std::string& id) {
    if (!editable("invite")) return;
    const Acceptance* row = nullptr;
    for (const Acceptance& a : ACCEPTANCES)
        if (id == a.id) row = &a;
    if (!row) return;
    json& guests = state()["guests"];
    // Each press flips the invitation, so a second press takes the guest off the list again.
    const bool now = !RecordChecks::is_true(guests[id]);
    guests[id] = now;
    const std::string name = guest_name(id);
    set_status(now ? name + row->line : name + "这次不在席上；菜按到场的人来备。");
    rebuild();
}

void DinnerStory::begin() {
    if (!editable("invite")) return;
    // From here on the guest list is fixed, because invite() works only in the invite phase.
    // Nobody beyond the two standing guests is required.
    state()["phase"] = "supply";
    set_status("");
    rebuild();
}

void DinnerStory::select_fish(const std::string& uid, bool checked) {
    // While the preview is shown the picks are frozen, so the list on the page stays the one to be
    // delivered.
    if (!editable("supply") || !preview.empty()) return;
    auto it = std::find(selected.begin(), selected.end(), uid);
    // The search keeps a uid from being picked twice, and a fourth pick is ignored.
    if (checked && it == selected.end() && selected.size() < FISH_COUNT) selected.push_back(uid);
    if (!checked && it != selected.end()) selected.erase(it);
    refresh_page();
}

void DinnerStory::review() {
    if (!editable("supply") || selected.size() != FISH_COUNT) return;
    // Keeps copies of the fish as they are now. deliver() compares them with the hold again to
    // make sure that the player gives away what the list showed.
    preview = selected_fish();
    if (preview.size() != FISH_COUNT) {
        preview.clear();
        set_status(HOLD_CHANGED_TEXT);
    }
    // Each new preview needs its own confirmation; one given for an earlier list does not carry
    // over.
    special_confirmed = false;
    refresh_page();
}

// The checks come first and the hold is touched only after they pass. The record is filled from
// preview before reset_session() empties it, and rebuild() comes last so that one save holds both
// the recorded fish and the shortened hold.
void DinnerStory::deliver() {
    if (!editable("supply") || preview.size() != FISH_COUNT) return;
    // Compares whole fish, not just uids, so a fish that has changed or left the hold since the
    // preview sends the player back to the choice. A match also shows that the hold is still an
    // array, which the removal below relies on.
    if (preview != selected_fish()) {
        preview.clear();
        special_confirmed = false;
        set_status(PICK_CHANGED_TEXT);
        refresh_page();
        return;
    }
    if (!special_confirmed && std::any_of(preview.begin(), preview.end(), special)) return;
    std::set<std::string> uids;
    for (const json& f : preview) uids.insert(std::string(text_of(RecordChecks::at(f, "uid"))));
    // The set drops repeated uids, so fewer than FISH_COUNT means that two fish share one. Such a
    // record would fail valid().
    if (uids.size() != FISH_COUNT) return;

    json& d = state();
    d["fish"] = json(preview);
    d["phase"] = "prep";
    // The table text is fixed here from the guest list and stored, so later phases read it back
    // instead of building it again.
    d["table_text"] = table_body();
    // The fish go to the kitchen: out of the hold, not sold.
    json& hold = world->voyage.hold;
    for (const std::string& uid : uids) {
        // Searched anew for each uid, since an erase makes earlier iterators into the array
        // unusable.
        auto it = std::find_if(hold.begin(), hold.end(),
                               [&](const json& h) { return text_of(RecordChecks::at(h, "uid")) == uid; });
        if (it != hold.end()) hold.erase(it);
    }
    reset_session();
    set_status(DELIVERED_TEXT);
    if (auto* quests = world->component<CommissionController>()) quests->clear_collected_fishing_marker();
    if (sides.hold_changed) sides.hold_changed();
    rebuild();
}

// Handles the two steps that need no choice: prep leads to table and topic to future. Other names
// are refused, as those phases record something before they move on.
void DinnerStory::advance(const std::string& expected) {
    if (expected != "prep" && expected != "topic") return;
    if (!editable(expected)) return;
    state()["phase"] = expected == "prep" ? "table" : "future";
    set_status("");
    rebuild();
}

void DinnerStory::choose_topic(const std::string& id) {
    if (!editable("table")) return;
    json& d = state();
    // An empty id means the player asks nothing. The phase then skips topic, and the topic fields
    // stay empty, which valid() accepts.
    if (id.empty()) {
        d["phase"] = "future";
        rebuild();
        return;
    }
    if (!one_of(TOPICS, id) || !guest(id) || !side_completed(id) || !sides.table_answer) return;
    const std::string answer = sides.table_answer(id);
    // Without an answer nothing is stored and the page stays at the table, because a topic with
    // empty text would make the record invalid.
    if (answer.empty()) return;
    d["topic"] = id;
    d["topic_text"] = answer;
    d["phase"] = "topic";
    rebuild();
}

void DinnerStory::choose_future(const std::string& value) {
    if (!editable("future") || !one_of(FUTURES, value)) return;
    json& d = state();
    d["future"] = value;
    d["phase"] = "cleanup";
    rebuild();
}

void DinnerStory::choose_note(const std::string& value) {
    if (!editable("cleanup") || (value != "fish" && value != "none")) return;
    json& d = state();
    d["note"] = value;
    d["phase"] = "done";
    rebuild();
}

// Adds at most two guest lines between opening and closing. With all four invited, copper and awi
// use up both places; with copper, post and mei, the second line is post's with mei's sentence
// joined to it. Mei has a line of her own only when post is away and a place is left.
std::string DinnerStory::table_body() const {
    std::string out = TABLE_OPENING;
    int added = 0;
    auto add = [&](const std::string& line) {
        out += "\n" + line;
        ++added;
    };
    if (guest("copper")) add(TABLE_COPPER);
    if (guest("awi")) add(TABLE_AWI);
    if (guest("post") && added < 2) add(std::string(TABLE_POST) + (guest("mei") ? TABLE_POST_MEI : ""));
    if (guest("mei") && added < 2 && !guest("post")) add(TABLE_MEI);
    return out + "\n" + TABLE_CLOSING;
}

// Two of the answers depend on who came: the far sea on post, the undecided one on awi. The
// undecided text is also the fallback for a value that matches none of the others.
std::string DinnerStory::future_body() const {
    const std::string f(text_of(RecordChecks::at(state(), "future")));
    if (f == "近处") return "你：我想先把近海转熟，每片水都认一认。\n老玉米：好，近处的水认熟了，走远也不慌。";
    if (f == "远处")
        return guest("post") ? "你：我想去更远的海看看。\n阿轨：远处？要不要我帮你查查航线和沿途的补给？"
                             : "你：我想去更远的海看看。\n老玉米：远处？那就把油算足，风向记牢了再走。";
    if (f == "城里") return "你：我想去城里看看，认识更多的人。\nvu：那记得顺路来橘香街，我给你留一份饭盒。";
    return std::string("你：我还没想好。\n") +
           (guest("awi") ? "阿苇没说话，只把那盘鱼往你面前推了推。"
                         : "你把盘子往vu那边推了推。vu：不急，先吃饱，打算自己会找上门来。");
}

// Puts the finished page together from the stored texts and choices. A legacy record has none of
// these, so it returns its fixed text before reading them.
std::string DinnerStory::ending() const {
    const json& d = state();
    if (text_of(RecordChecks::at(d, "phase")) == "legacy") return LEGACY_TEXT;
    std::string out(text_of(RecordChecks::at(d, "table_text")));
    const std::string_view topic = text_of(RecordChecks::at(d, "topic_text"));
    if (!topic.empty()) out += "\n\n" + std::string(topic);
    out += "\n\n" + future_body();
    out += "\n\n" + std::string(CLEARING);
    out += "\n";
    if (text_of(RecordChecks::at(d, "note")) == "fish") {
        out += NOTE_FISH;
        const json& fish = RecordChecks::at(d, "fish");
        if (fish.is_array())
            for (const json& f : fish) out += "\n" + fish_line(f);
    } else {
        out += NOTE_NONE;
    }
    return out + "\n" + CLOSING_LINE;
}

void DinnerStory::render(DinnerPage& p) {
    // Kept for the later button calls, which set the status and redraw through it. The page must
    // stay alive as long as those calls can come.
    page = &p;
    // Without a world this is empty, so none of the phase branches below runs and world is not
    // dereferenced there.
    const std::string ph = phase();
    p.set_subtitle(SUBTITLE);
    p.set_section_title(section_title(ph));
    // Away from home no phase is shown, only the button that leads back. editable() refuses
    // changes there too.
    if (!story || !story->home()) {
        p.label(AWAY_TEXT, 16);
        IslandStory* s = story;
        p.command("标记家园", [s] {
             if (s) s->navigate();
         })->set_name("MarkHome");
        return;
    }
    if (ph == "invite") {
        p.label(INVITE_PASSAGE, 17);
        for (const char* id : {"copper", "awi", "post", "mei"}) {
            const std::string who = id;
            std::string title = std::string(guest(who) ? "已约好 · " : "约一下 · ") + guest_name(who);
            if (who == "mei") title += "（另约休息时）";
            p.command(title, [this, who] { invite(who); })->set_name("Invite_" + who);
        }
        p.command("按这次约定备三条鱼", [this] { begin(); })->set_name("Begin");
        return;
    }
    // The supply phase has two pages: an empty preview shows the choice, a filled one the list to
    // confirm.
    if (ph == "supply" && preview.empty()) {
        p.label("选择 3 条。交付前会再显示清单；取消不会消耗鱼获。", 16);
        const json& hold = world->voyage.hold;
        if (hold.is_array())
            for (const json& f : hold) {
                const std::string uid(text_of(RecordChecks::at(f, "uid")));
                const bool chosen = std::find(selected.begin(), selected.end(), uid) != selected.end();
                eng::Button* b = p.check(fish_line(f), chosen, [this, uid](bool on) { select_fish(uid, on); });
                // Once three are picked the other boxes are blocked, while the picked ones stay
                // active so that a pick can be undone.
                b->set_disabled(!chosen && selected.size() >= FISH_COUNT);
            }
        eng::Button* r = p.command(eng::format("核对所选 %d / 3 条", int64_t(selected.size())), [this] { review(); });
        r->set_name("Review");
        // The second test catches picks that are no longer in the hold: three ticks with one fish
        // gone keep the button disabled.
        r->set_disabled(selected.size() != FISH_COUNT || selected_fish().size() != FISH_COUNT);
        p.command("重新选择", [this] {
             reset_session();
             refresh_page();
         })->set_name("Reselect");
        return;
    }
    if (ph == "supply") {
        std::string list = "将交付：";
        for (const json& f : preview) list += "\n" + fish_line(f);
        p.label(list, 17);
        const bool any_special = std::any_of(preview.begin(), preview.end(), special);
        if (any_special)
            p.check("我确认交出清单中的炫彩或稀有鱼", special_confirmed, [this](bool on) {
                special_confirmed = on;
                refresh_page();
            })->set_name("ConfirmSpecial");
        eng::Button* d = p.command("确认交付并备饭", [this] { deliver(); });
        d->set_name("Deliver");
        d->set_disabled(any_special && !special_confirmed);
        // Keeps selected, so the choice page comes back with the same three boxes ticked.
        // "Reselect" on that page clears them.
        p.command("返回重选", [this] {
             preview.clear();
             special_confirmed = false;
             refresh_page();
         })->set_name("BackToChoice");
        return;
    }
    if (ph == "prep") {
        std::string who = "到席：你";
        for (const Guest& g : NAMES)
            if (guest(g.id)) who += std::string("、") + g.name;
        std::string text = std::string(PREP_OPENING) + "\n" + who + "\n" + PREP_PLAN + "\n交到厨房的三条鱼：";
        const json& fish = RecordChecks::at(state(), "fish");
        if (fish.is_array())
            for (const json& f : fish) text += "\n" + fish_line(f);
        p.label(text, 17);
        p.command("备好饭，坐下来", [this] { advance("prep"); })->set_name("SitDown");
        return;
    }
    if (ph == "table") {
        p.label(std::string(text_of(RecordChecks::at(state(), "table_text"))), 17);
        // The flag limits the message to one per object, as render() runs again on each redraw.
        if (!sides.completed && !logged_sides_) {
            logged_sides_ = true;
            eng::log_info("dinner: the side stories are not built yet, so no guest is asked about one");
        }
        for (std::string_view id : TOPICS) {
            const std::string gid(id);
            // Offers only topics that choose_topic() would accept from this guest, which checks
            // the same two conditions again.
            if (!guest(gid) || !side_completed(gid)) continue;
            p.command("问问" + guest_name(gid) + "的近况", [this, gid] { choose_topic(gid); })->set_name("Topic_" + gid);
        }
        p.command("先吃饭，不多问", [this] { choose_topic(""); })->set_name("NoTopic");
        return;
    }
    if (ph == "topic") {
        p.label(std::string(text_of(RecordChecks::at(state(), "topic_text"))), 17);
        p.command("回到眼前这顿饭", [this] { advance("topic"); })->set_name("BackToMeal");
        return;
    }
    if (ph == "future") {
        p.label(FUTURE_PROMPT, 17);
        for (const auto& [value, answer] : FUTURE_ANSWERS) {
            const std::string v = value;
            p.command(answer, [this, v] { choose_future(v); })->set_name("Future");
        }
        return;
    }
    if (ph == "cleanup") {
        // Shows the reply to the chosen plan before asking about the note. The same reply is built
        // again for ending() from the stored choice.
        p.label(future_body() + "\n\n" + CLEARING + "\n" + NOTE_QUESTION, 17);
        p.command("记下用过的三条鱼", [this] { choose_note("fish"); })->set_name("NoteFish");
        p.command("这页先空着", [this] { choose_note("none"); })->set_name("NoteNone");
        return;
    }
    if (ph == "done") {
        p.label(ending(), 17);
        // The pointer is copied so that the handler does not depend on this object. The reward
        // itself is left to claim(); nothing in the dinner record changes here.
        IslandStory* s = story;
        eng::Button* claim = p.command("收好日记 · 银币 +300，各岛威望 +2", [s] {
            if (s) s->claim(0);
        });
        claim->set_name("Claim");
        p.set_primary(claim);
    }
}

}  // namespace game
