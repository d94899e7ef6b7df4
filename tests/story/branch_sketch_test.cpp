// The branch sketch drawn onto a recording pen: which shapes each story's branch puts where.
#include "story/branch_sketch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json_util.h"

namespace {

using eng::Color;
using eng::Rect2;
using eng::Vec2;
using game::BranchSketch;
using json = nlohmann::json;

// Stores each call in the list of its own kind and adds one letter to order. The lists keep the
// sequence within a kind only, so a test that cares whether a line came before a caption must look
// at order.
struct Pen : game::SketchPen {
    struct Line {
        Vec2 a, b;
        Color c;
        float w;
    };
    struct Caption {
        Vec2 at;
        std::string text;
        Color c;
    };
    struct Arc {
        Vec2 centre;
        float r, from, to;
        int segments;
    };
    struct Fill {
        std::vector<Vec2> pts;
        Color c;
    };
    std::vector<Line> lines;
    std::vector<Rect2> frames;
    std::vector<Color> borders;
    std::vector<Caption> captions;
    std::vector<Arc> arcs;
    std::vector<Fill> fills;
    std::vector<char> order;

    void line(Vec2 a, Vec2 b, const Color& c, float w) override {
        lines.push_back({a, b, c, w});
        order.push_back('l');
    }
    // frames and borders grow together, so borders[i] is the colour of frames[i]; the check on the
    // sign's border depends on that pairing.
    void frame(const Rect2& r, const Color& border) override {
        frames.push_back(r);
        borders.push_back(border);
        order.push_back('f');
    }
    void caption(Vec2 at, std::string_view text, const Color& c) override {
        captions.push_back({at, std::string(text), c});
        order.push_back('c');
    }
    // Colour and width are dropped here, so the tests can check where an arc sits and how far it
    // sweeps, but not how it looks.
    void arc(Vec2 centre, float r, float from, float to, int segments, const Color&,
             float) override {
        arcs.push_back({centre, r, from, to, segments});
        order.push_back('a');
    }
    void fill(const std::vector<Vec2>& pts, const Color& c) override {
        fills.push_back({pts, c});
        order.push_back('p');
    }

    // Starts at 1 to leave out the state caption, which comes first; the rest follow in drawing
    // order. With one caption or none the result is empty.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (size_t i = 1; i < captions.size(); ++i) out.push_back(captions[i].text);
        return out;
    }
};

constexpr float W = 600.0f;
constexpr float M = W / 2;

// Paints a new sketch straight onto a pen, with the width handed to paint rather than set on the
// control. With W = 600 the middle M is 300, so a frame expected at M - 62 has its left edge at x
// = 238.
Pen drawn(const char* person, const char* branch, json facts = json::object(),
          bool finished = false) {
    BranchSketch s;
    s.person = person;
    s.branch = branch;
    s.facts = std::move(facts);
    s.finished = finished;
    Pen pen;
    s.paint(pen, W);
    return pen;
}

using Texts = std::vector<std::string>;

TEST(BranchSketch, EverySketchStartsWithItsBaselineAndStateCaption) {
    for (const char* person : {"lin", "copper", "awi", "post", "mei"}) {
        for (const char* branch : {"", "A", "B", "C"}) {
            Pen p = drawn(person, branch);
            ASSERT_GE(p.order.size(), 2u);
            EXPECT_EQ(p.order[0], 'l');
            EXPECT_EQ(p.lines[0].a, Vec2(8, 91));
            EXPECT_EQ(p.lines[0].b, Vec2(W - 8, 91));
            EXPECT_EQ(p.order[1], 'c');
            EXPECT_EQ(p.captions[0].at, Vec2(14, 20));
            std::string_view caption = BranchSketch::state_caption(person, branch);
            EXPECT_EQ(p.captions[0].text, caption);
            size_t n = eng::json_util::text_length(caption);
            EXPECT_TRUE(n >= 4 && n <= 12) << person << branch << " caption " << caption;
        }
        EXPECT_NE(BranchSketch::state_caption(person, ""),
                  BranchSketch::state_caption(person, "A"));
    }
    BranchSketch s;
    EXPECT_EQ(s.get_minimum_size().y, 100.0f);
    EXPECT_EQ(s.mouse_filter(), eng::Control::MouseFilter::IGNORE);
}

TEST(BranchSketch, LinsPotsAndBowl) {
    Pen before = drawn("lin", "");
    EXPECT_EQ(before.frames.size(), 1u);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(before.texts(), (Texts{"汤", "酸汁"}));
    ASSERT_EQ(before.arcs.size(), 1u);
    EXPECT_EQ(before.arcs[0].centre, Vec2(M + 69, 57));
    EXPECT_EQ(before.arcs[0].from, 0.0f) << "the bowl is the lower half";
    EXPECT_EQ(before.arcs[0].segments, 20);

    Pen two = drawn("lin", "B");
    ASSERT_EQ(two.frames.size(), 2u);
    EXPECT_EQ(two.frames[0].position, Vec2(M - 64, 29));
    EXPECT_EQ(two.frames[1].position, Vec2(M + 34, 29));
    EXPECT_EQ(two.texts(), (Texts{"汤", "煎鱼"}));
    EXPECT_TRUE(two.arcs.empty());

    Pen greens = drawn("lin", "C");
    EXPECT_EQ(greens.frames.size(), 1u);
    EXPECT_EQ(greens.texts(), (Texts{"青菜"}));
    EXPECT_TRUE(greens.arcs.empty());
    EXPECT_EQ(drawn("lin", "A").arcs.size(), 1u);
}

TEST(BranchSketch, CoppersTableStandsHighOnlyAsAWorkbench) {
    Pen bench = drawn("copper", "A");
    // lines[0] is the baseline, so lines[1] is the first stroke of the sketch itself, here the
    // table top. y grows downwards: 33 stands 26 units higher than the tea table's 59.
    EXPECT_EQ(bench.lines[1].a.y, 33.0f);
    EXPECT_EQ(bench.frames[0].size, Vec2(53, 32));
    EXPECT_EQ(bench.texts(), (Texts{"工单"}));
    Pen tea = drawn("copper", "B");
    EXPECT_EQ(tea.lines[1].a.y, 59.0f);
    EXPECT_EQ(tea.frames[0].size, Vec2(90, 32));
    EXPECT_EQ(tea.texts(), (Texts{"茶盘"}));
    EXPECT_EQ(tea.frames.size(), 1u);
    Pen chair = drawn("copper", "C");
    ASSERT_EQ(chair.frames.size(), 2u) << "tea tray and footstool";
    EXPECT_EQ(chair.frames[1], Rect2(M - 125, 65, 40, 20));
    // Needs the chair back to be the last line drawn; a stroke added after it would be compared
    // instead.
    EXPECT_EQ(chair.lines.back().a, Vec2(M - 65, 20));
}

TEST(BranchSketch, AwisBasketsAreReturnedOnlyOnceFinished) {
    Pen open = drawn("awi", "A");
    EXPECT_EQ(open.frames.size(), 3u);
    EXPECT_EQ(open.arcs.size(), 3u);
    EXPECT_EQ(open.texts(), (Texts{"铺子", "老铜", "阿苇"}));
    Pen done = drawn("awi", "A", json::object(), true);
    EXPECT_EQ(done.texts(), (Texts{"铺子", "老铜", "阿苇", "已归还"}));
    EXPECT_EQ(done.captions.back().c, BranchSketch().muted);
}

TEST(BranchSketch, PostsSignShowsTheOldNameOnBranchB) {
    EXPECT_EQ(drawn("post", "A").texts(), (Texts{"铁锚港船具行 · 看现行店名"}));
    Pen both = drawn("post", "B");
    EXPECT_EQ(both.texts(), (Texts{"铁锚港船具行 · 看现行店名", "旧称：旧桥洞一带（片区）"}));
    EXPECT_EQ(both.borders[0], BranchSketch().ink);
}

// For each painting (by its frame's x), whether it shows the tower and whether the window
// view carries its patch.
struct Painting {
    float x;
    bool tower;
    bool patch;
    // Lets the tests compare whole vectors. x is compared exactly, which works because the
    // positions are small whole numbers.
    bool operator==(const Painting&) const = default;
};

// Takes every frame as one painting and recognises its contents by the first point of a fill,
// relative to the frame's left edge. For a frame at x = 238, a fill starting at (278, 74) is the
// tower and an ink one starting at (299, 57) is the patch. Starting a polygon at another corner
// would hide it from this check, and each fill needs at least one point.
std::vector<Painting> paintings(const Pen& p) {
    std::vector<Painting> out;
    BranchSketch s;
    for (const Rect2& f : p.frames) {
        float x = f.position.x;
        Painting q{x, false, false};
        for (const auto& fill : p.fills) {
            if (fill.pts[0] == Vec2(x + 40, 74)) q.tower = true;
            if (fill.pts[0] == Vec2(x + 61, 57) && fill.c == s.ink) q.patch = true;
        }
        out.push_back(q);
    }
    return out;
}

TEST(BranchSketch, MeisPaintingsInTheChosenOrder) {
    using P = std::vector<Painting>;
    EXPECT_EQ(paintings(drawn("mei", "")), (P{{M - 62, false, true}}));
    EXPECT_EQ(paintings(drawn("mei", "A")), (P{{M - 62, false, true}}));
    EXPECT_EQ(paintings(drawn("mei", "B")), (P{{M - 62, true, false}}));
    EXPECT_EQ(paintings(drawn("mei", "C")), (P{{M - 112, false, false}, {M + 10, true, false}}));
    // The nested braces become a JSON object with the one key tower_first. It swaps what the two
    // frames show, while the frames themselves stay at x = 188 and 310.
    EXPECT_EQ(paintings(drawn("mei", "C", {{"tower_first", true}})),
              (P{{M - 112, true, false}, {M + 10, false, false}}));
    // Only branch C reads the order.
    EXPECT_EQ(paintings(drawn("mei", "B", {{"tower_first", true}})), paintings(drawn("mei", "B")));
}

}  // namespace
