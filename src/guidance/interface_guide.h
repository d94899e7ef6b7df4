#pragma once
// The 13-page guide to the sailing screen: each page explains one part of the HUD and rings it
// with a pulsing halo. It pauses the game while open and runs during the pause; opened after
// the first sale it marks the next steps as seen and starts with what to do next.
#include <array>
#include <functional>
#include <string>

#include "engine/ui/control.h"

namespace eng {
class Button;
class Label;
class PanelContainer;
}  // namespace eng

namespace game {

class World;
class GuidanceHalo;

class InterfaceGuide : public eng::CanvasLayer {
  public:
    static constexpr int LAYER = 160;
    static constexpr int PAGE_COUNT = 13;
    using Keys = std::function<std::string(int)>;

    struct Page {
        const char* title;
        const char* target;
    };
    static const std::array<Page, PAGE_COUNT> PAGES;

    InterfaceGuide();

    World* world = nullptr;
    eng::Control* ui = nullptr;
    GuidanceHalo* highlight = nullptr;
    eng::PanelContainer* panel = nullptr;
    eng::Label* heading = nullptr;
    eng::Label* copy = nullptr;
    eng::Button* previous = nullptr;
    eng::Button* next = nullptr;
    eng::Button* lesson_button = nullptr;
    eng::Button* later = nullptr;
    eng::Button* goal = nullptr;
    int page = 0;
    bool active = false;
    bool previous_pause = false;
    int previous_mouse = 0;
    int saves = 0;  // how many times an opening saved the game

    void setup(World& w);
    // Opens at page 1; false when refused (already open, paused, fishing, trading, chart,
    // title menu or opening film).
    bool open();
    void show_page(int index);
    void advance();
    void close(bool continue_lesson = false);
    eng::Control* target() const;
    void layout();

    // The page's heading and text for the device; `sold`: something has been sold.
    static std::string heading_for(int index, bool sold);
    static std::string desktop_text(int index, const Keys& keys, bool sold);
    static std::string touch_text(int index, const std::string& desktop, const Keys& keys, bool wheel);

    void input(eng::InputEvent& ev) override;
    void process(double dt) override;

  private:
    eng::Button* command(eng::Control* parent, const std::string& title, std::function<void()> callback);
    std::string key(int command) const;
    bool refused() const;
    void refresh_others();
};

}  // namespace game
