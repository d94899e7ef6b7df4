#pragma once
// The modal panel of a sea encounter: what was met, what acting on it costs and gives, the
// action button and the ways out.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace eng {
class Button;
class Label;
class PanelContainer;
class TextureRect;
class VBoxContainer;
}  // namespace eng

namespace game {

class SeaEvents;

class SeaEventPanel : public eng::Control {
  public:
    static constexpr const char* CRANE_HINT = "铁锚船具行 · 船只改装 · 海燕打捞吊机";

    SeaEventPanel();

    // The crane hint line with the shop's price.
    static std::string crane_hint(long long price);

    void open(const std::string& mode);
    void rebuild();
    void layout_panel();

    SeaEvents* events = nullptr;
    std::string page;
    std::string status;
    eng::Button* primary = nullptr;
    eng::Button* close_button = nullptr;
    eng::PanelContainer* panel = nullptr;
    eng::VBoxContainer* content = nullptr;
    eng::TextureRect* emblem = nullptr;
    eng::Label* category = nullptr;
    eng::Label* heading = nullptr;
    eng::Label* wallet = nullptr;
    eng::Label* subtitle = nullptr;
    eng::Label* section = nullptr;
    eng::Label* message = nullptr;

    void process(double dt) override;
    void on_resized() override { layout_panel(); }

  private:
    eng::Label* label(const std::string& text, int size = 16);
    eng::Button* command(const std::string& text, std::function<void()> action);
    int text_size(int size) const;
    std::vector<std::unique_ptr<eng::Node>> discarded_;
    double fade_ = 1.0;
    bool layout_pending_ = false;
};

}  // namespace game
