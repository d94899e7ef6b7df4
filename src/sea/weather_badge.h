#pragma once
// The weather badge of the sailing screen: a caption with a drawn icon; its tooltip names the
// weather area and the fish the weather favours.
#include <array>
#include <string>

#include "engine/ui/control.h"

namespace eng {
class Label;
}

namespace game {

// What the badge reads of the world.
class WeatherWorld {
  public:
    virtual ~WeatherWorld() = default;
    virtual int weather() const = 0;  // 0 mist, 1 clear, 2 rain, 3 fog
    virtual bool night() const = 0;
    virtual std::string weather_region() const = 0;
    // The favoured-fish line ("活跃鱼种：" and the names).
    virtual std::string favoured_fish_line() const = 0;
};

class WeatherBadge : public eng::Control {
  public:
    static inline const std::array<eng::Color, 4> COLORS = {
        eng::Color::hex("#bdd4cd"), eng::Color::hex("#ffe197"), eng::Color::hex("#85caff"),
        eng::Color::hex("#cad4e2")};
    static std::string caption_text(int weather, bool night);

    WeatherBadge();
    void setup(WeatherWorld& world);
    // One frame's refresh (also run once by setup).
    void refresh();

    WeatherWorld* world = nullptr;
    eng::Label* caption = nullptr;
    int current = -1;
    bool was_night = false;

    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;

  private:
    // The tooltip's parts as last written; the weather as the world gave it, out of range or not.
    int asked_weather_ = -1;
    std::string region_, fish_line_;
};

}  // namespace game
