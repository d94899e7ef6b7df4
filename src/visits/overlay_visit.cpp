/*
 * Builds a timed list that puts the world into one state after another and, two to three seconds
 * later, prints where the overlay pieces landed. Setup steps share a pattern: leave_all closes
 * what the last state opened, the lesson is started or stopped, the boat is moved, and then the
 * next panel or fishing begins. Boat, fishing session and lesson machine are shared by the steps,
 * so their order is part of the result. The delay before a report gives the layout time to settle.
 */
#include "visits/overlay_visit.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "engine/physics/physics_nodes.h"
#include "fishing/fishing_session.h"
#include "fishing/fishing_studio.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "quests/conversation_router.h"
#include "quests/task_hub.h"
#include "trade/sea_trade.h"
#include "voyage/voyage_world.h"
#include "world/overlay_placement.h"

namespace game {

namespace {

constexpr glm::vec3 OPEN_SEA{120.0f, 0.0f, 150.0f};

// Fixed pieces are left out, so the list holds the ones the placement had to find room for.
// Coordinates are cut to whole numbers, so 12.9 prints as 12. Without a placement just the state's
// name is printed.
void report(VoyageWorld* w, const char* state) {
    std::printf("overlay: %s\n", state);
    if (const OverlayPlacement* p = OverlayPlacement::of(*w))
        for (const OverlayPlacement::Placed& piece : p->placed()) {
            if (piece.fixed) continue;
            const eng::Rect2& r = piece.rect;
            std::printf("  %-18s %s %4d,%4d %4dx%-4d\n", piece.name.c_str(), piece.shown ? "at  " : "waits",
                        int(r.position.x), int(r.position.y), int(r.size.x), int(r.size.y));
        }
    std::fflush(stdout);
}

// Clearing the velocity keeps speed from the previous state from carrying the boat off the spot.
// The transform is synced before the camera update, so the camera follows the new position.
void place(VoyageWorld* w, const glm::vec3& at) {
    w->boat->set_position(at);
    w->boat->velocity = glm::vec3(0.0f);
    w->boat->sync_transform();
    w->update_camera(10.0);
}

// Each part is closed only if it is present and open, so this can be called from any state,
// including one where nothing is up. Fishing is ended with false.
void leave_all(VoyageWorld* w) {
    if (auto* talk = w->component<ConversationRouter>(); talk && talk->panel_open()) talk->close_panel();
    if (auto* trade = w->component<SeaTrade>(); trade && trade->is_busy()) trade->close_panel();
    if (auto* hub = w->component<TaskHub>(); hub && hub->shown()) hub->close();
    if (w->fishing) w->finish_fishing(false);
}

// The lesson set aside for the states that come without it: its card and ring go with it.
void stop_lesson(LiveLesson* l) {
    // The flag is cleared before the refresh; the other way round the refresh would still see an
    // active lesson.
    if (!l) return;
    l->machine->active = false;
    l->refresh();
}

// Walks the session through its phases in order instead of jumping to FIGHT, so whatever a phase
// change sets up has happened on the way.
void hook(FishingStudio& view) {
    view.session.change(Phase::CAST);
    view.session.change(Phase::WAIT);
    view.session.change(Phase::HOOK);
    view.session.change(Phase::FIGHT);
}

}  // namespace

VisitSteps overlay_visit(VoyageWorld* w) {
    // Both lookups run inside the steps, not while the list is built, so a component created later
    // is still found.
    auto lesson = [w] { return w->component<LiveLesson>(); };
    auto studio = [w] { return w->component<FishingStudio>(); };
    return {
        {2.5, [w] { report(w, "new voyage at the berth"); }},
        {3.0, [w] {
             const glm::vec3 corn = w->resident(0)->global_position();
             // The offset puts the boat about 81 units from the resident: the square root of 55² +
             // 60² = 6625.
             place(w, corn + glm::vec3(55.0f, 0.0f, 60.0f));
         }},
        {5.5, [w] { report(w, "sailing to Old Corn"); }},
        {6.0, [w] {
             place(w, World::SPAWN);
             if (auto* talk = w->component<ConversationRouter>()) {
                 talk->open_panel(0);
                 talk->open_tutorial();
             }
         }},
        {8.0, [w] { report(w, "the lesson page"); }},
        {8.5, [w, lesson] {
             leave_all(w);
             // The machine is started before fishing begins, so the lesson is already active when
             // the rig comes up.
             if (LiveLesson* l = lesson()) l->machine->start();
             place(w, OPEN_SEA);
             w->begin_fishing();
         }},
        {11.0, [w] { report(w, "the live lesson at the rig"); }},
        {11.5, [studio] { if (FishingStudio* v = studio()) hook(*v); }},
        {13.5, [w] { report(w, "the live lesson in the fight"); }},
        {14.0, [w, studio, lesson] {
             FishingStudio* v = studio();
             if (!v) return;
             stop_lesson(lesson());
             w->prepare_boat_catch();
             // The catch is written into the session before the change to RESULT, so the phase
             // finds its species, weight and length in place.
             v->session.species = 0;
             v->session.weight = 1.25;
             v->session.fish_length = 40.0;
             v->session.landed = true;
             v->session.change(Phase::RESULT);
         }},
        {16.5, [w] { report(w, "the catch card"); }},
        {17.0, [w, lesson] {
             leave_all(w);
             if (LiveLesson* l = lesson()) {
                 l->machine->start();
                 // Start comes first and the jump to the sale step second, since a start after it
                 // could put the lesson back at its beginning.
                 l->machine->set_step(LessonMachine::SALE_STEP);
             }
             // The hold is replaced, not added to, so the shop opens on exactly one fish whatever
             // earlier steps caught.
             w->voyage.hold = nlohmann::json::array({FishCatalog::make_catch(0, 30, 1)});
             place(w, TradeCatalog::shop("harbor").position);
             if (auto* trade = w->component<SeaTrade>()) trade->open_shop("harbor");
         }},
        {19.5, [w] { report(w, "the shop with the lesson"); }},
        {20.0, [w, lesson] {
             leave_all(w);
             stop_lesson(lesson());
             if (auto* hub = w->component<TaskHub>()) hub->open();
         }},
        {22.5, [w] { report(w, "the task hub open"); }},
        {23.0, [w] {
             leave_all(w);
             w->set_night(true);
             place(w, OPEN_SEA);
         }},
        {26.0, [w] { report(w, "night under way"); }},
    };
}

}  // namespace game
