#pragma once
// The hub's daily page: the activity bar with its four chests, the eight daily task rows with
// their progress and coins, and a footer. Rows claim finished tasks or send the player towards
// an unfinished one; chests claim reached milestones. The rows are rebuilt only when what they
// show has changed.
#include <array>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/containers.h"

namespace eng {
class Label;
class ProgressBar;
}  // namespace eng

namespace game {

class TaskHub;
class ActivityPage;

// One chest of the bar: a hand-drawn button whose lid opens when it is claimed.
class ActivityReward : public eng::Button {
  public:
    static constexpr std::array<const char*, 4> COLORS = {"#a88051", "#579b86", "#477a99", "#c5a05d"};
    static constexpr double LID_SECONDS = 0.4;

    ActivityReward(int tier, int threshold, int coins);

    int tier = 0;
    int threshold = 0;
    int coins = 0;
    bool ready = false;
    bool claimed = false;
    double lid = 0.0;
    double clock = 0.0;

    void refresh(bool now_ready, bool now_claimed, bool animate = true);
    // The caption under the chest.
    std::string caption() const;
    void process(double delta) override;
    void draw(eng::Canvas& canvas) override;

  private:
    double lid_time_ = -1.0;  // seconds into the lid's opening, -1 while it rests
};

// The bar: "今日活跃" with the shown points, the rail lit up to the points, and the chests.
class ActivityTrack : public eng::Control {
  public:
    static constexpr float HEIGHT = 140.0f;
    static constexpr float RAIL_Y = 101.0f;
    static constexpr float RAIL_START = 200.0f;
    static constexpr double MOVE_SECONDS = 0.6;

    ActivityTrack();

    ActivityPage* page = nullptr;
    std::array<ActivityReward*, 4> chests{};
    double shown_points = 0.0;
    int points = -1;

    void setup(ActivityPage& owner);
    void refresh();
    float node_x(int i) const { return node_x(i, size().x); }
    static float node_x(int i, float width);
    // Where the lit rail ends for a shown number of points on a track that wide.
    static float lit_end(double shown, float width);
    void process(double delta) override;
    void draw(eng::Canvas& canvas) override;
    void on_resized() override { place_chests(); }

  private:
    void place_chests();
    bool first_ = true;
    double from_ = 0.0;
    double move_time_ = -1.0;
};

class ActivityPage : public eng::VBoxContainer {
  public:
    static constexpr double REFRESH_SECONDS = 0.25;
    static constexpr double FADE_SECONDS = 0.9;
    // Below this width (the hub's own pixels) the rows stack their prizes under the progress.
    static constexpr float NARROW_WIDTH = 760.0f;
    static constexpr std::array<const char*, 8> TITLES = {
        "鱼舱添新鲜", "码头开张啦", "乘风去兜一圈", "到邻岛串个门",
        "帮岛民捎一单", "练练扬竿手感", "小鱼回大海", "整装再出发"};
    static constexpr std::array<const char*, 8> GOALS = {
        "钓起并入护 3 条鱼", "在商店卖出 2 条鱼", "驾驶小船航行 500 米",
        "到访 2 处不同码头", "交付 1 份普通悬赏", "成功扬竿中鱼 3 次",
        "钓获后放流 2 条鱼", "购买 1 次燃油、饮水、口粮或饵料"};
    static constexpr std::array<const char*, 8> PICTURES = {
        "fish_silver", "coin", "boat_starter", "map", "chest", "fish_silver", "fish_silver", "chest"};
    static constexpr const char* FOOTER =
        "任选四项，拿满活跃宝箱 · 每日最多80银币 · 北京时间04:00刷新";
    static constexpr const char* SAIL_EVENT = "出海兜兜风 · 驾驶累计 500 米，回来领取活跃奖励";

    ActivityPage();

    TaskHub* hub = nullptr;
    int64_t day = -1;
    std::string signature;
    std::string feedback;
    ActivityTrack* track = nullptr;
    eng::Label* footer = nullptr;

    struct Row {
        std::string id;
        eng::PanelContainer* card = nullptr;
        eng::Label* count = nullptr;
        eng::ProgressBar* bar = nullptr;
        eng::Label* coins = nullptr;
        eng::HBoxContainer* prizes = nullptr;
        eng::Button* action = nullptr;
    };
    std::vector<Row> rows;

    void setup(TaskHub& owner);
    void build();
    void refresh();
    void press_task(const std::string& id);
    void claim_chest(int threshold);
    void process(double delta) override;

  private:
    void celebrate(const std::string& message);
    void go_to(const std::string& id);
    double refresh_clock_ = 0.0;
    double fade_ = -1.0;
};

}  // namespace game
