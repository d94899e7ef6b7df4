#pragma once
// The developer toolbar: a small floating panel over the running game with the developer
// page's quick controls (time presets, the switches, the jump home, the unlocks, the time and
// weather row and the cast choices) and the ways to the log, the release notes and the page.
// It hangs under the HUD root, so it hides with the HUD; it shows only while the mode is
// enabled and the player expanded it, never over the full chart. It can be dragged; the spot
// lasts as long as the world scene.
#include <map>
#include <string>

#include "engine/ui/containers.h"

namespace eng {
class Button;
class OptionButton;
class VBoxContainer;
}  // namespace eng

namespace game {

class DeveloperMode;

class DeveloperToolbar : public eng::PanelContainer {
  public:
    static constexpr const char* NODE_NAME = "DeveloperToolbar";
    // Room kept under the toolbar for the version line in the bottom-right corner.
    static constexpr float VERSION_CLEARANCE = 30.0f;
    DeveloperToolbar();

    void setup(DeveloperMode& mode);
    void toggle_expanded();
    void refresh();
    void layout();
    void clamp_to_viewport();
    // A toolbar button: caption, menu icon (at most 18 px wide), tooltip, no keyboard focus.
    eng::Button* control(eng::Node* parent, const std::string& caption, const std::string& icon,
                         const std::string& hint, std::function<void()> callback);

    bool expanded = false;
    bool dragging = false;
    bool moved = false;
    eng::Vec2 drag_offset{0.0f};
    std::map<std::string, eng::Button*> switches;
    eng::OptionButton* fish_choice = nullptr;
    eng::OptionButton* shiny_choice = nullptr;
    // How many buttons the panel offers (header and actions).
    int button_count() const { return buttons_; }
    // The viewport the layout works in (the interface's, or a test's).
    eng::Vec2 viewport() const;
    eng::Vec2 viewport_override{0.0f};

    void gui_input(eng::InputEvent& ev) override;
    void input(eng::InputEvent& ev) override;
    void process(double dt) override;

  protected:
    void on_visibility_changed() override;

  private:
    void open_tab(int tab);
    DeveloperMode* mode_ = nullptr;
    int buttons_ = 0;
};

}  // namespace game
