// The task hub, the next-step guidance and the quest catch notice in the running game: their
// build steps and what they are told of the world.
#include "codex/fish_handbook.h"
#include "data/fish_catalog.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/containers.h"
#include "fishing/fishing_studio.h"
#include "guidance/interface_guide.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_guides.h"
#include "guidance/voyage_markers.h"
#include "photo/developer_mode.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/daily_tasks.h"
#include "quests/next_step_guide.h"
#include "quests/quest_catch_notice.h"
#include "quests/task_hub.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "story/island_story.h"
#include "story/resident_stories.h"
#include "story/resident_story_catalog.h"
#include "story/side_story_data.h"
#include "trade/sea_trade.h"
#include "volume_two/volume_two.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

// Turns a commission record into the guide's order. The player's current order, the corn story's
// order and Lin's request all pass through here, so they are read alike. A missing island reads as
// 0, a missing amount as 1, and a missing kind counts as not fish.
NextStepGuide::Order order_of(CommissionController& quests, const nlohmann::json& q) {
    NextStepGuide::Order o;
    o.island = q.value("island", 0);
    o.fish = q.value("kind", std::string()) == "fish";
    o.owned = quests.owned(q);
    o.amount = q.value("amount", 1);
    o.item = quests.item_name(q);
    // Only some orders name a place. Without one, the centre and radius keep the defaults of the
    // Order struct.
    if (const auto w = CommissionRules::spot(q)) {
        o.spot = w->rule.center;
        o.spot_radius = w->rule.radius;
    }
    return o;
}

}  // namespace

// Gathers the facts the guidance works from. The plain fields are a snapshot taken at the call,
// while volume_goal and side_goal are functions that look at the live stories again whenever they
// are run.
NextStepGuide::Inputs VoyageWorld::guidance_inputs() {
    NextStepGuide::Inputs in;
    const json& story = voyage.story;
    // value() throws on JSON that is not an object, so each read of the story record below is
    // guarded by this flag and falls back to zero or false.
    const bool record = story.is_object();
    in.caught = record ? story.value("caught", 0) : 0;
    const int sold = record ? story.value("sold", 0) : 0;
    in.sold = sold;
    // Pending from the first sale until the seen flag is set: sold 1 without the flag gives true,
    // sold 0 gives false either way.
    in.next_steps_pending = sold > 0 && !(record && story.value("next_steps_seen", false));
    // The record keeps the islands talked at as an object of flags.
    if (record && story.contains("talked") && story["talked"].is_object())
        for (const auto& [island, flag] : story["talked"].items())
            if (flag.is_boolean() && flag.get<bool>()) in.talked.push_back(island);
    CommissionController* quests = component<CommissionController>();
    // This must come before the lesson block, which reads in.order to decide whether the first
    // lesson is due.
    if (quests && quests->has_order()) in.order = order_of(*quests, quests->order());
    const LiveLesson* live = component<LiveLesson>();
    // The component can exist without a machine. In that case the lesson fields keep their
    // defaults and first_lesson_due is not worked out.
    if (const LessonMachine* lesson = live ? live->machine.get() : nullptr) {
        in.lesson_active = lesson->active;
        in.lesson_step = lesson->step;
        in.lesson_sale_shop = lesson->sale_shop;
        in.lesson_waypoint = lesson->lesson_waypoint;
        // The first lesson is due only for an untouched start: lesson not started, tutorial not
        // marked as seen, nothing sold and no order held. A single sale or an accepted order is
        // enough to turn it off.
        in.first_lesson_due = !lesson->started && !(record && story.value("fishing_tutorial_seen", false)) &&
                              sold == 0 && !in.order;
    }
    if (const auto* talk = component<ConversationRouter>(); talk && talk->task_focus) {
        in.focus_route = talk->task_focus->route;
        in.focus_chapter = talk->task_focus->chapter;
        in.focus_id = talk->task_focus->id;
    }
    if (VolumeTwo* volume = component<VolumeTwo>()) {
        in.volume_tracked = volume->tracked();
        // The destination is asked for when the goal is wanted, not now, so it follows the
        // volume's progress. A destination that is not an object means there is no goal.
        in.volume_goal = [volume]() -> std::optional<GuidanceObjective> {
            const json d = volume->destination();
            if (!d.is_object()) return std::nullopt;
            GuidanceObjective g;
            const json& c = d["center"];
            // The centre is read by position and needs at least three numbers. The middle one, the
            // height, is replaced by 0, so [12, 3, -40] becomes (12, 0, -40).
            g.center = glm::vec3(c[0].get<float>(), 0.0f, c[2].get<float>());
            g.radius = d.value("radius", 8.0);
            g.water = d.value("water", false);
            g.title = d.value("title", std::string());
            g.fish = d.value("fish", std::string());
            // With no resident in the record this is -1, which volume_action later compares with
            // VolumeTwo::LIN.
            g.resident = d.value("resident", -1);
            g.ready = d.value("ready", false);
            g.icon = d.value("icon", std::string());
            g.volume_two = true;
            return g;
        };
    }
    IslandStory* main_story = component<IslandStory>();
    // Without the main story the chapter and side fields keep their defaults and side_goal is left
    // unset. What was gathered above is still returned.
    if (!main_story) return in;
    in.chapter = main_story->chapter();
    // Both ask the same facts of the record: gather them once.
    if (main_story->world) {
        const StoryJournal::StoryFacts facts = main_story->facts();
        in.chapter_accepted = StoryJournal::accepted(facts);
        in.chapter_can_complete = StoryJournal::can_complete(facts);
    }
    ResidentStories* sides = main_story->sides;
    CornStory& corn = main_story->corn;
    // Tells whether a side story can still be followed. Corn answers through its own tracking,
    // while the others must be in the story table and not completed. It captures locals by
    // reference, so it must not be kept beyond this function.
    const auto side_open = [&](const std::string& id) {
        if (id == "corn") return corn.tracked();
        if (!sides || id.empty()) return false;
        // The id is matched against the table before its state is asked for, so an unknown id ends
        // as false without reaching sides->state().
        for (const SideStory& s : SideStoryData::stories())
            if (s.id == id) return !sides->state(id).value("completed", false);
        return false;
    };
    in.side_focus_open = in.focus_route == "side" && side_open(in.focus_id);
    if (sides) in.side_tracked = sides->tracked_id();
    // Corn is the fallback: a story tracked by the resident stories wins when both are being
    // followed.
    if (in.side_tracked.empty() && corn.tracked()) in.side_tracked = "corn";
    // Unlike side_open, this function is handed to the caller and runs after the locals here are
    // gone. It therefore copies the pointers and takes the corn story from main_story again. The
    // components behind those pointers must still exist when it runs.
    in.side_goal = [main_story, sides, quests](const std::string& id) -> std::optional<GuidanceObjective> {
        CornStory& corn = main_story->corn;
        std::optional<GuidanceObjective> g;
        if (id == "corn") {
            // Corn's goal is chosen in order: its commission if that is the order now held, then
            // the practice water while its node is "voyage" and the trip has not departed, and
            // otherwise the resident to talk to.
            if (quests && quests->has_order() && corn.is_order(quests->order()))
                g = NextStepGuide::order(order_of(*quests, quests->order()));
            else if (corn.node() == "voyage" && !corn.state().value("departed", false))
                g = NextStepGuide::water(NextStepGuide::HOME_PRACTICE, "出航 · 自由垂钓");
            else
                g = NextStepGuide::person(corn.resident(), "支线 · " + corn.goal());
        } else if (sides) {
            json& st = sides->state(id);
            // Lin's accepted order comes from the side stories, not from the commission
            // controller, which here only supplies the owned count and the item name. Without the
            // controller, or before acceptance, Lin is guided to as a person like the other
            // stories.
            if (id == "lin" && st.value("order", "") == "accepted" && quests)
                g = NextStepGuide::order(order_of(*quests, sides->request()));
            else
                for (const SideStory& s : SideStoryData::stories())
                    if (s.id == id)
                        g = NextStepGuide::person(ResidentStoryCatalog::resident(id, st),
                                                  "支线 · " + std::string(s.name));
        }
        // Still empty when the id matches no story, or when a story other than corn is asked for
        // without the resident stories.
        return g;
    };
    return in;
}

// Can be called again without adding a second notice, and does nothing without the alerts layer.
void VoyageWorld::build_catch_notice() {
    if (has<QuestCatchNotice>() || !hud.alerts_layer) return;
    auto* notice = hud.alerts_layer->add_child<QuestCatchNotice>();
    notice->world = this;
    components.add(*notice);
}

// The hub lives on the trade canvas, so the trade component and its canvas must exist first.
// Otherwise this returns without building anything.
void VoyageWorld::build_task_hub() {
    SeaTrade* trade = component<SeaTrade>();
    if (has<TaskHub>() || !trade || !trade->canvas) return;
    auto* hub = trade->canvas->add_child<TaskHub>();
    components.add(*hub);
    TaskHub::Host hooks;
    hooks.open_fish_advice = [this] { open_fish_advice(); };
    hooks.busy = [this] { return trade_busy(); };
    hooks.situation = [this] { return fishing_situation(); };
    // The guidance is looked up when the hook runs, so it may be built after the hub. A step of
    // 0.0 updates it with no time passing.
    hooks.refresh_guidance = [this] {
        if (auto* guide = component<TaskGuidance>()) guide->step(0.0);
    };
    // Answers -1 when there is no resident to point at. The id is checked with is_story() before
    // the state is read.
    hooks.story_resident = [this](const std::string& id) {
        IslandStory* story = component<IslandStory>();
        if (id == "corn") return story ? story->corn.resident() : -1;
        ResidentStories* sides = component<ResidentStories>();
        if (!sides || !ResidentStoryCatalog::is_story(id)) return -1;
        return ResidentStoryCatalog::resident(id, sides->state(id));
    };
    hooks.navigate_story = [this](const std::string& id) {
        if (id == "corn") {
            if (IslandStory* story = component<IslandStory>()) story->corn.navigate();
        } else if (ResidentStories* sides = component<ResidentStories>()) {
            sides->navigate(id);
        }
    };
    // An empty object stands for no order. The request is handed out only while Lin's record says
    // "accepted".
    hooks.lin_order = [this] {
        ResidentStories* sides = component<ResidentStories>();
        if (!sides) return json::object();
        const json& lin = sides->state("lin");
        if (!lin.is_object() || lin.value("order", "") != "accepted") return json::object();
        return sides->request();
    };
    // The hooks are moved into the hub here, so they must all be set before this call. The other
    // components are looked up once, at this moment.
    hub->setup(*this, trade, component<CommissionController>(), component<ConversationRouter>(),
               component<DailyTasks>(), std::move(hooks));
    // The daily page claims from now on: finished tasks wait for the player.
    if (auto* tasks = component<DailyTasks>()) tasks->auto_claim = false;
}

void VoyageWorld::build_task_guidance() {
    if (has<TaskGuidance>()) return;
    auto* guide = add_child<TaskGuidance>();
    components.add(*guide);
    TaskGuidance::Host hooks;
    hooks.inputs = [this] { return guidance_inputs(); };
    // The volume's card talks to Lin, ends the trip or opens its diary pages.
    hooks.volume_action = [this](const GuidanceObjective& goal) {
        VolumeTwo* volume = component<VolumeTwo>();
        if (!volume) return false;
        // A goal that names Lin opens the talk even when the trip could already end. The diary is
        // what remains when neither applies. The hook returns true in all three cases, and false
        // only without the volume.
        if (goal.resident == VolumeTwo::LIN) volume->open_talk(VolumeTwo::LIN);
        else if (volume->can_end()) volume->end_trip();
        else volume->open_journal();
        return true;
    };
    hooks.paused = [this] { return tree() && tree()->paused; };
    hooks.busy = [this] { return trade_busy(); };
    hooks.chart_expanded = [this] { return chart_open(); };
    hooks.handbook_open = [this] { return handbook_holds(); };
    hooks.guide_active = [this] {
        const InterfaceGuide* g = component<InterfaceGuide>();
        return g && g->active;
    };
    // The lesson counts as shown only when its machine is active and its panel is visible, so a
    // hidden panel reads as not shown.
    hooks.lesson_shown = [this] {
        const LiveLesson* live = component<LiveLesson>();
        return live && live->machine && live->machine->active && live->ui && live->ui->is_visible();
    };
    hooks.toolbar_expanded = [this] {
        const DeveloperMode* dev = developer();
        return dev && dev->enabled && dev->toolbar_expanded();
    };
    hooks.touch = [this] { return MobileControls::touch_mode(this); };
    hooks.battery_saver = [this] {
        const GameSettings* s = settings();
        return s && s->mobile_economy();
    };
    hooks.fishing_view = [this] { return component<FishingStudio>(); };
    hooks.expand_chart = [this](bool on) { set_chart_open(on); };
    // A restriction is a text, and an empty one means fishing is allowed at the boat's position.
    hooks.fishing_allowed = [this] { return fishing_restriction_at(boat_position()).empty(); };
    // Index 0 is special: while the tutorial entry is visible it stands in for the first
    // resident's marker. An index outside the list gives null, so with 8 markers 8 is already too
    // high.
    hooks.resident_marker = [this](int index) -> eng::Control* {
        VoyageGuides* guides = component<VoyageGuides>();
        if (!guides || index < 0 || index >= int(guides->markers.size())) return nullptr;
        if (index == 0 && guides->tutorial_entry && guides->tutorial_entry->is_visible()) return guides->tutorial_entry;
        return guides->markers[size_t(index)];
    };
    hooks.lesson_marker = [this]() -> eng::Control* {
        VoyageGuides* guides = component<VoyageGuides>();
        if (!guides) return nullptr;
        if (guides->tutorial_entry && guides->tutorial_entry->is_visible()) return guides->tutorial_entry;
        // A finger never gets a halo round the novice arrow.
        return MobileControls::touch_mode(this) ? nullptr : guides->novice_target;
    };
    hooks.shop_marker = [this](int index) -> eng::Control* {
        const RestActivity* rest = component<RestActivity>();
        if (!rest || !rest->markers || index < 0 || index >= int(rest->markers->shop_markers.size())) return nullptr;
        return rest->markers->shop_markers[size_t(index)];
    };
    // Searched by name at each call, so no pointer to the shortcut is kept here. The result is
    // null without a HUD root, or when what is found is not a Control.
    hooks.guide_shortcut = [this]() -> eng::Control* {
        return hud.root ? dynamic_cast<eng::Control*>(hud.root->find_child("InterfaceGuideShortcut", true)) : nullptr;
    };
    hooks.open_interface_guide = [this] {
        if (InterfaceGuide* g = component<InterfaceGuide>()) g->open();
    };
    hooks.open_tutorial_entry = [this] {
        if (VoyageGuides* guides = component<VoyageGuides>()) guides->open_tutorial_entry();
    };
    // The task hub is passed as a pointer looked up now, so it has to be built before the guidance
    // for the two to be joined.
    guide->setup(*this, component<SeaTrade>(), component<CommissionController>(),
                 component<ConversationRouter>(), component<TaskHub>(), std::move(hooks));
    // Its objective is drawn on the sea beneath its halos and card, where the sailing
    // overlay does not already show it.
    auto objective = std::make_unique<VoyageMarkers>();
    hook_markers(*objective);
    objective->objective_only = true;
    objective->set_name("ObjectiveMarkers");
    // The plain pointer is taken before ownership moves to the guide, since objective is empty
    // after that. It is needed to place the markers as the first child, behind the siblings drawn
    // later.
    VoyageMarkers* drawn = objective.get();
    guide->add_child(std::move(objective));
    guide->move_child(drawn, 0);
    // Ordered after the ordinary components, so it sees this frame's controls.
    guide->set_process_priority(160);
}

}  // namespace game
