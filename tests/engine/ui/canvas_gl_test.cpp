// Drawing through GL: subtrees into render targets, clipping, modulation, box styles,
// nine-patches, text and shader materials, read back and probed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/all.h"
#include "support/gl_context.h"
#include "support/offscreen_picture.h"

namespace eng {
namespace {

struct Px {
    int r, g, b, a;
};

Px px(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

bool near(Px p, int r, int g, int b, int tol = 12) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

class CanvasGl : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<App>(CommandLine({"--window", "256x256"}));
        if (!app_->init().empty() || !app_->has_gl() || !gl_available()) {
            app_.reset();
            LZ_NO_GL_CONTEXT();
        }
        app_->tree().set_scene_now(std::make_unique<Node>("Main"));
        ui_ = Ui::of(&app_->tree());
        ui_->set_viewport_size(Vec2(256, 256));
        layer_ = app_->tree().current_scene()->add_child<CanvasLayer>(1);
        root_ = layer_->add_child<Control>("Root");
        root_->set_rect(Rect2(0, 0, 128, 128));
        target_.resize(128, 128, RenderTargetFormat{false, false, 0, false, false});
    }
    Image render() {
        EXPECT_TRUE(ui_->render_subtree(root_, target_));
        return target_.read();
    }

    std::unique_ptr<App> app_;
    Ui* ui_ = nullptr;
    CanvasLayer* layer_ = nullptr;
    Control* root_ = nullptr;
    RenderTarget target_;
};

TEST_F(CanvasGl, SubtreeWithModulateAndClip) {
    auto* red = root_->add_child<ColorRect>(Color(1, 0, 0, 1));
    red->set_rect(Rect2(0, 0, 64, 64));
    auto* half = root_->add_child<Control>();
    half->set_rect(Rect2(64, 0, 64, 64));
    half->set_modulate(Color(1, 1, 1, 0.5f));
    half->add_child<ColorRect>(Color(0, 0, 1, 1))->set_rect(Rect2(0, 0, 64, 64));
    auto* clipper = root_->add_child<Control>();
    clipper->set_rect(Rect2(0, 64, 32, 64));
    clipper->set_clip_contents(true);
    clipper->add_child<ColorRect>(Color(0, 1, 0, 1))->set_rect(Rect2(0, 0, 100, 64));
    Image img = render();
    ASSERT_EQ(img.width, 128);
    EXPECT_TRUE(near(px(img, 32, 32), 255, 0, 0));
    EXPECT_EQ(px(img, 32, 32).a, 255);
    Px blue = px(img, 96, 32);
    EXPECT_TRUE(near(blue, 0, 0, 255, 130));
    EXPECT_NEAR(blue.a, 128, 12);  // half transparent over nothing
    EXPECT_TRUE(near(px(img, 16, 96), 0, 255, 0));
    EXPECT_EQ(px(img, 80, 96).a, 0);  // clipped away
}

TEST_F(CanvasGl, FlatBoxBorderCornersAndShadow) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = Color(0, 1, 0, 1);
    box->border_color = Color(1, 1, 1, 1);
    box->set_border_width_all(4);
    box->set_corner_radius_all(16);
    auto* panel = root_->add_child<Panel>();
    panel->add_theme_stylebox_override("panel", box);
    panel->set_rect(Rect2(8, 8, 112, 112));
    Image img = render();
    EXPECT_TRUE(near(px(img, 64, 64), 0, 255, 0));
    EXPECT_TRUE(near(px(img, 10, 64), 255, 255, 255));   // left border
    EXPECT_TRUE(near(px(img, 64, 117), 255, 255, 255));  // bottom border
    EXPECT_LT(px(img, 9, 9).a, 40);                      // outside the round corner
    EXPECT_EQ(px(img, 2, 64).a, 0);                      // outside the box
}

// A see-through ring and an arc keep one alpha all the way round: no darker joints where
// segments overlap, no gaps where they miss, and nothing beyond the stroke's width.
TEST_F(CanvasGl, SeeThroughStrokesKeepOneAlphaAlongTheCurve) {
    const float radius = 40.0f, width = 4.0f;
    root_->draw_signal.connect(root_, [&](Canvas& cv) {
        std::vector<Vec2> ring;
        for (int i = 0; i < 40; ++i) {
            const float a = 6.2831853f * float(i) / 40.0f;
            ring.push_back(Vec2(64.0f, 64.0f) + Vec2(std::cos(a), std::sin(a)) * radius);
        }
        cv.draw_stroke(ring, Color(1, 1, 1, 0.5f), width, true);
        cv.draw_arc(Vec2(64, 64), radius - 16.0f, 0.0f, 3.1415926f, 12, Color(1, 1, 1, 0.5f), width);
    });
    Image img = render();
    for (float r : {radius, radius - 16.0f}) {
        int lo = 255, hi = 0;
        const int steps = r == radius ? 180 : 90;  // the arc is a half circle
        for (int i = 0; i < steps; ++i) {
            const float a = 6.2831853f * float(i) / 180.0f + 0.01f;
            const int x = int(std::lround(64.0f + std::cos(a) * r)), y = int(std::lround(64.0f + std::sin(a) * r));
            // The brightest pixel across the stroke at this angle.
            int best = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) best = std::max(best, px(img, x + dx, y + dy).a);
            lo = std::min(lo, best);
            hi = std::max(hi, best);
        }
        EXPECT_NEAR(lo, 128, 14) << "radius " << r;
        EXPECT_NEAR(hi, 128, 14) << "radius " << r;
    }
    EXPECT_EQ(px(img, 64 + int(radius + width), 64).a, 0);
    EXPECT_EQ(px(img, 64, 64).a, 0);
}

TEST_F(CanvasGl, NinePatchKeepsCornersAndStretchesTheMiddle) {
    // 3x3: red frame, green centre.
    std::vector<uint8_t> rgba(3 * 3 * 4);
    for (int i = 0; i < 9; ++i) {
        bool centre = i == 4;
        rgba[i * 4 + 0] = centre ? 0 : 255;
        rgba[i * 4 + 1] = centre ? 255 : 0;
        rgba[i * 4 + 2] = 0;
        rgba[i * 4 + 3] = 255;
    }
    auto tex = make_texture(3, 3, rgba.data(), TextureOptions{false, false, false});
    auto nine = std::make_shared<StyleBoxTexture>();
    nine->texture = tex;
    nine->set_texture_margin_all(1);
    auto* panel = root_->add_child<Panel>();
    panel->add_theme_stylebox_override("panel", nine);
    panel->set_rect(Rect2(0, 0, 128, 128));
    EXPECT_EQ(nine->minimum_size(), Vec2(2, 2));
    Image img = render();
    EXPECT_TRUE(near(px(img, 64, 64), 0, 255, 0));
    EXPECT_TRUE(near(px(img, 0, 0), 255, 0, 0));
    EXPECT_TRUE(near(px(img, 127, 64), 255, 0, 0));
    EXPECT_TRUE(near(px(img, 2, 64), 0, 255, 0));  // the edge strip is only a pixel wide
}

TEST_F(CanvasGl, NinePatchMiddleCanTile) {
    // 4x1 picture: red, green, blue, red; margins of one pixel left and right.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255};
    auto tex = make_texture(4, 1, rgba, TextureOptions{false, false, false});
    auto nine = std::make_shared<StyleBoxTexture>();
    nine->texture = tex;
    nine->texture_margin[SIDE_LEFT] = 1;
    nine->texture_margin[SIDE_RIGHT] = 1;
    nine->stretch_h = StyleBoxTexture::AxisStretch::TILE;
    auto* panel = root_->add_child<Panel>();
    panel->add_theme_stylebox_override("panel", nine);
    panel->set_rect(Rect2(0, 0, 11, 4));
    Image img = render();
    // The middle (green, blue) repeats at its natural size across the 9 px between.
    EXPECT_TRUE(near(px(img, 0, 1), 255, 0, 0));
    EXPECT_TRUE(near(px(img, 1, 1), 0, 255, 0));
    EXPECT_TRUE(near(px(img, 2, 1), 0, 0, 255));
    EXPECT_TRUE(near(px(img, 3, 1), 0, 255, 0));
    EXPECT_TRUE(near(px(img, 8, 1), 0, 0, 255));
    EXPECT_TRUE(near(px(img, 9, 1), 0, 255, 0));  // the cut last tile
    EXPECT_TRUE(near(px(img, 10, 1), 255, 0, 0));
}

struct Ink {
    int solid = 0;  // alpha > 200
    int edge = 0;   // alpha 30..200
};

Ink ink_of(const Image& img) {
    Ink k;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            int a = px(img, x, y).a;
            if (a > 200) {
                ++k.solid;
            } else if (a >= 30) {
                ++k.edge;
            }
        }
    }
    return k;
}

TEST_F(CanvasGl, TextIsDrawnFromTheAtlasOnTheFirstFrame) {
    auto* label = root_->add_child<Label>("鱼舟");
    label->set_font_size(40);
    label->set_font_color(Color(1, 1, 1, 1));
    label->set_position(Vec2(4, 4));
    Image img = render();  // a fresh canvas: the atlas texture does not exist before this
    // The glyph boxes, for comparison: drawn text covers only part of them.
    auto font = Font::default_font();
    float box_area = 0.0f;
    for (const ShapedGlyph& g : font->shape("鱼舟", 40).glyphs) {
        GlyphBitmap b = Font::rasterize(g.face, g.glyph, 40);
        box_area += static_cast<float>(b.width * b.height);
    }
    Ink ink = ink_of(img);
    EXPECT_GT(ink.solid, 300);
    EXPECT_LT(static_cast<float>(ink.solid + ink.edge), box_area * 0.75f);
    EXPECT_GT(ui_->canvas()->atlas().glyph_count(), 1u);
}

// A label whose text, place, colour and theme are as they were is drawn from what it drew the
// frame before; any of them changed, it is drawn anew, and the picture follows.
TEST_F(CanvasGl, AnUnchangedLabelIsDrawnFromItsKeptBatches) {
    auto* label = root_->add_child<Label>("鱼舟");
    label->set_font_size(30);
    label->set_font_color(Color(1, 1, 1, 1));
    label->set_position(Vec2(4, 4));
    const Image first = render();
    EXPECT_EQ(ui_->canvas()->vertices_replayed(), 0u);
    const Image again = render();
    EXPECT_GT(ui_->canvas()->vertices_replayed(), 0u);
    int differing = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const Px a = px(first, x, y), b = px(again, x, y);
            if (std::abs(a.r - b.r) + std::abs(a.a - b.a) > 8) ++differing;
        }
    EXPECT_EQ(differing, 0);
    const int ink = ink_of(first).solid;

    const struct {
        const char* what;
        std::function<void()> change;
        std::function<bool(const Image&)> seen;
    } cases[] = {
        {"a longer text", [&] { label->set_text("鱼舟鱼舟"); },
         [&](const Image& img) { return ink_of(img).solid > ink * 3 / 2; }},
        {"moved", [&] { label->set_position(Vec2(4, 64)); },
         [&](const Image& img) { return px(img, 10, 20).a < 10 && ink_of(img).solid > ink; }},
        {"another colour", [&] { label->set_font_color(Color(1, 0, 0, 1)); },
         [&](const Image& img) {
             for (int y = 64; y < 128; ++y)
                 for (int x = 0; x < 128; ++x)
                     if (near(px(img, x, y), 255, 0, 0, 30) && px(img, x, y).a > 200) return true;
             return false;
         }},
        {"faded", [&] { label->set_modulate(Color(1, 1, 1, 0)); },
         [&](const Image& img) { return ink_of(img).solid == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const Image img = render();
        EXPECT_TRUE(c.seen(img));
    }
}

// Frames of very different sizes one after another, more of them than the canvas keeps vertex
// buffers, growing past what any buffer held: each frame shows exactly its own rectangles,
// nothing left over from a larger frame before it.
TEST_F(CanvasGl, EachFrameDrawsItsOwnVerticesWhateverCameBefore) {
    constexpr int GRID = 16, CELL = 8;
    std::vector<ColorRect*> cells;
    for (int i = 0; i < GRID * GRID; ++i) {
        const Color c(float(i % GRID) / GRID, float(i / GRID) / GRID, 1.0f, 1.0f);
        auto* r = root_->add_child<ColorRect>(c);
        r->set_rect(Rect2(float(i % GRID * CELL), float(i / GRID * CELL), CELL, CELL));
        cells.push_back(r);
    }
    for (int shown : {3, 256, 1, 200, 12, 256, 64, 0, 129}) {
        SCOPED_TRACE(::testing::Message() << shown << " rectangles");
        for (int i = 0; i < GRID * GRID; ++i) cells[size_t(i)]->set_visible(i < shown);
        const Image img = render();
        int wrong = 0;
        for (int i = 0; i < GRID * GRID; ++i) {
            const Px p = px(img, i % GRID * CELL + CELL / 2, i / GRID * CELL + CELL / 2);
            if (i < shown ? p.a < 250 || std::abs(p.r - (i % GRID) * 256 / GRID) > 12 : p.a > 5)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The atlas lives on the GPU as one channel of coverage (a quarter of RGBA's memory): each
// glyph's coverage in its box and nothing between boxes, through the first upload, the later
// row updates and the regrowth that re-creates the texture.
TEST_F(CanvasGl, AtlasTextureHoldsEveryGlyphAsDrawn) {
    GlyphAtlas atlas;
    auto font = Font::default_font();
    ASSERT_NE(font, nullptr);
    struct Placed {
        FontFace* face;
        uint32_t glyph;
        int size;
        GlyphAtlas::Entry e;
    };
    std::vector<Placed> placed;
    auto add = [&](const std::string& text, int size) {
        for (const ShapedGlyph& g : font->shape(text, size).glyphs) {
            const GlyphAtlas::Entry* e = atlas.glyph(g.face, g.glyph, size);
            if (e && e->w > 0) placed.push_back({g.face, g.glyph, size, *e});
        }
    };
    auto check = [&](const char* stage) {
        SCOPED_TRACE(stage);
        const TextureRef& tex = atlas.texture();
        ASSERT_TRUE(tex && tex->valid());
        ASSERT_EQ(tex->height(), atlas.height());
        std::vector<uint8_t> px(size_t(tex->width()) * tex->height());
        glBindTexture(GL_TEXTURE_2D, tex->id());
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, GL_R8);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
        auto at = [&](int x, int y) { return px[size_t(y) * tex->width() + x]; };
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, y), 255) << "white block";
        for (const Placed& p : placed) {
            GlyphBitmap bm = Font::rasterize(p.face, p.glyph, p.size);
            ASSERT_EQ(bm.width, p.e.w);
            for (int y = 0; y < p.e.h; ++y)
                for (int x = 0; x < p.e.w; ++x)
                    ASSERT_EQ(at(p.e.x + x, p.e.y + y), bm.pixels[size_t(y) * bm.width + x]);
            // The gap after each box is empty.
            EXPECT_EQ(at(p.e.x + p.e.w, p.e.y), 0);
        }
    };
    add("澪舟渔港", 24);
    check("first upload");
    add("风浪鱼群灯塔", 30);
    check("row update");
    const int before = atlas.height();
    const std::string many = "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜"
                             "金生丽水玉出昆冈剑号巨阙珠称夜光果珍李柰菜重芥姜海咸河淡鳞潜羽翔";
    add(many, 64);
    ASSERT_GT(atlas.height(), before);
    check("after growing");
}

// Text and boxes through the one-channel atlas come out as white glyphs and a white block
// tinted by their colour would: on whole pixels, each pixel is the glyph's coverage times the
// colour, blended over what lies below; where filtering reads across a glyph box's edge (text
// turned or scaled) the colour stays the text's own, with no darker fringe.
TEST_F(CanvasGl, AtlasTextAndBoxesComeOutInTheirOwnColour) {
    auto font = Font::default_font();
    ASSERT_NE(font, nullptr);
    const std::string text = "澪舟 N 12%";
    const int size = 24;
    const Vec2 pos(5.0f, 40.0f);
    const Color ink(0.9f, 0.4f, 0.2f, 0.8f), box(0.2f, 0.6f, 1.0f, 0.5f);
    const Rect2 box_rect(10, 30, 100, 20);
    auto drawn = root_->draw_signal.connect(root_, [&](Canvas& cv) {
        cv.draw_rect(box_rect, box);
        cv.draw_string(*font, pos, text, size, ink);
    });
    const Image img = render();
    root_->draw_signal.disconnect(drawn);

    // The same picture laid by hand: straight-alpha blending over a clear target.
    std::vector<std::array<float, 4>> want(128 * 128, {0, 0, 0, 0});
    auto lay = [&](int x, int y, const Color& c, float cover) {
        if (x < 0 || y < 0 || x >= 128 || y >= 128) return;
        auto& d = want[size_t(y) * 128 + x];
        const float a = c.a * cover;
        d = {c.r * a + d[0] * (1 - a), c.g * a + d[1] * (1 - a), c.b * a + d[2] * (1 - a),
             a + d[3] * (1 - a)};
    };
    for (int y = 30; y < 50; ++y)
        for (int x = 10; x < 110; ++x) lay(x, y, box, 1.0f);
    int glyphs = 0;
    for (const ShapedGlyph& g : font->shape(text, size).glyphs) {
        const GlyphBitmap bm = Font::rasterize(g.face, g.glyph, size);
        if (bm.width <= 0 || bm.height <= 0) continue;
        ++glyphs;
        const int gx = int(std::round(pos.x + g.x + float(bm.left)));
        const int gy = int(std::round(pos.y + g.y - float(bm.top)));
        for (int y = 0; y < bm.height; ++y)
            for (int x = 0; x < bm.width; ++x)
                lay(gx + x, gy + y, ink, bm.pixels[size_t(y) * bm.width + x] / 255.0f);
    }
    ASSERT_GE(glyphs, 5);
    int worst = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const Px p = px(img, x, y);
            const auto& w = want[size_t(y) * 128 + x];
            const int got[4] = {p.r, p.g, p.b, p.a};
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, std::abs(got[k] - int(std::lround(w[k] * 255.0f))));
        }
    EXPECT_LE(worst, 2);

    // Turned and scaled, the glyphs' edges are filtered across their boxes: over a clear
    // target a white text's colour must follow its alpha everywhere.
    for (float turn : {0.3f, 0.0f}) {
        SCOPED_TRACE(turn);
        auto tilted = root_->draw_signal.connect(root_, [&](Canvas& cv) {
            cv.draw_set_transform(Vec2(10, 50), turn, Vec2(1.37f));
            cv.draw_string(*font, Vec2(0, 0), text, size, Color(1, 1, 1, 1));
        });
        const Image t = render();
        root_->draw_signal.disconnect(tilted);
        int darker = 0, inked = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const Px p = px(t, x, y);
                if (p.a > 0) ++inked;
                if (p.a - std::min({p.r, p.g, p.b}) > 2) ++darker;
            }
        EXPECT_GT(inked, 300);
        EXPECT_EQ(darker, 0);
    }
}

// A frame that fills the atlas clears it part-way; text recorded earlier in that frame must
// still show its own glyphs, not whatever the cleared atlas holds there now.
TEST_F(CanvasGl, TextBeforeTheAtlasClearsKeepsItsGlyphs) {
    auto* small = root_->add_child<Label>("鱼舟");
    small->set_font_size(40);
    small->set_font_color(Color(1, 1, 1, 1));
    small->set_position(Vec2(4, 4));
    const Image alone = render();
    auto* big = root_->add_child<Label>("天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳");
    big->set_font_size(480);
    big->set_position(Vec2(0, 200));  // below the picture: rasterised, never seen
    const int resets = ui_->canvas()->atlas().resets();
    const Image both = render();
    ASSERT_GT(ui_->canvas()->atlas().resets(), resets) << "the frame must clear the atlas";
    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const Px a = px(alone, x, y), b = px(both, x, y);
            if (std::abs(a.r - b.r) + std::abs(a.a - b.a) > 8) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(CanvasGl, ScaledTextStaysSharp) {
    auto* big = root_->add_child<Label>("舟");
    big->set_font_size(40);
    Image plain = render();
    big->set_font_size(20);
    big->set_scale(Vec2(2, 2));  // the same size on screen, reached by scaling
    Image scaled = render();
    Ink a = ink_of(plain), b = ink_of(scaled);
    EXPECT_NEAR(b.solid, a.solid, a.solid * 0.25);
    // Blown-up small glyphs would have edges twice as wide.
    EXPECT_LT(b.edge, a.edge * 1.4);
}

TEST_F(CanvasGl, ShaderMaterialGetsRectAndUniforms) {
    auto mat = std::make_shared<CanvasMaterial>(
        "uniform vec4 u_left;\n"
        "vec4 shade(vec4 c, vec2 uv, vec2 local) {\n"
        "    return local.x < u_rect.z * 0.5 ? u_left : vec4(0.0, 0.0, 1.0, 1.0);\n"
        "}\n");
    mat->set_uniform("u_left", Color(1, 0.5f, 0, 1));
    auto* c = root_->add_child<ColorRect>(Color::white());
    c->set_rect(Rect2(0, 0, 128, 128));
    c->set_material(mat);
    Image img = render();
    EXPECT_TRUE(mat->error().empty()) << mat->error();
    EXPECT_TRUE(near(px(img, 20, 64), 255, 128, 0));
    EXPECT_TRUE(near(px(img, 100, 64), 0, 0, 255));
    // A broken shader falls back to plain drawing instead of drawing nothing.
    auto bad = std::make_shared<CanvasMaterial>("this is not glsl");
    c->set_material(bad);
    Image img2 = render();
    EXPECT_FALSE(bad->error().empty());
    EXPECT_TRUE(near(px(img2, 20, 64), 255, 255, 255));
}

// A material of a shader file takes the renderer's program: linked once for every material of
// that file, ahead of the first draw when a warm-up line names it, and drawn as the material
// that builds its own.
TEST_F(CanvasGl, MaterialsOfOneFileDrawWithTheRenderersProgramLinkedAhead) {
    Renderer& r = Renderer::install(app_->tree());
    const std::string line = std::string("dialogue_backdrop.glsl\t") + Renderer::CANVAS_KIND;
    ASSERT_TRUE(r.prepare_program(line));
    EXPECT_EQ(std::count(r.program_recipes().begin(), r.program_recipes().end(), line), 1);
    EXPECT_FALSE(r.prepare_program(std::string("no_such_shader.glsl\t") + Renderer::CANVAS_KIND));
    EXPECT_FALSE(r.prepare_program(std::string("../dialogue_backdrop.glsl\t") + Renderer::CANVAS_KIND));

    render();  // the canvas's own plain program
    const ProgramCacheStats before = program_cache_stats();
    auto a = CanvasMaterial::from_file("dialogue_backdrop.glsl");
    auto b = CanvasMaterial::from_file("dialogue_backdrop.glsl");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(CanvasMaterial::from_file("no_such_shader.glsl"), nullptr);
    auto* left = root_->add_child<ColorRect>(Color::white());
    left->set_rect(Rect2(0, 0, 64, 128));
    left->set_material(a);
    auto* right = root_->add_child<ColorRect>(Color::white());
    right->set_rect(Rect2(64, 0, 64, 128));
    right->set_material(b);
    Image shared = render();
    EXPECT_EQ(program_cache_stats().compiled + program_cache_stats().loaded,
              before.compiled + before.loaded);
    ASSERT_NE(a->program(&r), nullptr);
    EXPECT_EQ(a->program(&r), b->program(&r));
    EXPECT_EQ(a->program(&r), r.canvas_program("dialogue_backdrop.glsl").get());

    // The same code built by the material itself draws the same picture.
    left->set_material(std::make_shared<CanvasMaterial>(a->code()));
    right->set_material(std::make_shared<CanvasMaterial>(b->code()));
    Image own = render();
    for (int x : {32, 96}) {
        const Px s = px(shared, x, 64), o = px(own, x, 64);
        EXPECT_FALSE(near(s, 255, 255, 255)) << x;
        EXPECT_TRUE(near(s, o.r, o.g, o.b, 2)) << x;
    }
}

TEST_F(CanvasGl, AMaterialTextureNotMadeYetReadsClear) {
    // A render target not drawn yet: the shader must not read the batch's own texture instead.
    auto mat = std::make_shared<CanvasMaterial>(
        "uniform sampler2D u_mask;\n"
        "vec4 shade(vec4 c, vec2 uv, vec2 local) {\n"
        "    return vec4(vec3(texture(u_mask, uv).a), 1.0);\n"
        "}\n");
    mat->set_uniform("u_mask", TextureRef());
    auto* c = root_->add_child<ColorRect>(Color::white());
    c->set_rect(Rect2(0, 0, 128, 128));
    c->set_material(mat);
    Image img = render();
    EXPECT_TRUE(mat->error().empty()) << mat->error();
    for (int x : {10, 64, 120}) EXPECT_TRUE(near(px(img, x, 64), 0, 0, 0)) << x;
}

TEST_F(CanvasGl, KeepsTheLastFrame) {
    ui_->set_keep_last_frame(true);
    auto* c = root_->add_child<ColorRect>(Color(1, 0, 1, 1));
    c->set_rect(Rect2(0, 0, 256, 256));
    ui_->draw(256, 256);
    ASSERT_TRUE(ui_->last_frame());
    EXPECT_EQ(ui_->last_frame()->width(), 256);
    EXPECT_TRUE(ui_->last_frame()->valid());
    EXPECT_TRUE(ui_->last_frame()->flipped_y());
}

// A page that paints the whole window opaque hides what lies beneath it, so that is not drawn;
// anything less than that (smaller, see-through, hidden, beneath it) leaves it drawn.
TEST_F(CanvasGl, WhatAnOpaquePageCoversIsNotDrawn) {
    struct Case {
        const char* what;
        Rect2 rect;
        float alpha;
        bool opaque, visible, above;
        bool beneath_drawn;
    };
    const Case cases[] = {
        {"covers the window", Rect2(0, 0, 256, 256), 1.0f, true, true, true, false},
        {"a strip is left", Rect2(0, 0, 256, 200), 1.0f, true, true, true, true},
        {"see-through", Rect2(0, 0, 256, 256), 0.5f, true, true, true, true},
        {"not opaque", Rect2(0, 0, 256, 256), 1.0f, false, true, true, true},
        {"hidden", Rect2(0, 0, 256, 256), 1.0f, true, false, true, true},
        {"on a lower layer", Rect2(0, 0, 256, 256), 1.0f, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* page_layer = app_->tree().current_scene()->add_child<CanvasLayer>(c.above ? 5 : 0);
        auto* page = page_layer->add_child<Control>("Page");
        page->set_rect(Rect2(0, 0, 256, 256));
        auto* picture = page->add_child<ColorRect>(Color(0, 0, 1, 1));
        picture->set_rect(c.rect);
        picture->set_opaque(c.opaque);
        picture->set_modulate(Color(1, 1, 1, c.alpha));
        picture->set_visible(c.visible);
        int drawn = 0;
        root_->draw_signal.connect(page, [&drawn](Canvas&) { ++drawn; });
        ui_->draw(256, 256);
        EXPECT_EQ(drawn > 0, c.beneath_drawn);
        page_layer->queue_free();
        Node::free_queued();
    }
}

// The backdrop goes into the window just before the interface's first drawing, once per frame
// it was set for. A fill over the whole window drawn first is offered to it with its colour as
// it would land: taken in, it is not drawn; refused, it is drawn over the backdrop. Anything
// drawn before it, a fill that leaves a strip or none drawn at all gets the backdrop alone.
TEST_F(CanvasGl, TheBackdropGoesUnderTheFirstDrawingAndMayTakeAVeilIn) {
    struct Case {
        const char* what;
        Rect2 veil;
        bool speck_beneath;  // a mark on a lower layer, drawn first
        bool take;           // the backdrop takes an offered fill in
        bool offered;
        Px centre;  // what the window shows there
    };
    // Green backdrop; the veil is black at half alpha, under a page at half alpha.
    const Case cases[] = {
        {"taken in", Rect2(0, 0, 256, 256), false, true, true, {0, 255, 0, 255}},
        {"refused", Rect2(0, 0, 256, 256), false, false, true, {0, 191, 0, 255}},
        {"a speck drawn first", Rect2(0, 0, 256, 256), true, true, false, {0, 191, 0, 255}},
        {"a strip left", Rect2(0, 0, 256, 250), false, true, false, {0, 191, 0, 255}},
        {"no veil", Rect2(0, 0, 0, 0), false, true, false, {0, 255, 0, 255}},
    };
    root_->hide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* beneath = app_->tree().current_scene()->add_child<CanvasLayer>(0);
        auto* speck = beneath->add_child<ColorRect>(Color(1, 0, 0, 1));
        speck->set_rect(Rect2(0, 0, 2, 2));
        speck->set_visible(c.speck_beneath);
        auto* page_layer = app_->tree().current_scene()->add_child<CanvasLayer>(5);
        auto* page = page_layer->add_child<Control>("Page");
        page->set_rect(Rect2(0, 0, 256, 256));
        page->set_modulate(Color(1, 1, 1, 0.5f));
        auto* veil = page->add_child<ColorRect>(Color(0, 0, 0, 0.5f), "Veil");
        veil->set_rect(c.veil);
        veil->set_visible(c.veil.size.x > 0);
        int calls = 0;
        bool offered = false;
        Color fill;
        ui_->set_backdrop([&](const Color* f) {
            ++calls;
            offered = f != nullptr;
            if (f) fill = *f;
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            return c.take;
        });
        ui_->draw(256, 256);
        const Image img = read_framebuffer(0, 256, 256);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(offered, c.offered);
        if (c.offered) {
            EXPECT_EQ(fill, Color(0, 0, 0, 0.25f));
        }
        const Px p = px(img, 128, 128);
        EXPECT_TRUE(near(p, c.centre.r, c.centre.g, c.centre.b, 2)) << p.r << " " << p.g << " " << p.b;
        // The speck lies on the backdrop, under the veil.
        if (c.speck_beneath) {
            EXPECT_TRUE(near(px(img, 0, 0), 191, 0, 0, 2));
        }
        // Used by one frame only.
        ui_->draw(256, 256);
        EXPECT_EQ(calls, 1);
        page_layer->queue_free();
        beneath->queue_free();
        Node::free_queued();
    }
}

// The interface drawn aside and laid in by the world's last pass shows as it does drawn over
// the window afterwards: half-clear layers over each other, clipped and modulated, text. A
// frame without post passes has no last pass to lay it in, and a frame after one that drew an
// opaque control declines: the interface then goes over the window as before.
TEST_F(CanvasGl, TheInterfaceLaidInByTheWorldsLastPassShowsAsDrawnOverIt) {
    struct Case {
        const char* what;
        bool glow, fxaa;
        float scale;
        bool opaque_control;
        bool laid;
    };
    const Case cases[] = {
        {"glow, a smaller picture stretched", true, false, 0.7f, false, true},
        {"edge smoothing at full size", false, true, 1.0f, false, true},
        {"no post passes", false, false, 1.0f, false, false},
        {"an opaque control", true, false, 1.0f, true, false},
    };
    auto* world = app_->tree().current_scene()->add_child<Node>("World");
    auto* we = world->add_child<WorldEnvironment>();
    we->environment->background = Environment::Background::CLEAR_COLOR;
    we->environment->clear_color = {0.2f, 0.3f, 0.6f, 1.0f};
    auto* cam = world->add_child<Camera3D>("Cam");
    cam->set_position({0, 0, 4});
    cam->make_current();
    auto mat = std::make_shared<StandardMaterial>();
    mat->albedo = {0.9f, 0.6f, 0.2f, 1.0f};
    mat->emission_energy = 3.0f;  // bright enough to glow
    mat->emission = {1.0f, 0.8f, 0.5f};
    world->add_child<MeshInstance3D>("Box")->set_mesh(
        primitives::make_mesh(primitives::box({1.5f, 1.5f, 1.5f}), mat));
    // The interface: a half-clear panel, a fainter one over it, a clipped strip, some text.
    auto* panel = root_->add_child<ColorRect>(Color(0.1f, 0.1f, 0.1f, 0.5f));
    panel->set_rect(Rect2(10, 10, 100, 100));
    auto* over = root_->add_child<ColorRect>(Color(1.0f, 1.0f, 1.0f, 0.3f));
    over->set_rect(Rect2(60, 60, 120, 60));
    auto* clip = root_->add_child<Control>();
    clip->set_rect(Rect2(20, 150, 60, 20));
    clip->set_clip_contents(true);
    clip->set_modulate(Color(1, 1, 1, 0.6f));
    clip->add_child<ColorRect>(Color(0, 1, 0, 1))->set_rect(Rect2(0, 0, 200, 20));
    auto* text = root_->add_child<Label>("湾里起风了 Wind");
    text->set_position(Vec2(20, 200));
    auto* opaque = root_->add_child<ColorRect>(Color(0.8f, 0.1f, 0.1f, 1.0f));
    opaque->set_rect(Rect2(180, 10, 40, 40));
    Renderer& r = Renderer::install(app_->tree());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        we->environment->glow_enabled = c.glow;
        we->environment->glow_hdr_threshold = 0.5f;
        we->environment->fxaa = c.fxaa;
        we->environment->render_scale = c.scale;
        opaque->set_opaque(c.opaque_control);
        auto frame = [&](bool aside) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, 256, 256);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            const bool laid = r.draw_frame(world, 256, 256,
                                           aside ? ui_->world_overlay() : Renderer::FrameOverlay{});
            ui_->draw(256, 256);
            return std::make_pair(laid, read_framebuffer(0, 256, 256));
        };
        const auto [was_laid, over_window] = frame(false);
        EXPECT_FALSE(was_laid);
        const auto [laid, aside] = frame(true);
        EXPECT_EQ(laid, c.laid);
        EXPECT_EQ(test_support::differing_pixels(over_window, aside, 2), 0);
        // The panel really is there, over the world.
        const Px p = px(aside, 30, 30), bg = px(over_window, 250, 250);
        EXPECT_LT(p.b, bg.b);
    }
    world->queue_free();
    Node::free_queued();
}

// An outline drawn as one picture per glyph must look like its copies drawn one by one (the
// way it is drawn under a fading modulate), at whole and fractional spots, thin and thick.
TEST_F(CanvasGl, OutlinedTextMatchesItsCopiesDrawnOneByOne) {
    auto font = Font::default_font();
    ASSERT_NE(font, nullptr);
    constexpr float PI = 3.14159265358979f;
    struct Case {
        const char* what;
        Vec2 pos;
        float outline;
        Color color;
    };
    const Case cases[] = {
        {"thick, whole pixels", Vec2(6.0f, 40.0f), 3.0f, Color(0.1f, 0.2f, 0.15f, 0.9f)},
        {"thick, between pixels", Vec2(6.37f, 80.61f), 3.0f, Color(0.1f, 0.2f, 0.15f, 0.9f)},
        {"thin, between pixels", Vec2(5.5f, 110.25f), 2.0f, Color(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    auto* back = root_->add_child<ColorRect>(Color(0.8f, 0.5f, 0.3f, 1.0f));
    back->set_rect(Rect2(0, 0, 128, 128));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "澪舟 N 12%";
        const Color fill(1.0f, 0.95f, 0.8f, 1.0f);
        auto one = back->draw_signal.connect(back, [&](Canvas& cv) {
            cv.draw_string(*font, c.pos, text, 20, fill, c.outline, c.color);
        });
        Image joined = render();
        back->draw_signal.disconnect(one);
        auto two = back->draw_signal.connect(back, [&](Canvas& cv) {
            const int rings = c.outline > 2.0f ? 16 : 8;
            for (int i = 0; i < rings; ++i) {
                const float a = 2.0f * PI * static_cast<float>(i) / rings;
                cv.draw_string(*font, c.pos + Vec2(std::cos(a), std::sin(a)) * c.outline, text,
                               20, c.color);
            }
            cv.draw_string(*font, c.pos, text, 20, fill);
        });
        Image copies = render();
        back->draw_signal.disconnect(two);
        int worst = 0, inked = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const Px a = px(joined, x, y), b = px(copies, x, y);
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g),
                                        std::abs(a.b - b.b), std::abs(a.a - b.a)});
                worst = std::max(worst, d);
                if (!near(b, 204, 128, 77, 3)) ++inked;
            }
        EXPECT_GT(inked, 200);  // the text is there at all
        EXPECT_LE(worst, 3);    // rounding of the blend steps, no more
    }
}

}  // namespace
}  // namespace eng
