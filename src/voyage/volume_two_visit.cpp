/*
 * Builds a timed script that plays one order with Lin, from the first talk to the delivery. Each
 * entry pairs a time in seconds with an action, and the actions depend on what earlier ones left
 * behind: the chapter opens the topic, the topic fills the conversation panel, and a press needs
 * the button that the step before it brought up. Each action ends in report(), so the printed
 * lines show where the order stopped moving. The actions hold the bare world pointer, so the world
 * must outlive the list.
 */
#include "voyage/volume_two_visit.h"

#include <cstdio>
#include <string>

#include "data/fish_catalog.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/node3d.h"
#include "engine/ui/all.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "trade/trade_ledger.h"
#include "volume_two/volume_two.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

void report(VoyageWorld* w, const char* what) {
    VolumeTwo* v = w->component<VolumeTwo>();
    if (!v) return;
    // A hidden label can still hold an old message, so its text counts only while it is on show.
    const std::string event = w->hud.event_label && w->hud.event_label->is_visible() ? w->hud.event_label->text() : "";
    std::printf("volume %s: order %s scene %s page %d fish %d coins %lld | %s | event \"%s\"\n", what,
                v->order().c_str(), v->talking() ? v->dialogue.c_str() : "-", v->page,
                int(v->available_fish().size()), static_cast<long long>(w->ledger().coins()),
                v->order_text().c_str(), event.c_str());
    // Flushed at once, so the line is out before the next step runs.
    std::fflush(stdout);
}

// Presses the conversation's button with that text, as a click would.
void press(VoyageWorld* w, const char* text) {
    auto* router = w->component<ConversationRouter>();
    QuestPanel* p = router ? router->panel : nullptr;
    if (p)
        for (const auto& c : p->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == text) {
                b->press();
                // Leaves the loop straight after the press, because the button's handler may
                // replace the very children being walked.
                return;
            }
    // Reached with no router, no panel or no matching button. It only logs, so the later steps
    // still run and report.
    eng::log_error("volume visit: the conversation has no %s button", text);
}

void beside_lin(VoyageWorld* w) {
    eng::Node3D* lin = w->resident(VolumeTwo::LIN);
    if (!lin) return;
    const glm::vec3 p = lin->global_position();
    w->boat->set_position({p.x + 3.0f, 0.0f, p.z});
    // Stops the boat, so speed left from before does not carry it away from Lin.
    w->boat->velocity = glm::vec3(0.0f);
    w->boat->sync_transform();
    w->update_camera(10.0);
}

nlohmann::json anthias(double length) {
    // make_catch() takes an index into SPECIES, so the id is looked up first; an unknown id gives
    // an empty object.
    for (size_t i = 0; i < FishCatalog::SPECIES.size(); ++i)
        if (FishCatalog::SPECIES[i].id == "anthias") return FishCatalog::make_catch(int(i), length, 0.42);
    return nlohmann::json::object();
}

}  // namespace

std::vector<std::pair<double, std::function<void()>>> volume_two_visit(VoyageWorld* w) {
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
             w->interact_resident(VolumeTwo::LIN);
             if (auto* r = w->component<ConversationRouter>(); r && r->panel) {
                 // The titles are held in a list of their own, so the loop stays valid when
                 // choosing a topic changes the panel.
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
             // The two fish go straight into the hold without a cast: 38.5 and 36.0 are their
             // lengths, and both weigh 0.42.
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

}  // namespace game
