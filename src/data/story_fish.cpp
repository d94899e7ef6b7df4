/*
 * Answers from the story record whether an anthias must stay aboard. Lookups chain through member,
 * which gives null for a missing key or a non-object, so a record that lacks a level of the path
 * reads as having no order.
 */
#include "data/story_fish.h"

namespace game::StoryFish {

namespace {

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    static const nlohmann::json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

bool text_is(const nlohmann::json& value, std::string_view expected) {
    return value.is_string() && value.get_ref<const std::string&>() == expected;
}

}  // namespace

std::optional<std::string> side_order(const nlohmann::json& story, std::string_view person) {
    const nlohmann::json& people = member(member(story, "islanders"), "people");
    const nlohmann::json& order = member(member(people, std::string(person).c_str()), "order");
    if (!order.is_string()) return std::nullopt;
    return order.get<std::string>();
}

bool holds_anthias(const nlohmann::json& story) {
    // An optional without a value never equals the text, so a missing order falls through to the
    // second volume's check.
    if (side_order(story, "lin") == "accepted") return true;
    return text_is(member(member(story, "volume_two"), "order"), "pending");
}

bool kept(const nlohmann::json& fish, const nlohmann::json& story) {
    return text_is(member(fish, "species"), KEPT_SPECIES) && holds_anthias(story);
}

}  // namespace game::StoryFish
