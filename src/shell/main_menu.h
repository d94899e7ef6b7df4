#pragma once
// The title menu: the game's front page laid over the loaded, idle world. While it is up the
// world root carries the flag `menu_active`. Continue, new voyage, the settings book on its
// save or display page, the release notes, the community page, quit.
#include <string>

#include "engine/ui/control.h"
#include "shell/menu_world.h"

namespace eng {
class AcceptDialog;
class Button;
class Label;
}  // namespace eng

namespace game {

class GameSettings;

class MainMenu : public eng::CanvasLayer {
  public:
    static constexpr int LAYER = 80;
    static constexpr const char* NODE_NAME = "MainMenu";
    static constexpr const char* SUBTITLE = "继承爷爷的小船，把日子还给海风。";
    // The game's page on the Tovane store, a fixed setting of the build.
    static constexpr const char* COMMUNITY_URL = "https://store.tovane.com/app/lingzhou";

    MainMenu(eng::Node* world, MenuWorld hooks);

    // Builds the menu over the world and sets `menu_active`; the menu must be in the tree.
    void setup();
    // "继续航行": into the voyage of the loaded world; the menu goes.
    void start_game();
    // "开始新航行" after confirmation.
    void start_new_voyage();
    void open_community_page();
    void show_release_notes();
    void ask_new_voyage();

    eng::Button* continue_button() const { return continue_; }
    eng::Button* new_button() const { return new_; }
    eng::Label* subtitle() const { return subtitle_; }
    eng::Label* footer() const { return footer_; }
    eng::Button* community_button() const { return community_; }
    eng::AcceptDialog* dialog() const { return dialog_.get(); }

    // Test seam: opens an address in the browser (default: the engine's, https only).
    std::function<bool(const std::string&)> open_url;

    void process(double dt) override;

  private:
    GameSettings* settings() const;
    void fit_to_window();

    eng::WeakRef<eng::Node> world_;
    MenuWorld hooks_;
    eng::Control* root_ = nullptr;
    eng::Label* subtitle_ = nullptr;
    eng::Label* footer_ = nullptr;
    eng::Button* continue_ = nullptr;
    eng::Button* new_ = nullptr;
    eng::Button* community_ = nullptr;
    eng::WeakRef<eng::AcceptDialog> dialog_;
    eng::CanvasLayer* dialog_layer_ = nullptr;
    bool gone_ = false;
};

// Whether an address may be handed to the browser: plain https only.
bool safe_community_address(const std::string& url);

}  // namespace game
