/*
 * Gives a test one object that can play the whole surroundings of the trade code. FakeWorld
 * answers each interface from public fields, so a test sets a field, runs the code and looks at
 * the fields again. Its constructor registers it under eight peer interfaces, and enable_sale_rule
 * adds FakeSaleWorld for tests that want the lesson's sale rule. Setters store what they are given
 * without clamping, so a limit seen in a test comes from the code under test. Optional
 * std::function fields let a test refuse places or act during a save.
 */
#pragma once
// A small stand-in for the world root: plain fields behind the ledger's world, and the peers it
// asks for registered in a table of its own. The story record is kept as given (the save's
// tests use save/save_fake_world.h, which merges it).

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/boat_catalog.h"
#include "data/fish_catalog.h"
#include "data/tutorial_fish_sale.h"
#include "trade/ledger_world.h"
#include "trade/trade_peers.h"
#include "world/clock_state.h"
#include "world/fleet_state.h"
#include "world/navigation_state.h"
#include "world/storage_state.h"

namespace game::ledger_test {

// Starts as an active lesson at step 7 with an empty quest. Both order queries answer that there
// is none; a test varies the lesson, the step and the quest.
struct FakeSaleWorld : TutorialSaleWorld {
    // Not owned, and null until enable_sale_rule points it at the world's hold. fish_hold
    // dereferences it, so it has to be set before the sale rule asks.
    const nlohmann::json* hold = nullptr;
    nlohmann::json quest = nlohmann::json::object();
    bool lesson_active = true;
    int step = 7;
    bool has_live_lesson() const override { return true; }
    bool live_lesson_active() const override { return lesson_active; }
    int live_lesson_step() const override { return step; }
    const nlohmann::json& fish_hold() const override { return *hold; }
    const nlohmann::json& island_quest() const override { return quest; }
    std::optional<std::string> volume_two_order() const override { return std::nullopt; }
    std::optional<std::string> side_story_order(std::string_view) const override {
        return std::nullopt;
    }
};

class FakeWorld : public WorldSaveHooks,
                  public ShipDeck,
                  public FleetRoster,
                  public FishingWaters,
                  public CatchAdvice,
                  public PanelHold,
                  public SaveNow,
                  public TripAlbum,
                  public ChartFold,
                  public CoinBook,
                  public LedgerWorld {
  public:
    using json = nlohmann::json;

    // Bases are constructed before members, so `table` does not exist yet when LedgerWorld
    // receives it; the entries are added in the body, where it does. TutorialSaleWorld is left out
    // here, so the lesson's sale rule is absent from the table until enable_sale_rule is called.
    FakeWorld() : LedgerWorld(*this, *this, table, nullptr) {
        table.add_as<FleetRoster>(*this);
        table.add_as<FishingWaters>(*this);
        table.add_as<CatchAdvice>(*this);
        table.add_as<PanelHold>(*this);
        table.add_as<SaveNow>(*this);
        table.add_as<TripAlbum>(*this);
        table.add_as<CoinBook>(*this);
        table.add_as<ChartFold>(*this);
    }
    // The lesson sale rule in force, answered from `sale` over this hold.
    void enable_sale_rule() {
        // Points at the live field and not at a copy: set_fish_hold assigns into the same object,
        // so `sale` sees later changes to the hold.
        sale.hold = &hold;
        table.add_as<TutorialSaleWorld>(sale);
    }
    WorldComponents table;

    bool root = true;
    bool menu = false;
    // hull_damage sits among the supplies although it lowers the hull's capacity, see hull_max.
    // That also makes supply() answer for it.
    std::map<std::string, double> supplies = {{"fuel", 100},     {"hunger", 100}, {"thirst", 100},
                                              {"hull", 100},     {"scrap", 0},    {"medicines", 0},
                                              {"hull_damage", 0}};
    std::set<std::string> mounted;
    json hold = json::array();
    // Counts by bait level, index 0 to 2.
    json bait = json::array({0, 0, 0});
    int gear = 0;
    std::map<std::string, int> reserves = {{"fuel", 0}, {"hunger", 0}, {"thirst", 0}};
    std::string active = "starter";
    std::set<std::string> owned = {"starter"};
    bool fishing = false;
    json story = json::object();
    json clock = ClockState::initial();
    json quest = json::object();
    json storage = StorageState::initial();
    json navigation = NavigationState::make(0, 0, 0, 0, 0, false, 0, 0.6, 40);
    FakeSaleWorld sale;
    std::vector<std::string> events;
    std::vector<std::string> albums;
    // These counters only go up. A test that needs the effect of one call compares the value
    // before and after.
    int saves = 0;
    int impact_resets = 0;
    int observed = 0;
    glm::vec3 position{0.0f};
    double speed = 0.0;
    // Returned by recommend_target whatever the rod level. An empty or unknown id here shows how
    // the caller deals with a species it cannot use.
    std::string target = "bream";
    std::function<bool(const glm::vec3&)> restricted;
    std::function<void()> on_save;

    bool is_world_root() const override { return root; }
    bool menu_active() const override { return menu; }

    // The reinforced hull raises the base from 100 to 135, and damage comes off either one: with
    // 20 damage a reinforced hull holds 115 and a plain one 80.
    double hull_max() const {
        return (mounted.count("hull_reinforced") ? 135.0 : 100.0) - supplies.at("hull_damage");
    }
    // An unknown id reads as 0. ship_reserve below differs: at() throws for a key that is not in
    // the map.
    double supply(std::string_view id) const override {
        auto it = supplies.find(std::string(id));
        return it == supplies.end() ? 0.0 : it->second;
    }
    void set_supply(std::string_view id, double v) override { supplies[std::string(id)] = v; }
    // The hull's limit moves with upgrades and damage, so it is worked out on each call. Ids other
    // than hull and scrap get 100, medicines included.
    double supply_capacity(std::string_view id) const override {
        if (id == "hull") return hull_max();
        return id == "scrap" ? 999.0 : 100.0;
    }
    json fish_hold() const override { return hold; }
    void set_fish_hold(const json& h) override { hold = h; }
    json bait_stock() const override { return bait; }
    void set_bait_stock(const json& c) override { bait = c; }
    int gear_level() const override { return gear; }
    void set_gear_level(int l) override { gear = l; }
    void restore_hull_damage(double d) override { supplies["hull_damage"] = d; }
    // Removes upgrades and damage together, which puts hull_max back at 100. The hull supply is
    // not touched: 130 held under a reinforced hull stays 130 until a caller sets it.
    void reset_boat_upgrades() override {
        mounted.clear();
        supplies["hull_damage"] = 0;
    }
    void apply_boat_upgrade(const std::string& id) override { mounted.insert(id); }
    void reset_impact() override { ++impact_resets; }
    int ship_reserve(std::string_view k) const override { return reserves.at(std::string(k)); }
    void set_ship_reserve(std::string_view k, int u) override { reserves[std::string(k)] = u; }

    // The first match wins: unknown boat, boat already in use, fishing. An unknown id is
    // recognised by a catalogue entry whose own id is empty. Ownership plays no part here; owns()
    // answers that separately.
    std::string switch_error(const std::string& id) const override {
        if (BoatCatalog::boat(id).id.empty()) return "没有这艘船";
        if (id == active) return "正在使用这艘船";
        if (fishing) return "钓鱼时不能换船";
        return "";
    }
    void apply(const std::string& id) override { active = id; }
    bool owns(const std::string& id) const override { return owned.count(id) > 0; }
    void mark_owned(const std::string& id) override { owned.insert(id); }
    std::string active_boat() const override { return active; }
    // Owned boats become keys with the value true. restore_fleet reads the keys alone, so a key
    // with the value false would count as owned as well.
    json fleet_state() const override {
        json o = json::object();
        for (const auto& b : owned) o[b] = true;
        return json{{"active", active}, {"owned", o}};
    }
    // Replaces the fleet outright instead of adding to it. Both "owned" and "active" have to be
    // present, because operator[] on a const json requires an existing key.
    void restore_fleet(const json& s) override {
        owned.clear();
        for (const auto& [k, v] : s["owned"].items()) {
            (void)v;
            owned.insert(k);
        }
        active = s["active"].get<std::string>();
    }

    json story_state() const override { return story; }
    // Hands out the record itself, so a caller's writes land in `story` at once without
    // restore_story. story_state returns a copy.
    json* live_story_state() override { return &story; }
    void restore_story(const json& v) override { story = v; }
    json clock_state() const override { return clock; }
    void restore_clock(const json& v) override { clock = v; }
    json quest_state() const override { return quest; }
    void restore_quest(const json& v) override { quest = v; }
    json storage_state() const override { return storage; }
    void restore_storage(const json& v) override { storage = v; }
    json navigation_state() const override { return navigation; }
    void restore_navigation(const json& v) override { navigation = v; }
    void observe_money() override { ++observed; }

    glm::vec3 boat_position() const override { return position; }
    double boat_speed() const override { return speed; }
    bool is_fishing() const override { return fishing; }
    std::string recommend_target(int) const override { return target; }
    // Calling an empty std::function throws, so it is tested first, and a world with no
    // restriction set refuses nowhere. An empty text means casting is allowed. in_near_shore_zone
    // has the same guard.
    std::string cast_refusal(const glm::vec3& p) const override {
        return restricted && restricted(p) ? "这里不能钓鱼" : "";
    }
    void announce(const std::string& t) override { events.push_back(t); }
    // The count goes up before the hook runs, so on_save already sees the save it belongs to: 1
    // during the first.
    void save_now() override {
        ++saves;
        if (on_save) on_save();
    }
    // Keeps the id and drops the three texts, so tests can check which entry was logged but not
    // its wording.
    void log_album(const std::string& id, const std::string&, const std::string&,
                   const std::string&) override {
        albums.push_back(id);
    }
    void log_start(const std::string& title) override { log_starts.push_back(title); }
    bool in_near_shore_zone(const glm::vec3& p) const override {
        return near_shore && near_shore(p);
    }
    void set_waypoint(const glm::vec3& p) override { waypoints.push_back(p); }
    // Folding leaves no trace, while unfolding is counted.
    void fold_chart() override {}
    void unfold_chart() override { ++charts_opened; }
    void open_fish_advice(const std::string& species) override { advice.push_back(species); }
    bool panels_held() const override { return busy; }
    void close_top_panel() override { ++panels_closed; }

    std::vector<std::string> log_starts;
    std::function<bool(const glm::vec3&)> near_shore;
    std::vector<glm::vec3> waypoints;
    int charts_opened = 0;
    std::vector<std::string> advice;
    bool busy = false;
    int panels_closed = 0;
};

// A catch record of a species at the middle of its ranges.
inline nlohmann::json fish(const std::string& species, const std::string& uid, bool shiny = false) {
    const auto& sp = FishCatalog::species_by_id(species);
    // A range of 10 to 20 gives 15. The uid is used as given, so keeping uids distinct is up to
    // the caller.
    return nlohmann::json{{"uid", uid},
                          {"species", species},
                          {"shiny", shiny},
                          {"length", (sp.length.min + sp.length.max) / 2.0},
                          {"weight", (sp.weight.min + sp.weight.max) / 2.0}};
}

}  // namespace game::ledger_test
