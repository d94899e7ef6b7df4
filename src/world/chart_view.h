#pragma once
// The sea chart as the world's loop, keys and HUD drive it. The part that owns the chart
// registers it in the component table; without one the chart is simply never open.
namespace game {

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

}  // namespace game
