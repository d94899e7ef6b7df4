#pragma once
// What the player does aboard besides sailing and fishing: a rest of 1 to 12 hours, paid in food
// and water and shown as a short time-lapse from an orbiting camera, and a hull repair whose
// hammering runs for a few seconds before the scrap or the coins are settled. While either runs
// the trade controller reports busy, which holds the world's step; during a sleep this
// component moves the clock, the weather and the daylight itself.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/math3d.h"
#include "engine/scene/node3d.h"
#include "trade/trade_peers.h"

namespace eng {
class AudioPlayer;
class Button;
class CanvasLayer;
class Control;
class Label;
class PanelContainer;
class ProgressBar;
}  // namespace eng

namespace game {

class World;
class SleepClock;
class VoyageMarkers;
class RestFlock;
class RepairShow;

// What a sleep asks after each of its steps, through the world's component table: whether a
// supply has run out. True means a rescue has begun, and it has ended the activity.
class SupplyWatch {
  public:
    virtual bool check_exhaustion() = 0;

  protected:
    ~SupplyWatch() = default;
};

class RestActivity : public eng::Node, public AboardWork {
  public:
    static constexpr double SLEEP_CAMERA_DISTANCE = 90.0;
    static constexpr double SLEEP_CAMERA_HEIGHT = 46.0;
    static constexpr double DAY_SECONDS = 1440.0;
    static constexpr double RAMP = 0.65;
    static constexpr const char* REPAIR_SOUND = "assets/audio/loot/repair.wav";

    struct Cost {
        double food = 0.0;
        double water = 0.0;
    };

    // What the activities need of the game beyond the world's fields.
    struct Host {
        // The developer's forced weather (-1: natural).
        std::function<int()> forced_weather;
    };

    RestActivity();
    ~RestActivity() override;

    void setup(World& host, Host hooks = {});

    World* world = nullptr;
    Host host;
    std::string mode;  // "", "choose_sleep", "sleep", "repair"
    int hours = 8;
    double elapsed = 0.0;
    double duration = 0.0;
    double simulated = 0.0;
    double sleep_start_time = 0.0;
    int sleep_start_day = 1;
    std::string repair_kind;
    std::string seller;
    int strikes = 0;
    std::unique_ptr<RepairShow> performance;

    eng::Transform3D sleep_camera_start;
    double sleep_orbit_yaw = 0.0;
    double sleep_orbit_pitch = 0.0;
    double sleep_orbit_distance = 0.0;
    bool sleep_camera_dragging = false;
    std::map<int, glm::vec2> sleep_touches;
    bool follow_sky = false;
    glm::vec3 sleep_direction{0.70710678f, 0.0f, 0.70710678f};
    bool activity_hud_visible = true;

    eng::CanvasLayer* layer = nullptr;
    eng::PanelContainer* repair_panel = nullptr;
    eng::Label* repair_title = nullptr;
    eng::Label* repair_info = nullptr;
    eng::ProgressBar* repair_progress = nullptr;
    eng::Button* repair_cancel = nullptr;
    SleepClock* alarm = nullptr;
    eng::Label* sleep_camera_hint = nullptr;
    eng::Button* sky_view_button = nullptr;
    eng::Button* sleep_button = nullptr;
    eng::Node3D* hammer = nullptr;
    eng::AudioPlayer* sound = nullptr;
    VoyageMarkers* markers = nullptr;
    RestFlock* rest_flock = nullptr;

    // Blows sounded by the repair (a test reads them; the sound itself may be silent).
    int blows_sounded = 0;

    bool busy() const { return !mode.empty(); }
    bool can_rest() const;
    void open_sleep();
    void begin_sleep();
    // By value: the trade controller passes its own seller, which closing its panel clears.
    void begin_repair(std::string kind, std::string shop = "");
    void finish(bool complete);
    // The trade controller's view of these activities.
    void begin_counter_repair(const std::string& kind, const std::string& shop) override {
        begin_repair(kind, shop);
    }
    bool activity_busy() const override { return busy(); }
    void end_activity() override { finish(false); }
    bool activity_sleeping() const override { return mode == "sleep"; }
    void refresh();

    double sleep_seconds() const { return sleep_seconds_for(hours); }
    Cost sleep_cost() const { return cost_for(hours); }
    bool can_sleep() const;
    std::string repair_error(const std::string& kind, const std::string& shop) const;

    static double sleep_seconds_for(int hours);
    static Cost cost_for(int hours);
    // Enough food and water, with something left: a rest that empties a supply would start a
    // starvation rescue the moment it ends.
    static bool affordable(double hunger, double thirst, int hours);
    static double sleep_length(int hours) { return 1.2 + 0.6 * hours; }
    // Share of the rest's game time applied after `seconds` of a time-lapse of `total` seconds:
    // the clock starts slowly and reaches full speed with a time constant of RAMP.
    static double sleep_progress(double seconds, double total_seconds);

    void tick(double delta);
    void process(double dt) override;
    void input(eng::InputEvent& ev) override;

  private:
    void build_interface();
    void build_hammer();
    void tick_sleep(double delta);
    void tick_repair(double delta);
    void choose_sleep_direction();
    void update_sleep_camera();
    void update_sky_camera();
    // Moves `point` 1 m off whatever lies between `focus` and it.
    glm::vec3 clear_of_scenery(const glm::vec3& focus, const glm::vec3& point) const;
    bool sleep_camera_input(eng::InputEvent& ev);
    void drop_drag();
    void set_hud_visible(bool on);
    bool hud_visible() const;
    int64_t supply_price(const std::string& shop) const;
};

}  // namespace game
