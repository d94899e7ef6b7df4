// The rescue in the running game: its build step and the supply test at the loop's checks.
#include "rescue/survival_rescue.h"
#include "trade/sea_trade.h"
#include "voyage/voyage_world.h"

namespace game {

void VoyageWorld::build_survival_rescue() {
    if (has<SurvivalRescue>()) return;
    auto* rescue = add_child<SurvivalRescue>();
    components.add(*rescue);
    components.add<SupplyWatch>(*rescue);
    components.add_as<RescueWatch>(*rescue);
    SurvivalRescue::Host hooks;
    hooks.infinite_boost = [this] { return developer_switch("infinite_boost"); };
    hooks.finish_fishing = [this] { finish_fishing(true); };
    hooks.save = [this] {
        SeaTrade* trade = component<SeaTrade>();
        return trade && trade->save();
    };
    rescue->setup(*this, component<SeaTrade>(), std::move(hooks));
}

bool VoyageWorld::check_exhaustion() {
    SurvivalRescue* rescue = component<SurvivalRescue>();
    return rescue && rescue->check_exhaustion();
}

}  // namespace game
