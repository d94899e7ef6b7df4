#pragma once
// The friendship and gift page of a resident's conversation: the level and the rescue fee,
// the favourites, a choice of what to give, its preview and the submit button.
#include <string>

namespace game {

class QuestPanel;
class TradeLedger;
class World;

namespace FriendshipPage {

// Draws the page for the resident of the open conversation.
void render(QuestPanel& panel);
// The preview line for a chosen option (and whether it may be given).
std::string preview(int person, const World& world, const TradeLedger& ledger,
                    const std::string& id, const std::string& error);

}  // namespace FriendshipPage

}  // namespace game
