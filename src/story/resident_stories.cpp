/*
 * Runs the residents' side stories as pages of the conversation panel, plus one optional fish
 * order inside Lin's story. topics() offers the stories, open() makes one active, render() draws
 * its current node, and the buttons drawn there call back into choose(), show_history() or the
 * order methods. Progress lives in the voyage's story record and is changed in place through
 * state(), while `active`, `selected`, `replay` and `order_confirmation` describe just the open
 * page. Buttons can outlive the state they were drawn for, so the handlers check the conditions
 * again before they write. tick() and target_at() serve the order while the player is out fishing.
 */
#include "story/resident_stories.h"

#include <algorithm>

#include "codex/voyage_log.h"
#include "data/fish_catalog.h"
#include "data/record_checks.h"
#include "data/trade_catalog.h"
#include "engine/core/log.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/branch_sketch.h"
#include "story/island_story.h"
#include "story/resident_story_catalog.h"
#include "story/side_story_summary.h"
#include "story/story_catalog.h"
#include "trade/npc_bonds.h"
#include "trade/sale_audio.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"
#include "world/world_residents.h"

namespace game {

namespace {

using json = nlohmann::json;
namespace Cat = ResidentStoryCatalog;

// Tolerates a value that isn't an object as well as a missing key, so callers can chain it onto
// state() without checking first.
std::string text_of(const json& object, const char* key) {
    if (!object.is_object()) return "";
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool is_anthias(const json& fish) { return text_of(fish, "species") == ResidentStories::ORDER_SPECIES; }

bool is_shiny(const json& fish) { return RecordChecks::is_true(RecordChecks::at(fish, "shiny")); }

}  // namespace

ResidentStories::ResidentStories() : eng::Node("ResidentStories") {}

// The pointers are borrowed, and apart from the world they may be null; the methods test the ones
// they use.
void ResidentStories::setup(World& w, SeaTrade* trade_controller, ConversationRouter* conversations,
                            CommissionController* commissions, IslandStory* main_story) {
    world = &w;
    trade = trade_controller;
    router = conversations;
    quests = commissions;
    story = main_story;
}

// Needs `world` to be set. The reference points into the live story record, so whatever is written
// through it is what gets saved.
json& ResidentStories::islanders() {
    json& s = world->voyage.story;
    if (!s.is_object()) s = StoryCatalog::initial();
    json& is = s["islanders"];
    // A loaded record has passed its validator; only a missing one is made here.
    if (!is.is_object() || !is.contains("people") || !is["people"].is_object()) is = Cat::initial();
    return is;
}

json& ResidentStories::state(std::string_view id) {
    if (!world || !Cat::is_story(id)) {
        // An unknown id gets a scratch object, emptied on each such call. Writes to it are lost
        // and never reach the saved record.
        none_ = json::object();
        return none_;
    }
    return islanders()["people"][std::string(id)];
}

bool ResidentStories::panel_shown() const { return router && router->panel_open(); }

bool ResidentStories::available(std::string_view id) const {
    if (!world || !quests || !Cat::is_story(id)) return false;
    // state() may have to create a missing record, so it isn't const; the cast lets this query
    // stay const for its callers.
    auto* self = const_cast<ResidentStories*>(this);
    // The resident is worked out from the story's state, because a story can send the player to
    // someone else part-way through. Being near that person isn't enough: the panel must have them
    // selected too.
    const int at = Cat::resident(id, self->state(id));
    return quests->selected == at && world->nearby_resident() == at;
}

std::string ResidentStories::tracked_id() {
    if (!world) return "";
    const std::string id = text_of(islanders(), "tracked");
    // A finished story stays written in "tracked" but is reported as none, so it stops being
    // pointed at without the record being touched.
    if (id.empty() || text_of(state(id), "node") == "complete") return "";
    return id;
}

void ResidentStories::save() {
    if (router) router->save();
}

void ResidentStories::rebuild(bool top) {
    if (!router || !router->panel) return;
    router->panel->rebuild();
    if (top) router->panel->scroll_to_top();
}

// `selected` is left alone, so code that wants the open story must look at `active` as well.
void ResidentStories::deactivate() {
    active = false;
    replay = -1;
    order_confirmation.clear();
}

void ResidentStories::topics(QuestPanel& panel) {
    if (!world || !quests) return;
    for (std::string_view sv : Cat::IDS) {
        const std::string id(sv);
        const SideStory& s = Cat::story(id);
        if (available(id)) {
            const bool done = RecordChecks::is_true(RecordChecks::at(state(id), "completed"));
            // The id is captured by value because the loop's string is gone by the time the topic
            // is clicked.
            panel.add_topic(std::string(s.title) + (done ? " · 后来再来" : " · 继续聊"),
                            [this, id] { open(id); });
        } else if (quests->selected == s.resident && world->nearby_resident() == s.resident &&
                   !Cat::node(id, text_of(state(id), "node")).fallback.empty()) {
            panel.add_topic(MEI_FALLBACK_TOPIC, [this, id] { fallback(id); });
        }
    }
}

void ResidentStories::open(const std::string& id, const std::string& route) {
    if (!available(id) || !panel_shown()) return;
    router->reset_dialogue(route);
    // The "main_meal" route reaches a side story on behalf of the main one, so the focus stays on
    // the main story rather than on this id.
    if (route == "main_meal") router->task_focus = TaskFocus{"main", 3, "", -1};
    else router->task_focus = TaskFocus{"side", -1, id, -1};
    if (pause_corn) pause_corn();
    router->tutorial_page = -1;
    router->close_gear_upgrade();
    QuestPanel* panel = router->panel;
    panel->help_topic.clear();
    panel->details = false;
    active = true;
    selected = id;
    // Opening starts at the present page with no half-given confirmation, whatever was left from
    // an earlier visit.
    replay = -1;
    order_confirmation.clear();
    islanders()["tracked"] = id;
    panel->status.clear();
    save();
    rebuild(true);
}

void ResidentStories::ordinary() {
    if (!router) return;
    router->reset_dialogue();
    deactivate();
    if (router->panel) {
        router->panel->details = false;
        router->panel->dialogue_key.clear();
    }
    rebuild();
    save();
}

// Sends the player to wherever the story now continues: it tracks the story, closes the book and
// the panel, sets the waypoint and tells the router which conversation is intended on arrival.
void ResidentStories::navigate(const std::string& id) {
    if (!world || !Cat::is_story(id)) return;
    const int destination = Cat::resident(id, state(id));
    islanders()["tracked"] = id;
    if (story && story->book_visible()) story->close();
    if (panel_shown()) router->close_panel();
    // The fog harbour resident has no entry in the shop table, so the waypoint leads to the
    // approach of shop 0 while the intended dialogue still names the real destination.
    const int shop = destination == World::FOG_RESIDENT ? 0 : destination;
    // A destination outside the shop table leaves the present waypoint as it is.
    if (shop >= 0 && size_t(shop) < TradeCatalog::SHOPS.size()) {
        world->voyage.waypoint = World::map_position(TradeCatalog::SHOPS[size_t(shop)].approach);
        world->voyage.has_waypoint = true;
    }
    if (router) router->intend_dialogue(destination, "side", id);
    const std::string label = destination == World::FOG_RESIDENT
                                  ? std::string("雾港 · 阿苇")
                                  : std::string(DockResident::PEOPLE[size_t(std::clamp(destination, 0, 5))]);
    world->show_event("已标记：" + label);
    save();
}

// Must run before the choice is applied: it stores the node being left, with its text worded for
// the facts and branch known at that moment.
void ResidentStories::remember(const std::string& id) {
    json& s = state(id);
    json& history = s["history"];
    if (!history.is_array()) history = json::array();
    // A full history keeps its oldest entries and drops the new one; the choice itself still goes
    // through.
    if (history.size() >= Cat::MAX_HISTORY) return;
    const std::string node = text_of(s, "node");
    history.push_back(json{{"node", node},
                           {"title", std::string(Cat::node(id, node).title)},
                           {"body", Cat::body(id, s)}});
}

// `expected` and `index` were fixed when the button was drawn. If the story has moved on since, as
// after a second click on the same reply, the node no longer matches and nothing happens.
void ResidentStories::choose(const std::string& id, const std::string& expected, int index) {
    if (!active || selected != id || replay != -1 || !panel_shown() || !available(id)) return;
    json& s = state(id);
    if (text_of(s, "node") != expected) return;
    const std::vector<SideStoryOption> opts = Cat::options(id, s);
    if (index < 0 || size_t(index) >= opts.size()) return;
    // An accepted order holds Lin's story in place until it is delivered or cancelled, since the
    // order can be handled at the two prepare nodes alone.
    if (id == "lin" && text_of(s, "order") == "accepted") {
        router->panel->status = ORDER_OPEN_TEXT;
        rebuild();
        return;
    }
    const SideStoryOption option = opts[size_t(index)];
    remember(id);
    const SideStoryNode& here = Cat::node(id, expected);
    // Facts and branch are written before next_node(), which is given the state and can take them
    // into account.
    if (!here.exit_fact.empty()) s["facts"][std::string(here.exit_fact)] = true;
    if (!option.fact.empty()) s["facts"][std::string(option.fact)] = true;
    if (!option.branch.empty()) s["branch"] = std::string(option.branch);
    const std::string next(Cat::next_node(s, option));
    s["node"] = next;
    // The flag makes the friendship bonus and the album entry happen once, even if later replies
    // lead back to "complete".
    if (next == "complete" && !RecordChecks::is_true(RecordChecks::at(s, "completed"))) {
        if (trade && trade->ledger)
            NpcBonds::add(*trade->ledger, Cat::story(id).resident, FRIENDSHIP_ON_COMPLETE);
        s["completed"] = true;
        keep_in_album(id);
    }
    // Saved ahead of the exits below, so that closing the panel or leaving for another resident
    // can't lose the choice.
    save();
    if (option.action == "close") {
        router->close_panel();
        return;
    }
    // Checked again because the new node may belong to another resident. In that case the page
    // can't continue here and the player is guided there instead.
    if (!available(id) || option.action == "navigate") {
        navigate(id);
        return;
    }
    router->panel->status.clear();
    rebuild(true);
}

// Moves Mei's story to the node named as the present one's fallback. It compares with resident 4
// directly, as available() would answer no while the story is waiting elsewhere.
void ResidentStories::fallback(const std::string& id) {
    if (id != "mei" || !world || !quests || !panel_shown()) return;
    if (quests->selected != 4 || world->nearby_resident() != 4) return;
    json& s = state(id);
    const SideStoryNode& n = Cat::node(id, text_of(s, "node"));
    if (n.fallback.empty()) return;
    // No history entry is made, since the player didn't read the skipped node.
    s["node"] = std::string(n.fallback);
    save();
    open(id);
}

void ResidentStories::show_history(int index) {
    if (!active || !panel_shown()) return;
    const json& history = state(selected)["history"];
    // -1 means the present page. The size is cast to int because a comparison with an unsigned
    // value would turn -1 into a huge number.
    if (index < -1 || index >= int(history.size())) return;
    replay = index;
    rebuild(true);
}

void ResidentStories::keep_in_album(const std::string& id) {
    VoyageLog* log = world ? world->component<VoyageLog>() : nullptr;
    if (!log) return;
    log->keep_story(id, SideStorySummary::result(id, text_of(state(id), "branch")));
}

bool ResidentStories::completed_result(std::string_view id, std::string& result) {
    if (!Cat::is_story(id)) return false;
    const json& s = state(id);
    // On false, `result` keeps whatever the caller put in it.
    if (!RecordChecks::is_true(RecordChecks::at(s, "completed"))) return false;
    result = std::string(SideStorySummary::result(id, text_of(s, "branch")));
    return true;
}

// Picks the line a resident says once their story is over. It is empty for someone without a story
// or with an unfinished one.
std::string ResidentStories::remembered(int person) {
    if (!world) return "";
    for (std::string_view sv : Cat::IDS) {
        const std::string id(sv);
        if (Cat::story(id).resident != person) continue;
        json& s = state(id);
        if (!RecordChecks::is_true(RecordChecks::at(s, "completed"))) return "";
        const std::string branch = text_of(s, "branch");
        if (id == "lin") {
            // The later meal outranks the branch: with branch C and "next_meal" set, Lin says the
            // debt is settled instead of still owing the fish.
            if (RecordChecks::is_true(RecordChecks::at(RecordChecks::at(s, "facts"), "next_meal")))
                return "vu：补上的那顿鱼吃得踏实，这下谁也不欠谁了。";
            if (branch == "A") return "vu：那锅鱼汤的方子我抄在灶台边了，哪天路过，再来喝一碗。";
            if (branch == "B") return "vu：两口锅一起烧果然热闹，搬运工们到现在还念叨那盘煎鱼。";
            return "vu：青菜那顿先记着，欠大家一顿鱼，我可没忘。";
        }
        const json& records = RecordChecks::at(RecordChecks::at(world->voyage.story, "voyage_log"), "records");
        // With two finished trips the others still say their goodbye line; from the third on they
        // have a new one.
        if (records.is_array() && records.size() >= 3) {
            if (id == "copper") return "老铜：那张桌子我又刨了一遍，你下回来，茶盘上多摆一只杯子。";
            if (id == "awi") return "阿苇：三只篮子都还回去了，铺子那边说下回补网给我让个价。";
            if (id == "post") return "阿轨：店招上的名字，现在连外地来的船都认得了。";
            if (id == "mei") return "梅婆：画挂久了，来看的人倒比灯塔下的浪还多。";
        }
        return std::string(SideStorySummary::goodbye(id));
    }
    return "";
}

// --- the page ---------------------------------------------------------------------------

void ResidentStories::render(QuestPanel& panel) {
    if (!world || !Cat::is_story(selected)) return;
    const std::string id = selected;
    json& s = state(id);
    const SideStory& st = Cat::story(id);
    const std::string node = text_of(s, "node");
    const SideStoryNode& page = Cat::node(id, node);
    const bool done = RecordChecks::is_true(RecordChecks::at(s, "completed"));
    // A missing history becomes null here, which counts as size 0 and empty in the checks below.
    const json& history = s["history"];

    panel.heading->set_text(std::string(st.name) + " · " + std::string(st.category));
    panel.add_topic("返回普通委托与服务", [this] { ordinary(); });

    if (replay >= 0 && replay < int(history.size())) {
        const json& entry = history[size_t(replay)];
        panel.subtitle->set_text(text_of(entry, "title"));
        std::string text = text_of(entry, "body");
        // The receipt is written anew from the present state, so a replay shows what holds now and
        // not the text stored when the page was left.
        if (id == "mei" && text_of(entry, "node") == "receipt") text = Cat::receipt(s);
        // While story_segment() answers false the page ends here, so the navigation replies aren't
        // added yet.
        if (!panel.story_segment(id + ":history:" + std::to_string(replay), text)) return;
        // Copied because the buttons run later, when `replay` may have changed.
        const int at = replay;
        if (at > 0) panel.reply("上一段", [this, at] { show_history(at - 1); });
        if (at + 1 < int(history.size())) panel.reply("下一段", [this, at] { show_history(at + 1); });
        panel.style_primary(panel.reply("回到现在", [this] { show_history(-1); }));
        return;
    }

    if (panel.details) {
        panel.subtitle->set_text(std::string(st.title) + " · " + std::string(page.title));
    } else {
        panel.subtitle->set_text(std::string(SideStorySummary::title(id)) +
                                 (done ? std::string(" · 后续")
                                       : eng::format(" · 第 %d 段", int64_t(page.scene))));
    }
    if (auto* log = world->component<VoyageLog>()) {
        const std::string line = log->greeting(st.resident);
        // The callbacks keep a pointer to the panel, which must therefore outlive the buttons it
        // shows.
        QuestPanel* p = &panel;
        if (!line.empty()) panel.add_topic(line, [p, line] {
            p->status = line;
            p->rebuild();
        });
    }
    QuestPanel* p = &panel;
    panel.add_topic(panel.details ? "只看摘要" : "阅读完整对白", [p] {
        p->details = !p->details;
        p->rebuild();
        p->scroll_to_top();
    });
    const std::string text =
        panel.details ? Cat::body(id, s) : SideStorySummary::summary(id, s, page);
    // The key joins story and node, so each node counts as a segment of its own. Until this
    // answers true, neither the order nor the replies are offered.
    if (!panel.story_segment(id + ":" + node, text)) return;

    if (panel.details) {
        auto* sketch = panel.content->add_child<BranchSketch>();
        sketch->person = id;
        sketch->branch = text_of(s, "branch");
        sketch->facts = s["facts"];
        sketch->finished = done;
        sketch->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    }

    // Lin's voluntary order.
    const std::string order = text_of(s, "order");
    // The order goes from "none" to "accepted", then to "delivered" or "cancelled"; a cancelled
    // one can be accepted again. Delivery is final and hides this block.
    if (id == "lin" && (node == "A_prepare" || node == "B_prepare") && order != "delivered") {
        const bool accepted = order == "accepted";
        // Once accepted, the price comes from the record, so the player is paid what was agreed;
        // before that it is worked out from the request.
        const int price = accepted ? int(RecordChecks::at(s, "order_price").get<double>()) : order_reward();
        panel.label(eng::format("自愿鱼单：桃霞花鲈 1 条 · 奖励 %d 银币", int64_t(price)), 15, QuestPanel::ACCENT);
        if (panel.details) panel.label(CommissionRules::directions(request()), 14);
        if (accepted) {
            // A pending confirmation changes the label, so the second press for a shiny fish is
            // visibly a different question.
            panel.reply(order_confirmation.empty() ? "交付桃霞花鲈" : "确认交付炫彩鱼",
                        [this] { deliver_order(); })
                ->set_name("DeliverOrder");
            panel.add_topic("撤回本单，由原合伙人采购", [this] { cancel_order(); });
            // There is one fishing marker, so the button is left out while an ordinary commission
            // is open.
            if (quests && !quests->has_order())
                panel.reply("标记本单钓点", [this] { mark_order(); })->set_name("MarkOrder");
        } else {
            panel.reply("接鱼单（自愿）", [this] { accept_order(); })->set_name("AcceptOrder");
        }
    }

    const std::vector<SideStoryOption> opts = Cat::options(id, s);
    for (size_t i = 0; i < opts.size(); ++i) {
        // The node goes along with the index, since the same index means another reply at another
        // node.
        eng::Button* b = panel.reply(std::string(opts[i].label),
                                     [this, id, node, i] { choose(id, node, int(i)); });
        b->set_name("StoryReply" + std::to_string(i));
        b->set_tooltip_text(REPLY_TOOLTIP);
        if (i == 0) panel.style_primary(b);
    }
    if (!history.empty()) {
        const int newest = int(history.size()) - 1;
        // Replay starts at the newest fragment and steps back from there.
        panel.add_topic("回看已经发生的片段", [this, newest] { show_history(newest); });
    }
    if (node == "complete") {
        panel.reply("一起合照", [this, id] {
            if (story) story->open_photo(id);
        })->set_name("StoryPhoto");
        // The chapter changes just the wording; both labels open the same book.
        const bool late = story && story->chapter() >= 8;
        panel.reply(late ? "回看爷爷的日记" : "继续爷爷的主线", [this] {
            if (router) router->close_panel();
            if (story) story->open();
        });
        panel.reply("返回日常话题", [this] { ordinary(); });
    }
    panel.add_topic("改天再聊", [this] {
        if (router) router->close_panel();
    });
    if (!panel.status.empty()) {
        panel.message->set_text(panel.status);
        panel.message->show();
    }
}

// --- Lin's order --------------------------------------------------------------------------

json ResidentStories::request() {
    // The request is made once and then read back from the story record, so the spot shown, the
    // marker and the cast check agree even after a reload. Drawing the order block is enough to
    // create it. Callers get a copy, and changing that doesn't alter the record.
    json& story_record = world->voyage.story;
    json& spots = story_record["quest_spots"];
    if (!spots.is_object()) spots = json::object();
    auto it = spots.find(ORDER_KEY);
    if (it != spots.end() && it->is_object()) return *it;
    const CommissionRules::FixedWater& water = CommissionRules::SPOTS[1];
    json q = {{"kind", "fish"},       {"species", ORDER_SPECIES}, {"amount", 1},
              {"island", 1},          {"directed", true},         {"spot_x", water.x},
              {"spot_z", water.z},    {"spot_radius", water.radius}, {"spot_area", water.area}};
    spots[ORDER_KEY] = q;
    return q;
}

int ResidentStories::order_reward() { return CommissionRules::reward(request()); }

// The common gate for accepting, cancelling, delivering and marking: Lin's present page must be
// open, with her at hand, at one of the two prepare nodes.
bool ResidentStories::order_ready() const {
    if (!active || selected != "lin" || replay != -1 || !panel_shown() || !available("lin")) return false;
    const std::string node = text_of(const_cast<ResidentStories*>(this)->state("lin"), "node");
    return node == "A_prepare" || node == "B_prepare";
}

bool ResidentStories::has_anthias() const {
    if (!world || !world->voyage.hold.is_array()) return false;
    return std::any_of(world->voyage.hold.begin(), world->voyage.hold.end(), is_anthias);
}

// Tells whether the order is open, not whether such a fish is in the hold; has_anthias() answers
// that.
bool ResidentStories::holds_anthias() const {
    if (!world) return false;
    return text_of(const_cast<ResidentStories*>(this)->state("lin"), "order") == "accepted";
}

void ResidentStories::accept_order() {
    if (!order_ready()) return;
    json& s = state("lin");
    const std::string order = text_of(s, "order");
    // A delivered order can't be taken a second time, which would pay out again.
    if (order != "none" && order != "cancelled") return;
    s["order"] = "accepted";
    // Fixes the price, which deliver_order() later pays without working it out anew.
    s["order_price"] = order_reward();
    save();
    rebuild();
}

void ResidentStories::cancel_order() {
    if (!order_ready()) return;
    json& s = state("lin");
    if (text_of(s, "order") != "accepted") return;
    s["order"] = "cancelled";
    s["order_price"] = 0;
    order_confirmation.clear();
    clear_marker();
    router->panel->status = ORDER_CANCELLED_TEXT;
    save();
    rebuild();
}

void ResidentStories::deliver_order() {
    if (!order_ready()) return;
    json& s = state("lin");
    if (text_of(s, "order") != "accepted") return;
    // These are copies, so `fish` below stays valid when the hold is replaced.
    std::vector<json> candidates;
    for (const json& f : world->voyage.hold)
        if (is_anthias(f)) candidates.push_back(f);
    if (candidates.empty()) return;
    // Gives away the fish the player will miss least: ordinary before shiny, then the cheapest.
    // From a shiny worth 30 and ordinary ones worth 50 and 20, the 20 goes first.
    std::stable_sort(candidates.begin(), candidates.end(), [](const json& a, const json& b) {
        if (is_shiny(a) != is_shiny(b)) return !is_shiny(a);
        return FishCatalog::sale_price(a) < FishCatalog::sale_price(b);
    });
    const json& fish = candidates.front();
    // A shiny comes first just when there is no ordinary one. The first press stores the whole
    // fish as text and stops; the second goes through if the same fish is still first in line,
    // otherwise it asks again.
    if (is_shiny(fish) && order_confirmation != fish.dump()) {
        order_confirmation = fish.dump();
        router->panel->status = eng::format("本单将交付炫彩桃霞花鲈，%.1f cm／%.2f kg。再按一次确认，或改天带普通鱼。",
                                            fish.value("length", 0.0), fish.value("weight", 0.0));
        rebuild();
        return;
    }
    const int price = int(RecordChecks::at(s, "order_price").get<double>());
    const std::string uid = text_of(fish, "uid");
    // The fish is taken out of a copy, and the return below comes before the order or the coins
    // are touched, so a fish that can't be found costs nothing.
    json hold = world->voyage.hold;
    auto it = std::find_if(hold.begin(), hold.end(), [&](const json& f) {
        // The whole record is compared as well as the uid, so fish with an equal or empty uid
        // aren't mixed up unless they are identical, and then one of them is removed.
        return text_of(f, "uid") == uid && f == fish;
    });
    if (it == hold.end()) return;
    hold.erase(it);
    s["order"] = "delivered";
    if (trade && trade->ledger) {
        NpcBonds::add(*trade->ledger, 1, FRIENDSHIP_ON_ORDER);
        trade->ledger->set_coins(trade->ledger->coins() + price);
    }
    world->set_fish_hold(hold);
    if (trade && trade->sale_sound) trade->sale_sound->play_transaction(true);
    clear_marker();
    order_confirmation.clear();
    router->panel->status = eng::format("本单已收一条桃霞花鲈，银币 +%d。其他委托另算。", int64_t(price));
    // Saved after the fish, the coins and the order state have all changed, so that the record
    // doesn't hold half a delivery.
    save();
    rebuild();
}

void ResidentStories::mark_order() {
    if (!order_ready() || !quests) return;
    // Refused when an ordinary commission may need the marker, or when the fish is already aboard
    // and there is nothing left to catch.
    if (text_of(state("lin"), "order") != "accepted" || quests->has_order() || has_anthias()) return;
    quests->mark_fishing_spot(request(), true);
    json& marker = world->voyage.habitat_marker;
    // The flag marks this marker as belonging to Lin's order. clear_marker() and tick() rely on it
    // to leave other markers alone.
    if (marker.is_object() && !marker.empty()) marker["resident_order"] = true;
    router->close_panel();
}

void ResidentStories::clear_marker() {
    if (!world || !quests) return;
    const json& m = world->voyage.habitat_marker;
    if (RecordChecks::is_true(RecordChecks::at(m, "resident_order"))) quests->clear_fishing_marker();
}

void ResidentStories::tick() {
    if (!world) return;
    const json& m = world->voyage.habitat_marker;
    if (!RecordChecks::is_true(RecordChecks::at(m, "resident_order"))) return;
    // Having the fish is enough to take the marker down, even before delivery.
    if (text_of(state("lin"), "order") != "accepted" || has_anthias()) clear_marker();
}

// Gives the species index that a cast at this place should aim for on behalf of the order, or -1
// when the order has no say.
int ResidentStories::target_at(const CastContext& context) {
    if (!world || text_of(state("lin"), "order") != "accepted" || has_anthias()) return -1;
    const json q = request();
    if (!CommissionRules::cast_matches(q, context)) return -1;
    // A non-empty answer from fishing_restriction is a reason not to fish there, so the order
    // can't bring its fish up at a forbidden point. Without a point or without the callback this
    // check is skipped.
    if (context.point && quests && quests->host.fishing_restriction &&
        !quests->host.fishing_restriction(*context.point).empty())
        return -1;
    return CommissionRules::species_index(q);
}

}  // namespace game
