/*
 * Picks the fish the lesson sale may take and adds up their price. candidates filters the hold
 * through protected_fish, and total sums the prices of that same selection. Neither asks active,
 * so whether the lesson is at its sale step is for the caller to check.
 */
#include "data/tutorial_fish_sale.h"

#include "data/fish_catalog.h"

namespace game::TutorialFishSale {

namespace {

bool text_is(const nlohmann::json& object, const char* key, std::string_view expected) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == expected;
}

}  // namespace

bool active(const TutorialSaleWorld* world) {
    // The null test comes first, since the calls after it use the pointer.
    return world != nullptr && world->has_live_lesson() && world->live_lesson_active() &&
           world->live_lesson_step() == SALE_STEP;
}

bool protected_fish(const nlohmann::json& caught, const TutorialSaleWorld& world) {
    if (!caught.is_object()) return false;
    const auto shiny = caught.find("shiny");
    // Shiny fish are held back before the species is read, so one without a species is protected
    // too.
    if (shiny != caught.end() && shiny->is_boolean() && shiny->get<bool>()) return true;
    const auto species_it = caught.find("species");
    if (species_it == caught.end() || !species_it->is_string()) return false;
    const std::string& species = species_it->get_ref<const std::string&>();
    const bool story_fish = species == PROTECTED_SPECIES;
    if (story_fish && world.volume_two_order() == "pending") return true;
    const nlohmann::json& quest = world.island_quest();
    // Protects each fish of the requested species, however many the commission asks for.
    if (text_is(quest, "kind", "fish") && text_is(quest, "species", species)) return true;
    return story_fish && world.side_story_order("lin") == "accepted";
}

std::vector<nlohmann::json> candidates(const TutorialSaleWorld& world) {
    std::vector<nlohmann::json> out;
    const nlohmann::json& hold = world.fish_hold();
    // A hold that is not an array counts as empty, which makes the total 0.
    if (!hold.is_array()) return out;
    for (const auto& fish : hold) {
        if (!protected_fish(fish, world)) out.push_back(fish);
    }
    return out;
}

int64_t total(const TutorialSaleWorld& world) {
    int64_t sum = 0;
    for (const auto& fish : candidates(world)) sum += FishCatalog::sale_price(fish);
    return sum;
}

}  // namespace game::TutorialFishSale
