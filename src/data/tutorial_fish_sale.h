#pragma once

// The lesson-safe fish sale: while the live lesson waits at its sale step, fish kept for a
// commission or a story order, and every shiny fish, are held back from sale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// What the lesson sale reads of the world root; the world root implements it.
struct TutorialSaleWorld {
    virtual ~TutorialSaleWorld() = default;
    virtual bool has_live_lesson() const = 0;
    virtual bool live_lesson_active() const = 0;
    virtual int live_lesson_step() const = 0;
    // The hold: a JSON array of CatchRecords.
    virtual const nlohmann::json& fish_hold() const = 0;
    // The current commission (an IslandQuest, {} when none).
    virtual const nlohmann::json& island_quest() const = 0;
    // The second volume's order ("new", "pending", ...), nullopt when the story component has
    // no second volume.
    virtual std::optional<std::string> volume_two_order() const = 0;
    // `order` of a resident's side-story state, nullopt when there is none.
    virtual std::optional<std::string> side_story_order(std::string_view resident) const = 0;
};

namespace TutorialFishSale {

inline constexpr int SALE_STEP = 7;
inline constexpr std::string_view PROTECTED_SPECIES = "anthias";

// world may be null (not the voyage's world root): the rule is then not in force.
bool active(const TutorialSaleWorld* world);
bool protected_fish(const nlohmann::json& caught, const TutorialSaleWorld& world);
// Fish of the hold not held back, in hold order.
std::vector<nlohmann::json> candidates(const TutorialSaleWorld& world);
int64_t total(const TutorialSaleWorld& world);

}  // namespace TutorialFishSale
}  // namespace game
