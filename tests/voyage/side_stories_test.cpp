// The residents' side stories in the live world: a story walked to its end through the
// farewell, Lin's fish order, the close and navigate actions, Mei's fallback, the history cap,
// and the keepsake tables at the shops.
#include <gtest/gtest.h>

#include "codex/voyage_log.h"
#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "engine/render/mesh.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/keepsake_displays.h"
#include "story/resident_stories.h"
#include "story/resident_story_catalog.h"
#include "story/side_story_summary.h"
#include "trade/npc_bonds.h"
#include "trade/trade_ledger.h"
#include "voyage/live_voyage.h"
#include "world/world_curve.h"
#include "world/world_residents.h"

namespace {

using json = nlohmann::json;
using game::ResidentStories;
namespace Cat = game::ResidentStoryCatalog;

struct Sides : live_voyage::LiveWorld {
    game::ConversationRouter* router = nullptr;
    game::QuestPanel* panel = nullptr;
    ResidentStories* sides = nullptr;
    Sides() {
        router = world->component<game::ConversationRouter>();
        sides = world->component<ResidentStories>();
        panel = router ? router->panel : nullptr;
        world->voyage.story["fishing_tutorial_seen"] = true;
    }
    void talk(int person, const std::string& route = "auto") {
        if (router->panel_open()) router->close_panel();
        eng::Node3D* r = world->resident(person);
        ASSERT_NE(r, nullptr);
        const glm::vec3 p = r->global_position();
        place_boat({p.x + 3.0f, 0.0f, p.z});
        ASSERT_EQ(world->nearby_resident(), person);
        ASSERT_EQ(router->open_panel(person, route), "");
    }
    json& s(const std::string& id) { return sides->state(id); }
    std::string node(const std::string& id) { return s(id)["node"].get<std::string>(); }
    // Plays the reply at `index` of the story's current node.
    void pick(const std::string& id, int index) { sides->choose(id, node(id), index); }
    bool has_action(const std::string& text) const {
        for (const auto& c : panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == text) return true;
        return false;
    }
    eng::Button* named(const std::string& name) const {
        return dynamic_cast<eng::Button*>(panel->find_child(name, true));
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) tree.advance(dt);
    }
    int bond(int person) { return game::NpcBonds::value(world->ledger(), person); }
    void put_anthias(bool shiny, double length = 24.0) {
        world->voyage.hold.push_back(
            game::FishCatalog::make_catch(game::FishCatalog::species_number("anthias"), length, 0.4, shiny));
    }
};

TEST(SideStories, AStoryEndsThroughFarewellAndNextVoyageWithFriendshipOnce) {
    Sides t;
    ASSERT_NE(t.sides, nullptr);
    t.talk(2);  // Copper's dock opens Copper's story by itself
    ASSERT_TRUE(t.sides->active);
    ASSERT_EQ(t.sides->selected, "copper");
    EXPECT_EQ(t.panel->page_kind(), "side");
    const int before = t.bond(2);
    // start → measure → memory → choice → A_prepare → A_sit → invitation
    for (const char* expected : {"measure", "memory", "choice"}) {
        t.pick("copper", 0);
        EXPECT_EQ(t.node("copper"), expected);
    }
    t.pick("copper", 0);
    EXPECT_EQ(t.s("copper")["branch"], "A");
    t.pick("copper", 0);
    t.pick("copper", 0);
    ASSERT_EQ(t.node("copper"), "invitation");
    EXPECT_EQ(t.sides->tracked_id(), "copper");
    t.pick("copper", 0);
    EXPECT_EQ(t.node("copper"), "farewell");
    EXPECT_FALSE(t.s("copper")["completed"].get<bool>());
    t.pick("copper", 0);
    EXPECT_EQ(t.node("copper"), "next_voyage");
    t.pick("copper", 0);
    EXPECT_EQ(t.node("copper"), "complete");
    EXPECT_TRUE(t.s("copper")["completed"].get<bool>());
    EXPECT_EQ(t.bond(2), before + ResidentStories::FRIENDSHIP_ON_COMPLETE);
    EXPECT_EQ(t.sides->tracked_id(), "");
    EXPECT_TRUE(t.has_action("返回日常话题"));
    // The trip log keeps the story's page and Copper says goodbye by it.
    auto* log = t.world->component<game::VoyageLog>();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->state()["album"].contains("story_copper"));
    EXPECT_EQ(log->state()["album"]["story_copper"]["title"], "老铜留的茶位");
    EXPECT_EQ(log->greeting(2), std::string(game::SideStorySummary::goodbye("copper")));
    // The completed story stays valid on disk and a stale button moves nothing.
    EXPECT_TRUE(Cat::valid(t.world->voyage.story["islanders"]));
    t.sides->choose("copper", "invitation", 0);
    EXPECT_EQ(t.bond(2), before + ResidentStories::FRIENDSHIP_ON_COMPLETE);
    // The history replays the nodes left, oldest first, and comes back to the live node.
    const size_t left = t.s("copper")["history"].size();
    EXPECT_EQ(left, 9u);
    t.sides->show_history(0);
    EXPECT_EQ(t.sides->replay, 0);
    EXPECT_EQ(t.panel->subtitle->text(), std::string(Cat::node("copper", "start").title));
    t.sides->show_history(int(left));  // out of range: ignored
    EXPECT_EQ(t.sides->replay, 0);
    t.sides->choose("copper", "complete", 0);  // no moves while replaying
    t.sides->show_history(-1);
    EXPECT_EQ(t.sides->replay, -1);
}

TEST(SideStories, CloseAndNavigateActionsLeaveTheConversation) {
    Sides t;
    // Copper leaving early: the conversation closes and the invitation opens with the reminder.
    json& c = t.s("copper");
    c["node"] = "C_prepare";
    c["branch"] = "C";
    t.talk(2);
    ASSERT_EQ(t.sides->selected, "copper");
    t.pick("copper", 1);
    EXPECT_EQ(t.node("copper"), "invitation");
    EXPECT_TRUE(c["facts"].value("left_early", false));
    EXPECT_FALSE(t.router->panel_open());
    EXPECT_NE(Cat::body("copper", c), std::string(Cat::node("copper", "invitation").body));

    // The post's visit is played at Copper: the player is sent there.
    t.s("post")["node"] = "source";
    t.talk(3);
    ASSERT_EQ(t.sides->selected, "post");
    t.pick("post", 0);
    EXPECT_EQ(t.node("post"), "visit");
    EXPECT_FALSE(t.router->panel_open());
    const glm::vec3 shop = game::World::map_position(game::TradeCatalog::SHOPS[2].approach);
    EXPECT_TRUE(t.world->voyage.has_waypoint);
    EXPECT_NEAR(t.world->voyage.waypoint.x, shop.x, 0.01f);
    EXPECT_NEAR(t.world->voyage.waypoint.z, shop.z, 0.01f);
    ASSERT_TRUE(t.router->pending_dialogue.has_value());
    EXPECT_EQ(t.router->pending_dialogue->resident, 2);
    EXPECT_EQ(Cat::resident("post", t.s("post")), 2);
    t.talk(2);  // the intent opens the post's story at Copper
    EXPECT_EQ(t.sides->selected, "post");
    t.pick("post", 0);
    EXPECT_TRUE(t.s("post")["facts"].value("visited", false));
    EXPECT_EQ(t.node("post"), "old_page");
}

TEST(SideStories, MeiCanHandTheWaitingPaintingOverAsArranged) {
    Sides t;
    json& m = t.s("mei");
    m["node"] = "transfer";
    m["branch"] = "B";
    t.talk(4, "ordinary");
    EXPECT_FALSE(t.sides->available("mei"));  // the transfer is played at the ferry
    EXPECT_TRUE(t.panel->has_topic(ResidentStories::MEI_FALLBACK_TOPIC));
    t.sides->fallback("mei");
    EXPECT_EQ(t.node("mei"), "receipt");
    EXPECT_FALSE(m["facts"].contains("carried"));
    EXPECT_TRUE(t.sides->active);
    EXPECT_TRUE(m["history"].empty());
}

TEST(SideStories, HistoryStopsAtItsCapButTheStoryMovesOn) {
    Sides t;
    json& c = t.s("copper");
    json memory = {{"node", "start"}, {"title", "x"}, {"body", "y"}};
    c["history"] = json::array();
    for (size_t i = 0; i < Cat::MAX_HISTORY; ++i) c["history"].push_back(memory);
    t.talk(2);
    t.pick("copper", 0);
    EXPECT_EQ(t.node("copper"), "measure");
    EXPECT_EQ(c["history"].size(), Cat::MAX_HISTORY);
    EXPECT_TRUE(Cat::valid(t.world->voyage.story["islanders"]));
}

TEST(SideStories, LinsOrderHoldsTheStoryAndAShinyFishNeedsTwoPresses) {
    Sides t;
    json& lin = t.s("lin");
    lin["node"] = "A_prepare";
    lin["branch"] = "A";
    t.talk(1);
    ASSERT_EQ(t.sides->selected, "lin");
    ASSERT_NE(t.named("AcceptOrder"), nullptr);
    t.named("AcceptOrder")->press();
    ASSERT_EQ(lin["order"], "accepted");
    const int price = lin["order_price"].get<int>();
    EXPECT_EQ(price, 60);
    // Replies only show the open-order message.
    t.pick("lin", 0);
    EXPECT_EQ(t.node("lin"), "A_prepare");
    EXPECT_EQ(t.panel->status, ResidentStories::ORDER_OPEN_TEXT);

    // The cast aims at the anthias until one is aboard.
    game::CastContext cast;
    const auto water = game::CommissionRules::spot(t.sides->request());
    ASSERT_TRUE(water.has_value());
    cast.point = water->rule.center;
    const int anthias = game::FishCatalog::species_number("anthias");
    const int aimed = t.sides->target_at(cast);
    EXPECT_TRUE(aimed == anthias || aimed == -1);  // -1 only if the cast's other keys miss
    t.put_anthias(true, 30.0);
    EXPECT_EQ(t.sides->target_at(cast), -1);

    // A shiny fish alone: the first press asks, the second delivers at the stored price.
    const int64_t coins = t.world->ledger().coins();
    const int bond = t.bond(1);
    t.sides->deliver_order();
    EXPECT_EQ(lin["order"], "accepted");
    EXPECT_FALSE(t.sides->order_confirmation.empty());
    EXPECT_EQ(t.world->voyage.hold.size(), 1u);
    t.sides->deliver_order();
    EXPECT_EQ(lin["order"], "delivered");
    EXPECT_TRUE(t.world->voyage.hold.empty());
    EXPECT_EQ(t.world->ledger().coins(), coins + price);
    EXPECT_EQ(t.bond(1), bond + ResidentStories::FRIENDSHIP_ON_ORDER);
    EXPECT_TRUE(Cat::valid(t.world->voyage.story["islanders"]));
    // The story goes on.
    t.pick("lin", 0);
    EXPECT_EQ(t.node("lin"), "A_taste");
}

TEST(SideStories, AnOrdinaryAnthiasIsDeliveredBeforeAShinyOneInOnePress) {
    Sides t;
    json& lin = t.s("lin");
    lin["node"] = "B_prepare";
    lin["branch"] = "B";
    t.talk(1);
    t.sides->accept_order();
    t.put_anthias(true);
    t.put_anthias(false);
    // While the order is open no gift takes an anthias.
    for (const json& f : game::NpcBonds::gift_fish(*t.world)) EXPECT_NE(f["species"], "anthias");
    t.world->voyage.hold.push_back(game::FishCatalog::make_catch(0, 20, 0.2));
    EXPECT_EQ(game::NpcBonds::gift_fish(*t.world).size(), 1u);
    t.world->voyage.hold.erase(t.world->voyage.hold.end() - 1);
    t.sides->deliver_order();
    EXPECT_EQ(lin["order"], "delivered");
    ASSERT_EQ(t.world->voyage.hold.size(), 1u);
    EXPECT_TRUE(t.world->voyage.hold[0]["shiny"].get<bool>());
    // Cancelling frees the replies; a cancelled order can be taken again.
    lin["order"] = "none";
    t.sides->accept_order();
    t.sides->cancel_order();
    EXPECT_EQ(lin["order"], "cancelled");
    EXPECT_EQ(lin["order_price"], 0);
    t.sides->accept_order();
    EXPECT_EQ(lin["order"], "accepted");
}

// --- keepsakes ------------------------------------------------------------------------------

struct Keep : Sides {
    game::ResidentKeepsakes* keep = nullptr;
    Keep() {
        keep = world->component<game::ResidentKeepsakes>();
        world->voyage.menu_active = false;
    }
    void finish(const std::string& id, const std::string& branch) {
        json& st = s(id);
        st["node"] = "complete";
        st["branch"] = branch;
        st["completed"] = true;
    }
    eng::Node3D* group(const std::string& id) {
        auto it = keep->displays.find(id);
        return it == keep->displays.end() ? nullptr : it->second.get();
    }
    int count(const std::string& id, const char* part) {
        eng::Node3D* g = group(id);
        int n = 0;
        if (g)
            for (const auto& c : g->children()) n += c->name().rfind(part, 0) == 0;
        return n;
    }
    void trips(int n) {
        json& records = world->voyage.story["voyage_log"]["records"];
        records = json::array();
        for (int i = 0; i < n; ++i) records.push_back(json::object());
    }
};

TEST(Keepsakes, TablesFollowTheBranchAndRebuildOnlyWhenTheirSignatureChanges) {
    Keep t;
    ASSERT_NE(t.keep, nullptr);
    t.finish("lin", "B");
    t.finish("mei", "C");
    t.frames(60, 1.0 / 60.0);  // one second: not yet
    EXPECT_EQ(t.group("lin"), nullptr);
    t.frames(75, 1.0 / 60.0);
    ASSERT_NE(t.group("lin"), nullptr);
    EXPECT_EQ(t.group("lin")->name(), "Remembered_lin");
    EXPECT_EQ(t.count("lin", "Cup"), 2);
    EXPECT_EQ(t.count("lin", "Block"), 3);  // the table only: no slim block on branch B
    EXPECT_EQ(t.count("mei", "Block"), 3 + 2 * 4);
    EXPECT_EQ(t.group("copper"), nullptr);  // not completed
    EXPECT_FLOAT_EQ(t.group("mei")->position().z, game::ResidentKeepsakes::PLACE_Z);
    // The table stands in the bent world, under the resident's shop.
    auto* curve = t.world->component<game::WorldCurve>();
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->is_world_node(t.group("lin")->children().front().get()));
    EXPECT_EQ(t.group("lin")->parent(), t.world->dock_resident(1)->post());

    const int builds = t.keep->builds;
    t.keep->refresh();
    EXPECT_EQ(t.keep->builds, builds);  // nothing changed
    t.trips(3);
    t.keep->refresh();  // the third trip moves Mei's paintings and adds Copper's cup (once done)
    EXPECT_EQ(t.keep->builds, builds + 2);
    t.frames(1);
    EXPECT_FLOAT_EQ(t.group("mei")->position().z, game::ResidentKeepsakes::LATER_MEI_Z);

    // Branch A gets the slim block; one board without a stroke for Mei on A.
    t.finish("lin", "A");
    t.finish("mei", "A");
    t.keep->refresh();
    t.frames(1);
    EXPECT_EQ(t.count("lin", "Block"), 4);
    EXPECT_EQ(t.count("mei", "Block"), 3 + 3);
    t.finish("mei", "B");
    t.keep->refresh();
    t.frames(1);
    EXPECT_EQ(t.count("mei", "Block"), 3 + 4);
}

TEST(Keepsakes, NothingIsBuiltWhileTheTitleMenuCoversTheWorld) {
    Keep t;
    t.world->voyage.menu_active = true;
    t.finish("awi", "A");
    t.frames(200, 1.0 / 60.0);
    EXPECT_EQ(t.group("awi"), nullptr);
    EXPECT_EQ(t.keep->builds, 0);
    t.world->voyage.menu_active = false;
    t.frames(150, 1.0 / 60.0);
    EXPECT_NE(t.group("awi"), nullptr);
}

// Stories finished in an older save, before the log kept their keepsakes, earn them at the
// log's next tick, titled by what each resident keeps; a branch without a result line gets the
// plain fallback.
TEST(SideStories, CompletedStoriesEarnTheirKeepsakesTitledByWhatTheResidentKeeps) {
    Sides t;
    auto* log = t.world->component<game::VoyageLog>();
    ASSERT_NE(log, nullptr);
    struct Case {
        const char* story;
        const char* branch;
        const char* title;
    };
    const Case cases[] = {
        {"lin", "A", "vu的饭桌"},       {"copper", "B", "老铜留的茶位"}, {"awi", "C", "阿苇的补网筐"},
        {"post", "", "阿轨的新路牌"},   {"mei", "A", "梅婆的展画"},
    };
    log->state()["album"] = json::object();
    t.s("mei")["completed"] = false;
    log->tick();
    EXPECT_FALSE(log->state()["album"].contains("story_mei")) << "an unfinished story keeps nothing";
    for (const Case& c : cases) {
        t.s(c.story)["completed"] = true;
        if (*c.branch) t.s(c.story)["branch"] = c.branch;
        else t.s(c.story).erase("branch");
    }
    log->tick();
    const json& album = log->state()["album"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        const json& entry = album.value("story_" + std::string(c.story), json());
        ASSERT_TRUE(entry.is_object());
        EXPECT_EQ(entry["title"], c.title);
        const std::string result(game::SideStorySummary::result(c.story, c.branch));
        EXPECT_EQ(entry["text"], *c.branch ? result : std::string(game::VoyageLog::MEMORY_FALLBACK));
        EXPECT_FALSE(entry["text"].get<std::string>().empty());
        EXPECT_EQ(entry["icon"], "notebook");
    }
    // Earned once: a second tick changes nothing.
    const json before = album;
    log->tick();
    EXPECT_EQ(log->state()["album"], before);

    // Lin remembers the meal made good before the branch she cooked.
    t.s("lin")["facts"]["next_meal"] = true;
    EXPECT_EQ(log->greeting(1), "vu：补上的那顿鱼吃得踏实，这下谁也不欠谁了。");
    t.s("lin")["facts"].erase("next_meal");
    EXPECT_EQ(log->greeting(1), "vu：那锅鱼汤的方子我抄在灶台边了，哪天路过，再来喝一碗。");
}

}  // namespace
