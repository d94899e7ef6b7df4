/*
 * Builds the timed steps that play the trip with Old Corn from Lin's order to the goodbye, partly
 * by pressing the game's buttons and partly by calling its components. corn_trip_visit() returns
 * times paired with actions, and the actions share one Run that carries the current course, the
 * order water and the save from step to step. sail() moves the boat between the talking and
 * fishing steps, and report() prints where both boats and the trip stand. The times are fixed and
 * wait for nothing, so a step relies on the earlier ones being finished by then.
 */
#include "visits/corn_trip_visit.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "data/home_island.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/all.h"
#include "fishing/fishing_session.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "save/game_save.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "volume_two/corn_companion.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "visits/corn_boat_visit.h"
#include "visits/volume_two_visit.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

using json = nlohmann::json;

// Handed to each CornCourse. The timetable does not adapt to it: the course begun at 5 s has until
// the fishing at 64 s to reach the water, so a slower boat needs later steps.
constexpr float SPEED = 16.0f;

// Prints nothing when Volume Two, its helmsman or his boat is absent, so a gap in the log points
// to one of these.
void report(VoyageWorld* w, const char* what) {
    VolumeTwo* v = w->component<VolumeTwo>();
    if (!v || !v->helm || !v->helm->boat) return;
    const CornHelmsman& helm = *v->helm;
    const json& st = v->state();
    const glm::vec3 p = w->boat_position(), c = helm.boat->position();
    // The route crosses the world's seam, where subtracting the two printed positions need not
    // give the distance between the boats, hence navigation_offset(). Height is left out: an
    // offset of (3, 2, 4) prints as gap 5.0.
    const glm::vec3 gap = World::navigation_offset(p, c);
    const CornCompanion* comp = v->companion;
    const std::string event = w->hud.event_label && w->hud.event_label->is_visible() ? w->hud.event_label->text() : "";
    const bool book = v->story && v->story->book_visible();
    std::printf("corn trip %s: voyage %s corn %d casts %d npc_casts %d | player (%.1f, %.1f) corn (%.1f, %.1f) "
                "gap %.1f speed %.1f %s%s%s%s%s | film '%s' %.1f loop %d | pose %s | page %s | return \"%s\" | "
                "event \"%s\"\n",
                what, st.value("voyage", "").c_str(), int(st.value("companion", false)), st.value("casts", 0),
                st.value("npc_casts", 0), p.x, p.z, c.x, c.z, std::hypot(gap.x, gap.z),
                glm::length(helm.boat->velocity), helm.boat->visible() ? "shown " : "hidden ",
                helm.active ? "active " : "", helm.settled ? "settled " : "", helm.berth_locked ? "berth " : "",
                helm.parked ? "parked " : "", comp ? comp->mode.c_str() : "-", comp ? comp->elapsed : 0.0,
                int(comp && comp->shared_active), st.value("corn_boat", json()).dump().c_str(),
                book ? v->story->panel->heading->text().c_str() : "-",
                v->return_action && v->return_action->is_visible() ? v->return_action->text().c_str() : "",
                event.c_str());
    // Flushed so that the line is out even if a later step brings the program down.
    std::fflush(stdout);
}

// The meshes his boat shows, once: nothing of the model's own crew should stand aboard.
void list_meshes(eng::Node* node, std::string& out) {
    if (!node) return;
    // A hidden mesh is left out but its children are still walked. Parents come before children in
    // the list.
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(node); m && m->is_visible_in_tree()) out += " '" + m->name() + "'";
    for (const auto& c : node->children()) list_meshes(c.get(), out);
}

void press_talk(VoyageWorld* w, const char* text) { press_conversation(w, text, "corn trip visit"); }

// Depth first, so the first visible button whose text matches exactly wins. A disabled one is
// returned too; the caller has to check for that.
eng::Button* find_button(eng::Node* node, const std::string& text) {
    if (!node) return nullptr;
    if (auto* b = dynamic_cast<eng::Button*>(node); b && b->text() == text && b->is_visible_in_tree()) return b;
    for (const auto& c : node->children())
        if (eng::Button* b = find_button(c.get(), text)) return b;
    return nullptr;
}

// Presses the diary's button with that text, as a click would.
void press_book(VolumeTwo* v, const char* text) {
    // The search covers what the panel holds now, so the right page must be open before the call.
    eng::Button* b = v->story ? find_button(v->story->panel, text) : nullptr;
    if (!b) {
        eng::log_error("corn trip visit: the diary shows no %s button", text);
        return;
    }
    if (b->disabled()) eng::log_error("corn trip visit: %s is disabled", text);
    b->press();
}


void moor(VoyageWorld* w, const glm::vec3& at) {
    // The boat is put there at once, not sailed. Both its velocity and the world's own speed are
    // cleared, or it would carry its old motion away from the mooring.
    w->boat->set_position(World::map_position(at));
    w->boat->velocity = glm::vec3(0.0f);
    w->speed = 0.0;
    w->boat->sync_transform();
    w->update_camera(10.0);
}

// A cast that counts, as the fishing view reports it: the float comes down in the water.
void counting_cast(VolumeTwo* v, const glm::vec3& at) {
    // Plays one cast without the fishing view by swapping the trip's callbacks. begin_cast() comes
    // first, then phase_changed() is called once with the phase at WAIT and once at RESULT, so
    // that the float is seen to come down before the cast ends.
    const VolumeTwo::TripHost saved = v->trip;
    int phase = int(Phase::WAIT);
    // Captured by reference, so the later change to RESULT is seen through the same callback. The
    // callback must therefore be gone before this function returns, which restoring `saved` sees
    // to.
    v->trip.phase = [&phase] { return phase; };
    v->trip.landing_point = [at] { return std::optional<glm::vec3>(at); };
    // A null value: the cast counts without a fish being landed.
    v->trip.landed_fish = [] { return json(); };
    v->begin_cast();
    v->phase_changed();
    phase = int(Phase::RESULT);
    v->phase_changed();
    v->trip = saved;
}

// What one step leaves for a later one. `course` does not own its node, which belongs to the world
// after add_child(); `water` is set at 5 s and read at 66 s; `save` is filled at 156 s and
// restored at 167 s.
struct Run {
    eng::Node* course = nullptr;
    json save;
    glm::vec3 water{0.0f};
};

void sail(VoyageWorld* w, Run& run, std::vector<glm::vec3> points) {
    // The former course goes before the next is added, so that two do not steer the same boat.
    if (run.course) run.course->queue_free();
    run.course = w->add_child(std::make_unique<CornCourse>(w, std::move(points), SPEED));
}

}  // namespace

VisitSteps corn_trip_visit(VoyageWorld* w) {
    // No world, no Volume Two or no helmsman gives an empty visit. The steps keep `w` and `v` as
    // plain pointers, so both must outlive them.
    VolumeTwo* v = w ? w->component<VolumeTwo>() : nullptr;
    if (!v || !v->helm) return {};
    // Shared, because the steps run after this function has returned; their copies keep the Run
    // alive.
    auto run = std::make_shared<Run>();
    VisitSteps steps = {
        {0.5,
         [w, v] {
             // Seeded, not played: the chapter is set to the one that unlocks Volume Two, and full
             // supplies and hull keep want or damage from upsetting the long trip.
             w->voyage.story["chapter"] = VolumeTwo::UNLOCK_CHAPTER;
             w->voyage.fuel = w->voyage.hunger = w->voyage.thirst = 100.0;
             w->voyage.hull = w->voyage.hull_max;
             if (eng::Node3D* lin = w->resident(VolumeTwo::LIN)) moor(w, lin->global_position() + glm::vec3(3.0f, 0.0f, 0.0f));
             v->open_talk(VolumeTwo::LIN);
             v->inquire();
             v->accept_order();
             if (auto* r = w->component<ConversationRouter>()) r->close_panel();
             report(w, "Lin's order taken");
         }},
        {2.0,
         [w, v] {
             moor(w, home_island::BERTH);
             v->open_talk(VolumeTwo::CORN);
             // Four lines on, the talk has reached the invitation, whose reply is pressed at 3.5
             // s. A change to the length of his talk changes this count.
             for (int i = 0; i < 4; ++i) v->next_line();
             report(w, "Corn's invitation");
         }},
        {3.5,
         [w, v] {
             press_talk(w, "各开一条船 · 一起去钓鱼");
             std::string meshes;
             list_meshes(v->helm->visual, meshes);
             std::printf("corn trip: his boat shows%s\n", meshes.c_str());
             report(w, "the trip starts with Corn");
         }},
        {5.0,
         [w, v, run] {
             if (v->story) v->story->close();
             if (auto* r = w->component<ConversationRouter>()) r->close_panel();
             const std::vector<glm::vec3> out = corn_course_out(w);
             // The route's last point is the order water, where the counted cast at 66 s lands.
             // back() needs a route of at least one point.
             run->water = out.back();
             sail(w, *run, out);
             report(w, "setting out");
         }},
        {64.0, [w] { w->begin_fishing(); report(w, "the player fishes in the order water"); }},
        {66.0, [w, v, run] { counting_cast(v, run->water); report(w, "a cast that counts"); }},
        {122.0, [w] { w->finish_fishing(true); report(w, "the player's line is in"); }},
        {124.0,
         [w, v] {
             // The page is opened again before each press, since press_book() finds a button only
             // while it is visible.
             show_volume_page(v, 2);
             press_book(v, "看老玉米试竿");
             report(w, "his trial cast, watched through");
         }},
        {143.0,
         [w, v] {
             show_volume_page(v, 2);
             press_book(v, "看老玉米试竿");
             report(w, "his trial cast again");
         }},
        {147.0,
         [w, v] {
             // The second showing began at 143 s, so at 147 s it has run for 4 s.
             if (v->companion) CornCompanionView(*v->companion).skip_button()->press();
             report(w, "skipped at 4 s");
         }},
        {156.0,
         [w, run] {
             // Taken before the course of 157 s, which leads hypot(40, 30) = 50 units further on,
             // so that loading has a visible move to undo.
             run->save = w->save().snapshot(w->ledger_world());
             report(w, "saved");
         }},
        {157.0, [w, run] { sail(w, *run, {w->boat_position(), w->boat_position() + glm::vec3(40.0f, 0.0f, -30.0f)}); }},
        {166.0, [w] { report(w, "sailed on after the save"); }},
        {167.0,
         [w, run] {
             // The course is dropped before the load, or it would go on steering the restored
             // boat. The pointer is cleared because sail() at 172 s would otherwise call
             // queue_free() on a node already gone.
             if (run->course) run->course->queue_free();
             run->course = nullptr;
             // A refused save is logged and the visit goes on from where the boat is.
             if (!w->save().restore(run->save, w->ledger_world())) eng::log_error("corn trip visit: the save is refused");
             w->update_camera(10.0);
             report(w, "loaded");
         }},
        {170.0, [w, v] { v->request_return(); report(w, "asking to go home"); }},
        {172.0,
         [w, v, run] {
             v->return_choice("leave");
             if (v->story) v->story->close();
             // The way out backwards, from the water's copy past the seam.
             const std::vector<glm::vec3> out = corn_course_out(w);
             // A way out of A, B, C becomes C, B, A and then the berth.
             std::vector<glm::vec3> home(out.rbegin(), out.rend());
             home.push_back(home_island::BERTH);
             sail(w, *run, home);
             report(w, "heading home");
         }},
        {236.0, [w, v] { v->perform_return_action(); report(w, "at the home berth"); }},
        {252.0, [w] { report(w, "waiting for him at the berth"); }},
        {262.0,
         [w, v] {
             // Asks for the farewell if the steps before have not already brought it up; its
             // button is pressed at 265 s.
             if (v->can_end() && !v->pages.farewell) v->perform_return_action();
             report(w, "the farewell");
         }},
        {265.0, [w, v] { press_book(v, "下回要一道，再问你"); report(w, "goodbye"); }},
        {268.0, [w] { report(w, "trip over"); }},
    };
    // Runs from 10 s to 256 s in sixes. These are appended behind the last step, so the list is
    // not in order of time, and some share a moment with another step, such as 64 s with the start
    // of fishing.
    for (double t = 10.0; t < 262.0; t += 6.0) steps.push_back({t, [w] { report(w, "under way"); }});
    // The first four fall within the showing begun at 124 s, the last three after the skip at 147
    // s.
    for (double t : {126.0, 132.0, 138.0, 141.0, 148.0, 151.0, 153.0}) steps.push_back({t, [w] { report(w, "the film"); }});
    return steps;
}

}  // namespace game
