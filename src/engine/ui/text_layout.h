#pragma once
// Laying text out in lines: explicit line breaks, wrapping with Chinese line-breaking rules
// (no line starts with closing punctuation, none ends with opening punctuation), ellipsis.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"

namespace eng {

enum class TextWrap { NONE, WORD };

struct TextLine {
    size_t begin = 0;  // byte range in the laid-out text (trailing spaces excluded)
    size_t end = 0;
    float width = 0.0f;
    std::vector<ShapedGlyph> glyphs;  // x relative to the line start
};

struct TextBlock {
    std::vector<TextLine> lines;
    float width = 0.0f;        // widest line
    float line_height = 0.0f;  // ascent + descent + line spacing
    float ascent = 0.0f;
    float height() const { return line_height * static_cast<float>(lines.size()); }
};

namespace text {

// Characters that may not begin a line (closing brackets, full stops, commas, small kana...).
bool no_line_start(char32_t cp);
// Characters that may not end a line (opening brackets and quotes).
bool no_line_end(char32_t cp);
// Ideographs, kana, Hangul and full-width forms break anywhere between characters.
bool is_cjk(char32_t cp);
// May a line break fall between these two neighbouring characters?
bool can_break_between(char32_t before, char32_t after);

// Wraps at max_width (<= 0 or TextWrap::NONE: only explicit "\n" breaks lines).
TextBlock layout(const Font& font, std::string_view text, int size, float max_width,
                 TextWrap wrap = TextWrap::WORD, float line_spacing = 0.0f);

// The text cut to fit max_width with "…" appended; the text itself when it fits.
std::string ellipsize(const Font& font, std::string_view text, int size, float max_width);

// The largest size from `size` down to `min_size` whose wrapped text fits the box.
int fit_size(const Font& font, std::string_view text, int size, int min_size, float width,
             float height, TextWrap wrap);

}  // namespace text
}  // namespace eng
