/*
 * Draws the diary pages for one person's story at a time and turns their buttons into calls on the
 * book and the task hub. render() checks the selection, draws the directory and the heading, then
 * ends with either the goal page or the reading record. The choice rests on selected, reading and
 * collapsed, so a button changes those fields and has the book rebuild or turn its page. Progress
 * is looked up afresh on each render from the corn story, the side stories and the voyage.
 * follow() and track() close the book before they hand over to TaskHub.
 */
#include "story/diary_side_pages.h"

#include <algorithm>

#include "data/fish_catalog.h"
#include "data/record_checks.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/task_hub.h"
#include "story/corn_story_catalog.h"
#include "story/island_story.h"
#include "story/resident_stories.h"
#include "story/resident_story_catalog.h"
#include "story/side_story_summary.h"
#include "story/story_book.h"
#include "world/world.h"
#include "world/world_residents.h"

namespace game {

namespace {

using eng::Vec2;
using json = nlohmann::json;
namespace Cat = ResidentStoryCatalog;

// A value of another type reads as empty text, so callers can test it with empty() and get() is
// never asked to convert a number or a null.
std::string text_of(const json& v, const char* key) {
    const json& t = RecordChecks::at(v, key);
    return t.is_string() ? t.get<std::string>() : std::string();
}

// The range 0 to 999999 handed to to_int fits an int, so the cast loses nothing.
int whole(const json& v, const char* key, int fallback) {
    return int(RecordChecks::to_int(RecordChecks::at(v, key), 0, 999999, fallback));
}

}  // namespace

bool DiarySidePages::is_person(std::string_view id) {
    return std::find(IDS.begin(), IDS.end(), id) != IDS.end();
}

std::string DiarySidePages::entry_title(std::string_view id) {
    if (id == "corn") return std::string("老玉米 · ") + CORN_TITLE;
    const SideStory& s = Cat::story(id);
    return std::string(s.name) + " · " + std::string(s.title);
}

// The result is a reference, so the case without a record hands back the member empty_ rather than
// a temporary that would dangle.
const json& DiarySidePages::side_state(const StoryBook& book, const std::string& id) const {
    ResidentStories* sides = book.story ? book.story->sides : nullptr;
    if (!sides || !Cat::is_story(id)) return empty_;
    return sides->state(id);
}

// Corn's progress is a node name that ends at "complete", while the others carry a completed flag.
// Without a world nobody counts as finished.
bool DiarySidePages::done(const StoryBook& book, const std::string& id) const {
    if (!book.story || !book.story->world) return false;
    if (id == "corn") return book.story->corn.node() == "complete";
    return RecordChecks::is_true(RecordChecks::at(side_state(book, id), "completed"));
}

// For corn without a world the answer is 0, which render() can still use as an index.
int DiarySidePages::destination(const StoryBook& book, const std::string& id) const {
    if (id == "corn") return book.story && book.story->world ? book.story->corn.resident() : 0;
    const json& s = side_state(book, id);
    // Before the stories are wired the record is empty: the story's own resident stands in.
    if (!s.contains("node")) return Cat::story(id).resident;
    return Cat::resident(id, s);
}

// Needs book.story and its world to be set when id is corn. render() returns early without them,
// so the goal page meets this condition.
std::string DiarySidePages::goal(const StoryBook& book, const std::string& id) const {
    if (id != "corn") {
        const json& s = side_state(book, id);
        return SideStorySummary::summary(id, s, Cat::node(id, text_of(s, "node")));
    }
    const CornStory& corn = book.story->corn;
    const std::string node = corn.node();
    if (node == "welcome") {
        const json& story = book.story->world->voyage.story;
        return RecordChecks::is_true(RecordChecks::at(story, "fishing_tutorial_seen"))
                   ? CORN_WELCOME_SEEN
                   : CORN_WELCOME_NEW;
    }
    if (node == "notebook") return CORN_NOTEBOOK;
    if (node == "orange_note") return CORN_ORANGE_NOTE;
    if (node == "net_ask") return CORN_NET_ASK;
    // An empty answer means the node has no plain wording of its own, and the story's body text is
    // shown instead.
    const std::string_view plain = CornStoryCatalog::simple(node);
    return plain.empty() ? corn.body() : std::string(plain);
}

// Only two people can yield a request: corn while the island quest carries a non-empty corn_step,
// and lin while her record's order is "accepted". render_goal() relies on this when it treats a
// quest that is not corn's as lin's. A new person with an order would need changes there too.
json DiarySidePages::order(const StoryBook& book, const std::string& id) const {
    if (!book.story || !book.story->world) return json::object();
    if (id == "corn") {
        const json& quest = book.story->world->voyage.island_quest;
        if (quest.is_object() && !text_of(quest, "corn_step").empty()) return quest;
        return json::object();
    }
    ResidentStories* sides = book.story->sides;
    if (id == "lin" && sides && text_of(sides->state("lin"), "order") == "accepted")
        return sides->request();
    return json::object();
}

void DiarySidePages::render(StoryBook& book) {
    if (!book.story || !book.story->world) return;
    // selected is a public field, so an unknown id falls back to the first person before it is
    // used for a lookup.
    if (!is_person(selected)) selected = IDS[0];
    int finished = 0;
    for (const char* id : IDS)
        if (done(book, id)) ++finished;
    book.balance->set_text("相识 " + std::to_string(IDS.size()) + " 人 · 写完 " +
                           std::to_string(finished) + " 段");
    render_directory(book);

    const bool complete = done(book, selected);
    // Keeps the index inside PEOPLE before it serves as a subscript: -1 would become 0, and a
    // value equal to the size would become the last entry.
    const int where =
        std::clamp(destination(book, selected), 0, int(DockResident::PEOPLE.size()) - 1);
    book.category_label->set_text(std::string(complete ? "回忆" : "人物支线") + " · " +
                                  DockResident::PEOPLE[size_t(where)]);
    if (selected == "corn") {
        book.heading->set_text(CORN_TITLE);
        book.subtitle->set_text(book.story->corn.goal());
    } else {
        book.heading->set_text(std::string(Cat::story(selected).title));
        book.subtitle->set_text(
            std::string(Cat::node(selected, text_of(side_state(book, selected), "node")).title));
    }
    book.subtitle->show();
    book.message->hide();
    book.section_title->set_text("");
    book.reward->hide();
    book.page_kind = StoryBook::PageKind::CHAPTER;
    // A finished story opens on its record even while reading is false, since no goal is left to
    // act on.
    if (reading || complete)
        render_record(book, complete);
    else
        render_goal(book);
}

// Entries are built even when the group is folded and are merely hidden, so folding changes their
// visibility and not the contents of the list.
void DiarySidePages::render_directory(StoryBook& book) {
    auto* toggle = book.chapter_list->add_child<eng::Button>(
        std::string(collapsed ? "▸ " : "▾ ") + "人物故事", "PeopleDirectoryToggle");
    book.paper(*toggle, false);
    toggle->set_font_size(15);
    toggle->alignment = eng::HAlign::LEFT;
    toggle->pressed.connect(&book, [this, b = &book] {
        // Presses during a page turn are dropped, as in the other handlers here that redraw the
        // book.
        if (b->turning()) return;
        collapsed = !collapsed;
        b->rebuild();
    });
    for (size_t i = 0; i < IDS.size(); ++i) {
        const std::string id = IDS[i];
        const bool finished = done(book, id);
        auto* entry = book.chapter_list->add_child<eng::Button>(
            std::to_string(i + 1) + "  " + entry_title(id), "Person_" + id);
        entry->set_custom_minimum_size(Vec2(0, 42));
        entry->set_font_size(14);
        entry->alignment = eng::HAlign::LEFT;
        entry->set_tooltip_text(finished ? "已完成 · 可回顾" : "人物故事 · 点击查看");
        if (finished) {
            entry->set_icon(book.icon("check"));
            entry->set_icon_max_width(20);
        }
        book.paper(*entry, id == selected);
        entry->set_visible(!collapsed);
        // The handler keeps its own copy of id because the loop's string is gone by the time of
        // the press. The book and this object are held by pointer and must outlive the button.
        entry->pressed.connect(&book, [this, b = &book, id] { choose(*b, id); });
    }
}

// Corn shows just his current dialogue. The others list their history in stored order and, once
// finished, add the closing body text after it.
void DiarySidePages::render_record(StoryBook& book, bool finished) {
    const bool corn = selected == "corn";
    book.section_title->set_text(corn ? "当前对白" : "已读记录");
    if (corn) {
        book.text(book.story->corn.body(), 16, StoryBook::INK)->set_name("CornDialogue");
    } else {
        const json& s = side_state(book, selected);
        const json& history = RecordChecks::at(s, "history");
        if (!history.is_array() || history.empty()) {
            book.text(EMPTY_HISTORY, 16, StoryBook::INK)->set_name("EmptyHistory");
        } else {
            for (const json& entry : history) {
                book.text(text_of(entry, "title"), 17, StoryBook::INK)->set_name("HistoryTitle");
                book.text(text_of(entry, "body"), 15, StoryBook::MUTED)->set_name("HistoryText");
            }
        }
        if (finished)
            book.text(Cat::body(selected, s), 16, StoryBook::INK)->set_name("ClosingLine");
    }
    // With a finished story render() would come straight back to this page, so no button to the
    // goal is offered.
    if (finished) return;
    book.action("返回人物目标", "back",
                [this, b = &book] {
                    if (b->turning()) return;
                    reading = false;
                    b->rebuild();
                    b->scroll_to_top();
                })
        ->set_name("BackToGoal");
}

void DiarySidePages::render_goal(StoryBook& book) {
    World* world = book.story->world;
    const bool corn = selected == "corn";
    book.text(goal(book, selected), 16, StoryBook::INK)->set_name("PersonGoal");

    const json quest = order(book, selected);
    bool tracking = false;
    if (quest.is_object() && !quest.empty()) {
        const CommissionController* quests = world->component<CommissionController>();
        const int owned = quests ? quests->owned(quest) : 0;
        // At least one fish is asked for. With an amount of 0, owning 0 would already count as
        // ready; raised to 1, it does not.
        const int amount = std::max(1, whole(quest, "amount", 1));
        const bool ready = owned >= amount;
        const std::string name = quests ? quests->item_name(quest) : text_of(quest, "species");
        book.reward->show();
        book.reward_tile(FishCatalog::catch_icon({{"species", text_of(quest, "species")}}),
                         name + " · " + std::to_string(owned) + " / " + std::to_string(amount), "");
        if (!corn) {
            const int price = whole(side_state(book, "lin"), "order_price", 0);
            book.reward_tile("coin", "+" + std::to_string(price), "");
        }
        const bool commission = quests && quests->has_order();
        // Corn's order has the route button in both states, to find the fish or to bring them
        // back. Lin's has it only while fish are lacking and no commission is held: 1 of 3 without
        // a commission shows it, 3 of 3 does not.
        if (corn || (!ready && !commission)) {
            tracking = true;
            // The quest is copied into the handler because the local one ends with this method.
            book.action(ready ? "返回交付" : "寻找鱼群", "route",
                        [this, b = &book, quest, ready, corn] { track(*b, quest, ready, !corn); })
                ->set_name("TrackOrder");
        }
    }

    // Being beside the right resident changes only the label; both wordings run follow().
    const bool beside = world->nearby_resident() == destination(book, selected);
    const std::string talk = beside ? "继续交谈" : "去打个招呼";
    auto follow_press = [this, b = &book] { follow(*b); };
    eng::HBoxContainer* row = nullptr;
    if (tracking) {
        // Beside the tracking button the talk button steps back to a small paper line.
        row = book.actions->add_child<eng::HBoxContainer>("PersonButtons");
        row->set_separation(8);
        auto* small = row->add_child<eng::Button>(talk, "TalkToPerson");
        small->set_custom_minimum_size(Vec2(0, 30));
        small->set_font_size(13);
        small->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        small->set_icon(book.icon("heart"));
        small->set_icon_max_width(16);
        book.paper(*small, false);
        small->pressed.connect(&book, follow_press);
    } else {
        book.action(talk, "heart", follow_press)->set_name("TalkToPerson");
        row = book.actions->add_child<eng::HBoxContainer>("PersonButtons");
        // The empty control takes up the spare width and pushes the reading button to the right,
        // as no talk button fills this row.
        row->add_child<eng::Control>("Gap")->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    }
    auto* read = row->add_child<eng::Button>(corn ? "阅读对白" : "回看已读", "ReadRecord");
    read->set_custom_minimum_size(Vec2(116, 30));
    read->set_font_size(13);
    read->set_h_size_flags(eng::Control::SIZE_SHRINK_END);
    read->set_icon(book.icon("book"));
    read->set_icon_max_width(16);
    book.paper(*read, false);
    read->pressed.connect(&book, [this, b = &book] {
        if (b->turning()) return;
        reading = true;
        b->rebuild();
        b->scroll_to_top();
    });
}

// Clears reading so that the next person opens on the goal and not on the record view left from
// the previous one.
void DiarySidePages::choose(StoryBook& book, const std::string& id) {
    if (book.turning() || !is_person(id)) return;
    selected = id;
    reading = false;
    book.turn_page(false);
}

void DiarySidePages::follow(StoryBook& book) {
    if (!book.story || !book.story->world) return;
    // Copied before the book closes, so the person followed is the one shown at the press whatever
    // closing does to selected.
    const std::string id = selected;
    book.story->close();
    TaskHub* hub = book.story->world->component<TaskHub>();
    if (!hub) return;
    hub->story_mode = false;
    hub->follow_side(id);
}

// ready is the state at the time the page was drawn and is passed on as it stands; owned fish are
// not counted again. For lin both quest and ready go unused, because track_lin() takes no
// arguments.
void DiarySidePages::track(StoryBook& book, const json& quest, bool ready, bool lin) {
    if (!book.story || !book.story->world) return;
    book.story->close();
    TaskHub* hub = book.story->world->component<TaskHub>();
    if (!hub) return;
    if (lin)
        hub->track_lin();
    else
        hub->track_order(quest, ready);
}

}  // namespace game
