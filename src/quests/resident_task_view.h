#pragma once
// The commission card as a page of the conversation: what the resident wants, how much of it
// the player holds, what it pays and the one button that moves the commission on; after a
// delivery, the stamped receipt. All commission state is the commission controller's.
namespace game {

class QuestPanel;

namespace ResidentTaskView {

void render(QuestPanel& panel);
// The page after a delivery: the stamp, the next offer and the way out.
void render_receipt(QuestPanel& panel);

}  // namespace ResidentTaskView
}  // namespace game
