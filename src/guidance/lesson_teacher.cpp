/*
 * Poses the teaching figure for the current page by choosing its clip, showing the props that page
 * uses and moving the float. set_page finds the props and records the float's rest position, so
 * step has nothing to move until it has run.
 */
#include "guidance/lesson_teacher.h"

#include <cmath>

#include "engine/scene/animation.h"
#include "engine/scene/node3d.h"

namespace game {

LessonTeacher::LessonTeacher() : TutorialDemonstrator("LessonTeacher") { portrait_only = true; }

void LessonTeacher::build() {
    portrait_only = true;
    TutorialDemonstrator::build();
}

// The bob follows clock, while the bite is timed by elapsed, which set_page zeroes. During a bite
// lift stays between -0.188 and -0.152.
void LessonTeacher::float_pose(int page, double elapsed, double clock, float& lift, float& tilt) {
    lift = float(0.018 * std::sin(4.0 * clock));
    tilt = float(0.09 * std::sin(4.0 * clock));
    if (page == 3 && std::fmod(elapsed, BITE_PERIOD) >= BITE_AT) {
        lift -= 0.17f;
        tilt = 0.15f;
    }
}

void LessonTeacher::set_page(int index, int who) {
    TutorialDemonstrator::set_page(index, who);
    elapsed = 0.0;
    if (actor && props_of_ != actor_file) {
        // A new figure: find its props once.
        props_of_ = actor_file;
        rod = dynamic_cast<eng::Node3D*>(actor->find_child("TeachingRod"));
        float_model = dynamic_cast<eng::Node3D*>(actor->find_child("DemoFloat"));
        coin = dynamic_cast<eng::Node3D*>(actor->find_child("DemoCoin"));
        if (float_model) {
            float_model->set_scale(glm::vec3(FLOAT_SCALE));
            // step offsets from this stored position, so the bob never accumulates.
            float_rest_ = float_model->position();
        }
    } else if (!actor) {
        rod = float_model = coin = nullptr;
        // Forgetting the file name forces a new search even if the same figure returns.
        props_of_.clear();
    }
    if (rod) rod->set_visible(index >= 1 && index <= 6);
    if (float_model) float_model->set_visible(index == 2 || index == 3);
    if (coin) coin->set_visible(false);
    // Pages outside 1 to 7 greet, which also keeps the index in range.
    current_clip = index >= 1 && index <= 7 ? CLIPS[size_t(index)] : "greet";
}

void LessonTeacher::step(double dt) {
    TutorialDemonstrator::step(dt);
    // Bite time stands still while the portrait is hidden.
    if (!is_visible_in_tree() || !actor) return;
    elapsed += dt;
    if (float_model && float_model->visible()) {
        float lift = 0.0f, tilt = 0.0f;
        float_pose(page, elapsed, clock, lift, tilt);
        float_model->set_position(float_rest_ + glm::vec3(0.0f, lift, 0.0f));
        float_model->set_rotation({0.0f, 0.0f, tilt});
    }
}

}  // namespace game
