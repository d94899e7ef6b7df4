/*
 * Draws one of five small scenes, chosen by person and varied by branch, over a common baseline
 * and caption. All drawing goes through SketchPen, so paint holds the geometry and CanvasPen only
 * translates it into canvas calls. Heights are fixed to fit the 100-pixel strip, while horizontal
 * positions are measured from its middle. The scene is computed afresh from the public fields at
 * each paint, and setting those fields does not ask for a redraw, so they should be set before the
 * sketch is drawn.
 */
#include "story/branch_sketch.h"

#include <array>
#include <memory>
#include <numbers>

#include "data/record_checks.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/style_box.h"
#include "shell/trade_art.h"

namespace game {

namespace {

using eng::Color;
using eng::Rect2;
using eng::Vec2;

constexpr float PI = std::numbers::pi_v<float>;
const Color BASELINE = Color::hex("#587565");
const Color FRAME_FILL = Color::hex("#152d2580");
const Color HANDLE = Color::hex("#c27761");

// The position in by_branch matches the index worked out in state_caption, so the order of the
// four texts matters.
struct Captions {
    std::string_view person;
    std::array<std::string_view, 4> by_branch;  // none yet, A, B, C
};

constexpr Captions CAPTIONS[] = {
    {"lin", {"今晚的菜还没定", "一锅鱼汤配酸汁", "鱼汤和煎鱼两锅", "一锅清炒青菜"}},
    {"copper", {"还没想好怎么修", "垫高的工作台", "锯矮的茶桌", "茶桌配椅子脚凳"}},
    {"awi", {"篮子还在外头", "篮子都拿回铺子", "篮子都刷了桐油", "一只送给了老铜"}},
    {"post", {"信还没定怎么送", "照现行店名送", "新旧名都写上", "退回问清再送"}},
    {"mei", {"还没选定送哪幅", "送去一幅窗景", "送去一幅灯塔", "两幅小画并排"}},
};

// Lives only for one draw call, since it keeps a reference to the canvas and does not own it.
class CanvasPen : public SketchPen {
  public:
    CanvasPen(eng::Canvas& c, std::shared_ptr<eng::Font> font) : c_(c), font_(std::move(font)) {}
    void line(Vec2 a, Vec2 b, const Color& c, float width) override {
        c_.draw_line(a, b, c, width);
    }
    void frame(const Rect2& r, const Color& border) override {
        c_.draw_style_box(*TradeArt::swatch(FRAME_FILL, border, 4.0f), r);
    }
    void caption(Vec2 baseline, std::string_view text, const Color& c) override {
        // Without a font the captions are left out and the shapes are still drawn.
        if (font_) c_.draw_string(*font_, baseline, text, int(BranchSketch::FONT_SIZE), c);
    }
    void arc(Vec2 centre, float radius, float from, float to, int segments, const Color& c,
             float width) override {
        c_.draw_arc(centre, radius, from, to, segments, c, width);
    }
    void fill(const std::vector<Vec2>& points, const Color& c) override {
        // The single colour in the list serves the whole polygon.
        c_.draw_polygon(points, {c});
    }

  private:
    eng::Canvas& c_;
    std::shared_ptr<eng::Font> font_;
};

// Lists the corners around the edge, as a polygon needs; swapping two of them would make the
// outline cross itself.
std::vector<Vec2> box(float x, float y, float w, float h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

}  // namespace

BranchSketch::BranchSketch() : eng::Control("BranchSketch") {
    set_mouse_filter(MouseFilter::IGNORE);
}

std::string_view BranchSketch::state_caption(std::string_view person, std::string_view branch) {
    // Anything other than A, B or C counts as undecided and takes text 0. An unknown person gives
    // an empty caption.
    size_t i = branch == "A" ? 1 : branch == "B" ? 2 : branch == "C" ? 3 : 0;
    for (const Captions& c : CAPTIONS) {
        if (c.person == person) return c.by_branch[i];
    }
    return {};
}

void BranchSketch::paint(SketchPen& pen, float width) const {
    // The shapes reach up to 142 pixels from the middle (the right edge of Awi's third basket),
    // and nothing is scaled down, so a strip needs at least 284 pixels to hold them all.
    const float m = width * 0.5f;
    pen.line({8.0f, 91.0f}, {width - 8.0f, 91.0f}, BASELINE, 1.0f);
    pen.caption({14.0f, 20.0f}, state_caption(person, branch), ink);
    const bool a = branch == "A", b = branch == "B", c = branch == "C";

    if (person == "lin") {
        int pots = b ? 2 : 1;
        for (int i = 0; i < pots; ++i) {
            // In a 400-pixel strip m is 200, so the pots start at 136 and 234. With their 10-pixel
            // handles they cover 126 to 222 and 224 to 320, which leaves 2 pixels between them.
            float x = m - 64.0f + 98.0f * float(i);
            pen.frame(Rect2(x, 29.0f, 76.0f, 40.0f), muted);
            pen.line({x - 10.0f, 36.0f}, {x + 86.0f, 36.0f}, ink, 3.0f);
            pen.caption({x + 8.0f, 56.0f}, i == 1 ? "煎鱼" : c ? "青菜" : "汤", ink);
        }
        // The sauce bowl belongs to branch A and is also shown while nothing is decided; the arc
        // from 0 to pi is its lower half.
        if (branch.empty() || a) {
            pen.arc({m + 69.0f, 57.0f}, 17.0f, 0.0f, PI, 20, ink, 2.0f);
            pen.caption({m + 42.0f, 37.0f}, "酸汁", ink);
        }
    } else if (person == "copper") {
        // The legs always end at 85, so raising the top changes the table's height: 52 pixels for
        // branch A and 26 otherwise. An undecided branch is drawn like B.
        float top = a ? 33.0f : 59.0f;
        pen.line({m - 67.0f, top}, {m + 8.0f, top}, ink, 5.0f);
        for (float leg : {m - 58.0f, m}) pen.line({leg, top}, {leg, 85.0f}, muted, 4.0f);
        pen.frame(Rect2(m + 30.0f, 37.0f, a ? 53.0f : 90.0f, 32.0f), muted);
        pen.caption({m + 35.0f, 58.0f}, a ? "工单" : "茶盘", ink);
        // Branch C keeps the low table and adds the chair back and the footstool to its left.
        if (c) {
            pen.line({m - 65.0f, 20.0f}, {m - 65.0f, 59.0f}, ink, 4.0f);
            pen.frame(Rect2(m - 125.0f, 65.0f, 40.0f, 20.0f), muted);
        }
    } else if (person == "awi") {
        static constexpr std::string_view OWNERS[] = {"铺子", "老铜", "阿苇"};
        // The three baskets are the same for every branch; only the caption above and the finished
        // note below differ.
        for (int i = 0; i < 3; ++i) {
            float x = m - 132.0f + 98.0f * float(i);
            pen.frame(Rect2(x, 36.0f, 78.0f, 45.0f), muted);
            // From pi to 2 pi is the upper half of the circle, because y grows downwards, so this
            // arc forms the handle.
            pen.arc({x + 39.0f, 38.0f}, 22.0f, PI, 2.0f * PI, 16, HANDLE, 2.0f);
            pen.caption({x + 6.0f, 63.0f}, OWNERS[i], ink);
        }
        if (finished) pen.caption({m - 30.0f, 96.0f}, "已归还", muted);
    } else if (person == "post") {
        pen.frame(Rect2(m - 130.0f, 29.0f, 260.0f, 55.0f), ink);
        pen.caption({m - 115.0f, 51.0f}, "铁锚港船具行 · 看现行店名", ink);
        if (b) pen.caption({m - 115.0f, 73.0f}, "旧称：旧桥洞一带（片区）", muted);
    } else if (person == "mei") {
        bool tower_first = RecordChecks::is_true(RecordChecks::at(facts, "tower_first"));
        int paintings = c ? 2 : 1;
        for (int i = 0; i < paintings; ++i) {
            float x = paintings == 2 ? m - 112.0f + 122.0f * float(i) : m - 62.0f;
            pen.frame(Rect2(x, 27.0f, 108.0f, 57.0f), ink);
            // B shows the tower, while A and an undecided branch show the window. For C,
            // tower_first decides the order: if true, picture 0 is the tower and picture 1 the
            // window; if false, the comparison turns round and picture 1 is the tower.
            bool tower = b || (c && (i == 0) == tower_first);
            if (tower) {
                pen.fill({{x + 40.0f, 74.0f},
                          {x + 49.0f, 37.0f},
                          {x + 64.0f, 37.0f},
                          {x + 72.0f, 74.0f}},
                         muted);
                pen.line({x + 42.0f, 36.0f}, {x + 70.0f, 36.0f}, ink, 3.0f);
            } else {
                pen.line({x + 10.0f, 38.0f}, {x + 96.0f, 38.0f}, muted, 2.0f);
                pen.fill(box(x + 30.0f, 38.0f, 50.0f, 32.0f), muted);
                if (!c) pen.fill(box(x + 61.0f, 57.0f, 12.0f, 10.0f), ink);
            }
        }
    }
}

void BranchSketch::draw(eng::Canvas& canvas) {
    auto font = get_theme_font();
    // The theme's font is preferred, and the default one steps in so that captions still appear
    // without a theme font.
    if (!font) font = eng::Font::default_font();
    CanvasPen pen(canvas, font);
    paint(pen, size().x);
}

}  // namespace game
