#pragma once
// The diary's photo corner: under a page's text either the kept photo as a small clipped print
// or, when the page's photo may be taken and none is kept, the invitation "一起合照". Either
// opens the overlay over the whole page: the kept photo enlarged with "重新合照", or the live
// stage with three poses and the shutter. A kept photo flashes and pops into the page.
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/texture.h"
#include "engine/ui/geometry.h"
#include "story/photo_host.h"

namespace eng {
class BaseButton;
class Button;
class ColorRect;
class Control;
class Label;
class TextureRect;
}  // namespace eng

namespace game {

class DiaryPhotoStage;

class DiaryPhotoUi : public eng::Node {
  public:
    // Frames the shutter waits for the stage to be drawn before it reads what there is.
    static constexpr int UNDRAWN_TICKS = 3;
    static constexpr const char* KEPT_STATUS = "获得纪念：合照 · 已夹进日记";
    static constexpr const char* KEPT_EVENT = "获得纪念：合照 · 已夹进爷爷的日记";
    static constexpr const char* UNSAVED_STATUS = "获得纪念：合照 · 已夹进日记（航海日志未能保存）";

    DiaryPhotoUi();
    ~DiaryPhotoUi() override;

    void setup(PhotoHost& host);
    void layout();
    void open(const std::string& id, bool retake = false);
    void close();
    void select_pose(int index);
    void take();

    // The pieces a card is made of.
    struct Card {
        eng::Button* button = nullptr;
        eng::TextureRect* photo = nullptr;
        eng::Label* caption = nullptr;
    };
    static Card make_card(eng::Control& parent, bool takes_input);
    // The enlarged card's size for a page of this logical height, shrunk (keeping its shape)
    // to fit a page narrower than it.
    static eng::Vec2 enlarged_size(float logical_height, float page_width = 1e9f);
    // The slot's height and the card's size for a page area of this height and width.
    struct Corner {
        float slot_height;
        eng::Vec2 card;
    };
    static Corner corner(float area_height, float area_width);

    Card card;
    eng::Button* invitation = nullptr;
    eng::Control* overlay = nullptr;
    DiaryPhotoStage* view = nullptr;
    eng::Button* shutter = nullptr;
    std::vector<eng::Button*> pose_buttons;
    eng::ColorRect* flash = nullptr;
    std::string current_key;
    std::string pending_key;
    std::vector<std::string> people;
    std::string expected_image;
    bool busy = false;
    uint64_t generation = 0;
    // How many photos the shutter has stored, for the scripted runs.
    int kept_count = 0;

    void process(double dt) override;

  private:
    void capture(uint64_t ticket);
    void finish_kept();
    void set_controls_enabled(bool on);
    PhotoHost* host_ = nullptr;
    size_t fingerprint_ = 0;
    // The shutter's wait: the frame count it saw, and frames of process since.
    bool waiting_ = false;
    uint64_t wait_ticket_ = 0;
    uint64_t wait_frames_ = 0;
    int wait_ticks_ = 0;
    // The flash and the pop-in, run by process (the world holds still under the diary).
    double kept_clock_ = -1.0;
    double pop_clock_ = -1.0;
    int reveal_frames_ = -1;
};

}  // namespace game
