/*
 * Finds font files through fontconfig, opens each with both FreeType and HarfBuzz, and turns UTF-8
 * text into positioned glyphs and glyph bitmaps. A text service owns the opened faces, and fonts
 * hold plain pointers to them in a chain ordered by preference. Shaping decodes the text, picks a
 * face for each character, groups neighbours into runs and shapes each run at the requested size.
 * Choosing a face can append a system fallback to the chain, so even const calls change the chain
 * and the caches. The glyph ids that come out of shaping are what the rasterizer takes, together
 * with the face stored beside them.
 */
#include "engine/ui/font.h"

#include <fontconfig/fontconfig.h>

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

namespace eng {

namespace {

struct FtFaceFree {
    void operator()(FT_FaceRec_* f) const { FT_Done_Face(f); }
};
struct HbFaceFree {
    void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct HbFontFree {
    void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};

// Atlas keys use the id, so it stays unique across services.
std::atomic<int> g_next_face_id{1};

}  // namespace

// The same file and index opened by two libraries: FreeType answers character lookups and draws,
// HarfBuzz shapes. Both must refer to the same face, because glyph ids produced by HarfBuzz are
// later loaded through FreeType.
struct FontFace {
    int id = 0;
    std::string path;
    int index = 0;
    std::string family;
    std::unique_ptr<FT_FaceRec_, FtFaceFree> ft;
    std::unique_ptr<hb_face_t, HbFaceFree> hb;
    // One HarfBuzz font per pixel size, filled by at_size on first use and kept as long as the
    // face.
    std::map<int, std::unique_ptr<hb_font_t, HbFontFree>> sized;

    // The returned pointer stays owned by the map, so callers must not destroy it.
    hb_font_t* at_size(int size) {
        auto it = sized.find(size);
        if (it != sized.end()) return it->second.get();
        hb_font_t* f = hb_font_create(hb.get());
        // Scaling by 64 makes HarfBuzz report positions in 1/64 pixel. At size 16 the em is 1024
        // units, and an advance of 512 is 8 pixels; this is why results are divided by 64
        // elsewhere.
        hb_font_set_scale(f, size * 64, size * 64);
        hb_font_set_ppem(f, size, size);
        sized.emplace(size, f);
        return f;
    }
};

struct TextService::State {
    struct FtLibraryFree {
        void operator()(FT_LibraryRec_* l) const { FT_Done_FreeType(l); }
    };
    struct FcConfigFree {
        void operator()(FcConfig* c) const { FcConfigDestroy(c); }
    };
    // Declared before the faces: members are destroyed in reverse, faces first.
    std::unique_ptr<FT_LibraryRec_, FtLibraryFree> ft;
    std::unique_ptr<FcConfig, FcConfigFree> fc;
    // Held through unique_ptr so that face addresses stay valid when the vector grows; font chains
    // and shaped glyphs keep raw pointers to them.
    std::vector<std::unique_ptr<FontFace>> faces;
};

namespace {

void log_text_error(const std::string& msg) {
    log_error("text: %s", msg);
}

struct FcFound {
    std::string file;
    int index = 0;
    std::string family;
};

// Folds ASCII letters only. Bytes of multi-byte UTF-8 characters fall outside A to Z and pass
// through, so Chinese family names still compare byte for byte.
std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool is_generic(const std::string& family) {
    std::string f = lower(family);
    return f == "sans-serif" || f == "serif" || f == "monospace" || f == "sans";
}

// The configured best match for a pattern (null if none); the pattern is used up.
FcPattern* fc_match(FcConfig* fc, FcPattern* pat) {
    // Both substitutions have to run before the match: the first applies the configuration's rules
    // and aliases, the second fills in the properties that are still unset.
    FcConfigSubstitute(fc, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(fc, pat, &res);
    FcPatternDestroy(pat);
    return match;
}

// fontconfig always answers with some font, so the answer is kept only when one of its
// family names is the one asked for (generic names accept any family with Chinese).
std::optional<FcFound> fc_find_family(FcConfig* fc, const std::string& family) {
    if (!fc) return std::nullopt;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    bool generic = is_generic(family);
    // Without the language, a generic name could resolve to a Latin font that the check further
    // down would then reject.
    if (generic) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPattern* match = fc_match(fc, pat);
    if (!match) return std::nullopt;
    std::optional<FcFound> out;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        std::string want = lower(family);
        FcChar8* fam = nullptr;
        std::string first;
        bool ok = false;
        // A font can list several family names, for instance one per language, so all are compared
        // while the first is kept as the name to report.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
            std::string f = reinterpret_cast<const char*>(fam);
            if (i == 0) first = f;
            if (lower(f) == want) ok = true;
        }
        // A generic name is an alias and need not equal the matched family, so language coverage
        // replaces the name test. A font that covers the language for another territory also
        // passes, since only a different language is refused.
        if (generic) {
            FcLangSet* langs = nullptr;
            ok = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                 FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) !=
                     FcLangDifferentLang;
        }
        // The strings belong to the match pattern, so they are copied before it is destroyed.
        if (ok) out = FcFound{reinterpret_cast<const char*>(file), index, first};
    }
    FcPatternDestroy(match);
    return out;
}

// Asks for a font that covers one character. The family is left empty because the caller needs
// only the file and index.
std::optional<FcFound> fc_find_char(FcConfig* fc, char32_t cp) {
    if (!fc) return std::nullopt;
    FcPattern* pat = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    // The pattern keeps its own reference to the set, so ours is released here.
    FcCharSetDestroy(cs);
    FcPattern* match = fc_match(fc, pat);
    if (!match) return std::nullopt;
    std::optional<FcFound> out;
    FcCharSet* have = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The best match may still lack the character, so its coverage is checked before it is
    // accepted.
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &have) == FcResultMatch &&
        FcCharSetHasChar(have, cp) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out = FcFound{reinterpret_cast<const char*>(file), index, ""};
    }
    FcPatternDestroy(match);
    return out;
}

// FreeType returns glyph index 0 for a character the face doesn't map. A null face counts as
// having nothing, which lets callers pass an open_face result unchecked.
bool face_has(FontFace* f, char32_t cp) {
    return f && FT_Get_Char_Index(f->ft.get(), cp) != 0;
}

// Combining marks, variation selectors and the zero-width joiner and non-joiner. They act on the
// character before them, so shaping must see both in one run.
bool is_mark_or_joiner(char32_t cp) {
    return (cp >= 0x300 && cp <= 0x36F) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D ||
           cp == 0x200C || (cp >= 0x20D0 && cp <= 0x20FF);
}

}  // namespace

// A library that fails to start leaves its pointer null and the service still exists: without
// FreeType open_face returns null, without fontconfig the searches find nothing.
TextService::TextService() : state_(std::make_unique<State>()) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0)
        state_->ft.reset(lib);
    else
        log_text_error("FreeType could not be initialised");
    // A configuration of our own (not fontconfig's process-wide one), freed with the service.
    state_->fc.reset(FcInitLoadConfigAndFonts());
    if (!state_->fc) log_text_error("fontconfig could not be initialised");
}

TextService::~TextService() = default;

TextService& TextService::shared() {
    static TextService service;
    return service;
}

// Faces are identified by path and index together, so two faces of one collection file are
// separate entries. A failed open isn't remembered and is tried, and logged, again on the next
// call.
FontFace* TextService::open_face(const std::string& path, int index) {
    for (auto& f : state_->faces) {
        if (f->path == path && f->index == index) return f.get();
    }
    if (!state_->ft) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(state_->ft.get(), path.c_str(), index, &ft) != 0) {
        log_text_error("cannot open font " + path);
        return nullptr;
    }
    auto face = std::make_unique<FontFace>();
    face->ft.reset(ft);
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    face->hb.reset(hb_face_create(blob, static_cast<unsigned>(index)));
    // The HarfBuzz face holds its own reference to the blob, so dropping ours doesn't free the
    // data.
    hb_blob_destroy(blob);
    face->id = g_next_face_id.fetch_add(1);
    face->path = path;
    face->index = index;
    face->family = ft->family_name ? ft->family_name : "";
    state_->faces.push_back(std::move(face));
    return state_->faces.back().get();
}

size_t TextService::face_count() const {
    return state_->faces.size();
}

// Decodes one character at i and moves i past it; i must be below s.size(). It advances by at
// least one byte even on bad input, so loops over a text always end.
char32_t utf8_next(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the length: 0xE4 >> 4 is 0xE, so three bytes. A stray
    // continuation byte gives 0, which is handled together with a sequence cut off by the end of
    // the text.
    int len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        // Only the lead byte is consumed on a broken sequence, so the next byte is decoded afresh:
        // C3 41 gives U+FFFD and then 'A'.
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits. For E4 BD A0 the value goes 0x4, 0x13D, 0x4F60.
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

void utf8_append(std::string& out, char32_t cp) {
    append_utf8(out, uint32_t(cp));
}

// Counts decoded characters, with each undecodable byte counting as one: 'a' followed by the
// cut-off E4 BD is 3.
size_t utf8_length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        utf8_next(s, i);
        ++n;
    }
    return n;
}

const std::vector<std::string>& Font::ui_families() {
    static const std::vector<std::string> list = {"Microsoft YaHei UI", "Microsoft YaHei",
                                                  "Noto Sans CJK SC", "Noto Sans SC", "sans-serif"};
    return list;
}

const std::vector<std::string>& Font::serif_families() {
    static const std::vector<std::string> list = {"KaiTi", "STKaiti", "Noto Serif CJK SC", "serif"};
    return list;
}

// Ignores null and repeats, so callers can pass open_face results directly, and a symbol fallback
// that is already the primary face isn't added twice.
void Font::add_face(FontFace* face) {
    if (!face) return;
    for (FontFace* f : chain_) {
        if (f == face) return;
    }
    chain_.push_back(face);
}

std::shared_ptr<Font> Font::from_families(const std::vector<std::string>& families,
                                          TextService& text) {
    auto font = std::make_shared<Font>();
    font->text_ = &text;
    FcConfig* fc = text.state_->fc.get();
    // Stops at the first family that is both found and opened; one whose file fails to open just
    // passes the turn to the next name. That face becomes the front of the chain, which supplies
    // the path, index and vertical metrics.
    for (const std::string& fam : families) {
        auto found = fc_find_family(fc, fam);
        if (!found) continue;
        if (FontFace* f = text.open_face(found->file, found->index)) {
            font->add_face(f);
            font->family_ = found->family.empty() ? f->family : found->family;
            break;
        }
    }
    if (font->chain_.empty()) {
        if (auto found = fc_find_family(fc, "sans-serif")) {
            font->add_face(text.open_face(found->file, found->index));
            font->family_ = found->family;
        }
    }
    // Symbol fallbacks: the Chinese faces first (they hold most punctuation), then a face
    // with wide symbol coverage. Characters still missing are looked up one by one.
    for (const char* fam : {"Noto Sans CJK SC", "DejaVu Sans"}) {
        if (auto found = fc_find_family(fc, fam))
            font->add_face(text.open_face(found->file, found->index));
    }
    if (font->chain_.empty()) log_text_error("no usable font found");
    return font;
}

// The chain starts with this face alone; other faces join only when face_for meets a character it
// lacks.
std::shared_ptr<Font> Font::from_file(const std::string& path, int index, TextService& text) {
    FontFace* f = text.open_face(path, index);
    if (!f) return nullptr;
    auto font = std::make_shared<Font>();
    font->text_ = &text;
    font->add_face(f);
    font->family_ = f->family;
    return font;
}

std::shared_ptr<Font> Font::default_font() {
    static std::shared_ptr<Font> font = from_families(ui_families());
    return font;
}

const std::string& Font::path() const {
    static const std::string none;
    return chain_.empty() ? none : chain_.front()->path;
}

int Font::face_index() const {
    return chain_.empty() ? 0 : chain_.front()->index;
}

// With no face at all, 0.8 here and 0.2 in descent add up to a line height equal to the size.
float Font::ascent(int size) const {
    if (chain_.empty()) return size * 0.8f;
    hb_font_extents_t ext{};
    hb_font_get_h_extents(chain_.front()->at_size(size), &ext);
    return ext.ascender / 64.0f;
}

float Font::descent(int size) const {
    if (chain_.empty()) return size * 0.2f;
    hb_font_extents_t ext{};
    hb_font_get_h_extents(chain_.front()->at_size(size), &ext);
    // HarfBuzz gives the descender as negative below the baseline, so -256 becomes 4 pixels.
    return -ext.descender / 64.0f;
}

// Returns the first face in chain order that has the character, then asks fontconfig, and gives
// null when neither helps.
FontFace* Font::face_for(char32_t cp) const {
    if (chain_.empty()) return nullptr;
    // Control characters have no glyph worth searching for, so they go to the primary face without
    // a lookup.
    if (cp < 0x20 || cp == 0x7F) return chain_.front();
    auto it = char_faces_.find(cp);
    if (it != char_faces_.end()) return it->second;
    FontFace* chosen = nullptr;
    for (FontFace* f : chain_) {
        if (face_has(f, cp)) {
            chosen = f;
            break;
        }
    }
    if (!chosen) {
        if (auto found = text_ ? fc_find_char(text_->state_->fc.get(), cp) : std::nullopt) {
            FontFace* f = text_->open_face(found->file, found->index);
            if (face_has(f, cp)) {
                // No duplicate check is needed: a face already in the chain would have been chosen
                // by the loop above. Appending at the end keeps earlier choices in char_faces_
                // correct.
                chain_.push_back(f);
                chosen = f;
            }
        }
    }
    // Null is stored too, so a character no font has costs one fontconfig search, not one per use.
    char_faces_[cp] = chosen;
    return chosen;
}

bool Font::has_glyph(char32_t cp) const {
    return face_for(cp) != nullptr;
}

float MeasuredWidth::of(const std::shared_ptr<Font>& font, std::string_view text, int size) {
    // Holding the font by shared_ptr keeps its address from being reused by another font, which
    // would make this pointer comparison pass wrongly. The text is copied because the view may not
    // outlive the call.
    if (font != font_ || size != size_ || text != text_) {
        font_ = font;
        text_.assign(text);
        size_ = size;
        width_ = font ? font->measure(text, size) : 0.0f;
    }
    return width_;
}

ShapedText Font::shape(std::string_view text, int size) const {
    ShapedText out;
    if (chain_.empty() || text.empty() || size <= 0) return out;
    std::string key = std::to_string(size);
    // The separator keeps size and text apart: without it, size 1 with "6a" and size 16 with "a"
    // would share the key "16a".
    key += '\x1f';
    key.append(text);
    if (auto it = shape_cache_.find(key); it != shape_cache_.end()) return it->second;
    // The whole cache goes at once, before the new entry is added, so it never holds more than
    // 8193 texts.
    if (shape_cache_.size() > 8192) shape_cache_.clear();
    // Split into runs that one face can draw; marks stay with the character before them.
    struct Run {
        FontFace* face;
        size_t begin, end;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        char32_t cp = utf8_next(text, i);
        FontFace* f = face_for(cp);
        // When no face has the character, the primary one draws its missing-glyph shape, so the
        // text still takes up room.
        if (!f) f = chain_.front();
        // A mark joins the previous run even if face_for named another face for it. With "Hi" in
        // face A and a three-byte character in face B, the runs are bytes 0 to 2 and 2 to 5.
        if (!runs.empty() && (runs.back().face == f || is_mark_or_joiner(cp))) {
            runs.back().end = i;
        } else {
            runs.push_back({f, start, i});
        }
    }
    hb_buffer_t* buf = hb_buffer_create();
    float pen = 0.0f;
    for (const Run& run : runs) {
        hb_buffer_clear_contents(buf);
        hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        // Passing the whole text with a run's range lets HarfBuzz see the neighbouring characters,
        // and makes clusters byte offsets into the full text, as the control check below relies
        // on.
        hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()),
                           static_cast<unsigned>(run.begin), static_cast<int>(run.end - run.begin));
        hb_buffer_guess_segment_properties(buf);
        // Set after the guess, which may pick right-to-left from the script; the pen only adds
        // advances from left to right.
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_shape(run.face->at_size(size), buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        for (unsigned k = 0; k < n; ++k) {
            ShapedGlyph g;
            g.face = run.face;
            g.glyph = info[k].codepoint;
            g.cluster = info[k].cluster;
            g.x = pen + pos[k].x_offset / 64.0f;
            // HarfBuzz's y grows upwards and ours downwards, hence the sign. The offset moves only
            // this glyph, while the advance moves the pen for those that follow, across runs as
            // well.
            g.y = -pos[k].y_offset / 64.0f;
            g.advance = pos[k].x_advance / 64.0f;
            // Line breaks and other controls take no room.
            unsigned char c = static_cast<unsigned char>(text[g.cluster]);
            if (c < 0x20) g.advance = 0.0f;
            pen += g.advance;
            out.glyphs.push_back(g);
        }
    }
    hb_buffer_destroy(buf);
    out.width = pen;
    shape_cache_.emplace(std::move(key), out);
    return out;
}

// Returns an empty bitmap on any failure. A blank glyph such as a space also has no pixels, so
// emptiness alone doesn't signal an error.
GlyphBitmap Font::rasterize(FontFace* face, uint32_t glyph, int size) {
    GlyphBitmap out;
    if (!face || size <= 0) return out;
    FT_Face ft = face->ft.get();
    // The size is state on the shared FreeType face, so it is set on every call; a width of 0
    // means the same as the height.
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(size)) != 0) return out;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_TARGET_LIGHT) != 0) return out;
    FT_GlyphSlot slot = ft->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows in FreeType's buffer are pitch bytes apart, which can exceed the width, so they are
        // copied one by one into tightly packed rows. The slot's bitmap is reused by the next
        // glyph load, so the pixels can't just be referenced.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + out.width, out.pixels.begin() + static_cast<ptrdiff_t>(y) * out.width);
    }
    return out;
}

// Real ids start at 1, which leaves 0 free to mean no face.
int Font::face_id(const FontFace* face) {
    return face ? face->id : 0;
}

}  // namespace eng
