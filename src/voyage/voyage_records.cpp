// The voyage log and the daily tasks in the running game: their build steps, the hooks they
// are given, and the world's reports to them (catches, sales, purchases, notes, coins).
#include "codex/fish_handbook.h"
#include "codex/voyage_log.h"
#include "engine/core/log.h"
#include "quests/daily_tasks.h"
#include "story/island_story.h"
#include "save/game_save.h"
#include "story/story_catalog.h"
#include "trade/sale_audio.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"
#include "world/world_residents.h"

namespace game {

// The has<> check makes a second call do nothing. Once the log is in `components`, log_start,
// log_album and the FishLanded handler below stop writing the story record themselves and leave
// the entries to it.
void VoyageWorld::build_voyage_log() {
    if (has<VoyageLog>()) return;
    auto* log = add_child<VoyageLog>();
    components.add(*log);
    VoyageLog::Host hooks;
    hooks.coins = [this] { return ledger_->coins(); };
    hooks.busy = [this] { return trade_busy(); };
    hooks.chart_expanded = [this] { return chart_open(); };
    // The trade controller is looked up when the hook runs, not when it is made, so the order in
    // which the two are built does not matter here.
    hooks.save = [this] {
        if (auto* trade = component<SeaTrade>()) trade->save();
        else save_game_now();
    };
    hooks.handbook_visible = [this] {
        const FishHandbook* book = component<FishHandbook>();
        return book && book->codex_visible();
    };
    // The codex is only toggled while it is hidden: toggling a visible one would close it just
    // before the history page opens.
    hooks.open_history = [this] {
        FishHandbook* book = component<FishHandbook>();
        if (!book) return;
        if (!book->codex_visible()) book->toggle_codex();
        book->open_history();
    };
    hooks.bounty_completed = [this] { return save_->bounty_reward.completed; };
    log->setup(*this, std::move(hooks));
    // A resident who remembers the player greets with the shared line of remembrance.
    for (int i = 0; i < RESIDENT_COUNT; ++i)
        if (DockResident* r = dock_resident(i))
            r->set_memory([log](int person) { return log->greeting(person); });
}

// Builds the tasks once. The hooks read the save, the ledger and the trade controller at the time
// of each call, so nothing is captured here that could go stale.
void VoyageWorld::build_daily_tasks() {
    if (has<DailyTasks>()) return;
    auto* tasks = add_child<DailyTasks>();
    components.add(*tasks);
    DailyTasks::Host hooks;
    // The return type is spelled out because a plain lambda would return a copy, and the tasks'
    // changes would then miss the state that gets saved. The account hook below needs it for the
    // same reason.
    hooks.daily_state = [this]() -> json& { return save_->daily_state; };
    hooks.account = [this]() -> EconomyAccount& { return save_->account(); };
    hooks.save_path = [this] { return save_->save_path; };
    hooks.save_game = [this] { return save_->save_game(ledger_world()); };
    hooks.apply_reward = [this](const json& receipt) { save_->apply_economy_reward(receipt); };
    hooks.recover_reward = [this] { save_->recover_economy_reward(ledger_world()); };
    hooks.busy = [this] { return trade_busy(); };
    hooks.save = [this] {
        if (auto* trade = component<SeaTrade>()) trade->save();
        else save_game_now();
    };
    hooks.play_coins = [this] {
        if (auto* trade = component<SeaTrade>(); trade && trade->sale_sound)
            trade->sale_sound->play_transaction(true);
    };
    tasks->setup(*this, std::move(hooks));
    // The task page comes later: until then the tasks claim themselves as they finish.
    tasks->auto_claim = true;
}

// Keeps the story's counters and the log's catches while their own components are absent. Each
// handler checks for the component when the event arrives, so a component built later takes over
// without any handler being removed.
void VoyageWorld::keep_unheard_records() {
    coin_book_ = std::make_unique<StoryCoinBook>(voyage.story, [this] { return ledger_->coins(); });
    components.add_as<CoinBook>(*coin_book_, *this);
    // A settled fish counts as caught only if it was kept.
    events.on<FishSettled>(this, [this](const FishSettled& e) {
        if (e.kept) count_without_story("caught", 1);
    });
    events.on<FishSold>(this, [this](const FishSold& e) { count_without_story("sold", e.count); });
    events.on<FishLanded>(this, [this](const FishLanded& e) {
        if (component<VoyageLog>()) return;
        VoyageLog::caught(voyage.story["voyage_log"], e.id, e.first, voyage.day_number,
                          voyage.world_time, double(ledger_->coins()));
    });
}

// Adds to one counter of the story record, and steps aside as soon as an IslandStory exists so
// that nothing is counted twice. The log line is written once per world, for the first kind that
// arrives.
void VoyageWorld::count_without_story(std::string_view kind, int64_t amount) {
    if (component<IslandStory>()) return;
    if (!story_counters_logged_) {
        story_counters_logged_ = true;
        eng::log_info("story: no story component, only its counters are kept (first: %s)", std::string(kind));
    }
    // The live lesson's sale step reads "sold"; the counters are the story record's own.
    json& story = voyage.story;
    // Amounts of zero or less are dropped, so a counter never goes down here.
    if (!story.is_object() || amount <= 0) return;
    // A missing counter reads as 0. Both branches yield a temporary that lives as long as `was`,
    // so this is a copy and not a view into the story.
    const json& was = story.contains(std::string(kind)) ? story[std::string(kind)] : json(0);
    // Reading through double accepts a count stored either as an integer or as a fraction;
    // anything that is not a number restarts at 0.
    const int64_t before = was.is_number() ? int64_t(was.get<double>()) : 0;
    // With "sold" at 12 and a sale of 3 the record becomes 15; a sum above MAX_COUNT is stored as
    // MAX_COUNT.
    story[std::string(kind)] = std::min<int64_t>(int64_t(StoryCatalog::MAX_COUNT), before + amount);
}

void VoyageWorld::record_daily(std::string_view id, int64_t amount) {
    if (auto* tasks = component<DailyTasks>()) tasks->record(id, amount);
}

// The live log takes the entry if there is one. Otherwise the static writer edits the story record
// directly and has to be handed the day, time and coins.
void VoyageWorld::log_start(const std::string& title, const std::string& target) {
    if (auto* log = component<VoyageLog>()) {
        log->start(title, target);
        return;
    }
    // Indexing by key needs an object. On one without "voyage_log" the index adds the key as null,
    // and the static writer gets that to work on.
    if (!voyage.story.is_object()) return;
    VoyageLog::start(voyage.story["voyage_log"], title, target, voyage.day_number,
                     voyage.world_time, double(ledger_->coins()));
}

// Follows the same two paths as log_start; an album entry is stamped with the day only, not with
// the time or coins.
void VoyageWorld::log_album(const std::string& id, const std::string& title,
                            const std::string& text, const std::string& icon) {
    if (auto* log = component<VoyageLog>()) {
        log->album(id, title, text, icon);
        return;
    }
    if (!voyage.story.is_object()) return;
    VoyageLog::album(voyage.story["voyage_log"], id, title, text, icon, voyage.day_number);
}

}  // namespace game
