#pragma once
// The sea chart, the sailing HUD and the sea encounters as the live world sees them: one view
// of the world root that answers what each of them reads and does what each of them asks.
#include <string>
#include <vector>

#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "sea/sea_events.h"
#include "trade/ledger_world.h"
#include "trade/trade_peers.h"
#include "world/world_peers.h"

namespace game {

class VoyageWorld;

class VoyageSea : public ChartWorld, public HudWorld, public EncounterWorld, public ChartFold,
                  public FishingWaters, public ChartView {
  public:
    explicit VoyageSea(VoyageWorld& w) : w_(w) {}

    static constexpr const char* HOME_SHORE_REFUSAL = "家园岛屿岸线 24 米内禁止垂钓";
    // "岛屿岸线 24 米内禁止垂钓", from the zone radius.
    static std::string island_shore_refusal();

    // Builds the chart under the HUD root (after the collisions and the HUD).
    void build_chart();
    // Takes the world's HUD pieces into the sailing HUD.
    void build_sailing_hud();
    void build_sea_events();
    // The world's restriction rules for a point of the sea, wrapped first.
    std::string restriction(const glm::vec3& point) const;
    // Opens an encounter now, as the encounter clock would (scripted runs); false for an
    // unknown id or a busy world.
    bool open_encounter(const std::string& id);
    // What the trade controller asks before a panel opens, and a trial route after.
    void fold_chart() override;
    void unfold_chart() override;
    // ChartView: the world's loop, keys and HUD buttons.
    void redraw_chart() override;
    bool chart_open() const override;
    void set_chart_open(bool on) override;
    // FishingWaters: the shore rules and the merchant's cutter.
    std::string cast_refusal(const glm::vec3& point) const override;
    bool in_near_shore_zone(const glm::vec3& point) const override;

    eng::Control* modal = nullptr;
    bool hud_was_visible = true;

    // ChartWorld (and what the compass reads of it)
    glm::vec3 boat_position() const override;
    float boat_yaw() const override;
    bool has_waypoint() const override;
    glm::vec3 waypoint() const override;
    ChartHabitat habitat_marker() const override;
    std::vector<ChartRegion> regions() const override;
    bool has_trade() const override { return true; }
    std::vector<ChartMarker> chart_markers() const override;
    bool menu_active() const override;
    bool trade_busy() const override;
    bool codex_shown() const override;
    const eng::Node* scene_root() const override;

    // CompassWorld
    glm::vec3 camera_forward() const override;
    bool chart_expanded() const override;
    NavigationTarget navigation_target() const override;
    bool touch() const override;

    // WeatherWorld
    int weather() const override;
    bool night() const override;
    std::string weather_region() const override;
    std::string favoured_fish_line() const override;

    // HudWorld
    double world_time() const override;
    int day_number() const override;
    std::string weather_label_text() const override;
    std::string current_region() const override;
    double supply(const std::string& id) const override;
    double hull_max() const override;
    std::string hull_status_tooltip() const override;
    bool infinite_money() const override;
    long long coins() const override;
    int treasure_maps() const override;
    int scrap() const override;
    int fish_count() const override;
    std::string catch_line() const override;
    bool developer_enabled() const override;
    void toggle_codex() override;
    void developer_shortcut() override;
    void open_settings_tab(int tab) override;
    void open_interface_guide() override;

    // EncounterWorld
    bool fishing() const override;
    double speed() const override;
    int nearby_resident() const override;
    std::string fishing_restriction(const glm::vec3& p) const override { return restriction(p); }
    double fuel() const override;
    void set_fuel(double v) override;
    void set_scrap(int v) override;
    int bait_total() const override;
    void add_coins(int64_t amount) override;
    bool has_upgrade(const std::string& id) const override;
    int64_t shop_price(const std::string& shop, int64_t base) const override;
    void note(const std::string& text) override;
    void stop_boat() override;
    void restore_hud() override;
    void update_camera() override;
    void save() override;
    // The crane salvage and the loot search belong to the trade controller.
    void begin_cargo_salvage() override;
    bool cargo_salvage_running() const override;
    void close_panel() override;
    void navigate_shop(const std::string& id) override;
    int lock_stage() const override;
    void open_cache(const std::string& id, const std::string& title, int coins, int scrap) override;
    void begin_fishing() override;
    void dress_crate(eng::Node3D* crate) override;
    eng::Control* modal_layer() override { return modal; }

  private:
    // The close button and the sailing HUD follow the chart at once.
    void chart_state_changed(bool expanded);
    VoyageWorld& w_;
};

}  // namespace game
