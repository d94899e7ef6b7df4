/*
 * Carries a rescue from the moment a supply gives out until the player closes the result.
 * check_exhaustion(), joined to the world's hold checks, picks between a reserve draw, a fuel
 * delivery and a tow; start_rescue() then pauses the tree and plays a film whose `finished` signal
 * leads to settle_rescue(). Settlement applies the penalties of RescueRules, saves, writes the
 * report and opens the overlay, and dismiss() lifts the pause. Two flags carry the state: `active`
 * alone means the film phase, `active` with `settled` means the result. The rules keep no state
 * and work on the world, ledger and generator handed to them.
 */
#include "rescue/survival_rescue.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/gift_catalog.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/input/sdl_events.h"
#include "engine/physics/physics_nodes.h"
#include "engine/ui/all.h"
#include "engine/ui/ui.h"
#include "quests/commission_controller.h"
#include "rescue/rescue_cards.h"
#include "rescue/rescue_films.h"
#include "rescue/shipwreck_film.h"
#include "sea/sailing_hud.h"
#include "shell/game_settings.h"
#include "shell/handbook_icons.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "trade/boat_storage.h"
#include "trade/npc_bonds.h"
#include "trade/sale_audio.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "volume_two/volume_two.h"
#include "world/world.h"
#include "world/world_peers.h"
#include "world/world_curve.h"

namespace game {

namespace {

using json = nlohmann::json;

// A linear search instead of a map, so the titles stay in the order they were first lost, which is
// the order the report prints them in.
void tally(std::vector<std::pair<std::string, int>>& list, const std::string& title) {
    for (auto& [t, n] : list)
        if (t == title) {
            ++n;
            return;
        }
    list.emplace_back(title, 1);
}

// Reads a count out of JSON: a fraction is cut (2.9 gives 2), and a negative number, null or text
// comes out as 0.
int whole(const json& v) { return v.is_number() ? std::max(0, int(v.get<double>())) : 0; }

// Each lost fish drawn evenly among those still aboard.
void lose_fish(World& world, int count, eng::Rng& rng, RescueLoss& loss) {
    // The draw works on a copy that goes back through set_fish_hold() once at the end. A hold that
    // is not an array counts as empty, and a `count` above its size simply empties it.
    json hold = world.voyage.hold.is_array() ? world.voyage.hold : json::array();
    for (int i = 0; i < count && !hold.empty(); ++i) {
        const size_t pick = size_t(rng.randi_range(0, int64_t(hold.size()) - 1));
        // A reference into the array: what is needed from it must be copied into strings before
        // the erase below, which invalidates it.
        const json& fish = hold[pick];
        const std::string species = fish.value("species", std::string());
        std::string title(FishCatalog::species_by_id(species).title);
        if (title.empty()) title = "鱼";
        // The prefix becomes part of the tally key, so shiny fish are listed apart from plain ones
        // of the same species.
        if (fish.value("shiny", false)) title = "炫彩·" + title;
        tally(loss.fish, title);
        hold.erase(hold.begin() + std::ptrdiff_t(pick));
        ++loss.fish_count;
    }
    world.set_fish_hold(hold);
}

// Takes the percentage, rounded down, but no more than the cap. At 50% capped at 300, a balance of
// 500 loses 250, while 1000 loses 300 and not 500. A negative balance counts as 0 and is stored
// back as 0.
int64_t take_coins(TradeLedger& ledger, const RescueRules::CoinPenalty& penalty) {
    const int64_t balance = std::max<int64_t>(0, ledger.stored_coins);
    const int64_t taken = std::min(penalty.cap, int64_t(std::floor(double(balance) * penalty.percent / 100.0)));
    ledger.stored_coins = balance - taken;
    return taken;
}

}  // namespace

// --- rules ---------------------------------------------------------------------------------

namespace RescueRules {

std::string contact_caption(const std::string& kind) { return ShipwreckFilm::cause_caption(kind); }

// Checked in order of precedence: fuel, hull, then food and water. The last line names thirst
// whenever hunger is above 0 without looking at thirst, so callers must pass a state in which
// something has run out.
std::string cause(bool fuel, double hull, double hunger, double thirst, const ImpactContact& contact) {
    if (fuel) return FUEL_CAUSE;
    if (hull <= 0.0) {
        const std::string c = contact.empty ? std::string() : contact_caption(contact.kind);
        return c.empty() ? WATER_CAUSE : c;
    }
    if (hunger <= 0.0 && thirst <= 0.0) return "饥饿与口渴均已耗尽";
    return hunger <= 0.0 ? "饥饿值耗尽" : "口渴值耗尽";
}

// Compares against the exact texts that cause() returns. Rewording one there without changing it
// here would drop the heading through to the hunger line.
std::string heading(bool fuel, bool wreck, const std::string& cause) {
    if (fuel) return "缺油获救 · 原地补给";
    if (wreck) return "船损获救 · 已返港";
    if (cause == "饥饿与口渴均已耗尽") return "饥渴获救 · 已返港";
    return cause == "口渴值耗尽" ? "缺水获救 · 已返港" : "饥饿获救 · 已返港";
}

// With 7 aboard the upper bound is ceil(2.1) = 3, so 1 to 3 are lost; with a single one aboard,
// that one goes.
int loss_count(int available, eng::Rng& rng) {
    if (available <= 0) return 0;
    const int most = int(std::ceil(double(available) * MAX_CARGO_LOSS));
    return int(rng.randi_range(1, std::max(1, most)));
}

RescueLoss remove_wreck_cargo(World& world, TradeLedger& ledger, eng::Rng& rng) {
    RescueLoss loss;
    loss.coins = take_coins(ledger, WRECK_COINS);
    const int held = world.voyage.hold.is_array() ? int(world.voyage.hold.size()) : 0;
    // Rounded up, so 5 fish lose ceil(3.5) = 4 and a lone fish is lost. The supply fields of the
    // result stay at zero, as a wreck takes none. The share is also written out as text in
    // return_report(); the two must change together.
    lose_fish(world, int(std::ceil(double(held) * 0.7)), rng, loss);
    return loss;
}

RescueLoss remove_cargo(World& world, TradeLedger& ledger, eng::Rng& rng) {
    RescueLoss loss;
    loss.coins = take_coins(ledger, EXHAUSTION_COINS);
    const int held = world.voyage.hold.is_array() ? int(world.voyage.hold.size()) : 0;
    lose_fish(world, loss_count(held, rng), rng, loss);

    // Every unit aboard, each with the way to take one away.
    VoyageState& v = world.voyage;
    // One kind of supply in the draw: `count` is the working copy the odds are read from, and
    // `take` removes one unit from the real store. The draw must change both together.
    struct Stock {
        std::string title;
        int count;
        std::function<void()> take;
    };
    std::vector<Stock> list;
    list.push_back({"废料", v.scrap, [&v] { --v.scrap; }});
    list.push_back({"药品", v.medicines, [&v] { --v.medicines; }});
    static constexpr const char* BAITS[3] = {"蚯蚓", "虾肉", "深海鱼块"};
    for (size_t i = 0; i < 3; ++i)
        list.push_back({BAITS[i], v.bait_stock_counts[i], [&v, i] { --v.bait_stock_counts[i]; }});
    if (v.ship_reserves.is_object())
        for (auto it = v.ship_reserves.begin(); it != v.ship_reserves.end(); ++it) {
            // Copied because the lambda runs after this loop has ended. Taking a unit rewrites the
            // value under an existing key, so a reserve that runs down stays listed at 0.
            const std::string key = it.key();
            const char* title = BoatStorage::supply_title(key);
            list.push_back({title ? title : key, whole(it.value()),
                            [&v, key] { v.ship_reserves[key] = whole(v.ship_reserves[key]) - 1; }});
        }
    for (const GiftCatalog::GiftRecord& g : GiftCatalog::ITEMS) {
        const std::string id(g.id);
        list.push_back({std::string(g.title), whole(ledger.gift_stock.value(id, json(0))), [&ledger, id] {
                            // Unlike the ship's reserves, a gift that reaches 0 loses its key
                            // altogether.
                            const int left = whole(ledger.gift_stock[id]) - 1;
                            if (left > 0) ledger.gift_stock[id] = left;
                            else ledger.gift_stock.erase(id);
                        }});
    }
    int total = 0;
    for (const Stock& s : list) total += s.count;
    const int units = loss_count(total, rng);
    for (int u = 0; u < units && total > 0; ++u) {
        // Picks a unit, not a kind, so a kind's chance follows its count. With counts 3, 0, 2 and
        // r = 3, the first kind brings r to 0, the empty one leaves it there and the third makes
        // it -2, so the third is taken. An empty kind can't turn r negative and is passed over.
        int64_t r = rng.randi_range(0, total - 1);
        for (Stock& s : list) {
            r -= s.count;
            if (r < 0) {
                --s.count;
                --total;
                s.take();
                tally(loss.supplies, s.title);
                ++loss.supply_count;
                break;
            }
        }
    }
    return loss;
}

// Words the losses already taken and changes nothing. `balance_left` is the balance after the
// penalty, and `wreck` must match the penalty that was applied, since the percentage and cap are
// looked up from it again.
std::string return_report(const std::string& cause, bool wreck, const RescueLoss& loss,
                          int64_t balance_left, bool saved) {
    std::string out = cause + "，你被救回了出生点。\n\n";
    const CoinPenalty& coins = coin_penalty(wreck);
    out += eng::format("银币损失 %d%%（上限%d）：-%d（剩余 %d）\n", int64_t(coins.percent), coins.cap, loss.coins,
                       balance_left);
    out += wreck ? eng::format("渔获掉落 70%%（条数向上取整）：%d 条", int64_t(loss.fish_count))
                 : eng::format("渔获掉落：%d 条", int64_t(loss.fish_count));
    for (const auto& [title, n] : loss.fish) out += eng::format("\n  %s ×%d", title, int64_t(n));
    if (!wreck) {
        out += eng::format("\n物资掉落：%d 份", int64_t(loss.supply_count));
        for (const auto& [title, n] : loss.supplies) out += eng::format("\n  %s ×%d", title, int64_t(n));
    }
    if (!saved) out += "\n\n存档失败，当前进度仍在本次航行中。";
    return out;
}

std::string fuel_report(const std::string& cause, int person, int affection, int fee, int64_t paid,
                        bool saved) {
    std::string out = cause + "\n";
    out += eng::format("%s收到求援，赶到失去动力的位置为你加油。\n\n",
                       NpcBonds::NAMES[size_t(std::clamp(person, 0, 5))]);
    out += eng::format("好感度 %d%% · 救援原价 100 银币\n", int64_t(affection));
    out += eng::format("好感减免后 %d，实际扣除 %d 银币\n", int64_t(fee), paid);
    // The shortfall is tested first: 40 paid of a fee of 70 reports the rest as waived. A fee of 0
    // has 0 paid, fails that test and reaches the free rescue line.
    out += paid < fee ? "余额不足的部分已免除，不欠款。" : fee == 0 ? "满好感救援免费。" : "任务与心仪赠礼可提高好感。";
    out += "\n本次不损失渔获和物资。";
    if (!saved) out += "\n存档失败，进度仍保留在本次航行中。";
    return out;
}

int nearest_shop(const glm::vec3& point) {
    int best = 0;
    float best_len = 0.0f;
    for (size_t i = 0; i < TradeCatalog::SHOPS.size(); ++i) {
        const glm::vec3 off = World::navigation_offset(point, TradeCatalog::SHOPS[i].approach);
        const float len = glm::length(off);
        // The first shop seeds the minimum, so the initial 0 in best_len is never compared
        // against.
        if (i == 0 || len < best_len) {
            best = int(i);
            best_len = len;
        }
    }
    return best;
}

}  // namespace RescueRules

// --- the controller ------------------------------------------------------------------------

SurvivalRescue::SurvivalRescue() : eng::CanvasLayer(90, "SurvivalRescue") {
    // start_rescue() pauses the tree, and this node must still receive input and run its film and
    // result during that pause.
    set_process_mode(ProcessMode::ALWAYS);
}

SurvivalRescue::~SurvivalRescue() = default;

void SurvivalRescue::setup(World& w) {
    Host host;
    host.infinite_boost = [&w] { return w.developer_switch("infinite_boost"); };
    // Reads `trade` when called, not now, since the overload below sets it. Without a trade
    // controller the save reports failure.
    host.save = [this] { return trade && trade->save(); };
    setup(w, w.component<SeaTrade>(), std::move(host));
}

void SurvivalRescue::setup(World& w, SeaTrade* t, Host host) {
    world = &w;
    trade = t;
    if (t) ledger = t->ledger;
    host_ = std::move(host);
    rng.randomize();
    // Needs `world` set above, which it hands to the preparation panel. Without a trade controller
    // `ledger` stays null, and settlement then takes no coins or cargo.
    build_overlay();
    w.components.add_owned(watch_, *this);
    w.components.add_as<SupplyWatch>(*this);
    w.phases.join_hold(this, [this] { return check_exhaustion(); });
}

// Builds the result once and leaves it hidden; show_result() fills and opens it for each rescue.
// Children are added from top to bottom: heading, summary, details, recovery, preparation,
// buttons.
void SurvivalRescue::build_overlay() {
    auto* o = add_child<eng::Control>("RescueResult");
    overlay = o;
    o->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    o->set_theme(TradeArt::theme());
    const TradeArt::ModalFrame frame = TradeArt::add_modal_frame(*o, 10);
    result_panel = frame.panel;
    heading = frame.header->add_child<eng::Label>("", "Heading");
    heading->set_font_size(22);
    heading->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    heading->set_font_color(eng::Color::hex("#f3d58f"));
    summary = frame.column->add_child<RescueSummary>();
    summary->rescue = this;
    details = frame.column->add_child<eng::Label>("", "Details");
    details->set_autowrap(true);
    details->set_font_size(13);
    details->set_font_color(eng::Color::hex("#d9d3bf"));
    details->hide();
    recovery = frame.column->add_child<eng::Label>("", "Recovery");
    recovery->set_font_size(14);
    recovery->set_autowrap(true);
    recovery->set_font_color(eng::Color::hex("#f0a878"));
    recovery->hide();
    preparation = frame.column->add_child<RescuePreparation>();
    preparation->world = world;
    preparation->rescue = this;
    auto* row = frame.column->add_child<eng::HBoxContainer>("Actions");
    row->set_separation(10);
    info_button = HandbookIcons::button(row, "info", "展开/收起遇险原因与损失清单", nullptr, 40);
    info_button->set_toggle_mode(true);
    // Showing or hiding the details changes the panel's least height, so it has to be fitted
    // again.
    info_button->toggled.connect(this, [this](bool on) {
        details->set_visible(on);
        fit_result();
    });
    summary->info_button = info_button;
    continue_button = row->add_child<eng::Button>("继续", "ContinueButton");
    continue_button->set_icon(HandbookIcons::texture(this, "check"));
    continue_button->set_icon_max_width(22);
    continue_button->set_tooltip_text("关闭结算，返回航行");
    continue_button->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    continue_button->set_custom_minimum_size(eng::Vec2(0, 40));
    continue_button->pressed.connect(this, [this] { dismiss(); });
    o->hide();
}

void SurvivalRescue::fit_result() {
    if (!result_panel) return;
    eng::Ui* ui = eng::Ui::find(tree());
    const eng::Vec2 view = ui ? ui->viewport_size() : eng::Vec2(1280, 720);
    const float scale = std::max(1.0f, TradeArt::content_scale(view));
    const eng::Vec2 design = view / scale;
    // The loss list gives way on low screens: a design height of 560 leaves it 90, and 720 reaches
    // the limit of 140.
    details->set_custom_minimum_size(eng::Vec2(0, std::clamp(design.y - 470.0f, 64.0f, 140.0f)));
    const float width = std::min(660.0f, design.x - 32.0f);
    // The width goes in before the minimum size is read, because the height of wrapped text
    // depends on it.
    result_panel->set_custom_minimum_size(eng::Vec2(width, 0));
    const eng::Vec2 least = result_panel->combined_minimum_size();
    TradeArt::place_modal(*result_panel, view, eng::Vec2(width, std::min(least.y, design.y - 36.0f)));
}

bool SurvivalRescue::save() { return host_.save ? host_.save() : false; }

// Stays true from the start of a rescue until dismiss(), the result screen included. Hull, hunger
// and thirst outrank fuel: the tank is looked at only when all three are above 0.
bool SurvivalRescue::check_exhaustion() {
    if (active) return true;
    if (!world) return false;
    fuel_rescue = false;
    VoyageState& v = world->voyage;
    const bool sound = v.hull > 0.0 && v.hunger > 0.0 && v.thirst > 0.0;
    if (sound) {
        if (v.fuel > 0.0 || (host_.infinite_boost && host_.infinite_boost())) return false;
        const int reserve = v.ship_reserves.is_object() ? whole(v.ship_reserves.value("fuel", json(0))) : 0;
        if (reserve > 0) {
            // A reserve of 50 gives 35 and keeps 15; a reserve of 20 gives all 20. The trip goes
            // on without a rescue, so the caller gets false.
            const int drawn = std::min(RescueRules::RESERVE_DRAW, reserve);
            v.ship_reserves["fuel"] = reserve - drawn;
            v.fuel = drawn;
            world->show_event(eng::format("油箱已空，取用备用燃料 +%d", int64_t(drawn)));
            save();
            return false;
        }
        fuel_rescue = true;
    }
    wreck = v.hull <= 0.0;
    ImpactContact contact;
    if (auto* impact = world->component<ImpactHandler>()) contact = impact->last_contact;
    cause = RescueRules::cause(fuel_rescue, v.hull, v.hunger, v.thirst, contact);
    start_rescue(contact);
    return true;
}

// Sets the flags first, so that a hold check made during the steps below finds a rescue under way
// and does not start a second one.
void SurvivalRescue::start_rescue(const ImpactContact& contact) {
    active = true;
    settled = false;
    // Kept so that settle_fuel_rescue() can put the boat back at this spot after the film.
    rescue_origin = world->boat_position();
    rescue_person = 0;
    rescue_cost = 0;
    if (fuel_rescue && ledger) {
        // Helper and fee are fixed before the film, so the person shown, the person reported and
        // the sum charged agree. Without a ledger both stay 0.
        rescue_person = NpcBonds::choose_helper(*ledger, rng);
        rescue_cost = NpcBonds::fee(*ledger, rescue_person);
    }
    if (VolumeTwo* volume = world->components.get<VolumeTwo>()) volume->interrupt_view();
    // A rest or a repair under way ends unfinished: the film takes the camera and the HUD as
    // they stand after it.
    if (RestActivity* rest = world->component<RestActivity>(); rest && rest->busy()) rest->finish(false);
    if (trade && trade->is_busy()) trade->close_panel();
    if (auto* angling = world->component<FishingAboard>()) angling->finish_fishing(true);
    world->set_boat_velocity(glm::vec3(0.0f));
    world->speed = 0.0;
    world->dragging = false;
    if (eng::SceneTree* t = tree()) t->paused = true;
    show_pointer();
    if (!films_enabled) return;
    std::unique_ptr<FuelRescueFilm> made;
    if (fuel_rescue) {
        made = std::make_unique<FuelRescueFilm>();
        made->person = rescue_person;
    } else {
        auto tow = std::make_unique<LiveRescueFilm>();
        tow->wreck = wreck;
        tow->contact = contact;
        made = std::move(tow);
    }
    // The film's fields are filled in before setup() runs on it, and the `finished` signal is
    // connected last.
    made->skip_line = skip_hint(false);
    film = adopt(std::move(made));
    film->setup(*world);
    film->finished.connect(this, [this] { settle_rescue(); });
}

// `settled` is raised before any work, so a second call cannot take the penalties twice. A fuel
// rescue branches off early, as its boat stays at sea.
void SurvivalRescue::settle_rescue() {
    if (!active || settled || !world) return;
    settled = true;
    if (fuel_rescue) {
        settle_fuel_rescue();
        return;
    }
    VoyageState& v = world->voyage;
    world->return_to_port();
    world->speed = 0.0;
    world->dragging = false;
    if (auto* curve = world->component<WorldCurve>()) curve->update_origin();
    if (TradeLedger* l = ledger) {
        last_loss = wreck ? RescueRules::remove_wreck_cargo(*world, *l, rng)
                          : RescueRules::remove_cargo(*world, *l, rng);
    } else {
        last_loss = {};
    }
    // Raises the level to 35% of capacity but never lowers it: with a capacity of 100, 0 becomes
    // 35 and 60 stays 60. The hull gets its 25 only if it was broken.
    v.hunger = std::max(v.hunger, world->supply_capacity("hunger") * RescueRules::RECOVERY_RATIO);
    v.thirst = std::max(v.thirst, world->supply_capacity("thirst") * RescueRules::RECOVERY_RATIO);
    if (v.hull <= 0.0) v.hull = std::min(25.0, v.hull_max);
    world->update_hull_feedback(0.0);
    if (auto* hud = world->component<SailingHud>()) {
        hud->refresh_clock = 0.0;
        hud->process(0.0);
    }
    if (auto* quests = world->component<CommissionController>()) {
        if (v.island_quest.is_object() && v.island_quest.value("kind", std::string()) == "fish") {
            quests->clear_return_marker();
            quests->mark_fishing_spot(v.island_quest, false);
        }
        quests->refresh_tracker();
    }
    // Saved once position, losses and recovery are all in place, and before the report, which has
    // to say whether the save succeeded.
    const bool saved = save();
    const int64_t left = ledger ? ledger->stored_coins : 0;
    details->set_text(RescueRules::return_report(cause, wreck, last_loss, left, saved));
    // The warnings from the sea are over: the report is what the player reads now.
    world->toasts.clear();
    // Must follow the clear above, which would otherwise sweep this message away too.
    world->show_event(wreck ? eng::format("损毁返航 · 银币 -%d，渔获 -%d", last_loss.coins,
                                          int64_t(last_loss.fish_count))
                            : eng::format("遇险返航 · 银币 -%d，渔获 -%d，物资 -%d", last_loss.coins,
                                          int64_t(last_loss.fish_count), int64_t(last_loss.supply_count)),
                      10.0);
    preparation->refresh(false, wreck);
    show_result();
}

void SurvivalRescue::settle_fuel_rescue() {
    TradeLedger* l = ledger;
    // Pays what the purse can cover: a fee of 70 with 40 coins takes 40 and leaves no debt.
    const int64_t paid = l ? std::min<int64_t>(std::max<int64_t>(0, l->stored_coins), rescue_cost) : 0;
    if (l) l->stored_coins -= paid;
    world->voyage.fuel = std::max(world->voyage.fuel, RescueRules::FUEL_DELIVERED);
    if (world->boat) {
        world->boat->set_position(rescue_origin);
        world->boat->sync_transform();
    }
    world->set_boat_velocity(glm::vec3(0.0f));
    world->speed = 0.0;
    world->update_camera(10.0);
    // Cleared so that the fish and supplies of an earlier tow don't linger; the payment is then
    // recorded as the coins lost.
    last_loss = {};
    last_loss.coins = paid;
    const bool saved = save();
    const int affection = l ? NpcBonds::value(*l, rescue_person) : 0;
    details->set_text(RescueRules::fuel_report(cause, rescue_person, affection, rescue_cost, paid, saved));
    if (paid > 0 && trade && trade->sale_sound) trade->sale_sound->play_transaction(false);
    // The HUD behind the result shows the fuel and coins as they are now.
    if (auto* hud = world->component<SailingHud>()) {
        hud->refresh_clock = 0.0;
        hud->process(0.0);
    }
    preparation->refresh(true, false);
    show_result();
}

void SurvivalRescue::show_result() {
    if (film) {
        // Settlement may be running inside this film's own `finished` signal, so the film is
        // hidden and queued for deletion, not deleted on the spot. Clearing the pointer first
        // keeps skip_film() off it.
        FuelRescueFilm* done = film;
        film = nullptr;
        done->hide();
        done->queue_free();
    }
    summary->refresh();
    show_pointer();
    overlay->show();
    fit_result();
    continue_button->grab_focus();
    if (eng::SceneTree* t = tree()) t->paused = true;
}

// Refuses while the film is still playing, since the losses and recovery have not been applied
// yet. Clearing `active` lets check_exhaustion() judge the boat afresh.
void SurvivalRescue::dismiss() {
    if (!active || !settled) return;
    overlay->hide();
    active = false;
    if (eng::SceneTree* t = tree()) t->paused = false;
}

void SurvivalRescue::show_pointer() {
    if (eng::mouse_mode() != eng::MouseMode::VISIBLE) eng::set_mouse_mode(eng::MouseMode::VISIBLE);
}

bool SurvivalRescue::skip_film() {
    if (!active || settled || !film || film->elapsed < 0.6) return false;
    film->complete();
    return true;
}

std::string SurvivalRescue::skip_hint(bool short_form) const {
    const GameSettings* s = world ? GameSettings::find(world) : nullptr;
    const bool touch = (s && s->touch_preview()) || (world && MobileControls::touch_mode(world));
    if (touch) return short_form ? "轻触屏幕 · 跳过" : "轻触屏幕 · 跳过过场";
    std::string key = s ? s->key_label(World::CMD_FISH) : std::string();
    // Falls back to the space bar, which input() accepts as a skip key whatever is bound.
    if (key.empty() || key == GameSettings::UNBOUND) key = "空格";
    return key + (short_form ? " · 跳过" : " · 跳过过场");
}

// During the film a press skips, and is consumed even in the first 0.6 s when skip_film() refuses.
// Once settled, pointer events pass on untouched to reach the buttons.
void SurvivalRescue::input(eng::InputEvent& ev) {
    if (!active) return;
    const bool touch = (ev.type == eng::InputEvent::Type::TOUCH ||
                        ev.type == eng::InputEvent::Type::MOUSE_BUTTON) && ev.pressed;
    if (!settled && touch) {
        // A touch or click on the film skips it; the result's buttons take pointers after.
        skip_film();
        ev.handled = true;
        return;
    }
    if (ev.type != eng::InputEvent::Type::KEY) return;
    // Marks each key event handled while a rescue is active, releases and unrelated keys included,
    // to keep them from the game underneath.
    ev.handled = true;
    if (!ev.is_key_press()) return;
    if (!settled) {
        const GameSettings* s = world ? GameSettings::find(world) : nullptr;
        const bool skip_key = ev.keycode == eng::key::SPACE ||
                              (s && s->command_key(ev) == World::CMD_FISH);
        if (skip_key) skip_film();
        return;
    }
    // The skip key is not among these, so pressing it again just as the film ends does not close
    // the result unread.
    if (ev.keycode == eng::key::ENTER || ev.keycode == eng::key::KP_ENTER ||
        ev.keycode == eng::key::ESCAPE)
        dismiss();
}

}  // namespace game
