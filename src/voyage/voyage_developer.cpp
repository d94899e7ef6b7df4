// Developer mode in the live world: what its tools do to the voyage, and the world's reads of
// its switches.
#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "photo/developer_key.h"
#include "photo/developer_mode.h"
#include "photo/developer_toolbar.h"
#include "engine/core/format.h"
#include "engine/ui/label.h"
#include "fishing/fishing_studio.h"
#include "save/game_save.h"
#include "sea/atmosphere.h"
#include "sea/sea_chart.h"
#include "sea/sea_gulls.h"
#include "shell/menu_world.h"
#include "data/fishing_bait.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"
#include "world/boat_fleet.h"
#include "world/regional_weather.h"
#include "world/weather_particles.h"
#include "world/world_curve.h"

namespace game {

// Carries out the developer tools on the live voyage, so that DeveloperMode only has to know the
// DeveloperWorld interface. Components are looked up again on each call and passed over when
// absent, while the ledger, the save and the voyage state are taken as present. The world makes
// the link in build_developer() and keeps it; the link holds only a reference back.
class VoyageDeveloperLink : public DeveloperWorld {
  public:
    explicit VoyageDeveloperLink(VoyageWorld& w) : w_(w) {}

    double world_time() const override { return w_.voyage.world_time; }

    void set_time_of_day(double fraction) override {
        w_.voyage.world_time = fraction;
        // The light follows daylight_time, not world_time, so both are set to the same fraction of
        // a day; 0.75 puts both at 18:00.
        w_.voyage.daylight_time = fraction;
        w_.apply_daylight();
        if (auto* air = w_.component<Atmosphere>()) air->update_effects(0.0);
        if (auto* gulls = w_.component<SeaGulls>()) gulls->update_calls(0.0);
    }

    void set_weather_now(int weather) override {
        w_.voyage.weather_clock = 0.0;
        // A negative value asks for a draw from the weather of the current region. Without the
        // regional component the area is sampled at a fixed 0.5, so the same area is asked with
        // the same roll each time.
        if (weather >= 0) {
            w_.voyage.weather = weather;
        } else {
            auto* regional = w_.component<RegionalWeather>();
            const std::string area = w_.weather_region();
            w_.voyage.weather = regional ? regional->pick(area)
                                         : RegionalWeather::sample(area, 0.5);
        }
        // Read back from the voyage rather than from the argument, which may have been negative;
        // only weather 2 turns the particles on.
        if (auto* rain = w_.component<WeatherParticles>()) rain->emitting = w_.voyage.weather == 2;
        w_.apply_daylight();
        // The full step shows the new weather settled at once instead of easing in.
        if (auto* air = w_.component<Atmosphere>()) air->update_effects(1.0);
    }

    void push_switches(bool infinite_money, bool free_bait) override {
        w_.ledger().infinite_money = infinite_money;
        if (auto* view = w_.component<FishingStudio>()) view->bypass_bait = free_bait;
        // A cast takes its free mark when it begins, in prepare_boat_catch(). Switching free bait
        // off therefore has to clear the mark on a cast already under way; switching it on leaves
        // that cast as it was.
        if (!free_bait && w_.cast_bait_) w_.cast_bait_->free_cast = false;
        w_.configure_fishing_equipment(true);
    }

    // These three hand out the world's own fields. prepare_boat_catch() fills them through
    // select_hooked_fish() and then calls apply_cast(), so the developer mode can replace the pick
    // before the fish is hooked.
    int& hooked_species() override { return w_.hooked_species; }
    std::string& hooked_name() override { return w_.hooked_name; }
    int& hooked_reward() override { return w_.hooked_reward; }

    void return_home() override {
        w_.return_to_port();
        // The boat has just jumped to port, so what is placed relative to it is moved in the same
        // call: the curve's origin, the rain 16 units above the boat and the gulls' listener.
        if (auto* curve = w_.component<WorldCurve>()) curve->update_origin();
        if (auto* rain = w_.component<WeatherParticles>())
            rain->set_position(w_.boat_position() + glm::vec3(0.0f, 16.0f, 0.0f));
        if (auto* gulls = w_.component<SeaGulls>()) gulls->update_listener();
    }

    // Grants everything in one pass, and the order matters: flags, gear, upgrades and boats come
    // first, then the amounts worked out from them, and last the views that show the result.
    void unlock_items() override {
        TradeLedger& ledger = w_.ledger();
        GameSave& save = w_.save();
        save.henglan_unlocked = true;
        save.christmas_unlocked = true;
        w_.set_gear_level(3);
        ledger.line_reels = {{"owned", {0, 1, 2, 3}}, {"equipped", 3}};
        save.bounty_reward.completed = 30;
        save.bounty_reward.claimed = true;
        w_.voyage.bait_stock_counts = {99, 99, 99};
        w_.voyage.scrap = 999;
        w_.voyage.medicines = 99;
        w_.voyage.reserve_level = 3;
        for (const auto& t : TradeCatalog::TREASURES) ledger.maps.insert(std::string(t.id));
        for (const auto& u : TradeCatalog::UPGRADES) {
            ledger.upgrades.insert(std::string(u.id));
            w_.apply_boat_upgrade(std::string(u.id));
        }
        if (auto* fleet = w_.component<BoatFleet>())
            for (const auto& b : BoatCatalog::BOATS) fleet->mark_owned(std::string(b.id));
        // The reserves share the hold evenly, after the last boat and the widest storage.
        const double cargo = w_.component<BoatFleet>() ? w_.component<BoatFleet>()->record().cargo : 60.0;
        // Rounded down so that the three shares together never exceed the room. Without a fleet
        // the cargo is 60, and reserve level 3 adds 90, so each kind gets 150 / 3 = 50.
        const int each = int(std::floor((cargo + w_.voyage.reserve_level * 30.0) / 3.0));
        for (const char* kind : {"fuel", "hunger", "thirst"}) w_.voyage.ship_reserves[kind] = each;
        // The plates count as fitted even where their model could not be loaded.
        w_.voyage.reinforced_plates = true;
        w_.restore_hull_damage(0.0);
        for (const char* supply : {"fuel", "hunger", "thirst"})
            w_.set_supply(supply, w_.supply_capacity(supply));
        // Copied after the upgrades and plates are in place, so the hull is filled to the maximum
        // they leave.
        w_.voyage.hull = w_.voyage.hull_max;
        // Hands the fishing view the new bait counts, gear level and rod unlocks, so it has to
        // follow all of those changes.
        w_.configure_fishing_equipment(true);
        w_.update_hull_feedback(0.0);
        w_.refresh_wallet();
        if (auto* trade = w_.component<SeaTrade>()) trade->refresh_treasures();
        if (auto* chart = w_.component<ChartView>()) chart->redraw_chart();
    }

    // The condition picks which of the two save flags is set: true means the christmas rod, false
    // the henglan one. Neither is ever cleared here.
    void unlock_rod(bool christmas) override {
        (christmas ? w_.save().christmas_unlocked : w_.save().henglan_unlocked) = true;
        w_.configure_fishing_equipment(true);
    }

    void unlock_codex() override {
        for (const auto& s : FishCatalog::SPECIES) {
            // The second argument is the shiny mark, so each species is entered twice, once plain
            // and once shiny.
            w_.ledger().discover(std::string(s.id), false);
            w_.ledger().discover(std::string(s.id), true);
        }
    }

    void write_wallet(const std::string& text) override {
        if (w_.hud.wallet_label) w_.hud.wallet_label->set_text(text);
    }
    long long coins() const override { return w_.ledger().coins(); }
    int treasure_maps() const override { return int(w_.ledger().maps.size()); }
    eng::Node* hud_root() override { return w_.hud.root; }
    bool chart_expanded() const override { return w_.chart_open(); }

  private:
    VoyageWorld& w_;
};

void VoyageWorld::build_developer() {
    // A second call would register the components and the housekeeping step again.
    if (developer_) return;
    // The link is made before the mode because setup() is given a reference to it.
    dev_link_ = std::make_unique<VoyageDeveloperLink>(*this);
    developer_ = std::make_unique<DeveloperMode>(std::string(developer_access_digest()));
    developer_->setup(*dev_link_);
    components.add(*developer_);
    // The same object is also registered under its switches interface, so readers of the switches
    // need not know the whole mode.
    components.add_as<DeveloperSwitches>(*developer_);
    phases.join_step(this, StepPoint::HOUSEKEEPING, [this](double) { refresh_wallet(); });
    // The book reaches the page and the log through the world's menu hooks.
    MenuWorld hooks = menu_world_of(this);
    // hooks is a local copy of the world's menu hooks: the others are kept, these two are
    // replaced, and nothing takes effect until set_meta() stores the copy.
    hooks.developer_page = [this](SettingsMenu& menu, eng::VBoxContainer* page) {
        if (developer_) developer_->build_page(menu, page);
    };
    hooks.developer_log = [this] { return developer_ ? developer_->log_text() : std::string(); };
    set_meta(MENU_WORLD_META, hooks);
}

bool VoyageWorld::developer_made() const { return developer_ != nullptr; }

void VoyageWorld::refresh_wallet() {
    // Does nothing until build_developer() has run, so unlock_items() and the housekeeping step
    // can call it without a check.
    if (developer_) developer_->refresh_wallet();
}

}  // namespace game
