/*
 * Walks through the on-screen help a new player meets: the marker leading to Old Corn, the paged
 * interface guide, the help card after a collision and his illustrated lesson. Steps that change
 * something alternate with report(), which prints the state of the guides a moment later, when
 * they have had time to update. The boat starts out on the water for the marker and goes back to
 * the spawn point at 9 s for the lesson. From there the steps build on one another, since the
 * later ones search the conversation panel opened then.
 */
#include "visits/guides_visit.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "guidance/action_help.h"
#include "guidance/interface_guide.h"
#include "guidance/voyage_guides.h"
#include "engine/physics/physics_nodes.h"
#include "quests/conversation_router.h"
#include "quests/next_step_guide.h"
#include "quests/quest_panel.h"
#include "voyage/voyage_world.h"
#include "world/boat_collision.h"

namespace game {

namespace {

// Either component may be absent; its part of the line is then left out, and a closed guide adds
// nothing.
void report(VoyageWorld* w, const char* what) {
    const VoyageGuides* g = w->component<VoyageGuides>();
    const InterfaceGuide* ui = w->component<InterfaceGuide>();
    std::string line;
    if (g) {
        line += g->novice_target->is_visible()
                    ? std::string("target \"") + g->novice_target->heading + "\" " + (g->novice_target->edge ? "edge" : "on screen")
                    : std::string("target hidden");
        line += g->tutorial_entry->is_visible() ? "  entry shown" : "  entry hidden";
        line += g->tip->is_visible() ? "  tip shown" : "  tip hidden";
        line += g->action_help->is_visible() ? "  help card " + g->action_help->context : "  no help card";
    }
    // Pages count from 0 inside and from 1 in the log, so show_page(6) is reported as page 7.
    if (ui && ui->active)
        line += std::string("  guide page ") + std::to_string(ui->page + 1) + (ui->highlight->is_visible() ? " ringed" : " no ring");
    std::printf("%s: %s\n", what, line.c_str());
    std::fflush(stdout);
}

// Turns the camera so that Old Corn is ahead (`away`: behind the camera).
void look_at_corn(VoyageWorld* w, bool away) {
    eng::Node3D* corn = w->resident(0);
    // Without him the camera keeps its direction.
    if (!corn) return;
    const glm::vec3 to = corn->global_position() - w->boat_position();
    // Yaw 0 looks along -z, so this faces him; adding half a turn puts him straight behind, which
    // should send the marker to the edge.
    w->yaw = std::atan2(-to.x, -to.z) + (away ? 3.14159265f : 0.0f);
    w->pitch = 0.42;
    w->distance = 30.0;
    w->update_camera(10.0);
}

}  // namespace

VisitSteps guides_visit(VoyageWorld* w) {
    // Looked up afresh in each step that uses it, and checked there, so a world without the guide
    // still runs the rest.
    auto guide = [w] { return w->component<InterfaceGuide>(); };
    return {
        {0.3, [w] {
             // Out on the water, too far for the book beside Old Corn.
             w->boat->set_position(glm::vec3(-70.0f, 0.0f, 128.0f));
             w->boat->velocity = glm::vec3(0.0f);
             w->boat->sync_transform();
         }},
        {0.6, [w] { look_at_corn(w, false); }},
        {1.2, [w] { report(w, "Old Corn ahead"); }},
        {1.6, [w] { look_at_corn(w, true); }},
        {2.2, [w] { report(w, "Old Corn behind"); }},
        {2.6, [w, guide] {
             // open() can refuse, and the pages asked for afterwards would then show nothing, so
             // its answer is printed.
             if (InterfaceGuide* g = guide()) std::printf("guide opens: %s\n", g->open() ? "yes" : "refused");
         }},
        {3.0, [w] { report(w, "interface guide"); }},
        {3.4, [guide] { if (InterfaceGuide* g = guide()) g->show_page(1); }},
        {3.8, [w] { report(w, "interface guide"); }},
        {4.2, [guide] { if (InterfaceGuide* g = guide()) g->show_page(6); }},
        {4.6, [w] { report(w, "interface guide"); }},
        {5.0, [guide] { if (InterfaceGuide* g = guide()) g->show_page(9); }},
        {5.4, [w] { report(w, "interface guide"); }},
        {5.8, [guide] { if (InterfaceGuide* g = guide()) g->show_page(12); }},
        {6.2, [w] { report(w, "interface guide"); }},
        {6.6, [guide] { if (InterfaceGuide* g = guide()) g->advance(); }},
        {7.0, [w] { report(w, "guide closed"); }},
        {7.4, [w] {
             // A hit at 6 m/s into the dock, through the collision's own damage.
             if (ImpactHandler* impact = w->component<ImpactHandler>()) impact->apply_damage(*w, 6.0);
         }},
        {8.0, [w] { report(w, "after a collision"); }},
        {9.0, [w] {
             // Back from the open water before the talk is opened, with the motion left by the
             // earlier steps cleared.
             w->boat->set_position(World::SPAWN);
             w->boat->velocity = glm::vec3(0.0f);
             w->boat->sync_transform();
             look_at_corn(w, false);
             if (auto* talk = w->component<ConversationRouter>()) {
                 talk->open_panel(0);
                 talk->open_tutorial();
                 // Three turns from the first page lead to the fourth, the one that 11.5 s names
                 // in its line and searches for the demo.
                 for (int i = 0; i < 3; ++i) talk->turn_tutorial(1);
             }
         }},
        {11.5, [w] {
             const auto* talk = w->component<ConversationRouter>();
             // Searched through the whole panel, as the demo sits somewhere inside the page. A
             // missing panel and a missing demo both print "missing".
             auto* demo = talk && talk->panel ? dynamic_cast<eng::Control*>(talk->panel->find_child("MechanicDemo", true))
                                              : nullptr;
             // Scrolled into view, or the demo could be playing below the visible part of the
             // page.
             if (demo && talk->panel->scroll) talk->panel->scroll->ensure_control_visible(demo);
             std::printf("lesson page 4: demo %s\n", demo ? "plays" : "missing");
             std::fflush(stdout);
         }},
        {15.5, [w] { report(w, "demo at rest"); }},
        {16.0, [w] {
             // The full page text behind Old Corn's short lesson.
             const auto* talk = w->component<ConversationRouter>();
             QuestPanel* p = talk ? talk->panel : nullptr;
             // Nothing is logged when the button is not found, so the report at 16.6 s does not
             // prove that the full page opened.
             if (p)
                 for (const auto& c : p->actions->children())
                     if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == "详细说明") {
                         b->press();
                         // Stops after the press, which can replace the very children this loop is
                         // walking.
                         break;
                     }
         }},
        {16.6, [w] { report(w, "the full lesson page"); }},
    };
}

}  // namespace game
