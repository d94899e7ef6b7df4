#pragma once
// The sea chart: a round minimap in the top-right corner, or, expanded, the whole 760 m
// square with coasts, names, markers, the destination and its wrapped route, a legend and a
// scale bar. It only reports the player's choice through its signals; the world owns the
// waypoint. It also owns the coastlines and the no-fishing shore zones.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "sea/chart_route.h"
#include "sea/coast_zones.h"

namespace eng {
class Canvas;
class CanvasMaterial;
class Font;
class RenderTarget;
class StyleBoxFlat;
}  // namespace eng

namespace game {

class World;

// A fishing area shown on the chart (the world's habitat marker).
struct ChartHabitat {
    bool present = false;
    glm::vec2 center{0.0f};
    float radius = 0.0f;
    std::string area;
    std::string route_details;
    std::string route_title;
    std::string route_cast;
    bool bounty_route = false;
};

struct ChartMarker {
    std::string kind;  // "shop", "treasure" or "merchant"
    std::string title;
    glm::vec3 position{0.0f};
};

struct ChartRegion {
    std::string title;
    glm::vec2 center{0.0f};
};

// What the chart reads of the world.
class ChartWorld {
  public:
    virtual ~ChartWorld() = default;
    virtual glm::vec3 boat_position() const = 0;
    virtual float boat_yaw() const = 0;
    virtual bool has_waypoint() const = 0;
    virtual glm::vec3 waypoint() const = 0;
    virtual ChartHabitat habitat_marker() const = 0;
    virtual std::vector<ChartRegion> regions() const = 0;
    // False until the trade controller exists; markers and snapping wait for it.
    virtual bool has_trade() const = 0;
    virtual std::vector<ChartMarker> chart_markers() const = 0;
    virtual bool menu_active() const = 0;
    virtual bool trade_busy() const = 0;
    virtual bool codex_shown() const = 0;
    // The world scene, whose "Harbor" and "Regions" subtrees hold the coasts.
    virtual const eng::Node* scene_root() const = 0;
};

class SeaChart : public eng::Control {
  public:
    static constexpr float WORLD_LIMIT = 380.0f;
    static constexpr float MINIMAP_SIZE = 172.0f;
    static constexpr const char* HELP = "单击标点 · 双击取消 · Esc 关闭";

    struct FullLayout {
        eng::Rect2 legend_rect;
        std::vector<eng::Rect2> legend_cells;
        eng::Rect2 footer_rect;
        eng::Rect2 ruler_rect;
        eng::Rect2 chart_rect;
        int columns = 1;
        float header_bottom = 112.0f;
    };
    // The expanded chart's boxes for a chart of `size`; `help_width` is the help text's width.
    static FullLayout full_layout(eng::Vec2 size, bool bounty_header, float help_width);
    // The destination's caption: the habitat's route title (or "钓点") when the waypoint is the
    // habitat's centre, else "航点"; `fishing` tells which.
    static std::string waypoint_caption(const ChartHabitat& habitat, glm::vec2 waypoint,
                                        bool* fishing = nullptr);
    // The minimap's square inside a box of `size`.
    static eng::Rect2 minimap_rect(eng::Vec2 size);

    SeaChart();

    // Keeps the world, builds the coasts and zones from its scene, collapses.
    void setup(ChartWorld& world);
    ChartWorld* world = nullptr;

    bool expanded = false;
    // The world's chart is open full screen (false without a chart).
    static bool expanded_in(const World& world);
    void set_expanded(bool value);
    eng::Signal<glm::vec3> destination_selected;
    eng::Signal<> destination_cleared;
    eng::Signal<bool> expansion_changed;
    // After every redraw (the sailing HUD shows its compass again from it).
    eng::Signal<> redrawn;

    eng::Vec2 project(glm::vec2 point) const;
    glm::vec2 unproject(eng::Vec2 pixel) const;
    const std::vector<std::vector<eng::Vec2>>& projected_coasts();
    std::vector<ChartRoute::Piece> navigation_segments(glm::vec2 origin, glm::vec2 target) const;
    bool is_nearshore(glm::vec2 point) const { return zones.is_nearshore(point); }
    ChartRoute::Surface surface(eng::Canvas* canvas) const;
    // Recomputes chart_rect (and the full layout) for the current form and size.
    void update_layout();

    CoastZones zones;
    eng::Rect2 chart_rect;
    FullLayout layout_boxes;
    std::shared_ptr<eng::Font> minimap_font;
    std::shared_ptr<eng::StyleBoxFlat> legend_style;
    int64_t last_tap_msec = -1000;
    eng::Vec2 last_tap_position{0.0f};
    std::vector<eng::Rect2> map_label_rects, map_obstacles, route_label_rects;
    // Monotonic milliseconds (a test seam).
    std::function<int64_t()> now_msec;
    eng::Vec2 pointer{-10000.0f};

    // Places a name clear of the placed names and obstacles; false when it fits nowhere.
    bool draw_map_name(eng::Canvas* canvas, eng::Vec2 anchor, const std::string& text, int size,
                       const eng::Color& color);

    bool has_point(eng::Vec2 local) const override;
    void gui_input(eng::InputEvent& ev) override;
    void input(eng::InputEvent& ev) override;
    void draw(eng::Canvas& canvas) override;
    std::string tooltip_at(eng::Vec2 /*local*/) const override { return hover_tip_; }

    // How many times the minimap's still picture (sea, grid, coasts, rings) was rebuilt; it
    // is rebuilt only when its size, pixel scale, font or the rings it shows change.
    int minimap_picture_builds() const { return minimap_builds_; }
    ~SeaChart() override;

  private:
    // What the minimap's still picture shows; a change of any of it rebuilds the picture.
    struct MinimapKey {
        eng::Vec2 size{0.0f};
        eng::Vec2 pixels{0.0f};
        eng::Rect2 chart;
        const eng::Font* font = nullptr;
        // Island centres first, then the marks (treasures).
        std::vector<eng::Vec2> rings;
        size_t islands = 0;
        bool operator==(const MinimapKey&) const = default;
    };
    MinimapKey minimap_key(eng::Vec2 pixels, const std::vector<ChartMarker>& marks) const;
    void draw_minimap(eng::Canvas& c);
    void draw_minimap_still(eng::Canvas& c, const MinimapKey& key);
    // Fills the coasts from triangles kept with the projected rings.
    void fill_coasts(eng::Canvas& c, const eng::Color& colour);
    void draw_full(eng::Canvas& c);
    void press_left(eng::Vec2 local, bool double_click);
    std::vector<ChartMarker> markers() const;
    float text_width(const std::string& text, int size) const;

    std::string hover_tip_;
    std::vector<std::vector<eng::Vec2>> coast_cache_;
    std::vector<std::vector<eng::Vec2>> coast_triangles_;
    MinimapKey minimap_key_;
    bool minimap_valid_ = false;
    int minimap_builds_ = 0;
    std::unique_ptr<eng::RenderTarget> minimap_target_;
    std::unique_ptr<eng::Canvas> minimap_canvas_;
    std::shared_ptr<eng::CanvasMaterial> minimap_material_;
    eng::Rect2 projected_rect_;
    bool projected_expanded_ = false;
};

}  // namespace game
