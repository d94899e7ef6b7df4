#pragma once
// The handbook "航海图鉴": the rod gallery, the species codex and the aquarium, chosen by a
// tab bar, and the trip history in place of them. It keeps no saved state: the codex shows what
// the ledger has discovered, and each species cell opens the advice card on that species.
// Open pages follow the game by polling and rebuild only when what they show has changed.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codex/codex_host.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace eng {
class Label;
class OptionButton;
class PanelContainer;
class TabBar;
class VBoxContainer;
}  // namespace eng

namespace game {

class FishAdvice;
class TouchScroll;

// One species form in the grid: a drawn tank card with the picture, the title and whether it
// has been found.
class AquariumCell : public eng::Button {
  public:
    AquariumCell();
    eng::TextureRef fish_texture;
    std::string fish_name;
    bool discovered = false;
    bool shiny = false;
    eng::Color rarity_color = eng::Color::white();
    // 220 wide, less where two columns would not fit beside the scroll bar (a portrait phone).
    float min_width = 220.0f;
    eng::Vec2 get_minimum_size() const override { return eng::Vec2(min_width, 205); }
    void draw(eng::Canvas& c) override;
};

class FishCodex : public eng::Control {
  public:
    static constexpr std::array<std::string_view, 5> RARITY_ORDER = {"常见", "少见", "稀有", "罕见", "珍奇"};
    static constexpr std::array<std::string_view, 7> RARITY_TABS = {"全部", "常见", "少见", "稀有",
                                                                    "罕见", "珍奇", "炫彩"};
    static constexpr std::array<std::string_view, 4> GOALS = {"全部鱼类", "当前鱼竿 · 未发现",
                                                              "所有未发现", "已发现"};
    static constexpr double POLL_SECONDS = 1.0;
    static constexpr const char* EMPTY_TEXT = "暂无符合筛选的鱼，试试其他稀有度或「全部鱼类」。";

    FishCodex();
    ~FishCodex() override;

    CodexHost host;
    World* world = nullptr;
    FishAdvice* advice = nullptr;

    int section = 1;
    int goal = 0;
    std::string rarity = "全部";
    bool rarity_descending = false;
    int rod_detail = -1;
    float rod_scroll = 0.0f;
    bool history_open = false;
    std::string plan_signature;
    double poll_clock = 0.0;
    // What the grid was last built from.
    struct GridKey {
        std::string rarity;
        bool descending = false;
        int goal = -1;
        int gear = -1;
        std::set<std::string> discovered, shiny;
        bool operator==(const GridKey&) const = default;
    };
    GridKey last_grid;
    bool grid_built = false;
    // Rebuilds of the grid and of the other pages (the grid is kept while nothing changed).
    int grid_builds = 0;
    int plan_builds = 0;

    eng::VBoxContainer* rows = nullptr;
    TouchScroll* scroll = nullptr;
    eng::PanelContainer* frame = nullptr;
    eng::TabBar* sections = nullptr;
    eng::TabBar* rarity_tabs = nullptr;
    eng::OptionButton* goal_filter = nullptr;
    eng::Control* sort_row = nullptr;
    eng::Button* sort_desc = nullptr;
    eng::Button* sort_asc = nullptr;
    eng::Label* count_line = nullptr;

    void setup(const CodexHost& hooks, FishAdvice* card);
    void refresh();
    void refresh_plan();
    void open_history();
    void close_history();
    void open_rod(int level);
    void close_rod();
    void select_section(int index);
    void select_rarity(int index);
    void select_goal(int index);
    void set_descending(bool on);
    // Word-wrapped text; at least 18 px on touch devices.
    eng::Label* text_label(const std::string& text, int size, const eng::Color& color);
    float panel_width() const;
    std::string signature() const;
    // The species forms the grid lists for the present filters: (species index, shiny).
    std::vector<std::pair<int, bool>> listed_forms() const;
    void layout_panel();
    // Clears `rows`; the old controls are freed at the next frame (a button may be emitting).
    void clear_rows();

    void process(double dt) override;
    void on_resized() override { layout_panel(); }

  private:
    void refresh_grid();
    void update_count();
    void update_controls();
    int advisor_gear() const;
    std::vector<std::unique_ptr<eng::Node>> discarded_;
    bool scroll_back_ = false;
};

}  // namespace game
