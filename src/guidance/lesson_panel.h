#pragma once
// The live fishing lesson as the player meets it: an interface layer with a small panel (the
// goal, one instruction line in the player's own keys, a pause button and, near the sale shop,
// a shop entry), Old Corn's teaching portrait beside it, a pointer glyph on its corner and a
// halo on the control to use next. The step machine behind it is LessonMachine.
#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/ui/control.h"
#include "guidance/lesson_instructions.h"
#include "guidance/lesson_machine.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace game {

class FishingStudio;
class LessonTeacher;
class SeaTrade;
class World;

// A pulsing rounded ring around its own rectangle with a badge and a caption; ignores the
// pointer. Gold with "!", or mint with a tick when `complete`.
class LessonHalo : public eng::Control {
  public:
    static constexpr int CAPTION_SIZE = 13;
    LessonHalo();
    std::string caption = "点击这里";
    // Where the caption would stand, in the halo's units; the overlay placement's move.
    eng::Rect2 caption_rect() const;
    eng::Vec2 caption_shift{0.0f};
    bool caption_waiting = false;
    // The framed control's scale over the halo's: the badge and caption print at the size of
    // what they point at, not of the lesson's layer.
    float mark_scale = 1.0f;
    int caption_size() const;
    // The badge's square, in the halo's units.
    eng::Rect2 badge_rect() const;
    bool complete = false;
    double time = 0.0;
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
};

// The 30 × 30 pointer glyph on the panel's corner: a dark disc, a pulsing gold ring and an
// arrow cursor. Its clock runs only while it is on screen.
class LessonPointer : public eng::Control {
  public:
    static constexpr float SIZE = 30.0f;
    LessonPointer();
    double time = 0.0;
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
};

// Where the halo goes next.
enum class HaloTarget {
    NONE, PANEL, SHOP_CURSOR, SALE_ENTRY, CHART, FISH_BUTTON, SALE_TAB, SALE_BUTTON,
    EXIT, BAIT_MENU, VIEW_HINT, ACTION, FLOAT, FIGHT_CUES, KEEP, RECAST,
};

struct HaloSituation {
    int step = 0;
    bool fishing = false;
    bool selling = false;
    bool delivery_ready = false;
    bool near_sale_shop = false;
    bool shop_cursor_shown = false;
    bool fishing_allowed = true;
    bool sale_tab = false;
    bool pointer_ui = false;
    Phase phase = Phase::READY;
    bool landed = false;
    bool line_broken = false;
    bool touch = false;
};

HaloTarget halo_target(const HaloSituation& s);

class LiveLesson : public eng::CanvasLayer {
  public:
    static constexpr int ORDER = 17;
    static constexpr double REFRESH_SECONDS = 0.1;
    static constexpr float FRAME_W = 1280.0f, FRAME_H = 720.0f;
    // The width a tall window's layer is laid out for.
    static constexpr float NARROW_W = 700.0f;
    static constexpr const char* SALE_ENTRY_TEXT = "进入商店 · 出售渔获";
    static constexpr const char* PAUSE_TEXT = "暂停";
    static constexpr const char* PAUSE_TIP = "暂停教学；从界面指引或老玉米处继续";
    static constexpr const char* HEADING_TIP = "完成当前目标后自动进入下一步";

    // What the layer asks of the game besides the machine's host.
    struct Links {
        std::function<std::string(const glm::vec3&)> restriction;
        std::function<bool()> delivery_ready;
        // The shop cursor of an island shop (by catalog index), null when there is none.
        std::function<eng::Control*(int)> shop_cursor;
        std::function<bool()> chart_expanded;
        std::function<eng::Control*()> chart_control;
        // A panel of the world's own over the view (a conversation, the task hub, the handbook):
        // the lesson waits behind it.
        std::function<bool()> covered;
    };

    LiveLesson();
    ~LiveLesson() override;

    void setup(World& world, LessonHost& host, Links links);

    std::unique_ptr<LessonMachine> machine;
    eng::Control* ui = nullptr;
    eng::Control* panel = nullptr;
    eng::Label* heading = nullptr;
    eng::Label* copy = nullptr;
    eng::Button* sale_entry_button = nullptr;
    eng::Button* pause_button = nullptr;
    LessonTeacher* portrait = nullptr;
    LessonHalo* highlight = nullptr;
    LessonPointer* panel_pointer = nullptr;
    double refresh_clock = 0.0;
    eng::Button* sale_highlight = nullptr;
    eng::Vec2 sale_view{0.0f};
    int refreshes = 0;

    void refresh();
    std::string instructions() const;
    std::string desktop_instructions() const;
    int departure_key() const;
    LessonSituation situation() const;
    // Scrolls the shop list one frame later so that the sale button is in view.
    void reveal_sale_control(eng::Button* button);
    float layer_scale() const;
    // A tall window's fishing view: the card stands high, under the gauges.
    bool tall_fishing() const;
    bool selling() const;
    // Screen rects of the shown panel and portrait (none while hidden).
    std::vector<eng::Rect2> screen_rects() const;
    void register_overlays();

    void process(double dt) override;

  private:
    void build();
    void hide_panel();
    // The chart or a page of the world's own is over the view.
    bool covered() const;
    void place(float scale);
    void aim_halo(eng::Control* target, float grow, float scale);
    // What the halo frames now: its caption keeps off the rest of that control's panel.
    eng::WeakRef<eng::Control> highlight_aim_;
    std::string key(int code) const;
    bool touch() const;
    FishingStudio* view() const;
    SeaTrade* trade() const;
    bool near_sale_shop() const;
    int sale_shop_index() const;
    World* world_ = nullptr;
    LessonHost* host_ = nullptr;
    Links links_;
    size_t pages_seen_ = 0;
};

}  // namespace game
