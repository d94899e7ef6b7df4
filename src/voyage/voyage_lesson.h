#pragma once
// What the live fishing lesson reads and does of the running world, and what the lesson sale
// rule reads of the lesson.
#include "data/tutorial_fish_sale.h"
#include "guidance/lesson_machine.h"

namespace game {

class VoyageWorld;

class VoyageLessonLink : public LessonHost, public TutorialSaleWorld {
  public:
    explicit VoyageLessonLink(VoyageWorld& world) : w_(world) {}

    VoyageState& voyage() override;
    FishingGlance fishing() const override;
    bool touch() const override;
    glm::vec3 boat_position() const override;
    bool return_marked() const override;
    bool menu_held() const override;
    bool game_paused() const override;
    void save() override;
    void toast(const std::string& text) override;
    void redraw_chart() override;

    bool has_live_lesson() const override;
    bool live_lesson_active() const override;
    int live_lesson_step() const override;
    const nlohmann::json& fish_hold() const override;
    const nlohmann::json& island_quest() const override;
    std::optional<std::string> volume_two_order() const override;
    std::optional<std::string> side_story_order(std::string_view person) const override;

  private:
    const LessonMachine* machine() const;
    VoyageWorld& w_;
};

}  // namespace game
