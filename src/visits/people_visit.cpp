/*
 * Builds a timed list that presses the diary's named buttons and prints what its people section
 * shows. Up to 4.3 s the voyage stays as it was given; at 5.0 s later_voyage rewrites two
 * residents' stories in the voyage record, and the remaining steps read those. A press is reported
 * in its own step, and several are reported again under a second later, which separates the
 * immediate effect from the settled page. Steps depend on the selection left by the one before.
 */
#include "visits/people_visit.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "story/island_story.h"
#include "story/resident_stories.h"
#include "story/resident_story_catalog.h"
#include "story/story_book.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

using json = nlohmann::json;
namespace Cat = ResidentStoryCatalog;

// Null when the world has no IslandStory; otherwise whatever panel the story holds.
StoryBook* book_of(VoyageWorld* w) {
    IslandStory* story = w->component<IslandStory>();
    return story ? story->panel : nullptr;
}

// Prints nothing at all without a book. The buttons are gathered depth first from the action area,
// so nested ones are included in tree order, as in "[A][B]". The walker is a std::function because
// a lambda has no name of its own to call itself by.
void report(VoyageWorld* w, const char* what) {
    StoryBook* book = book_of(w);
    if (!book) return;
    std::string buttons;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        for (const auto& c : n->children()) {
            if (auto* b = dynamic_cast<eng::Button*>(c.get())) buttons += "[" + b->text() + "]";
            walk(c.get());
        }
    };
    walk(book->actions);
    std::printf(
        "people %s: shown %d section %d person %s | %s | %s | \"%s\" | buttons %s | waypoint %d\n",
        what, int(book->is_visible()), book->section, book->side_pages.selected.c_str(),
        book->balance->text().c_str(), book->category_label->text().c_str(),
        book->heading->text().c_str(), buttons.c_str(), int(w->voyage.has_waypoint));
    std::fflush(stdout);
}

// Presses a button of the book by its name, as a click would.
void press(VoyageWorld* w, const std::string& name) {
    press_named(book_of(w), name, "people visit", "the book");
}

// One step of a story as the conversation would have written it into the read record.
json read_step(const std::string& id, const std::string& node) {
    // Title and body are copied into strings, so the record does not depend on the catalogue's
    // text.
    const SideStoryNode& n = Cat::node(id, node);
    return json{{"node", node}, {"title", std::string(n.title)}, {"body", std::string(n.body)}};
}

// A voyage further on: Lin's story under way with her fish order taken, Copper's finished.
void later_voyage(VoyageWorld* w) {
    ResidentStories* sides = w->component<ResidentStories>();
    if (!sides) return;
    // A reference, so the edits below change the resident's stored state itself and not a copy.
    json& lin = sides->state("lin");
    lin["node"] = "A_prepare";
    lin["branch"] = "A";
    lin["order"] = "accepted";
    lin["order_price"] = sides->order_reward();
    lin["history"] = json::array();
    // Takes nodes in catalogue order, skips those without a body and stops at the current one, so
    // the record never includes the step Lin is on. With four such nodes ahead of A_prepare, the
    // first three are kept.
    for (const auto& n : Cat::story("lin").nodes) {
        if (n.id == "A_prepare") break;
        if (!n.body.empty() && lin["history"].size() < 3)
            lin["history"].push_back(read_step("lin", std::string(n.id)));
    }
    json& copper = sides->state("copper");
    copper["node"] = "complete";
    copper["branch"] = "A";
    copper["completed"] = true;
    copper["history"] = json::array();
    // No stopping node is needed for a finished story; the limit of two alone bounds the record.
    for (const auto& n : Cat::story("copper").nodes)
        if (!n.body.empty() && copper["history"].size() < 2)
            copper["history"].push_back(read_step("copper", std::string(n.id)));
    // Checked after both stories are written, as the validator takes all islanders together. A
    // failure is logged and the visit goes on.
    if (!Cat::valid(w->voyage.story["islanders"]))
        eng::log_error("people visit: the later voyage's stories do not validate");
}

}  // namespace

VisitSteps people_visit(VoyageWorld* w) {
    auto story = [w] { return w->component<IslandStory>(); };
    return {
        {0.5, [w] { report(w, "new voyage"); }},
        {1.0,
         [w, story] {
             if (story() && story()->button) story()->button->press();
             report(w, "the diary opened");
         }},
        {2.2,
         [w] {
             press(w, "PeopleBookmark");
             report(w, "the people's bookmark");
         }},
        {3.0, [w] { report(w, "Old Corn on a new voyage"); }},
        {3.5,
         [w] {
             press(w, "Person_awi");
             report(w, "the net-mender chosen");
         }},
        {4.3, [w] { report(w, "the net-mender"); }},
        {5.0,
         [w] {
             // The record changes before the press, so Lin's page is built from the later voyage.
             later_voyage(w);
             press(w, "Person_lin");
             report(w, "Lin chosen on the later voyage");
         }},
        {5.8, [w] { report(w, "Lin's order"); }},
        {6.5,
         [w] {
             press(w, "ReadRecord");
             report(w, "Lin's read record");
         }},
        {7.5,
         [w] {
             press(w, "Person_copper");
             report(w, "Copper chosen");
         }},
        {8.3, [w] { report(w, "Copper's memory"); }},
        {9.0,
         [w] {
             press(w, "PeopleDirectoryToggle");
             report(w, "the directory folded");
         }},
        {10.0,
         [w] {
             // The second press of the same toggle undoes the fold from 9.0 s, bringing the
             // directory back before a person is chosen from it.
             press(w, "PeopleDirectoryToggle");
             press(w, "Person_lin");
             report(w, "back to Lin");
         }},
        {11.0,
         [w] {
             // Relies on Lin being the selected person and on her order standing as accepted from
             // 5.0 s. The waypoint flag in the printed line tells whether a mark was set.
             press(w, "TrackOrder");
             report(w, "looking for the fish");
         }},
        {12.5, [w] { report(w, "at sea with the order's water marked"); }},
    };
}

}  // namespace game
