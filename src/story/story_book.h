#pragma once
// The grandfather's diary as an open leather book: the directory of chapters on the left page,
// the chapter on the right with its checklist, rewards and buttons, and a leaf that turns
// whenever the page changes. It sits on the trade controller's modal layer, laid out in a space
// never smaller than 960 x 540 and drawn scaled down to smaller windows; while it shows the
// world holds still.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/ui/control.h"
#include "story/diary_side_pages.h"
#include "story/dinner_story.h"
#include "story/photo_host.h"

namespace eng {
class Button;
class ColorRect;
class Font;
class HBoxContainer;
class Label;
class ScrollContainer;
class TextureRect;
class VBoxContainer;
class CanvasMaterial;
}  // namespace eng

namespace game {

class IslandStory;
class StoryPageTurn;
class World;

class StoryBook : public eng::Control, public DinnerPage, public PhotoHost {
  public:
    static constexpr const char* INK = "#352c21";
    static constexpr const char* MUTED = "#716b5a";
    static constexpr const char* MAIN_TITLE = "潮声里的旧约";
    static constexpr const char* PAPER = "assets/ui/diary/paper_leaf.jpg";
    static constexpr const char* LEATHER = "assets/ui/diary/cover_leather.png";
    // Where the photo card goes once the book has photographs.
    enum class PageKind { CHAPTER, EXCHANGE, LETTER, ARCHIVED, PHOTO };

    StoryBook();
    ~StoryBook() override;

    IslandStory* story = nullptr;
    int section = 0;  // 0 main chapters, 1 people
    bool letter_open = false;
    std::string status;
    bool main_collapsed = false;
    // The people's section ("故人").
    DiarySidePages side_pages;

    eng::Control* stage = nullptr;  // the drawn book, scaled
    eng::Control* panel = nullptr;  // the book rectangle
    eng::Label* balance = nullptr;
    eng::Label* category_label = nullptr;
    eng::Label* heading = nullptr;
    eng::Label* subtitle = nullptr;
    eng::Label* section_title = nullptr;
    eng::Label* message = nullptr;
    eng::Button* close_button = nullptr;
    eng::ScrollContainer* directory = nullptr;
    eng::VBoxContainer* chapter_list = nullptr;
    eng::ScrollContainer* scroll = nullptr;
    eng::VBoxContainer* content = nullptr;
    // Under the page's text: the kept photo's card and the invitation to take one.
    eng::Control* photo_slot_area = nullptr;
    eng::Control* photo_actions_area = nullptr;
    // The last chapter's page shows the dinner instead of its goals.
    bool dinner_open = false;
    eng::HBoxContainer* reward = nullptr;
    eng::VBoxContainer* actions = nullptr;
    eng::Button* section_buttons[2] = {nullptr, nullptr};
    eng::TextureRect* margin_sketch = nullptr;
    eng::TextureRect* water_sketch = nullptr;
    StoryPageTurn* page_turn = nullptr;
    // The first button a page adds: the talk key presses it.
    eng::Button* primary = nullptr;
    int capture_generation = 0;
    PageKind page_kind = PageKind::CHAPTER;

    // The second volume's chapter pages take the right page while set (section 0 only); the
    // volume draws them and its directory group through these, once it exists.
    bool volume_page = false;
    std::function<void(StoryBook&)> volume_directory;
    std::function<void(StoryBook&)> volume_render;
    static void paper_style(eng::Button& button, bool selected = false);

    void open();
    void rebuild() override;
    void scroll_to_top() override;

    // --- the dinner's page ---
    void set_subtitle(const std::string& text) override;
    void set_section_title(const std::string& text) override;
    eng::Label* label(const std::string& text, int size) override;
    eng::Button* check(const std::string& text, bool checked, std::function<void(bool)> toggled) override;
    eng::Button* command(const std::string& text, std::function<void()> pressed) override;
    void set_primary(eng::Button* button) override { primary = button; }
    std::string& status_line() override { return status; }
    bool visible() const override { return is_visible(); }

    // --- the photo corner ---
    eng::Control* photo_slot() override { return photo_slot_area; }
    eng::Control* photo_actions() override { return photo_actions_area; }
    eng::Control* photo_layer() override { return this; }
    std::string photo_key() const override;
    bool photo_host_shown() const override { return is_visible(); }
    bool photo_page_turning() const override { return turning(); }
    float photo_logical_height() const override;
    void set_photo_status(const std::string& text) override;
    void rebuild_photo_page() override { rebuild(); }
    World* photo_world() const override;
    void layout_panel();
    // Rebuilds at once under a leaf carrying a picture of the page as it was.
    void turn_page(bool backwards);
    void browse_page(int index);
    void switch_section(int index);
    void continue_exchange();
    void claim_page(int expected, int reply = 0);
    void cancel_page_turn();
    bool turning() const;
    // Two frames on, when the book still shows, scrolls the directory to the entry of the page
    // on show; a missing or folded entry is left alone.
    void reveal_current();
    // The directory entry of the page on show.
    std::string current_entry() const;
    // The second volume's page on show, -1 when none; set by the volume's pages.
    std::function<int(const StoryBook&)> volume_page_shown;
    // The book's rectangle on screen (pixels).
    eng::Rect2 book_screen_rect() const;
    float scale_factor() const { return factor_; }

    void process(double dt) override;
    void unhandled_input(eng::InputEvent& ev) override;

  private:
    friend class DiarySidePages;
    void build();
    void paper(eng::Button& b, bool selected);
    eng::TextureRef icon(const std::string& id) const;
    eng::Label* text(const std::string& t, int size, const char* color);
    eng::Button* action(const std::string& t, const std::string& icon, std::function<void()> press);
    void reward_tile(const std::string& icon, const std::string& caption, const std::string& hint);
    void clear(eng::Node* holder);
    void render_directory();
    void render_main_directory();
    void page_chapter(int reading);
    void page_dinner();
    void show_steps(int index);
    void layout_sketches();
    eng::TextureRef load_sketch(std::string_view path);
    void place_sketch(eng::TextureRect* sketch, int index, eng::Vec2 position, eng::Vec2 area, float max_height);
    void apply_opening_clip(double progress);
    void start_opening_capture();
    void step_opening_capture();

    std::vector<std::unique_ptr<eng::Node>> discarded_;
    eng::ColorRect* shade_ = nullptr;
    eng::Control* clip_ = nullptr;
    std::shared_ptr<eng::Font> diary_font_;
    std::shared_ptr<eng::CanvasMaterial> paper_material_;
    std::shared_ptr<eng::CanvasMaterial> margin_material_, water_material_;
    eng::TextureRef paper_, leather_;
    int margin_index_ = -1;
    std::set<std::string, std::less<>> undrawn_sketches_;
    float factor_ = 1.0f;
    eng::Vec2 origin_{0.0f}, book_{0.0f};
    eng::Vec2 viewport_{0.0f};
    float shift_ = 0.0f;
    // The opening capture: frames waited so far, the generation it was started for, its target.
    int capture_wait_ = -1;
    int capture_ticket_ = 0;
    std::unique_ptr<eng::RenderTarget> capture_target_;
    bool sketches_dirty_ = true;
    int sketch_frames_ = 0;
    // Frames left before the directory is scrolled to the page on show; -1 when none is due.
    int reveal_frames_ = -1;
    void step_reveal();
};

}  // namespace game
