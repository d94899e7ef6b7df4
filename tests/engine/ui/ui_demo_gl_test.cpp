// The interface gallery drawn offscreen at 1280×720 and checked by measurable properties;
// where things are comes from the same gallery laid out headless.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/demos.h"
#include "engine/core/scene_tree.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/ui/all.h"
#include "engine/ui/gallery.h"
#include "support/gl_context.h"
#include "support/offscreen_picture.h"

namespace eng {
namespace {

constexpr int W = 1280, H = 720;

struct Rgb {
    double r = 0, g = 0, b = 0;
    double dist(const Color& c) const {
        double dr = r - c.r * 255, dg = g - c.g * 255, db = b - c.b * 255;
        return std::sqrt(dr * dr + dg * dg + db * db);
    }
};

Rgb mean_at(const Image& img, Vec2 p, int r = 2) {
    return test_support::block_mean<Rgb>(img, int(p.x), int(p.y), r);
}

class UiDemoPicture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        path_ = test_support::picture_path("ui_demo_test.png");
        {
            std::vector<std::string> args = {"--window", "1280x720"};
            for (auto& a : test_support::capture_switches(path_, 8)) args.push_back(a);
            App app{CommandLine(args)};
            if (!app.init().empty() || !app.has_gl() || !gl_available()) return;
            status_ = run_ui_demo(app);
        }
        picture_ = test_support::load_picture(path_);
        // The same gallery, laid out headless, tells where everything is.
        tree_ = std::make_unique<SceneTree>(true);
        tree_->set_scene_now(build_ui_gallery(true));
        Ui* ui = Ui::of(tree_.get());
        ui->set_viewport_size(Vec2(W, H));
        for (int i = 0; i < 3; ++i) ui->layout();
    }
    static void TearDownTestSuite() { tree_.reset(); }

    void SetUp() override {
        if (status_ == -1) LZ_NO_GL_CONTEXT();
        ASSERT_EQ(status_, 0);
        ASSERT_EQ(picture_.width, W);
        ASSERT_EQ(picture_.height, H);
    }
    static Control* find(const char* name) {
        return dynamic_cast<Control*>(tree_->current_scene()->find_child(name));
    }
    static Rect2 rect_of(const char* name) {
        Control* c = find(name);
        return c ? c->global_rect() : Rect2();
    }

    static inline std::string path_;
    static inline int status_ = -1;
    static inline Image picture_;
    static inline std::unique_ptr<SceneTree> tree_;
};

TEST_F(UiDemoPicture, BackgroundAndSwatchesShowTheirColours) {
    EXPECT_LT(mean_at(picture_, Vec2(6, 6)).dist(gallery::BACKGROUND), 6.0);
    for (int i = 0; i < 6; ++i) {
        std::string name = "Swatch" + std::to_string(i);
        Rect2 r = rect_of(name.c_str());
        ASSERT_TRUE(r.has_area()) << name;
        EXPECT_LT(mean_at(picture_, r.center()).dist(gallery::SWATCHES[i]), 6.0) << name;
    }
}

TEST_F(UiDemoPicture, ButtonsDrawTheirStyleBoxesAndText) {
    Rect2 r = rect_of("StartButton");
    ASSERT_TRUE(r.has_area());
    // Inside the border, left of the text: the normal box fill.
    EXPECT_LT(mean_at(picture_, Vec2(r.position.x + 5, r.center().y), 1).dist(gallery::BUTTON_FILL),
              8.0);
    // The border (#63756b) on the left edge.
    EXPECT_LT(
        mean_at(picture_, Vec2(r.position.x + 0.5f, r.center().y), 0).dist(Color::hex("#63756b")),
        30.0);
    // Text: light pixels in the middle of the button.
    int light = 0;
    for (int y = int(r.position.y); y < int(r.end().y); ++y) {
        for (int x = int(r.position.x); x < int(r.end().x); ++x) {
            const uint8_t* p = picture_.at(x, y);
            if (p[0] > 180 && p[1] > 180 && p[2] > 160) ++light;
        }
    }
    EXPECT_GT(light, 40);
    // The disabled one is darker.
    Rect2 sold = rect_of("SoldOut");
    EXPECT_LT(mean_at(picture_, Vec2(sold.position.x + 5, sold.center().y), 1)
                  .dist(Color::hex("#2e3432")),
              8.0);
}

TEST_F(UiDemoPicture, TitleTextIsDrawnWithOutline) {
    Rect2 r = rect_of("Title");
    ASSERT_TRUE(r.has_area());
    int light = 0, dark = 0;
    for (int y = int(r.position.y); y < int(r.end().y); ++y) {
        for (int x = int(r.position.x); x < int(r.end().x); ++x) {
            const uint8_t* p = picture_.at(x, y);
            if (p[0] > 200 && p[1] > 200) ++light;
            if (p[0] < 20 && p[1] < 30 && p[2] < 30) ++dark;  // the outline colour
        }
    }
    EXPECT_GT(light, 300);
    EXPECT_GT(dark, 200);
}

TEST_F(UiDemoPicture, CustomDrawingAndClippedScrollList) {
    Rect2 d = rect_of("Drawing");
    ASSERT_TRUE(d.has_area());
    EXPECT_LT(mean_at(picture_, d.position + Vec2(40, 55)).dist(gallery::DRAW_CIRCLE), 8.0);
    // Per-vertex colours: near each corner of the triangle its own colour leads.
    Rgb red = mean_at(picture_, d.position + Vec2(105, 93), 1);
    Rgb blue = mean_at(picture_, d.position + Vec2(120, 70), 1);
    EXPECT_GT(red.r, red.g + 60);
    EXPECT_GT(blue.b, blue.r + 60);
    // The list is taller than its view and clipped: the panel just below it is untouched.
    Rect2 s = rect_of("ScrollList");
    ASSERT_TRUE(s.has_area());
    auto* list = find("List");
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->size().y, s.size.y);
    EXPECT_LT(mean_at(picture_, Vec2(s.end().x - 30, s.end().y + 3), 1).dist(Color::hex("#1f2e2b")),
              8.0);
    // The bar handle (#69765e) shows at the top of the bar.
    auto* sc = dynamic_cast<ScrollContainer*>(find("ScrollList"));
    Rect2 g = sc->v_scroll_bar()->grabber_rect();
    Vec2 gp = sc->v_scroll_bar()->global_rect().position + g.center();
    EXPECT_LT(mean_at(picture_, gp, 1).dist(Color::hex("#69765e")), 10.0);
}

TEST_F(UiDemoPicture, DialogSitsOnTop) {
    auto* dlg = dynamic_cast<AcceptDialog*>(find("Dialog"));
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->is_open());
    Rect2 r = dlg->global_rect();
    // Inside its frame, away from the text: the dialog panel, not what lies under it.
    Vec2 probe(r.position.x + 6, r.center().y);
    EXPECT_LT(mean_at(picture_, probe, 1).dist(Color::hex("#2a2f34")), 8.0);
    Rect2 ok = dlg->ok_button()->global_rect();
    EXPECT_LT(
        mean_at(picture_, Vec2(ok.position.x + 5, ok.center().y), 1).dist(gallery::BUTTON_FILL),
        8.0);
}

TEST(UiDemoCapture, UnwritablePathFailsTheRun) {
    // The run still quits at the capture frame, but reports the failed save.
    std::vector<std::string> args = {"--window", "320x240"};
    for (auto& a : test_support::capture_switches("/nonexistent-dir/sub/ui.png", 2))
        args.push_back(a);
    App app{CommandLine(args)};
    if (!app.init().empty() || !app.has_gl() || !gl_available()) LZ_NO_GL_CONTEXT();
    app.set_frame_limit(50);
    EXPECT_EQ(run_ui_demo(app), 1);
    EXPECT_LT(app.frames_run(), 50u);
}

}  // namespace
}  // namespace eng
