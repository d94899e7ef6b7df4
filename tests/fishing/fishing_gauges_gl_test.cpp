// The fishing HUD's gauges drawn at 1280×720 over a sky-and-sea backdrop, in the states a
// player sees them: aiming, a bite, a dangerous fight, and the lesson's captions. Each picture
// is probed where the widget must have drawn; with LZ_GAUGES_CAPTURE_DIR set the pictures are
// also kept there for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/render_target.h"
#include "engine/ui/all.h"
#include "fishing/cast_gauges.h"
#include "fishing/fight_cues.h"
#include "fishing/fish_health_hud.h"
#include "fishing/fishing_session.h"
#include "shell/menu_art.h"
#include "support/gl_context.h"

namespace game {
namespace {

constexpr double DT = 1.0 / 60.0;

struct Rgb {
    int r, g, b;
};

Rgb at(const eng::Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2]};
}

// Pixels in the box whose colour is close to `c`.
int count_near(const eng::Image& img, eng::Rect2 box, const eng::Color& c, int tol = 40) {
    int n = 0;
    const int r = int(c.r * 255), g = int(c.g * 255), b = int(c.b * 255);
    for (int y = int(box.position.y); y < int(box.end().y); ++y)
        for (int x = int(box.position.x); x < int(box.end().x); ++x) {
            const Rgb p = at(img, x, y);
            if (std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol) ++n;
        }
    return n;
}

class GaugesGl : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<eng::App>(eng::CommandLine({"--window", "1280x720"}));
        if (!app_->init().empty() || !app_->has_gl() || !eng::gl_available()) {
            app_.reset();
            LZ_NO_GL_CONTEXT();
        }
        app_->tree().set_scene_now(std::make_unique<eng::Node>("Main"));
        ui_ = eng::Ui::of(&app_->tree());
        ui_->set_viewport_size({1280, 720});
        auto* layer = app_->tree().current_scene()->add_child<eng::CanvasLayer>(1);
        root_ = layer->add_child<eng::Control>("Hud");
        root_->set_rect(eng::Rect2(0, 0, 1280, 720));
        root_->set_theme(MenuArt::theme());
        root_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
        // A bright sky over a darker sea, as behind the real HUD.
        auto* sky = root_->add_child<eng::ColorRect>(eng::Color::hex("#a9c6cf"));
        sky->set_rect(eng::Rect2(0, 0, 1280, 400));
        auto* sea = root_->add_child<eng::ColorRect>(eng::Color::hex("#2d5b68"));
        sea->set_rect(eng::Rect2(0, 400, 1280, 320));

        depth_ = root_->add_child<CastDepthHud>();
        depth_->session = &s_;
        distance_ = root_->add_child<CastDistanceHud>();
        bite_ = root_->add_child<BiteCue>();
        auto* column = root_->add_child<eng::VBoxContainer>("CombatHud");
        column->set_anchor(eng::SIDE_LEFT, 0.5f);
        column->set_anchor(eng::SIDE_RIGHT, 0.5f);
        column->set_offset(eng::SIDE_LEFT, -140.0f);
        column->set_offset(eng::SIDE_RIGHT, 140.0f);
        column->set_offset(eng::SIDE_TOP, 26.0f);
        health_ = column->add_child<FishHealthHud>();
        cues_ = root_->add_child<FightCues>();
        cues_->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
        target_.resize(1280, 720, eng::RenderTargetFormat{false, false, 0, false, false});
    }

    // Feeds every widget as the view would for a step and a frame.
    void feed(double float_distance = 0.0) {
        bite_->update_state(s_, DT);
        health_->update_state(s_, DT);
        cues_->update_state(s_);
        cues_->advance(DT);
        depth_->refresh();
        distance_->advance(s_, float_distance, DT);
    }

    eng::Image render(const std::string& name) {
        EXPECT_TRUE(ui_->render_subtree(root_, target_));
        eng::Image img = target_.read();
        if (const char* dir = std::getenv("LZ_GAUGES_CAPTURE_DIR"))
            eng::save_png(img, std::string(dir) + "/" + name + ".png");
        return img;
    }

    void fight(double stamina) {
        s_.change(Phase::HOOK);
        health_->reset();
        feed();
        s_.change(Phase::FIGHT);
        s_.cast_distance = 38.0;
        s_.distance = 31.0;
        s_.gear = 1;
        s_.tension = 0.45;
        s_.stamina = 1.0;
        feed(31.0);
        // A run of losses so that the trail and a damage number show.
        for (int i = 0; i < 40; ++i) {
            s_.fight_time += DT;
            s_.stamina -= (1.0 - stamina) / 40.0;
            feed(31.0);
        }
    }

    std::unique_ptr<eng::App> app_;
    eng::Ui* ui_ = nullptr;
    eng::Control* root_ = nullptr;
    FishingSession s_{21};
    CastDepthHud* depth_ = nullptr;
    CastDistanceHud* distance_ = nullptr;
    BiteCue* bite_ = nullptr;
    FishHealthHud* health_ = nullptr;
    FightCues* cues_ = nullptr;
    eng::RenderTarget target_;
};

TEST_F(GaugesGl, AimingShowsTheDepthButtonsAndTheLineLength) {
    s_.power = 0.6;
    feed();
    eng::Image img = render("aiming");
    // Depth readout: box at x 1020..1254, y 113..167; its buttons and texts are drawn.
    EXPECT_TRUE(depth_->shallower->is_visible());
    EXPECT_GT(count_near(img, {1040, 120, 110, 40}, eng::Color::hex("#e3f4e8"), 30), 40);
    EXPECT_GT(count_near(img, {1040, 150, 110, 14}, eng::Color::hex("#f0c878"), 40), 20);
    // Distance gauge: text and the gold track under it at y ≈ 162.
    EXPECT_GT(count_near(img, {560, 132, 160, 22}, eng::Color::hex(CastDistanceHud::GOLD), 30), 30);
    EXPECT_GT(count_near(img, {590, 160, 50, 4}, eng::Color::hex(CastDistanceHud::GOLD), 30), 20);
}

TEST_F(GaugesGl, BiteAlertWithItsCountdown) {
    s_.change(Phase::WAIT);
    s_.distance = 17.0;
    feed();
    s_.change(Phase::BITE);
    feed();
    for (int i = 0; i < 40; ++i) {
        s_.tick(DT);
        feed();
    }
    ASSERT_EQ(s_.phase, Phase::BITE);
    eng::Image img = render("bite");
    // Emblem centred at (640, 180 + 39); the ring's top is gold, its unspent end is not.
    const eng::Color gold = eng::Color::hex(BiteCue::GOLD);
    const float k = float(bite_->emblem_scale());
    EXPECT_GT(count_near(img, {636, 219 - 42 * k - 3, 8, 6}, gold), 3);
    EXPECT_EQ(count_near(img, {590, 219 - 31 * k - 6, 10, 12}, gold, 20), 0)
        << "past the spent part of the ring, on the upper left";
    // The fish inside the diamond and the caption below.
    EXPECT_GT(count_near(img, {625, 215, 30, 14}, gold), 60);
    EXPECT_GT(count_near(img, {580, 262, 120, 40}, eng::Color::hex(BiteCue::CAPTION_COLOR), 40), 60);
}

TEST_F(GaugesGl, FightInDangerGlowsAtTheEdges) {
    fight(0.55);
    s_.tension = 0.92;
    s_.slack_escape_distance = 11.0;
    s_.direction_hint = -1.0;
    feed(31.0);
    cues_->timer = 0.157;  // the pulse at its brightest
    eng::Image img = render("fight_danger");
    EXPECT_TRUE(cues_->is_visible());
    // The danger strips on both edges, 28 %..68 % of the height.
    const Rgb left = at(img, 2, 360), right = at(img, 1277, 360), above = at(img, 2, 150);
    EXPECT_GT(left.r - above.r, 20);
    EXPECT_GT(right.r - at(img, 1277, 150).r, 20);
    // The stamina panel: red stamina up to 55 %, the amber trail after it.
    const float bar_y = 26.0f + float(health_->heading->size().y) + 5.0f + 3.0f;
    const Rgb red = at(img, 500 + 40, int(bar_y)), amber = at(img, 500 + 170, int(bar_y));
    EXPECT_GT(red.r, 180);
    EXPECT_LT(red.g, 110);
    EXPECT_GT(amber.g, 120);
    // Outside the lesson: the long-escape line in the warning colour under the bars.
    EXPECT_EQ(health_->hint->text(), "外跑 11.0 / 15 m");
    EXPECT_GT(count_near(img, {560, int(bar_y) + 6.0f, 160, 24}, eng::Color::hex(FishHealthHud::WARNING), 30),
              30);
    // The ring at 44 % of the height with its arrow.
    EXPECT_GT(count_near(img, {600, 290, 80, 54}, eng::Color::hex(FightCues::WAITING), 40), 80);
}

TEST_F(GaugesGl, LessonCaptionsUnderTheRing) {
    health_->tutorial = true;
    cues_->tutorial = true;
    fight(0.7);
    s_.direction_hint = 1.0;
    s_.direction_match = 0.8;
    s_.move = Move::RUN;
    for (int i = 0; i < 20; ++i) {
        s_.fight_time += DT;
        feed(31.0);
    }
    eng::Image img = render("lesson");
    const float cy = 720.0f * 0.44f;
    const eng::Color green = eng::Color::hex(FightCues::FOLLOW);
    EXPECT_EQ(cues_->caption_text(), "✓ 跟竿成功 · 按住 D");
    EXPECT_GT(count_near(img, {520, cy + 44, 240, 28}, green, 40), 80) << "caption in green";
    EXPECT_GT(count_near(img, {520, cy + 88, 240, 20}, eng::Color::hex(FightCues::REEL), 40), 40);
    EXPECT_GT(count_near(img, {480, cy + 112, 320, 16}, eng::Color::hex("#d5dbd6"), 40), 30);
    EXPECT_GT(count_near(img, {520, cy - 64, 240, 22}, eng::Color::hex(FightCues::WARNING_CAPTION), 40), 40)
        << "the run warning above the ring";
    // The panel's lesson lines: the advice and the tension line.
    EXPECT_TRUE(health_->tension_damage->is_visible());
    EXPECT_EQ(health_->hint->text(), "跟竿成功");
    // The guidance frame holds all three caption lines.
    const eng::Rect2 r = cues_->guidance_rect();
    EXPECT_NEAR(r.end().y, cy + 128.0f, 1e-3);
}

TEST_F(GaugesGl, TouchLessonShowsOnlyTheWarning) {
    cues_->touch = true;
    cues_->tutorial = true;
    fight(0.8);
    s_.direction_hint = -1.0;
    s_.move_windup = 0.4;
    s_.move = Move::DIVE;
    feed(31.0);
    eng::Image img = render("lesson_touch");
    const float cy = 720.0f * 0.61f;
    EXPECT_GT(count_near(img, {520, cy - 64, 240, 22}, eng::Color::hex(FightCues::WARNING_CAPTION), 40), 40);
    EXPECT_EQ(count_near(img, {520, cy + 88, 240, 40}, eng::Color::hex(FightCues::REEL), 40), 0);
    // The warning over the ring, no captions under it.
    EXPECT_NEAR(cues_->guidance_rect().size.y, 112.0f, 1e-3);
}

}  // namespace
}  // namespace game
