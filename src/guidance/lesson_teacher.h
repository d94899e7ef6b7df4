#pragma once
// Old Corn as the fishing teacher beside the live lesson's panel: the page of the lesson step
// picks his clip and the props he holds (the rod while fishing, the float while it is cast and
// watched, which dips for a bite every few seconds on the strike page).
#include <string>

#include "quests/tutorial_demonstrator.h"

namespace game {

class LessonTeacher : public TutorialDemonstrator {
  public:
    static constexpr double BITE_PERIOD = 5.5;
    static constexpr double BITE_AT = 3.5;  // the dip fills the rest of each period
    static constexpr float FLOAT_SCALE = 1.6f;

    LessonTeacher();

    eng::Node3D* rod = nullptr;
    eng::Node3D* float_model = nullptr;
    eng::Node3D* coin = nullptr;
    // On-screen seconds since the page was set.
    double elapsed = 0.0;
    std::string current_clip;

    void build() override;
    void set_page(int index, int who) override;
    void step(double dt) override;
    // The float's height offset and tilt for the page and time (the strike page dips it).
    static void float_pose(int page, double elapsed, double clock, float& lift, float& tilt);

  private:
    std::string props_of_;
    glm::vec3 float_rest_{0.0f};
};

}  // namespace game
