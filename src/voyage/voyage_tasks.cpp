// The task hub, the next-step guidance and the quest catch notice in the running game: their
// build steps and what they are told of the world.
#include "codex/fish_handbook.h"
#include "data/fish_catalog.h"
#include "engine/core/scene_tree.h"
#include "fishing/fishing_studio.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/daily_tasks.h"
#include "quests/next_step_guide.h"
#include "quests/quest_catch_notice.h"
#include "quests/task_hub.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "trade/sea_trade.h"
#include "volume_two/volume_two.h"
#include "voyage/voyage_world.h"

namespace game {

void VoyageWorld::build_catch_notice() {
    if (has<QuestCatchNotice>() || !hud.alerts_layer) return;
    auto* notice = hud.alerts_layer->add_child<QuestCatchNotice>();
    notice->world = this;
    components.add(*notice);
}

void VoyageWorld::build_task_hub() {
    SeaTrade* trade = component<SeaTrade>();
    if (has<TaskHub>() || !trade || !trade->canvas) return;
    auto* hub = trade->canvas->add_child<TaskHub>();
    components.add(*hub);
    TaskHub::Host hooks;
    hooks.open_fish_advice = [this] { open_fish_advice(); };
    hooks.busy = [this] { return trade_busy(); };
    hooks.situation = [this] { return fishing_situation(); };
    hooks.refresh_guidance = [this] {
        if (auto* guide = component<TaskGuidance>()) guide->step(0.0);
    };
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
    hooks.inputs = [this] {
        NextStepGuide::Inputs in;
        const json& story = voyage.story;
        in.caught = story.is_object() ? story.value("caught", 0) : 0;
        const int sold = story.is_object() ? story.value("sold", 0) : 0;
        if (story.is_object() && story.contains("talked") && story["talked"].is_array())
            for (const json& t : story["talked"])
                if (t.is_string()) in.talked.push_back(t.get<std::string>());
        CommissionController* quests = component<CommissionController>();
        if (quests && quests->has_order()) {
            const json& q = quests->order();
            NextStepGuide::Order o;
            o.island = q.value("island", 0);
            o.fish = q.value("kind", std::string()) == "fish";
            o.owned = quests->owned(q);
            o.amount = q.value("amount", 1);
            o.item = quests->item_name(q);
            if (const auto w = CommissionRules::spot(q)) {
                o.spot = w->rule.center;
                o.spot_radius = w->rule.radius;
            }
            in.order = o;
        }
        // Without the live lesson the first lesson is never due; the story's chapters come with
        // the story book.
        (void)sold;
        if (const auto* talk = component<ConversationRouter>(); talk && talk->task_focus) {
            in.focus_route = talk->task_focus->route;
            in.focus_chapter = talk->task_focus->chapter;
            in.focus_id = talk->task_focus->id;
        }
        if (VolumeTwo* volume = component<VolumeTwo>()) {
            in.volume_tracked = volume->tracked();
            in.volume_goal = [volume]() -> std::optional<GuidanceObjective> {
                const json d = volume->destination();
                if (!d.is_object()) return std::nullopt;
                GuidanceObjective g;
                const json& c = d["center"];
                g.center = glm::vec3(c[0].get<float>(), 0.0f, c[2].get<float>());
                g.radius = d.value("radius", 8.0);
                g.water = d.value("water", false);
                g.title = d.value("title", std::string());
                g.fish = d.value("fish", std::string());
                g.resident = d.value("resident", -1);
                g.ready = d.value("ready", false);
                g.icon = d.value("icon", std::string());
                g.volume_two = true;
                return g;
            };
        }
        return in;
    };
    // The volume's card talks to Lin, ends the trip or opens its diary pages.
    hooks.volume_action = [this](const GuidanceObjective& goal) {
        VolumeTwo* volume = component<VolumeTwo>();
        if (!volume) return false;
        if (goal.resident == VolumeTwo::LIN) volume->open_talk(VolumeTwo::LIN);
        else if (volume->can_end()) volume->end_trip();
        else volume->open_journal();
        return true;
    };
    hooks.paused = [this] { return tree() && tree()->paused; };
    hooks.busy = [this] { return trade_busy(); };
    hooks.chart_expanded = [this] { return chart_expanded(); };
    hooks.handbook_open = [this] { return handbook_holds(); };
    hooks.touch = [this] { return MobileControls::touch_mode(this); };
    hooks.battery_saver = [this] {
        const GameSettings* s = settings();
        return s && s->mobile_economy();
    };
    hooks.fishing_view = [this] { return component<FishingStudio>(); };
    hooks.expand_chart = [this](bool on) { set_chart_expanded(on); };
    hooks.fishing_allowed = [this] { return fishing_restriction_at(boat_position()).empty(); };
    guide->setup(*this, component<SeaTrade>(), component<CommissionController>(),
                 component<ConversationRouter>(), component<TaskHub>(), std::move(hooks));
    // Ordered after the ordinary components, so it sees this frame's controls.
    guide->set_process_priority(160);
}

void VoyageWorld::present_quest_catch(const json& record, int owned_before) {
    CommissionController* quests = component<CommissionController>();
    QuestCatchNotice* notice = component<QuestCatchNotice>();
    if (!quests || !notice || !quests->has_order()) return;
    const json& q = quests->order();
    if (q.value("kind", std::string()) != "fish") return;
    if (record.value("species", std::string()) != q.value("species", std::string())) return;
    const int amount = q.value("amount", 1);
    if (owned_before >= amount) return;
    const int island = q.value("island", 0);
    notice->present(FishCatalog::catch_title(record), quests->owned(q), amount,
                    island == 0 ? "老玉米" : "委托岛民");
    std::string detail = notice->detail->text();
    for (size_t at = detail.find('\n'); at != std::string::npos; at = detail.find('\n'))
        detail.replace(at, 1, " · ");
    show_event(notice->heading->text() + " · " + detail);
}

}  // namespace game
