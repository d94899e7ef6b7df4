/*
 * Plays Lin's side story as a timed list of steps, from her dock to the keepsake on her table, by
 * pressing the quest panel's own buttons. The steps share no variables: each finds the panel and
 * components again through the world, and a missing one is skipped. Progress lives in the story
 * state and the open page, so the order matters: a reply or delivery only finds its button on the
 * page the earlier steps led to. Each step ends by printing a line of story and page state, which
 * is how a run is judged.
 */
#include "visits/side_story_visit.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "data/fish_catalog.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/node3d.h"
#include "engine/ui/all.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/keepsake_displays.h"
#include "story/resident_stories.h"
#include "trade/npc_bonds.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

constexpr int LIN = 1;

// Null when the world has no router, and whatever the router's panel field holds otherwise, so
// callers check the result before using it.
QuestPanel* panel_of(VoyageWorld* w) {
    auto* talk = w->component<ConversationRouter>();
    return talk ? talk->panel : nullptr;
}

// Prints one line of state and changes nothing in the story. Without a ResidentStories component
// it prints nothing, while a missing panel only leaves the page and status texts empty.
void report(VoyageWorld* w, const char* what) {
    ResidentStories* sides = w->component<ResidentStories>();
    if (!sides) return;
    const nlohmann::json& s = sides->state("lin");
    QuestPanel* p = panel_of(w);
    std::string sub = p && p->subtitle ? p->subtitle->text() : "";
    std::string status = p ? p->status : "";
    // The c_str() pointers into temporary strings stay valid because temporaries live until the
    // end of the whole printf call. A key absent from the state prints its default, such as
    // "completed 0".
    std::printf("side story %s: node %s branch \"%s\" completed %d order %s history %zu bond %d coins %lld "
                "| page \"%s\" | status \"%s\"\n",
                what, s.value("node", "").c_str(), s.value("branch", "").c_str(), int(s.value("completed", false)),
                s.value("order", "").c_str(), s.contains("history") ? s["history"].size() : size_t(0),
                NpcBonds::value(w->ledger(), LIN), static_cast<long long>(w->ledger().coins()), sub.c_str(),
                status.c_str());
    // Flushed at once so the line is not left in the buffer when output goes to a file or pipe.
    std::fflush(stdout);
}

// Presses the conversation's button of that name, as a click would.
void press(VoyageWorld* w, const std::string& name) {
    press_named(panel_of(w), name, "side story visit", "the page");
}

// Presses "继续" until the page's last part shows.
void read_through(VoyageWorld* w) {
    // The panel and button are looked up afresh on each pass, so no pointer is kept across a
    // press. The limit of eight ends the loop even if the button never goes away.
    for (int i = 0; i < 8; ++i) {
        QuestPanel* p = panel_of(w);
        auto* next = p ? dynamic_cast<eng::Button*>(p->find_child("ContinueSegment", true)) : nullptr;
        if (!next) return;
        next->press();
    }
}

// Reads to the last part of the page before pressing. The index counts from 0, so reply(w, 1)
// presses "StoryReply1".
void reply(VoyageWorld* w, int index) {
    read_through(w);
    press(w, "StoryReply" + std::to_string(index));
}

// Moves the boat to `from` and turns the camera towards `target`. Only x and z count: the boat is
// put at height 0 and the heights of both points are ignored.
void look_at(VoyageWorld* w, const glm::vec3& target, const glm::vec3& from, double distance, double pitch) {
    w->boat->set_position({from.x, 0.0f, from.z});
    w->boat->velocity = glm::vec3(0.0f);
    w->boat->sync_transform();
    const glm::vec3 to = target - from;
    // Yaw 0 looks along -z. For the first step `to` is (-4, 0, -6), which gives atan2(4, 6), about
    // 0.59 radians.
    w->yaw = std::atan2(-to.x, -to.z);
    w->pitch = pitch;
    w->distance = distance;
    w->update_camera(10.0);
}

// Falls back to the world origin when the resident is not there, so the opening view still has a
// target.
glm::vec3 lin_position(VoyageWorld* w) {
    eng::Node3D* r = w->resident(LIN);
    return r ? r->global_position() : glm::vec3(0.0f);
}

}  // namespace

VisitSteps side_story_visit(VoyageWorld* w) {
    // These lookups and the steps capture by value because they run after this function has
    // returned. The world itself is held by pointer and must outlive the steps.
    auto talk = [w] { return w->component<ConversationRouter>(); };
    auto sides = [w] { return w->component<ResidentStories>(); };
    return {
        {0.5,
         [w] {
             const glm::vec3 lin = lin_position(w);
             look_at(w, lin, lin + glm::vec3(4.0f, 0.0f, 6.0f), 14.0, 0.3);
             report(w, "at Lin's dock");
         }},
        {1.5,
         [w, talk] {
             if (talk()) talk()->open_panel(LIN);
             report(w, "talking to Lin");
         }},
        {2.5,
         [w] {
             reply(w, 0);
             report(w, "the choice");
         }},
        {3.5,
         [w] {
             if (QuestPanel* p = panel_of(w)) {
                 // The setting stays on through the order and both delivery presses, until the
                 // tasting step turns it off.
                 p->details = true;
                 p->rebuild();
             }
             report(w, "the full dialogue");
         }},
        {4.5,
         [w] {
             read_through(w);
             report(w, "the sketch before the choice");
         }},
        {5.5,
         [w] {
             reply(w, 0);
             report(w, "branch A");
         }},
        {6.5,
         [w] {
             read_through(w);
             press(w, "AcceptOrder");
             // The fish goes straight into the hold with no fishing. It must be added before
             // set_fish_hold, which is handed the same list.
             w->voyage.hold.push_back(FishCatalog::make_catch(FishCatalog::species_number("anthias"), 28, 0.5, true));
             w->set_fish_hold(w->voyage.hold);
             report(w, "the order taken, a shiny anthias aboard");
         }},
        {7.5,
         [w] {
             reply(w, 0);
             report(w, "a reply while the order is open");
         }},
        {8.5,
         [w] {
             read_through(w);
             // Delivery is pressed in two separate steps, with a report after each, so the output
             // shows what the first press did before the second.
             press(w, "DeliverOrder");
             report(w, "first press");
         }},
        {9.5,
         [w] {
             read_through(w);
             press(w, "DeliverOrder");
             report(w, "second press");
         }},
        {10.5,
         [w] {
             if (QuestPanel* p = panel_of(w)) {
                 p->details = false;
                 p->rebuild();
             }
             reply(w, 0);
             report(w, "tasting");
         }},
        {11.5,
         [w] {
             reply(w, 1);
             report(w, "the table");
         }},
        {12.5,
         [w] {
             reply(w, 0);
             // The second reply acts on the page the first one leaves, with no report in between.
             reply(w, 0);
             report(w, "closing");
         }},
        {13.5,
         [w] {
             reply(w, 0);
             report(w, "farewell");
         }},
        {14.5,
         [w] {
             reply(w, 0);
             report(w, "complete");
         }},
        {15.5,
         [w, sides] {
             if (sides()) sides()->show_history(1);
             report(w, "history replayed");
         }},
        {16.5,
         [w] {
             read_through(w);
             report(w, "history read");
         }},
        {17.5,
         [w, talk] {
             if (talk()) talk()->close_panel();
             report(w, "the conversation closed");
         }},
        {20.5,
         [w] {
             auto* keepsakes = w->component<ResidentKeepsakes>();
             // The empty iterator only stands in when there is no component. The next line tests
             // the pointer first, so it is never compared or dereferenced.
             auto it = keepsakes ? keepsakes->displays.find("lin") : decltype(keepsakes->displays)::iterator{};
             eng::Node3D* table = keepsakes && it != keepsakes->displays.end() ? it->second.get() : nullptr;
             std::printf("keepsake: lin %s\n", table ? "on the table" : "missing");
             if (table) {
                 // From the water in front of the shop; the boat is hidden so it does not
                 // stand between the camera and the table.
                 const glm::vec3 at = table->global_position();
                 const glm::mat3 frame = table->global_transform().basis;
                 // The table's local z axis laid flat and scaled to length 1, so the 2.5 below is
                 // a true distance. The axis must not be vertical, since a zero vector cannot be
                 // normalized.
                 const glm::vec3 out = glm::normalize(glm::vec3(frame[2].x, 0.0f, frame[2].z));
                 look_at(w, at, at + out * 2.5f, 7.0, 0.3);
                 w->boat->set_visible(false);
             }
             report(w, "the keepsake");
         }},
        {22.5,
         [w] {
             auto* keepsakes = w->component<ResidentKeepsakes>();
             eng::Node3D* table = nullptr;
             if (keepsakes)
                 if (auto it = keepsakes->displays.find("lin"); it != keepsakes->displays.end()) table = it->second.get();
             if (table) {
                 const glm::vec3 at = table->global_position();
                 // Undoes the hiding done in the close view, under the same condition that the
                 // table exists.
                 w->boat->set_visible(true);
                 // The boat now sits about 74 units from the table, the length of (25, 70),
                 // against 2.5 in the close view.
                 look_at(w, at, at + glm::vec3(25.0f, 0.0f, 70.0f), 20.0, 0.2);
             }
             report(w, "the keepsake from far off");
         }},
    };
}

}  // namespace game
