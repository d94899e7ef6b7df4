#pragma once
// The handbook's place in the world: the advice card, made with the world and kept hidden on
// the trade controller's layer, and the handbook panel, made in the HUD the first time it is
// opened. Everything that opens either of them comes through here.
#include <string>

#include "codex/codex_host.h"
#include "engine/core/node.h"
#include "trade/ledger_world.h"
#include "trade/trade_peers.h"

namespace game {

class FishAdvice;
class FishCodex;

class FishHandbook : public eng::Node, public DecorShelf, public CatchAdvice {
  public:
    FishHandbook();

    CodexHost host;
    FishAdvice* advice = nullptr;
    FishCodex* codex_panel = nullptr;

    void setup(const CodexHost& hooks);
    // Hides a visible handbook; otherwise makes it when missing, leaves its history page,
    // brings it up to date and shows it.
    void toggle_codex();
    // The hold's fish and the fishing journal's names become discoveries; then the handbook
    // rebuilds what changed.
    void update_codex();
    void open_history();
    void open_advice(const std::string& id = "", bool shiny = false);
    bool codex_visible() const;
    bool advice_visible() const;
    // Esc while either is up: the card first, then the handbook.
    bool close_top();
    // The aquarium's decorations as the sea merchant sells them.
    std::vector<DecorOffer> decor_offers() const override;
    std::string buy_decor(const std::string& id) override;
    // The advisor's pick for a new rod, and its card, as a rod trial asks for them.
    std::string recommend_target(int previous_level) const override;
    void open_fish_advice(const std::string& species) override { open_advice(species); }
};

}  // namespace game
