/*
 * Builds the diary page as a modal panel and fills it again from the story's state whenever
 * something on it changes. open() calls rebuild(), which empties the body and the button row and
 * then lays out the current chapter, an archived one or the dinner. Button handlers pass the
 * player's choice to the IslandStory or change the page's own state, and those that change the
 * page call rebuild() themselves. The widgets taken out wait in discarded_ until the next
 * process(), because the button being pressed may be among them.
 */
#include "story/story_letter_page.h"

#include <algorithm>

#include "engine/core/log.h"
#include "data/record_checks.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "story/island_story.h"
#include "story/story_catalog.h"
#include "story/story_journal.h"
#include "story/story_moments.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
namespace J = StoryJournal;

constexpr const char* INK = "#eef3e6";
constexpr const char* MUTED = "#a9bdb0";
constexpr const char* GOLD = "#f4d79b";
constexpr const char* DONE = "#9fd6a5";

}  // namespace

// Sets up the fixed frame once; rebuild() later replaces just the children of content and actions.
// The children of frame.column are added in the order scroll, photo areas, message, buttons. The
// page starts hidden until open().
StoryLetterPage::StoryLetterPage() : eng::Control("StoryBook") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_theme(TradeArt::theme());
    const TradeArt::ModalFrame frame = TradeArt::add_modal_frame(*this, 8);
    panel = frame.panel;
    auto* titles = frame.header->add_child<eng::VBoxContainer>("Titles");
    titles->set_h_size_flags(SIZE_EXPAND_FILL);
    titles->set_separation(2);
    category = titles->add_child<eng::Label>("", "Category");
    category->set_font_size(14);
    category->set_font_color(Color::hex(MUTED));
    heading = titles->add_child<eng::Label>("", "Heading");
    heading->set_font_size(24);
    heading->set_font_color(Color::hex(GOLD));
    close_button = frame.header->add_child<eng::Button>("合上日记", "CloseButton");
    close_button->set_font_size(15);
    close_button->set_custom_minimum_size(Vec2(96, 40));
    close_button->set_v_size_flags(SIZE_SHRINK_BEGIN);
    // Closing goes through the story instead of hiding the page here; without a story the button
    // does nothing.
    close_button->pressed.connect(this, [this] {
        if (story) story->close();
    });
    scroll = frame.column->add_child<eng::ScrollContainer>("Scroll");
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    content = scroll->add_child<eng::VBoxContainer>("Content");
    content->set_h_size_flags(SIZE_EXPAND_FILL);
    content->set_separation(8);
    photo_slot_area = frame.column->add_child<eng::Control>("PhotoSlot");
    // Both photo areas start hidden; rebuild() calls layout_photos once a chapter page is in
    // place.
    photo_slot_area->hide();
    photo_actions_area = frame.column->add_child<eng::Control>("PhotoActions");
    photo_actions_area->hide();
    message = frame.column->add_child<eng::Label>("", "Message");
    message->set_font_size(14);
    message->set_font_color(Color::hex(GOLD));
    message->set_autowrap(true);
    actions = frame.column->add_child<eng::FlowContainer>("Actions");
    actions->add_theme_constant_override("h_separation", 10);
    actions->add_theme_constant_override("v_separation", 8);
    hide();
}

StoryLetterPage::~StoryLetterPage() = default;

// The content is built before the page is shown, so the previous chapter does not appear first.
void StoryLetterPage::open() {
    rebuild();
    show();
    layout_panel();
    scroll_to_top();
}

void StoryLetterPage::scroll_to_top() {
    if (scroll) scroll->set_v_scroll(0.0f);
}

void StoryLetterPage::layout_panel() {
    eng::Ui* ui = eng::Ui::find(tree());
    // Without a Ui in the tree, the page's own size stands in for the viewport.
    TradeArt::place_modal(*panel, ui ? ui->viewport_size() : size(), Vec2(MAX_WIDTH, MAX_HEIGHT));
}

void StoryLetterPage::process(double) {
    // Widgets removed by rebuild() are destroyed here, outside their own handlers. Freeing them
    // inside rebuild() would destroy a pressed button, and the lambda it holds, while that lambda
    // is still running.
    discarded_.clear();
    // Placed again each frame while visible, so the panel follows a resized window.
    if (is_visible()) layout_panel();
}

void StoryLetterPage::unhandled_input(eng::InputEvent& ev) {
    if (!is_visible() || !story || !ev.is_key_press()) return;
    if (ev.physical == eng::key::ESCAPE) {
        ev.handled = true;
        // An open photo closes first; the page stays.
        if (close_photo_overlay && close_photo_overlay()) return;
        story->close();
        return;
    }
    // While a photo is open, the talk key must not press a button on the page behind it.
    if (photo_overlay_open && photo_overlay_open()) return;
    const GameSettings* s = story->world ? GameSettings::find(story->world) : nullptr;
    // The key is looked up in the player's settings, so a rebound talk key works here too. A
    // missing or disabled primary leaves the event unhandled.
    if (s && s->command_key(ev) == World::CMD_NEARBY && primary && !primary->disabled()) {
        ev.handled = true;
        primary->press();
    }
}

eng::Label* StoryLetterPage::text(const std::string& t, int size, const char* color) {
    auto* l = content->add_child<eng::Label>(t);
    l->set_font_size(size);
    l->set_font_color(Color::hex(color));
    l->set_autowrap(true);
    return l;
}

void StoryLetterPage::set_subtitle(const std::string& t) { category->set_text(t); }

void StoryLetterPage::set_section_title(const std::string& t) { heading->set_text(t); }

eng::Label* StoryLetterPage::label(const std::string& t, int size) { return text(t, size, INK); }

// The handler receives the opposite of the value the row was built with, and the mark does not
// change by itself; a rebuild is needed to show the new state.
eng::Button* StoryLetterPage::check(const std::string& t, bool checked, std::function<void(bool)> toggled) {
    // A row of the body: its mark shows whether it is ticked, a press flips it.
    auto* b = content->add_child<eng::Button>(std::string(checked ? "● " : "○ ") + t);
    b->set_font_size(15);
    b->alignment = eng::HAlign::LEFT;
    b->set_custom_minimum_size(Vec2(0, 36));
    if (checked) b->add_theme_color_override("font_color", Color::hex(GOLD));
    b->pressed.connect(this, [toggled = std::move(toggled), checked] { toggled(!checked); });
    return b;
}

eng::Button* StoryLetterPage::command(const std::string& t, std::function<void()> action) {
    auto* b = actions->add_child<eng::Button>(t);
    b->set_font_size(16);
    b->set_custom_minimum_size(Vec2(0, 40));
    b->pressed.connect(this, std::move(action));
    // rebuild() clears primary first, so the first command of each page takes the talk key. The
    // order of command() calls therefore matters, unless set_primary() names another button.
    if (!primary) primary = b;
    return b;
}

// Does nothing without a story and its world. Otherwise it discards the old widgets, settles which
// chapter is read, and adds the page's own commands before the two navigation buttons, so that the
// talk key favours the chapter's action.
void StoryLetterPage::rebuild() {
    if (!story || !story->world) return;
    for (eng::Node* holder : {static_cast<eng::Node*>(content), static_cast<eng::Node*>(actions)})
        while (holder->child_count() > 0) discarded_.push_back(holder->remove_child(holder->children().back().get()));
    primary = nullptr;
    const int chapter = story->current_chapter();
    // Reading cannot pass the chapter reached. With chapter 3, a reading of 5 becomes 3; with
    // chapter 8 the cap is 7, so no page is current and each one shows as a memory.
    story->reading = std::clamp(story->reading, 0, std::min(7, chapter));
    const int shown = story->reading;
    const StoryCatalog::ChapterRecord& row = StoryCatalog::CHAPTERS[size_t(shown)];
    const bool current = shown == chapter;
    category->set_text(std::string(current ? "当前章节" : "回忆") + " · " + std::string(J::PLACES[size_t(shown)]));
    heading->set_text(std::string(row.title));
    if (!story->last_exchange.empty()) text(story->last_exchange, 17, GOLD)->set_name("Exchange");
    // The dinner takes over the whole body and returns early, so no chapter navigation is added
    // beside it.
    if (current && shown == 7 && dinner_open) {
        page_dinner();
        return;
    }
    if (current) page_current(shown);
    else page_archived(shown);
    if (shown > 0)
        command("上一章", [this] {
            // The exchange and status belong to the page being left. Clearing them also makes
            // photo_key() follow the chapter read again.
            story->reading -= 1;
            story->last_exchange.clear();
            status.clear();
            rebuild();
            scroll_to_top();
        })->set_name("PreviousChapter");
    if (shown < std::min(7, chapter))
        command("下一章", [this] {
            story->reading += 1;
            story->last_exchange.clear();
            status.clear();
            rebuild();
            scroll_to_top();
        })->set_name("NextChapter");
    message->set_text(status);
    message->set_visible(!status.empty());
    // Called last, when the new page and its message line are in place.
    if (layout_photos) layout_photos();
}

std::string StoryLetterPage::photo_key() const {
    if (!story || !story->world) return {};
    // After a page is written the record already points at the next chapter, hence the step back:
    // a stored chapter of 4 with its exchange showing gives "main_3". The lower limit of 0 keeps
    // the key from going negative.
    const int written = int(RecordChecks::to_int(RecordChecks::at(story->world->voyage.story, "chapter"), 0, 8, 0));
    const int chapter = story->last_exchange.empty() ? story->reading : std::max(0, written - 1);
    return "main_" + std::to_string(chapter);
}

World* StoryLetterPage::photo_world() const { return story ? story->world : nullptr; }

// Picks one of several endings, each returning: the wish for chapter 0, the accept button, the
// dinner, the claim buttons, or the goal button. The order of these tests decides which one the
// player gets.
void StoryLetterPage::page_current(int chapter) {
    const StoryCatalog::ChapterRecord& row = StoryCatalog::CHAPTERS[size_t(chapter)];
    IslandStory* s = story;
    const J::StoryFacts f = s->facts();
    const bool complete = s->can_complete();
    const bool accepted = s->accepted();
    // The memory appears before the page is written, as soon as the accepted chapter's goals are
    // met; until then the invitation stands in its place.
    const bool ready = chapter > 0 && accepted && complete;
    text(ready ? s->chapter_memory(chapter) : std::string(J::INVITATIONS[size_t(chapter)]), 18, ready ? GOLD : INK)
        ->set_name("Subtitle");
    if (accepted && !complete) {
        for (const J::JournalStep& step : J::steps(f, chapter)) {
            std::string line = std::string(step.done ? "已完成 · " : "待完成 · ") + step.label;
            if (!step.counter.empty()) line += "  " + step.counter;
            text(line, 16, step.done ? DONE : INK)->set_name("Step");
        }
    }
    text("原信 · " + std::string(row.from), 14, MUTED);
    text(std::string(row.letter), 17, INK)->set_name("Letter");

    if (chapter == 0) {
        const int wish = int(RecordChecks::to_int(RecordChecks::at(*f.state, "intention"), 0, 2, 0));
        text("出发心愿", 14, MUTED);
        auto* wishes = content->add_child<eng::FlowContainer>("Wishes");
        wishes->add_theme_constant_override("h_separation", 8);
        wishes->add_theme_constant_override("v_separation", 6);
        for (size_t i = 0; i < StoryCatalog::INTENTIONS.size(); ++i) {
            const bool chosen = int(i) == wish;
            auto* b = wishes->add_child<eng::Button>(std::string(chosen ? "● " : "○ ") +
                                                     std::string(StoryCatalog::INTENTIONS[i]));
            b->set_font_size(15);
            b->set_custom_minimum_size(Vec2(0, 36));
            if (chosen) b->add_theme_color_override("font_color", Color::hex(GOLD));
            // Copied for each button, so a handler keeps its own number after the loop has ended.
            const int index = int(i);
            b->pressed.connect(this, [this, index] {
                story->set_intention(index);
                // Rebuilding moves the filled mark to the wish just chosen.
                rebuild();
            });
        }
        // Chapter 0 is claimed without being accepted, so this block has to come before the
        // accepted test.
        command(J::action_title(f), [s] { s->claim(0); })->set_name("Claim");
        return;
    }
    if (!accepted) {
        command("接取本章任务", [s] { s->accept_chapter(); })->set_name("Accept");
        return;
    }
    // Tested before complete, so at home chapter 7 leads to the dinner even when its goals are
    // met.
    if (chapter == 7 && s->home()) {
        command("家宴 · 入席", [this] {
            dinner_open = true;
            status.clear();
            rebuild();
            scroll_to_top();
        })->set_name("Dinner");
        return;
    }
    if (complete) {
        // Chapters 1 to 6 are written by choosing a reply, whose index goes to claim(). The first
        // reply is added first and so becomes the primary button.
        if (StoryMoments::has_replies(chapter)) {
            for (int i = 0; i < 2; ++i)
                command(std::string(StoryMoments::reply(chapter, i)->label), [s, i] { s->claim(i); })
                    ->set_name(i == 0 ? "Reply0" : "Reply1");
        } else {
            command("写下这一页", [s] { s->claim(0); })->set_name("Claim");
        }
        return;
    }
    command(J::action_title(f), [s] { s->navigate(); })->set_name("Goal");
}

// The dinner fills this page through the DinnerPage methods. The way back is added after it, so
// the talk key takes the dinner's first command if there is one.
void StoryLetterPage::page_dinner() {
    story->dinner.render(*this);
    command("回到本章目标", [this] {
        dinner_open = false;
        status.clear();
        rebuild();
        scroll_to_top();
    })->set_name("DinnerBack");
    // Copied after render(), which can write to the status through status_line().
    message->set_text(status);
    message->set_visible(!status.empty());
}

void StoryLetterPage::page_archived(int chapter) {
    const StoryCatalog::ChapterRecord& row = StoryCatalog::CHAPTERS[size_t(chapter)];
    text(story->chapter_memory(chapter), 18, GOLD)->set_name("Memory");
    if (chapter == 0) {
        const J::StoryFacts f = story->facts();
        const int wish = int(RecordChecks::to_int(RecordChecks::at(*f.state, "intention"), 0, 2, 0));
        text("出发心愿 · " + std::string(StoryCatalog::INTENTIONS[size_t(wish)]), 15, INK);
    }
    // The letter stays readable in both views, below the memory here and below the checklist on
    // the current page.
    text("原信 · " + std::string(row.from), 14, MUTED);
    text(std::string(row.letter), 17, INK)->set_name("Letter");
    if (chapter == 7) text(story->dinner.ending(), 17, INK)->set_name("DinnerRecord");
}

}  // namespace game
