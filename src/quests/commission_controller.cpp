/*
 * Runs the islanders' commissions from offer to delivery. setup() connects the world, trade
 * objects and host callbacks; offer() makes or reloads the day's requests, accept_request() turns
 * one into the held order, and deliver() or abandon() ends it. The held order lives in
 * world->voyage, and its markers have to be cleared while it is still set there. physics_process()
 * keeps the tracker and markers current and carries out saves that were put off. A bonus is
 * reserved in the account before the order is saved, and closed after a successful save or at the
 * next setup().
 */
#include "quests/commission_controller.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/bounty_reward.h"
#include "data/economy_account.h"
#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/quest_validation.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "quests/commission_rules.h"
#include "quests/quest_catch_notice.h"
#include "quests/task_hub.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "trade/ledger_world.h"
#include "trade/sale_audio.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;
namespace Rules = CommissionRules;

constexpr double TRACKER_CAPTION_REFRESH = 0.2;  // seconds

std::string text_of(const json& q, const char* key) {
    auto it = q.find(key);
    return it != q.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Missing, non-numeric or non-finite values give the fallback. The limit of one billion either way
// keeps the conversion to int defined; 2.9 becomes 2.
int int_of(const json& q, const char* key, int fallback) {
    auto it = q.find(key);
    if (it == q.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    return std::isfinite(v) ? int(std::clamp(v, -1e9, 1e9)) : fallback;
}

bool flag_of(const json& q, const char* key) {
    auto it = q.find(key);
    return it != q.end() && it->is_boolean() && it->get<bool>();
}

bool is_fish(const json& q) { return text_of(q, "kind") == "fish"; }
bool is_story(const json& q) { return q.contains("corn_step"); }
// Zero and negative amounts count as 1, so no order is complete with nothing in hand.
int amount_of(const json& q) { return std::max(1, int_of(q, "amount", 1)); }

// The short way round the wrapping sea, on the water's plane.
float planar(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = World::navigation_offset(a, b);
    return std::sqrt(d.x * d.x + d.z * d.z);
}

bool near(const glm::vec3& a, const glm::vec3& b, float metres) { return planar(a, b) <= metres; }

}  // namespace

CommissionController::CommissionController() : eng::Node("IslanderQuests") {}
CommissionController::~CommissionController() = default;

// --- life ------------------------------------------------------------------------------

void CommissionController::setup(World& host_world, SeaTrade* trade_controller,
                                 TradeLedger* trade_ledger, Host hooks) {
    world = &host_world;
    trade = trade_controller;
    ledger = trade_ledger;
    host = std::move(hooks);
    // Fish that were not kept are ignored; present_catch() expects the new fish to be in the hold
    // already.
    world->events.on<FishSettled>(this, [this](const FishSettled& e) {
        if (e.kept) present_catch(e.record);
    });

    if (world->hud.root) {
        auto button = std::make_unique<eng::Button>("", TRACKER_NAME);
        button->set_theme(TradeArt::theme());
        button->set_icon(TradeArt::texture(world->hud.root, "map"));
        button->set_icon_max_width(32);
        button->set_font_size(14);
        button->alignment = eng::HAlign::LEFT;
        button->set_position(eng::Vec2(80, 120));
        button->set_size(eng::Vec2(248, 62));
        button->set_custom_minimum_size(eng::Vec2(248, 62));
        button->pressed.connect(this, [this] { open_card(-1); });
        // The HUD root owns the button from here on; tracker is a plain pointer to it.
        tracker = static_cast<eng::Button*>(world->hud.root->add_child(std::move(button)));
        // Buttons draw one line: the two-line caption is a label beside the icon.
        caption_ = tracker->add_child<eng::Label>("", "Caption");
        caption_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
        caption_->set_font_size(14);
        caption_->set_font_color(eng::Color::hex("#e9f1e8"));
        caption_->set_position(eng::Vec2(44, 6));
    }

    settle_earlier_bonus();
    restored();
}

// Resolves a reservation left open when the game last ended. The account is told true if the
// loaded order carries that same receipt, meaning the order was saved, and false if there is no
// order or it has another receipt.
void CommissionController::settle_earlier_bonus() {
    EconomyAccount* acc = host.account ? host.account() : nullptr;
    if (!acc) return;
    const std::string slot = host.slot_key ? host.slot_key() : std::string();
    const std::string open = acc->pending_bounty(slot);
    if (!open.empty()) acc->settle_bounty(slot, text_of(order(), "bonus_receipt") == open);
}

// Rebuilds what is derived from the voyage. Cached offers go so that offer() reads the daily
// record again, and return_marked is reset so that a completed order gets its way back marked
// anew.
void CommissionController::restored() {
    offers.clear();
    offer_day = -1;
    clear_fishing_marker();
    return_marked = false;
    if (has_order()) world->voyage.island_quest_index = int_of(order(), "island", -1);
    refresh_tracker();
    if (has_order() && is_fish(order())) mark_fishing_spot(order(), false);
}

void CommissionController::physics_process(double delta) {
    if (!world || world->voyage.menu_active) return;
    // A caption a fifth of a second late reads the same; the tracker hides and shows at once.
    caption_age_ += delta;
    const bool caption = caption_age_ >= TRACKER_CAPTION_REFRESH;
    if (caption) caption_age_ = 0.0;
    refresh_tracker(caption);
    if (offers_unsaved_) {
        // The day's offers went into the daily record during a rebuild: saved here, once.
        offers_unsaved_ = false;
        save_game();
    }
    if (bonus_unsaved_) {
        // Counts down in play time only, since the early return above stops this method while a
        // menu is open.
        bonus_retry_ -= delta;
        if (bonus_retry_ <= 0.0) settle_open_bonus();
    }
}

int CommissionController::game_day() const { return world ? world->voyage.day_number : 1; }

// A host without a save callback counts as a failed save and shows the same notice. After a
// success an open bonus reservation gets its chance to close at once.
void CommissionController::save_game() {
    const bool ok = host.save ? host.save() : false;
    if (!ok) {
        if (world) world->show_event(SeaTrade::SAVE_FAILED);
        return;
    }
    if (bonus_unsaved_) settle_open_bonus();
}

// Any written save after the reservation carries the order (or what became of it): the
// allowance stays spent and the reservation closes.
void CommissionController::settle_open_bonus() {
    if (!bonus_unsaved_) return;
    EconomyAccount* acc = host.account ? host.account() : nullptr;
    const std::string slot = host.slot_key ? host.slot_key() : std::string();
    // A reservation counts as closed when a save succeeded and there is no account, nothing
    // pending for the slot, or the account confirms the settlement.
    const bool saved = host.save && host.save();
    if (saved && (!acc || acc->pending_bounty(slot).empty() || acc->settle_bounty(slot, true))) {
        bonus_unsaved_ = false;
        bonus_delay_ = 0.0;
        return;
    }
    // Failed attempts wait 1, 2, 4, 8, 16 and 32 seconds, then 60 each time; a success resets the
    // wait.
    bonus_delay_ = bonus_delay_ <= 0.0 ? 1.0 : std::min(60.0, bonus_delay_ * 2.0);
    bonus_retry_ = bonus_delay_;
}

void CommissionController::rebuild() {
    if (conversation.rebuild) conversation.rebuild();
}

std::string CommissionController::key_name(int command) const {
    const GameSettings* s = world ? GameSettings::find(world) : nullptr;
    return s ? s->key_name(command) : std::string("F");
}

// --- state ------------------------------------------------------------------------------

bool CommissionController::has_order() const {
    return world && world->voyage.island_quest.is_object() && !world->voyage.island_quest.empty();
}

// Returns a live reference into the voyage, not a copy: its contents change as soon as the order
// is replaced or emptied. Without a world it refers to a static empty object, so the reference is
// still valid.
const CommissionController::json& CommissionController::order() const {
    static const json none = json::object();
    return world ? world->voyage.island_quest : none;
}

int CommissionController::reputation(int island) const {
    if (!ledger || island < 0 || island >= int(ISLAND_IDS.size())) return 0;
    auto it = ledger->reputation.find(ISLAND_IDS[size_t(island)]);
    return it == ledger->reputation.end() ? 0 : int(std::clamp<int64_t>(it->second, 0, 1000000));
}

// Compares days for equality, so nothing has to be reset at midnight: a stored bounty_day of 12
// blocks day 12 and frees day 13. A story record without the field gives -1 and leaves the day
// open.
bool CommissionController::daily_available() const {
    if (!world) return false;
    return int_of(world->voyage.story, "bounty_day", -1) != game_day();
}

// Island 0 has the home berth instead of a shop approach; indices beyond the shop table use its
// last entry.
glm::vec3 CommissionController::mooring(int island) {
    if (island <= 0) return home_island::BERTH;
    const size_t i = size_t(std::min(island, int(TradeCatalog::SHOPS.size()) - 1));
    return TradeCatalog::SHOPS[i].approach;
}

std::string CommissionController::item_name(const json& quest) const {
    if (is_fish(quest)) {
        const auto& sp = FishCatalog::species_by_id(text_of(quest, "species"));
        return sp.id.empty() ? std::string("任务鱼") : std::string(sp.title);
    }
    const std::string supply = text_of(quest, "supply");
    for (const auto& s : QuestValidation::SUPPLIES)
        if (supply == s.id) return s.title;
    return supply;
}

// Counts shiny fish too. Supplies are rounded down, so 2.7 units count as 2, and an unknown supply
// name counts as 0.
int CommissionController::owned(const json& quest) const {
    if (!world) return 0;
    if (is_fish(quest)) {
        const std::string species = text_of(quest, "species");
        int n = 0;
        if (world->voyage.hold.is_array())
            for (const json& f : world->voyage.hold)
                if (text_of(f, "species") == species) ++n;
        return n;
    }
    const std::string supply = text_of(quest, "supply");
    if (!QuestValidation::is_supply(supply)) return 0;
    return int(std::floor(std::max(0.0, world->supply(supply))));
}

// Returns copies, at most as many as the order asks for and fewer if the hold is short. Ordinary
// fish worth 30 and 12 and a shiny one, for an amount of 2, give 12 and then 30; the shiny one is
// used only when ordinary fish run out.
std::vector<CommissionController::json> CommissionController::delivery_fish(const json& quest) const {
    std::vector<json> out;
    if (!world || !is_fish(quest) || !world->voyage.hold.is_array()) return out;
    const std::string species = text_of(quest, "species");
    for (const json& f : world->voyage.hold)
        if (text_of(f, "species") == species) out.push_back(f);
    // Ordinary fish before shiny ones, the cheapest first; equals keep their order in the hold.
    std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) {
        const bool sa = flag_of(a, "shiny"), sb = flag_of(b, "shiny");
        if (sa != sb) return !sa;
        return FishCatalog::sale_price(a) < FishCatalog::sale_price(b);
    });
    if (out.size() > size_t(amount_of(quest))) out.resize(size_t(amount_of(quest)));
    return out;
}

std::string CommissionController::reward_text(const json& quest) const {
    json q = quest;
    // A request not yet accepted shows the bonus the account could grant now. Once bonus_reserved
    // is set, the amount fixed at acceptance is shown.
    if (flag_of(q, "economy_terms") && !flag_of(q, "bonus_reserved")) {
        EconomyAccount* acc = host.account ? host.account() : nullptr;
        q["bonus"] = acc && acc->has_bounty_bonus() ? Rules::bonus(q) : 0;
    }
    const int bonus = int_of(q, "bonus", 0);
    if (!flag_of(q, "economy_terms") || q.contains("locked_reward"))
        return eng::format("%d 银币", Rules::reward(q));
    const std::vector<json> fish = delivery_fish(q);
    // With enough fish in the hold the exact sum is known, priced from the same fish deliver()
    // would take; supplies need no fish either way.
    if (!is_fish(q) || int(fish.size()) >= amount_of(q))
        return eng::format("%d 银币 · 补贴 %d", Rules::settlement(q, fish), bonus);
    const auto& sp = FishCatalog::species_by_id(text_of(q, "species"));
    // Too few fish are held, so the text gives a range for ordinary fish at the species' smallest
    // and largest size. A price of 12 each, amount 3 and bonus 20 make 12 * 3 + 20 = 56.
    auto price_at = [&](double length, double weight) {
        const json f = {{"species", std::string(sp.id)}, {"shiny", false}, {"length", length},
                        {"weight", weight}};
        return FishCatalog::sale_price(f) * amount_of(q) + bonus;
    };
    return eng::format("%d～%d 银币 · 补贴 %d", price_at(sp.length.min, sp.weight.min),
                       price_at(sp.length.max, sp.weight.max), bonus);
}

// --- offers -----------------------------------------------------------------------------

CommissionController::json CommissionController::offer(int index) {
    // Looks in the daily record first, then in memory, and makes new requests only if both lack a
    // usable one, so an island keeps its request for the whole day.
    index = std::clamp(index, 0, int(ISLAND_IDS.size()) - 1);
    const int day = game_day();
    if (offer_day != day) {
        offers.clear();
        offer_day = day;
    }
    json* daily = host.daily_record ? host.daily_record() : nullptr;
    if (daily && !daily->is_object()) daily = nullptr;
    if (daily) {
        if (int_of(*daily, "offers_day", -1) != day) {
            (*daily)["offers"] = json::object();
            (*daily)["offers_day"] = day;
        }
        json& kept = (*daily)["offers"];
        if (!kept.is_object()) kept = json::object();
        const std::string key = std::to_string(index);
        if (kept.contains(key) && QuestValidation::valid_quest(kept[key]) && !kept[key].empty())
            offers[index] = kept[key];
    }
    if (!offers.count(index)) {
        // The whole day's offers are made at once, so the save that keeps them happens once.
        bool stored = false;
        for (int i = 0; i < int(ISLAND_IDS.size()); ++i) {
            if (offers.count(i)) continue;
            const std::string key = std::to_string(i);
            if (daily && (*daily)["offers"].contains(key) &&
                QuestValidation::valid_quest((*daily)["offers"][key]) &&
                !(*daily)["offers"][key].empty()) {
                offers[i] = (*daily)["offers"][key];
                continue;
            }
            const BountyReward* reward = host.bounty_reward ? host.bounty_reward() : nullptr;
            // Once the reward rod is claimed, requests are made for gear level 3 whatever rod is
            // fitted now.
            const int gear = reward && reward->claimed ? 3 : world->voyage.gear;
            json made = Rules::offer(i, reputation(i), gear, day + i);
            const auto& sp = FishCatalog::species_by_id(text_of(made, "species"));
            // Species in size band 0 get a count from 1 to 3 that moves with day and island: day 7
            // and island 2 give 9 % 3 = 0, so 1 fish. The second remainder keeps the result in
            // range when day + i is negative.
            if (!sp.id.empty() && FishCatalog::fish_size_band(sp) == 0)
                made["amount"] = 1 + ((day + i) % 3 + 3) % 3;
            made["batch_terms"] = true;
            randomize_spot(made, eng::format("bounty_%d", i));
            offers[i] = made;
            if (daily) {
                (*daily)["offers"][key] = made;
                stored = true;
            }
        }
        if (stored) offers_unsaved_ = true;
    }
    // The terms are refreshed on each call in the cached copy, not in the daily record, because
    // the account's allowance may have changed since the offer was made.
    json& live = offers[index];
    EconomyAccount* acc = host.account ? host.account() : nullptr;
    live["economy_terms"] = true;
    live["bonus"] = acc && acc->has_bounty_bonus() ? Rules::bonus(live) : 0;
    return live;
}

CommissionController::json CommissionController::current_request() {
    if (has_order()) return order();
    return offer(selected < 0 ? 0 : std::min(selected, int(ISLAND_IDS.size()) - 1));
}

// Tries up to 96 points around each of the five regions, in shuffled order, and writes the first
// that passes. If all 480 fail, the request stays as it was, with no spot fields added.
void CommissionController::randomize_spot(json& request, const std::string& key) {
    std::array<int, 5> islands = {0, 1, 2, 3, 4};
    for (int i = 4; i >= 1; --i) std::swap(islands[size_t(i)], islands[size_t(rng.randi_range(0, i))]);
    auto last = spot_memory_.find(key);
    auto restricted = [this](const glm::vec3& p) {
        return host.fishing_restriction && !host.fishing_restriction(p).empty();
    };
    for (int island : islands) {
        const Region& region = World::REGIONS[size_t(island)];
        const double phase = rng.randd() * 2.0 * M_PI;
        for (int k = 0; k < 96; ++k) {
            // Steps of about 137.5 degrees, the golden angle, spread the tries evenly round the
            // region, at 95 to 165 metres from its centre.
            const double angle = phase + k * 2.399963;
            const double dist = 95.0 + rng.randd() * 70.0;
            const glm::vec3 p = World::map_position(
                region.center + glm::vec3(float(std::cos(angle) * dist), 0.0f,
                                          float(std::sin(angle) * dist)));
            // Keeps at least 70 metres between this spot and the last one found for the same key.
            if (last != spot_memory_.end() && planar(last->second, p) < 70.0f) continue;
            bool crowded = near(home_island::BERTH, p, 85.0f);
            for (const auto& shop : TradeCatalog::SHOPS) crowded = crowded || near(shop.approach, p, 85.0f);
            if (crowded) continue;
            bool blocked = false;
            // Checks 16 points on a ring of 28, wider than the spot's radius of 24, so restricted
            // water just outside the circle also rules the point out.
            for (int s = 0; s < 16 && !blocked; ++s) {
                const double a = s * 2.0 * M_PI / 16.0;
                blocked = restricted(World::map_position(
                    p + glm::vec3(float(std::cos(a) * 28.0), 0.0f, float(std::sin(a) * 28.0))));
            }
            if (blocked || restricted(p)) continue;
            request["spot_x"] = p.x;
            request["spot_z"] = p.z;
            request["spot_radius"] = 24.0;
            request["spot_area"] = std::string(region.title) + "周边游弋鱼群";
            spot_memory_[key] = p;
            return;
        }
    }
}

// --- acceptance, delivery, abandoning ------------------------------------------------------

bool CommissionController::accept() { return accept_request(offer(selected < 0 ? 0 : selected)); }

bool CommissionController::accept_request(const json& request, bool from_board) {
    // The board takes orders only while it is on screen, from wherever the boat is.
    if (from_board) {
        const TaskHub* hub = world ? world->component<TaskHub>() : nullptr;
        if (!hub || !hub->shown()) return false;
    }
    const bool ordinary = !is_story(request);
    if (ordinary && !daily_available()) {
        status = DAY_LIMIT_TEXT;
        rebuild();
        return false;
    }
    // One order at a time. In person the boat must be near the selected resident; an order from
    // the board skips that test but not the ones below.
    if (has_order() || (!from_board && world->nearby_resident() != selected)) return false;
    if (!QuestValidation::valid_quest(request) || request.empty()) return false;
    // The caller has to set selected to the request's island first, or the request is refused
    // without a message.
    if (int_of(request, "island", -1) != selected) return false;

    json taken = request;
    if (ordinary) {
        EconomyAccount* acc = host.account ? host.account() : nullptr;
        // An earlier reservation still waiting for its save is closed first.
        if (bonus_unsaved_) settle_open_bonus();
        const bool allowance = acc && acc->has_bounty_bonus();
        std::string receipt;
        if (allowance) {
            // The allowance is reserved before anything in the voyage changes, so a failed
            // reservation can return with the voyage untouched.
            receipt = acc->reserve_bounty_pending(host.slot_key ? host.slot_key() : std::string());
            if (receipt.empty()) {
                status = RESERVE_FAILED_TEXT;
                rebuild();
                return false;
            }
        }
        taken["economy_terms"] = true;
        // The bonus is fixed at this moment, and bonus_reserved stops reward_text() from working
        // it out again.
        taken["bonus"] = allowance ? Rules::bonus(taken) : 0;
        taken["bonus_reserved"] = true;
        // Removes any receipt the request brought along, so that only the one just reserved can
        // match at load.
        taken.erase("bonus_receipt");
        if (!receipt.empty()) {
            taken["bonus_receipt"] = receipt;
            bonus_unsaved_ = true;
            bonus_delay_ = 0.0;
            bonus_retry_ = 0.0;
        }
        // The day is spent on acceptance, in the same save as the order; neither abandon() nor
        // deliver() gives it back.
        world->voyage.story["bounty_day"] = game_day();
    }
    world->voyage.island_quest = taken;
    delivery_confirmation.clear();
    delivery_summary.clear();
    world->voyage.island_quest_index = selected;
    return_marked = false;
    // Runs after the order is stored because a hold that already has enough fish leads into
    // clear_collected_fishing_marker(), which reads the stored order and marks the way back
    // instead.
    mark_fishing_spot(taken, true);
    save_game();
    status = eng::format("已接取 · 备齐 %d 份%s后，回来交付", amount_of(taken), item_name(taken)) +
             (ordinary ? " · 今日悬赏次数已用" : " · 剧情鱼单不占悬赏次数");
    rebuild();
    refresh_tracker();
    return true;
}

void CommissionController::deliver() {
    if (!has_order()) return;
    // A copy, because order() refers to voyage data that is emptied further down while these
    // values are still needed.
    const json taken = order();
    const int island = int_of(taken, "island", -1);
    if (world->nearby_resident() != island || selected != island) return;
    if (owned(taken) < amount_of(taken)) return;
    const std::vector<json> chosen = delivery_fish(taken);
    const int payment = Rules::settlement(taken, chosen);
    const bool any_shiny =
        std::any_of(chosen.begin(), chosen.end(), [](const json& f) { return flag_of(f, "shiny"); });

    if (flag_of(taken, "economy_terms")) {
        // The signature covers the order, the chosen fish and the payment. A second click with the
        // same values goes through; if a cheaper fish has come aboard since, the choice differs
        // and a new confirmation is asked for.
        const std::string signature = json::array({taken, chosen, payment}).dump();
        if (signature != delivery_confirmation) {
            delivery_confirmation = signature;
            std::vector<std::string> lines;
            for (const json& f : chosen)
                lines.push_back(eng::format("%s %.1f cm / %.2f kg", FishCatalog::catch_title(f),
                                            f.value("length", 0.0), f.value("weight", 0.0)));
            if (!is_fish(taken)) lines.push_back(eng::format("%s ×%d", item_name(taken), amount_of(taken)));
            confirm_shiny = any_shiny;
            delivery_summary.clear();
            for (const std::string& l : lines) delivery_summary += l + "\n";
            if (!delivery_summary.empty()) delivery_summary.pop_back();
            delivery_summary += eng::format("\n共得 %d 银币（含补贴 %d）", payment, int_of(taken, "bonus", 0));
            status = "请核对交付物品与银币，再次点击确认。";
            rebuild();
            return;
        }
    } else if (is_fish(taken) && any_shiny && !confirm_shiny) {
        // Orders without economy_terms ask only when a shiny fish would be used, and a simple flag
        // remembers that the player was told.
        confirm_shiny = true;
        status = "普通目标鱼不足；再次交付会消耗炫彩鱼，也可再钓一条普通鱼。";
        rebuild();
        return;
    }

    // Hand over.
    if (is_fish(taken)) {
        json& hold = world->voyage.hold;
        for (const json& f : chosen) {
            const std::string uid = text_of(f, "uid");
            auto it = std::find_if(hold.begin(), hold.end(), [&](const json& h) {
                // Fish without a uid are matched by their whole record. One match is erased per
                // chosen fish, so two identical records do not both go for one.
                return uid.empty() ? h == f : text_of(h, "uid") == uid;
            });
            if (it != hold.end()) hold.erase(it);
        }
    } else {
        const std::string supply = text_of(taken, "supply");
        world->set_supply(supply, std::max(0.0, world->supply(supply) - amount_of(taken)));
    }
    BountyReward* counter = host.bounty_reward ? host.bounty_reward() : nullptr;
    const bool rod_claimed = counter && counter->deliver();
    last_reward = payment;
    receipt_person = std::clamp(island, 0, 4);
    if (ledger) {
        ledger->add_coins(payment);
        if (ledger->bonds_levels.is_array() && size_t(island) < ledger->bonds_levels.size() &&
            ledger->bonds_levels[size_t(island)].is_number()) {
            // The bond rises by 8 up to 100, so 95 becomes 100; an entry that is not a number is
            // left alone.
            const double level = ledger->bonds_levels[size_t(island)].get<double>();
            ledger->bonds_levels[size_t(island)] = int(std::min(100.0, level + 8.0));
        }
        ledger->reputation[ISLAND_IDS[size_t(island)]] += 1;
    }
    if (trade && trade->sale_sound) trade->sale_sound->play_transaction(true);

    // Listeners are told while the order is still in the voyage, and get the copy with it.
    world->events.emit(OrderDelivered{island, is_fish(taken) ? text_of(taken, "species") : "",
                                      is_story(taken), taken});
    offers.erase(island);
    // Both calls come before the order is emptied: clear_return_marker() needs it to find the
    // mooring.
    clear_fishing_marker();
    clear_return_marker();
    world->voyage.island_quest = json::object();
    world->voyage.island_quest_index = -1;
    return_marked = false;
    completed = true;
    delivery_confirmation.clear();
    delivery_summary.clear();
    world->events.emit(StoryStep{"helped", 1});
    save_game();
    status = rod_claimed ? "30 次悬赏达成！珍奇鱼竿「荒星执契」已入库，垂钓时可切换装备。"
                         : eng::format("银币 +%d    岛屿威望 +1 · 好感 +8 · 悬赏每天限接一次", payment);
    rebuild();
    refresh_tracker();
}

void CommissionController::present_catch(const json& record) {
    QuestCatchNotice* notice = world->component<QuestCatchNotice>();
    if (!notice || !has_order()) return;
    const json& q = order();
    if (text_of(q, "kind") != "fish" || text_of(record, "species") != text_of(q, "species")) return;
    const int amount = q.value("amount", 1);
    // The fish is in the hold already: an order full before it has nothing to announce.
    const int now = owned(q);
    // The new fish is already counted. For an amount of 3 the third fish gives 3 - 1 = 2 and is
    // announced; a fourth gives 3 and is not.
    if (now - 1 >= amount) return;
    const int island = q.value("island", 0);
    notice->present(FishCatalog::catch_title(record), now, amount, island == 0 ? "老玉米" : "委托岛民");
    std::string detail = notice->detail->text();
    for (size_t at = detail.find('\n'); at != std::string::npos; at = detail.find('\n'))
        detail.replace(at, 1, " · ");
    world->show_event(notice->heading->text() + " · " + detail);
}

// Works in two steps: the first call only sets the flag and the warning, the second ends the
// order. bounty_day stays as it is, so the day's acceptance remains used.
void CommissionController::abandon() {
    if (!has_order()) return;
    if (!confirm_abandon) {
        confirm_abandon = true;
        status = "放弃后不消耗物资，也不获得奖励。";
    } else {
        clear_fishing_marker();
        clear_return_marker();
        world->voyage.island_quest = json::object();
        world->voyage.island_quest_index = -1;
        confirm_abandon = false;
        delivery_confirmation.clear();
        delivery_summary.clear();
        save_game();
        status = "已放弃委托";
    }
    rebuild();
    refresh_tracker();
}

void CommissionController::next_offer() {
    if (!completed || world->nearby_resident() != selected) return;
    completed = false;
    confirm_shiny = false;
    status = daily_available() ? "新委托已准备好" : "今日已接悬赏 · 明天再来";
    rebuild();
}

void CommissionController::navigate() {
    const json q = current_request();
    const int island = std::clamp(int_of(q, "island", std::max(selected, 0)), 0, 4);
    world->voyage.waypoint = World::map_position(mooring(island));
    world->voyage.has_waypoint = true;
    if (host.redraw_chart) host.redraw_chart();
    close_card();
}

void CommissionController::navigate_fishing() {
    mark_fishing_spot(current_request(), true);
    close_card();
    if (host.expand_chart) host.expand_chart();
}

// --- markers ------------------------------------------------------------------------------

void CommissionController::mark_fishing_spot(const json& quest, bool waypoint) {
    // A request with enough fish in the hold needs no fishing circle; if it is the held order, the
    // way back is marked instead.
    if (is_fish(quest) && owned(quest) >= amount_of(quest)) {
        clear_collected_fishing_marker();
        return;
    }
    const std::optional<Rules::QuestWater> water = Rules::spot(quest);
    if (!water) return;
    const glm::vec3 c = water->rule.center;
    json marker = Rules::water_marker(*water);
    marker["area"] = "任务鱼 · " + item_name(quest) + " · " + water->rule.area;
    marker["quest_marker"] = true;
    world->voyage.habitat_marker = std::move(marker);
    if (waypoint) {
        world->voyage.waypoint = World::map_position(c);
        world->voyage.has_waypoint = true;
    }
    if (host.redraw_chart) host.redraw_chart();
}

void CommissionController::clear_fishing_marker() {
    json& m = world->voyage.habitat_marker;
    if (!flag_of(m, "quest_marker")) return;
    if (world->voyage.has_waypoint && m.contains("center") && m["center"].is_array() &&
        m["center"].size() >= 2 && m["center"][0].is_number() && m["center"][1].is_number()) {
        const glm::vec3 c(m["center"][0].get<float>(), 0.0f, m["center"][1].get<float>());
        // The waypoint goes only if it lies on this marker's centre, so one the player set
        // elsewhere survives.
        if (near(world->voyage.waypoint, c, 0.1f)) world->voyage.has_waypoint = false;
    }
    m = json::object();
    if (host.redraw_chart) host.redraw_chart();
}

void CommissionController::clear_return_marker() {
    // Acts only on a waypoint that this class set and that still lies on the mooring.
    if (!return_marked || !has_order()) return;
    const int island = int_of(order(), "island", 0);
    if (world->voyage.has_waypoint && near(world->voyage.waypoint, mooring(island), 0.1f))
        world->voyage.has_waypoint = false;
    return_marked = false;
    if (host.redraw_chart) host.redraw_chart();
}

void CommissionController::clear_collected_fishing_marker() {
    if (!has_order() || !is_fish(order()) || owned(order()) < amount_of(order())) {
        // Falling short again, for instance after a fish has left the hold, re-arms the mark for
        // the next time the order is complete.
        return_marked = false;
        return;
    }
    const json& m = world->voyage.habitat_marker;
    if (flag_of(m, "quest_marker") && text_of(m, "id") == text_of(order(), "species"))
        clear_fishing_marker();
    // This method runs on each tracker refresh; the flag makes it set the waypoint once, so a
    // course the player chooses later is kept.
    if (return_marked) return;
    world->voyage.waypoint = World::map_position(mooring(int_of(order(), "island", 0)));
    world->voyage.has_waypoint = true;
    return_marked = true;
    if (host.redraw_chart) host.redraw_chart();
    world->show_event("任务鱼已集齐 · 已标记交付码头，靠近岛民按 " + key_name(World::CMD_NEARBY) +
                      " 交付");
}

// --- the cast and the HUD ------------------------------------------------------------------

int CommissionController::target_at(const CastContext& context) const {
    // The result is a species index, or -1 when this cast aims at no commission fish. Without an
    // order the story may supply a target.
    if (!has_order()) return story_target ? story_target(context) : -1;
    const json& q = order();
    if (!is_fish(q) || owned(q) >= amount_of(q)) return -1;
    if (!Rules::cast_matches(q, context)) return -1;
    if (context.point && host.fishing_restriction && !host.fishing_restriction(*context.point).empty())
        return -1;
    return Rules::species_index(q);
}

void CommissionController::refresh_tracker(bool caption_due) {
    if (!world) return;
    if (conversation.tick) conversation.tick();
    clear_collected_fishing_marker();
    if (!tracker) return;
    const bool chart_open = host.chart_expanded && host.chart_expanded();
    tracker->set_visible(!world->fishing && !chart_open);
    const bool was_shown = tracker_shown_;
    tracker_shown_ = tracker->is_visible();
    // A tracker that has just appeared gets its caption at once; one that was already visible
    // waits for caption_due.
    if (!tracker_shown_ || (!caption_due && was_shown)) return;
    const int near_resident = world->nearby_resident();
    std::string caption;
    if (has_order()) {
        const json& q = order();
        caption = std::string(int_of(q, "island", -1) == 0 ? "老玉米悬赏" : "岛民委托") + "\n" +
                  eng::format("%s  %d/%d", item_name(q), std::min(owned(q), amount_of(q)), amount_of(q));
    } else {
        caption = std::string(near_resident == 0 ? "老玉米悬赏" : "岛民委托") + "\n查看指定鱼与准确钓点";
    }
    std::string tip = has_order() ? "查看委托" : "与岛民交谈";
    if (conversation.caption) conversation.caption(caption, tip);
    if (caption_ && caption_->text() != caption) {
        caption_->set_text(caption);
        const eng::Vec2 need = caption_->combined_minimum_size();
        caption_->set_size(need);
        // A caption 220 wide and 40 high gives 276 by 52; narrower ones keep the 248 width.
        tracker_size_ = eng::Vec2(std::max(248.0f, need.x + 56.0f), std::max(44.0f, need.y + 12.0f));
    }
    // The sailing HUD restyles the button after it is made: the caption's room is kept here.
    if (tracker->custom_minimum_size() != tracker_size_) tracker->set_custom_minimum_size(tracker_size_);
    if (tracker->tooltip_text() != tip) tracker->set_tooltip_text(tip);
}

void CommissionController::open_card(int index) {
    if (!world) return;
    if (card_open()) return;
    const int near_resident = world->nearby_resident();
    // The tracker button passes -1. The card then picks the resident nearby, else the held order's
    // island, else the last selection, else island 0.
    if (index < 0 || index > 4) {
        if (near_resident >= 0 && near_resident <= 4) index = near_resident;
        else if (has_order()) index = std::clamp(int_of(order(), "island", 0), 0, 4);
        else index = selected >= 0 ? selected : 0;
    }
    if (conversation.open) conversation.open(index);
}

void CommissionController::close_card() {
    if (conversation.close && card_open()) conversation.close();
}

bool CommissionController::card_open() const { return conversation.shown && conversation.shown(); }

}  // namespace game
