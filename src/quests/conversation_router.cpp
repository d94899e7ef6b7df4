/*
 * Opens, switches and closes conversations with the residents, and words the tracker's caption.
 * open_panel() checks that a talk may start, settles its route and resets the state left by the
 * last one, then shows the panel and starts any story that is due. The route, lesson page and rod
 * flag kept here are what QuestPanel::dispatch() reads to choose a page, so most methods change
 * them and then rebuild. reset_dialogue() clears that shared state, so a method that wants a
 * lesson or the rod page must set it after the reset.
 */
#include "quests/conversation_router.h"

#include <algorithm>

#include "codex/voyage_log.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "quests/commission_controller.h"
#include "quests/conversation_stories.h"
#include "quests/daily_tasks.h"
#include "quests/quest_panel.h"
#include "quests/task_hub.h"
#include "trade/sea_trade.h"
#include "trade/trade_panel.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;

// Gives -1 when the quest names no island or the value is not a number, which matches no resident
// open_panel() lets through.
int island_of(const nlohmann::json& q) {
    auto it = q.find("island");
    return it != q.end() && it->is_number() ? int(it->get<double>()) : -1;
}

}  // namespace

ConversationRouter::ConversationRouter() : eng::Node("Conversations") {}
ConversationRouter::~ConversationRouter() = default;

// The world must be given; the trade controller and the commissions may be null. The commission
// hooks capture this router directly, so it must outlive their use.
void ConversationRouter::setup(World& w, SeaTrade* trade_controller, CommissionController* commissions) {
    world = &w;
    trade = trade_controller;
    quests = commissions;
    w.components.add_as<ResidentTalk>(*this);
    auto made = std::make_unique<QuestPanel>();
    // The panel gets its links before it joins the tree, so it is never there without them. The
    // tree then owns it, and the member keeps a plain pointer.
    made->router = this;
    made->trade = trade;
    made->quests = quests;
    eng::Node* layer = trade && trade->canvas ? static_cast<eng::Node*>(trade->canvas) : this;
    panel = static_cast<QuestPanel*>(layer->add_child(std::move(made)));
    // The talk leaves the harbour in view around it.
    w.hud.modals.follow(panel, false, [this] { close_panel(); });
    // The trade controller's list may outlive this router, so the entry holds a weak reference and
    // reports no open talk once the router is gone.
    if (trade) trade->reading_shown.push_back([self = eng::WeakRef<ConversationRouter>(this)] {
        const ConversationRouter* r = self.get();
        return r && r->panel_open();
    });
    if (!quests) return;
    // The commission card is a page of the conversation from now on, and the tracker's
    // caption follows the stories and the fog harbour too.
    CommissionController::Conversation hooks;
    // Asking for the ordinary route, not "auto", drops any pending dialogue and keeps the lesson
    // and the stories from starting by themselves.
    hooks.open = [this](int index) { open_panel(index, "ordinary"); };
    hooks.rebuild = [this] {
        if (panel_open()) panel->rebuild();
    };
    hooks.close = [this] { close_panel(); };
    hooks.shown = [this] { return panel_open(); };
    hooks.caption = [this](std::string& caption, std::string& tip) { tracker_caption(caption, tip); };
    hooks.tick = [this] {
        if (stories) stories->tick();
    };
    quests->conversation = std::move(hooks);
}

bool ConversationRouter::panel_open() const { return panel && panel->is_visible(); }

bool ConversationRouter::within_reach(int index) const {
    return world && index >= 0 && world->nearby_resident() == index;
}

void ConversationRouter::save() {
    if (quests && quests->host.save) quests->host.save();
}

// Returns an empty string when the talk opened, otherwise the text of the refusal. The checks run
// in order, and the first makes sure of the pointers the later ones use. Nothing about the
// conversation is changed until all have passed.
std::string ConversationRouter::open_panel(int index, const std::string& route_asked) {
    // Every refusal answers in words a player could be shown; those the player caused by a
    // press are shown, the others (a state no key reaches) only logged.
    auto refuse = [&](const char* why, const char* text, bool shown) {
        eng::log_info("conversation: refused to talk to resident %d: %s", int64_t(index), why);
        if (shown && world) world->show_event(text);
        return std::string(text);
    };
    if (!world || !panel || !quests) return refuse("no conversation panel", "暂时无法交谈", false);
    if (world->voyage.menu_active) return refuse("the title menu holds the world", "请先进入航行", false);
    if (!world->fixed_step_enabled()) return refuse("the opening film runs", "请先看完开场", false);
    if (index < 0 || index >= World::RESIDENT_COUNT) return refuse("no such resident", "这里没有可交谈的岛民", false);
    if (world->fishing) return refuse("fishing", FISHING_TEXT, true);
    if (panel_open()) return refuse("the conversation is already open", "正在交谈", false);
    if (busy && busy()) return refuse("another panel holds the world", BUSY_TEXT, true);
    if (world->showcase_timer > 0.0) return refuse("a catch showcase runs", SHOWCASE_TEXT, true);

    quests->selected = index;
    std::string route = route_asked;
    std::optional<DialogueIntent> intent;
    if (route == "auto") {
        if (pending_dialogue && pending_dialogue->resident == index) {
            // The intent is copied out because reset_dialogue() below clears the pending one. A
            // main intent noted in chapter 2 is stale once the stories stand at chapter 3; the
            // route then stays "auto".
            intent = pending_dialogue;
            pending_dialogue.reset();
            const bool stale_main =
                intent->route == "main" && stories && intent->chapter < stories->chapter();
            if (!stale_main) route = intent->route;
        }
    } else {
        pending_dialogue.reset();
    }
    // A side story is named by its intent, so the route without one has no story to open.
    if (route == "side" && !intent) route = "ordinary";

    reset_dialogue(route == "auto" ? "ordinary" : route);
    quests->completed = false;
    quests->confirm_abandon = false;
    quests->confirm_shiny = false;
    gear_upgrade = false;
    if (stories) {
        stories->stop_volume_talk();
        stories->set_corn_active(false);
        stories->deactivate_sides();
    }
    const json& story = world->voyage.story;
    const bool seen = story.is_object() && story.value("fishing_tutorial_seen", false);
    // The lesson starts by itself only with resident 0 in reach, on an automatic opening, while
    // the voyage has not marked it as seen.
    tutorial_page = route == "auto" && index == 0 && within_reach(0) && !seen ? 0 : -1;
    // An order from this resident's own island keeps a story from opening over it, so the player
    // finds the commission card.
    const bool local_order =
        quests->has_order() && island_of(quests->order()) == index;
    // Closing the talk pauses the story, and a paused story does not start by itself here. It
    // gives way to the resident's own order too.
    if (route == "auto" && stories && stories->corn_available() && !local_order &&
        !stories->corn_paused() && stories->corn_node() != "complete") {
        stories->set_corn_active(true);
        stories->set_corn_started();
        // With a lesson page still set, dispatch() would leave out the standing topics beside the
        // story.
        tutorial_page = -1;
    }

    if (trade) trade->stop_boat();
    if (auto* log = world->component<VoyageLog>()) log->visit(index);
    panel->open("resident");

    // Only residents 0 to 4 are recorded, and only when met within reach; a talk opened from
    // elsewhere leaves no mark.
    if (index <= 4 && within_reach(index)) {
        json& s = world->voyage.story;
        if (s.is_object()) {
            // Indexing creates a missing entry as null, which is not an object and so becomes an
            // empty one before the island is written into it.
            if (!s["talked"].is_object()) s["talked"] = json::object();
            s["talked"][CommissionController::ISLAND_IDS[size_t(index)]] = true;
            if (index == 0 && !s.value("corn_intro_seen", false)) {
                s["corn_intro_seen"] = true;
                const double stage = s.contains("corn_stage") && s["corn_stage"].is_number()
                                         ? s["corn_stage"].get<double>()
                                         : 0.0;
                // Raises the stage to at least 1 and never lowers it: a missing stage becomes 1, a
                // stage of 2 stays 2.
                s["corn_stage"] = std::max(1, int(stage));
            }
        }
        save();
    }

    // The stories are opened after the panel is up and the reset is done, since the reset would
    // switch them off again.
    if (route == "side" && intent && stories) {
        if (intent->id == "corn") stories->open_corn();
        else stories->open_side(intent->id, "side");
    } else if (route == "volume" && stories) {
        stories->open_volume(index);
    } else if (route == "main") {
        panel->rebuild();
    } else if (route == "auto" && stories && !stories->corn_active() && tutorial_page < 0 && !local_order) {
        // The first available side story in list order opens, and the search stops there.
        for (const std::string& id : stories->side_ids())
            if (stories->side_available(id)) {
                stories->open_side(id, "side");
                break;
            }
    }
    return "";
}

// Puts running stories away and saves them before the reset wipes the dialogue. Without a panel it
// does nothing.
void ConversationRouter::close_panel() {
    if (!panel) return;
    if (stories) {
        if (!stories->side_active().empty()) {
            stories->deactivate_sides();
            save();
        }
        if (stories->corn_active()) {
            stories->set_corn_active(false);
            // The pause is what keeps open_panel() from starting the story again at the next
            // meeting.
            stories->set_corn_paused(true);
            save();
        }
    }
    // Read before hiding, so the HUD is given back only when a talk was really open and a stray
    // close leaves it alone.
    const bool was_open = panel_open();
    panel->hide();
    reset_dialogue();
    if (was_open && world && world->hud.root) world->hud.root->set_visible(trade ? trade->hud_was_visible : true);
    if (quests) quests->refresh_tracker();
}

// Clears the conversation's state in the commissions, stories, router and panel, then sets the new
// route. It neither draws nor saves, and it leaves task_focus as it was.
void ConversationRouter::reset_dialogue(const std::string& route) {
    if (quests) {
        quests->delivery_confirmation.clear();
        quests->delivery_summary.clear();
        quests->completed = false;
        quests->confirm_abandon = false;
        quests->confirm_shiny = false;
        quests->status.clear();
    }
    pending_dialogue.reset();
    if (stories) {
        // The story must be paused while it still counts as active; after the next line this test
        // would fail.
        if (stories->corn_active()) stories->set_corn_paused(true);
        stories->set_corn_active(false);
        stories->deactivate_sides();
        stories->stop_volume_talk();
    }
    tutorial_page = -1;
    gear_upgrade = false;
    dialogue_route = route;
    if (panel) {
        panel->help_topic.clear();
        panel->notebook_receipt = false;
        panel->details = false;
        panel->dialogue_key.clear();
        panel->dialogue_page = 0;
        panel->status.clear();
    }
}

// Notes what the next automatic opening with this resident should show. Call it after closing a
// talk, because closing clears the pending intent. The chapter is kept so that open_panel() can
// tell a stale one.
void ConversationRouter::intend_dialogue(int index, const std::string& route, const std::string& id) {
    DialogueIntent intent{index, route, id, stories ? stories->chapter() : 0};
    pending_dialogue = intent;
    task_focus = TaskFocus{route, intent.chapter, id, index};
}

// --- Old Corn's pages ---------------------------------------------------------------------

bool ConversationRouter::corn_selected_open() const {
    return quests && quests->selected == 0 && panel_open();
}

void ConversationRouter::open_tutorial() {
    if (!corn_selected_open()) return;
    reset_dialogue("tutorial");
    panel->help_topic.clear();
    gear_upgrade = false;
    // Set after the reset, which has just put the page back to -1.
    tutorial_page = 0;
    panel->details = false;
    save();
    panel->rebuild();
}

void ConversationRouter::open_gear_upgrade() {
    if (!corn_selected_open()) return;
    reset_dialogue("gear");
    panel->help_topic.clear();
    tutorial_page = -1;
    gear_upgrade = true;
    save();
    panel->rebuild();
    panel->scroll_to_top();
}

// The route stays "gear", which dispatch() does not test, so the rebuild falls through to the
// pages below.
void ConversationRouter::close_gear_upgrade() {
    if (!gear_upgrade || !panel_open()) return;
    gear_upgrade = false;
    panel->rebuild();
}

void ConversationRouter::navigate_gear_upgrade() {
    if (!gear_upgrade || !panel_open() || !world) return;
    // The next rod is read first, and closing follows the range check: with gear 0 the shop is
    // marked, with gear 1 the merchant, and with 2 or more the talk simply stays open.
    const int next = world->voyage.gear + 1;
    if (next < 1 || next > 2) return;
    close_panel();
    if (!trade) return;
    if (next == 1) {
        trade->navigate_shop("harbor");
    } else if (trade->merchant_anchored()) {
        world->voyage.waypoint = World::map_position(trade->merchant_anchor());
        world->voyage.has_waypoint = true;
        world->show_event("已标记：雾灯行商");
    } else {
        // A merchant who is away leaves the old waypoint untouched, and the player is told why.
        eng::log_info("conversation: the lamp merchant is not anchored; nothing to mark");
        world->show_event(MERCHANT_AWAY_TEXT);
    }
    if (quests && quests->host.redraw_chart) quests->host.redraw_chart();
}

void ConversationRouter::turn_tutorial(int direction) {
    if (tutorial_page < 0 || !panel_open()) return;
    // The ends hold: going back from page 0 stays on 0.
    tutorial_page = std::clamp(tutorial_page + direction, 0, TUTORIAL_PAGES - 1);
    panel->rebuild();
    panel->scroll_to_top();
}

void ConversationRouter::finish_tutorial() {
    if (tutorial_page < 0 || !panel_open()) return;
    tutorial_page = -1;
    panel->status = FINISH_TUTORIAL_TEXT;
    panel->rebuild();
}

void ConversationRouter::start_live_lesson() {
    if (!corn_selected_open()) return;
    close_panel();
    json& s = world->voyage.story;
    if (s.is_object()) {
        const double stage = s.contains("corn_stage") && s["corn_stage"].is_number() ? s["corn_stage"].get<double>() : 0.0;
        // Moves the stage up to at least 2, so 0 or 1 becomes 2 and 3 stays. It is saved before
        // the lesson starts.
        s["corn_stage"] = std::max(2, int(stage));
    }
    save();
    if (start_lesson) start_lesson();
}

void ConversationRouter::fog_trade() {
    close_panel();
    if (!trade) return;
    trade->open_shop("harbor");
    // The tab is chosen only if the shop really opened.
    if (trade->panel && trade->panel->is_visible()) trade->panel->select_tab("出售");
}

void ConversationRouter::fog_guide_home() {
    close_panel();
    if (!world) return;
    world->voyage.waypoint = World::map_position(home_island::BERTH);
    world->voyage.has_waypoint = true;
    if (quests && quests->host.redraw_chart) quests->host.redraw_chart();
    world->show_event(FOG_HOME_TEXT);
}

// --- the tracker ------------------------------------------------------------------------

void ConversationRouter::tracker_caption(std::string& caption, std::string& tooltip) {
    if (!world || !quests) return;
    // The story's caption is written only without an order, and stands only when there is no hub;
    // otherwise the text below replaces it.
    if (!quests->has_order()) story_caption(caption, tooltip);
    // Pressing the tracker opens the hub once it exists, so the caption speaks for it.
    if (!world->component<TaskHub>()) return;
    DailyTasks* daily = world->component<DailyTasks>();
    const int ready = daily ? daily->ready_count() : 0;
    std::string line;
    // Rewards waiting come first, then the current order, then the day's points. With two rewards
    // ready the line speaks of those even while an order runs.
    if (ready > 0) line = eng::format("%d 项每日奖励可领取", int64_t(ready));
    else if (quests->has_order()) line = "当前：" + quests->item_name(quests->order());
    else line = eng::format("活跃 %d / 100 · 点击查看目标", int64_t(daily ? daily->points() : 0));
    caption = std::string(HUB_TRACKER_CAPTION) + "\n" + line;
    tooltip = "打开任务中心，查看目标、奖励与追踪";
}

// Later matches overwrite earlier ones: a tracked side story beats Old Corn's, which beats the fog
// harbour's. With no match both texts stay as the caller passed them. The world must be set, as
// tracker_caption() makes sure.
void ConversationRouter::story_caption(std::string& caption, std::string& tooltip) {
    if (world->nearby_resident() == World::FOG_RESIDENT) caption = "雾港补网人 · 阿苇\n卖鱼与补给指引";
    if (!stories) return;
    if (stories->corn_tracked()) {
        caption = "老玉米的故事\n" + stories->corn_goal();
        tooltip = world->nearby_resident() == 0 ? "继续剧情" : "标记剧情人物";
    }
    const std::string side = stories->tracked_side();
    if (!side.empty()) {
        caption = stories->side_name(side) + "的故事\n" + stories->side_node_title(side);
        tooltip = "继续交谈或标记下一处人物";
    }
}

}  // namespace game
