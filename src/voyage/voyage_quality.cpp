// The world's own parts of the render quality: the settings service applies the lights,
// particles and environment itself and then hands the tier to the world root for these.
#include <functional>

#include "fishing/catch_showcase.h"
#include "fishing/fishing_studio.h"
#include "fishing/rarity_glow.h"
#include "sea/atmosphere.h"
#include "shell/game_settings.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

void visit(eng::Node* n, const std::function<void(eng::Node*)>& f) {
    f(n);
    for (const auto& c : n->children()) visit(c.get(), f);
}

}  // namespace

void VoyageWorld::apply_world_quality(int tier, bool economy) {
    if (auto* air = component<Atmosphere>()) air->apply_quality(tier);
    if (auto* view = component<FishingStudio>()) view->apply_quality(tier, economy);
    // The fish previews draw into targets of their own, sized by the same tier.
    visit(this, [](eng::Node* n) {
        if (auto* card = dynamic_cast<CatchShowcase*>(n)) card->apply_quality();
        else if (auto* aura = dynamic_cast<FishAura*>(n)) aura->apply_quality();
    });
}

void VoyageWorld::install_world_quality() {
    GameSettings* s = settings();
    if (!s) return;
    // The service outlives this world: the hook finds the world it is handed, never this one.
    s->set_world_quality_hook([](eng::Node* host, int tier, bool economy) {
        if (auto* w = dynamic_cast<VoyageWorld*>(host)) w->apply_world_quality(tier, economy);
    });
}

}  // namespace game
