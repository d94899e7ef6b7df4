/*
 * Connects the world to the advice card and the handbook panel. After setup has stored the hooks
 * and made the card, toggle_codex creates the panel on first use and passes it that card. Before
 * the panel is shown its discoveries are brought up to date in the ledger, which the panel then
 * reads. The same object also answers the world's requests for decorations and fishing advice.
 */
#include "codex/fish_handbook.h"

#include "codex/aquarium_decor.h"
#include "codex/fish_advice.h"
#include "codex/fish_codex.h"
#include "data/fish_catalog.h"
#include "engine/ui/canvas.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

FishHandbook::FishHandbook() : eng::Node("FishHandbook") {}

void FishHandbook::setup(const CodexHost& hooks) {
    host = hooks;
    if (host.world) {
        host.world->components.add_as<DecorShelf>(*this);
        host.world->components.add_as<CatchAdvice>(*this);
    }
    // Without a trade canvas the card hangs under this node, so advice exists after setup either
    // way.
    eng::Node* layer = host.trade && host.trade->canvas ? static_cast<eng::Node*>(host.trade->canvas) : this;
    advice = layer->add_child<FishAdvice>();
    advice->setup(host);
    // The card's shade veils the whole window.
    if (host.world) host.world->hud.modals.follow(advice, true, [this] { advice->close(); });
}

std::string FishHandbook::recommend_target(int previous_level) const {
    return FishTargets::recommend(host.situation ? host.situation() : FishTargets::Situation{}, previous_level);
}

void FishHandbook::toggle_codex() {
    if (codex_panel && codex_panel->is_visible()) {
        codex_panel->hide();
        return;
    }
    if (!codex_panel) {
        // Without a HUD root nothing is made, and a later call tries again.
        if (!host.world || !host.world->hud.root) return;
        codex_panel = host.world->hud.root->add_child<FishCodex>();
        codex_panel->setup(host, advice);
        if (advice) advice->codex = codex_panel;
        host.world->hud.modals.follow(codex_panel, true, [this] { codex_panel->hide(); });
    }
    // Done before the panel is shown, so it opens on the section chosen last and not on the trip
    // history.
    if (codex_panel->history_open) codex_panel->close_history();
    // The world holds still under the handbook; the boat does not sail on once it closes.
    host.world->set_boat_velocity(glm::vec3(0.0f));
    host.world->speed = 0.0;
    host.world->dragging = false;
    codex_panel->show();
    update_codex();
}

// Needs both panel and ledger; otherwise not even the refresh runs. Repeated calls are cheap for
// the grid, which is rebuilt only if its key changed.
void FishHandbook::update_codex() {
    if (!codex_panel || !host.ledger) return;
    if (host.world) {
        const auto& hold = host.world->voyage.hold;
        if (hold.is_array())
            for (const auto& f : hold) {
                if (!f.is_object() || !f.contains("species") || !f["species"].is_string()) continue;
                const std::string id = f["species"].get<std::string>();
                // Hold entries with an unknown species are skipped. One without a shiny field
                // counts as the ordinary form.
                if (FishCatalog::species_number(id) < 0) continue;
                host.ledger->discover(id, f.value("shiny", false) == true);
            }
    }
    // The journal gives titles, not ids, so each name is compared with the whole catalogue; a name
    // without a match adds nothing.
    if (host.journal_names)
        for (const std::string& name : host.journal_names())
            for (const auto& sp : FishCatalog::SPECIES)
                if (sp.title == name) host.ledger->discover(std::string(sp.id));
    codex_panel->refresh();
}

void FishHandbook::open_history() {
    // Does nothing until toggle_codex has made the panel, and does not show a hidden one.
    if (codex_panel) codex_panel->open_history();
}

void FishHandbook::open_advice(const std::string& id, bool shiny) {
    if (advice) advice->open(id, shiny);
}

bool FishHandbook::codex_visible() const { return codex_panel && codex_panel->is_visible_in_tree(); }

bool FishHandbook::advice_visible() const { return advice && advice->is_visible(); }

// Closes one layer per call and returns false when neither was up, so the caller can tell whether
// the key was used.
bool FishHandbook::close_top() {
    if (advice_visible()) {
        advice->close();
        return true;
    }
    if (codex_panel && codex_panel->is_visible()) {
        codex_panel->hide();
        return true;
    }
    return false;
}

std::vector<DecorOffer> FishHandbook::decor_offers() const {
    // Without a store hook or decor object each item is still offered, marked as not owned.
    const AquariumStock::Store store = host.store ? host.store() : AquariumStock::Store{};
    std::vector<DecorOffer> out;
    for (const AquariumDecor::DecorRecord& d : AquariumDecor::ITEMS)
        out.push_back({d.id, d.title, d.copy, d.price,
                       store.decor && store.decor->is_object() && store.decor->contains(d.id)});
    return out;
}

std::string FishHandbook::buy_decor(const std::string& id) {
    if (!host.store || !host.trade) return "";
    AquariumStock::Store store = host.store();
    return AquariumDecor::buy(store, *host.trade, id);
}

}  // namespace game
