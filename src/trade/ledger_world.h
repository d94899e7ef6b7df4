#pragma once
// The world as the trade ledger, the save and the equipment trials reach it: the save hooks and
// the boat's deck, which every world answers, and the peers of the component table under the
// interfaces declared here, each registered by the part that owns it. A peer that is not built
// reads null and the caller goes without it; tests register plain fakes in a table of their own.
#include <cstdint>
#include <string>
#include <utility>

#include <glm/vec3.hpp>

#include "world/ship_deck.h"
#include "world/world_components.h"
#include "world/world_events.h"
#include "world/world_peers.h"
#include "world/world_save_hooks.h"

namespace game {

struct TutorialSaleWorld;

// The catch advisor behind the advice card.
class CatchAdvice {
  public:
    // The species best worth catching with the new rod, given the previous rod level.
    virtual std::string recommend_target(int previous_level) const = 0;
    virtual void open_fish_advice(const std::string& species) = 0;

  protected:
    ~CatchAdvice() = default;
};

// Saves now, a failure shown on the event line (the trials save after every change).
class SaveNow {
  public:
    virtual void save_now() = 0;

  protected:
    ~SaveNow() = default;
};

// The voyage log's trips and keepsakes.
class TripAlbum {
  public:
    virtual void log_start(const std::string& title) = 0;
    virtual void log_album(const std::string& id, const std::string& title, const std::string& text,
                           const std::string& icon) = 0;

  protected:
    ~TripAlbum() = default;
};

// The voyage log's coin book: books the coin change since its last look into the running trip,
// asked before every save so the trip's income and expense match the saved purse.
class CoinBook {
  public:
    virtual void observe_money() = 0;

  protected:
    ~CoinBook() = default;
};

class LedgerWorld {
  public:
    LedgerWorld(WorldSaveHooks& save_hooks, ShipDeck& ship, const WorldComponents& table,
                WorldEvents* events)
        : hooks(save_hooks), deck(ship), table_(&table), events_(events) {}
    LedgerWorld(const LedgerWorld&) = delete;
    LedgerWorld& operator=(const LedgerWorld&) = delete;

    WorldSaveHooks& hooks;
    ShipDeck& deck;

    template <class I>
    I* peer() const {
        return table_->get<I>();
    }
    // The lesson sale rule's view (null when no live lesson is built: the rule is never in force).
    const TutorialSaleWorld* sale_world() const { return peer<TutorialSaleWorld>(); }
    template <class E>
    void emit(E event) {
        if (events_) events_->emit(std::move(event));
    }

  private:
    const WorldComponents* table_;
    WorldEvents* events_;
};

}  // namespace game
