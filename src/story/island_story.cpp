/*
 * Drives the chapter story from the voyage's story record: world events raise counters there, and
 * a snapshot of that record decides what the diary and the two HUD buttons show. Chapters 1 to 7
 * are accepted and claimed only while the book is open on them; chapter 0 is claimed without being
 * accepted here. A claim writes the next chapter number, pays through the trade ledger, saves and
 * redraws. setup must run first, since it fills in the world, trade controller, conversations and
 * book that the other methods test for null.
 */
#include "story/island_story.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sea/sea_chart.h"
#include "codex/fish_handbook.h"
#include "data/home_island.h"
#include "data/record_checks.h"
#include "data/trade_catalog.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "story/story_catalog.h"
#include "story/story_book.h"
#include "story/story_moments.h"
#include "trade/sea_trade.h"
#include "trade/trade_panel.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;
using RecordChecks::at;
namespace J = StoryJournal;

constexpr int MAX_FRIENDSHIP = 100;
constexpr int FRIENDSHIP_GAIN = 8;
constexpr int MAX_REPUTATION = 999;
constexpr int LAST_REPUTATION_GAIN = 2;

// A history entry counts only when it is an object whose node is a string equal to one of these
// three names. The type is tested before get_ref, which would throw on anything but a string.
bool meal_node(const json& memory) {
    if (!memory.is_object()) return false;
    const json& node = at(memory, "node");
    if (!node.is_string()) return false;
    const std::string& n = node.get_ref<const std::string&>();
    return n == "A_table" || n == "B_table" || n == "C_table";
}

// The result refers into the given story and is no copy, so it must not be kept across a change to
// that record.
const json& lin_entry(const json& story) {
    const json& people = at(at(story, "islanders"), "people");
    return at(people, "lin");
}

}  // namespace

IslandStory::IslandStory() : eng::Node("IslandStory") {}

IslandStory::~IslandStory() {
    // The conversations may outlive the story while the world is torn down.
    ConversationRouter* talk = router_life_.get();
    // The plain router pointer may already dangle here, so only the weak reference is asked. The
    // comparison leaves a router alone when it has since been given other stories.
    if (talk && talk->stories == this) talk->stories = nullptr;
}

// Hands out the live record, so writes through the reference reach the voyage at once. A record
// that is not an object, such as null, is first replaced by the initial one. world is dereferenced
// unchecked: callers must test it first.
IslandStory::json& IslandStory::state() const {
    json& s = world->voyage.story;
    if (!s.is_object()) s = StoryCatalog::initial();
    return s;
}

int IslandStory::current_chapter() const { return world ? J::chapter_of(state()) : 0; }

void IslandStory::setup(World& w, SeaTrade* trade_controller, ConversationRouter* conversations) {
    world = &w;
    trade = trade_controller;
    router = conversations;
    if (router) router->stories = this;
    // Kept beside the plain pointer for the destructor, which has to know whether the router still
    // exists.
    router_life_.reset(router);
    CommissionController* commissions = router ? router->quests : nullptr;
    corn.setup(w, *this, router, commissions, trade);
    dinner.setup(*this, w);
    listen(w.events);
    auto page = std::make_unique<StoryBook>();
    page->story = this;
    // The book joins the trade canvas when there is one and otherwise hangs under this node.
    // Either way the tree owns it and panel only borrows it.
    eng::Node* layer = trade && trade->canvas ? static_cast<eng::Node*>(trade->canvas) : this;
    panel = static_cast<StoryBook*>(layer->add_child(std::move(page)));
    // The shade hides the world, which holds still while the book is open: the world's picture
    // stands in for it. Esc closes an open photo first; the book stays.
    w.hud.modals.follow(panel, true, [self = eng::WeakRef<IslandStory>(this)] {
        IslandStory* s = self.get();
        if (!s || !s->panel) return;
        if (s->panel->close_photo_overlay && s->panel->close_photo_overlay()) return;
        s->close();
    });
    if (trade)
        trade->reading_shown.push_back([self = eng::WeakRef<IslandStory>(this)] {
            const IslandStory* s = self.get();
            return s && s->book_visible();
        });
    build_buttons();
    refresh();
}

void IslandStory::listen(WorldEvents& heard) {
    // A kept fish counts for the chapters and, through record, for Old Corn's story; a released
    // one counts for Old Corn's story alone.
    heard.on<FishSettled>(this, [this](const FishSettled& e) {
        if (e.kept) record("caught");
        else corn.record("released");
    });
    heard.on<FishSold>(this, [this](const FishSold& e) { record("sold", e.count); });
    heard.on<StoryRestored>(this, [this](const StoryRestored&) { restored(); });
    heard.on<OrderDelivered>(this, [this](const OrderDelivered& e) {
        if (e.story) corn.delivered(e.quest);
    });
    heard.on<StoryStep>(this, [this](const StoryStep& e) { record(e.kind, e.amount); });
}

// Without a HUD root no button is made; button then stays null and refresh returns early for the
// rest of the session. The root owns the buttons, and the members are borrowed pointers.
void IslandStory::build_buttons() {
    eng::Control* root = world->hud.root;
    if (!root) return;
    auto journal = std::make_unique<eng::Button>("", "GrandpasJournal");
    journal->set_theme(TradeArt::theme());
    journal->set_icon(TradeArt::texture(root, "notebook"));
    journal->set_icon_max_width(28);
    journal->set_font_size(13);
    journal->alignment = eng::HAlign::LEFT;
    journal->set_position(eng::Vec2(80, 192));
    journal->set_custom_minimum_size(eng::Vec2(240, 38));
    journal->set_size(eng::Vec2(240, 38));
    journal->pressed.connect(this, [this] { open(); });
    button = static_cast<eng::Button*>(root->add_child(std::move(journal)));

    auto goal = std::make_unique<eng::Button>("", "MainStoryGoal");
    goal->set_theme(TradeArt::theme());
    goal->set_position(eng::Vec2(28, 192 + GOAL_GAP));
    goal->set_custom_minimum_size(eng::Vec2(260, 66));
    goal->set_size(eng::Vec2(260, 66));
    // A finished chapter has to be claimed in the book, so the click opens it; an unfinished one
    // leads to its next destination.
    goal->pressed.connect(this, [this] {
        if (can_complete() || current_chapter() == 8) open();
        else navigate();
    });
    goal_button = static_cast<eng::Button*>(root->add_child(std::move(goal)));
    // Buttons draw one line: the two wrapped lines are a label of their own.
    goal_caption = goal_button->add_child<eng::Label>("", "Caption");
    // The label covers most of the button, so it must let the mouse through or clicks on the
    // caption would not reach the button.
    goal_caption->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    goal_caption->set_font_size(13);
    goal_caption->set_font_color(eng::Color::hex("#e9f1e8"));
    goal_caption->set_autowrap(true);
    goal_caption->set_position(eng::Vec2(10, 6));
    goal_caption->set_size(eng::Vec2(240, 54));
    goal_caption->set_custom_minimum_size(eng::Vec2(240, 0));
    goal_button->hide();
}

// f.state points at the live record rather than a copy, so the facts are meant for immediate use.
// Without a world it keeps its default, which is why can_complete, accepted and refresh test the
// world before relying on it.
StoryJournal::StoryFacts IslandStory::facts() const {
    J::StoryFacts f;
    if (!world) return f;
    f.state = &state();
    if (trade && trade->ledger) {
        f.upgrades = int(trade->ledger->upgrades.size());
        f.discovered = int(trade->ledger->discovered.size());
    }
    f.lin_meal = lin_meal_complete();
    const json& dinner = at(*f.state, "dinner");
    const json& phase = at(dinner, "phase");
    if (phase.is_string()) f.dinner_phase = phase.get<std::string>();
    const json& fish = at(dinner, "fish");
    f.dinner_fish = fish.is_array() ? int(fish.size()) : 0;
    f.home = home();
    return f;
}

bool IslandStory::fishing() const { return world && world->fishing; }

bool IslandStory::book_visible() const { return panel && panel->is_visible(); }

void IslandStory::save() {
    if (trade) trade->save();
}

// Handles "talked", "caught", "sold" and "helped"; any other kind, or a talk with an id outside
// TALK_IDS, leaves the chapter record as it was and skips the refresh. Nothing is saved here.
void IslandStory::record(std::string_view kind, int64_t amount, std::string_view island) {
    if (!world) return;
    // Old Corn's story calls a caught fish "kept", so the kind is translated on the way.
    if (kind == "caught" || kind == "sold") corn.record(kind == "caught" ? "kept" : "sold", amount);
    json& s = state();
    if (kind == "talked") {
        const auto& ids = StoryCatalog::TALK_IDS;
        if (std::find(ids.begin(), ids.end(), island) == ids.end()) return;
        if (!s["talked"].is_object()) s["talked"] = json::object();
        s["talked"][std::string(island)] = true;
    } else if (kind == "caught" || kind == "sold" || kind == "helped") {
        const std::string key(kind);
        const int64_t before = J::count_of(s, key.c_str());
        const int64_t max = int64_t(StoryCatalog::MAX_COUNT);
        // The amount is held between 0 and max before it is added, and the sum is capped again. A
        // negative amount therefore adds nothing, and with max - 2 on record an amount of 5 ends
        // at max.
        s[key] = std::min(max, before + std::max<int64_t>(0, std::min(amount, max)));
    } else {
        return;
    }
    refresh();
}

bool IslandStory::can_complete() const { return world && J::can_complete(facts()); }

bool IslandStory::accepted() const { return world && J::accepted(facts()); }

bool IslandStory::home() const {
    if (!world) return false;
    glm::vec3 d = World::navigation_offset(home_island::BERTH, world->boat_position());
    // Height is dropped so that only the distance across the water counts: an offset of (3, 10, 4)
    // measures 5.
    d.y = 0.0f;
    return glm::length(d) <= J::HOME_RADIUS;
}

// One matching entry anywhere in the history is enough, so later entries cannot undo the meal.
bool IslandStory::lin_meal_complete() const {
    if (!world) return false;
    const json& history = at(lin_entry(state()), "history");
    if (!history.is_array()) return false;
    return std::any_of(history.begin(), history.end(), meal_node);
}

std::string IslandStory::chapter_memory(int stage) const {
    if (!world) return "";
    const json& branch = at(lin_entry(state()), "branch");
    return J::chapter_memory(facts(), stage, branch.is_string() ? branch.get_ref<const std::string&>() : "");
}

// An index outside INTENTIONS is ignored. The choice goes into the record only and reaches the
// disk with the next save.
void IslandStory::set_intention(int index) {
    if (!world || index < 0 || index >= int(StoryCatalog::INTENTIONS.size())) return;
    state()["intention"] = index;
}

// Works only while the book is open on the current chapter, so a page turned back to an earlier
// chapter cannot accept anything. Storing the chapter's number rather than a flag ties the
// acceptance to this one chapter.
void IslandStory::accept_chapter() {
    const int ch = current_chapter();
    if (!book_visible() || reading != ch || ch < 1 || ch > 7) return;
    state()["accepted_chapter"] = ch;
    // The page turns from the last chapter's exchange to this one's steps.
    last_exchange.clear();
    panel->status.clear();
    if (router) router->task_focus = TaskFocus{"main", ch, "", -1};
    save();
    refresh();
    panel->rebuild();
}

// Everything is checked before the first write, and the chapter number moves on with the reward,
// so a second call finds reading behind or the next chapter unfinished and does not pay the same
// page twice. The limit of 8 also keeps stage inside CHAPTERS.
void IslandStory::claim(int reply) {
    const int stage = current_chapter();
    if (!book_visible() || reading != stage || stage >= 8 || !can_complete()) return;
    json& s = state();
    const StoryCatalog::ChapterRecord& row = StoryCatalog::CHAPTERS[size_t(stage)];
    if (const StoryMoments::ChapterReply* r = StoryMoments::reply(stage, reply)) {
        // The stored choice is 0 or 1 whatever index came in: a reply of 5 is written as 1.
        const int chosen = std::clamp(reply, 0, 1);
        if (!s["chapter_replies"].is_object()) s["chapter_replies"] = json::object();
        s["chapter_replies"][std::to_string(stage)] = chosen;
        last_exchange = std::string(r->exchange);
    } else {
        last_exchange.clear();
    }
    s["chapter"] = stage + 1;
    s["accepted_chapter"] = -1;
    if (TradeLedger* ledger = trade ? trade->ledger : nullptr) {
        json& levels = ledger->bonds_levels;
        // A negative island turns into a huge size_t here and fails the bounds test below, so such
        // a chapter raises nobody's friendship.
        const size_t person = size_t(row.island);
        if (stage > 0 && levels.is_array() && person < levels.size() && levels[person].is_number()) {
            const double level = levels[person].get<double>();
            // Friendship stops at the top of its range: 95 + 8 gives 103 and is stored as 100.
            levels[person] = int(std::clamp(level + FRIENDSHIP_GAIN, 0.0, double(MAX_FRIENDSHIP)));
        }
        // The last chapter also raises the standing with every shop in the catalog, capped so that
        // 998 + 2 stays at 999.
        if (stage == 7) {
            for (const TradeCatalog::ShopRecord& shop : TradeCatalog::SHOPS) {
                int64_t& rep = ledger->reputation[std::string(shop.id)];
                rep = std::min<int64_t>(MAX_REPUTATION, rep + LAST_REPUTATION_GAIN);
            }
        }
        ledger->add_coins(row.coins);
    }
    // One save after the chapter, friendship, reputation and coins have all changed, so the stored
    // game does not hold the reward without the progress.
    save();
    panel->status = "这一页已写进日记";
    if (row.coins > 0) panel->status += " · 银币 +" + std::to_string(row.coins);
    panel->letter_open = false;
    // The book has pages 0 to 7, so after the last claim it stays on page 7 although the chapter
    // is now 8.
    reading = std::min(7, stage + 1);
    panel->turn_page(false);
    refresh();
    // The chapter is already 1 at this point, so this leads on to the first real destination.
    // Passing false tells the route not to use whoever or whatever is nearby.
    if (stage == 0) navigate(false);
}

// Tries the outcomes in order: the second volume at chapter 8, the book when the chapter can be
// claimed, a conversation or shop within reach, and last a waypoint on the chart.
void IslandStory::navigate(bool allow_interaction) {
    if (!world) return;
    const int ch = current_chapter();
    if (router) {
        router->task_focus = TaskFocus{"main", ch, "", -1};
        // A dialogue still waiting from an earlier destination is dropped, so it cannot start at
        // the new one.
        router->pending_dialogue.reset();
    }
    if (ch == 8) {
        if (volume_two) volume_two->open_journal();
        return;
    }
    if (ch > 0 && can_complete()) {
        if (!book_visible()) {
            open();
        } else {
            // The book may be showing an older chapter, so it is turned to the one that can be
            // claimed.
            reading = ch;
            last_exchange.clear();
            panel->rebuild();
        }
        return;
    }
    SeaTrade::InteractionTarget target = trade ? trade->interaction_target() : SeaTrade::InteractionTarget{};
    const J::Route r = J::route(facts(), allow_interaction, world->nearby_resident(), target.kind, target.id);
    switch (r.kind) {
        case J::Route::TALK:
            close();
            if (router) router->open_panel(r.resident, "main");
            return;
        case J::Route::SHOP:
            close();
            if (trade) trade->open_shop(r.shop);
            return;
        case J::Route::SELL:
            close();
            if (trade) {
                trade->open_shop(r.shop);
                // open_shop may not have shown the panel, so the tab is chosen only when it is
                // really visible.
                if (trade->panel && trade->panel->is_visible()) trade->panel->select_tab("出售");
            }
            return;
        default: break;
    }
    // Routes that do not end in a conversation or shop reach this point, the lesson included, so
    // the waypoint is set before the lesson starts.
    world->voyage.waypoint = World::map_position(r.point);
    world->voyage.has_waypoint = true;
    if (r.intend >= 0 && router) router->intend_dialogue(r.intend, "main");
    close();
    if (r.kind == J::Route::LESSON) {
        if (start_live_lesson) start_live_lesson();
        return;
    }
    world->show_event("已标记：" + r.heading);
}

// Refuses while the player is fishing, in a menu, busy trading, watching a showcase or reading the
// handbook. It reports nothing back, so callers that depend on it must ask book_visible
// afterwards.
void IslandStory::open() {
    if (!world || !panel || fishing() || world->voyage.menu_active) return;
    if (trade && trade->is_busy()) return;
    if (world->showcase_timer > 0.0) return;
    if (const FishHandbook* codex = world->component<FishHandbook>(); codex && codex->codex_visible()) return;
    // Chapter 8 has no page of its own in this volume, so the reading position stops at 7.
    reading = std::min(7, current_chapter());
    last_exchange.clear();
    panel->status.clear();
    // Past the eighth chapter the book opens on the second volume's pages.
    if (panel->volume_render && current_chapter() >= 8) {
        panel->section = 0;
        panel->volume_page = true;
    }
    if (trade) trade->stop_boat();
    panel->open();
}

void IslandStory::open_photo(const std::string& id) {
    if (!world || !panel) return;
    if (!panel->photo_allowed || !panel->photo_allowed(id)) return;
    if (router) router->close_panel();
    open();
    if (!book_visible()) return;
    panel->section = 1;
    panel->side_pages.reading = false;
    panel->side_pages.collapsed = false;
    panel->side_pages.selected = id;
    panel->rebuild();
    // Set only after open, and close clears it, so a photo still waiting is forgotten when the
    // book shuts.
    photo_pending_ = id;
    photo_wait_ = PHOTO_DELAY;
}

// Counts the wait down by frame time: from 0.85, steps of 0.5 and 0.4 leave -0.05 and the photo is
// due.
void IslandStory::step_photo(double dt) {
    if (photo_pending_.empty()) return;
    photo_wait_ -= dt;
    if (photo_wait_ > 0.0) return;
    // Taken out before the checks below, so a photo that is no longer wanted is dropped instead of
    // being tried again each frame.
    const std::string id = std::exchange(photo_pending_, std::string());
    // The player may have closed the book or turned to someone else meanwhile.
    if (!book_visible() || panel->section != 1 || panel->side_pages.selected != id || panel->turning()) return;
    if (panel->open_photo_overlay) panel->open_photo_overlay(id);
}

// Also called by navigate when the book may not be open, so each step copes with a hidden or
// absent panel.
void IslandStory::close() {
    photo_pending_.clear();
    if (panel && panel->close_photo_overlay) panel->close_photo_overlay();
    // Read before the panel is hidden; afterwards it would be false and the session would go
    // unsaved.
    const bool was_open = book_visible();
    dinner.reset_session();
    if (panel) panel->dinner_open = false;
    if (was_open) save();
    if (panel) {
        panel->cancel_page_turn();
        panel->hide();
    }
    // The trade controller brings the HUD back as it was when it stopped the boat.
    if (trade && !trade->is_busy()) trade->close_panel();
    refresh();
}

// Redraws both buttons from one set of facts. Texts, tooltips and the goal's position are compared
// first and set only when they differ, because this runs four times a second.
void IslandStory::refresh() {
    if (!world || !button) return;
    const J::StoryFacts f = facts();
    const int stage = J::chapter_of(*f.state);
    const bool complete = J::can_complete(f);
    const bool chart = SeaChart::expanded_in(*world);
    const bool shown = !world->fishing && !chart;
    button->set_visible(shown);
    button->set_self_modulate(complete ? eng::Color::hex(READY_TINT) : eng::Color::white());
    std::string text = stage >= 8 ? "爷爷的日记 · 旧约可续写" : J::journal_text(f);
    std::string tip = stage < 8    ? std::string(StoryCatalog::chapter_row(stage).goal)
                      : volume_two ? volume_two->goal()
                                   : std::string();
    if (button->text() != text) button->set_text(text);
    if (button->tooltip_text() != tip) button->set_tooltip_text(tip);

    const GameSettings* settings = GameSettings::find(world);
    // The step-by-step guidance takes the goal's place only where it exists to show it.
    const bool guides = guidance_shown && guidance_shown() && settings && settings->values.has("show_guides") &&
                        settings->values.get_bool("show_guides");
    const bool busy = trade && trade->is_busy();
    const bool is_accepted = J::accepted(f);
    const bool goal_shown = is_accepted && shown && !guides && !busy && !world->voyage.menu_active &&
                            J::talked(*f.state, "harbor");
    if (goal_button) {
        // The goal hangs under the journal button wherever the HUD puts that.
        const eng::Vec2 below = button->position() + eng::Vec2(0.0f, GOAL_GAP);
        if (goal_button->position() != below) goal_button->set_position(below);
        goal_button->set_visible(goal_shown);
        const std::string caption =
            complete ? J::READY_GOAL : "下一步 · " + J::next_step(f) + "\n点击标记目的地";
        if (goal_caption && goal_caption->text() != caption) goal_caption->set_text(caption);
        const std::string progress = J::progress(f);
        if (goal_button->tooltip_text() != progress) goal_button->set_tooltip_text(progress);
    }
    // Announces only the step from unfinished to finished. The flag is updated on every refresh,
    // so a chapter that stays finished is not announced again.
    if (is_accepted && stage > 0 && complete && !was_complete_ && !world->voyage.menu_active)
        world->show_event(J::READY_EVENT);
    was_complete_ = complete;
}

void IslandStory::process(double dt) {
    // Runs every frame and ahead of the menu check, so the photo's wait is neither rounded to the
    // quarter-second tick nor held up by a menu.
    step_photo(dt);
    if (!world || world->voyage.menu_active) return;
    tick_clock_ += dt;
    if (tick_clock_ < TICK_SECONDS) return;
    // The clock restarts at zero and drops the remainder, so a frame of one second gives one tick,
    // not four.
    tick_clock_ = 0.0;
    const bool busy = trade && trade->is_busy();
    if (!busy && !fishing()) {
        json& s = state();
        // The homecoming is written once and stays: it needs chapter 6, the talk at the reef, the
        // boat in its home waters and dusk together. The test for an existing mark keeps the save
        // from repeating every tick.
        if (J::chapter_of(s) == 6 && J::talked(s, "reef") && !RecordChecks::is_true(at(s, "home_at_dusk")) &&
            home() && J::dusk(world->voyage.world_time)) {
            s["home_at_dusk"] = true;
            save();
        }
    }
    refresh();
}

int IslandStory::chapter_resident(int ch) const {
    // Chapter 8 and other numbers without a row answer -1 instead of reading past the table.
    if (ch < 0 || ch >= StoryCatalog::CHAPTER_COUNT) return -1;
    return StoryCatalog::CHAPTERS[size_t(ch)].island;
}

std::string IslandStory::chapter_title(int ch) const {
    return std::string(StoryCatalog::chapter_row(ch).title);
}

std::string IslandStory::invitation(int ch) const {
    // Numbers outside the table are pulled to its ends, so chapter 8 gives the invitation of
    // chapter 7.
    return std::string(J::INVITATIONS[size_t(std::clamp(ch, 0, 7))]);
}

std::vector<std::pair<std::string, bool>> IslandStory::chapter_steps(int ch) const {
    std::vector<std::pair<std::string, bool>> out;
    // A step with a counter becomes "label counter" in one string; a step without one keeps its
    // bare label, with no trailing space.
    for (const J::JournalStep& step : J::steps(facts(), ch))
        out.emplace_back(step.counter.empty() ? step.label : step.label + " " + step.counter, step.done);
    return out;
}

// The saved record is already in place, so only session state is dropped before the buttons are
// redrawn from it.
void IslandStory::restored() {
    corn.active = false;
    if (volume_two) volume_two->reset_session();
    dinner.reset_session();
    refresh();
}

bool IslandStory::corn_paused() const {
    return world && RecordChecks::is_true(at(corn.state(), "paused"));
}

void IslandStory::set_corn_paused(bool paused) {
    // Changes the record without saving, as set_corn_started does; it is kept when something else
    // saves.
    if (world) corn.state()["paused"] = paused;
}

void IslandStory::set_corn_started() {
    if (world) corn.state()["started"] = true;
}


void IslandStory::open_volume(int person) {
    // Does nothing until the game has supplied the second volume.
    if (volume_two) volume_two->open_talk(person);
}


}  // namespace game
