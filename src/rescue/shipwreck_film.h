#pragma once
// The staged film of a wreck: the boat runs into what it really struck (a copy of it, or
// scenery made for the kind of contact), takes the hit with spray, chips and a camera shake and
// lists; a rescue boat tows it away on a cable that tightens; it lies patched off the home
// coast. The cause captions of every wreck live here and serve the rescue as well.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "rescue/staged_rescue_film.h"
#include "engine/scene/math3d.h"
#include "world/boat_collision.h"

namespace game {

class ShipwreckFilm : public StagedRescueFilm {
  public:
    struct Cause {
        const char* kind;
        const char* caption;
    };
    static const std::array<Cause, 6> CAUSES;
    // The caption of a contact kind, "" for a kind not in the table.
    static std::string cause_caption(std::string_view kind);
    static constexpr double HIT_TIME = 0.65, IMPACT_END = 3.0, TOW_END = 6.4;
    static constexpr int DROPS = 22, CABLE_SEGMENTS = 12;

    ImpactContact contact;
    std::string kind = "water";
    eng::Node3D* obstacle = nullptr;
    eng::MeshInstance3D* fender = nullptr;
    std::vector<eng::MeshInstance3D*> fragments;
    std::vector<eng::MeshInstance3D*> splash;
    std::vector<eng::MeshInstance3D*> cables;
    eng::MeshInstance3D* ripple = nullptr;
    eng::AudioPlayer* impact_sound = nullptr;
    bool hit_played = false;
    double bow = 5.0;
    double turn = 1.0;
    double framing_scale = 1.0;
    double heading = 0.0;
    double impact_speed = 3.0;
    double strength = 0.8;
    double glide = 0.0;
    double surface_z = -5.0;
    double contact_x = 0.0;
    glm::vec3 emission{0.0f};
    std::vector<glm::vec3> hull_points;
    eng::Transform3D world_to_shot;
    bool actual_obstacle = false;
    glm::vec3 impact_target{0.0f};
    glm::vec3 impact_camera_offset{0.0f};
    // The boat's draught change, roll and pitch of the last pose (read by the tests).
    double last_sink = 0.0, last_roll = 0.0;

    ShipwreckFilm();

    void setup(World& world) override;
    void sample() override;
    void complete() override;

    double front_of_hull(const glm::mat3& pose) const;
    void make_effects();
    void pose_traveler(double reaction, bool close);
    void update_cable(double tightness);
    void update_effects(double t);

    // The staging numbers from a contact's normal speed.
    static double impact_speed_for(double normal_speed) { return std::clamp(0.6 * normal_speed, 1.5, 4.5); }
    static double strength_for(double normal_speed) { return std::clamp(0.45 + 0.07 * normal_speed, 0.55, 1.2); }
    static double black_alpha(double t);
    static std::string close_caption(const std::string& kind);
    // The kind a contact is staged as: its own when the table has it, else "water".
    static std::string staged_kind(const ImpactContact& contact);

  private:
    void stage_close(double T);
    std::string sound_material_;
    double reaction_ = 0.0;
    double shake_ = 1.0;
};

}  // namespace game
