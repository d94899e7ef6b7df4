#pragma once
// The warehouse's card: the trade panel's frame with the four tabs of the boat's own store
// (the hold, the reserve hold, the gear aboard and the gift bag).
#include "trade/trade_panel.h"

namespace game {

class BoatStorage;

class StoragePanel : public TradePanel {
  public:
    StoragePanel();
    BoatStorage* storage = nullptr;

    void rebuild() override;

  protected:
    void construct() override;

  private:
    void build_hold_tab();
    void build_reserve_tab();
    void build_gear_tab();
    void build_gift_tab();
};

}  // namespace game
