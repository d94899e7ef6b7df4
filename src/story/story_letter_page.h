#pragma once
// The diary's plain page, until the leather book replaces it: one chapter at a time with its
// letter, its checklist and the buttons that accept, follow and write it. It sits on the trade
// controller's modal layer, and while it shows the world holds still.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "story/dinner_story.h"
#include "story/photo_host.h"

namespace eng {
class Button;
class HBoxContainer;
class Label;
class PanelContainer;
class ScrollContainer;
class VBoxContainer;
class FlowContainer;
}  // namespace eng

namespace game {

class IslandStory;

class StoryLetterPage : public eng::Control, public DinnerPage, public PhotoHost {
  public:
    static constexpr float MAX_WIDTH = 720.0f;
    static constexpr float MAX_HEIGHT = 560.0f;

    StoryLetterPage();
    ~StoryLetterPage() override;

    IslandStory* story = nullptr;
    // The line under the page after an action ("这一页已写进日记 · 银币 +40").
    std::string status;

    eng::PanelContainer* panel = nullptr;
    eng::Label* category = nullptr;
    eng::Label* heading = nullptr;
    eng::Button* close_button = nullptr;
    eng::ScrollContainer* scroll = nullptr;
    eng::VBoxContainer* content = nullptr;
    eng::FlowContainer* actions = nullptr;
    eng::Label* message = nullptr;
    // Under the page's text: the kept photo's card and the invitation to take one.
    eng::Control* photo_slot_area = nullptr;
    eng::Control* photo_actions_area = nullptr;
    // The first button a page adds: the talk key presses it.
    eng::Button* primary = nullptr;
    // The last chapter's page shows the dinner instead of its goals.
    bool dinner_open = false;

    // --- the dinner's page ---
    void set_subtitle(const std::string& text) override;
    void set_section_title(const std::string& text) override;
    eng::Label* label(const std::string& text, int size) override;
    eng::Button* check(const std::string& text, bool checked, std::function<void(bool)> toggled) override;
    eng::Button* command(const std::string& text, std::function<void()> pressed) override;
    void set_primary(eng::Button* button) override { primary = button; }
    std::string& status_line() override { return status; }
    bool visible() const override { return is_visible(); }

    void open();
    void rebuild();
    void scroll_to_top();
    void layout_panel();

    // The photo corner's host: the page's photo key is the chapter just written while its
    // exchange shows, else the chapter read.
    eng::Control* photo_slot() override { return photo_slot_area; }
    eng::Control* photo_actions() override { return photo_actions_area; }
    eng::Control* photo_layer() override { return this; }
    std::string photo_key() const override;
    bool photo_host_shown() const override { return is_visible_in_tree(); }
    float photo_logical_height() const override { return size().y; }
    void set_photo_status(const std::string& text) override { status = text; }
    void rebuild_photo_page() override { rebuild(); }
    World* photo_world() const override;

    void process(double dt) override;
    void unhandled_input(eng::InputEvent& ev) override;

  private:
    eng::Label* text(const std::string& t, int size, const char* color);
    void page_current(int chapter);
    void page_archived(int chapter);
    void page_dinner();
    std::vector<std::unique_ptr<eng::Node>> discarded_;
};

}  // namespace game
