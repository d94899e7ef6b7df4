/*
 * Writes the GL state a draw depends on as one line of text, and replays such a line as a tiny
 * draw so the driver meets that state ahead of the real one. DrawStateLog::note collects lines
 * through current_draw_state; prime_draw parses one, gets a framebuffer, textures and a vertex
 * array to suit it, draws a triangle with no area and puts the caller's state back. What it builds
 * stays in one static cache keyed by parts of the line, until release_priming deletes it or the GL
 * generation changes. The letters and number order of a line are a contract between the writing
 * and the parsing half, so both must change together.
 */
#include "engine/render/draw_priming.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/core/format.h"

namespace eng {

namespace {

// Units the snapshot covers and a line may use.
constexpr int UNITS = 16;
// GL 3.3 promises at least 16 attribute slots, so asking about each index below this is valid.
constexpr int ATTRIBS = 16;
// Side in pixels of the priming framebuffers. The triangle covers no area, so a larger one would
// only cost memory.
constexpr int TARGET_SIZE = 4;

GLint get_int(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// An internal format with the sizes and kind of an attachment.
GLint attachment_format(GLenum attachment) {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // Returns 0 for a missing attachment, which callers read as "leave it out". The size queries
    // below are GL errors when nothing is attached, so this must come first.
    if (type == GL_NONE) return 0;
    auto param = [&](GLenum p) {
        GLint v = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, p, &v);
        return v;
    };
    const GLint depth = param(GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    const GLint stencil = param(GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    const GLint kind = param(GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE);
    // Depth is tested before colour, since a depth attachment has no red, green or blue bits and
    // would otherwise end as GL_R8. For example 24 depth bits with 8 stencil bits give
    // GL_DEPTH24_STENCIL8, and 16 depth bits alone give GL_DEPTH_COMPONENT16.
    if (depth > 0) {
        if (kind == GL_FLOAT) return stencil ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
        if (stencil) return GL_DEPTH24_STENCIL8;
        return depth <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    }
    if (stencil > 0) return GL_STENCIL_INDEX8;
    const GLint r = param(GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    const GLint g = param(GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
    const GLint b = param(GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
    const GLint a = param(GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    const bool srgb = param(GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING) == GL_SRGB;
    // The channel count comes from testing alpha, then blue, then green: the first with any bits
    // is the last channel. The 11-bit red test goes first because that format has blue but no
    // alpha and would pass for GL_RGB16F.
    if (kind == GL_FLOAT) {
        if (r == 11) return GL_R11F_G11F_B10F;
        const bool wide = r > 16;
        if (a) return wide ? GL_RGBA32F : GL_RGBA16F;
        if (b) return wide ? GL_RGB32F : GL_RGB16F;
        if (g) return wide ? GL_RG32F : GL_RG16F;
        return wide ? GL_R32F : GL_R16F;
    }
    // Tested before alpha: this format has two alpha bits and would otherwise be written as
    // GL_RGBA8.
    if (r == 10) return GL_RGB10_A2;
    if (a) return srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    if (b) return srgb ? GL_SRGB8 : GL_RGB8;
    if (g) return GL_RG8;
    return GL_R8;
}

// The pixel format and type that allocate a texture of `ifmt`; false for one priming cannot make.
bool upload_shape(GLint ifmt, GLenum& format, GLenum& type) {
    // No pixels are uploaded, yet GL still checks that format and type suit the internal format:
    // depth needs a depth format, and packed depth-stencil a packed type. An internal format
    // without a case here makes texture_for return 0.
    switch (ifmt) {
        case GL_RGBA8: case GL_SRGB8_ALPHA8: case GL_RGBA: case GL_RGB10_A2:
            format = GL_RGBA; type = GL_UNSIGNED_BYTE; return true;
        case GL_RGB8: case GL_SRGB8: case GL_RGB:
            format = GL_RGB; type = GL_UNSIGNED_BYTE; return true;
        case GL_RG8: format = GL_RG; type = GL_UNSIGNED_BYTE; return true;
        case GL_R8: case GL_RED: format = GL_RED; type = GL_UNSIGNED_BYTE; return true;
        case GL_RGBA16F: case GL_RGBA32F: format = GL_RGBA; type = GL_FLOAT; return true;
        case GL_RGB16F: case GL_RGB32F: case GL_R11F_G11F_B10F:
            format = GL_RGB; type = GL_FLOAT; return true;
        case GL_RG16F: case GL_RG32F: format = GL_RG; type = GL_FLOAT; return true;
        case GL_R16F: case GL_R32F: format = GL_RED; type = GL_FLOAT; return true;
        case GL_DEPTH_COMPONENT16: case GL_DEPTH_COMPONENT24: case GL_DEPTH_COMPONENT32F:
        case GL_DEPTH_COMPONENT:
            format = GL_DEPTH_COMPONENT; type = GL_FLOAT; return true;
        case GL_DEPTH24_STENCIL8: format = GL_DEPTH_STENCIL; type = GL_UNSIGNED_INT_24_8; return true;
        case GL_DEPTH32F_STENCIL8:
            format = GL_DEPTH_STENCIL; type = GL_FLOAT_32_UNSIGNED_INT_24_8_REV; return true;
        default: return false;
    }
}

// Gives 0 for uniforms that are not samplers, and for sampler kinds not handled here; add_textures
// skips both. A shadow sampler shares its target with the plain one, as the compare mode is
// written separately.
GLenum sampler_target(GLenum type) {
    switch (type) {
        case GL_SAMPLER_2D: case GL_SAMPLER_2D_SHADOW: return GL_TEXTURE_2D;
        case GL_SAMPLER_CUBE: case GL_SAMPLER_CUBE_SHADOW: return GL_TEXTURE_CUBE_MAP;
        case GL_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_ARRAY_SHADOW: return GL_TEXTURE_2D_ARRAY;
        case GL_SAMPLER_3D: return GL_TEXTURE_3D;
        default: return 0;
    }
}

// The default stands for GL_TEXTURE_3D only because callers pass one of the four targets in
// TARGETS. A fifth target needs its own case.
GLenum binding_of(GLenum target) {
    switch (target) {
        case GL_TEXTURE_2D: return GL_TEXTURE_BINDING_2D;
        case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
        case GL_TEXTURE_2D_ARRAY: return GL_TEXTURE_BINDING_2D_ARRAY;
        default: return GL_TEXTURE_BINDING_3D;
    }
}

// The snapshot saves the bindings of each unit in this order and restore() reads them back by the
// same index. These four plus the sampler object make the 5 values a unit takes there, so a new
// entry changes that stride too.
constexpr GLenum TARGETS[] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_ARRAY,
                              GL_TEXTURE_3D};

// v & (v - 1) clears the lowest set bit, so only a single-bit number leaves 0: 8 & 7 is 0, while
// 12 & 11 is 8. Zero would pass that test and is ruled out first.
bool power_of_two(GLint v) { return v > 0 && (v & (v - 1)) == 0; }

// The driver's program for a draw also depends on how a texture's channels are read. Only a
// texture that reads them otherwise than as stored names them, so other lines stay as they were.
constexpr GLenum SWIZZLES[] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                               GL_TEXTURE_SWIZZLE_A};
// Listed in the order of SWIZZLES; a texture whose four values equal these gets no swizzle numbers
// in its line.
constexpr GLint STORED[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
// The values parse() accepts for a swizzle: a stored channel, or constant zero or one.
constexpr GLint CHANNELS[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
// Numbers after the colon when no swizzle is written; with one there are 4 more, 17 in all.
// parse() refuses any other count.
constexpr size_t TEX_VALUES = 13;

// The sampled textures of the program in use: " t<name>:<unit>,<target>,<format>,<levels>,
// <pot w>,<pot h>,<min>,<mag>,<wrap s>,<wrap t>,<wrap r>,<compare mode>,<compare func>", then
// ",<r>,<g>,<b>,<a>" with the channels read when they are not the stored ones.
void add_textures(GLuint program, std::string& out) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // The loop switches the active unit to query textures, so the caller's unit is kept here and
    // set again at the end.
    const GLint active = get_int(GL_ACTIVE_TEXTURE);
    char name[128];
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei len = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, &len, &size, &type, name);
        const GLenum target = sampler_target(type);
        if (!target || len <= 0) continue;
        std::string base(name, size_t(len));
        // GL lists a sampler array once, under the name of its first element. Dropping the suffix
        // lets the loop below name each element: "u_maps[0]" of size 3 becomes u_maps[0],
        // u_maps[1] and u_maps[2].
        if (size > 1 && base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
            base.resize(base.size() - 3);
        for (GLint k = 0; k < size; ++k) {
            const std::string n = size > 1 ? format("%s[%d]", base, k) : base;
            const GLint loc = glGetUniformLocation(program, n.c_str());
            // An element the linked program does not use may have no location, and then it has no
            // unit to read.
            if (loc < 0) continue;
            GLint unit = 0;
            glGetUniformiv(program, loc, &unit);
            if (unit < 0 || unit >= UNITS) continue;
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            // With nothing bound for this target there is no format or size to record, so the
            // sampler is left out of the line.
            if (get_int(binding_of(target)) == 0) continue;
            // Level queries on a cube map take a face, not the cube target. The +X face answers
            // for all six.
            const GLenum face = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
            GLint ifmt = 0, w = 0, h = 0, levels = 0, max_level = 0;
            glGetTexLevelParameteriv(face, 0, GL_TEXTURE_INTERNAL_FORMAT, &ifmt);
            glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(face, 0, GL_TEXTURE_HEIGHT, &h);
            glGetTexParameteriv(target, GL_TEXTURE_MAX_LEVEL, &max_level);
            // Counts levels by asking for the width of the next one until it is 0 or the texture's
            // maximum level is passed. A full chain 8 wide reads 4, 2, 1, 0 and gives 4; a maximum
            // level of 0 gives 1 after a single pass.
            for (GLint lw = w; levels <= std::min(max_level, 14) && lw > 0; ++levels)
                glGetTexLevelParameteriv(face, levels + 1, GL_TEXTURE_WIDTH, &lw);
            // A sampler object bound to the unit overrides the texture's own filter, wrap and
            // compare settings, so those are read from whichever of the two is in effect.
            const GLint sampler = get_int(GL_SAMPLER_BINDING);
            auto param = [&](GLenum p) {
                GLint v = 0;
                if (sampler) glGetSamplerParameteriv(GLuint(sampler), p, &v);
                else glGetTexParameteriv(target, p, &v);
                return v;
            };
            out += format(" t%s:%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", n, unit, int(target),
                          ifmt, std::max(levels, 1), int(power_of_two(w)), int(power_of_two(h)),
                          param(GL_TEXTURE_MIN_FILTER), param(GL_TEXTURE_MAG_FILTER),
                          param(GL_TEXTURE_WRAP_S), param(GL_TEXTURE_WRAP_T),
                          param(GL_TEXTURE_WRAP_R), param(GL_TEXTURE_COMPARE_MODE),
                          param(GL_TEXTURE_COMPARE_FUNC));
            GLint swizzle[4] = {};
            // Asked of the texture even when a sampler object is bound, because sampler objects
            // hold no swizzle.
            for (int c = 0; c < 4; ++c) glGetTexParameteriv(target, SWIZZLES[c], &swizzle[c]);
            if (!std::equal(std::begin(swizzle), std::end(swizzle), std::begin(STORED)))
                out += format(",%d,%d,%d,%d", swizzle[0], swizzle[1], swizzle[2], swizzle[3]);
        }
    }
    glActiveTexture(GLenum(active));
}

// An empty string gives an empty list, and a part that is not a number counts as 0 rather than
// failing: "1,,3" gives 1, 0, 3. Callers therefore check the count and, where it matters, the
// range.
std::vector<int> numbers(const std::string& s) {
    std::vector<int> out;
    std::istringstream in(s);
    std::string part;
    while (std::getline(in, part, ','))
        out.push_back(int(std::strtol(part.c_str(), nullptr, 10)));
    return out;
}

// The numbers keep the order of the line. blend: on, four factors, two equations; depth: test,
// function, write; cull: on, face, front face, polygon offset; target: samples; draw: index type
// (0 without indices), instanced. An attribute is index, size, type, normalized, integer, divisor.
struct Parsed {
    std::vector<int> blend, depth, cull, mask, target, draw;
    std::vector<std::pair<int, GLint>> attachments;  // slot (8: depth), format
    std::vector<std::vector<int>> attribs;
    struct Tex {
        std::string name;
        std::vector<int> v;
    };
    // v holds unit, target, format, levels, two power-of-two flags, then at 6 to 12 the filter,
    // wrap and compare values, and at 13 to 16 the swizzle when there is one.
    std::vector<Tex> textures;
};

// Tokens may come in any order, as the first letter says what each one is. A repeated b, d, c, m,
// f or k replaces the earlier one, while a, v and t add up. An unknown letter refuses the whole
// line.
bool parse(const std::string& line, Parsed& p) {
    std::istringstream in(line);
    std::string tok;
    while (in >> tok) {
        const std::string rest = tok.substr(1);
        switch (tok[0]) {
            case 'b': p.blend = numbers(rest); break;
            case 'd': p.depth = numbers(rest); break;
            case 'c': p.cull = numbers(rest); break;
            case 'm': p.mask = numbers(rest); break;
            case 'f': p.target = numbers(rest); break;
            case 'k': p.draw = numbers(rest); break;
            case 'a': {
                const std::vector<int> v = numbers(rest);
                if (v.size() != 2) return false;
                p.attachments.push_back({v[0], GLint(v[1])});
                break;
            }
            case 'v': p.attribs.push_back(numbers(rest)); break;
            case 't': {
                const size_t colon = rest.find(':');
                if (colon == std::string::npos) return false;
                p.textures.push_back({rest.substr(0, colon), numbers(rest.substr(colon + 1))});
                const size_t n = p.textures.back().v.size();
                // Checked here so that the later code may index v up to 12, and up to 16 when it
                // is longer, without testing again.
                if (n != TEX_VALUES && n != TEX_VALUES + 4) return false;
                break;
            }
            default: return false;
        }
    }
    // The required tokens are checked after the loop because one may be missing altogether; an
    // empty line fails here. prime_draw indexes these lists without further tests. "b0" alone is
    // enough when blending is off, otherwise all 7 numbers must be there.
    if (p.blend.empty() || (p.blend[0] && p.blend.size() != 7)) return false;
    if (p.depth.size() != 3 || p.cull.size() != 4 || p.mask.size() != 4) return false;
    if (p.target.size() != 1 || p.draw.size() != 2) return false;
    for (const auto& a : p.attribs)
        if (a.size() != 6 || a[0] < 0 || a[0] >= ATTRIBS) return false;
    for (const auto& t : p.textures) {
        if (t.v[0] < 0 || t.v[0] >= UNITS) return false;
        for (size_t c = TEX_VALUES; c < t.v.size(); ++c)
            if (std::find(std::begin(CHANNELS), std::end(CHANNELS), t.v[c]) == std::end(CHANNELS))
                return false;
    }
    return true;
}

// What priming made, by the part of the line that shaped it.
struct Made {
    std::map<std::string, std::pair<GLuint, std::vector<GLuint>>> targets;  // fbo, renderbuffers
    std::map<std::string, GLuint> textures, layouts;
    // Shared by the layouts and made on first need; 0 means not made yet. The index buffer waits
    // for the first layout that draws with indices.
    GLuint vertices = 0, indices = 0;
    uint64_t gen = 0;
};

// Every use of the cache comes through here, so a new GL generation starts with an empty one. The
// old names are forgotten, not deleted: in the new context the same numbers may belong to other
// objects.
Made& made() {
    static Made m;
    if (m.gen != gl_generation()) m = Made{};  // the old context took the names with it
    m.gen = gl_generation();
    return m;
}

// Finds or builds the framebuffer for a sample count and a list of attachments, and returns 0 when
// GL cannot complete it. "f4 a0,32856 a8,35056" has the key "4 0:32856 8:35056". A cached one is
// returned without being bound, so the caller binds it.
GLuint target_for(const Parsed& p) {
    std::string key = format("%d", p.target[0]);
    for (const auto& [slot, fmt] : p.attachments) key += format(" %d:%d", slot, int(fmt));
    Made& m = made();
    auto it = m.targets.find(key);
    if (it != m.targets.end()) return it->second.first;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    std::vector<GLuint> rbs;
    std::vector<GLenum> draw;
    for (const auto& [slot, fmt] : p.attachments) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        // All attachments share one sample count, which a complete framebuffer requires. A count
        // of 0 makes ordinary single-sampled storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, std::max(p.target[0], 0), GLenum(fmt),
                                         TARGET_SIZE, TARGET_SIZE);
        GLenum at = GLenum(GL_COLOR_ATTACHMENT0 + slot);
        // Slot 8 marks depth rather than a ninth colour. A packed format has to go to the combined
        // attachment point, or its stencil half would not be attached.
        if (slot == 8) {
            at = fmt == GL_DEPTH24_STENCIL8 || fmt == GL_DEPTH32F_STENCIL8
                     ? GL_DEPTH_STENCIL_ATTACHMENT
                     : GL_DEPTH_ATTACHMENT;
        } else {
            draw.push_back(at);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, at, GL_RENDERBUFFER, rb);
        rbs.push_back(rb);
    }
    // With depth alone, the default draw and read buffers would name a colour attachment that does
    // not exist, and GL 3.3 calls such a framebuffer incomplete.
    if (draw.empty()) {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        glDrawBuffers(GLsizei(draw.size()), draw.data());
    }
    // The failure is cached as 0 like any other result, so later lines with the same key give up
    // at once instead of building it again.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(GLsizei(rbs.size()), rbs.data());
        fbo = 0;
        rbs.clear();
    }
    m.targets[key] = {fbo, rbs};
    return fbo;
}

// A texture of the recorded format, number of levels and power-of-two sides.
GLuint texture_for(const std::vector<int>& v) {
    // The key starts at index 1, leaving out the unit: it says where a texture is bound, not what
    // it is, so one texture can serve lines that use different units.
    std::string key;
    for (size_t i = 1; i < v.size(); ++i) key += format("%d,", v[i]);
    Made& m = made();
    auto it = m.textures.find(key);
    if (it != m.textures.end()) return it->second;
    const GLenum target = GLenum(v[1]);
    GLenum fmt = 0, type = 0;
    GLuint tex = 0;
    // When the format or target is not one priming can make, the name stays 0 and is cached that
    // way.
    if (upload_shape(v[2], fmt, type) && std::find(std::begin(TARGETS), std::end(TARGETS), target) != std::end(TARGETS)) {
        const int levels = std::clamp(v[3], 1, 13);
        const bool cube = target == GL_TEXTURE_CUBE_MAP;
        // Sides that are (or are not) powers of two as the real one's were, with its levels.
        const GLint w = (1 << (levels - 1)) + (v[4] || cube ? 0 : 1);
        // The width alone carries the level count, so the height can stay tiny. With 4 levels,
        // power-of-two sides give 8 by 1 and others 9 by 3; both halve to a width of 1 at level 3.
        // Cube faces must be square, so they take the width and ignore the flags.
        const GLint h = cube ? w : (v[5] ? 1 : 3);
        glGenTextures(1, &tex);
        glBindTexture(target, tex);
        for (int l = 0; l < levels; ++l) {
            // Each level halves the last, but GL wants a side of at least 1: a height of 1 would
            // shift to 0 at level 1.
            const GLint lw = std::max(1, w >> l), lh = std::max(1, h >> l);
            if (target == GL_TEXTURE_2D) {
                glTexImage2D(target, l, v[2], lw, lh, 0, fmt, type, nullptr);
            } else if (cube) {
                for (int f = 0; f < 6; ++f)
                    glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), l, v[2], lw, lw, 0,
                                 fmt, type, nullptr);
            } else {
                glTexImage3D(target, l, v[2], lw, lh, 1, 0, fmt, type, nullptr);
            }
        }
        // Ends the chain at the last level made. GL's default limit is far higher, and a
        // mipmapping filter treats a texture as incomplete when a level it expects is missing.
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
        // Must keep the order in which add_textures writes these settings, since the loop pairs
        // entry i with number 6 + i of the line.
        const GLenum params[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER,
                                 GL_TEXTURE_WRAP_S,     GL_TEXTURE_WRAP_T,
                                 GL_TEXTURE_WRAP_R,     GL_TEXTURE_COMPARE_MODE,
                                 GL_TEXTURE_COMPARE_FUNC};
        for (size_t i = 0; i < std::size(params); ++i) glTexParameteri(target, params[i], v[6 + i]);
        // Without swizzle numbers nothing needs setting: a new texture reads its channels as
        // stored.
        if (v.size() == TEX_VALUES + 4)
            for (size_t c = 0; c < 4; ++c) glTexParameteri(target, SWIZZLES[c], v[TEX_VALUES + c]);
    }
    m.textures[key] = tex;
    return tex;
}

// The key is the index type and every attribute number. Whether the draw is instanced is left out,
// because a vertex array does not hold it; the divisors it does hold are among the attribute
// numbers.
GLuint layout_for(const Parsed& p) {
    std::string key = format("%d", p.draw[0]);
    for (const auto& a : p.attribs)
        for (int x : a) key += format(",%d", x);
    Made& m = made();
    auto it = m.layouts.find(key);
    if (it != m.layouts.end()) return it->second;
    if (!m.vertices) {
        // Three vertices of zeros in every layout: a triangle with no area, enough to compile.
        const std::vector<unsigned char> zeros(3 * 64, 0);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(zeros.size()), zeros.data(), GL_STATIC_DRAW);
    }
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // Each attribute pointer call below captures the buffer bound at that moment. The block above
    // binds it only when it creates it, so later layouts depend on this line.
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    for (const auto& a : p.attribs) {
        const GLuint i = GLuint(a[0]);
        glEnableVertexAttribArray(i);
        if (a[4]) glVertexAttribIPointer(i, a[1], GLenum(a[2]), 64, nullptr);
        else glVertexAttribPointer(i, a[1], GLenum(a[2]), a[3] ? GL_TRUE : GL_FALSE, 64, nullptr);
        glVertexAttribDivisor(i, GLuint(a[5]));
    }
    if (p.draw[0]) {
        if (!m.indices) {
            // Room for three indices of the widest type, 12 bytes, all pointing at vertex 0.
            const unsigned char zeros[16] = {};
            glGenBuffers(1, &m.indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof zeros, zeros, GL_STATIC_DRAW);
        }
        // The vertex array remembers its index buffer, so this has to happen while `vao` is bound,
        // also when the buffer already existed.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    }
    m.layouts[key] = vao;
    return vao;
}

void set_enabled(GLenum cap, bool on) {
    if (on) glEnable(cap);
    else glDisable(cap);
}

}  // namespace

// The order of the values is fixed, as restore() reads them by number: 0 to 16 are the single
// queries, 17 to 20 the switches, 21 to 24 the viewport, 25 to 28 the colour mask, then 5 for each
// unit. A value inserted anywhere shifts all that follow.
GlStateSnapshot GlStateSnapshot::take() {
    GlStateSnapshot s;
    auto& v = s.values;
    for (GLenum e : {GL_CURRENT_PROGRAM, GL_DRAW_FRAMEBUFFER_BINDING, GL_READ_FRAMEBUFFER_BINDING,
                     GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_RENDERBUFFER_BINDING,
                     GL_ACTIVE_TEXTURE, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA,
                     GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA,
                     GL_DEPTH_FUNC, GL_DEPTH_WRITEMASK, GL_CULL_FACE_MODE, GL_FRONT_FACE})
        v.push_back(get_int(e));
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL})
        v.push_back(glIsEnabled(cap));
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    v.insert(v.end(), vp, vp + 4);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (GLboolean b : mask) v.push_back(b);
    // Number 6 is GL_ACTIVE_TEXTURE from the list above. It must be read before the loop, which
    // moves the active unit.
    const GLint active = v[6];
    for (int u = 0; u < UNITS; ++u) {
        glActiveTexture(GLenum(GL_TEXTURE0 + u));
        for (GLenum t : TARGETS) v.push_back(get_int(binding_of(t)));
        v.push_back(get_int(GL_SAMPLER_BINDING));
    }
    glActiveTexture(GLenum(active));
    return s;
}

void GlStateSnapshot::restore() const {
    const auto& v = values;
    // 29 + 16 × 5 makes 109 values. A snapshot of any other size, such as an empty one, leaves the
    // state alone.
    if (v.size() != 29 + size_t(UNITS) * 5) return;
    glUseProgram(GLuint(v[0]));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(v[1]));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(v[2]));
    // The index buffer binding comes back with the vertex array that holds it, which is why it is
    // not saved on its own.
    glBindVertexArray(GLuint(v[3]));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(v[4]));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(v[5]));
    glBlendFuncSeparate(GLenum(v[7]), GLenum(v[8]), GLenum(v[9]), GLenum(v[10]));
    glBlendEquationSeparate(GLenum(v[11]), GLenum(v[12]));
    glDepthFunc(GLenum(v[13]));
    glDepthMask(GLboolean(v[14]));
    glCullFace(GLenum(v[15]));
    glFrontFace(GLenum(v[16]));
    set_enabled(GL_BLEND, v[17]);
    set_enabled(GL_DEPTH_TEST, v[18]);
    set_enabled(GL_CULL_FACE, v[19]);
    set_enabled(GL_POLYGON_OFFSET_FILL, v[20]);
    glViewport(v[21], v[22], v[23], v[24]);
    glColorMask(GLboolean(v[25]), GLboolean(v[26]), GLboolean(v[27]), GLboolean(v[28]));
    for (int u = 0; u < UNITS; ++u) {
        glActiveTexture(GLenum(GL_TEXTURE0 + u));
        const GLint* b = &v[29 + size_t(u) * 5];
        for (size_t t = 0; t < std::size(TARGETS); ++t) glBindTexture(TARGETS[t], GLuint(b[t]));
        glBindSampler(GLuint(u), GLuint(b[4]));
    }
    // Comes last because the loop above leaves the last unit active.
    glActiveTexture(GLenum(v[6]));
}

// Describes the state as it stands, so it has to run when everything for the draw is set. It
// leaves the state as it found it, and returns an empty string without GL.
std::string current_draw_state(GLenum index_type, bool instanced) {
    if (!gl_available()) return "";
    std::string s;
    // The factors are written only while blending is on. Otherwise they have no effect, and draws
    // that differ in them alone share a line.
    if (glIsEnabled(GL_BLEND)) {
        s = format("b1,%d,%d,%d,%d,%d,%d", get_int(GL_BLEND_SRC_RGB), get_int(GL_BLEND_DST_RGB),
                   get_int(GL_BLEND_SRC_ALPHA), get_int(GL_BLEND_DST_ALPHA),
                   get_int(GL_BLEND_EQUATION_RGB), get_int(GL_BLEND_EQUATION_ALPHA));
    } else {
        s = "b0";
    }
    s += format(" d%d,%d,%d", int(glIsEnabled(GL_DEPTH_TEST)), get_int(GL_DEPTH_FUNC),
                get_int(GL_DEPTH_WRITEMASK));
    s += format(" c%d,%d,%d,%d", int(glIsEnabled(GL_CULL_FACE)), get_int(GL_CULL_FACE_MODE),
                get_int(GL_FRONT_FACE), int(glIsEnabled(GL_POLYGON_OFFSET_FILL)));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    s += format(" m%d,%d,%d,%d", int(mask[0]), int(mask[1]), int(mask[2]), int(mask[3]));
    s += format(" f%d", get_int(GL_SAMPLES));
    // Framebuffer 0 is the window's own, whose buffers are asked for as GL_BACK_LEFT, GL_DEPTH and
    // GL_STENCIL; colour attachment names are valid only for framebuffers the program made.
    const bool window = get_int(GL_DRAW_FRAMEBUFFER_BINDING) == 0;
    if (window) {
        GLint c = attachment_format(GL_BACK_LEFT);
        // A window with a single buffer has no back buffer, so the front one is tried next.
        if (!c) c = attachment_format(GL_FRONT_LEFT);
        if (c) s += format(" a0,%d", c);
        const GLint d = attachment_format(GL_DEPTH);
        const GLint st = attachment_format(GL_STENCIL);
        // The window's depth and stencil are asked for separately. When 24-bit depth comes with a
        // stencil, they are joined into the packed format so that priming builds one attachment
        // for both.
        if (d) s += format(" a8,%d", d == GL_DEPTH_COMPONENT24 && st ? GL_DEPTH24_STENCIL8 : d);
    } else {
        for (int i = 0; i < 4; ++i)
            if (GLint c = attachment_format(GLenum(GL_COLOR_ATTACHMENT0 + i)))
                s += format(" a%d,%d", i, c);
        if (GLint d = attachment_format(GL_DEPTH_ATTACHMENT)) s += format(" a8,%d", d);
    }
    for (int i = 0; i < ATTRIBS; ++i) {
        GLint on = 0;
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        // Disabled slots are left out, so the line holds only what the bound vertex array really
        // feeds.
        if (!on) continue;
        GLint size = 0, type = 0, norm = 0, integer = 0, div = 0;
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &norm);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &div);
        s += format(" v%d,%d,%d,%d,%d,%d", i, size, type, norm, integer, div);
    }
    add_textures(GLuint(get_int(GL_CURRENT_PROGRAM)), s);
    // An index type of 0 stands for a draw without indices.
    s += format(" k%d,%d", int(index_type), int(instanced));
    return s;
}

// Returns true only when the draw was issued: without a program or GL, or with a line that does
// not parse, it touches no state, and a framebuffer that cannot be completed skips the draw but
// still runs the clean-up. With `drawn` given, it receives the state read back just before the
// draw, for comparison with the line.
bool prime_draw(GLuint program, const std::string& line, std::string* drawn) {
    Parsed p;
    if (!program || !gl_available() || !parse(line, p)) return false;
    // Taken before the first state change below, since restore() can only bring back what it saw.
    const GlStateSnapshot before = GlStateSnapshot::take();
    // The program's sampler units as the real draw had them; the old ones go back after.
    std::vector<std::pair<GLint, GLint>> units;
    glUseProgram(program);
    for (const auto& t : p.textures) {
        const GLint loc = glGetUniformLocation(program, t.name.c_str());
        if (loc < 0) continue;
        GLint old = 0;
        glGetUniformiv(program, loc, &old);
        // Kept as location and old unit because uniform values belong to the program object, and
        // the snapshot does not cover them.
        units.push_back({loc, old});
        glUniform1i(loc, t.v[0]);
    }
    const GLuint fbo = target_for(p);
    for (const auto& t : p.textures) {
        const GLuint tex = texture_for(t.v);
        glActiveTexture(GLenum(GL_TEXTURE0 + t.v[0]));
        glBindTexture(GLenum(t.v[1]), tex);
        // A sampler object left on this unit would override the filter, wrap and compare values
        // set on the priming texture.
        glBindSampler(GLuint(t.v[0]), 0);
    }
    const GLuint vao = layout_for(p);
    bool done = false;
    if (fbo) {
        // Bound here because target_for binds only a framebuffer it has just built, not a cached
        // one.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, TARGET_SIZE, TARGET_SIZE);
        set_enabled(GL_BLEND, p.blend[0]);
        if (p.blend[0]) {
            glBlendFuncSeparate(GLenum(p.blend[1]), GLenum(p.blend[2]), GLenum(p.blend[3]),
                                GLenum(p.blend[4]));
            glBlendEquationSeparate(GLenum(p.blend[5]), GLenum(p.blend[6]));
        }
        set_enabled(GL_DEPTH_TEST, p.depth[0]);
        glDepthFunc(GLenum(p.depth[1]));
        glDepthMask(p.depth[2] ? GL_TRUE : GL_FALSE);
        set_enabled(GL_CULL_FACE, p.cull[0]);
        glCullFace(GLenum(p.cull[1]));
        glFrontFace(GLenum(p.cull[2]));
        set_enabled(GL_POLYGON_OFFSET_FILL, p.cull[3]);
        glColorMask(GLboolean(p.mask[0]), GLboolean(p.mask[1]), GLboolean(p.mask[2]),
                    GLboolean(p.mask[3]));
        glBindVertexArray(vao);
        if (drawn) *drawn = current_draw_state(GLenum(p.draw[0]), p.draw[1] != 0);
        // The four calls follow from the two numbers of the "k" token: "k5123,1" is an instanced
        // draw with 16-bit indices, "k0,0" a plain array draw. The instance count of 1 keeps the
        // instanced path while drawing a single triangle.
        if (p.draw[0] && p.draw[1])
            glDrawElementsInstanced(GL_TRIANGLES, 3, GLenum(p.draw[0]), nullptr, 1);
        else if (p.draw[0])
            glDrawElements(GL_TRIANGLES, 3, GLenum(p.draw[0]), nullptr);
        else if (p.draw[1])
            glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 1);
        else
            glDrawArrays(GL_TRIANGLES, 0, 3);
        done = true;
    }
    // The old units go back while this program is in use, as glUniform1i acts on the current
    // program. restore() then brings back the caller's program, so it has to follow.
    glUseProgram(program);
    for (const auto& [loc, old] : units) glUniform1i(loc, old);
    before.restore();
    return done;
}

void release_priming() {
    if (!gl_available()) return;
    // Going through made() matters here too: after a context change it returns an empty cache, so
    // no old names are deleted in the new context.
    Made& m = made();
    for (auto& [key, t] : m.targets) {
        // A 0 stands for a combination that could not be built, so there is nothing to delete.
        if (t.first) glDeleteFramebuffers(1, &t.first);
        if (!t.second.empty()) glDeleteRenderbuffers(GLsizei(t.second.size()), t.second.data());
    }
    for (auto& [key, tex] : m.textures)
        if (tex) glDeleteTextures(1, &tex);
    for (auto& [key, vao] : m.layouts) glDeleteVertexArrays(1, &vao);
    if (m.vertices) glDeleteBuffers(1, &m.vertices);
    if (m.indices) glDeleteBuffers(1, &m.indices);
    // Forgetting the names lets priming build them afresh later, and makes a second call harmless.
    m = Made{};
    m.gen = gl_generation();
}

// Meant for the moment of a draw, with its program, framebuffer and vertex array bound. A cheap
// key turns away most repeats before the full state is read and compared.
void DrawStateLog::note(GLenum index_type, bool instanced) {
    if (!listening) return;
    // Program and framebuffer names mean nothing in a new context, so what was gathered under the
    // old one is dropped.
    if (gen_ != gl_generation()) {
        clear();
        gen_ = gl_generation();
    }
    if (entries_.size() >= MAX_LINES) return;
    // The states that most often tell two draws of one program apart. Not the meshes' own
    // layouts: nearly all share one, and reading every mesh's whole state would cost the first
    // frame more than it saves.
    const uint64_t program = uint64_t(get_int(GL_CURRENT_PROGRAM));
    // Packs the program from bit 0, the framebuffer from bit 24 and the single-bit switches from
    // bit 56 up. Program 5 on framebuffer 2 with blending on sets 5, 2 << 24 and 1 << 56.
    const uint64_t quick = program | uint64_t(get_int(GL_DRAW_FRAMEBUFFER_BINDING)) << 24 |
                           uint64_t(glIsEnabled(GL_BLEND)) << 56 |
                           uint64_t(get_int(GL_DEPTH_WRITEMASK)) << 57 |
                           uint64_t(glIsEnabled(GL_CULL_FACE)) << 58 |
                           uint64_t(index_type == GL_UNSIGNED_SHORT) << 59 |
                           uint64_t(index_type == GL_UNSIGNED_INT) << 60 |
                           uint64_t(instanced) << 61;
    // insert() reports false for a key already present, so each key gets its full state read once.
    if (!program || !seen_.insert(quick).second) return;
    std::string state = current_draw_state(index_type, instanced);
    // Different keys can still give equal lines, as with two framebuffers of the same formats: the
    // key holds the framebuffer's name, the line only its formats and samples.
    for (const Entry& e : entries_)
        if (e.program == GLuint(program) && e.state == state) return;
    entries_.push_back({GLuint(program), std::move(state)});
}

// Both go together: keys left in seen_ would keep the same draws from being recorded again.
void DrawStateLog::clear() {
    entries_.clear();
    seen_.clear();
}

// One log for the whole program, made on the first call.
DrawStateLog& draw_state_log() {
    static DrawStateLog log;
    return log;
}

}  // namespace eng
