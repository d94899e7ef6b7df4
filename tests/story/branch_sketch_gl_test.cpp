// The five branch sketches drawn through the interface at 640×560 over the conversation
// panel's dark green: strokes and fills land where the sketch puts them. With
// LZ_SKETCH_CAPTURE_DIR set the picture is also kept there for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/render_target.h"
#include "engine/ui/all.h"
#include "shell/trade_art.h"
#include "story/branch_sketch.h"
#include "support/gl_context.h"

namespace game {
namespace {

using eng::Color;

double distance(const eng::Image& img, int x, int y, const Color& c) {
    const uint8_t* p = img.at(x, y);
    double dr = p[0] - c.r * 255, dg = p[1] - c.g * 255, db = p[2] - c.b * 255;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The closest pixel to `c` within one pixel of (x, y): thin strokes are antialiased across
// rows.
double nearest(const eng::Image& img, int x, int y, const Color& c) {
    double best = 1e9;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) best = std::min(best, distance(img, x + dx, y + dy, c));
    }
    return best;
}

struct Row {
    const char* person;
    const char* branch;
    bool tower_first;
    bool finished;
};

const Color PANEL = Color::hex("#0f211b");

// Five strips of 640×100, 110 px apart from y = 10, over the panel colour; empty without GL.
eng::Image render(const Row (&rows)[5], const std::string& name) {
    eng::App app{eng::CommandLine({"--window", "640x560"})};
    if (!app.init().empty() || !app.has_gl() || !eng::gl_available()) return {};
    app.tree().set_scene_now(std::make_unique<eng::Node>("Main"));
    eng::Ui* ui = eng::Ui::of(&app.tree());
    ui->set_viewport_size({640, 560});
    auto* layer = app.tree().current_scene()->add_child<eng::CanvasLayer>(1);
    auto* root = layer->add_child<eng::Control>("Panel");
    root->set_rect(eng::Rect2(0, 0, 640, 560));
    root->set_theme(TradeArt::theme());
    root->add_child<eng::ColorRect>(PANEL)->set_rect(eng::Rect2(0, 0, 640, 560));
    for (int i = 0; i < 5; ++i) {
        auto* s = root->add_child<BranchSketch>();
        s->person = rows[i].person;
        s->branch = rows[i].branch;
        if (rows[i].tower_first) s->facts["tower_first"] = true;
        s->finished = rows[i].finished;
        s->set_rect(eng::Rect2(0, 10.0f + 110.0f * float(i), 640, 100));
    }
    eng::RenderTarget target;
    target.resize(640, 560, eng::RenderTargetFormat{false, false, 0, false, false});
    EXPECT_TRUE(ui->render_subtree(root, target));
    eng::Image img = target.read();
    if (const char* dir = std::getenv("LZ_SKETCH_CAPTURE_DIR")) {
        eng::save_png(img, std::string(dir) + "/" + name + ".png");
    }
    return img;
}

constexpr int M = 320;
int y(int row, int local) {
    return 10 + 110 * row + local;
}

TEST(BranchSketchPicture, FiveStoriesDrawWhereTheSketchSays) {
    const Row rows[] = {{"lin", "", false, false},
                        {"copper", "C", false, false},
                        {"awi", "B", false, true},
                        {"post", "B", false, false},
                        {"mei", "C", true, false}};
    eng::Image img = render(rows, "branch_sketches");
    if (img.width == 0) LZ_NO_GL_CONTEXT();
    const Color panel = PANEL;
    ASSERT_EQ(img.width, 640);
    const BranchSketch ref;
    const int m = M;
    // Every strip's baseline (a 1 px line on a pixel edge, so spread over two rows at half
    // strength: it must stand clearly off the panel, in its own hue), and the panel between
    // strips left alone.
    const Color rule = Color::hex("#587565");
    const double full = distance(img, 600, y(0, 60), rule);
    for (int row = 0; row < 5; ++row) {
        EXPECT_LT(nearest(img, 200, y(row, 91), rule), full * 0.6) << row;
    }
    EXPECT_LT(distance(img, 600, y(0, 60), panel), 8.0);
    // Lin's bowl: the bottom of the lower half-circle in ink.
    EXPECT_LT(nearest(img, m + 69, y(0, 74), ref.ink), 40.0);
    // Copper's chair back in ink, branch C.
    EXPECT_LT(nearest(img, m - 65, y(1, 40), ref.ink), 40.0);
    // Awi's middle basket handle at the top of its arc.
    EXPECT_LT(nearest(img, m - 132 + 98 + 39, y(2, 16), Color::hex("#c27761")), 40.0);
    // Mei, branch C with the tower first: the left painting's tower foot (below where a window
    // fill would end) and the right painting's window fill left of where a tower would stand,
    // both in muted, with no ink patch on the window.
    int left = m - 112, right = m + 10;
    EXPECT_LT(distance(img, left + 56, y(4, 72), ref.muted), 30.0);
    EXPECT_LT(distance(img, right + 33, y(4, 50), ref.muted), 30.0);
    EXPECT_LT(distance(img, right + 67, y(4, 62), ref.muted), 30.0);
}

TEST(BranchSketchPicture, OtherBranchesMoveTheirPieces) {
    const Row rows[] = {{"lin", "B", false, false},
                        {"copper", "A", false, false},
                        {"post", "A", false, false},
                        {"mei", "B", false, false},
                        {"mei", "C", false, false}};
    eng::Image img = render(rows, "branch_sketches_other");
    if (img.width == 0) LZ_NO_GL_CONTEXT();
    const BranchSketch ref;
    // Lin's second pot: its lid in ink, where a single pot leaves the panel bare.
    EXPECT_LT(nearest(img, M + 34 + 60, y(0, 36), ref.ink), 40.0);
    EXPECT_LT(distance(img, M + 69, y(0, 74), PANEL), 12.0) << "no bowl beside two pots";
    // Copper's workbench top stands high.
    EXPECT_LT(nearest(img, M - 30, y(1, 33), ref.ink), 40.0);
    EXPECT_LT(distance(img, M - 30, y(1, 59), PANEL), 30.0);
    // Mei's single tower painting, then branch C without the order fact: window left, tower
    // right.
    EXPECT_LT(distance(img, M - 62 + 56, y(3, 72), ref.muted), 30.0);
    EXPECT_LT(distance(img, M - 112 + 33, y(4, 50), ref.muted), 30.0);
    EXPECT_LT(distance(img, M + 10 + 56, y(4, 72), ref.muted), 30.0);
    EXPECT_GT(distance(img, M - 112 + 56, y(4, 72), ref.muted), 30.0);
}

}  // namespace
}  // namespace game
