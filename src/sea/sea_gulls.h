#pragma once
// Six small flocks of gulls at the home island and the five trade posts: perched on wooden
// posts at night, circling high over their island by day and calling when the boat is near.
// Also owns the world's one listener, kept above the boat and turned like the camera.
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"

namespace eng {
class AudioListener3D;
class AudioPlayer3D;
class AudioStream;
}  // namespace eng

namespace game {

class World;

class SeaGulls : public eng::Node3D {
  public:
    static constexpr int FLOCKS = 6, PER_FLOCK = 4;
    static constexpr const char* MODEL = "assets/models/sea_gull.glb";
    static constexpr const char* CALL_SAMPLE = "assets/audio/coast/gull_%d.wav";
    static constexpr double NEAR_METRES = 120.0;
    static constexpr double TAKE_OFF_COOLDOWN = 3.5;
    static constexpr float LISTENER_HEIGHT = 1.9f;

    struct Gull {
        eng::Node3D* node = nullptr;
        eng::Node3D* left = nullptr;
        eng::Node3D* right = nullptr;
        glm::vec3 center{0.0f};
        glm::vec3 perch{0.0f};
        double flight = 0.0;
        double phase = 0.0, radius = 0.0, height = 0.0, speed = 0.0;
        int index = 0;  // within its flock
        float body_scale = 1.0f;  // the model's size, kept so a pose need not measure it
        bool posed_at_rest = false;  // last posed on its perch, where the pose holds still
    };
    struct Pose {
        glm::vec3 position{0.0f};
        double pitch = 0.0, yaw = 0.0, bank = 0.0;
        double wing = 0.0;
        glm::vec3 wing_scale{1.0f};
        double wing_turn = 0.0;
    };

    SeaGulls();
    ~SeaGulls() override;

    // Perch origins of flocks 1 to 5 (the trade posts); unset flocks perch at their island's
    // centre. Set before setup.
    std::array<glm::vec3, 5> post_origins{};
    std::array<bool, 5> has_post{};

    void setup(World& host);
    void update_listener();
    void update_calls(double delta);
    // Frame update without the tree (tests): listener, menu check, flight, pose, calls.
    void step(double delta);
    virtual bool play_call(int gull);

    void process(double dt) override;

    static double day_flight(int index, double hour);
    static Pose pose_at(const Gull& g, double t);
    static double flap_weight(double t, double phase);
    static bool quiet_hour(double hour) { return hour < 6.0 || hour >= 19.2; }
    // Whether every pose `g` can take lies under the bent sea seen from `origin` (the curve's
    // origin), so no camera above the water can see it.
    static bool under_the_bend(const Gull& g, const glm::vec3& origin);

    std::vector<Gull> gulls;
    double clock = 0.0;
    double ambient_timer = 2.0;
    double take_off_cooldown = 0.0;
    std::vector<int> taken_off;
    bool near_before = false;
    eng::AudioListener3D* listener = nullptr;
    std::array<eng::AudioPlayer3D*, 2> voices{};
    std::array<int, 2> voice_gull{-1, -1};
    // The three call takes (null where the file is missing: that take stays silent).
    std::array<std::shared_ptr<eng::AudioStream>, 3> calls{};

  protected:
    virtual double sfx_volume() const;
    double random_between(double a, double b);
    World* host_ = nullptr;

  private:
    void add_gull(int flock, int i, const glm::vec3& center, const glm::vec3& perch_origin,
                  bool home);
    void apply_pose(Gull& g);
    std::mt19937 rng_;
};

}  // namespace game
