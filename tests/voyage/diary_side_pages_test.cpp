// The diary's people section in the live world, headless: the directory and balance, each
// person's destination, the order tiles and buttons that follow the hold and the commission,
// the read record, a finished story, the folded directory, and the buttons that hand over to
// the chart and the conversation.
#include <gtest/gtest.h>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "engine/core/json_util.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/diary_side_pages.h"
#include "story/island_story.h"
#include "story/page_curl.h"
#include "story/resident_stories.h"
#include "story/resident_story_catalog.h"
#include "story/story_book.h"
#include "voyage/live_voyage.h"
#include "world/world_residents.h"

namespace {

using game::DiarySidePages;
using game::IslandStory;
using game::StoryBook;
using json = nlohmann::json;
namespace Cat = game::ResidentStoryCatalog;

// Open water well away from every dock.
const glm::vec3 AT_SEA{150.0f, 0.0f, 150.0f};

// Shared fixture for the diary tests: a live world with shortcuts to the story components and
// readers that turn the open page into plain strings. Tests write straight into the world's state,
// open or rebuild the book, then compare what its labels and buttons say. The pointers are
// borrowed from the world, so they hold only while this fixture lives.
struct People : live_voyage::LiveWorld {
    IslandStory* story = nullptr;
    StoryBook* book = nullptr;
    game::ResidentStories* sides = nullptr;
    game::ConversationRouter* router = nullptr;
    People() {
        story = world->component<IslandStory>();
        book = story->panel;
        sides = world->component<game::ResidentStories>();
        router = world->component<game::ConversationRouter>();
        world->set_flag("menu_active", false);
        // Start out of every resident's reach, so a talk button has to lead somewhere; tests that
        // need someone close by call beside() themselves.
        place_boat(AT_SEA);
    }
    // Advances the tree in fixed frames of 1/60 s. The frame count is cut down to a whole number,
    // so 0.99 s gives 59 frames; callers add 0.1 s, six frames, to be sure an animation has ended.
    void step(double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) tree.advance(1.0 / 60.0);
    }
    // Opens the book on the people's bookmark and lets the leaf settle.
    void open() {
        // The cover has to finish opening before the bookmark is switched, and the switch turns a
        // leaf of its own, hence two waits. A failed ASSERT here leaves only this helper, not the
        // test that called it.
        story->open();
        ASSERT_TRUE(story->book_visible());
        step(game::PageCurl::COVER_SECONDS + 0.1);
        book->switch_section(1);
        step(game::PageCurl::PAGE_SECONDS + 0.1);
        ASSERT_FALSE(book->turning());
        ASSERT_EQ(book->section, 1);
    }
    // Picks a person and waits for the leaf to land. The wait matters: a choice made while a leaf
    // is still turning is ignored, so two quick calls to choose() would keep the first person.
    void show(const std::string& id) {
        book->side_pages.choose(*book, id);
        step(game::PageCurl::PAGE_SECONDS + 0.1);
    }
    // Puts the boat three units from the resident along x, at water height, then checks that the
    // world agrees on who is nearby. Call it before open(), so that the page is built with the
    // resident already in reach.
    void beside(int resident) {
        eng::Node3D* r = world->resident(resident);
        ASSERT_NE(r, nullptr);
        const glm::vec3 p = r->global_position();
        place_boat({p.x + 3.0f, 0.0f, p.z});
        ASSERT_EQ(world->nearby_resident(), resident);
    }
    // Every button under the page's action area, in order.
    std::vector<eng::Button*> buttons() {
        std::vector<eng::Button*> out;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            for (const auto& c : n->children()) {
                if (auto* b = dynamic_cast<eng::Button*>(c.get())) out.push_back(b);
                walk(c.get());
            }
        };
        walk(book->actions);
        return out;
    }
    std::vector<std::string> button_texts() {
        std::vector<std::string> out;
        for (eng::Button* b : buttons()) out.push_back(b->text());
        return out;
    }
    // Searches the action area at any depth by node name, not by caption, so a test can press a
    // button whatever its text says at the moment. Gives null when there is no such node or it
    // isn't a button.
    eng::Button* button(const std::string& name) {
        return dynamic_cast<eng::Button*>(book->actions->find_child(name, true));
    }
    // The directory's shown rows.
    std::vector<std::string> directory() {
        std::vector<std::string> out;
        for (const auto& c : book->chapter_list->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->is_visible())
                out.push_back(b->text());
        return out;
    }
    eng::Button* entry(const std::string& id) {
        return dynamic_cast<eng::Button*>(book->chapter_list->find_child("Person_" + id, false));
    }
    // Collects the labels lying directly in the content area, in page order. Headings, tiles and
    // button captions live elsewhere and don't appear here.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& c : book->content->children())
            if (auto* l = dynamic_cast<eng::Label*>(c.get())) out.push_back(l->text());
        return out;
    }
    // Takes one caption from each reward tile, wherever in the tile the label sits; a tile without
    // a Caption label is skipped.
    std::vector<std::string> tiles() {
        std::vector<std::string> out;
        for (const auto& c : book->reward->children())
            if (auto* l = dynamic_cast<eng::Label*>(c->find_child("Caption", true)))
                out.push_back(l->text());
        return out;
    }
    // Hands out the live state by reference, so writing to the result changes the story itself.
    // Bind it with json&, since a plain json would only change a copy.
    json& side(const std::string& id) { return sides->state(id); }
    // Adds one catch of the species to the voyage's hold and passes the full list on to the world,
    // so earlier catches stay aboard. An open page has to be rebuilt before its count is read
    // again.
    void put_fish(const char* species) {
        world->voyage.hold.push_back(
            game::FishCatalog::make_catch(game::FishCatalog::species_number(species), 28, 0.5));
        world->set_fish_hold(world->voyage.hold);
    }
    // Puts Lin's story at the point where her order has been taken on. The price of 60 is what the
    // order test later expects to read as "+60" on the second tile.
    void accept_lin_order() {
        json& lin = side("lin");
        lin["node"] = "A_prepare";
        lin["branch"] = "A";
        lin["order"] = "accepted";
        lin["order_price"] = 60;
        sides->request();
    }
};

// Covers the untouched state first, then the same page after the lesson, away from the dock and
// beside Old Corn. The order matters, as each step builds on the world the last one left.
TEST(DiarySidePages, ANewGameListsSixPeopleAndLeadsToOldCorn) {
    People t;
    t.open();
    EXPECT_EQ(t.book->balance->text(), "相识 6 人 · 写完 0 段");
    EXPECT_EQ(t.directory(),
              (std::vector<std::string>{"▾ 人物故事", "1  老玉米 · 旧网新帆", "2  vu · 一桌家常饭",
                                        "3  " + DiarySidePages::entry_title("copper"),
                                        "4  " + DiarySidePages::entry_title("awi"),
                                        "5  " + DiarySidePages::entry_title("post"),
                                        "6  " + DiarySidePages::entry_title("mei")}));
    // A missing icon is how an unfinished story looks in the directory; a finished one gets an
    // icon and another tooltip.
    for (const char* id : DiarySidePages::IDS) {
        ASSERT_NE(t.entry(id), nullptr) << id;
        EXPECT_EQ(t.entry(id)->icon(), nullptr) << id;
        EXPECT_EQ(t.entry(id)->tooltip_text(), "人物故事 · 点击查看");
    }
    EXPECT_EQ(t.book->category_label->text(), "人物支线 · 家园码头 · 老渔夫老玉米");
    EXPECT_EQ(t.book->heading->text(), DiarySidePages::CORN_TITLE);
    EXPECT_EQ(t.texts(), (std::vector<std::string>{DiarySidePages::CORN_WELCOME_NEW}));
    EXPECT_FALSE(t.book->reward->is_visible());
    ASSERT_NE(t.book->primary, nullptr);
    EXPECT_EQ(t.book->primary->text(), "去打个招呼");
    EXPECT_EQ(t.button_texts(), (std::vector<std::string>{"去打个招呼", "阅读对白"}));

    // Once the first lesson is behind the player the welcome reads differently.
    t.world->voyage.story["fishing_tutorial_seen"] = true;
    // The flag was written behind the book's back while the page was open, so the page is rebuilt
    // by hand before its text is read.
    t.book->rebuild();
    EXPECT_EQ(t.texts(), (std::vector<std::string>{DiarySidePages::CORN_WELCOME_SEEN}));

    // Away from the dock the talk button marks the way and leaves the next talk to the story.
    t.button("TalkToPerson")->press();
    EXPECT_FALSE(t.story->book_visible());
    EXPECT_TRUE(t.world->voyage.has_waypoint);
    EXPECT_EQ(t.world->voyage.waypoint, game::World::map_position(game::home_island::BERTH));
    // The pending dialogue carries both the resident's number and the story's id. It is asserted
    // first because reading an empty optional through the arrow is undefined.
    ASSERT_TRUE(t.router->pending_dialogue.has_value());
    EXPECT_EQ(t.router->pending_dialogue->resident, 0);
    EXPECT_EQ(t.router->pending_dialogue->id, "corn");

    // Beside Old Corn it goes on talking: the conversation opens on his story.
    t.beside(0);
    // The press above closed the book, so it is opened anew, now with Old Corn in reach.
    t.open();
    EXPECT_EQ(t.book->primary->text(), "继续交谈");
    t.button("TalkToPerson")->press();
    EXPECT_FALSE(t.story->book_visible());
    EXPECT_TRUE(t.router->panel_open());
    EXPECT_TRUE(t.story->corn.active);
}

// Old Corn is left out of the table because his destination moves with his story; he is checked
// separately at the end.
TEST(DiarySidePages, EachPersonNamesTheDockWhereTheStoryGoesOn) {
    const struct {
        const char* id;
        const char* dock;
    } cases[] = {
        {"lin", "橘香街岛 · 医护vu"},     {"copper", "铁锚港 · 船匠老铜"},
        {"awi", "雾港码头 · 补网人阿苇"}, {"post", "青岬渡口 · 渡口邮差阿轨"},
        {"mei", "珊瑚灯岛 · 守灯人梅婆"},
    };
    People t;
    t.open();
    for (const auto& c : cases) {
        t.show(c.id);
        EXPECT_EQ(t.book->side_pages.selected, c.id);
        EXPECT_EQ(t.book->category_label->text(), std::string("人物支线 · ") + c.dock) << c.id;
        EXPECT_EQ(t.book->heading->text(), std::string(Cat::story(c.id).title)) << c.id;
        EXPECT_EQ(t.button_texts(), (std::vector<std::string>{"去打个招呼", "回看已读"})) << c.id;
    }
    // Old Corn's errand to Lin moves his destination to her shop.
    t.world->voyage.story["corn_story"]["node"] = "orange_offer";
    // Mei's page was the last one shown, so choosing Old Corn turns a leaf and the new page
    // already reads the changed node; no rebuild is needed.
    t.show("corn");
    EXPECT_EQ(t.book->category_label->text(), "人物支线 · 橘香街岛 · 医护vu");
    // An unknown person is ignored.
    t.book->side_pages.choose(*t.book, "nobody");
    // Checked without stepping the clock, since a leaf set in motion by mistake would have landed
    // by the time a wait was over.
    EXPECT_EQ(t.book->side_pages.selected, "corn");
    EXPECT_FALSE(t.book->turning());
}

// The search button appears only when the fish is missing and no commission is open. The open
// commission asks for silver, while Lin's order is met by an anthias, so it removes the button
// without changing the count from 0 / 1.
TEST(DiarySidePages, LinsOrderFollowsTheHoldAndTheCommission) {
    const struct {
        const char* what;
        bool commission;
        bool fish;
        const char* count;
        std::vector<std::string> buttons;
    } cases[] = {
        {"nothing aboard", false, false, "0 / 1", {"寻找鱼群", "去打个招呼", "回看已读"}},
        {"a commission open", true, false, "0 / 1", {"去打个招呼", "回看已读"}},
        {"the fish aboard", false, true, "1 / 1", {"去打个招呼", "回看已读"}},
    };
    for (const auto& c : cases) {
        // Each case gets its own world, so a fish or commission from one row can't reach the next.
        People t;
        t.accept_lin_order();
        if (c.commission)
            t.world->voyage.island_quest = {
                {"kind", "fish"}, {"species", "silver"}, {"amount", 1}, {"island", 2}};
        if (c.fish) t.put_fish("anthias");
        t.open();
        t.show("lin");
        const auto* quests = t.world->component<game::CommissionController>();
        // The expected name comes from the same request the page works from, so the test checks
        // the tile's form and count without fixing the fish's wording.
        const std::string fish = quests->item_name(t.sides->request());
        EXPECT_EQ(t.tiles(), (std::vector<std::string>{fish + " · " + c.count, "+60"})) << c.what;
        EXPECT_EQ(t.button_texts(), c.buttons) << c.what;
        ASSERT_NE(t.book->primary, nullptr);
        // The primary button is also the first in the row, so the front of the expected list
        // serves both checks.
        EXPECT_EQ(t.book->primary->text(), c.buttons.front()) << c.what;
    }
    // Looking for the fish marks Lin's water as a resident's order.
    People t;
    t.accept_lin_order();
    t.open();
    t.show("lin");
    t.button("TrackOrder")->press();
    EXPECT_FALSE(t.story->book_visible());
    // The default of false makes a marker without this key fail the check.
    EXPECT_TRUE(t.world->voyage.habitat_marker.value("resident_order", false));
    EXPECT_TRUE(t.world->voyage.has_waypoint);
}

TEST(DiarySidePages, OldCornsOrderWithTheFishAboardLeadsBackToTheIssuer) {
    const struct {
        const char* node;
        const char* species;
        int island;
    } cases[] = {{"silver_wait", "silver", 0}, {"orange_wait", "anthias", 1}};
    for (const auto& c : cases) {
        // The story node and the commission must name the same step: silver_wait goes with silver
        // from island 0, orange_wait with anthias from island 1.
        People t;
        t.world->voyage.story["corn_story"]["node"] = c.node;
        t.world->voyage.island_quest = {{"kind", "fish"},   {"species", c.species},
                                        {"amount", 1},      {"island", c.island},
                                        {"directed", true}, {"corn_step", c.species}};
        t.open();
        // Without the fish the page sends the player fishing.
        EXPECT_EQ(t.book->primary->text(), "寻找鱼群") << c.node;
        t.put_fish(c.species);
        t.book->rebuild();
        EXPECT_EQ(t.tiles().size(), 1u);
        // The last five bytes are compared, not characters. That works because "1 / 1" is plain
        // ASCII, so the cut can't fall inside one of the multi-byte characters of the name before
        // it.
        EXPECT_EQ(t.tiles().front().substr(t.tiles().front().size() - 5), "1 / 1");
        ASSERT_NE(t.book->primary, nullptr);
        EXPECT_EQ(t.book->primary->text(), "返回交付") << c.node;
        // The talk button steps back beside it.
        EXPECT_EQ(t.button("TalkToPerson")->get_theme_font_size(), 13);
        // Cleared first, so that a waypoint found afterwards can only come from this press.
        t.world->voyage.has_waypoint = false;
        t.book->primary->press();
        EXPECT_FALSE(t.story->book_visible());
        EXPECT_TRUE(t.world->voyage.has_waypoint);
        EXPECT_EQ(t.world->voyage.waypoint,
                  game::World::map_position(game::CommissionController::mooring(c.island)))
            << c.node;
    }
}

// Follows the reading flag through every way out of the record: the back button, a change of
// bookmark, and closing and opening the book. The chosen person outlasts all of them, but the
// reading state doesn't.
TEST(DiarySidePages, TheReadRecordShowsTheHistoryOrSaysThereIsNone) {
    People t;
    t.open();
    t.show("post");
    t.button("ReadRecord")->press();
    EXPECT_TRUE(t.book->side_pages.reading);
    EXPECT_EQ(t.book->section_title->text(), "已读记录");
    EXPECT_EQ(t.texts(), (std::vector<std::string>{DiarySidePages::EMPTY_HISTORY}));
    EXPECT_EQ(t.button_texts(), (std::vector<std::string>{"返回人物目标"}));
    EXPECT_EQ(t.book->primary->text(), "返回人物目标");
    t.button("BackToGoal")->press();
    EXPECT_FALSE(t.book->side_pages.reading);
    EXPECT_EQ(t.button_texts().back(), "回看已读");
    // A read page is left behind when the bookmark changes or the book opens again.
    t.button("ReadRecord")->press();
    t.book->switch_section(0);
    EXPECT_FALSE(t.book->side_pages.reading);
    t.step(game::PageCurl::PAGE_SECONDS + 0.1);
    // Set directly, as the book is on another bookmark with no record button to press; this leaves
    // opening the book as the step that has to clear it.
    t.book->side_pages.reading = true;
    t.story->close();
    t.open();
    EXPECT_FALSE(t.book->side_pages.reading);
    EXPECT_EQ(t.book->side_pages.selected, "post");
    // Old Corn's record is his current dialogue.
    t.show("corn");
    t.button("ReadRecord")->press();
    EXPECT_EQ(t.book->section_title->text(), "当前对白");
    EXPECT_EQ(t.texts(), (std::vector<std::string>{t.story->corn.body()}));
}

// Expects the history flattened into labels, title then body for each entry, with the closing line
// last: two entries make four labels, and the closing line makes five.
TEST(DiarySidePages, AFinishedStoryIsAMemoryWithItsClosingLineAndNoButtons) {
    People t;
    json& copper = t.side("copper");
    copper["node"] = "complete";
    copper["branch"] = "A";
    copper["completed"] = true;
    copper["history"] =
        json::array({{{"node", "start"}, {"title", "一张摇晃的旧桌"}, {"body", "老铜拍了拍桌面。"}},
                     {{"node", "measure"}, {"title", "量一量桌腿"}, {"body", "你蹲下量了量。"}}});
    t.open();
    EXPECT_EQ(t.book->balance->text(), "相识 6 人 · 写完 1 段");
    ASSERT_NE(t.entry("copper")->icon(), nullptr);
    EXPECT_EQ(t.entry("copper")->tooltip_text(), "已完成 · 可回顾");
    EXPECT_EQ(t.entry("lin")->icon(), nullptr);
    t.show("copper");
    EXPECT_EQ(t.book->category_label->text(), "回忆 · 铁锚港 · 船匠老铜");
    EXPECT_EQ(t.book->section_title->text(), "已读记录");
    const std::string closing = Cat::body("copper", copper);
    // An empty closing line would make the last comparison below say nothing, so it is ruled out
    // first.
    ASSERT_FALSE(closing.empty());
    EXPECT_EQ(t.texts(), (std::vector<std::string>{"一张摇晃的旧桌", "老铜拍了拍桌面。",
                                                   "量一量桌腿", "你蹲下量了量。", closing}));
    EXPECT_TRUE(t.buttons().empty());
    EXPECT_EQ(t.book->primary, nullptr);
    EXPECT_FALSE(t.book->reward->is_visible());
    // Old Corn's finished story counts too.
    t.world->voyage.story["corn_story"]["node"] = "complete";
    t.book->rebuild();
    EXPECT_EQ(t.book->balance->text(), "相识 6 人 · 写完 2 段");
}

TEST(DiarySidePages, TheFoldedDirectoryShowsOnlyItsToggle) {
    People t;
    t.open();
    t.show("mei");
    // Kept to show that folding the directory leaves the chosen person's page as it was.
    const std::string heading = t.book->heading->text();
    auto* toggle = dynamic_cast<eng::Button*>(
        t.book->chapter_list->find_child("PeopleDirectoryToggle", false));
    ASSERT_NE(toggle, nullptr);
    toggle->press();
    EXPECT_TRUE(t.book->side_pages.collapsed);
    EXPECT_EQ(t.directory(), (std::vector<std::string>{"▸ 人物故事"}));
    EXPECT_EQ(t.book->heading->text(), heading);
    EXPECT_EQ(t.button_texts(), (std::vector<std::string>{"去打个招呼", "回看已读"}));
    // The folding survives closing the book; presses while a leaf turns change nothing.
    t.story->close();
    t.open();
    EXPECT_TRUE(t.book->side_pages.collapsed);
    // Calls choose() directly instead of show(), which would wait for the leaf to land; the next
    // two presses have to arrive while it is still turning.
    t.book->side_pages.choose(*t.book, "lin");
    ASSERT_TRUE(t.book->turning());
    t.book->side_pages.choose(*t.book, "corn");
    // The toggle is looked up by name again for each press, so no pointer from before the book was
    // closed and opened is reused.
    dynamic_cast<eng::Button*>(t.book->chapter_list->find_child("PeopleDirectoryToggle", false))
        ->press();
    EXPECT_EQ(t.book->side_pages.selected, "lin");
    EXPECT_TRUE(t.book->side_pages.collapsed);
    t.step(game::PageCurl::PAGE_SECONDS + 0.1);
    // The same press works once the leaf has landed: the directory unfolds to its toggle and six
    // people.
    dynamic_cast<eng::Button*>(t.book->chapter_list->find_child("PeopleDirectoryToggle", false))
        ->press();
    EXPECT_EQ(t.directory().size(), 7u);
}

// Holds the page's fixed lines to their length: the title exactly 4 by text_length, the others
// from 16 to 64 with both ends allowed. A reworded line has to stay within these bounds.
TEST(DiarySidePages, ThePagesOwnTextsKeepToTheirForms) {
    EXPECT_EQ(eng::json_util::text_length(DiarySidePages::CORN_TITLE), 4u);
    for (const char* line : {DiarySidePages::CORN_WELCOME_NEW, DiarySidePages::CORN_WELCOME_SEEN,
                             DiarySidePages::CORN_NOTEBOOK, DiarySidePages::CORN_ORANGE_NOTE,
                             DiarySidePages::CORN_NET_ASK}) {
        EXPECT_GE(eng::json_util::text_length(line), 16u) << line;
        EXPECT_LE(eng::json_util::text_length(line), 64u) << line;
    }
    // The string_view makes this compare the texts; two bare character pointers would be compared
    // by address and could differ even with equal wording.
    EXPECT_NE(std::string_view(DiarySidePages::CORN_WELCOME_NEW),
              DiarySidePages::CORN_WELCOME_SEEN);
}

}  // namespace
