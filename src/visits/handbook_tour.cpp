/*
 * Builds a timed list of steps that drive the handbook through its own buttons and panel methods
 * and print the state they leave. The steps lean on one another: the hold is filled before the
 * codex opens, the card opened at 2.0 s is scrolled at 2.5 s and supplies the goal button at 3.0
 * s, and the codex toggled at 4.5 s carries the tank, gallery and rod steps after it. Shared state
 * lives in the world and its FishHandbook component, looked up when a step runs. Where the book or
 * a panel is absent the action is skipped, and the printed line shows the difference.
 */
#include "visits/handbook_tour.h"

#include <cstdio>

#include "codex/aquarium_view.h"
#include "codex/fish_advice.h"
#include "codex/fish_codex.h"
#include "codex/fish_handbook.h"
#include "data/fish_catalog.h"
#include "engine/ui/all.h"
#include "save/game_save.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

// Reads the state from the panels themselves, so a line reports what an action really led to.
// Without a handbook both panels print as hidden, and without an event label the event is an empty
// string. The flush puts the lines out before the step ends, so they keep their place beside other
// output.
void say(const char* what, VoyageWorld* w) {
    FishHandbook* book = w->component<FishHandbook>();
    FishCodex* codex = book ? book->codex_panel : nullptr;
    std::printf("handbook: %s · codex %s · card %s · chart %s · event \"%s\"\n", what,
                book && book->codex_visible() ? "shown" : "hidden",
                book && book->advice_visible() ? "shown" : "hidden", w->chart_open() ? "open" : "closed",
                w->hud.event_label ? w->hud.event_label->text().c_str() : "");
    if (codex && codex->count_line) std::printf("handbook:   count line \"%s\"\n", codex->count_line->text().c_str());
    std::fflush(stdout);
}

// Searches the whole subtree, not just direct children. A null root, an unknown name and a node of
// another type all give null, so callers need one check.
template <class T>
T* find(eng::Node* root, const std::string& name) {
    return root ? dynamic_cast<T*>(root->find_child(name, true)) : nullptr;
}

// Null until the handbook has a codex panel with an aquarium view inside it, which is why the tank
// steps test the result before use.
AquariumView* tank_of(VoyageWorld* w) {
    FishHandbook* book = w->component<FishHandbook>();
    return book && book->codex_panel ? find<AquariumView>(book->codex_panel, "AquariumView") : nullptr;
}

}  // namespace

// The steps capture the world as a plain pointer, so it has to outlive the returned list.
VisitSteps handbook_tour(VoyageWorld* w) {
    namespace FC = FishCatalog;
    return {
        {0.5, [w] {
             // A shiny silver too, so its card stands beside the normal one.
             w->set_fish_hold(nlohmann::json::array({FC::make_catch(FC::species_number("silver"), 32, 0.6),
                                                     FC::make_catch(FC::species_number("silver"), 30, 0.5, true),
                                                     FC::make_catch(FC::species_number("bream"), 41, 1.4)}));
             say("two species in the hold, one also shiny", w);
         }},
        {1.0, [w] {
             if (w->hud.codex_button) w->hud.codex_button->press();
             FishHandbook* book = w->component<FishHandbook>();
             // Counts what the codex has built rather than what the hold contains. A node named
             // Fish_* that is not an AquariumCell goes into neither number, so the two add up to
             // the cells found.
             int caught = 0, unknown = 0;
             if (book && book->codex_panel)
                 for (eng::Node* n : book->codex_panel->find_children("Fish_*"))
                     if (auto* cell = dynamic_cast<AquariumCell*>(n)) (cell->discovered ? caught : unknown)++;
             say("opened from the HUD button", w);
             std::printf("handbook:   cells caught %d, unknown %d\n", caught, unknown);
         }},
        {2.0, [w] {
             FishHandbook* book = w->component<FishHandbook>();
             // Pressing the cell is what asks for the advice card, so the bream must already have
             // its cell in the codex by now.
             if (auto* cell = find<AquariumCell>(book ? book->codex_panel : nullptr, "Fish_bream")) cell->press();
             say("advice card of a caught species", w);
             if (book && book->advice)
                 std::printf("handbook:   card \"%s\" · water \"%s\"\n", book->advice->heading->text().c_str(),
                             book->advice->water->text().c_str());
         }},
        {2.5, [w] {
             // Down the card to its conditions and the advised water.
             FishHandbook* book = w->component<FishHandbook>();
             if (auto* body = find<eng::ScrollContainer>(book ? book->advice : nullptr, "Body")) body->set_v_scroll(1000.0f);
             say("the card's conditions", w);
         }},
        {3.0, [w] {
             FishHandbook* book = w->component<FishHandbook>();
             // The marker and waypoint are read straight from the voyage after the press, so the
             // line shows what the button wrote there and not what the card displays.
             if (book && book->advice) book->advice->goal->press();
             const auto& m = w->voyage.habitat_marker;
             std::printf("handbook:   marker \"%s\" · waypoint (%.0f, %.0f) %s\n", m.value("area", std::string()).c_str(),
                         w->voyage.waypoint.x, w->voyage.waypoint.z, w->voyage.has_waypoint ? "set" : "none");
             say("water set as the goal", w);
         }},
        {4.5, [w] {
             // Order matters here: the chart is shut and the decorations are in the store before
             // the codex is toggled and its aquarium section chosen. The assignment goes through
             // the store's pointer and replaces the whole decor object, dropping earlier entries.
             w->set_chart_open(false);
             // The three decorations, as if bought from the merchant, to stand in the tank.
             if (FishHandbook* book = w->component<FishHandbook>(); book && book->host.store)
                 if (nlohmann::json* decor = book->host.store().decor)
                     *decor = {{"lantern", true}, {"coral", true}, {"arch", true}};
             // This is a toggle, not an open, so the result depends on the codex's state when the
             // step begins; a step added earlier that leaves it in another state reverses the
             // effect.
             if (FishHandbook* book = w->component<FishHandbook>()) {
                 book->toggle_codex();
                 if (book->codex_panel) book->codex_panel->select_section(2);
             }
             say("aquarium section", w);
         }},
        {5.5, [w] {
             if (AquariumView* v = tank_of(w)) {
                 // The mode button comes first, and the fish list is read after it, so the button
                 // taken is the first one the list holds in the new mode. An empty list gives a
                 // null cast and nothing is pressed.
                 v->mode_button->press();
                 if (auto* b = dynamic_cast<eng::Button*>(v->fish_list->children().empty() ? nullptr
                                                                                             : v->fish_list->children().front().get()))
                     b->press();
                 std::printf("handbook:   tank status \"%s\"\n", v->status->text().c_str());
             }
             say("a fish into the tank", w);
         }},
        {6.5, [w] {
             // First of two samples taken one second apart. Comparing position and frame count
             // with the line at 7.5 s tells whether the fish swims and the tank keeps drawing.
             if (AquariumView* v = tank_of(w); v && !v->swimmers.empty()) {
                 const glm::vec3 p = v->swimmers.front().model->position();
                 std::printf("handbook:   swimmer at (%.2f, %.2f, %.2f) · frames %d\n", p.x, p.y, p.z, v->frames_requested);
             }
         }},
        {7.5, [w] {
             if (AquariumView* v = tank_of(w); v && !v->swimmers.empty()) {
                 const glm::vec3 p = v->swimmers.front().model->position();
                 std::printf("handbook:   swimmer at (%.2f, %.2f, %.2f) · frames %d\n", p.x, p.y, p.z, v->frames_requested);
             }
         }},
        {8.5, [w] {
             if (FishHandbook* book = w->component<FishHandbook>(); book && book->codex_panel)
                 book->codex_panel->select_section(0);
             say("rod gallery", w);
         }},
        {9.5, [w] {
             if (FishHandbook* book = w->component<FishHandbook>(); book && book->codex_panel) book->codex_panel->open_rod(3);
             say("a rod's page", w);
         }},
        {10.5, [w] {
             if (FishHandbook* book = w->component<FishHandbook>()) book->open_history();
             say("trip history", w);
         }},
    };
}

}  // namespace game
