#pragma once
// The compass strip of the sailing screen: the view's heading on a scale that fades out
// toward its ends, the direction names, and the current navigation target as a diamond on the
// scale (or a chevron at its edge) with its name and distance.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/control.h"
#include "sea/sea_chart.h"

namespace eng {
class Font;
}

namespace game {

// The current navigation goal.
struct NavigationTarget {
    bool present = false;
    glm::vec2 center{0.0f};
    bool arrived = false;
    std::string title;  // "标记点" for a plain waypoint
    float distance = 0.0f;
};

// What the compass reads of the world.
class CompassWorld {
  public:
    virtual ~CompassWorld() = default;
    // The sailing camera's forward direction (the view, not the boat).
    virtual glm::vec3 camera_forward() const = 0;
    virtual glm::vec3 boat_position() const = 0;
    virtual bool chart_expanded() const = 0;
    virtual NavigationTarget navigation_target() const = 0;
    virtual std::vector<ChartMarker> chart_markers() const = 0;
    virtual bool touch() const = 0;
};

class SailingCompass : public eng::Control {
  public:
    static constexpr const char* DIRECTIONS[8] = {"北", "东北", "东", "东南",
                                                  "南", "西南", "西", "西北"};
    static constexpr const char* LETTERS[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    static inline const eng::Color REACHED = eng::Color::hex("#8fe0bf");

    static double bearing(glm::vec2 direction);
    static double relative_bearing(double target_heading, double view_heading);
    static double edge_alpha(double relative);
    // "东 90°" for a heading.
    static std::string heading_caption(double heading);
    // The target's shown name: a plain waypoint borrows a nearby marker's title, the home
    // berth reads "家园港口".
    static std::string target_name(const NavigationTarget& target,
                                   const std::vector<ChartMarker>& markers);
    static std::string target_caption(const NavigationTarget& target, const std::string& name);
    // Where a caption `width` wide is centred for a marker at `marker` on a strip `strip` wide
    // whose first `left` pixels are taken: as near the marker as keeps it all over the rest.
    static float caption_centre(float marker, float width, float strip, float left = 0.0f);
    // How far in from the left the target's caption starts (a box beside the strip's top).
    float caption_left = 0.0f;
    // How far the caption rises over the strip's top edge.
    static constexpr float CAPTION_RISE = 20.0f;

    SailingCompass();
    void setup(CompassWorld& world);

    CompassWorld* world = nullptr;
    std::shared_ptr<eng::Font> font;
    double heading = 0.0;
    NavigationTarget target;

    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
    // Where the heading caption under the strip ends, in the compass's own units: it is
    // drawn below the box the HUD lays out, so notes under the compass keep clear of it.
    float heading_bottom() const;

  private:
    static constexpr float HEADING_BASELINE = 62.0f;
    float scale() const;
    void caption(eng::Canvas& c, float x, float y, const std::string& text, int size,
                 const eng::Color& color);
    double clock_ = 0.0;
};

}  // namespace game
