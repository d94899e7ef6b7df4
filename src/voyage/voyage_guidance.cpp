// The guides over the sailing screen and the interface guide in the running game: what they
// read of the parts above their folder, and their build steps.
#include "engine/core/scene_tree.h"
#include "fishing/fishing_studio.h"
#include "guidance/action_help.h"
#include "guidance/interface_guide.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "guidance/voyage_guides.h"
#include "guidance/voyage_markers.h"
#include "photo/developer_mode.h"
#include "quests/conversation_router.h"
#include "quests/next_step_guide.h"
#include "shell/mobile_controls.h"
#include "trade/equipment_trials.h"
#include "trade/sea_trade.h"
#include "voyage/voyage_world.h"
#include "world/boat_collision.h"

namespace game {

// Connects the guides to the running world through small callbacks, so the guide code asks a
// question and the world answers from its state at that moment. Both build steps return at once if
// their component exists; otherwise they add the child, register it in components and run its
// setup. They then hook the new guide into the impact handler or the conversation router. Those
// two are looked up once, during the build, so they have to be registered before it runs or the
// link is not made.
void VoyageWorld::hook_markers(VoyageMarkers& markers) {
    markers.world = this;
    markers.host.toolbar_expanded = [this] {
        const DeveloperMode* dev = developer();
        return dev && dev->enabled && dev->toolbar_expanded();
    };
    markers.host.codex_open = [this] { return handbook_holds(); };
}

void VoyageWorld::build_guides() {
    if (has<VoyageGuides>()) return;
    auto* guides = add_child<VoyageGuides>();
    components.add(*guides);
    VoyageGuides::Host hooks;
    hooks.codex_open = [this] { return handbook_holds(); };
    hooks.toolbar_expanded = [this] {
        const DeveloperMode* dev = developer();
        return dev && dev->enabled && dev->toolbar_expanded();
    };
    // Looks the lesson up afresh on each call, so the three hooks below follow a lesson that is
    // built after the guides. A null result, from no lesson or no machine, makes all three read
    // false.
    const auto lesson = [this]() -> const LessonMachine* {
        const LiveLesson* l = component<LiveLesson>();
        return l ? l->machine.get() : nullptr;
    };
    hooks.lesson_started = [lesson] { return lesson() && lesson()->started; };
    hooks.lesson_active = [lesson] { return lesson() && lesson()->active; };
    hooks.lesson_completed = [lesson] { return lesson() && lesson()->completed; };
    hooks.task_guidance = [this] { return has<TaskGuidance>(); };
    hooks.delivery_ready = [this] {
        const TaskGuidance* g = component<TaskGuidance>();
        return g && g->delivery_ready();
    };
    // The phase counts only while the world is fishing. A view that exists but is not in use gives
    // -1, the same as no view at all.
    hooks.fishing_phase = [this] {
        const FishingStudio* v = component<FishingStudio>();
        return fishing && v ? int(v->session.phase) : -1;
    };
    hooks.touch = [this] { return MobileControls::touch_mode(this); };
    hooks.wheel = [this] {
        const MobileControls* m = MobileControls::of(this);
        return m && m->wheel_style() == 1;
    };
    hooks.trial_pending = [this] { return EquipmentTrials::pending(ledger_world()); };
    hooks.trial_text = [this] { return EquipmentTrials::description(ledger_world()); };
    hooks.open_trial = [this] { EquipmentTrials::open(ledger_world()); };
    hooks.tick_trials = [this] { EquipmentTrials::tick(ledger_world()); };
    guides->setup(*this, std::move(hooks));
    // The callback keeps a bare pointer to the guides and uses action_help without a check, so
    // both must exist whenever a hull hit is reported.
    if (ImpactHandler* impact = component<ImpactHandler>())
        impact->hull_damaged = [guides] { guides->action_help->present("collision"); };
}

void VoyageWorld::build_interface_guide() {
    if (has<InterfaceGuide>()) return;
    auto* guide = add_child<InterfaceGuide>();
    components.add(*guide);
    guide->setup(*this);
    if (ConversationRouter* talk = component<ConversationRouter>())
        talk->open_interface_guide = [guide] { guide->open(); };
}

}  // namespace game
