#pragma once
// A software rasteriser compiles a program again for every set of draw states it meets (blend,
// depth, cull, target formats, vertex layout, texture formats and swizzles) on the first draw
// that uses them, which can cost a tenth of a second each. The draw log notes, for each
// program, the states of its draws, as a line of text; priming draws once with such a line's
// states into a small hidden target of the same formats, so that compile happens while
// something else is on screen, and leaves the GL state as it found it.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/gl.h"

namespace eng {

// The GL state a draw reads (and priming changes), to put back afterwards and to compare.
struct GlStateSnapshot {
    std::vector<GLint> values;
    static GlStateSnapshot take();
    void restore() const;
    bool operator==(const GlStateSnapshot& o) const { return values == o.values; }
};

// The states of a draw about to be made with the program in use, as one line ("" without GL).
// `index_type`: GL_UNSIGNED_INT / GL_UNSIGNED_SHORT, or 0 for an unindexed draw.
std::string current_draw_state(GLenum index_type, bool instanced);

// Draws once with `program` and the states of `line` into a hidden target; false when the
// line cannot be read. The program's sampler units are put back too. `drawn`, when given,
// gets the states of that draw as current_draw_state reads them.
bool prime_draw(GLuint program, const std::string& line, std::string* drawn = nullptr);

// Frees the hidden targets, textures and layouts priming made (they belong to the context).
void release_priming();

// The states each program was drawn with while the log listens (kept short: while new programs
// come into use), by GL program name, in the order first seen.
class DrawStateLog {
  public:
    static constexpr size_t MAX_LINES = 512;
    bool listening = false;
    // Called before each draw; cheap when not listening.
    void note(GLenum index_type, bool instanced);
    struct Entry {
        GLuint program;
        std::string state;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    void clear();

  private:
    std::vector<Entry> entries_;
    std::unordered_set<uint64_t> seen_;  // quick keys of draws already noted
    uint64_t gen_ = 0;
};

DrawStateLog& draw_state_log();

}  // namespace eng
