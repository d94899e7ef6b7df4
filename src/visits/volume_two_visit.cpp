/*
 * Scripts two visits to the second volume: one takes Lin's order and delivers it through
 * conversation buttons, the other runs the trips that follow, mixing button presses with direct
 * calls on the volume. Both begin by setting the story's chapter to the unlocking one, then place
 * the boat by hand instead of sailing it. Steps lean on the state left by those before them, such
 * as an order accepted before fish are quoted, and each prints a line through report or
 * report_trip. In the trip visit, the two steps that close a trip wait until the volume says it
 * can end.
 */
#include "visits/volume_two_visit.h"

#include <cstdio>
#include <string>

#include "data/fish_catalog.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/node3d.h"
#include "engine/ui/all.h"
#include "data/home_island.h"
#include "fishing/fishing_session.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "trade/trade_ledger.h"
#include "volume_two/volume_two.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

void report(VoyageWorld* w, const char* what) {
    VolumeTwo* v = w->component<VolumeTwo>();
    if (!v) return;
    const std::string event = w->hud.event_label && w->hud.event_label->is_visible() ? w->hud.event_label->text() : "";
    std::printf("volume %s: order %s scene %s page %d fish %d coins %lld | %s | event \"%s\"\n", what,
                v->order().c_str(), v->talking() ? v->dialogue.c_str() : "-", v->page,
                int(v->available_fish().size()), static_cast<long long>(w->ledger().coins()),
                v->order_text().c_str(), event.c_str());
    std::fflush(stdout);
}

// Presses the conversation's button with that text, as a click would.
void press(VoyageWorld* w, const char* text) { press_conversation(w, text, "volume visit"); }

// Puts the boat 3 units beside Lin and takes away its speed, so it does not drift off before the
// next step. Without her figure the boat stays where it is.
void beside_lin(VoyageWorld* w) {
    eng::Node3D* lin = w->resident(VolumeTwo::LIN);
    if (!lin) return;
    const glm::vec3 p = lin->global_position();
    w->boat->set_position({p.x + 3.0f, 0.0f, p.z});
    w->boat->velocity = glm::vec3(0.0f);
    w->boat->sync_transform();
    w->update_camera(10.0);
}

nlohmann::json anthias(double length) {
    // The species is found by its id, so the catalogue may be reordered freely. Without an anthias
    // in it the result is an empty object.
    for (size_t i = 0; i < FishCatalog::SPECIES.size(); ++i)
        if (FishCatalog::SPECIES[i].id == "anthias") return FishCatalog::make_catch(int(i), length, 0.42);
    return nlohmann::json::object();
}

void report_trip(VoyageWorld* w, const char* what) {
    VolumeTwo* v = w->component<VolumeTwo>();
    if (!v) return;
    const nlohmann::json& st = v->state();
    const std::string event = w->hud.event_label && w->hud.event_label->is_visible() ? w->hud.event_label->text() : "";
    // The page's heading and category are read just while the diary is visible; otherwise the line
    // prints a dash. The return button and the notice likewise print as empty when hidden.
    const bool book = v->story && v->story->book_visible();
    std::printf("trip %s: order %s voyage %s casts %d corn %d | page %s | return \"%s\" | notice \"%s\" | event \"%s\"\n",
                what, v->order().c_str(), st.value("voyage", "").c_str(), st.value("casts", 0),
                int(st.value("companion", false)),
                book ? (v->story->panel->heading->text() + " / " + v->story->panel->category_label->text()).c_str() : "-",
                v->return_action && v->return_action->is_visible() ? v->return_action->text().c_str() : "",
                v->completion_notice && v->completion_notice->is_visible() ? v->notice_caption->text().c_str() : "",
                event.c_str());
    std::fflush(stdout);
}

// Uses the point's height as given, unlike beside_lin(), and stops the boat there.
void moor(VoyageWorld* w, const glm::vec3& at) {
    w->boat->set_position(at);
    w->boat->velocity = glm::vec3(0.0f);
    w->boat->sync_transform();
    w->update_camera(10.0);
}

// One cast as the fishing view reports it: the float comes down at `at` and waits, then the
// line comes back empty.
void cast_at(VoyageWorld* w, VolumeTwo* v, const glm::vec3& at) {
    // The whole set of trip callbacks is copied here and put back at the end. That matters because
    // the phase callback below refers to a local of this function and must not be left behind when
    // it returns.
    const VolumeTwo::TripHost saved = v->trip;
    int phase = int(Phase::WAIT);
    // Captured by reference, so the change to RESULT further down is what the volume reads at its
    // second phase_changed().
    v->trip.phase = [&phase] { return phase; };
    v->trip.landing_point = [at] { return std::optional<glm::vec3>(at); };
    // A null fish stands for a line that came back empty.
    v->trip.landed_fish = [] { return nlohmann::json(); };
    const bool was = w->fishing;
    w->fishing = true;
    // The cast is begun, then seen waiting with the float at `at`, then seen finished. The order
    // matters: the volume is told of the wait while the landing point is on offer, and of the
    // result afterwards.
    v->begin_cast();
    v->phase_changed();
    phase = int(Phase::RESULT);
    v->phase_changed();
    w->fishing = was;
    v->trip = saved;
}


}  // namespace

VisitSteps volume_two_visit(VoyageWorld* w) {
    return {
        {0.5,
         [w] {
             // The home dinner is behind the player: the second volume opens.
             w->voyage.story["chapter"] = VolumeTwo::UNLOCK_CHAPTER;
             beside_lin(w);
             report(w, "at Lin's street");
         }},
        {1.5,
         [w] {
             // Talking to Lin may offer several topics; the volume's own is picked by its title,
             // so its place in the list does not matter. If the title is absent nothing is chosen,
             // and the report shows it.
             w->interact_resident(VolumeTwo::LIN);
             if (auto* r = w->component<ConversationRouter>(); r && r->panel) {
                 const std::vector<std::string> topics = r->panel->topic_titles();
                 for (size_t i = 0; i < topics.size(); ++i)
                     if (topics[i] == "主线 · 这一趟算我的") r->panel->choose_topic(int(i));
             }
             report(w, "the volume's topic");
         }},
        {2.5, [w] { press(w, "继续"); report(w, "her second line"); }},
        {3.5, [w] { press(w, "继续"); report(w, "her question"); }},
        {4.5, [w] { press(w, "先说说这张单"); report(w, "the terms"); }},
        {5.5, [w] { press(w, "继续"); report(w, "the terms' second line"); }},
        {6.5, [w] { press(w, "接两条鱼单"); report(w, "order taken"); }},
        {7.5, [w] { press(w, "继续"); report(w, "the order paper"); }},
        {8.5, [w] { press(w, "标记准确水域"); report(w, "water marked"); }},
        {10.0,
         [w] {
             // Two fish are needed for the two-fish delivery pressed next. They go aboard before
             // the talk is opened, so the conversation starts with them in the hold.
             w->voyage.hold.push_back(anthias(38.5));
             w->voyage.hold.push_back(anthias(36.0));
             beside_lin(w);
             if (auto* v = w->component<VolumeTwo>()) v->open_talk(VolumeTwo::LIN);
             report(w, "back with two anthias");
         }},
        {11.5, [w] { press(w, "两条交付预览"); report(w, "the quote"); }},
        {13.0, [w] { press(w, "确认成交"); report(w, "delivered"); }},
    };
}

VisitSteps trip_visit(VoyageWorld* w) {
    // Fetched once and kept by the steps, so the component must live as long as the list. A world
    // without the volume gives an empty visit.
    VolumeTwo* v = w->component<VolumeTwo>();
    if (!v) return {};
    VisitSteps steps = {
        {0.5,
         [w, v] {
             w->voyage.story["chapter"] = VolumeTwo::UNLOCK_CHAPTER;
             beside_lin(w);
             // The order is asked about and taken in one step. The talk is then opened a second
             // time, now with a fish in the hold, and one fish is quoted.
             v->open_talk(VolumeTwo::LIN);
             v->inquire();
             v->accept_order();
             w->voyage.hold.push_back(anthias(34.5));
             v->open_talk(VolumeTwo::LIN);
             v->quote(1);
             report_trip(w, "the quote");
         }},
        {1.5, [w, v] { v->deliver(); report_trip(w, "delivered"); }},
        {3.0,
         [w, v] {
             if (auto* r = w->component<ConversationRouter>()) r->close_panel();
             moor(w, home_island::BERTH);
             v->open_talk(VolumeTwo::CORN);
             // Four lines are passed to bring Corn's talk to his invitation, whose button the next
             // step presses by its text.
             for (int i = 0; i < 4; ++i) v->next_line();
             report_trip(w, "Corn's invitation");
         }},
        {4.5, [w] { press(w, "各开一条船 · 一起去钓鱼"); report_trip(w, "Corn comes along"); }},
        {6.0, [w, v] { show_volume_page(v, 1); report_trip(w, "the second page with Corn"); }},
        {7.5,
         [w, v] {
             // The diary closed, so the world runs on while Corn brings his boat in.
             if (v->story) v->story->close();
             v->perform_return_action();
             report_trip(w, "ending at the berth");
         }},
        {9.0,
         [w, v] {
             // Goodbye at the berth: his boat is put away and the trip closed.
             v->disembark("到时再问");
             report_trip(w, "Corn's trip closed");
         },
         [v] { return v->can_end(); }, "Corn's boat berthed beside the player"},
        {10.5, [w, v] { show_volume_page(v, 1); report_trip(w, "the second page again"); }},
        {12.0,
         [w, v] {
             if (v->story) v->story->close();
             v->start_trip(false);
             report_trip(w, "solo trip");
         }},
        {13.5,
         [w, v] {
             // The boat lies 14 units from the centre of the order's water, and the next cast sets
             // the float down at the centre itself.
             if (const auto water = v->order_water()) moor(w, water->center + glm::vec3(0.0f, 0.0f, 14.0f));
             report_trip(w, "at the order water");
         }},
        {15.0,
         [w, v] {
             if (const auto water = v->order_water()) cast_at(w, v, water->center);
             report_trip(w, "a counting cast");
         }},
        {16.5, [w, v] { show_volume_page(v, 2); report_trip(w, "the third page"); }},
        {18.0,
         [w, v] {
             if (v->story) v->story->close();
             v->request_return();
             report_trip(w, "heading home");
         }},
        {19.5, [w] { moor(w, home_island::BERTH + glm::vec3(14.0f, 0.0f, 10.0f)); report_trip(w, "near home"); }},
        {21.0, [w] { moor(w, home_island::BERTH); report_trip(w, "at the berth"); }},
        {22.5,
         [w, v] {
             if (v->return_action) v->return_action->press();
             report_trip(w, "trip closed");
         },
         [v] { return v->can_end(); }, "the solo trip ready to close at the berth"},
        {24.0,
         [w, v] {
             // The receipt is reached through the notice when it is showing, and opened directly
             // when it is not.
             if (v->completion_notice && v->completion_notice->is_visible()) v->completion_notice->press();
             else v->open_receipt();
             report_trip(w, "the receipt");
         }},
    };
    // Pages 0 to 5 come at 25.5, 26.8 and so on up to 32.0 seconds.
    for (int i = 0; i < 6; ++i)
        steps.push_back({25.5 + 1.3 * i, [w, v, i] {
                             show_volume_page(v, i);
                             report_trip(w, "diary page");
                         }});
    // A second picture of each step once its panels have been laid out.
    const size_t n = steps.size();
    for (size_t i = 0; i < n; ++i) steps.push_back({steps[i].at + 0.6, [w] { report_trip(w, "shown"); }});
    return steps;
}

void show_volume_page(VolumeTwo* v, int index) {
    // The diary is opened first if need be, and a leaf still turning is cancelled before the page
    // is chosen. The rebuild comes last because it draws from the selection and flags set above
    // it.
    if (!v->story || !v->story->panel) return;
    if (!v->story->book_visible()) v->open_journal();
    StoryBook* book = v->story->panel;
    book->cancel_page_turn();
    v->pages.selected = index;
    book->section = 0;
    book->volume_page = true;
    book->rebuild();
}

}  // namespace game
