#pragma once
// How the actors of the opening film move: every frame each pose is built afresh from the shot
// and its local time (no stored animation), hands and feet placed by a two-bone limb solve,
// bodies, heads and props along eased timed keys.
#include <array>
#include <map>
#include <string>

#include <glm/glm.hpp>

namespace eng {
class Node;
class Node3D;
}  // namespace eng

namespace game {

// The film's members the choreography moves (any may be null; what is missing is not moved).
struct OpeningCast {
    eng::Node3D* city_person = nullptr;
    eng::Node3D* traveler = nullptr;
    eng::Node3D* elder = nullptr;
    eng::Node3D* deck_person = nullptr;
    eng::Node3D* letter = nullptr;
    eng::Node3D* letter_writing = nullptr;
    eng::Node3D* laptop = nullptr;  // the lid
    eng::Node3D* laptop_screen = nullptr;
    eng::Node3D* case_prop = nullptr;
    eng::Node3D* key_prop = nullptr;
};

class OpeningMotion {
  public:
    static constexpr glm::vec3 SEAT{0.0f, -0.35f, 0.96f};
    static constexpr glm::vec3 PAPER_REST{-0.59f, 0.947f, 0.36f};
    static constexpr glm::vec3 PAPER_DESK{-0.12f, 0.944f, 0.21f};
    static constexpr double LETTER_REVEAL = 8.0;
    static constexpr glm::vec3 COMPUTER_SIDE{0.6f, 0.0f, 0.0f};
    static constexpr float UPPER_ARM = 0.31f, FOREARM = 0.30f, THIGH = 0.38f, SHIN = 0.31f;
    static constexpr std::array<const char*, 14> PARTS = {
        "HeadPivot", "Torso", "ArmL", "ArmR", "ElbowL", "ElbowR", "HandL",
        "HandR",     "LegL",  "LegR", "KneeL", "KneeR", "FootL",  "FootR"};
    enum Actor { CITY, TRAVELER, ELDER, DECK, ACTORS };

    // Keeps the cast; finds the chair and the laptop base under the city set and each actor's
    // parts. Without a chair the desk shots leave the chair alone.
    void setup(const OpeningCast& cast, eng::Node* city);
    void apply(int shot, double local, double elapsed);

    bool desk_pose = false;
    eng::Node3D* chair = nullptr;
    eng::Node3D* computer = nullptr;
    eng::Node3D* bone(int actor, const std::string& id) const;

    // --- pure timing and places ---
    static double ramp(double a, double b, double t);
    static float floor_height(const glm::vec3& p);
    static glm::vec3 ankle(float x, float z);
    static glm::vec3 step_foot(const glm::vec3& from, const glm::vec3& to, double start, double end,
                               double t);
    static glm::vec3 suitcase_rest() { return {0.63f, 0.501f, 0.77f}; }
    static glm::vec3 paper_track(double t);
    // Where the two-bone solve puts the middle joint, and the two segments' world bases.
    struct Solve {
        glm::vec3 joint{0.0f};
        glm::vec3 end{0.0f};
        glm::mat3 first{1.0f}, second{1.0f};
    };
    static Solve solve_chain(const glm::vec3& origin, const glm::vec3& target, const glm::vec3& pole,
                             float upper, float lower);
    static glm::mat3 limb_basis(const glm::vec3& direction, const glm::vec3& pole);
    // The walk's feet and yaws in the departure shot at local time t (L first).
    struct Feet {
        glm::vec3 left{0.0f}, right{0.0f};
        float left_yaw = 0.0f, right_yaw = 0.0f;
    };
    static Feet departure_feet(double t);

  private:
    void chain(eng::Node3D* first, eng::Node3D* second, const glm::vec3& target, const glm::vec3& pole,
               float upper, float lower);
    void hand(int actor, char side, const glm::vec3& wrist, const glm::mat3& orientation);
    void feet(int actor, const glm::vec3& left, const glm::vec3& right, float left_yaw, float right_yaw);
    void rest_arms(int actor, double time);
    void seated(int actor);
    void reset(int actor);
    void head(int actor, float pitch, float turn = 0.0f);
    glm::vec3 paper_grip(float x) const;
    void desk(int shot, double t);
    void departure(double t);
    void deck(double local, double elapsed);
    void dock(int shot, double t, double elapsed);
    eng::Node3D* actor(int a) const;

    OpeningCast cast_;
    std::array<std::map<std::string, eng::Node3D*>, ACTORS> bones_;
    glm::vec3 laptop_start_{0.0f};
};

}  // namespace game
