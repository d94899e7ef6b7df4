#pragma once
// What the world's own loop, keys and HUD ask of the parts above its folder. Each owner
// registers itself in the component table under the interface declared here; one that is not
// built reads null, and the world then goes without it.
#include <string>

#include "engine/scene/node3d.h"

#include <glm/vec3.hpp>

namespace game {

// The sea chart.
class ChartView {
  public:
    // Asked every tenth of a second of running simulation.
    virtual void redraw_chart() = 0;
    virtual bool chart_open() const = 0;
    // Opens or folds the full-screen chart (with the HUD around it).
    virtual void set_chart_open(bool on) = 0;

  protected:
    ~ChartView() = default;
};

// The panels over the sailing screen: whether one (or an activity) holds the world, and closing
// the top one.
class PanelHold {
  public:
    virtual bool panels_held() const = 0;
    virtual void close_top_panel() = 0;

  protected:
    ~PanelHold() = default;
};

// The waters' fishing rules.
class FishingWaters {
  public:
    // "" when fishing is allowed at the point, else the reason.
    virtual std::string cast_refusal(const glm::vec3& point) const = 0;
    virtual bool in_near_shore_zone(const glm::vec3& point) const = 0;

  protected:
    ~FishingWaters() = default;
};

// The trade posts the residents stand at, in shop order.
class TradePosts {
  public:
    // Null for an index outside the posts.
    virtual eng::Node3D* trade_post(int index) const = 0;

  protected:
    ~TradePosts() = default;
};

// Where the angler is at the rod, answered by whatever runs the fishing.
class AnglerState {
  public:
    // The angler still walks back to the wheelhouse after fishing.
    virtual bool angler_returning() const = 0;
    // A landed fish waits on the result card.
    virtual bool catch_waiting() const = 0;

  protected:
    ~AnglerState() = default;
};

// Fishing from the boat, run by whatever owns the fishing view.
class FishingAboard {
  public:
    // Starts where the boat lies, or refuses with a line on the event line.
    virtual void begin_fishing() = 0;
    // The fishing view's and the angler's part of a step, while fishing.
    virtual void update_fishing(double delta) = 0;
    // Ends fishing; `immediate`: at once, without the walk back.
    virtual void finish_fishing(bool immediate) = 0;

  protected:
    ~FishingAboard() = default;
};

// The talk key beside a resident, answered by whoever holds the talks (the lesson takes Old
// Corn's first talk over from the conversations).
class ResidentTalk {
  public:
    // `index`: the resident, 0 to 5.
    virtual void talk_to_resident(int index) = 0;

  protected:
    ~ResidentTalk() = default;
};

// The timed catch showcase over the HUD; the world runs its clock.
class ShowcaseView {
  public:
    // Its whole time on screen, in seconds.
    virtual double showcase_seconds() const = 0;
    virtual void animate_showcase(double elapsed) = 0;
    virtual void dismiss_showcase() = 0;

  protected:
    ~ShowcaseView() = default;
};

}  // namespace game
