#pragma once
// Plain words for the side stories: what each is about, what the player can do at its current
// stage, how the chosen branch turned out and how the resident says goodbye. Shown by default
// in the conversation, the full dialogue only on request.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "story/side_story_data.h"

namespace game::SideStorySummary {

using json = nlohmann::json;

// What the player helps the resident with.
std::string_view title(std::string_view story);
// The stage of a story at scene 1..5 (held within); the second names the three choices.
std::string_view scene(std::string_view story, int scene);
// How things stand after a branch "A", "B" or "C"; empty for anything else.
std::string_view result(std::string_view story, std::string_view branch);
// The resident's parting line, "name：words".
std::string_view goodbye(std::string_view story);

// The plain text for a story's current state; `page` is its current node.
std::string summary(std::string_view story, const json& state, const SideStoryNode& page);

}  // namespace game::SideStorySummary
