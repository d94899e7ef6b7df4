// The world's own catch showcase: a timed presentation of the hooked species on the world HUD.
#include <algorithm>

#include "data/fish_catalog.h"
#include "engine/ui/label.h"
#include "fishing/catch_showcase.h"
#include "voyage/voyage_world.h"

namespace game {

// The view is created once, and not at all without a HUD layer. It is registered under its own
// type and as ShowcaseView, so a lookup by either finds the same object.
void VoyageWorld::build_fish_showcase() {
    if (component<CatchShowcase>() || !hud.layer) return;
    auto* view = hud.layer->add_child<CatchShowcase>();
    view->set_name("CatchShowcase");
    view->close_requested.connect(this, [this] { end_showcase(); });
    components.add(*view);
    components.add_as<ShowcaseView>(*view);
}

void VoyageWorld::play_fish_showcase() {
    if (!component<CatchShowcase>()) return;
    // A running showcase ends before the distance and HUD visibility are recorded. Its hide()
    // below would otherwise still be in force, and the HUD would be remembered as hidden.
    if (showcase_timer > 0.0) end_showcase();
    showcase_start_distance = distance;
    showcase_hud_was_visible = hud.root ? hud.root->is_visible() : true;
    showcase_timer = CatchShowcase::DURATION;
    if (hud.root) hud.root->hide();
    set_boat_velocity(glm::vec3(0.0f));
    dragging = false;
    set_chart_open(false);
    // An index outside the table is pulled to its nearest end, so -1 shows the first species.
    const int idx = std::clamp(hooked_species, 0, FishCatalog::SPECIES_COUNT - 1);
    const SpeciesRecord& row = FishCatalog::SPECIES[size_t(idx)];
    const double length = showcase_rng.randf_range(row.length.min, row.length.max);
    component<CatchShowcase>()->present(row, length);
}

}  // namespace game
