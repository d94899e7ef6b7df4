#pragma once
// The live fishing lesson's step machine: it watches a real fishing session and the sale at a
// shop, moves one goal on when the player has done it and back when an attempt fails, marks
// the practice water or the sale shop, and keeps its record in the story record, saving on
// every change. It stages nothing and draws nothing; the lesson layer shows it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "fishing/fishing_session.h"

namespace game {

struct VoyageState;

// What the lesson sees of the fishing view on one frame.
struct FishingGlance {
    bool open = false;  // the player is fishing
    Phase phase = Phase::READY;
    bool landed = false;
    double direction_hint = 0.0;
    double tension = 0.0;
    bool pointer_ui = false;
    bool reeling = false;
    double rod_side = 0.0;
    int bait = 0;
};

// What the lesson reads and does of the running game.
class LessonHost {
  public:
    virtual ~LessonHost() = default;
    virtual VoyageState& voyage() = 0;
    virtual FishingGlance fishing() const = 0;
    virtual bool touch() const = 0;
    virtual glm::vec3 boat_position() const = 0;
    // A commission's fish are all collected and its waypoint leads back to the issuer.
    virtual bool return_marked() const = 0;
    // The title menu is up or the opening film runs.
    virtual bool menu_held() const = 0;
    virtual bool game_paused() const = 0;
    virtual void save() = 0;
    virtual void toast(const std::string& text) = 0;
    virtual void redraw_chart() = 0;
};

class LessonMachine {
  public:
    static constexpr int STEPS = 8;
    static constexpr int SALE_STEP = 7;
    static constexpr std::array<const char*, STEPS> TITLES = {
        "驶离岸线", "准备钓组", "蓄力抛竿", "看漂扬竿", "跟竿收线", "松线缓张力", "提鱼入护", "出售渔获"};
    static constexpr glm::vec3 FISHING_CENTER{-78.0f, 0.0f, 96.0f};
    static constexpr float FISHING_RADIUS = 24.0f;
    static constexpr double STEER_TIME = 0.7;  // reeling toward the pull, summed
    static constexpr double EASE_TIME = 0.6;   // not reeling, in one stretch
    static constexpr const char* SALE_HARBOR = "harbor";
    static constexpr const char* NOT_KEPT_TEXT =
        "这条鱼没有入舱。留出鱼舱空间，再钓一条并选择「入护」。";
    static constexpr const char* PAUSED_TEXT =
        "实钓教学已暂停 · 点击目标与界面指引继续，或找老玉米重新开始";
    static constexpr const char* DONE_TEXT =
        "实钓教学完成！点击右上「指引」，看看接悬赏、升级和探索怎么开始。";
    static constexpr const char* RECORD_KEY = "live_lesson";

    explicit LessonMachine(LessonHost& host) : host_(host) {}

    bool restore_pending = true;
    bool active = false;
    bool started = false;
    bool completed = false;
    int step = 0;
    bool pointer_seen = false;
    double held_time = 0.0;
    double release_time = 0.0;
    int64_t sold_before = 0;
    int kept_before = 0;
    int prior_phase = -1;
    glm::vec3 lesson_waypoint{0.0f};
    bool owns_waypoint = false;
    std::string sale_shop;

    // The layer's parts: the portrait's page, the panel's refresh, hiding the panel and the halo.
    std::function<void(int page)> show_page;
    std::function<void()> refresh_panel;
    std::function<void()> hide_panel;
    std::function<void()> hide_halo;

    // One frame: the read-back, joining at the sale, the steps. True when the steps ran (the
    // panel may refresh), false when the lesson is idle or held.
    bool frame(double delta);
    void advance(double delta);
    void set_step(int index);
    void start();
    void resume();
    void pause();
    // The player kept or released a landed fish; the world has already settled it.
    void on_catch_decided(bool keep);
    void mark_water();
    void mark_sale_shop();
    void clear_marker();
    void remember();
    void restore_saved();
    // The practice water ring while the lesson runs before the sale, else {}.
    nlohmann::json fishing_marker() const;

    // The story record's counters and flags the lesson reads.
    int64_t sold() const;
    int hold_size() const;

  private:
    LessonHost& host_;
};

}  // namespace game
