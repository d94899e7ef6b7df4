#include "engine/render/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace eng {

namespace {

GLuint compile_stage(GLenum type, std::string_view src, std::string* log) {
    GLuint s = glCreateShader(type);
    const char* p = src.data();
    GLint len = static_cast<GLint>(src.size());
    glShaderSource(s, 1, &p, &len);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        std::string text(n > 0 ? n : 1, '\0');
        glGetShaderInfoLog(s, n, nullptr, text.data());
        if (log) {
            *log += type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ";
            *log += text.c_str();
        }
        glDeleteShader(s);
        return 0;
    }
    return s;
}

std::string shader_dir() {
    return std::string(LZ_SOURCE_DIR) + "/shaders/";
}

bool read_text(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

bool expand(const std::string& name, std::set<std::string>& seen, std::string& out,
            std::string* err, int depth) {
    if (depth > 8) {
        if (err) *err = "include depth exceeded at " + name;
        return false;
    }
    std::string text;
    if (!read_text(shader_dir() + name, text)) {
        if (err) *err = "missing shader file " + name;
        return false;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto pos = line.find("#include");
        if (pos != std::string::npos && line.find_first_not_of(" \t") == pos) {
            auto a = line.find('"', pos);
            auto b = a == std::string::npos ? a : line.find('"', a + 1);
            if (b == std::string::npos) {
                if (err) *err = "bad include line in " + name;
                return false;
            }
            std::string inc = line.substr(a + 1, b - a - 1);
            if (seen.insert(inc).second && !expand(inc, seen, out, err, depth + 1)) return false;
            continue;
        }
        out += line;
        out += '\n';
    }
    return true;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    release();
}

void ShaderProgram::release() {
    if (id_ && gl_owns(gen_)) glDeleteProgram(id_);
    id_ = 0;
    gen_ = 0;
    locs_.clear();
    types_.clear();
}

bool ShaderProgram::build(std::string_view vertex_src, std::string_view fragment_src,
                          std::string* log) {
    release();
    if (!gl_available()) {
        if (log) *log = "no GL context";
        return false;
    }
    GLuint vs = compile_stage(GL_VERTEX_SHADER, vertex_src, log);
    GLuint fs = compile_stage(GL_FRAGMENT_SHADER, fragment_src, log);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Fixed attribute slots shared by every mesh layout.
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_normal");
    glBindAttribLocation(p, 2, "a_uv");
    glBindAttribLocation(p, 3, "a_color");
    glBindAttribLocation(p, 4, "a_instance_xform0");
    glBindAttribLocation(p, 5, "a_instance_xform1");
    glBindAttribLocation(p, 6, "a_instance_xform2");
    glBindAttribLocation(p, 7, "a_instance_color");
    glBindAttribLocation(p, 8, "a_instance_custom");
    glLinkProgram(p);
    // Detached, the stage objects and their compiled code go now instead of living as long
    // as the program (a megabyte or more each on the software driver).
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::string text(n > 0 ? n : 1, '\0');
        glGetProgramInfoLog(p, n, nullptr, text.data());
        if (log) *log += "link: " + std::string(text.c_str());
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    gen_ = gl_generation();
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, GLuint(i), sizeof(name), &len, &size, &type, name);
        std::string n(name, size_t(len));
        if (auto b = n.find('['); b != std::string::npos) n.resize(b);
        types_[n] = type;
    }
    return true;
}

bool ShaderProgram::build_combined(std::string_view source, const std::vector<std::string>& defines,
                                   std::string* log) {
    std::string head = "#version 330 core\n";
    for (const auto& d : defines) head += "#define " + d + "\n";
    std::string body(source);
    // A #version line in the file itself would land after our defines: drop it.
    if (body.rfind("#version", 0) == 0) body.erase(0, body.find('\n') + 1);
    std::string vs = head + "#define VERTEX\n#line 1\n" + body;
    std::string fs = head + "#define FRAGMENT\n#line 1\n" + body;
    return build(vs, fs, log);
}

GLint ShaderProgram::location(const std::string& name) const {
    if (!id_) return -1;
    auto it = locs_.find(name);
    if (it != locs_.end()) return it->second;
    GLint l = glGetUniformLocation(id_, name.c_str());
    locs_.emplace(name, l);
    return l;
}

GLenum ShaderProgram::type_of(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? 0 : it->second;
}

void ShaderProgram::set(const std::string& n, float v) const {
    GLint l = location(n);
    if (l < 0) return;
    GLenum t = type_of(n);
    if (t == GL_INT || t == GL_BOOL) {
        glUniform1i(l, int(v));
    } else {
        glUniform1f(l, v);
    }
}
void ShaderProgram::set(const std::string& n, int v) const {
    GLint l = location(n);
    if (l < 0) return;
    if (type_of(n) == GL_FLOAT) {
        glUniform1f(l, float(v));
    } else {
        glUniform1i(l, v);
    }
}
void ShaderProgram::set(const std::string& n, const glm::vec2& v) const {
    if (GLint l = location(n); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::set(const std::string& n, const glm::vec3& v) const {
    GLint l = location(n);
    if (l < 0) return;
    if (type_of(n) == GL_FLOAT_VEC4) {
        glUniform4f(l, v.x, v.y, v.z, 1.0f);
    } else {
        glUniform3fv(l, 1, glm::value_ptr(v));
    }
}
void ShaderProgram::set(const std::string& n, const glm::vec4& v) const {
    GLint l = location(n);
    if (l < 0) return;
    if (type_of(n) == GL_FLOAT_VEC3) {
        glUniform3f(l, v.x, v.y, v.z);
    } else {
        glUniform4fv(l, 1, glm::value_ptr(v));
    }
}
void ShaderProgram::set(const std::string& n, const glm::mat3& v) const {
    if (GLint l = location(n); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set(const std::string& n, const glm::mat4& v) const {
    if (GLint l = location(n); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set_array(const std::string& n, const float* v, int c) const {
    if (GLint l = location(n); l >= 0 && c > 0) glUniform1fv(l, c, v);
}
void ShaderProgram::set_array(const std::string& n, const glm::vec3* v, int c) const {
    if (GLint l = location(n); l >= 0 && c > 0) glUniform3fv(l, c, glm::value_ptr(v[0]));
}
void ShaderProgram::set_array(const std::string& n, const glm::vec4* v, int c) const {
    if (GLint l = location(n); l >= 0 && c > 0) glUniform4fv(l, c, glm::value_ptr(v[0]));
}
void ShaderProgram::set_array(const std::string& n, const glm::mat4* v, int c) const {
    if (GLint l = location(n); l >= 0 && c > 0)
        glUniformMatrix4fv(l, c, GL_FALSE, glm::value_ptr(v[0]));
}

std::string load_shader_source(const std::string& name, std::string* err) {
    std::set<std::string> seen{name};
    std::string out;
    if (!expand(name, seen, out, err, 0)) return "";
    return out;
}

}  // namespace eng
