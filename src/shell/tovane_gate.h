#pragma once
// The consent and login gate: on a store build, the privacy dialog on every launch, then the
// store login with its real-name and play-time checks; the world loads once play is allowed,
// and from then on the gate pauses and covers the game whenever play is no longer allowed or
// the app goes to the background. Where the store requires nothing (every desktop run without
// "--store-preview") it never shows and always allows play.
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/geometry.h"

namespace eng {
class Button;
class CanvasLayer;
class Control;
class Label;
class TextureRect;
}  // namespace eng

namespace game {

class CompliancePlugin;

// The gate's result holder.
struct ComplianceState {
    int code = 0;
    bool allowed = false;
    void apply(int c) {
        code = c;
        allowed = c == 500;
    }
    static std::string message_for(int code);
    static bool retry_allowed_for(int code);
    std::string message() const { return message_for(code); }
    bool retry_allowed() const { return retry_allowed_for(code); }
};

class TovaneGate : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "TovaneGate";
    static constexpr const char* CONFIG_PATH = "addons/tovane_compliance/generated/public.cfg";
    TovaneGate();
    static TovaneGate* of(const eng::Node* any);

    bool required() const;
    bool can_play() const;
    // Started once by the boot scene on a store build; `load_world` changes to the world scene.
    void start_gate(std::function<void()> load_world);
    bool owns_pause() const { return owns_pause_; }
    bool paused_before_gate() const { return paused_before_gate_; }
    void set_paused_before_gate(bool p) { paused_before_gate_ = p; }

    ComplianceState state;
    bool privacy_accepted() const { return privacy_accepted_; }
    const std::string& privacy_url() const { return privacy_url_; }
    bool gameplay_loaded() const { return gameplay_loaded_; }
    bool screen_shown() const;

    // The screen's actions, as its buttons run them.
    void accept_privacy();
    void decline_privacy();
    void open_game_policy();
    void open_store_policy();
    void begin();
    // The app went to the background.
    void app_paused();

    // Laid out for this viewport (w × h); also on every resize.
    void layout_screen(float w, float h);
    eng::Control* privacy_dialog() const { return dialog_; }
    eng::Control* login_block() const { return login_; }
    eng::Button* login_button() const { return login_button_; }
    eng::Label* status_line() const { return status_; }

    void process(double dt) override;
    void input(eng::InputEvent& ev) override;

  private:
    CompliancePlugin* bridge() const { return bridge_; }
    void on_result(int code);
    void accept_result(int code);
    void block();
    void refresh();
    void build_screen();
    void hide_screen();

    CompliancePlugin* bridge_ = nullptr;
    int bridge_conn_ = 0;
    bool privacy_accepted_ = false;
    std::string privacy_url_;
    bool gameplay_loaded_ = false;
    bool owns_pause_ = false;
    bool paused_before_gate_ = false;
    bool checking_ = false;
    std::function<void()> load_world_;
    eng::Vec2 laid_out_{0.0f, 0.0f};

    eng::CanvasLayer* layer_ = nullptr;
    eng::Control* root_ = nullptr;
    eng::Control* background_ = nullptr;
    eng::Control* login_ = nullptr;
    eng::Button* login_button_ = nullptr;
    eng::Label* status_ = nullptr;
    eng::Control* dialog_ = nullptr;
};

}  // namespace game
