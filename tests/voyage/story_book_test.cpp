// The diary book in the live world, headless: what each chapter page offers in each state, the
// presses it refuses, the directory, and turns and openings that still rebuild the pages with no
// picture to carry.
#include <functional>

#include <gtest/gtest.h>

#include "data/home_island.h"
#include "engine/ui/all.h"
#include "live_voyage.h"
#include "story/island_story.h"
#include "story/page_curl.h"
#include "story/story_book.h"
#include "story/story_catalog.h"
#include "story/story_page_turn.h"
#include "trade/trade_ledger.h"
#include "voyage/world_picture.h"

namespace {

using game::IslandStory;
using game::StoryBook;
using json = nlohmann::json;

struct Book : live_voyage::LiveWorld {
    IslandStory* story = nullptr;
    StoryBook* book = nullptr;
    Book() {
        story = world->component<IslandStory>();
        book = story->panel;
        world->set_flag("menu_active", false);
        place_boat(game::home_island::BERTH);
    }
    json& state() { return world->voyage.story; }
    void step(double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) tree.advance(1.0 / 60.0);
    }
    // The page's buttons by their texts, in order.
    std::vector<std::string> buttons() {
        std::vector<std::string> out;
        for (const auto& c : book->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get())) out.push_back(b->text());
        return out;
    }
    eng::Button* button(const std::string& name) {
        return dynamic_cast<eng::Button*>(book->actions->find_child(name, false));
    }
    std::vector<std::string> directory() {
        std::vector<std::string> out;
        for (const auto& c : book->chapter_list->children()) {
            if (auto* b = dynamic_cast<eng::Button*>(c.get())) out.push_back(b->text());
            else if (auto* l = dynamic_cast<eng::Label*>(c.get())) out.push_back(l->text());
        }
        return out;
    }
    // Opens the book and lets the cover finish.
    void open() {
        story->open();
        ASSERT_TRUE(story->book_visible());
        step(game::PageCurl::COVER_SECONDS + 0.1);
        ASSERT_FALSE(book->turning());
    }
};

TEST(StoryBook, TheFirstPageOffersTheWishAndTheDeparture) {
    Book b;
    b.state()["intention"] = 2;
    EXPECT_FALSE(game::WorldPicture::covered(*b.world));
    b.open();
    // The shade covers the world, which holds still: its picture stands in for it.
    EXPECT_TRUE(game::WorldPicture::covered(*b.world));
    EXPECT_FALSE(b.book->subtitle->is_visible());
    EXPECT_EQ(b.book->section_title->text(), "这一页要做的事");
    EXPECT_EQ(b.buttons(), (std::vector<std::string>{"带着钥匙出发", "阅读原信"}));
    EXPECT_FALSE(b.book->reward->is_visible());
    auto* wish = dynamic_cast<eng::OptionButton*>(b.book->content->find_child("DepartureWish", false));
    ASSERT_NE(wish, nullptr);
    EXPECT_EQ(wish->selected(), 2);
    EXPECT_EQ(b.directory(), (std::vector<std::string>{"目录 · 主线", "▾ 潮声里的旧约",
                                                       "1  " + std::string(game::StoryCatalog::CHAPTERS[0].title),
                                                       "  可领取"}));
    // A changed wish is kept and saved when the book closes.
    wish->item_selected.emit(0);
    b.story->close();
    EXPECT_EQ(b.state()["intention"], 0);
    EXPECT_FALSE(game::WorldPicture::covered(*b.world));
}

TEST(StoryBook, AChapterIsAcceptedThenClaimedWithAReply) {
    Book b;
    b.state()["chapter"] = 1;
    b.state()["talked"]["harbor"] = true;  // already met: ready the moment it is accepted
    b.story->refresh();
    b.open();
    EXPECT_EQ(b.buttons(), (std::vector<std::string>{"接取本章任务", "阅读原信"}));
    EXPECT_EQ(b.directory().back(), "  可领取");
    // The reward row: its caption and the coin and memory tiles.
    ASSERT_TRUE(b.book->reward->is_visible());
    EXPECT_EQ(b.book->reward->child_count(), 3u);
    b.button("Accept")->press();
    EXPECT_EQ(b.book->section_title->text(), "✦ 选择回应");
    ASSERT_NE(b.button("Reply0"), nullptr);
    ASSERT_NE(b.button("Reply1"), nullptr);
    const int64_t coins = b.world->ledger().coins();
    b.button("Reply0")->press();
    EXPECT_EQ(b.world->ledger().coins(), coins + 40);
    // The page turns onto the exchange; headless, the leaf has no picture and is plain paper.
    EXPECT_TRUE(b.book->turning());
    EXPECT_EQ(b.book->page_turn->snapshot, nullptr);
    EXPECT_EQ(b.book->category_label->text(), "相遇记录 · 奖励已到账");
    EXPECT_EQ(b.book->heading->text(), std::string(game::StoryCatalog::CHAPTERS[1].title));
    EXPECT_EQ(b.book->message->text(), "这一页已写进日记 · 银币 +40");
    EXPECT_EQ(b.buttons(), (std::vector<std::string>{"继续 · " + std::string(game::StoryCatalog::CHAPTERS[2].title)}));
    // Continue is refused while the leaf is drawn, then goes on to the next chapter unturned.
    b.button("Continue")->press();
    EXPECT_EQ(b.book->category_label->text(), "相遇记录 · 奖励已到账");
    b.step(game::PageCurl::PAGE_SECONDS + 0.1);
    b.button("Continue")->press();
    EXPECT_FALSE(b.book->turning());
    EXPECT_EQ(b.book->heading->text(), std::string(game::StoryCatalog::CHAPTERS[2].title));
    EXPECT_EQ(b.buttons().front(), "接取本章任务");
}

TEST(StoryBook, StaleAndMisplacedPressesDoNothing) {
    Book b;
    b.state()["chapter"] = 2;
    b.state()["accepted_chapter"] = 2;
    b.state()["caught"] = 1;
    b.state()["sold"] = 1;
    b.story->refresh();
    b.open();
    ASSERT_NE(b.button("Reply0"), nullptr);
    const int64_t coins = b.world->ledger().coins();
    // A claim made for another chapter, or while an archived chapter is shown, is ignored.
    b.book->claim_page(1, 0);
    b.book->browse_page(0);
    b.step(game::PageCurl::PAGE_SECONDS + 0.1);
    EXPECT_EQ(b.book->category_label->text(), "回忆 · 家园码头");
    EXPECT_TRUE(b.buttons().empty());
    b.book->claim_page(2, 0);
    EXPECT_EQ(b.state()["chapter"], 2);
    EXPECT_EQ(b.world->ledger().coins(), coins);
    // Out of range, and any press while the leaf turns, change nothing.
    b.book->browse_page(3);
    EXPECT_EQ(b.story->reading, 0);
    b.book->browse_page(2);
    ASSERT_TRUE(b.book->turning());
    b.book->browse_page(1);
    b.book->switch_section(1);
    EXPECT_EQ(b.story->reading, 2);
    EXPECT_EQ(b.book->section, 0);
    b.step(game::PageCurl::PAGE_SECONDS + 0.1);
    // The people's bookmark turns to the people's pages.
    b.book->switch_section(1);
    EXPECT_EQ(b.book->section, 1);
    EXPECT_EQ(b.book->balance->text(), "相识 6 人 · 写完 0 段");
}

TEST(StoryBook, TheLetterAndTheFoldedDirectoryComeBackAsTheyWere) {
    Book b;
    b.state()["chapter"] = 3;
    b.story->refresh();
    b.open();
    ASSERT_NE(b.book->actions->find_child("ReadLetter", false), nullptr);
    dynamic_cast<eng::Button*>(b.book->actions->find_child("ReadLetter", false))->press();
    EXPECT_EQ(b.book->section_title->text(), "原信 · " + std::string(game::StoryCatalog::CHAPTERS[3].from));
    EXPECT_EQ(b.buttons(), (std::vector<std::string>{"返回本章目标"}));
    b.button("BackToPage")->press();
    EXPECT_EQ(b.buttons().front(), "接取本章任务");
    // Archived pages carry their letter and offer no buttons.
    b.book->browse_page(1);
    b.step(game::PageCurl::PAGE_SECONDS + 0.1);
    EXPECT_NE(b.book->content->find_child("ArchivedLetter", false), nullptr);
    EXPECT_TRUE(b.buttons().empty());
    // Folding keeps only the group title, and survives closing and reopening.
    dynamic_cast<eng::Button*>(b.book->chapter_list->find_child("MainStoryGroupTitle", false))->press();
    EXPECT_EQ(b.directory(), (std::vector<std::string>{"目录 · 主线", "▸ 潮声里的旧约"}));
    b.story->close();
    b.open();
    EXPECT_TRUE(b.book->main_collapsed);
    b.book->browse_page(0);
    EXPECT_FALSE(b.book->main_collapsed);
}

TEST(StoryBook, TurnsEndOnceAndTheCoverReportsItsProgress) {
    Book b;
    game::StoryPageTurn& turn = *b.book->page_turn;
    int finished = 0;
    std::vector<double> progress;
    turn.animation_finished.connect([&] { ++finished; });
    turn.opening_progress.connect([&](double p) { progress.push_back(p); });
    turn.play(false, false);
    b.step(0.1);
    // A new play cuts the running one short: one end, and the new one starts from 0.
    finished = 0;
    turn.play(false, true);
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(turn.progress, 0.0);
    EXPECT_TRUE(turn.is_visible());
    EXPECT_TRUE(progress.empty());
    b.step(game::PageCurl::PAGE_SECONDS + 0.05);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(turn.is_visible());
    turn.play(true, false);
    finished = 0;
    b.step(game::PageCurl::COVER_SECONDS + 0.05);
    EXPECT_EQ(finished, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    // Hiding the book ends a running turn.
    b.open();
    turn.play(false, false);
    b.story->close();
    EXPECT_FALSE(turn.is_visible());
}

// A tall block on top of the directory pushes every entry below its view.
void push_entries_down(StoryBook& book) {
    auto* block = book.chapter_list->add_child<eng::Control>("TallBlock");
    block->set_custom_minimum_size(eng::Vec2(10.0f, 1600.0f));
    book.chapter_list->move_child(block, 0);
}

// Whether the named directory entry lies wholly inside the directory's view.
bool entry_in_view(StoryBook& book, const std::string& name) {
    auto* entry = dynamic_cast<eng::Control*>(book.chapter_list->find_child(name, false));
    if (!entry) return false;
    const float top = entry->position().y - book.directory->v_scroll();
    return top >= 0.0f && top + entry->size().y <= book.directory->size().y;
}

TEST(StoryBook, TheDirectoryScrollsToThePageOnShow) {
    const struct {
        const char* what;
        std::function<void(Book&)> show;
        const char* entry;
    } cases[] = {
        {"opening the book", [](Book& b) { b.story->open(); }, "Chapter_7"},
        {"the people bookmark",
         [](Book& b) {
             b.open();
             b.book->side_pages.selected = "mei";
             b.book->switch_section(1);
         },
         "Person_mei"},
        {"browsing a chapter",
         [](Book& b) {
             b.open();
             b.book->browse_page(5);
         },
         "Chapter_5"},
    };
    for (const auto& c : cases) {
        Book b;
        b.state()["chapter"] = 8;
        c.show(b);
        push_entries_down(*b.book);
        b.step(0.1);
        EXPECT_GT(b.book->directory->v_scroll(), 0.0f) << c.what;
        EXPECT_TRUE(entry_in_view(*b.book, c.entry)) << c.what;
    }
}

TEST(StoryBook, AFoldedEntryIsNotScrolledTo) {
    Book b;
    b.state()["chapter"] = 8;
    b.open();
    b.book->side_pages.selected = "mei";
    b.book->side_pages.collapsed = true;
    b.book->switch_section(1);
    push_entries_down(*b.book);
    // The reader has scrolled the directory before the reveal comes: it stays where it is.
    b.tree.advance(1.0 / 60.0);
    b.book->directory->set_v_scroll(300.0f);
    b.step(0.1);
    EXPECT_FLOAT_EQ(b.book->directory->v_scroll(), 300.0f);
    // Nor is a chapter missing from the folded main group (before the second volume, whose pages
    // the book opens on from the eighth chapter).
    b.story->close();
    b.state()["chapter"] = 7;
    b.book->main_collapsed = true;
    b.story->open();
    push_entries_down(*b.book);
    b.tree.advance(1.0 / 60.0);
    b.book->directory->set_v_scroll(300.0f);
    b.step(0.1);
    EXPECT_FLOAT_EQ(b.book->directory->v_scroll(), 300.0f);
}

}  // namespace
