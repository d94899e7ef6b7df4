#pragma once
// The second volume, "这一趟算我的": Lin's order of two ordinary anthias, its water on the chart,
// the quote, the delivery and its pay, the cancellation, and the scenes in which it is played
// (volume_two_pages.cpp), and the trip that fetches the fish (volume_two_trip.cpp) with Old
// Corn's boat and figure. Every lasting change lives in the volume's record inside the story
// record and is saved at once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "story/second_volume.h"
#include "volume_two/volume_two_diary.h"

namespace game {

class World;
class IslandStory;
class SeaTrade;
class ConversationRouter;
class CommissionController;
class QuestPanel;
class CornHelmsman;
class CornCompanion;
}  // namespace game

namespace eng {
class Button;
class Label;
}

namespace game {

// What `supplies` estimates for a trip: whole units, rounded up.
struct SupplyEstimate {
    double fuel = 0.0;
    double food = 0.0;
    double water = 0.0;
};

class VolumeTwo : public eng::Node, public SecondVolume {
  public:
    using json = nlohmann::json;
    static constexpr int UNLOCK_CHAPTER = 8;
    static constexpr int LIN = 1;
    static constexpr int CORN = 0;
    static constexpr int ORDER_FISH = 2;
    // Where a boat lies at Lin's shop.
    static constexpr glm::vec3 LIN_APPROACH{-188.0f, 0.0f, -144.0f};
    static constexpr const char* CHANGED_HOLD = "鱼舱有变化，请重新确认清单";
    // Seconds within which a spent order water leaves the chart.
    static constexpr double MARKER_CHECK = 0.25;

    VolumeTwo();
    ~VolumeTwo() override;

    World* world = nullptr;
    IslandStory* story = nullptr;
    SeaTrade* trade = nullptr;
    ConversationRouter* router = nullptr;
    CommissionController* quests = nullptr;

    // --- the open conversation (never saved) ---
    bool talking_ = false;
    std::string dialogue;
    int page = 0;
    std::vector<json> preview;
    int64_t preview_total = 0;
    std::string preview_order;
    // Shown once on the next scene drawn (a refused delivery).
    std::string notice;

    void setup(World& w, IslandStory& host, SeaTrade* trade_controller, ConversationRouter* conversations,
               CommissionController* commissions);

    json& state();
    const json& state() const;
    std::string order() const;
    bool unlocked() const override;
    bool talking() const override { return talking_; }
    void stop_talk() override;
    // The order as a commission, built once (and its water re-placed off restricted sea).
    const json& request();
    // The ordinary anthias of the hold, in hold order.
    std::vector<json> available_fish() const;
    int ready_count() const;
    json marker();
    // The order water without the order's flag (shown when no fish are owed).
    json marker_water();
    void clear_marker();
    bool near_lin() const;
    bool home_berth() const;

    // --- the trip (volume_two_trip.cpp) ---
    std::unique_ptr<CornHelmsman> helm;
    CornCompanion* companion = nullptr;
    // The volume's diary pages and their flags (volume_two_diary.cpp).
    VolumeDiaryPages pages;
    bool cast_in_trip = false;
    bool cast_recorded = false;
    double notice_time = 0.0;
    // The placement keeps the notice waiting (no room): its time stands still.
    bool notice_waiting = false;
    double tick_time = 0.0;

    // What the trip reads of the world root and its fishing view, filled in by the world
    // before `setup`; an absent hook reads as "nothing there".
    struct TripHost {
        std::function<std::string(const glm::vec3&)> fishing_restriction;
        std::function<std::string(const glm::vec3&, const glm::vec3&)> cast_path_restriction;
        // The boat fishing session's phase (as the session numbers it), -1 without one.
        std::function<int()> phase;
        // The landed fish of the session's result ({species, shiny}), null while none.
        std::function<json()> landed_fish;
        // Where the float came down, in wrapped world coordinates.
        std::function<std::optional<glm::vec3>()> landing_point;
        std::function<bool()> rig_returning;
        std::function<bool()> chart_expanded;
    };
    TripHost trip;
    static constexpr double SLOW_STEP = 0.3;
    static constexpr double NOTICE_SECONDS = 8.0;
    eng::Button* completion_notice = nullptr;
    // The notice's two lines (a button draws one).
    eng::Label* notice_caption = nullptr;
    eng::Button* return_action = nullptr;

    void setup_trip();
    // The trip's voyage word as the record holds it ("idle" when it holds none), read in place.
    std::string_view voyage() const;
    bool active_trip() const;
    // Old Corn sails along in his own boat.
    bool aboard() const;
    bool complete() const;
    // Old Corn's cast film runs: the world is held.
    bool busy() const;
    bool safe_berth() const;
    SupplyEstimate supplies(bool return_only = false) const;
    bool enough_supplies(bool return_only = false) const;
    bool start_trip(bool with_corn, bool observe_only = false);
    void begin_cast();
    void phase_changed();
    void caught(const json& catch_record, bool kept);
    bool hand_over(bool last = false);
    void request_return();
    void return_choice(const std::string& choice);
    void return_now();
    bool can_end() const;
    void end_trip();
    void finish_trip();
    void disembark(const std::string& reply);
    void interrupt_view();
    void perform_return_action();
    std::string return_hint() const;
    void present_completion();
    std::string goal() const override;
    bool tracked() const;
    // The next-step objective, or null.
    json destination() const;
    void reset_session() override;

    void open_talk(int person) override;
    void go_scene(const std::string& id);
    void next_line();
    void inquire();
    void accept_order();
    bool quote(int count);
    void cancel_quote();
    bool deliver();
    void cancel_order();
    std::string order_text() const;
    void navigate(const std::string& where);
    void open_journal() override;
    void open_receipt();
    void save();
    void note(const std::string& text);

    void render(QuestPanel& panel) override;
    void physics_process(double dt) override;
    void process(double dt) override;
    void unhandled_input(eng::InputEvent& ev) override;

    // The order water: centre, radius and area, when the request places one.
    struct Water {
        glm::vec3 center{0.0f};
        double radius = 0.0;
        std::string area;
    };
    std::optional<Water> order_water() const;

  private:
    bool fishing() const;
    bool rig_returning() const;
    std::string restriction_at(const glm::vec3& point) const;
    glm::vec3 corn_boat_position() const;
    double corn_boat_speed() const;
    void close_views();
    void slow_step();
    void place_trip_buttons();
    void close_panel();
    double marker_clock_ = 0.0;
    // Frames until the opened book's directory is scrolled to the volume's page (it is laid
    // out at the end of a frame).
};

// The paper remark on two delivered fish: the same size below a length ratio of 1.25.
bool same_size_pair(double first_cm, double second_cm);

}  // namespace game
