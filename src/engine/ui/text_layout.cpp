/*
 * Breaks text into positioned lines, shortens it with an ellipsis and finds a font size that fits
 * a box. Layout takes one newline-separated paragraph at a time: it shapes the whole paragraph,
 * spreads glyph advances over the source characters, chooses line ranges from those widths and
 * then copies the glyphs into lines. Break decisions rest on the character tests at the top, which
 * work on pairs of neighbours and know nothing of width. Offsets in the result are bytes into the
 * full text, while the wrapping loop counts characters within the paragraph.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace eng::text {

namespace {

bool in(char32_t cp, std::u32string_view set) {
    return set.find(cp) != std::u32string_view::npos;
}

// The no-break space is not included, so it is neither trimmed at line ends nor treated as a
// chance to break.
bool is_space(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

struct Char {
    size_t offset;  // byte offset in the paragraph
    char32_t cp;
    float advance;
};

}  // namespace

bool no_line_start(char32_t cp) {
    static constexpr std::u32string_view set =
        U"!%),.:;?]}"
        U"¢°·’”†‡›℃∶、。〃〆〉》」』】〕〗〞︰︱︳﹐﹑﹒﹔﹕﹖﹘﹚﹜！＂％＇），．：；？］｝～"
        U"…‥—–ー゛゜ゝゞヽヾ々ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹ"
        U"ㇺㇻㇼㇽㇾㇿ・"
        U"｡｣､･ｧｨｩｪｫｬｭｮｯｰ";
    return in(cp, set);
}

bool no_line_end(char32_t cp) {
    static constexpr std::u32string_view set = U"$(£¥[{‘“‹〈《「『【〔〖〝﹙﹛＄（［｛￡￥｢";
    return in(cp, set);
}

bool is_cjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FFF) ||  // radicals
           (cp >= 0x3000 && cp <= 0x303F) ||  // CJK punctuation
           (cp >= 0x3040 && cp <= 0x30FF) ||  // kana
           (cp >= 0x3100 && cp <= 0x31FF) ||  // bopomofo, kana extensions
           (cp >= 0x3200 && cp <= 0x4DBF) ||  // enclosed, compatibility, extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||  // unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||  // compatibility forms
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

// The order of the tests matters. Punctuation rules come first and beat all others; refusing a
// break before a space then puts the break after the last space of a run, so "a  b" can only split
// before "b".
bool can_break_between(char32_t before, char32_t after) {
    if (no_line_start(after) || no_line_end(before)) return false;
    if (is_space(after)) return false;
    if (is_space(before)) return true;
    if (before == '-' || before == '/') return !is_space(after);
    // Wide symbols (①, ★...) behave like ideographs.
    auto wide = [](char32_t c) { return is_cjk(c) || (c >= 0x2460 && c <= 0x27BF); };
    // One wide neighbour is enough, so Latin text next to an ideograph can be split from it
    // without a space.
    return wide(before) || wide(after);
}

namespace {

// A wrapped paragraph whose last line would hold one lone character (and perhaps its closing
// punctuation) takes one more character down from the line above, as typesetters do.
void keep_company(const std::vector<Char>& chars, std::vector<std::pair<size_t, size_t>>& ranges, float max_width) {
    if (ranges.size() < 2) return;
    auto& prev = ranges[ranges.size() - 2];
    auto& last = ranges.back();
    // Works only on lines that touch; if spaces were skipped between them, the ranges have a gap
    // and are left alone.
    if (prev.second != last.first || last.first >= last.second || !is_cjk(chars[last.first].cp)) return;
    int core = 0;
    float width = 0.0f;
    for (size_t k = last.first; k < last.second; ++k) {
        // Characters barred from starting a line do not count as company, so an ideograph followed
        // by a full stop is still alone.
        if (!is_space(chars[k].cp) && !no_line_start(chars[k].cp)) ++core;
        width += chars[k].advance;
    }
    if (core != 1) return;
    // With room for five ideographs, six wrap as 5 + 1 and become 4 + 2 here. The loop bound
    // leaves at least two characters on the line above, and a forbidden break makes it carry
    // another one down, as long as the last line still fits.
    for (size_t at = last.first - 1; at > prev.first + 1; --at) {
        width += chars[at].advance;
        if (width > max_width) return;
        if (!can_break_between(chars[at - 1].cp, chars[at].cp)) continue;
        prev.second = at;
        last.first = at;
        return;
    }
}

}  // namespace

// Each newline ends a paragraph, and an empty one still yields a line: "" gives one line and "a\n"
// gives two. Without wrapping, each paragraph is a single line.
TextBlock layout(const Font& font, std::string_view text, int size, float max_width, TextWrap wrap,
                 float line_spacing) {
    TextBlock block;
    block.ascent = font.ascent(size);
    block.line_height = font.line_height(size) + line_spacing;
    bool wrapping = wrap == TextWrap::WORD && max_width > 0.0f;

    size_t para_begin = 0;
    while (true) {
        size_t nl = text.find('\n', para_begin);
        size_t para_end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view para = text.substr(para_begin, para_end - para_begin);
        ShapedText shaped = font.shape(para, size);

        std::vector<Char> chars;
        for (size_t i = 0; i < para.size();) {
            size_t at = i;
            char32_t cp = utf8_next(para, i);
            chars.push_back({at, cp, 0.0f});
        }
        // Sum glyph advances per source character (clusters are byte offsets).
        {
            size_t ci = 0;
            // The index moves both ways because clusters need not arrive in ascending order. When
            // one glyph stands for several characters, its whole advance goes to the one its
            // cluster names and the others stay at 0.
            for (const ShapedGlyph& g : shaped.glyphs) {
                while (ci + 1 < chars.size() && chars[ci + 1].offset <= g.cluster) ++ci;
                while (ci > 0 && chars[ci].offset > g.cluster) --ci;
                if (!chars.empty()) chars[ci].advance += g.advance;
            }
        }

        // Trailing spaces are left out of the line's byte range, glyphs and width.
        auto emit = [&](size_t from, size_t to) {  // char index range [from, to)
            size_t last = to;
            while (last > from && is_space(chars[last - 1].cp)) --last;
            TextLine line;
            line.begin = para_begin + (from < chars.size() ? chars[from].offset : para.size());
            line.end = para_begin + (last < chars.size() ? chars[last].offset : para.size());
            size_t byte_from = line.begin - para_begin, byte_to = line.end - para_begin;
            // Glyph positions run along the whole paragraph, so the first glyph kept sets the
            // origin and the line starts at x = 0. A negative value marks that none has been seen.
            float base = -1.0f;
            for (const ShapedGlyph& g : shaped.glyphs) {
                if (g.cluster < byte_from || g.cluster >= byte_to) continue;
                if (base < 0.0f) base = g.x;
                ShapedGlyph local = g;
                local.x -= base;
                local.cluster += static_cast<uint32_t>(para_begin);
                line.glyphs.push_back(local);
            }
            for (size_t k = from; k < last; ++k) line.width += chars[k].advance;
            block.width = std::max(block.width, line.width);
            block.lines.push_back(std::move(line));
        };

        std::vector<std::pair<size_t, size_t>> ranges;  // char index ranges of the lines
        size_t line_start = 0;
        float width = 0.0f;
        size_t last_break = 0;  // 0: no opportunity on this line yet
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i > line_start && can_break_between(chars[i - 1].cp, chars[i].cp)) {
                last_break = i;
            }
            float w = chars[i].advance;
            // Spaces never trigger a wrap; they may hang past the edge. Requiring i > line_start
            // puts at least one character on each line, even one wider than max_width, so the loop
            // always advances.
            if (wrapping && i > line_start && !is_space(chars[i].cp) && width + w > max_width) {
                // Without a break opportunity on this line, the word is split right before the
                // character that overflows.
                size_t brk = last_break > line_start ? last_break : i;
                // A forced break still keeps closing punctuation off the new line's start.
                if (brk == i && brk > line_start + 1 && no_line_start(chars[i].cp)) --brk;
                ranges.emplace_back(line_start, brk);
                line_start = brk;
                while (line_start < i && is_space(chars[line_start].cp)) ++line_start;
                last_break = 0;
                width = 0.0f;
                // Characters between the new start and i were already passed, so their widths are
                // summed again. At 10 per character and a limit of 85, "hello world" overflows at
                // "r"; the line restarts at "w" with width 20.
                for (size_t k = line_start; k < i; ++k) width += chars[k].advance;
                if (line_start == i && is_space(chars[i].cp)) {
                    ++line_start;
                    continue;
                }
            }
            width += w;
        }
        ranges.emplace_back(line_start, chars.size());
        if (wrapping) keep_company(chars, ranges, max_width);
        for (const auto& [from, to] : ranges) emit(from, to);
        if (nl == std::string_view::npos) break;
        para_begin = nl + 1;
    }
    return block;
}

// Text that fits is returned unchanged. If not even one glyph fits beside the dots, the result is
// the dots alone, whatever their width.
std::string ellipsize(const Font& font, std::string_view text, int size, float max_width) {
    ShapedText shaped = font.shape(text, size);
    if (shaped.width <= max_width) return std::string(text);
    const std::string dots = "…";
    float dots_w = font.measure(dots, size);
    // Width of the prefix ending before each glyph's cluster.
    size_t cut = 0;
    float pen = 0.0f;
    for (const ShapedGlyph& g : shaped.glyphs) {
        if (pen + g.advance + dots_w > max_width) break;
        pen += g.advance;
        size_t next = g.cluster;
        // Moves past the whole UTF-8 character the cluster points at, so the cut cannot land
        // inside one.
        utf8_next(text, next);
        cut = std::max(cut, next);
    }
    std::string out(text.substr(0, cut));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + dots;
}

// Tries each size downwards and returns the first that fits. The minimum is returned untested:
// from 20 with a minimum of 12, sizes 20 to 13 are laid out and 12 is the fallback, so the text
// may still overflow.
int fit_size(const Font& font, std::string_view text, int size, int min_size, float width,
             float height, TextWrap wrap) {
    for (int s = size; s > min_size; --s) {
        TextBlock b = layout(font, text, s, width, wrap);
        // The small tolerance keeps float rounding from rejecting a size that fits exactly.
        if (b.width <= width + 0.01f && b.height() <= height + 0.01f) return s;
    }
    return std::max(1, min_size);
}

}  // namespace eng::text
