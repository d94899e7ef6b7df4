#pragma once
// GLSL 330 programs: compile and link from strings, cached uniform locations.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/gl.h"

namespace eng {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles both stages and links them. Sources must carry their own #version line.
    // On failure returns false and puts the compiler/linker log in `log`.
    bool build(std::string_view vertex_src, std::string_view fragment_src,
               std::string* log = nullptr);
    // Builds from one file-style source holding both stages in `#ifdef VERTEX` /
    // `#ifdef FRAGMENT` blocks; `defines` lines (e.g. "ALPHA_SCISSOR") are added to both.
    bool build_combined(std::string_view source, const std::vector<std::string>& defines = {},
                        std::string* log = nullptr);
    void release();

    bool valid() const { return id_ != 0 && gl_owns(gen_); }
    GLuint id() const { return id_; }
    void use() const { glUseProgram(id_); }

    // -1 when the program has no such active uniform.
    GLint location(std::string_view name) const { return slot(name).location; }
    bool has(std::string_view name) const { return location(name) >= 0; }

    // Setters act on the program currently in use (call use() first).
    void set(std::string_view name, float v) const;
    void set(std::string_view name, int v) const;
    void set(std::string_view name, bool v) const { set(name, v ? 1 : 0); }
    void set(std::string_view name, const glm::vec2& v) const;
    void set(std::string_view name, const glm::vec3& v) const;
    void set(std::string_view name, const glm::vec4& v) const;
    void set(std::string_view name, const glm::mat3& v) const;
    void set(std::string_view name, const glm::mat4& v) const;
    void set_array(std::string_view name, const float* v, int count) const;
    void set_array(std::string_view name, const glm::vec3* v, int count) const;
    void set_array(std::string_view name, const glm::vec4* v, int count) const;
    void set_array(std::string_view name, const glm::mat4* v, int count) const;

  private:
    GLuint link_from_source(std::string_view vertex_src, std::string_view fragment_src,
                            bool keep_binary, std::string* log);
    void take(GLuint program);
    // A uniform's location and GL type (arrays under their bare name), so a value of a
    // neighbouring type (vec3 for a vec4 colour, float for an int) still lands. Found by the
    // name as given: the setters run per draw, where a string made for each call would cost.
    struct Slot {
        GLint location = -1;
        GLenum type = 0;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <typename T>
    using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;
    const Slot& slot(std::string_view name) const;
    NameMap<GLenum> types_;  // the active uniforms' types, from the link
    GLuint id_ = 0;
    uint64_t gen_ = 0;
    mutable NameMap<Slot> slots_;
};

// Linked programs kept on disk between runs, where the driver can hand them back: a program
// whose sources and driver match a stored one is loaded instead of compiled. Off until a
// folder is set ("" turns it off again).
void set_program_cache_dir(const std::string& dir);
const std::string& program_cache_dir();
// $XDG_CACHE_HOME/<data folder>/programs, else ~/.cache/<data folder>/programs.
std::string default_program_cache_dir();
struct ProgramCacheStats {
    int loaded = 0;    // programs taken from a stored binary
    int compiled = 0;  // programs compiled and linked from source
    int stored = 0;    // binaries written
    int rejected = 0;  // stored binaries that were damaged or did not load (then compiled)
};
const ProgramCacheStats& program_cache_stats();
void reset_program_cache_stats();
// Waits until every binary handed to the disk is written.
void flush_program_cache();
// Writes `data` to `path` (through files::write_atomic) on the cache's writer thread.
void store_cache_file(std::string path, std::string data);

// The defines that can change a program built from `source`: those whose name appears in it.
// Two define sets with the same result build the same program.
std::vector<std::string> effective_defines(std::string_view source,
                                           const std::vector<std::string>& defines);

// shaders/NAME in the source tree.
std::string shader_file_path(const std::string& name);

// Reads shaders/NAME from the source tree and expands `#include "file"` lines (once each).
// Returns "" and fills `err` when the file is missing.
std::string load_shader_source(const std::string& name, std::string* err = nullptr);

}  // namespace eng
