#pragma once
// The conversation panel: a dialogue box along the bottom of the screen with the speaking
// resident's live portrait to its left, a topic menu "其他", the tutorial step row, a scrolling
// page body, a wrapping row of actions and a one-line message. It draws the frame and chooses
// the page; every page is written into it through the toolkit below, by this folder's pages
// and by the stories.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/theme.h"

namespace eng {
class Button;
class FlowContainer;
class HBoxContainer;
class Label;
class MenuButton;
class ScrollContainer;
class VBoxContainer;
}  // namespace eng

namespace game {

class SeaTrade;
class CommissionController;
class ConversationRouter;
class DialoguePortrait;

class QuestPanel : public eng::Control {
  public:
    static constexpr const char* INK = "#f1efdf";
    static constexpr const char* SECONDARY = "#bccdc0";
    static constexpr const char* ACCENT = "#dec88e";
    static constexpr const char* MESSAGE = "#eac882";
    static constexpr const char* GOLD = "#f3d58f";
    // Characters a page of paged dialogue holds.
    static constexpr size_t PAGE_CHARS = 76;
    static constexpr const char* NEXT_ICON = "assets/ui/dialogue_next.svg";
    static constexpr const char* BACKDROP_SHADER = "dialogue_backdrop.glsl";

    QuestPanel();
    ~QuestPanel() override;

    SeaTrade* trade = nullptr;
    CommissionController* quests = nullptr;
    ConversationRouter* router = nullptr;

    // --- page state ---
    std::string status;
    bool details = false;
    std::string help_topic;
    std::string dialogue_key;
    int dialogue_page = 0;
    bool notebook_receipt = false;
    eng::Button* primary = nullptr;
    eng::Button* lesson_start = nullptr;

    // --- the frame's parts that writers use ---
    eng::Label* heading = nullptr;
    eng::Label* subtitle = nullptr;
    eng::ScrollContainer* scroll = nullptr;
    eng::VBoxContainer* content = nullptr;
    eng::FlowContainer* actions = nullptr;
    eng::Label* message = nullptr;
    DialoguePortrait* portrait = nullptr;

    // --- the frame's own controls ---
    eng::Control* stage = nullptr;  // the logical area, drawn at `ui_scale()`
    eng::Control* box = nullptr;
    eng::Control* backdrop = nullptr;
    eng::Button* close_button = nullptr;
    eng::MenuButton* more = nullptr;
    eng::HBoxContainer* step_row = nullptr;
    std::array<eng::Button*, 8> steps{};
    eng::Button* advance = nullptr;

    // --- the frame ---
    void open(const std::string& mode = "resident");
    void rebuild();
    void layout_panel();
    void advance_dialogue();
    void open_help(const std::string& topic = "start");
    void scroll_to_top();

    // --- the toolkit ---
    eng::Label* label(const std::string& text, int font_size = 15, const char* color = SECONDARY);
    eng::Button* command(const std::string& text, std::function<void()> callback);
    eng::Button* icon_command(const std::string& id, const std::string& hint,
                              std::function<void()> callback, const std::string& value = "");
    eng::Button* named_command(const std::string& id, const std::string& title,
                               std::function<void()> callback, const std::string& hint = "");
    eng::Button* reply(const std::string& title, std::function<void()> callback);
    void style_primary(eng::Button* button);
    void style_icon(eng::Button* button);
    void add_topic(const std::string& title, std::function<void()> callback);
    bool story_segment(const std::string& key, const std::string& text);

    // The pages a text falls into when paged.
    static std::vector<std::string> segment_pages(const std::string& text);
    // min(1, width / 960, height / 540); in a window taller than wide, min(1, width / 600).
    static constexpr float NARROW_WIDTH = 600.0f;
    static bool portrait_window(float width, float height) { return height > width; }
    static float scale_for(float width, float height);
    float ui_scale() const { return scale_; }
    eng::Vec2 area() const { return area_; }
    // The topic menu's entries in order, and choosing one (out of range does nothing).
    std::vector<std::string> topic_titles() const;
    bool choose_topic(int index);
    bool has_topic(const std::string& title) const;
    // Which page the last rebuild drew ("tutorial", "gear", "help", "friendship", "corn",
    // "side", "fog", "receipt", "chapter", "notebook", "volume", "ordinary").
    const std::string& page_kind() const { return page_kind_; }
    // Rebuilds so far; a button made for an earlier one does nothing when pressed.
    uint64_t page_serial() const { return serial_; }
    bool built() const { return built_; }

    void enter_tree() override;
    void process(double dt) override;
    void on_resized() override { layout_panel(); }
    // The talk key presses the page's main action, so taking a commission is F, F.
    void unhandled_input(eng::InputEvent& ev) override;

  private:
    friend class ConversationPages;
    void build_frame();
    void apply_theme();
    std::function<void()> guarded(std::function<void()> callback, const std::string& what);
    void frame_rebuild();
    void dispatch();
    float box_height() const;
    bool tutorial_page() const;
    eng::ThemeRef theme_;
    std::vector<std::pair<std::string, std::function<void()>>> more_commands_;
    std::vector<std::unique_ptr<eng::Node>> discarded_;
    std::string page_kind_;
    uint64_t serial_ = 0;
    float scale_ = 1.0f;
    eng::Vec2 area_{960.0f, 540.0f};
    bool built_ = false;
    bool layout_pending_ = false;
    bool step_icons_ = false;
    double fade_ = 1.0;
};

}  // namespace game
