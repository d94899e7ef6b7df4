// The residents of the live world stand at the trade controller's posts and answer the
// interaction key there.
#include <gtest/gtest.h>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/scene/node3d.h"
#include "live_voyage.h"
#include "trade/sea_trade.h"
#include "voyage/voyage_sea.h"
#include "world/home_island_node.h"
#include "world/world_residents.h"

namespace {

using game::World;

TEST(VoyageResidents, EachStandsAtItsPost) {
    live_voyage::LiveWorld live;
    World& w = *live.world;
    ASSERT_NE(w.component<game::SeaTrade>(), nullptr);
    ASSERT_EQ(w.component<game::SeaTrade>()->shop_nodes.size(), game::TradeCatalog::SHOPS.size());
    struct Case {
        int resident;
        const char* post;  // "" for the home dock
        const char* name;
    };
    for (const Case& c : {Case{0, "", "雾港岛民"}, Case{1, "Shop_town", "橘香街岛岛民"},
                          Case{2, "Shop_industry", "铁锚港岛民"},
                          Case{3, "Shop_transit", "青岬渡口岛民"},
                          Case{4, "Shop_reef", "珊瑚灯岛岛民"},
                          Case{5, "Shop_harbor", "FogDockResident"}}) {
        SCOPED_TRACE(c.name);
        eng::Node3D* r = w.resident(c.resident);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->name(), c.name);
        eng::Node* dock = *c.post ? w.component<game::SeaTrade>()->find_child(c.post, false)
                                  : static_cast<eng::Node*>(w.component<game::HomeIsland>()->dock);
        ASSERT_NE(dock, nullptr);
        auto* stand = dynamic_cast<eng::Node3D*>(dock->find_child(game::home_island::STAND_NAME, true));
        ASSERT_NE(stand, nullptr);
        EXPECT_LT(glm::distance(r->global_position(), stand->global_position()), 1e-3f);
    }
}

// The dock figure asked for is always the one standing under the resident now: one that is
// taken away is no longer answered (nor a freed one), and a new one is found.
TEST(VoyageResidents, TheDockFigureFollowsWhatStandsUnderTheResident) {
    live_voyage::LiveWorld live;
    World& w = *live.world;
    eng::Node3D* r = w.resident(2);
    ASSERT_NE(r, nullptr);
    game::DockResident* first = w.dock_resident(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), r);
    EXPECT_EQ(w.dock_resident(2), first) << "asked again";
    std::unique_ptr<eng::Node> taken = r->remove_child(first);
    EXPECT_EQ(w.dock_resident(2), nullptr) << "taken away, still alive";
    taken.reset();
    EXPECT_EQ(w.dock_resident(2), nullptr) << "freed";
    auto* second = r->add_child<game::DockResident>();
    EXPECT_EQ(w.dock_resident(2), second);
    EXPECT_NE(w.dock_resident(3), nullptr) << "the others keep theirs";
}

// The sea's encounters read the same answer (they wait while the boat is beside someone).
TEST(VoyageResidents, TheNearbyResidentIsTheOneAtThePost) {
    live_voyage::LiveWorld live;
    World& w = *live.world;
    const game::EncounterWorld& sea = live.world->sea();
    for (size_t i = 1; i < game::TradeCatalog::SHOPS.size(); ++i) {
        const auto& shop = game::TradeCatalog::SHOPS[i];
        SCOPED_TRACE(std::string(shop.id));
        // Off the post's approach, well within reach of the stand.
        live.place_boat(shop.approach);
        EXPECT_EQ(w.nearby_resident(), int(i));
        EXPECT_EQ(sea.nearby_resident(), int(i));
    }
    live.place_boat({0.0f, 0.0f, 330.0f});
    EXPECT_EQ(w.nearby_resident(), -1);
    EXPECT_EQ(sea.nearby_resident(), -1);
}

}  // namespace
