// Text: font lookup, shaping, Chinese line breaking, ellipsis and fitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

namespace eng {
namespace {

std::vector<std::string> line_texts(const std::string& s, const TextBlock& b) {
    std::vector<std::string> out;
    for (const TextLine& l : b.lines) out.push_back(s.substr(l.begin, l.end - l.begin));
    return out;
}

TEST(Font, InterfaceListFindsTheChineseFamily) {
    auto f = Font::default_font();
    ASSERT_TRUE(f);
    // The first families are not installed here; the list must fall through to a real match
    // instead of whatever fontconfig answers for an unknown name.
    EXPECT_EQ(f->family(), "Noto Sans CJK SC");
    EXPECT_NE(f->path().find(".ttc"), std::string::npos);
    EXPECT_EQ(f->face_index(), 2);  // the Simplified Chinese face of the collection
    EXPECT_TRUE(f->has_glyph(U'鱼'));
    EXPECT_GT(f->measure("澪舟", 16), 20.0f);
}

TEST(Font, UnknownFamiliesAreSkipped) {
    auto f = Font::from_families({"No Such Family 123", "Noto Serif CJK SC"});
    EXPECT_EQ(f->family(), "Noto Serif CJK SC");
    auto fallback = Font::from_families({"No Such Family 123"});
    EXPECT_FALSE(fallback->family().empty());
    EXPECT_TRUE(fallback->has_glyph(U'中'));
}

// Everything a service opened is released with it: in the sanitizer build a face, HarfBuzz
// font or FreeType library left behind fails this test as a leak.
TEST(TextService, OwnsTheFacesOfItsFonts) {
    const size_t shared_faces = TextService::shared().face_count();
    auto text = std::make_unique<TextService>();
    auto font = Font::from_families(Font::ui_families(), *text);
    ASSERT_EQ(font->family(), "Noto Sans CJK SC");
    const size_t faces = text->face_count();
    EXPECT_GE(faces, 1u);
    // Shaping, sizes and glyph bitmaps come from the service's own faces.
    ShapedText s = font->shape("鱼A✦", 18);
    ASSERT_EQ(s.glyphs.size(), 3u);
    FontFace* face = s.glyphs[0].face;
    EXPECT_EQ(text->open_face(font->path(), font->face_index()), face);
    EXPECT_GT(Font::rasterize(face, s.glyphs[0].glyph, 18).width, 0);
    EXPECT_GT(font->line_height(30), 30.0f);
    // One face per file and index, however often it is asked for.
    EXPECT_EQ(text->face_count(), faces);
    EXPECT_EQ(text->open_face("/nonexistent/none.ttf", 0), nullptr);
    EXPECT_EQ(Font::from_file("/nonexistent/none.ttf", 0, *text), nullptr);
    EXPECT_EQ(TextService::shared().face_count(), shared_faces);
    font.reset();
    text.reset();
}

TEST(Font, SymbolsHaveGlyphsThroughFallbacks) {
    auto f = Font::default_font();
    for (char32_t cp : std::u32string(U"✦★☆◇‹›①②③④✓×−～…")) {
        EXPECT_TRUE(f->has_glyph(cp)) << "U+" << std::hex << static_cast<uint32_t>(cp);
    }
}

TEST(Font, ShapingAdvancesAndClusters) {
    auto f = Font::default_font();
    ShapedText s = f->shape("鱼A鱼", 20);
    ASSERT_EQ(s.glyphs.size(), 3u);
    EXPECT_EQ(s.glyphs[0].cluster, 0u);
    EXPECT_EQ(s.glyphs[1].cluster, 3u);
    EXPECT_EQ(s.glyphs[2].cluster, 4u);
    // Ideographs are full-width: one em each.
    EXPECT_NEAR(s.glyphs[0].advance, 20.0f, 0.5f);
    EXPECT_NEAR(s.width, s.glyphs[0].advance + s.glyphs[1].advance + s.glyphs[2].advance, 0.01f);
    // Size scales linearly.
    EXPECT_NEAR(f->measure("鱼鱼鱼鱼", 32), 4 * 32.0f, 1.0f);
}

TEST(GlyphAtlas, GrowsOnDemandAndRefusesGlyphsThatCanNeverFit) {
    auto f = Font::default_font();
    GlyphAtlas atlas;
    int start_height = atlas.height();
    ShapedText small = f->shape("鱼", 24);
    ASSERT_EQ(small.glyphs.size(), 1u);
    const ShapedGlyph& g = small.glyphs[0];
    ASSERT_NE(atlas.glyph(g.face, g.glyph, 24), nullptr);
    size_t kept = atlas.glyph_count();
    // Big glyphs make the atlas taller rather than clearing it.
    for (int size = 100; size <= 220; size += 10) {
        ASSERT_NE(atlas.glyph(g.face, g.glyph, size), nullptr) << size;
    }
    EXPECT_GT(atlas.height(), start_height);
    EXPECT_EQ(atlas.resets(), 0);
    // Wider than the atlas: refused without throwing the other glyphs away.
    size_t before = atlas.glyph_count();
    EXPECT_EQ(atlas.glyph(g.face, g.glyph, 3000), nullptr);
    EXPECT_EQ(atlas.resets(), 0);
    EXPECT_EQ(atlas.glyph_count(), before);
    EXPECT_GE(atlas.glyph_count(), kept);
}

TEST(LineBreak, PunctuationRules) {
    struct Case {
        char32_t before, after;
        bool can;
    };
    const Case cases[] = {
        {U'鱼', U'鱼', true},   // between ideographs
        {U'鱼', U'，', false},  // comma may not start a line
        {U'鱼', U'。', false}, {U'鱼', U'」', false}, {U'鱼', U'）', false}, {U'鱼', U'！', false},
        {U'鱼', U'…', false},  {U'（', U'鱼', false},  // opening bracket may not end a line
        {U'「', U'鱼', false}, {U'《', U'鱼', false}, {U'“', U'鱼', false},  {U'，', U'鱼', true},
        {U'。', U'「', true},  {U'a', U'b', false},  // inside a Latin word
        {U' ', U'b', true},                          // after a space
        {U'a', U'鱼', true},   {U'鱼', U'a', true},   {U'a', U',', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::can_break_between(c.before, c.after), c.can)
            << std::hex << static_cast<uint32_t>(c.before) << " " << static_cast<uint32_t>(c.after);
    }
}

TEST(LineBreak, WrapsChineseKeepingPunctuationAttached) {
    auto f = Font::default_font();
    const int size = 20;
    float em = f->measure("鱼", size);
    struct Case {
        std::string text;
        float width_em;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // Plain: four per line.
        {"一二三四五六七八", 4.2f, {"一二三四", "五六七八"}},
        // The comma would start line two: the character before it comes along.
        {"一二三四，五六", 4.2f, {"一二三", "四，五六"}},
        // An opening bracket at the end of line one moves down with what it opens.
        {"一二三「四五」", 4.2f, {"一二三", "「四五」"}},
        // Explicit breaks are kept, empty lines too.
        {"一二\n\n三", 10.0f, {"一二", "", "三"}},
        // Latin words break at spaces only.
        {"ab cd ef", 3.5f, {}},
        // A lone last character takes one more from the line above, its full stop along.
        {"一二三四五", 4.2f, {"一二三", "四五"}},
        {"一二三四五。", 4.2f, {"一二三", "四五。"}},
        // Two on the last line are company enough; and a lone one after an explicit break stays.
        {"一二三四五六", 4.2f, {"一二三四", "五六"}},
        {"一二三四\n五", 4.2f, {"一二三四", "五"}},
    };
    for (const Case& c : cases) {
        TextBlock b = text::layout(*f, c.text, size, em * c.width_em);
        auto got = line_texts(c.text, b);
        if (!c.lines.empty()) {
            EXPECT_EQ(got, c.lines) << c.text;
        }
        for (const TextLine& l : b.lines) {
            EXPECT_LE(l.width, em * c.width_em + 0.5f) << c.text;
            std::string line = c.text.substr(l.begin, l.end - l.begin);
            if (line.empty()) continue;
            size_t i = 0;
            char32_t first = utf8_next(line, i);
            EXPECT_FALSE(text::no_line_start(first)) << line;
        }
    }
}

TEST(LineBreak, LongWordIsForcedAndNothingIsLost) {
    auto f = Font::default_font();
    std::string s = "abcdefghijklmnopqrstuvwxyz";
    TextBlock b = text::layout(*f, s, 16, 60.0f);
    EXPECT_GT(b.lines.size(), 2u);
    std::string joined;
    for (const TextLine& l : b.lines) joined += s.substr(l.begin, l.end - l.begin);
    EXPECT_EQ(joined, s);
    TextBlock none = text::layout(*f, s, 16, 60.0f, TextWrap::NONE);
    EXPECT_EQ(none.lines.size(), 1u);
}

TEST(Ellipsis, CutsToWidth) {
    auto f = Font::default_font();
    const int size = 16;
    std::string s = "这是一段很长很长的说明文字";
    EXPECT_EQ(text::ellipsize(*f, s, size, 1000.0f), s);
    for (float w : {40.0f, 80.0f, 120.0f}) {
        std::string e = text::ellipsize(*f, s, size, w);
        EXPECT_LE(f->measure(e, size), w + 0.5f);
        EXPECT_EQ(e.substr(e.size() - 3), "…");
        EXPECT_EQ(s.compare(0, e.size() - 3, e, 0, e.size() - 3), 0);
    }
}

TEST(FitSize, ShrinksUntilTheTextFits) {
    auto f = Font::default_font();
    std::string s = "一二三四五六七八九十";
    int fit = text::fit_size(*f, s, 30, 8, 150.0f, 40.0f, TextWrap::NONE);
    EXPECT_LT(fit, 30);
    EXPECT_LE(f->measure(s, fit), 150.5f);
    EXPECT_GT(f->measure(s, fit + 1), 150.0f);
}

}  // namespace
}  // namespace eng
