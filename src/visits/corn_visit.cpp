/*
 * Plays Old Corn's first order and then the closing dinner, one short step after another, by
 * pressing the replies and page buttons by label or name. reply() works the conversation panel and
 * press() the diary page, while fish, chapter and boat position are written straight into the
 * voyage where playing would take too long. Each press depends on the panel the step before it
 * left behind. A button that is missing or disabled is logged and the visit goes on, so the first
 * error in the log is the one to look at.
 */
#include "visits/corn_visit.h"

#include <cstdio>
#include <string>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/node3d.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

using json = nlohmann::json;

// Without an IslandStory nothing is printed.
void report(VoyageWorld* w, const char* what) {
    IslandStory* story = w->component<IslandStory>();
    if (!story) return;
    const json& s = w->voyage.story;
    // value() returns a copy, which this reference keeps alive to the end of the function. Before
    // the dinner has begun it is an empty object, so the line shows an empty phase and 0 fish.
    const json& dinner = s.value("dinner", json::object());
    std::string event = w->hud.event_label && w->hud.event_label->is_visible() ? w->hud.event_label->text() : "";
    std::printf("corn %s: node %s goal \"%s\" | order %s | dinner %s fish %d | chapter %d coins %lld | event \"%s\"\n",
                what, story->corn.node().c_str(), story->corn.goal().c_str(),
                w->voyage.island_quest.value("corn_step", "-").c_str(), dinner.value("phase", "").c_str(),
                int(dinner.value("fish", json::array()).size()), s.value("chapter", 0),
                static_cast<long long>(w->ledger().coins()), event.c_str());
    std::fflush(stdout);
}

// The height is set to 0 whatever `p` says, so a resident's position can be passed although he may
// stand above the water.
void place(VoyageWorld* w, const glm::vec3& p) {
    w->boat->set_position({p.x, 0.0f, p.z});
    w->boat->sync_transform();
    w->update_camera(10.0);
}

void near_corn(VoyageWorld* w) {
    // Three units beside him along x: with him at (10, 2, 5) the boat lies at (13, 0, 5). If he is
    // not there, the home berth serves instead.
    eng::Node3D* corn = w->resident(0);
    place(w, corn ? corn->global_position() + glm::vec3(3.0f, 0.0f, 0.0f) : home_island::BERTH);
}

// Presses the conversation's reply of that label, as a click would.
void reply(VoyageWorld* w, const std::string& label) {
    auto* router = w->component<ConversationRouter>();
    // Looks at the direct children of the panel's actions and wants the exact label. A disabled
    // match is passed over and ends in the same error as a missing one.
    if (router && router->panel)
        for (const auto& c : router->panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == label && !b->disabled()) {
                b->press();
                // Leaves the loop at once, because a press can rebuild the panel and replace the
                // children being walked.
                return;
            }
    eng::log_error("corn visit: the conversation has no reply %s", label);
}

// Presses the diary page's button or body row of that name.
void press(VoyageWorld* w, const char* name) {
    IslandStory* story = w->component<IslandStory>();
    eng::Button* b = nullptr;
    // The action row is searched before the body, and the first button found is kept. If both hold
    // the name, the one in the action row is used, even when it is disabled and so refused below.
    if (story)
        for (eng::Node* holder : {static_cast<eng::Node*>(story->panel->actions), static_cast<eng::Node*>(story->panel->content)})
            if (!b) b = dynamic_cast<eng::Button*>(holder->find_child(name, false));
    if (!b || b->disabled()) {
        eng::log_error("corn visit: the diary page has no %s button to press", name);
        return;
    }
    b->press();
}

// Index in the catalogue, as make_catch() takes it. An unknown id gives 0, which is also the index
// of the first species, so a misspelt id shows up as the wrong fish and not as an error.
int species(std::string_view id) {
    for (int i = 0; i < FishCatalog::SPECIES_COUNT; ++i)
        if (FishCatalog::SPECIES[size_t(i)].id == id) return i;
    return 0;
}

// The first species of that rarity in catalogue order, so asking twice gives the same fish; 0 if
// none has it.
int rarity(std::string_view r) {
    for (int i = 0; i < FishCatalog::SPECIES_COUNT; ++i)
        if (FishCatalog::SPECIES[size_t(i)].rarity == r) return i;
    return 0;
}

}  // namespace

VisitSteps corn_visit(VoyageWorld* w) {
    // The components are looked up when a step runs, not when the list is built. The steps use the
    // result unchecked, so the world must have both an IslandStory and a ConversationRouter.
    auto story = [w] { return w->component<IslandStory>(); };
    auto router = [w] { return w->component<ConversationRouter>(); };
    return {
        {0.5, [w] { report(w, "new voyage"); }},
        {1.0,
         [w, router] {
             near_corn(w);
             router()->open_panel(0);
             report(w, "talking to Old Corn");
         }},
        // The panel has faded in.
        {1.8, [w] { report(w, "Old Corn's welcome"); }},
        {2.5,
         [w] {
             reply(w, "我自己摸索");
             report(w, "the notebook offered");
         }},
        {3.5,
         [w] {
             reply(w, "收下笔记本");
             report(w, "the notebook handed over");
         }},
        {4.5,
         [w, router] {
             // The receipt is put away through its flag, with no button pressed. The flag alone
             // does not redraw anything here, so rebuild() follows to lay out the replies that 5.5
             // s needs.
             router()->panel->notebook_receipt = false;
             router()->panel->rebuild();
             report(w, "the bait joke");
         }},
        {5.5,
         [w] {
             reply(w, "说点正经的");
             report(w, "the first order offered");
         }},
        {6.5,
         [w] {
             reply(w, "接下这张鱼单");
             report(w, "the first order taken");
         }},
        {7.5,
         [w, router] {
             router()->close_panel();
             place(w, {-78.0f, 0.0f, 96.0f});
             // A silver fish kept at the order's water.
             w->voyage.hold.push_back(FishCatalog::make_catch(species("silver"), 32, 1));
             // The fish goes into the hold first, since the event is made from hold.back(). Adding
             // to the hold directly tells nobody, hence the event and the tracker's refresh.
             w->events.emit(FishSettled{w->voyage.hold.back(), true});
             if (auto* q = w->component<CommissionController>()) q->refresh_tracker();
             report(w, "a silver fish kept at its water");
         }},
        {8.5,
         [w, router, story] {
             near_corn(w);
             router()->open_panel(0);
             // The commission page opens first; his story's topic brings the order back.
             story()->corn.open();
             report(w, "back at Old Corn with the fish");
         }},
        {9.5,
         [w] {
             reply(w, "交付任务鱼");
             report(w, "the first order delivered");
         }},
        {10.5,
         [w, router, story] {
             router()->close_panel();
             // Seeded: the diary has reached its last chapter, accepted, at the home berth.
             json& s = w->voyage.story;
             // Written before story()->open(), so that the page is built from the seeded chapter.
             s["chapter"] = 7;
             s["accepted_chapter"] = 7;
             s["talked"]["harbor"] = true;
             place(w, home_island::BERTH);
             story()->open();
             report(w, "the last chapter's page");
         }},
        {11.5,
         [w] {
             press(w, "Dinner");
             report(w, "the dinner's invitations");
         }},
        {12.5,
         [w] {
             press(w, "Invite_awi");
             press(w, "Invite_mei");
             report(w, "two guests invited");
         }},
        {13.5,
         [w, story] {
             press(w, "Begin");
             // Four fish, the first and last of the same species because rarity() picks the same
             // one for both. They are added behind the page's back, so it has to be rebuilt to
             // list them.
             w->voyage.hold.push_back(FishCatalog::make_catch(rarity("常见"), 28, 1));
             w->voyage.hold.push_back(FishCatalog::make_catch(rarity("少见"), 40, 2));
             w->voyage.hold.push_back(FishCatalog::make_catch(rarity("稀有"), 55, 3));
             w->voyage.hold.push_back(FishCatalog::make_catch(rarity("常见"), 30, 1, true));
             story()->panel->rebuild();
             report(w, "the hold to choose from");
         }},
        {14.5,
         [w, story] {
             DinnerStory& d = story()->dinner;
             // Takes the first three in the hold. With nothing left over from the order these are
             // the 28, 40 and 55 catches, and the second common fish stays behind. The size check
             // keeps a shorter hold from being read past its end.
             for (size_t i = 0; i < 3 && i < w->voyage.hold.size(); ++i)
                 d.select_fish(w->voyage.hold[i]["uid"].get<std::string>(), true);
             report(w, "three fish ticked");
         }},
        {15.5,
         [w] {
             press(w, "Review");
             report(w, "the list under review");
         }},
        {16.5,
         [w] {
             // The confirmation goes before the delivery: press() does nothing but log when a
             // button is disabled.
             press(w, "ConfirmSpecial");
             press(w, "Deliver");
             report(w, "the fish handed over");
         }},
        {17.5,
         [w] {
             press(w, "SitDown");
             report(w, "at the table");
         }},
        {18.5,
         [w] {
             press(w, "NoTopic");
             report(w, "what comes next");
         }},
        {19.5,
         [w, story] {
             // Chosen on the dinner itself, so unlike its neighbours this step does not show that
             // the page offers a button for it.
             story()->dinner.choose_future("远处");
             report(w, "clearing up");
         }},
        {20.5,
         [w] {
             press(w, "NoteFish");
             report(w, "the dinner written down");
         }},
        {21.5,
         [w] {
             press(w, "Claim");
             report(w, "the chapter claimed");
         }},
        {22.5,
         [w, story] {
             story()->close();
             report(w, "end");
         }},
    };
}

}  // namespace game
