// The handbook and the advice card in the running game: their build step, what they are
// given of the world, and the world's ways in (the HUD button, the sailing HUD's shortcut,
// the return card, rod trials and Esc).
#include "codex/fish_advice.h"
#include "codex/fish_codex.h"
#include "codex/fish_handbook.h"
#include "codex/voyage_log.h"
#include "engine/ui/button.h"
#include "fishing/fishing_studio.h"
#include "save/game_save.h"
#include "shell/mobile_controls.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"

namespace game {

// Supplies the fish handbook with what it needs of the world and lets it act back on it. Sailing
// state, save flags and the ledger's discoveries are gathered into a fresh snapshot on each
// request, while the aquarium store hands out pointers to the live save data. The build step
// bundles these as callbacks in one host and passes it to the handbook. Aquarium edits return
// through the store's save callback, which can fail and then puts the trip log back.
FishTargets::Situation VoyageWorld::fishing_situation() const {
    FishTargets::Situation s;
    s.fishing = fishing;
    if (const FishingStudio* view = component<FishingStudio>()) {
        s.session_gear = view->session.gear;
        s.bait = view->session.bait;
    }
    s.gear_level = voyage.gear;
    s.rare_rod = save_->bounty_reward.claimed || save_->henglan_unlocked || save_->christmas_unlocked;
    s.night = voyage.night;
    s.weather = voyage.weather;
    s.region = current_region();
    s.discovered = ledger_->discovered;
    s.restriction = [this](const glm::vec3& p) { return fishing_restriction_at(p); };
    return s;
}

// Saves an aquarium change. A write that fails undoes the change, so the coins the trip's
// log booked for it come off again with the rest.
bool VoyageWorld::save_aquarium_change() {
    // This copy has to be taken before observe_money runs, because that call may book coins into
    // the log. It stays null when the story holds no voyage_log, and null later means there is
    // nothing to put back.
    const json log_before = voyage.story.is_object() && voyage.story.contains("voyage_log")
                                ? voyage.story["voyage_log"]
                                : json();
    // Booking comes before the write so that the saved game already holds the log entry for this
    // change.
    if (auto* book = component<CoinBook>()) book->observe_money();
    if (save_->save_game(ledger_world())) return true;
    if (!log_before.is_null()) {
        voyage.story["voyage_log"] = log_before;
        // The reset follows the restored JSON, so the log component starts again from the old
        // entries and not from the failed booking.
        if (auto* log = component<VoyageLog>()) log->reset();
    }
    return false;
}

// The store points straight at the save's fish and decor and at the voyage's hold, so an edit
// through it changes the world before anything is written. The pointers are valid only as long as
// the world and its save are.
AquariumStock::Store VoyageWorld::aquarium_store() {
    AquariumStock::Store s;
    s.fish = &save_->aquarium_fish;
    s.decor = &save_->aquarium_decor;
    s.hold = &voyage.hold;
    s.save = [this] { return save_aquarium_change(); };
    s.hold_changed = [this] { set_fish_hold(voyage.hold); };
    return s;
}

void VoyageWorld::build_fish_advice() {
    if (has<FishHandbook>()) return;
    auto* book = add_child<FishHandbook>();
    components.add(*book);
    CodexHost host;
    host.world = this;
    host.ledger = ledger_.get();
    // Unlike the callbacks below, this pointer is fetched once, so the trade controller must be
    // registered before this step or the handbook gets null.
    host.trade = component<SeaTrade>();
    host.situation = [this] { return fishing_situation(); };
    host.store = [this] { return aquarium_store(); };
    host.rods = [this] {
        return RodUnlocks{save_->bounty_reward.claimed, save_->henglan_unlocked, save_->christmas_unlocked,
                          save_->dragon_trial.remaining};
    };
    host.busy = [this] { return panels_busy(); };
    host.expand_chart = [this](bool on) { set_chart_open(on); };
    host.bait_stock = [this] { return voyage.bait_stock_counts; };
    // Looks for the trade controller at each save and falls back to the world's own save when
    // there is none.
    host.save = [this] {
        if (auto* trade = component<SeaTrade>()) trade->save();
        else save_game_now();
    };
    host.journal_names = [this] {
        std::vector<std::string> names;
        if (const FishingStudio* view = component<FishingStudio>())
            for (const auto& e : view->session.journal) names.push_back(e.name);
        return names;
    };
    host.touch = [this] { return MobileControls::touch_mode(this); };
    book->setup(host);
    if (hud.codex_button) {
        // Earlier handlers are dropped first, so one press toggles the codex once and does nothing
        // else.
        hud.codex_button->pressed.disconnect_all();
        hud.codex_button->pressed.connect(book, [book] { book->toggle_codex(); });
    }
}

void VoyageWorld::open_fish_advice(const std::string& id, bool shiny) {
    if (auto* book = component<FishHandbook>()) book->open_advice(id, shiny);
}

// True while either the codex or the advice card is visible, and false before the handbook is
// built.
bool VoyageWorld::handbook_holds() const {
    const FishHandbook* book = component<FishHandbook>();
    return book && (book->codex_visible() || book->advice_visible());
}

}  // namespace game
