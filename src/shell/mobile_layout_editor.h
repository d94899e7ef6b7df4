#pragma once
// The touch layout editor: the player drags and sizes a round proxy of each control of a
// layout, picks stick or steering wheel, and saves. It works on a copy of the saved layout
// (cancel drops the copy; save writes the file once and sets the steering style), and holds
// the game paused while it is open.
#include <map>
#include <string>

#include "engine/ui/control.h"
#include "shell/touch_layout.h"

namespace eng {
class Button;
class HSlider;
class Label;
class OptionButton;
class PanelContainer;
}  // namespace eng

namespace game {

class MobileControls;

class MobileLayoutEditor : public eng::CanvasLayer {
  public:
    static constexpr const char* SAVE_FAILED = "保存失败，请检查存储空间后重试";
    static constexpr const char* NOTICE = "拖动图标调整位置，选中后调整大小；保存后生效";
    MobileLayoutEditor();
    // The control's name in the editor ("垂钓" or "抛竿 / 收线" for primary by layout).
    static std::string description(const std::string& kind, const std::string& id);

    void setup(MobileControls& mobile);
    void close();
    void refresh();

    // What the toolbar does.
    void choose_kind(const std::string& kind);
    void choose_style(int style);
    void set_size_value(double scale);
    void reset_page();
    void save();

    // Pointer handling (touch and mouse alike); true when the event was taken.
    bool pointer_down(int pointer, eng::Vec2 p);
    bool pointer_move(int pointer, eng::Vec2 p);
    bool pointer_up(int pointer);
    void input(eng::InputEvent& ev) override;
    void process(double dt) override;

    TouchLayout::Layouts draft;
    std::string kind = "sail";
    std::string selected = "primary";
    int drive_style = 1;
    int drag_index = -2;
    eng::Vec2 drag_offset{0.0f, 0.0f};
    bool was_paused = false;

    eng::Control* toolbar() const { return toolbar_; }
    eng::Control* proxy(const std::string& id) const;
    eng::Label* selection_line() const { return selection_; }
    eng::Label* notice() const { return notice_; }
    eng::HSlider* slider() const { return slider_; }

  private:
    void store(eng::Vec2 p, double scale);
    eng::Vec2 screen() const;
    MobileControls* mobile_ = nullptr;
    eng::WeakRef<eng::Node> mobile_ref_;
    bool closed_ = false;
    eng::Control* toolbar_ = nullptr;
    eng::OptionButton* kind_pick_ = nullptr;
    eng::OptionButton* style_pick_ = nullptr;
    eng::Label* selection_ = nullptr;
    eng::HSlider* slider_ = nullptr;
    eng::Label* notice_ = nullptr;
    std::map<std::string, eng::Control*> proxies_;
    eng::Vec2 last_viewport_{0.0f, 0.0f};
};

}  // namespace game
