#pragma once
// The fight's coaching overlay: the side ring and arrow, the follow flash, the danger glow at
// the screen edges, floating stamina numbers and, in the lesson, key captions.
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace game {

class FishingSession;

class FightCues : public eng::Control {
  public:
    static constexpr double FOLLOW_MATCH = 0.35;
    static constexpr double CONFIRM_COOLDOWN = 0.45;
    static constexpr double DAMAGE_GAP = 0.45;  // fight seconds between two numbers
    static constexpr double DAMAGE_MIN = 0.1;   // percentage points worth a number
    static constexpr const char* FOLLOW = "#9ff5c2";
    static constexpr const char* WAITING = "#ffe29a";
    static constexpr const char* DANGER = "#ff916d";
    static constexpr const char* DAMAGE = "#a4f9c2";
    static constexpr const char* WARNING_CAPTION = "#ffbd88";
    static constexpr const char* RELEASE = "#ffab91";
    static constexpr const char* REEL = "#fff1c5";

    FightCues();
    void update_state(const FishingSession& session);
    // On screen, what the cue draws: the lesson's warning above the ring, the ring, and the key
    // captions under it on a keyboard. A halo frames this; nothing else may stand on it.
    eng::Rect2 guidance_rect() const;
    // The same where the cue would stand unmoved, and its move to a screen rect of that size
    // (the overlay placement keeps it clear of the HUD's panels).
    eng::Rect2 wanted_rect() const;
    void stand_at(const eng::Rect2& screen_rect);
    eng::Signal<> follow_confirmed;
    bool tutorial = false;
    double focus_weight = 0.0;

    // Ring at 61 % of the height and no captions; taken from the touch controls when the
    // overlay enters the tree, or set before that.
    bool touch = false;

    bool fighting = false;
    double direction = 0.0;
    bool matched = false;
    double timer = 0.0;
    double flash = 0.0;
    double success_flash = 0.0;
    double confirm_cooldown = 0.0;
    double hold_time = 0.0;
    std::string key_label = "D";
    std::string reel_key = "Space";
    bool release_reel = false;
    std::string warning;
    bool danger = false;
    double last_health = 1.0;
    double damage_batch = 0.0;
    double damage_clock = 0.0;
    std::string damage_text;
    double damage_flash = 0.0;

    // The frame part: cooldown (always), fades, timer and hold time (while shown).
    void advance(double delta);
    // The ring's centre in the overlay's own pixels, where it was put.
    eng::Vec2 ring_center() const;
    // The three lesson lines under the ring as they would be drawn now.
    std::string caption_text() const;
    std::string reel_text() const;
    std::string hold_text() const;

    void process(double delta) override { advance(delta); }
    void draw(eng::Canvas& canvas) override;
    void enter_tree() override;

  private:
    eng::Vec2 natural_center() const;
    eng::Rect2 local_rect(eng::Vec2 centre) const;
    eng::Vec2 shift_{0.0f};  // from its natural place, in its own pixels
};

}  // namespace game
