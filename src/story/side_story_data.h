#pragma once
// The five residents' side stories as written: each story's graph of nodes with their dialogue
// and replies, and the lines with which a resident later recalls the player's choice. The
// graph as played (with its two closing nodes) is built from this by ResidentStoryCatalog.

#include <string_view>
#include <vector>

namespace game {

struct SideStoryOption {
    std::string_view label = {};
    std::string_view next = {};
    std::string_view branch = {};          // "A", "B", "C" or empty
    std::string_view fact = {};            // a fact set when chosen, or empty
    std::string_view require_branch = {};  // offered only on that branch
    std::string_view require_fact = {};    // offered only with that fact
    std::string_view unless_fact = {};     // offered only without that fact
    std::string_view action = {};          // "close", "navigate" or empty
};

struct SideStoryNode {
    std::string_view id = {};
    int scene = 1;
    std::string_view title = {};
    // Empty where the text is built at run time.
    std::string_view body = {};
    std::vector<SideStoryOption> options = {};
    std::string_view exit_fact = {};  // set when the node is left by any option
    int at = -1;                      // the resident who plays this node, -1: the story's own
    std::string_view fallback = {};   // where the story's own resident may skip to while it waits
};

struct SideStory {
    std::string_view id = {};
    std::string_view name = {};
    std::string_view title = {};
    std::string_view category = {};
    int resident = -1;
    std::vector<SideStoryNode> nodes = {};
};

struct SideStoryReply {
    std::string_view ordinary = {};  // a short scene showing what the choice changed
    std::string_view dinner = {};    // the player's question at the dinner and the answer
};

namespace SideStoryData {

// The five stories in story id order (lin, copper, awi, post, mei), before the closing nodes.
const std::vector<SideStory>& stories();
// The recalled lines of a story's branch; empty texts for an unknown story or branch.
const SideStoryReply& reply(std::string_view story, std::string_view branch);

}  // namespace SideStoryData

}  // namespace game
