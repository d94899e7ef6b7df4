/*
 * Returns a timed script that plays the diary's opening chapters through the same buttons and
 * panels a player uses, printing one line of state at each step. Most page turns go through
 * press_step, which waits until the diary shows the button; the other steps move the boat, fill
 * the hold or call the story and trade components directly. The steps share the voyage and build
 * on one another: the letter must be accepted before its reply, and the fish must be aboard before
 * the sale. The world pointer is kept in the lambdas, so the world has to outlive the list.
 */
#include "visits/story_visit.h"

#include <cstdio>
#include <string>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/log.h"
#include "engine/scene/node3d.h"
#include "engine/ui/all.h"
#include "engine/physics/physics_nodes.h"
#include "quests/conversation_router.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

// Prints nothing when the world has no story. A hidden label or goal button is reported as empty
// text, so the line shows what a player could see, not what a widget still holds.
void report(VoyageWorld* w, const char* what) {
    IslandStory* story = w->component<IslandStory>();
    if (!story) return;
    const nlohmann::json& s = w->voyage.story;
    std::string event = w->hud.event_label && w->hud.event_label->is_visible() ? w->hud.event_label->text() : "";
    std::string goal = story->goal_button && story->goal_button->is_visible() && story->goal_caption
                           ? story->goal_caption->text()
                           : "";
    // The goal caption may span lines; a bar in place of each break keeps the report on a single
    // line.
    for (char& c : goal)
        if (c == '\n') c = '|';
    std::printf("story %s: chapter %d accepted %d caught %d sold %d coins %lld | journal \"%s\" | goal \"%s\" | "
                "event \"%s\"\n",
                what, s.value("chapter", 0), s.value("accepted_chapter", -1), s.value("caught", 0),
                s.value("sold", 0), static_cast<long long>(w->ledger().coins()),
                story->button ? story->button->text().c_str() : "", goal.c_str(), event.c_str());
    std::fflush(stdout);
}

// Takes x and z from the point and puts the boat at height 0. The transform is synced before the
// camera is updated, so the camera works from the new place.
void place(VoyageWorld* w, const glm::vec3& p) {
    w->boat->set_position({p.x, 0.0f, p.z});
    w->boat->sync_transform();
    w->update_camera(10.0);
}

// Looks among the direct children of the page's actions and gives null when there is no story, no
// panel or no such button.
eng::Button* book_button(VoyageWorld* w, const char* name) {
    IslandStory* story = w->component<IslandStory>();
    return story && story->panel ? dynamic_cast<eng::Button*>(story->panel->actions->find_child(name, false)) : nullptr;
}

// Presses the book's button of that name, as a click would.
void press(VoyageWorld* w, const char* name) {
    eng::Button* b = book_button(w, name);
    if (!b) {
        eng::log_error("story visit: the page has no %s button", name);
        return;
    }
    b->press();
}

// A press of the book's button at `at`, once it can be pressed, then a line of the story.
VisitStep press_step(VoyageWorld* w, double at, const char* name, const char* what) {
    // The lambdas and the step keep `name` and `what` as bare pointers, so pass string literals or
    // text that outlives the visit.
    return {at, [w, name, what] {
                press(w, name);
                report(w, what);
            },
            diary_button_shown(w, name), name};
}

}  // namespace

VisitSteps story_visit(VoyageWorld* w) {
    // Looked up each time a step runs, not when the list is built.
    auto story = [w] { return w->component<IslandStory>(); };
    return {
        {0.5, [w] { report(w, "new voyage"); }},
        {1.5,
         [w, story] {
             story()->button->press();
             report(w, "the first letter");
         }},
        // Pictures half-way through the cover and through a leaf.
        {1.8, [w] { report(w, "the cover opening"); }},
        {2.5,
         [w, story] {
             // The wish is set on the story first; the rebuild then redraws the page from it,
             // ready for the Claim step that follows.
             story()->set_intention(1);
             story()->panel->rebuild();
             report(w, "a wish chosen");
         }},
        press_step(w, 3.5, "Claim", "chapter 0 written"),
        {4.5,
         [w] {
             eng::Node3D* corn = w->resident(0);
             // Stands 3 units to the side of Corn's present position, or at the home berth when he
             // has no figure.
             place(w, corn ? corn->global_position() + glm::vec3(3.0f, 0.0f, 0.0f) : home_island::BERTH);
             if (auto* router = w->component<ConversationRouter>()) router->open_panel(0);
             report(w, "talking to Old Corn");
         }},
        {5.5,
         [w, story] {
             if (auto* router = w->component<ConversationRouter>()) router->close_panel();
             story()->open();
             report(w, "chapter 1 letter");
         }},
        press_step(w, 6.5, "Accept", "chapter 1 accepted"),
        press_step(w, 7.5, "Reply0", "chapter 1 written"),
        {7.62, [w] { report(w, "the leaf turning"); }},
        press_step(w, 8.0, "Continue", "the next chapter"),
        press_step(w, 8.5, "Accept", "chapter 2 accepted"),
        {9.5,
         [w, story] {
             story()->close();
             report(w, "back at sea");
         }},
        {10.5,
         [w] {
             // The catch goes into the hold before the event is sent, because the event is built
             // from the hold's last entry.
             w->voyage.hold.push_back(FishCatalog::make_catch(0, 30, 1));
             w->events.emit(FishSettled{w->voyage.hold.back(), true});
             report(w, "a fish kept");
         }},
        {11.5,
         [w, story] {
             // The boat is moved to the first shop's approach before the press, as this step
             // expects the goal button to open the shop there.
             place(w, TradeCatalog::SHOPS[0].approach);
             story()->goal_button->press();
             report(w, "the goal opens the shop");
         }},
        {12.5,
         [w] {
             // The amount is the hold's whole fish count at that moment, so all the fish are
             // offered, not just the one added by the script.
             if (auto* trade = w->component<SeaTrade>()) trade->sell("fish_count", w->voyage.fish_count());
             report(w, "the fish sold");
         }},
        {13.5,
         [w] {
             if (auto* trade = w->component<SeaTrade>()) trade->close_panel();
             report(w, "chapter 2 complete");
         }},
        {14.5,
         [w, story] {
             story()->goal_button->press();
             report(w, "the book offers the replies");
         }},
        press_step(w, 15.5, "Reply1", "chapter 2 written"),
        press_step(w, 16.0, "Continue", "on to chapter 3"),
        {16.5,
         [w, story] {
             story()->panel->browse_page(2);
             report(w, "chapter 2 remembered");
         }},
        {17.5,
         [w, story] {
             story()->panel->browse_page(3);
             report(w, "chapter 3 letter");
         }},
        {18.5,
         [w, story] {
             story()->close();
             report(w, "end");
         }},
    };
}

}  // namespace game
