#pragma once
// The speaking resident's live portrait beside the conversation box: the upper body of the
// resident's model in its own small world, waving when a page opens and again when clicked.
// Old Corn holds his mending net while his story is at it.
#include <string>

#include "quests/tutorial_demonstrator.h"

namespace eng {
class Button;
}

namespace game {

class CornNetProp;

class DialoguePortrait : public TutorialDemonstrator {
  public:
    static constexpr double GREETING = 2.4;
    static constexpr double WAVE_SPEED = 2.0;
    static constexpr double LOWER_AT = 0.55;
    static constexpr const char* SHADER = "dialogue_portrait.glsl";

    DialoguePortrait();

    double greeting = 0.0;
    double wave = 0.0;  // 0 arm down, 1 raised
    double wave_clock = 0.0;
    eng::Button* click = nullptr;
    CornNetProp* net = nullptr;

    void build() override;
    std::string actor_path(int index, int who) const override;
    void set_page(int index, int who) override;
    void step(double dt) override;
    void greet();
    void show_story_net(const std::string& mode);
    // The hand pose for the current state (also run by step).
    void pose_by_hand(double dt);
};

}  // namespace game
