#pragma once
// The settings book "航海手册": the game's pause screen. Save slots, display, keys and sound,
// the developer pages and two logs behind one side navigation. Exists only while open, at
// most once, and only GameSettings::open_menu creates it (through the opener that
// install_settings_menu registers).
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "shell/game_settings.h"
#include "shell/menu_world.h"
#include "shell/voyage_slots.h"

namespace eng {
class Button;
class CheckButton;
class ConfirmationDialog;
class GridContainer;
class HBoxContainer;
class HSlider;
class Label;
class OptionButton;
class RichTextLabel;
class ScrollContainer;
class Tween;
class TextureRect;
class VBoxContainer;
}  // namespace eng

namespace game {

class SettingsMenu : public eng::CanvasLayer {
  public:
    static constexpr int LAYER = 100;
    static constexpr int TAB_COUNT = 7;
    // The developer's log and the release notes: pages of one long text.
    static constexpr int LOG_TAB = 5;
    static constexpr int NOTES_TAB = 6;
    static constexpr double REVERT_SECONDS = 12.0;
    static constexpr const char* NODE_NAME = "SettingsMenu";

    struct Section {
        const char* nav;
        const char* icon;
        const char* title;
    };
    static const std::array<Section, TAB_COUNT> SECTIONS;
    // Slot order on the save page.
    static constexpr std::array<int, 6> SLOT_ORDER = {1, 2, 3, 4, 0, 5};

    SettingsMenu(GameSettings& settings, eng::Node* world, MenuWorld hooks);
    ~SettingsMenu() override;

    // Opens the book on `tab`; the book must already be in the tree.
    void setup(int tab = 0);
    void close();
    void ask_load(int slot);
    void ask(const std::string& text, std::function<void()> callback);
    void show_status(const std::string& text);
    eng::Label* notice = nullptr;

    // Row builders (also for the developer page).
    std::unique_ptr<eng::Label> label(const std::string& text, int size = 16);
    eng::Button* button(eng::Node* parent, const std::string& text, std::function<void()> callback);
    eng::HBoxContainer* row(eng::Node* parent, const std::string& title);
    eng::OptionButton* option(eng::Node* parent, const std::string& title,
                              const std::vector<std::string>& choices, int selected,
                              std::function<void(int)> callback);
    eng::CheckButton* toggle(eng::Node* parent, const std::string& title, const std::string& key);
    eng::HSlider* slider_row(eng::Node* parent, const std::string& title, double minimum,
                             double maximum, double step, double value,
                             std::function<void(double)> callback, bool percent = false);

    void select_page(int tab);
    int current_tab() const { return current_; }
    bool page_built(int tab) const { return built_.count(tab) != 0; }
    eng::VBoxContainer* page(int tab) const { return pages_[static_cast<size_t>(tab)]; }
    eng::Button* nav_button(int tab) const { return nav_[static_cast<size_t>(tab)]; }
    eng::Button* back_button() const { return back_; }
    eng::ConfirmationDialog* confirm() const { return confirm_; }
    // The text view of the developer log (5) or the release notes (6), once built.
    eng::RichTextLabel* log_view(int tab) const;
    bool dialog_open() const;

    // --- display page --------------------------------------------------------------------
    // A window-mode or window-size change: applied now, kept only when confirmed in time.
    void display_change(const std::string& key, SettingValue value);
    void revert_display();
    bool display_pending() const { return pending_display_; }
    double revert_time_left() const;

    // --- keys page -----------------------------------------------------------------------
    void start_capture(int command, int slot);
    int capture_command() const { return capture_command_; }
    int capture_slot() const { return capture_slot_; }
    // The key button of a command's slot (null before the keys page is built).
    eng::Button* key_button(int command, int slot) const;
    void refresh_key_buttons();

    // Save page rows, for tests: the buttons of a slot.
    eng::Button* save_button(int slot) const;
    eng::Button* load_button(int slot) const;
    eng::Label* slot_detail(int slot) const;

    void input(eng::InputEvent& ev) override;
    void process(double dt) override;
    void exit_tree() override;

  private:
    void build_screen();
    void build_page(int tab);
    void fill_save_page();
    void build_display_page();
    void build_keys_page();
    void build_sound_page();
    void not_offered(int tab);
    eng::RichTextLabel* build_log(eng::VBoxContainer* page, std::string text);
    bool touch_mode() const;
    void launch(const std::string& mode, const nlohmann::json& data = {});
    void fit_to_window();
    void on_save_finished(bool ok);

    GameSettings& settings_;
    eng::WeakRef<eng::Node> world_;
    MenuWorld hooks_;
    VoyageSlots slots_;
    bool was_paused_ = false;
    bool closed_ = false;
    std::set<int> built_;
    int current_ = -1;
    std::shared_ptr<eng::Tween> page_tween_;
    eng::Control* root_ = nullptr;
    eng::TextureRect* header_picture_ = nullptr;
    eng::Label* header_title_ = nullptr;
    eng::Button* back_ = nullptr;
    eng::Label* stamp_ = nullptr;
    std::array<eng::Button*, TAB_COUNT> nav_{};
    std::array<eng::ScrollContainer*, TAB_COUNT> scrolls_{};
    std::array<eng::VBoxContainer*, TAB_COUNT> pages_{};
    eng::ConfirmationDialog* confirm_ = nullptr;
    eng::CanvasLayer* dialog_layer_ = nullptr;
    std::function<void()> confirm_action_;
    int save_conn_ = 0;
    // Display change awaiting confirmation.
    bool pending_display_ = false;
    bool old_fullscreen_ = false;
    int old_resolution_ = 0;
    std::shared_ptr<eng::SceneTreeTimer> revert_timer_;
    int revert_conn_ = 0;
    eng::HSlider* scale_slider_ = nullptr;
    // Key capture.
    int capture_command_ = 0;
    int capture_slot_ = 0;
    std::vector<std::array<eng::Button*, 2>> key_buttons_;
    // Save page.
    struct SlotRow {
        int slot;
        eng::Button* save;
        eng::Button* load;
        eng::Label* detail;
        eng::GridContainer* buttons;
    };
    std::vector<SlotRow> slot_rows_;
};

// Registers the book with the settings service: open_menu creates it under the attached
// world, with the hooks `hooks_for` gives for that world (by default those the world root
// published as its "menu_world" metadata).
void install_settings_menu(GameSettings& settings,
                           std::function<MenuWorld(eng::Node* world)> hooks_for = menu_world_of);

// The slot's detail line from its document ("第 %d 天  %02d:%02d   ·   银币 %d\n%s").
std::string slot_detail_text(const nlohmann::json& doc);

}  // namespace game
