// The second volume in the live world: Lin's order from the first question through the quote,
// the delivery and the cancellation, the order water on the chart, and the words and paper the
// player reads on the way.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "data/fish_catalog.h"
#include "engine/ui/all.h"
#include "engine/ui/font.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/island_story.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "volume_two/volume_receipt.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_state.h"
#include "volume_two/volume_two_texts.h"
#include "voyage/live_voyage.h"

namespace {

using game::VolumeTwo;
using json = nlohmann::json;

// Looks the species up by its id, so the tests don't depend on its place in the catalogue. The -1
// for a missing id is not checked by the caller; fish() hands the result straight to make_catch.
int anthias() {
    for (size_t i = 0; i < game::FishCatalog::SPECIES.size(); ++i)
        if (game::FishCatalog::SPECIES[i].id == "anthias") return int(i);
    return -1;
}

// A live world with the chapter set to 8, the first at which the order is offered, so a test about
// the locked state has to lower it again. The component pointers are fetched once here, and panel
// stays null when there is no router.
struct Volume : live_voyage::LiveWorld {
    VolumeTwo* v = nullptr;
    game::ConversationRouter* router = nullptr;
    game::QuestPanel* panel = nullptr;
    Volume() {
        v = world->component<VolumeTwo>();
        router = world->component<game::ConversationRouter>();
        panel = router ? router->panel : nullptr;
        world->voyage.story["chapter"] = 8;
    }
    // The third argument is the same for every catch, so fish made here differ only in length and
    // in being shiny.
    json fish(double length, bool shiny = false) {
        return game::FishCatalog::make_catch(anthias(), length, 0.4, shiny);
    }
    // Puts the boat 3 units along x from where the resident stands now, then checks that this
    // counts as near. A failed ASSERT returns from this helper only; the calling test runs on.
    void at_lin() {
        eng::Node3D* r = world->resident(VolumeTwo::LIN);
        ASSERT_NE(r, nullptr);
        const glm::vec3 p = r->global_position();
        place_boat({p.x + 3.0f, 0.0f, p.z});
        ASSERT_TRUE(v->near_lin());
    }
    void talk_to_lin() {
        at_lin();
        v->open_talk(VolumeTwo::LIN);
        ASSERT_TRUE(v->talking());
    }
    // Lists the visible buttons among the direct children of the action box, in child order.
    // Comparing the result with a vector therefore checks the order and that there is no extra
    // choice, not just that a label is present.
    std::vector<std::string> buttons() const {
        std::vector<std::string> out;
        for (const auto& c : panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->is_visible()) out.push_back(b->text());
        return out;
    }
    // Matches on the text alone and, unlike buttons(), also finds a hidden button. Null when no
    // child carries the text.
    eng::Button* button(const std::string& text) const {
        for (const auto& c : panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == text) return b;
        return nullptr;
    }
    void press(const std::string& text) {
        eng::Button* b = button(text);
        ASSERT_NE(b, nullptr) << text;
        b->press();
    }
    // Looks the button up again before each press and stops when it is gone. The limit of 8 keeps
    // a page that never runs out from hanging the test.
    void read_to_end() {
        for (int i = 0; i < 8 && button("继续"); ++i) press("继续");
    }
    // Null when the page shows no sheet, so tests assert on it before reading the title.
    game::VolumeReceipt* paper() const {
        for (const auto& c : panel->content->children())
            if (auto* r = dynamic_cast<game::VolumeReceipt*>(c.get())) return r;
        return nullptr;
    }
    std::string order() const { return v->order(); }
};

// Writes a settled order straight into the state instead of playing through the talk, since only
// the sheet's geometry matters here.
TEST(VolumeReceiptPaper, TheStampsFrameSitsOnTheStampOnAScaledPage) {
    Volume t;
    json& v = t.v->state();
    v["order"] = "two";
    v["receipt"] = json::array({t.fish(40.0), t.fish(32.0)});
    v["paid"] = 250;
    // A phone held upright shrinks the book, and the sheet with it.
    for (const float scale : {1.0f, 0.56f}) {
        SCOPED_TRACE(scale);
        auto* page = t.world->hud.root->add_child<eng::Control>("ScaledPage");
        page->set_position({120.0f, 60.0f});
        page->set_scale(eng::Vec2(scale));
        auto* sheet = page->add_child<game::VolumeReceipt>();
        sheet->setup(*t.v);
        sheet->set_size({360.0f, 0.0f});
        t.tree.advance(1.0 / 60.0);
        t.tree.advance(1.0 / 60.0);
        const eng::Control* stamp = dynamic_cast<eng::Control*>(sheet->find_child("PaidStamp", true));
        ASSERT_NE(stamp, nullptr);
        // Where the stamp lies in the sheet's own units, through its containers.
        eng::Vec2 at = stamp->position();
        // Adds up the local positions from the stamp's parent up to, but not including, the sheet.
        // Local positions leave out the page's scale, so the same sum has to match stamp_frame()
        // at 1.0 and at 0.56; global rectangles would carry the scale in.
        for (const eng::Node* n = stamp->parent(); n != sheet; n = n->parent())
            at += dynamic_cast<const eng::Control*>(n)->position();
        const eng::Rect2 frame = sheet->stamp_frame();
        EXPECT_NEAR(frame.position.x, at.x, 0.5f);
        EXPECT_NEAR(frame.position.y, at.y, 0.5f);
        EXPECT_NEAR(frame.size.x, stamp->size().x, 0.5f);
        EXPECT_NEAR(frame.size.y, stamp->size().y, 0.5f);
        // Without a lower bound, an empty frame would agree with a stamp that had never been given
        // a size.
        EXPECT_GT(frame.size.x, 30.0f);
        EXPECT_LE(frame.end().x, sheet->size().x);
        // The removal is queued, so a frame is run after it before the next scale adds its own
        // page of the same name.
        page->queue_free();
        t.tree.advance(1.0 / 60.0);
    }
}

// Walks through talk, quote, marker and unlock flag at chapter 7, then raises the chapter in the
// same world, so the change must take effect without a reload.
TEST(VolumeTwoOrder, LockedBeforeTheEighthChapterAndOfferedAfterIt) {
    Volume t;
    ASSERT_NE(t.v, nullptr);
    t.world->voyage.story["chapter"] = 7;
    t.at_lin();
    t.v->open_talk(VolumeTwo::LIN);
    EXPECT_FALSE(t.v->talking());
    EXPECT_FALSE(t.v->quote(1));
    EXPECT_TRUE(t.v->marker().empty());
    EXPECT_FALSE(t.world->component<game::IslandStory>()->volume_unlocked());
    t.world->voyage.story["chapter"] = 8;
    EXPECT_TRUE(t.world->component<game::IslandStory>()->volume_unlocked());
    // Asks for the ordinary conversation by name, because the main-story topic has to be listed
    // there as a way into the order.
    ASSERT_EQ(t.router->open_panel(VolumeTwo::LIN, "ordinary"), "");
    EXPECT_TRUE(t.panel->has_topic("主线 · 这一趟算我的"));
}

TEST(VolumeTwoOrder, AcceptedOrderIsDeliveredFromTheQuoteAndPaidAtItsPrice) {
    Volume t;
    t.talk_to_lin();
    EXPECT_EQ(t.panel->page_kind(), "volume");
    EXPECT_EQ(t.panel->message->text(), "1 / 3");
    EXPECT_EQ(t.buttons(), std::vector<std::string>{"继续"});
    t.read_to_end();
    t.press("先说说这张单");
    EXPECT_EQ(t.v->dialogue, "terms");
    EXPECT_TRUE(t.v->state()["inquired"].get<bool>());
    const json request = t.v->state()["request"];
    EXPECT_EQ(request.value("species", ""), "anthias");
    EXPECT_EQ(request.value("amount", 0), 2);
    t.read_to_end();
    EXPECT_EQ(t.buttons(), std::vector<std::string>{"接两条鱼单"}) << "no stock offer with an empty hold";
    t.press("接两条鱼单");
    EXPECT_EQ(t.order(), "pending");
    // The request was copied when the terms were read; accepting must keep that copy and not draw
    // a new one.
    EXPECT_EQ(t.v->state()["request"], request) << "the order water, once chosen, holds";
    t.read_to_end();
    ASSERT_NE(t.paper(), nullptr);
    EXPECT_EQ(t.paper()->title, "采购鱼单");
    // Headed with the name she goes by on every other screen.
    auto* letterhead = dynamic_cast<eng::Label*>(t.paper()->column->child(0));
    ASSERT_NE(letterhead, nullptr);
    EXPECT_EQ(letterhead->text(), "橘 香 街 · vu");

    // The order water is on the chart until two fish are aboard.
    const json marker = t.v->marker();
    ASSERT_FALSE(marker.empty());
    EXPECT_TRUE(marker.value("volume_two_marker", false));
    // rfind with position 0 can match only at the start, so this is a prefix test; the area name
    // after the prefix is left open.
    EXPECT_EQ(marker.value("area", "").rfind("vu的鱼单 · ", 0), 0u);
    t.press("标记准确水域");
    EXPECT_FALSE(t.router->panel_open());
    EXPECT_TRUE(t.world->voyage.habitat_marker.value("volume_two_marker", false));

    // A shiny one is never offered; two ordinary ones fill the order and the marker goes.
    auto& hold = t.world->voyage.hold;
    // hold is a reference to the voyage's own hold, so the checks after the delivery see what was
    // really taken out. The shiny fish goes first on purpose: picking simply the first two would
    // take it.
    hold = json::array({t.fish(30.0, true), t.fish(40.0), t.fish(32.0)});
    // Half a second of frames, because the marker on the chart is cleared while the world runs and
    // not by the assignment to the hold.
    for (int i = 0; i < 30; ++i) t.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(t.v->marker().empty());
    EXPECT_TRUE(t.world->voyage.habitat_marker.empty()) << "the spent order water stayed on the chart";

    t.talk_to_lin();
    EXPECT_EQ(t.v->dialogue, "order");
    EXPECT_EQ(t.buttons(), (std::vector<std::string>{"两条交付预览", "保留原单"}));
    const int64_t coins = t.world->component<game::SeaTrade>()->ledger->coins();
    t.press("两条交付预览");
    ASSERT_EQ(t.v->preview.size(), 2u);
    EXPECT_EQ(t.v->preview[0], hold[1]);
    // Worked out before the delivery, since the sold fish leave the hold and these indices then no
    // longer hold.
    const int64_t price = game::FishCatalog::sale_price(hold[1]) + game::FishCatalog::sale_price(hold[2]);
    EXPECT_EQ(t.v->preview_total, price);
    t.press("确认成交");
    EXPECT_EQ(t.order(), "two");
    EXPECT_EQ(t.v->state()["paid"].get<int64_t>(), price);
    EXPECT_EQ(t.world->component<game::SeaTrade>()->ledger->coins(), coins + price);
    ASSERT_EQ(hold.size(), 1u);
    EXPECT_TRUE(hold[0].value("shiny", false)) << "only the quoted fish leave the hold";
    EXPECT_TRUE(game::VolumeTwoState::valid(t.v->state()));
    EXPECT_EQ(t.v->dialogue, "receipt");
    ASSERT_NE(t.paper(), nullptr);
    EXPECT_EQ(t.paper()->title, "采购回执");
    // 40.0 and 32.0 cm: the ratio is exactly 1.25, cooked apart.
    EXPECT_EQ(game::VolumeTwoTexts::receipt_line(t.v->state()), "vu：小的整条煎，大的切段另做。这张单就算结清了。");

    // Settled: the next talk opens on the receipt, and nothing more can be quoted.
    t.router->close_panel();
    t.talk_to_lin();
    EXPECT_EQ(t.v->dialogue, "receipt");
    EXPECT_FALSE(t.v->quote(1));
}

TEST(VolumeTwoOrder, AChangedHoldRefusesTheDeliveryAndAStaleQuoteIsRefused) {
    Volume t;
    auto& hold = t.world->voyage.hold;
    hold = json::array({t.fish(35.0), t.fish(36.0)});
    t.talk_to_lin();
    ASSERT_TRUE(t.v->quote(2)) << "stock can be quoted before the order is taken";
    // The second fish is sold at a shop in between.
    hold.erase(1);
    // The quote named two fish and one is left, so the whole sale is refused: the order stays
    // "new" and the talk goes back to the terms.
    EXPECT_FALSE(t.v->deliver());
    EXPECT_EQ(t.order(), "new");
    EXPECT_EQ(t.v->dialogue, "terms");
    EXPECT_EQ(t.panel->message->text(), VolumeTwo::CHANGED_HOLD);
    EXPECT_TRUE(t.v->preview.empty());

    // One fish from stock settles the order at once as "one", no second fish owed.
    ASSERT_TRUE(t.v->quote(1));
    // Changes the order behind the standing quote while the quoted fish is still in the hold, so
    // the refusal below can only come from the order. The request is filled in as well, as an
    // accepted order would have it.
    t.v->state()["order"] = "pending";
    t.v->state()["request"] = t.v->request();
    EXPECT_FALSE(t.v->deliver()) << "a quote never survives a change of order";
    t.v->state()["order"] = "new";
    // Setting the order back does not revive the refused quote; a fresh one is needed before the
    // delivery succeeds.
    ASSERT_TRUE(t.v->quote(1));
    EXPECT_TRUE(t.v->deliver());
    EXPECT_EQ(t.order(), "one");
    EXPECT_EQ(t.v->state().value("voyage", ""), "idle");
    EXPECT_TRUE(t.v->state().value("before_sailing", false));
    EXPECT_TRUE(game::VolumeTwoState::valid(t.v->state()));
}

// Tries the cancellation twice, before the order is accepted, where it must change nothing, and
// after, where it must end the order without touching the hold.
TEST(VolumeTwoOrder, CancellingKeepsTheFishAndLeavesAStub) {
    Volume t;
    t.talk_to_lin();
    t.v->cancel_order();
    EXPECT_EQ(t.order(), "new") << "a new order cannot be cancelled";
    t.v->accept_order();
    t.world->voyage.hold = json::array({t.fish(30.0)});
    t.v->go_scene("order");
    // With a single fish aboard, the order page offers to settle for one in place of the two-fish
    // preview.
    EXPECT_EQ(t.buttons(), (std::vector<std::string>{"改一条结清", "保留原单"}));
    EXPECT_FALSE(t.panel->has_topic("只卖一条，一次结清"));
    t.press("保留原单");
    EXPECT_EQ(t.v->dialogue, "keep");
    t.v->go_scene("cancel");
    t.press("确认撤单");
    EXPECT_EQ(t.order(), "cancelled");
    EXPECT_EQ(t.world->voyage.hold.size(), 1u);
    ASSERT_NE(t.paper(), nullptr);
    EXPECT_EQ(t.paper()->title, "撤单存根");
    EXPECT_TRUE(game::VolumeTwoState::valid(t.v->state()));
}

TEST(VolumeTwoOrder, AwayFromLinTheWayIsMarkedAndTheNextTalkOpensTheScene) {
    Volume t;
    t.place_boat({0.0f, 0.0f, 0.0f});
    t.v->open_talk(VolumeTwo::LIN);
    EXPECT_FALSE(t.v->talking());
    ASSERT_TRUE(t.world->voyage.has_waypoint);
    const glm::vec3 w = t.world->voyage.waypoint;
    EXPECT_NEAR(w.x, -188.0f, 0.01f);
    EXPECT_NEAR(w.z, -144.0f, 0.01f);
    // The scene asked for from afar is kept as a pending dialogue. That is why open_panel, called
    // below without a route, lands in this talk and not in the ordinary one.
    ASSERT_TRUE(t.router->pending_dialogue.has_value());
    EXPECT_EQ(t.router->pending_dialogue->route, "volume");
    t.at_lin();
    ASSERT_EQ(t.router->open_panel(VolumeTwo::LIN), "");
    EXPECT_TRUE(t.v->talking());
    EXPECT_EQ(t.v->dialogue, "lin");
}

TEST(VolumeTwoTexts, EveryLineFitsOnePageOfTheConversation) {
    namespace T = game::VolumeTwoTexts;
    std::vector<std::string_view> all = {T::STOCK, T::ORDER, T::KEEP_ONE, T::KEEP_COPY, T::CANCEL,
                                         T::RECEIPT_CANCELLED, T::RECEIPT_PAID, T::INVITE_NEW, T::INVITE_ENDED};
    // The lists may differ in length and so in type; a span gives them one type to loop over.
    for (auto list : {std::span<const std::string_view>(T::LIN), std::span<const std::string_view>(T::TERMS),
                      std::span<const std::string_view>(T::ACCEPTED), std::span<const std::string_view>(T::INVITE)})
        all.insert(all.end(), list.begin(), list.end());
    for (std::string_view s : all) {
        EXPECT_FALSE(s.empty());
        // Counts characters, not bytes: a Chinese character takes three bytes in UTF-8, so size()
        // would overstate the length about threefold.
        EXPECT_LE(eng::utf8_length(s), game::QuestPanel::PAGE_CHARS) << s;
    }
    // The longest receipt line is the remark for two fish.
    for (bool same : {true, false}) {
        // This line is put together from parts, so the loop above never measures it whole; both
        // variants are joined here with the speaker's name in front.
        const std::string line = "vu：" + std::string(same ? T::PAIR_SAME_SIZE : T::PAIR_APART) + std::string(T::PAIR_SETTLED);
        EXPECT_LE(eng::utf8_length(line), game::QuestPanel::PAGE_CHARS);
    }
    // 40.0 / 32.1 is about 1.246, just under the limit of 1.25, while 40.0 / 32.0 is exactly 1.25
    // and already counts as apart.
    EXPECT_TRUE(game::same_size_pair(40.0, 32.1));
    EXPECT_FALSE(game::same_size_pair(40.0, 32.0));
    EXPECT_FALSE(game::same_size_pair(0.5, 1.3)) << "the shorter fish counts as at least 1 cm";
}

}  // namespace
