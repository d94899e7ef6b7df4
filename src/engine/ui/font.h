#pragma once
// Fonts: a chain of font faces found through fontconfig, shaped with HarfBuzz and rasterised
// with FreeType. Works without a GL context; only the glyph atlas upload needs one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

struct FontFace;  // one FreeType face with its HarfBuzz twin (font.cpp)

// Owns the text libraries' state: the FreeType library, a fontconfig configuration and every
// face opened through them, all released when the service ends. Fonts and glyph atlas entries
// point at its faces, so a service outlives the fonts made from it; the shared one lasts until
// the program exits.
class TextService {
  public:
    TextService();
    ~TextService();
    TextService(const TextService&) = delete;
    TextService& operator=(const TextService&) = delete;

    static TextService& shared();

    // The face of a font file (face index for collections), opened once and kept; null when
    // the file cannot be opened.
    FontFace* open_face(const std::string& path, int index);
    size_t face_count() const;

  private:
    friend class Font;
    struct State;
    std::unique_ptr<State> state_;
};

// One positioned glyph of a shaped run. x/y are the pen position of the glyph origin relative
// to the start of the run on the baseline (y grows downwards).
struct ShapedGlyph {
    FontFace* face = nullptr;
    uint32_t glyph = 0;
    float x = 0.0f;
    float y = 0.0f;
    float advance = 0.0f;
    uint32_t cluster = 0;  // byte offset of the source character in the shaped text
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    float width = 0.0f;
};

// A rasterised glyph: 8-bit coverage rows, top-down.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    std::vector<uint8_t> pixels;
};

class Font {
  public:
    // The interface's default family list and the serif (story) list.
    static const std::vector<std::string>& ui_families();
    static const std::vector<std::string>& serif_families();

    // The first family of the list that fontconfig really has (generic names such as
    // "sans-serif" are asked with lang=zh-cn); symbol fallbacks are appended. Never null: when
    // nothing matches, the system's Chinese sans-serif is used.
    static std::shared_ptr<Font> from_families(const std::vector<std::string>& families,
                                               TextService& text = TextService::shared());
    // A font file (face index for collections); null when it cannot be opened.
    static std::shared_ptr<Font> from_file(const std::string& path, int index = 0,
                                           TextService& text = TextService::shared());
    // The shared interface font (ui_families), made on first use.
    static std::shared_ptr<Font> default_font();

    // The family name of the primary face ("" when none could be opened).
    const std::string& family() const { return family_; }
    const std::string& path() const;
    // Face index of the primary face within its file (collections hold several).
    int face_index() const;

    float ascent(int size) const;
    float descent(int size) const;  // positive, below the baseline
    float line_height(int size) const { return ascent(size) + descent(size); }

    // Cached per text and size (the cache is dropped when it grows large).
    ShapedText shape(std::string_view utf8, int size) const;
    float measure(std::string_view utf8, int size) const { return shape(utf8, size).width; }

    // Whether a face of the chain (or a system font fontconfig finds for it) draws the
    // character. Looking a character up may append a fallback face to the chain.
    bool has_glyph(char32_t cp) const;

    static GlyphBitmap rasterize(FontFace* face, uint32_t glyph, int size);
    static int face_id(const FontFace* face);

  private:
    FontFace* face_for(char32_t cp) const;
    void add_face(FontFace* face);

    TextService* text_ = nullptr;  // owns the faces of the chain
    std::string family_;
    mutable std::vector<FontFace*> chain_;
    mutable std::unordered_map<char32_t, FontFace*> char_faces_;
    // Interface texts repeat every frame; shaping them once saves most of the text cost.
    mutable std::unordered_map<std::string, ShapedText> shape_cache_;
};

// One text's width, remembered: measured again only when the font, the text or the size
// changes (a caption asked for its box several times a frame).
class MeasuredWidth {
  public:
    float of(const std::shared_ptr<Font>& font, std::string_view text, int size);

  private:
    std::shared_ptr<Font> font_;
    std::string text_;
    int size_ = -1;
    float width_ = 0.0f;
};

// UTF-8 helpers shared by the text code.
char32_t utf8_next(std::string_view s, size_t& i);  // bad bytes decode as U+FFFD
void utf8_append(std::string& out, char32_t cp);
size_t utf8_length(std::string_view s);

}  // namespace eng
