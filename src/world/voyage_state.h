#pragma once
// The voyage's own state: the supplies, the hold, the clock, the waypoint and the flags. A
// plain record: the save hooks read and write it, the main loop changes it, and it holds no
// pointer into the scene.
#include <array>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace game {

struct VoyageState {
    using json = nlohmann::json;

    // Flags, mirrored as node flags for the shell's readers (World::set_flag writes both).
    bool menu_active = false;
    bool photo_active = false;
    bool ui_guide_active = false;

    // The hold and the supplies.
    json hold = json::array();  // catch records
    int scrap = 2;
    double fuel = 100.0;
    double hunger = 100.0;
    double thirst = 100.0;
    double hull = 100.0;
    double hull_max = 100.0;
    double hull_damage = 0.0;
    int engine_level = 0;
    int medicines = 0;
    std::array<int, 3> bait_stock_counts{12, 5, 0};
    int gear = 0;
    json ship_reserves = json{{"fuel", 0}, {"hunger", 0}, {"thirst", 0}};
    int reserve_level = 0;
    std::string active_boat_id = "starter";  // kept by the fleet
    bool reinforced_plates = false;

    // The island quest and the story record.
    json island_quest = json::object();
    int island_quest_index = -1;
    json story = json::object();

    // The clock and the weather.
    int day_number = 1;
    double world_time = 0.32;
    double daylight_time = 0.32;
    bool night = false;
    int weather = 0;
    double weather_clock = 0.0;
    int night_event_day = -1;

    // The waypoint.
    glm::vec3 waypoint{0.0f};
    bool has_waypoint = false;
    json habitat_marker = json::object();

    int fish_count() const { return int(hold.size()); }
};

}  // namespace game
