// Diary group photos in the live world: the page's invitation and card, the overlay and its
// shutter, the refusals that leave the stage live, a close during the shutter's wait, Esc, a
// failed save after a kept photo; and the stage's framing, poses and table.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/crypto.h"
#include "engine/input/keys.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/all.h"
#include "live_voyage.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/resident_stories.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "trade/sea_trade.h"
#include "volume_two/diary_photo_stage.h"
#include "volume_two/diary_photo_ui.h"
#include "volume_two/diary_photos.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_state.h"

namespace {

using game::DiaryPhotoStage;
using game::DiaryPhotoUi;
using json = nlohmann::json;
using People = std::vector<std::string>;

// Base for the tests here: a live world whose story is far enough along that the photo pages
// exist. Both pointers are looked up in the world and are valid only as long as it is.
struct Diary : live_voyage::LiveWorld {
    game::IslandStory* story = nullptr;
    DiaryPhotoUi* photos = nullptr;
    explicit Diary(bool persistence = false) : LiveWorld(persistence) {
        story = world->component<game::IslandStory>();
        photos = world->component<DiaryPhotoUi>();
        world->set_flag("menu_active", false);
        // Every chapter written; the dinner held with Old Corn, Lin and Old Copper.
        json& s = world->voyage.story;
        s["chapter"] = 8;
        s["dinner"]["phase"] = "done";
        s["dinner"]["guests"]["copper"] = true;
    }
    // Returns the live story JSON by reference, so a write through it changes the running game at
    // once. A test that wants to compare before and after must take a copy, as the `const json`
    // locals do.
    json& state() { return world->voyage.story; }
    void step(double seconds) {
        // Time passes in fixed ticks of a sixtieth of a second, with the fraction dropped and one
        // tick at least: step(0.1) runs 6 ticks, step(0.02) gives 1.2 and so runs 1.
        for (int i = 0; i < std::max(1, int(seconds * 60.0)); ++i) tree.advance(1.0 / 60.0);
    }
    void read(int chapter) {
        // Order matters here: opening chooses the page by itself, so the wanted chapter is set
        // after it, and the rebuild then draws that choice. The loop gives the cover at most 120
        // ticks, so a cover that never settles fails a later check instead of hanging the test.
        story->open();
        // Past the eighth chapter the book opens on the second volume: back to the main pages.
        story->panel->volume_page = false;
        story->reading = chapter;
        story->panel->rebuild();
        // The book's cover opens first; photos wait for it.
        for (int i = 0; i < 120 && story->panel->turning(); ++i) step(1.0 / 60.0);
        step(0.05);
    }
    void esc() {
        // Sends only the key press, through the world's own input handler, so whatever is open
        // gets it in the order the game decides. No release follows.
        eng::InputEvent ev;
        ev.type = eng::InputEvent::Type::KEY;
        ev.pressed = true;
        ev.physical = eng::key::ESCAPE;
        world->handle_input(ev);
    }
};

// Follows one photo through its whole life: invitation, stage, pose, shutter, stored record,
// flash, card, and the card opening the stored picture. Each stage relies on the state the one
// before left behind.
TEST(DiaryPhoto, TheShutterKeepsOnePhotoAndThePageShowsIt) {
    Diary d;
    ASSERT_NE(d.photos, nullptr);
    d.read(7);
    ASSERT_TRUE(d.photos->invitation->is_visible());
    EXPECT_FALSE(d.photos->card.button->is_visible());
    d.photos->invitation->press();
    ASSERT_NE(d.photos->overlay, nullptr);
    ASSERT_NE(d.photos->view, nullptr);
    // The list names the guests only. The protagonist stands in the picture as well, which is why
    // three people make four actors on the next line.
    EXPECT_EQ(d.photos->people, (People{"corn", "lin", "copper"}));
    EXPECT_EQ(d.photos->view->actors.size(), 4u);
    ASSERT_EQ(d.photos->pose_buttons.size(), 3u);
    EXPECT_EQ(d.photos->pose_buttons[0]->text(), "1 · 围桌留念");
    // The pose is clamped, and exactly its button shows pressed.
    d.photos->select_pose(5);
    // Three poses have indices 0 to 2, so the request for 5 ends at 2 and button 2 must be the
    // only one down.
    EXPECT_EQ(d.photos->view->pose(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.photos->pose_buttons[size_t(i)]->is_pressed(), i == 2) << i;
    // Choosing the pose that is already chosen must leave its button down and not toggle it off.
    d.photos->select_pose(2);
    EXPECT_TRUE(d.photos->pose_buttons[2]->is_pressed());
    // Two quick presses take one photo; while it is taken the controls are off.
    d.photos->shutter->press();
    d.photos->shutter->press();
    // The press itself only marks the overlay busy; the picture is stored in a later tick. That
    // gap is what makes the second press and the pose change below possible, and both have to be
    // ignored.
    EXPECT_TRUE(d.photos->busy);
    EXPECT_TRUE(d.photos->shutter->disabled());
    d.photos->select_pose(0);
    EXPECT_EQ(d.photos->view->pose(), 2);
    d.step(0.1);
    // Two presses were sent, yet one photo is counted: the second came while the first was still
    // waiting.
    EXPECT_EQ(d.photos->kept_count, 1);
    const json rec = game::DiaryPhotos::record(d.state(), "main_7");
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec["people"], json({"corn", "lin", "copper"}));
    EXPECT_EQ(rec["pose"], 2);
    EXPECT_TRUE(game::DiaryPhotos::valid(d.state()["diary_photos"]));
    EXPECT_EQ(d.world->hud.event_label->text(), DiaryPhotoUi::KEPT_EVENT);
    // The overlay closes after the flash and the card takes the invitation's place.
    d.step(0.8);
    EXPECT_EQ(d.photos->overlay, nullptr);
    EXPECT_TRUE(d.photos->card.button->is_visible());
    EXPECT_FALSE(d.photos->invitation->is_visible());
    EXPECT_EQ(d.photos->card.caption->text(), game::DiaryPhotos::caption(rec));
    EXPECT_EQ(d.story->panel->status, DiaryPhotoUi::KEPT_STATUS);
    // The card opens the kept photo, not the stage.
    d.photos->card.button->press();
    // An overlay without a view is the kept picture being shown, while an overlay with a view is
    // the live stage. The later tests tell the two apart in the same way.
    ASSERT_NE(d.photos->overlay, nullptr);
    EXPECT_EQ(d.photos->view, nullptr);
    EXPECT_NE(d.photos->overlay->find_child("RetakePhoto", true), nullptr);
}

// The shutter waits a few ticks before it stores anything, so closing in between has to cancel the
// pending photo. The 0.2 seconds stepped here are twice what the shutter test needs to get its
// photo stored, so an uncancelled one would show up.
TEST(DiaryPhoto, NothingIsStoredWhenTheOverlayClosesDuringTheWait) {
    Diary d;
    d.read(7);
    d.photos->open("main_7");
    d.photos->shutter->press();
    d.photos->close();
    d.step(0.2);
    EXPECT_TRUE(game::DiaryPhotos::record(d.state(), "main_7").empty());
    // Closing the book while it waits does the same.
    d.photos->open("main_7");
    d.photos->shutter->press();
    // Here only the book is closed, and the overlay has to go with it and take the waiting photo
    // along.
    d.story->close();
    d.step(0.2);
    EXPECT_TRUE(game::DiaryPhotos::record(d.state(), "main_7").empty());
    EXPECT_EQ(d.photos->overlay, nullptr);
}

TEST(DiaryPhoto, ARefusedPhotoLeavesTheStageLive) {
    Diary d;
    d.read(7);
    d.photos->open("main_7");
    // Someone joined the table since the overlay opened: the photo would show the wrong people.
    d.state()["dinner"]["guests"]["mei"] = true;
    d.photos->shutter->press();
    d.step(0.1);
    EXPECT_TRUE(game::DiaryPhotos::record(d.state(), "main_7").empty());
    ASSERT_NE(d.photos->overlay, nullptr);
    EXPECT_FALSE(d.photos->busy);
    EXPECT_FALSE(d.photos->shutter->disabled());
    // A refusal must hand the stage back in a usable state: not busy, the shutter enabled and the
    // actors still posing, so the player can try again without reopening.
    EXPECT_TRUE(d.photos->view->posing());
    // A retake opened before another photo was kept cannot replace that newer photo.
    d.state()["dinner"]["guests"]["mei"] = false;
    d.photos->close();
    d.photos->open("main_7");
    // Writes a record directly into the state while the overlay is open, standing in for a photo
    // kept after this overlay was opened.
    ASSERT_TRUE(game::DiaryPhotos::keep_in(d.state(), 4, "main_7", eng::Image(720, 480, 0xff), {"corn", "lin", "copper"},
                                           0, ""));
    // This is a copy, so the comparison after the shutter detects a change to any field of the
    // stored record.
    const json newer = game::DiaryPhotos::record(d.state(), "main_7");
    d.photos->shutter->press();
    d.step(0.1);
    EXPECT_EQ(game::DiaryPhotos::record(d.state(), "main_7"), newer);
    EXPECT_FALSE(d.photos->busy);
}

TEST(DiaryPhoto, OpeningIsRefusedWhereNoPhotoBelongs) {
    Diary d;
    // With the chapter count at 3, page 2 is the last one that offers a photo, as the check
    // further down shows. Page 3 is not written yet.
    d.state()["chapter"] = 3;
    d.read(0);
    EXPECT_FALSE(d.photos->invitation->is_visible());
    EXPECT_FALSE(d.photos->card.button->is_visible());
    // Each key is refused for want of a photo: the opening page, a page not reached, one past the
    // main chapters, a resident whose story is unfinished, and a name that has no page.
    for (const char* key : {"main_0", "main_3", "main_8", "corn", "hero"}) {
        d.photos->open(key);
        EXPECT_EQ(d.photos->overlay, nullptr) << key;
    }
    d.read(2);
    EXPECT_TRUE(d.photos->invitation->is_visible());
    // The key main_2 was just shown to be eligible, so the refusal after this can only be due to
    // the closed book.
    d.story->close();
    d.photos->open("main_2");
    EXPECT_EQ(d.photos->overlay, nullptr);
}

TEST(DiaryPhoto, TheSecondVolumesPagesOfferItsPhotoOnceTheTripIsDone) {
    Diary d;
    // The reference stays bound to the live state, so setting the voyage to ended below is seen by
    // the book the next time it opens.
    json& volume = d.state()["volume_two"];
    volume = game::VolumeTwoState::initial();
    volume["order"] = "two";
    // Past the eighth chapter the book opens on the volume's pages.
    const auto open_volume = [&d] {
        d.story->open();
        for (int i = 0; i < 120 && d.story->panel->turning(); ++i) d.step(1.0 / 60.0);
        d.step(0.05);
    };
    open_volume();
    ASSERT_TRUE(d.story->panel->volume_page);
    EXPECT_EQ(d.story->panel->photo_key(), "volume_two");
    EXPECT_FALSE(d.photos->invitation->is_visible());
    // The book is closed before the voyage changes and opened again after it, so the invitation is
    // judged on freshly built pages.
    d.story->close();
    volume["voyage"] = "ended";
    open_volume();
    EXPECT_TRUE(d.photos->invitation->is_visible());
    EXPECT_EQ(d.story->panel->current_entry(),
              "VolumeChapter_" + std::to_string(d.world->component<game::VolumeTwo>()->pages.selected));
}

TEST(DiaryPhoto, AKeptPhotoThatNoLongerDecodesCanBeRetaken) {
    Diary d;
    ASSERT_TRUE(game::DiaryPhotos::keep_in(d.state(), 2, "main_7", eng::Image(720, 480, 0x808080ff),
                                           {"corn", "lin", "copper"}, 0, ""));
    // Cut after its header: the save still accepts it, the picture no longer decodes.
    std::optional<std::string> bytes = eng::base64_decode(d.state()["diary_photos"]["main_7"]["image"].get<std::string>());
    ASSERT_TRUE(bytes.has_value());
    // Half of the decoded bytes are encoded again, so the text is still well-formed base64 and
    // only the picture inside it is damaged.
    const std::string cut = eng::base64_encode(bytes->substr(0, bytes->size() / 2));
    d.state()["diary_photos"]["main_7"]["image"] = cut;
    ASSERT_TRUE(game::DiaryPhotos::valid(d.state()["diary_photos"]));
    d.read(7);
    // A picture that cannot be drawn gets no card; the invitation takes its place so that the page
    // still leads to a retake.
    EXPECT_FALSE(d.photos->card.button->is_visible());
    ASSERT_TRUE(d.photos->invitation->is_visible());
    d.photos->invitation->press();
    ASSERT_NE(d.photos->overlay->find_child("RetakePhoto", true), nullptr);
    // The overlay opened on the stored record, damaged as it is. Pressing retake switches it to
    // the live stage, and only there is a shutter to press.
    dynamic_cast<eng::Button*>(d.photos->overlay->find_child("RetakePhoto", true))->press();
    ASSERT_NE(d.photos->shutter, nullptr);
    d.photos->shutter->press();
    d.step(0.1);
    // Comparing with the damaged text shows that the record was really replaced, since a refused
    // photo would have left the same string there.
    EXPECT_NE(game::DiaryPhotos::record(d.state(), "main_7")["image"], cut);
    d.step(0.8);
    EXPECT_TRUE(d.photos->card.button->is_visible());
}

// Whether `inner` lies within `outer`, to half a pixel.
bool inside(const eng::Rect2& inner, const eng::Rect2& outer) {
    // The half pixel allows for rounding in the layout: with an outer edge at 100, an inner edge
    // at 99.6 still counts as inside and one at 99.4 does not.
    return inner.position.x >= outer.position.x - 0.5f && inner.position.y >= outer.position.y - 0.5f &&
           inner.end().x <= outer.end().x + 0.5f && inner.end().y <= outer.end().y + 0.5f;
}

// Checks the placement in a landscape, an upright and a large window. Each size gets its own
// world, so no layout carries over from the size before.
TEST(DiaryPhoto, AStoredPhotoLiesInItsSlotFromTheFirstVisit) {
    for (const eng::Vec2 window : {eng::Vec2(1280, 720), eng::Vec2(540, 960), eng::Vec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        // A save that holds the dinner's photo, and a book never opened in this run.
        Diary d;
        // The window size is set before the book is first opened, so the first layout is already
        // made for it.
        if (eng::Ui* ui = eng::Ui::find(&d.tree)) ui->set_viewport_size(window);
        ASSERT_TRUE(game::DiaryPhotos::keep_in(d.state(), 2, "main_7", eng::Image(720, 480, 0x808080ff),
                                               {"corn", "lin", "copper"}, 0, ""));
        // The first visit lays the page out from nothing and the second comes after the book was
        // closed and reopened. Both must give the same placement, because a position corrected
        // only on a later visit would be visible to the player.
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE(visit == 0 ? "first visit" : "second visit");
            d.read(7);
            const eng::Control* slot = d.story->panel->photo_slot();
            const eng::Control* card = d.photos->card.button;
            ASSERT_TRUE(card->is_visible_in_tree());
            const eng::Rect2 within = slot->global_rect(), drawn = card->global_rect();
            // A card shrunk to nothing would lie inside any slot, so a minimum width is checked
            // before the position.
            EXPECT_GT(drawn.size.x, 40.0f);
            EXPECT_TRUE(inside(drawn, within)) << "card at x " << drawn.position.x << ", "
                                               << drawn.size.x << " wide, in a slot at x "
                                               << within.position.x << ", " << within.size.x << " wide";
            EXPECT_NEAR(drawn.position.x + drawn.size.x * 0.5f, within.position.x + within.size.x * 0.5f, 1.0f)
                << "centred across the slot";
            // The page without a photo yet shows the invitation centred in its row.
            d.read(6);
            // Only page 7 has a stored photo, so page 6 is where the invitation shows and its row
            // can be measured.
            const eng::Control* row = d.story->panel->photo_actions();
            ASSERT_TRUE(d.photos->invitation->is_visible_in_tree());
            const eng::Rect2 invite = d.photos->invitation->global_rect(), room = row->global_rect();
            EXPECT_TRUE(inside(invite, room)) << "invitation " << invite.position.x << "," << invite.position.y << " "
                                              << invite.size.x << "x" << invite.size.y << " in a row at "
                                              << room.position.x << "," << room.position.y << " " << room.size.x
                                              << "x" << room.size.y;
            EXPECT_NEAR(invite.position.x + invite.size.x * 0.5f, room.position.x + room.size.x * 0.5f, 1.0f);
            d.story->close();
            d.step(0.1);
        }
    }
}

// Esc closes one layer at a time, the photo before the book. The book must still be open after the
// first press and closed after the second.
TEST(DiaryPhoto, TheFirstEscClosesOnlyThePhoto) {
    Diary d;
    d.read(7);
    d.photos->open("main_7");
    ASSERT_NE(d.photos->overlay, nullptr);
    d.esc();
    EXPECT_EQ(d.photos->overlay, nullptr);
    EXPECT_TRUE(d.story->book_visible());
    d.esc();
    EXPECT_FALSE(d.story->book_visible());
}

TEST(DiaryPhoto, AFailedSaveIsShownWithTheKeptPhoto) {
    Diary d(true);
    d.world->save().save_path = live_voyage::test_file("_blocked");
    // A directory now stands where the save file should go, so writing the file fails without any
    // change to the game's own code.
    std::filesystem::create_directories(d.world->save().save_path);
    d.read(7);
    d.photos->open("main_7");
    d.photos->shutter->press();
    d.step(0.1);
    // The photo is kept in memory although the disk write failed. The player is told it is unsaved
    // instead of losing the picture.
    EXPECT_FALSE(game::DiaryPhotos::record(d.state(), "main_7").empty());
    EXPECT_TRUE(d.world->unsaved());
    EXPECT_EQ(d.story->panel->status, DiaryPhotoUi::UNSAVED_STATUS);
    EXPECT_EQ(d.world->hud.event_label->text(), std::string("未保存 · ") + DiaryPhotoUi::KEPT_EVENT);
}

// --- the photo reached from a finished story's conversation ---------------------------------

struct Visit : Diary {
    game::ConversationRouter* router = nullptr;
    game::ResidentStories* sides = nullptr;
    Visit() {
        router = world->component<game::ConversationRouter>();
        sides = world->component<game::ResidentStories>();
        state()["fishing_tutorial_seen"] = true;
    }
    void finish(const std::string& id) {
        // Corn's story keeps its state with the island story, while the other residents' states
        // live in the resident stories and carry a completed flag besides the node.
        if (id == "corn") {
            story->corn.state()["node"] = "complete";
            return;
        }
        json& st = sides->state(id);
        st["node"] = "complete";
        st["completed"] = true;
    }
    // Talks to the person on their finished story's page and presses "一起合照".
    void press_photo(const std::string& id, int resident) {
        // The assertions in this helper return from the helper alone and the calling test carries
        // on, so callers check afterwards that the book is open.
        eng::Node3D* r = world->resident(resident);
        ASSERT_NE(r, nullptr);
        const glm::vec3 p = r->global_position();
        // The boat is brought beside the resident before the panel is asked for. An empty string
        // from open_panel means that the conversation did open.
        place_boat({p.x + 3.0f, 0.0f, p.z});
        ASSERT_EQ(router->open_panel(resident), "");
        if (id == "corn") story->corn.open();
        else sides->open(id, "auto");
        auto* b = dynamic_cast<eng::Button*>(router->panel->find_child(id == "corn" ? "Photo" : "StoryPhoto", true));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->text(), "一起合照");
        b->press();
    }
    // Gives null when the person has no entry in the list, so callers check the pointer before
    // they use it.
    eng::Control* entry(const std::string& id) {
        return dynamic_cast<eng::Control*>(story->panel->chapter_list->find_child("Person_" + id, true));
    }
};

TEST(PhotoFromConversation, TheReplyOpensThePersonsPageThenTheStage) {
    const struct {
        const char* id;
        int resident;
    } people[] = {{"corn", 0}, {"lin", 1}, {"mei", 4}};
    for (const auto& who : people) {
        Visit v;
        v.finish(who.id);
        // The group is folded beforehand, so an entry that is visible later proves that the reply
        // unfolded it.
        v.story->panel->side_pages.collapsed = true;
        v.press_photo(who.id, who.resident);
        EXPECT_FALSE(v.router->panel_open()) << who.id;
        ASSERT_TRUE(v.story->book_visible()) << who.id;
        game::StoryBook* book = v.story->panel;
        EXPECT_EQ(book->section, 1) << who.id;
        EXPECT_EQ(book->side_pages.selected, who.id);
        ASSERT_NE(v.entry(who.id), nullptr) << who.id;
        EXPECT_TRUE(v.entry(who.id)->is_visible()) << "the people group unfolds for " << who.id;
        // The page's corner invites the photo that will open.
        v.step(0.3);
        EXPECT_TRUE(v.photos->invitation->is_visible()) << who.id;
        // The stage follows the reply after a delay. At 0.3 + 0.5 = 0.8 seconds there is no
        // overlay yet, and a tenth of a second later there must be one. The tests below rely on
        // the same timing.
        v.step(0.5);
        EXPECT_EQ(v.photos->overlay, nullptr) << who.id;
        v.step(0.1);
        ASSERT_NE(v.photos->overlay, nullptr) << who.id;
        EXPECT_EQ(v.photos->pending_key, who.id);
        EXPECT_NE(v.photos->view, nullptr) << "no photo yet: the live stage for " << who.id;
    }
}

// Whatever takes the reader off the page during the delay must cancel the photo for good. Each
// case makes one such change shortly before the overlay would have opened.
TEST(PhotoFromConversation, ABookLeftInTheWaitGetsNoOverlay) {
    const struct {
        const char* what;
        std::function<void(Visit&)> change;
    } cases[] = {
        {"closed", [](Visit& v) { v.story->close(); }},
        {"closed and opened again on the same page", [](Visit& v) {
             v.story->close();
             v.story->open();
             v.story->panel->section = 1;
             v.story->panel->rebuild();
             // The book is back on the same page with no turn playing, so nothing visible differs
             // from before. Only the close in between can cancel the photo.
             v.story->panel->cancel_page_turn();
         }},
        {"back to the chapters", [](Visit& v) { v.story->panel->switch_section(0); }},
        {"another person", [](Visit& v) { v.story->panel->side_pages.choose(*v.story->panel, "lin"); }},
        {"a turn still playing", [](Visit& v) { v.story->panel->turn_page(false); }},
    };
    for (const auto& c : cases) {
        Visit v;
        v.finish("corn");
        // Lin's story is finished too, so that the case which switches to another person has a
        // page to go to.
        v.finish("lin");
        v.press_photo("corn", 0);
        ASSERT_TRUE(v.story->book_visible()) << c.what;
        // After the cover has opened, so the book's own turns are not refused.
        v.step(0.8);
        c.change(v);
        // This brings the time since the reply to 1.0 second, past the 0.9 at which the overlay
        // opens when nothing interferes. The further second below catches one that comes late.
        v.step(0.2);
        EXPECT_EQ(v.photos->overlay, nullptr) << c.what;
        v.step(1.0);
        EXPECT_EQ(v.photos->overlay, nullptr) << c.what;
    }
}

TEST(PhotoFromConversation, NothingHappensForAStoryNotFinished) {
    Visit v;
    for (const char* id : {"corn", "lin", "main_0", "volume_two", "hero"}) {
        // The request has to be checked before the book is opened, otherwise a refused key would
        // leave the player looking at a book that was not asked for.
        v.story->open_photo(id);
        EXPECT_FALSE(v.story->book_visible()) << id;
    }
    // The conversation stays open too.
    eng::Node3D* r = v.world->resident(1);
    const glm::vec3 p = r->global_position();
    v.place_boat({p.x + 3.0f, 0.0f, p.z});
    ASSERT_EQ(v.router->open_panel(1), "");
    v.story->open_photo("lin");
    EXPECT_TRUE(v.router->panel_open());
    // Longer than the usual delay, so a photo that was scheduled in spite of the refusal would
    // have opened by now.
    v.step(1.0);
    EXPECT_EQ(v.photos->overlay, nullptr);
}

TEST(PhotoFromConversation, AKeptPhotoIsShownRatherThanTheStage) {
    Visit v;
    v.finish("corn");
    // The record is stored before the conversation, so the same reply that led to the stage above
    // must now lead to the stored picture.
    ASSERT_TRUE(game::DiaryPhotos::keep_in(v.state(), 3, "corn", eng::Image(720, 480, 0x808080ff), {"corn"}, 1, ""));
    v.press_photo("corn", 0);
    v.step(0.3);
    // The people page carries the kept photo's card.
    EXPECT_TRUE(v.photos->card.button->is_visible());
    EXPECT_FALSE(v.photos->invitation->is_visible());
    // Together with the 0.3 seconds above this makes 0.9, the moment at which the overlay is due.
    v.step(0.6);
    ASSERT_NE(v.photos->overlay, nullptr);
    EXPECT_EQ(v.photos->view, nullptr);
    EXPECT_NE(v.photos->overlay->find_child("RetakePhoto", true), nullptr);
}

TEST(DiaryPhotoStage, ViewWidthsForEachCastAndSetting) {
    struct Row {
        const char* scene;
        int count;
        float width;
    };
    // The width depends on the setting and the head count, though not in every setting: the
    // harbour widens from 3.45 to 4.45 between two and four people, the home dinner jumps from
    // 4.35 to 7.3 at the fifth, and the lighthouse keeps 4.8 for two and seven alike.
    for (const Row& r : std::vector<Row>{{"harbor", 2, 3.45f},
                                         {"harbor", 4, 4.45f},
                                         {"voyage", 3, 3.5f},
                                         {"meal", 2, 3.6f},
                                         {"home_meal", 4, 4.35f},
                                         {"home_meal", 5, 7.3f},
                                         {"home_meal", 7, 7.3f},
                                         {"lighthouse", 2, 4.8f},
                                         {"lighthouse", 7, 4.8f}})
        EXPECT_NEAR(DiaryPhotoStage::framing(r.scene, r.count).width, r.width, 1e-4) << r.scene << " " << r.count;
}

TEST(DiaryPhotoStage, TheWholeHomeDinner) {
    Diary d;
    auto* stage = d.world->add_child<DiaryPhotoStage>();
    // The third field is the dish, and it is what puts the CookedFish node on the table below. The
    // branch in the last field matters to the gallery and is empty here.
    game::DiaryPhotos::PhotoContext c{"home_meal", "", "fish", ""};
    stage->setup({"corn", "lin", "copper", "post", "mei", "awi"}, c);
    // Six guests and the protagonist, who comes first, so a guest's actor index is one more than
    // the guest's place in the list.
    ASSERT_EQ(stage->actors.size(), 7u);
    EXPECT_EQ(stage->actors[0]->name(), "Protagonist");
    EXPECT_EQ(stage->actors[6]->name(), "awi");
    EXPECT_NEAR(stage->actors[0]->transform().origin.x, 0.0f, 1e-5);
    // The last two actors are turned by the same angle in opposite directions.
    EXPECT_NEAR(stage->actors[5]->rotation().y, 0.65f, 1e-4);
    EXPECT_NEAR(stage->actors[6]->rotation().y, -0.65f, 1e-4);
    EXPECT_NEAR(stage->camera->size, 7.3f, 1e-4);
    auto* table = stage->stage->find_child("DinnerTable", true);
    ASSERT_NE(table, nullptr);
    EXPECT_NEAR(table->get_meta_as<double>("width", 0.0), 5.25, 1e-5);
    // Settings are numbered from 0, so seven diners have 0 to 6 and there must be no 7.
    EXPECT_NE(stage->stage->find_child("PlaceSetting6", true), nullptr);
    EXPECT_EQ(stage->stage->find_child("PlaceSetting7", true), nullptr);
    EXPECT_NE(stage->stage->find_child("CookedFish", true), nullptr);
    EXPECT_EQ(stage->stage->find_children("GreensPlate*", true).size(), 2u);
    // Seated: each leg pitched forward, its knee bent back down.
    auto* leg = dynamic_cast<eng::Node3D*>(stage->actors[1]->find_child("LegL", true));
    ASSERT_NE(leg, nullptr);
    EXPECT_NEAR(leg->rotation().x, -1.35f, 1e-3);
    // Cups only in the toast at a table; the pose index is clamped.
    auto cups_shown = [stage] {
        // Counts the cups that are switched on, not the cups that exist: they stay in the list in
        // every pose and are only shown or hidden.
        int n = 0;
        for (auto* cup : stage->cups) n += cup->visible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(cups_shown(), 0);
    stage->set_pose(1);
    // One cup for each of the seven at the table, the protagonist included.
    EXPECT_EQ(cups_shown(), 7);
    stage->set_pose(5);
    EXPECT_EQ(stage->pose(), 2);
    EXPECT_EQ(cups_shown(), 0);
    stage->set_pose(-1);
    EXPECT_EQ(stage->pose(), 0);
    EXPECT_EQ(stage->pose_names()[1], "举杯相庆");
}

TEST(DiaryPhotoStage, StandingSettingsAndTheirProps) {
    Diary d;
    struct Row {
        const char* scene;
        const char* branch;
        const char* prop;
        size_t paintings;
    };
    for (const Row& r : std::vector<Row>{{"gallery", "C", "Setting_gallery", 2},
                                         {"gallery", "B", "LightStroke", 1},
                                         {"gallery", "", "Setting_gallery", 1},
                                         {"letter", "", "GrandpaLetter", 0},
                                         {"beach", "", "Setting_beach", 0}}) {
        auto* stage = d.world->add_child<DiaryPhotoStage>();
        // The branch decides how many paintings hang in the gallery: two for C, one for B or for
        // none.
        stage->setup({"mei"}, {r.scene, "", "", r.branch});
        EXPECT_NE(stage->stage->find_child(r.prop, true), nullptr) << r.scene << r.branch;
        EXPECT_EQ(stage->stage->find_children("Painting*", true).size(), r.paintings) << r.scene << r.branch;
        EXPECT_FALSE(stage->dining());
        // Index 1 is the toast at a dining table. In a standing setting the same index must bring
        // out no cups.
        stage->set_pose(1);
        for (auto* cup : stage->cups) EXPECT_FALSE(cup->visible());
        EXPECT_EQ(stage->pose_names()[0], "并肩留念");
        // The removal is deferred, so a tick is run after it to let the old stage go before the
        // next row adds its own.
        stage->queue_free();
        d.step(0.02);
    }
}

TEST(DiaryPhotoUiLayout, CardSizes) {
    // The enlarged card has two sizes, and the change from the smaller to the larger falls
    // somewhere between 640 and 650.
    EXPECT_EQ(DiaryPhotoUi::enlarged_size(640), eng::Vec2(600, 374));
    EXPECT_EQ(DiaryPhotoUi::enlarged_size(650), eng::Vec2(660, 420));
    // A phone held upright: the card keeps its shape inside the page.
    const eng::Vec2 narrow = DiaryPhotoUi::enlarged_size(960, 540);
    // 508 is the 540 given less 32. The height follows from the full card's shape: 508 * 420 / 660
    // is about 323.
    EXPECT_FLOAT_EQ(narrow.x, 508.0f);
    EXPECT_NEAR(narrow.y / narrow.x, 420.0f / 660.0f, 1e-5);
    const DiaryPhotoUi::Corner c = DiaryPhotoUi::corner(500, 1000);
    // 125 is a quarter of the 500 passed in. The card is 34 lower than its slot, 125 - 34 = 91,
    // and half as wide again as it is high, 91 * 1.5 = 136.5.
    EXPECT_FLOAT_EQ(c.slot_height, 125.0f);
    EXPECT_FLOAT_EQ(c.card.y, 91.0f);
    EXPECT_FLOAT_EQ(c.card.x, 136.5f);
    // A quarter of 2000 would be 500, so the slot is held to 210 here. On the next line a quarter
    // of 100 would be 25, and it is raised to 100.
    EXPECT_FLOAT_EQ(DiaryPhotoUi::corner(2000, 1000).slot_height, 210.0f);
    EXPECT_FLOAT_EQ(DiaryPhotoUi::corner(100, 1000).slot_height, 100.0f);
}

}  // namespace
