// The live fishing lesson in the running game: what the lesson reads and does of this world,
// and its build step (after the fishing view and after the trade controller loaded the save).
#include "voyage/voyage_lesson.h"

#include "data/story_fish.h"
#include "engine/core/scene_tree.h"
#include "fishing/fishing_studio.h"
#include "guidance/guide_mechanic_demo.h"
#include "guidance/lesson_panel.h"
#include "shell/game_settings.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/task_hub.h"
#include "sea/sea_chart.h"
#include "shell/mobile_controls.h"
#include "trade/sea_trade.h"
#include "voyage/voyage_fishing.h"
#include "voyage/voyage_world.h"

namespace game {

// Gives the fishing lesson its view of the world and builds the lesson itself. The link object
// holds no state of its own: each query reads the voyage or looks up a component at that moment,
// and falls back to a neutral answer when the component is absent. The build step creates the link
// first, then the lesson, then ties the lesson to the chart, the quests and the conversation
// router. Since the router is looked up only once there, it must be registered by then for talk to
// be able to start the lesson.
VoyageState& VoyageLessonLink::voyage() { return w_.voyage; }

// Whether fishing is open comes from the world, the rest from the view. Without a view those other
// fields keep their defaults, so a caller should look at open first.
FishingGlance VoyageLessonLink::fishing() const {
    FishingGlance g;
    g.open = w_.fishing;
    if (const FishingStudio* v = w_.component<FishingStudio>()) {
        g.phase = v->session.phase;
        g.landed = v->session.landed;
        g.direction_hint = v->session.direction_hint;
        g.tension = v->session.tension;
        g.bait = v->session.bait;
        g.pointer_ui = v->controls.pointer_ui;
        g.reeling = v->is_reeling();
        g.rod_side = v->controls.side;
    }
    return g;
}

bool VoyageLessonLink::touch() const { return MobileControls::touch_mode(&w_); }

glm::vec3 VoyageLessonLink::boat_position() const { return w_.boat_position(); }

bool VoyageLessonLink::return_marked() const {
    const CommissionController* q = w_.component<CommissionController>();
    return q && q->return_marked;
}

bool VoyageLessonLink::menu_held() const { return w_.voyage.menu_active; }

bool VoyageLessonLink::game_paused() const {
    const eng::SceneTree* t = w_.tree();
    return t && t->paused;
}

// save_now reports failure as text, and an empty string means success. The player therefore sees a
// message only when the save failed.
void VoyageLessonLink::save() {
    const std::string err = w_.save_now();
    if (!err.empty()) w_.show_event(err);
}

void VoyageLessonLink::toast(const std::string& text) { w_.show_event(text); }

void VoyageLessonLink::redraw_chart() {
    if (auto* chart = w_.component<ChartView>()) chart->redraw_chart();
}

const LessonMachine* VoyageLessonLink::machine() const {
    const LiveLesson* l = w_.component<LiveLesson>();
    return l ? l->machine.get() : nullptr;
}

bool VoyageLessonLink::has_live_lesson() const { return machine() != nullptr; }

bool VoyageLessonLink::live_lesson_active() const { return machine() && machine()->active; }

// Step 0 is also the answer when there is no lesson, so it has to be read together with
// has_live_lesson to tell the two apart.
int VoyageLessonLink::live_lesson_step() const { return machine() ? machine()->step : 0; }

const nlohmann::json& VoyageLessonLink::fish_hold() const { return w_.voyage.hold; }

const nlohmann::json& VoyageLessonLink::island_quest() const { return w_.voyage.island_quest; }

// Keeps two cases apart: no volume_two object gives nullopt, while an object without an order
// gives "new". So a story of {"volume_two": {}} returns "new" and an empty story returns nothing.
std::optional<std::string> VoyageLessonLink::volume_two_order() const {
    const nlohmann::json& story = w_.voyage.story;
    if (!story.is_object() || !story.contains("volume_two") || !story["volume_two"].is_object()) return std::nullopt;
    return story["volume_two"].value("order", std::string("new"));
}

std::optional<std::string> VoyageLessonLink::side_story_order(std::string_view person) const {
    return StoryFish::side_order(w_.voyage.story, person);
}

void VoyageWorld::build_live_lesson() {
    if (has<LiveLesson>()) return;
    // The world owns the link and creates it before the lesson, because setup and the sale rule
    // below both take it by reference. It must stay alive as long as the lesson does.
    lesson_link_ = std::make_unique<VoyageLessonLink>(*this);
    auto* lesson = add_child<LiveLesson>();
    components.add(*lesson);
    LiveLesson::Links links;
    links.restriction = [this](const glm::vec3& p) { return fishing_restriction_at(p); };
    // An absent or empty quest is never ready. The needed amount is at least 1, so an amount of 0
    // with no fish owned still gives false; with an amount of 3, two fish are not enough and three
    // are.
    links.delivery_ready = [this] {
        const CommissionController* q = component<CommissionController>();
        const json& quest = voyage.island_quest;
        if (!q || !quest.is_object() || quest.empty()) return false;
        return q->owned(quest) >= std::max(1, quest.value("amount", 1));
    };
    links.chart_expanded = [this] { return chart_open(); };
    // True when at least one of the talk panel, task hub, commission card, sea encounter or
    // handbook is open. A component that is absent counts as closed.
    links.covered = [this] {
        const ConversationRouter* talk = component<ConversationRouter>();
        const CommissionController* quests = component<CommissionController>();
        const TaskHub* hub = component<TaskHub>();
        return (talk && talk->panel_open()) || (hub && hub->shown()) || (quests && quests->card_open()) ||
               sea_encounter_open() || handbook_holds();
    };
    links.chart_control = [this]() -> eng::Control* { return component<SeaChart>(); };
    lesson->setup(*this, *lesson_link_, std::move(links));
    // The lesson sale rule is in force only while the lesson is there.
    components.add_as<TutorialSaleWorld>(*lesson_link_, *lesson);
    if (auto* talk = component<ConversationRouter>()) {
        talk->start_lesson = [lesson] { lesson->machine->start(); };
        // The touch mode and the fishing key are read when the demo is made, so a later change of
        // either shows only in the next demo. Without settings the demo keeps its default key.
        talk->make_mechanic_demo = [this](const std::string& kind) -> std::unique_ptr<eng::Control> {
            auto demo = std::make_unique<FishingMechanicDemo>();
            demo->kind = kind;
            demo->touch = MobileControls::touch_mode(this);
            if (const GameSettings* s = settings()) demo->cast_key = s->key_name(CMD_FISH);
            return demo;
        };
    }
}

bool BoatFishingHost::lesson_active() const { return w_.lesson_running(); }

// The machine is checked as well as the component, so the fishing view can ask this at any time
// and gets false until a lesson is active.
bool VoyageWorld::lesson_running() const {
    const LiveLesson* l = component<LiveLesson>();
    return l && l->machine && l->machine->active;
}

}  // namespace game
