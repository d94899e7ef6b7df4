/*
 * Plays a resident's story as a page of the conversation panel, keeping its progress as a node id
 * in the "corn_story" object of the world's story record. render() draws the current node and
 * binds its buttons either to choose(), which moves along the graph and applies the action of the
 * choice, or to order_action(), which takes or hands in a fishing order; delivered() then moves an
 * order node on. While the node is "voyage", record() counts the catch and tick() notes that the
 * player has left home, and body() later turns both into the report. setup() has to run first, and
 * open() must make the page active before choose() or order_action() will do anything.
 */
#include "story/corn_story.h"

#include <algorithm>
#include <cmath>

#include "data/home_island.h"
#include "data/record_checks.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/dialogue_portrait.h"
#include "quests/quest_panel.h"
#include "story/corn_story_catalog.h"
#include "story/island_story.h"
#include "story/story_catalog.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;
using RecordChecks::at;
namespace Cat = CornStoryCatalog;

constexpr const char* RETURNING_WELCOME =
    "老玉米：看你系缆的手法，早就一个人出过海了吧？\n"
    "老玉米：那我就不啰嗦了。这本旧笔记本，你该用得上。";
// render() picks one of these two for the folded welcome page, by whether the fishing tutorial has
// been seen. The summary table holds one text per node, so this node is chosen before the table is
// asked.
constexpr const char* FOLDED_NEW = "老玉米想教你开船、钓鱼和卖鱼，先从他这儿学两手吧。";
constexpr const char* FOLDED_SEEN = "老玉米看你已经会钓鱼了，想把一本旧笔记本送给你。";

// The player's reason for each of the four plans, in `intent` order.
constexpr const char* OBJECTION_REPLY[4] = {
    "你：远处的水我想亲眼看看，油我会算好。",
    "你：我就在近海，天黑前一定回来。",
    "你：这趟不为鱼，只想认认路。",
    "你：鱼舱装满了，才好换钱修船。"};

constexpr const char* PREPARE_LINE =
    "老玉米：线要顺着手腕绕，别缠手指。\n"
    "他把鱼线理了一遍给你看，打了个结，一拉就开。\n"
    "老玉米：记住了？鱼来了，线不乱，心就不乱。";
constexpr const char* PREPARE_SELF =
    "老玉米：好，自己来的人记得牢。\n"
    "他退到木箱边上，只是看着你一样样收拾。\n"
    "老玉米：出发前喊我一声就行。";

constexpr const char* REPORT_STAYED =
    "老玉米：船还拴在这儿呢，今天没出去吧？\n"
    "老玉米：不要紧，海又不会跑。想去的时候再去。";
constexpr const char* REPORT_NO_CAST =
    "老玉米：出去兜了一圈，一竿都没下？\n"
    "老玉米：也好，先把水认熟了，比什么都强。";

bool one_of(std::string_view v, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

int64_t whole(const json& v, int64_t lo, int64_t hi, int64_t fallback) {
    return RecordChecks::to_int(v, lo, hi, fallback);
}

}  // namespace

// Stores addresses and takes no ownership, so the five objects must outlive this one. The world
// and the owning story are references because they are required; the other three arrive as
// pointers, and several methods test them for null before use.
void CornStory::setup(World& w, IslandStory& owner, ConversationRouter* conversations,
                      CommissionController* commissions, SeaTrade* trade_controller) {
    world = &w;
    story = &owner;
    router = conversations;
    quests = commissions;
    trade = trade_controller;
}

// Returns a reference into the live world record, so writing through it changes the story at once,
// even though the method is const. A record that is missing or is not an object is replaced by the
// initial one on the way. It needs a world: callers that may run before setup() test the pointer
// first.
CornStory::json& CornStory::state() const {
    json& s = world->voyage.story;
    if (!s.is_object()) s = StoryCatalog::initial();
    if (!s.contains("corn_story") || !s["corn_story"].is_object()) s["corn_story"] = Cat::initial();
    return s["corn_story"];
}

// An empty string means there is no world or the node is not text. It equals no node id, so the
// comparisons in the other methods simply fail.
std::string CornStory::node() const {
    if (!world) return "";
    const json& n = at(state(), "node");
    return n.is_string() ? n.get<std::string>() : "";
}

bool CornStory::panel_shown() const { return router && router->panel_open(); }

void CornStory::save() {
    if (trade) trade->save();
}

// Gives 1 for the three orange nodes and 0 for the rest, in step with the resident column of the
// catalog table. "orange_note" is still 0, since the errand is handed out at home. The result
// indexes SPOTS, so it must stay 0 or 1.
int CornStory::resident() const {
    return one_of(node(), {"orange_offer", "orange_wait", "orange_done"}) ? 1 : 0;
}

// The speaker of the current node must be both the resident selected in the commissions and the
// one standing nearby. When a choice moves the story to the other speaker, this turns false until
// the player gets there.
bool CornStory::available() const {
    if (!world || !quests) return false;
    const int who = resident();
    return quests->selected == who && world->nearby_resident() == who;
}

bool CornStory::order_node() const {
    return one_of(node(), {"silver_offer", "silver_wait", "orange_offer", "orange_wait"});
}

void CornStory::open() {
    if (!available() || !panel_shown()) return;
    router->reset_dialogue("side");
    router->task_focus = TaskFocus{"side", -1, "corn", -1};
    if (story) story->deactivate_sides();
    // Set after reset_dialogue() and deactivate_sides(), so nothing those calls do to the active
    // page can switch this one off again.
    active = true;
    json& s = state();
    s["started"] = true;
    s["paused"] = false;
    router->tutorial_page = -1;
    router->gear_upgrade = false;
    QuestPanel* p = router->panel;
    p->status.clear();
    p->details = false;
    p->rebuild();
    save();
}

// An inactive story returns before the flag is touched, so "paused" is set just when this page
// really was the one being replaced.
void CornStory::pause() {
    if (!active) return;
    active = false;
    if (world) state()["paused"] = true;
}

// Builds the short goal text from the node, with the specific cases first and the node's title as
// the fallback, so a new node gets a usable goal without a change here.
std::string CornStory::goal() const {
    const std::string n = node();
    if (n == "silver_offer" || n == "silver_wait") return "雾港银鳞鱼 · 1 条";
    if (n == "orange_offer" || n == "orange_wait") return "找vu · 桃霞花鲈";
    if (n == "orange_done") return "vu · 收好单据";
    if (one_of(n, {"plan", "map", "objection", "listen"})) return "回家找老玉米看图";
    // The prefix test covers net, net_ask, net_help and net_decline together. A new id that begins
    // with "net" would fall under this goal too.
    if (n.rfind("net", 0) == 0 || n == "prepare") return "老玉米 · 今天先补网";
    if (n == "voyage") return "自由出航 · 回家聊聊";
    if (n == "complete") return "老玉米的故事已完成";
    return "老玉米 · " + std::string(Cat::node(n).title);
}

bool CornStory::tracked() const {
    return world && RecordChecks::is_true(at(state(), "started")) && node() != "complete";
}

// The target follows resident(), so the node has to be moved before this is called. For a step to
// "orange_offer" the marker goes to the shop approach, for one to "plan" to the home berth.
void CornStory::navigate() {
    if (!world) return;
    const int who = resident();
    if (router) router->intend_dialogue(who, "side", "corn");
    const glm::vec3 to = who == 1 ? TradeCatalog::SHOPS[1].approach : home_island::BERTH;
    world->voyage.waypoint = World::map_position(to);
    world->voyage.has_waypoint = true;
    world->show_event(std::string("已标记：") + (who == 1 ? "橘香街 · vu" : "家园码头 · 老玉米"));
}

// Finds the order for the current speaker in three steps: the commission already running, then the
// spot remembered under "quest_spots", then a fresh one that is stored for next time. Repeated
// calls from render() therefore describe the same order. The key comes from the island, so island
// 1 uses "corn_1".
CornStory::json CornStory::request() {
    const OrderSpot& spot = SPOTS[size_t(resident())];
    json q = {{"kind", "fish"},       {"species", spot.species}, {"amount", 1},
              {"island", spot.island}, {"directed", true},        {"corn_step", spot.species}};
    const std::string key = "corn_" + std::to_string(spot.island);
    if (quests && quests->has_order()) {
        const json& now = quests->order();
        // The running order is returned whole, so what the commissions keep in it, and not a
        // rebuilt copy, is shown and measured.
        if (now.value("corn_step", "") == spot.species) return now;
    }
    // resident() above has already gone through state(), which makes the story record an object,
    // so indexing it by key is valid here.
    json& s = world->voyage.story;
    if (!s["quest_spots"].is_object()) s["quest_spots"] = json::object();
    json& spots = s["quest_spots"];
    // A remembered entry counts only if its species still matches. An entry for another species
    // under the same island key is overwritten below.
    if (spots.contains(key) && spots[key].is_object() && spots[key].value("corn_step", "") == spot.species)
        return spots[key];
    q["spot_x"] = double(spot.x);
    q["spot_z"] = double(spot.z);
    q["spot_radius"] = SPOT_RADIUS;
    q["spot_area"] = spot.area;
    spots[key] = q;
    return q;
}

// Matches just while the story waits for that very fish: "silver" at silver_wait, "anthias" at
// orange_wait. At the offer nodes no order is recognised as the story's own.
bool CornStory::is_order(const json& quest) const {
    if (!quest.is_object()) return false;
    const std::string n = node();
    const std::string step = quest.value("corn_step", "");
    return (n == "silver_wait" && step == "silver") || (n == "orange_wait" && step == "anthias");
}

// One button serves two purposes: with the story's own order running it delivers, with none
// running it accepts. If another order is running it does nothing. An order that was abandoned at
// silver_wait can be taken again, since the node is still an order node.
void CornStory::order_action() {
    if (!available() || !active || !order_node() || !quests) return;
    if (quests->has_order()) {
        if (is_order(quests->order())) quests->deliver();
        return;
    }
    json& s = state();
    const std::string was = node();
    const json order = request();
    // The node moves to the waiting step before the request is made, because is_order() recognises
    // the order only there. A refusal puts the old node back, so silver_offer stays silver_offer.
    s["node"] = resident() == 1 ? "orange_wait" : "silver_wait";
    if (!quests->accept_request(order)) {
        s["node"] = was;
        if (router && router->panel) router->panel->rebuild();
    }
}

// The node leaves the waiting step here, so a second call with the same quest fails is_order() and
// changes nothing.
void CornStory::delivered(const json& quest) {
    if (!is_order(quest)) return;
    json& s = state();
    s["node"] = quest.value("corn_step", "") == "silver" ? "silver_done" : "orange_done";
    s["paused"] = false;
    active = true;
    if (router) {
        router->tutorial_page = -1;
        router->gear_upgrade = false;
    }
}

// Hands the page back to the ordinary commissions without losing the place in the story: the node
// is kept and only "paused" and the active flag change.
void CornStory::ordinary() {
    if (!router) return;
    router->reset_dialogue();
    active = false;
    state()["paused"] = true;
    router->tutorial_page = -1;
    QuestPanel* p = router->panel;
    p->details = false;
    p->dialogue_key.clear();
    p->rebuild();
    save();
}

// Moves to the next node, applies the effect of the action, saves, and only then changes the
// panel. The expected node guards against a button built for an earlier page: if the story has
// moved on since, the press is ignored. An empty expected skips that test, and an unknown next id
// is refused before anything is written.
void CornStory::choose(const std::string& next, const std::string& action, const std::string& expected) {
    if (!active || !panel_shown() || !available()) return;
    if (!expected.empty() && node() != expected) return;
    if (!Cat::is_node(next)) return;
    json& s = state();
    s["node"] = next;
    s["paused"] = false;
    QuestPanel* p = router->panel;
    if (action == "notebook") {
        // The receipt is shown the first time only; with the notebook already owned the flag is
        // left alone.
        if (!RecordChecks::is_true(at(s, "notebook"))) {
            s["notebook"] = true;
            p->notebook_receipt = true;
        }
    } else if (action.rfind("intent_", 0) == 0 && action.size() == 8 && action[7] >= '0' && action[7] <= '3') {
        // The last character is the plan number, so "intent_3" stores 3. The length and digit
        // tests keep the value within 0..3, which OBJECTION_REPLY relies on.
        s["intent"] = action[7] - '0';
    } else if (action == "help_supplies" || action == "help_line" || action == "help_self") {
        // Drops the five characters of "help_", so "help_line" is stored as "line", one of the
        // values the catalog's valid() accepts.
        s["help"] = action.substr(5);
    } else if (action == "extra_yes" || action == "extra_no") {
        s["extra"] = action == "extra_yes";
    } else if (action == "helped") {
        s["helped_net"] = true;
    } else if (action == "master") {
        s["master"] = true;
    } else if (action == "sail") {
        // A new trip starts from zero, so the report covers this voyage alone. "departed" waits
        // for tick() to see the player away from home.
        for (const char* k : {"casts", "kept", "released", "sold"}) s[k] = 0;
        s["departed"] = false;
        // A running order keeps its own waypoint; the home water is marked only when there is
        // none.
        if (quests && !quests->has_order()) {
            // The trip starts from the home water's order spot, whichever node asks.
            const OrderSpot& home = SPOTS[0];
            world->voyage.waypoint = World::map_position(glm::vec3(home.x, 0.0f, home.z));
            world->voyage.has_waypoint = true;
        }
    }
    save();
    if (quests) quests->refresh_tracker();

    if (action == "town" || action == "home") {
        // The node was changed above, so navigate() already sees the new speaker and marks that
        // resident's place.
        navigate();
        active = false;
        router->close_panel();
    } else if (action == "lesson") {
        router->start_live_lesson();
    } else if (action == "advice") {
        router->close_panel();
        // The panel is closed before the callback runs, leaving the screen free for what it opens.
        // The callback is optional.
        if (open_advice) open_advice();
    } else if (action == "sail" || action == "close") {
        active = false;
        router->close_panel();
    } else {
        p->status.clear();
        p->rebuild();
        p->scroll_to_top();
    }
}

// Counts only during the voyage, and only the four known kinds. A negative amount adds 0, and the
// amount is capped before the addition so the sum cannot overflow. From 9999990, adding 50 gives
// 9999999, the highest count valid() accepts.
void CornStory::record(std::string_view kind, int64_t amount) {
    if (!world || node() != "voyage") return;
    if (!one_of(kind, {"casts", "kept", "released", "sold"})) return;
    json& s = state();
    const std::string k(kind);
    const int64_t before = whole(at(s, k.c_str()), 0, MAX_COUNTER, 0);
    s[k] = std::min(MAX_COUNTER, before + std::max<int64_t>(0, std::min(amount, MAX_COUNTER)));
}

void CornStory::tick() {
    if (!world || !story) return;
    // Every tick: the record is looked up once and its node compared where it lies.
    json& s = state();
    const json& n = at(s, "node");
    if (!n.is_string() || n.get_ref<const std::string&>() != "voyage") return;
    // Once the flag is set this returns early, so a trip is saved by tick() a single time and
    // coming home does not clear it.
    if (RecordChecks::is_true(at(s, "departed")) || story->home()) return;
    s["departed"] = true;
    save();
}

std::string CornStory::water() const {
    return SPOTS[size_t(resident())].area;
}

std::string CornStory::body() const {
    if (!world) return "";
    const json& s = state();
    const std::string n = node();
    const json& whole_story = world->voyage.story;
    if (n == "welcome" && (RecordChecks::is_true(at(whole_story, "fishing_tutorial_seen")) ||
                           whole(at(whole_story, "sold"), 0, MAX_COUNTER, 0) > 0))
        return RETURNING_WELCOME;
    if (n == "objection") {
        // The saved plan may be -1, meaning none chosen yet, which must not index the four
        // replies. The clamp turns -1 into 0.
        const int intent = int(std::clamp<int64_t>(whole(at(s, "intent"), -1, 3, 0), 0, 3));
        return std::string("老玉米：你这打算，我听着有点悬。\n") + OBJECTION_REPLY[intent] +
               "\n老玉米：嗯……理由倒也站得住。\n老玉米：我还知道一处老地方，记不记随你。";
    }
    if (n == "prepare") {
        const std::string help = s.value("help", "self");
        if (help == "line") return PREPARE_LINE;
        if (help == "self") return PREPARE_SELF;
        // Share of the capacity, rounded to a whole percent: 45 out of 60 gives 75. A capacity of
        // zero yields 0 instead of a division by zero.
        auto pct = [this](const char* what) {
            const double cap = world->supply_capacity(what);
            return int64_t(std::lround(cap > 0.0 ? 100.0 * world->supply(what) / cap : 0.0));
        };
        std::string out = eng::format("老玉米替你点了一遍：燃油 %d%%，食物 %d%%，淡水 %d%%。\n",
                                      pct("fuel"), pct("hunger"), pct("thirst"));
        // Plan 2 is the trip just to look around, so the bait is not counted for it.
        if (whole(at(s, "intent"), -1, 3, -1) == 2) {
            out += "老玉米：只是四处看看，鱼饵这回就不带了。\n";
        } else {
            int64_t bait = 0;
            const json counts = world->bait_stock();
            for (const json& c : counts)
                if (c.is_number()) bait += int64_t(c.get<double>());
            out += eng::format("老玉米：鱼饵一共 %d 份，够用了。\n", bait);
        }
        return out + "老玉米：东西齐了，人也精神，去吧。";
    }
    if (n == "report") {
        // Departure is tested before the casts, so casts made without leaving home still get the
        // text for a trip that never began.
        if (!RecordChecks::is_true(at(s, "departed"))) return REPORT_STAYED;
        const int64_t casts = whole(at(s, "casts"), 0, MAX_COUNTER, 0);
        if (casts == 0) return REPORT_NO_CAST;
        return eng::format("你：这趟抛了 %d 竿，留下 %d 条，放走 %d 条，卖了 %d 条。\n"
                           "老玉米：一笔一笔都记着，像个渔夫了。",
                           casts, whole(at(s, "kept"), 0, MAX_COUNTER, 0),
                           whole(at(s, "released"), 0, MAX_COUNTER, 0), whole(at(s, "sold"), 0, MAX_COUNTER, 0));
    }
    std::string text(Cat::node(n).body);
    // Replaces the first marker only, so a body may name its water once. At silver_offer it
    // becomes the area of SPOTS[0], at orange_wait that of SPOTS[1].
    const size_t mark = text.find(Cat::WATER);
    if (mark != std::string::npos) text.replace(mark, Cat::WATER.size(), water());
    return text;
}

// Fills the panel for the current node: heading, side topics, text, then the replies. The button
// callbacks outlive this call, so they hold copies of the strings and orders they need and plain
// pointers to the controllers.
void CornStory::render(QuestPanel& p) {
    const std::string n = node();
    const Cat::CornStoryNode& row = Cat::node(n);
    p.heading->set_text(resident() == 1 ? "vu" : "老玉米");
    p.subtitle->set_text(std::string(row.title));
    QuestPanel* panel = &p;
    p.add_topic("查看普通委托", [this] { ordinary(); });
    p.add_topic(p.details ? "收起详细对白" : "阅读完整对白", [panel] {
        panel->details = !panel->details;
        panel->rebuild();
    });
    ConversationRouter* talk = router;
    if (resident() == 0) p.add_topic("继续实钓教学", [talk] { talk->start_live_lesson(); });
    if (one_of(n, {"net", "net_ask", "net_help", "net_decline", "prepare", "complete"}) && p.portrait)
        p.portrait->show_story_net(n);

    std::string text;
    if (p.details) {
        text = body();
    } else if (n == "welcome") {
        text = RecordChecks::is_true(at(world->voyage.story, "fishing_tutorial_seen")) ? FOLDED_SEEN : FOLDED_NEW;
    } else {
        const std::string_view plain = Cat::simple(n);
        // Nodes without a summary, such as prepare and report, show their full body even when
        // folded.
        text = plain.empty() ? body() : std::string(plain);
    }
    // A false result ends the page here, with the text and side topics but without any replies, so
    // the player cannot choose yet.
    if (!p.story_segment("corn/" + n, text)) return;

    if (order_node()) {
        const json order = request();
        const bool busy = quests->has_order();
        const bool mine = busy && is_order(quests->order());
        // The count is capped at the one fish asked for: owning three still reads 1 / 1.
        p.label(eng::format("%s  %d / 1 · 奖励 %d 银币", quests->item_name(order),
                            std::min(1, quests->owned(order)), CommissionRules::reward(order)),
                16, QuestPanel::ACCENT)
            ->set_name("OrderLine");
        if (p.details) p.label(CommissionRules::directions(order), 14);
        if (!busy || mine) {
            const char* title = !busy ? "接下这张鱼单" : quests->confirm_shiny ? "确认交付炫彩" : "交付任务鱼";
            eng::Button* b = p.reply(title, [this] { order_action(); });
            b->set_name("OrderAction");
            // With the order running, the button stays disabled until a fish is owned. Accepting
            // is never blocked by this.
            b->set_disabled(mine && quests->owned(quests->order()) < 1);
            CommissionController* q = quests;
            p.reply("标记准确钓点", [q, talk, order] {
                 q->mark_fishing_spot(order, true);
                 talk->close_panel();
             })->set_name("MarkSpot");
        } else {
            p.label(OTHER_ORDER_TEXT, 13, QuestPanel::ACCENT)->set_name("OtherOrder");
            p.reply("查看当前委托", [this] { ordinary(); })->set_name("CurrentOrder");
        }
        if (mine) {
            CommissionController* q = quests;
            p.add_topic(q->confirm_abandon ? "确认放弃委托" : "放弃委托", [q] { q->abandon(); });
        }
    } else if (n == "return") {
        const std::pair<const char*, const char*> replies[] = {
            {"讲讲这一趟", "report"}, {"安静坐一会儿", "quiet"}, {"问您一件事", "question"}};
        for (const auto& [label, to] : replies) {
            const std::string next = to;
            p.reply(label, [this, next] { choose(next, "", "return"); })->set_name("Choice");
        }
    } else if (n == "complete") {
        IslandStory* st = story;
        p.reply("一起合照", [st] {
             if (st) st->open_photo("corn");
         })->set_name("Photo");
        // From chapter 8 on the button offers to reread the diary instead of continuing it; both
        // labels open the same story.
        const bool reread = whole(at(world->voyage.story, "chapter"), 0, 8, 0) >= 8;
        p.reply(reread ? "回看爷爷的日记" : "继续爷爷的主线", [talk, st] {
             talk->close_panel();
             if (st) st->open();
         })->set_name("Diary");
        p.reply("还有什么可玩？", [panel] { panel->open_help("start"); })->set_name("Help");
        p.reply("看看今天的悬赏", [this] { ordinary(); })->set_name("Bounties");
        p.reply("回头见", [talk] { talk->close_panel(); })->set_name("Bye");
    } else {
        for (const Cat::CornChoice& c : row.choices) {
            const std::string next(c.next), action(c.action);
            // The node being drawn is passed as the expected one, so choose() can tell a press
            // that belongs to this page from a late one.
            p.reply(std::string(c.label), [this, next, action, n] { choose(next, action, n); })->set_name("Choice");
        }
    }
    p.add_topic("改天再聊", [talk] { talk->close_panel(); });
    // The first reply added becomes the primary one, so the order in which replies are added, or
    // listed in the table, decides which is highlighted.
    if (p.actions && p.actions->child_count() > 0)
        if (auto* first = dynamic_cast<eng::Button*>(p.actions->child(0))) {
            p.style_primary(first);
            p.primary = first;
        }
    // The commission's own line (a payment, an acceptance) shows when the page has none.
    const std::string line = !p.status.empty() ? p.status : quests ? quests->status : std::string();
    if (!line.empty()) {
        p.message->set_text(line);
        p.message->show();
    }
}

}  // namespace game
