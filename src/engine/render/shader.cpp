/*
 * Turns shader files into linked GL programs and sets their uniforms by name. Source text is
 * gathered with its includes, trimmed to the defines it really reads, split into a vertex and a
 * fragment version, and then either loaded from a stored driver binary or compiled, linked and
 * queued for storing. The cache folder and the counters are globals shared by all programs, and
 * one background thread does the disk writes, so code that changes the folder or resets the
 * counters flushes that thread first. A build records the program's uniform types, which the
 * setters later use to choose the matching GL call.
 */
#include "engine/render/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/app_info.h"
#include "engine/core/crypto.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Returns the compiled stage, or 0 after deleting it, with the driver's message appended to `log`
// under the stage's name. The length goes along with the pointer because a string_view need not
// end in a null.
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
        // At least one byte, so an empty driver log still reads as a C string; `c_str()` below
        // then cuts the text at the driver's own terminator.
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

// Binary mode keeps the bytes as they are on disk. An empty file that opens counts as read; false
// means it could not be opened.
bool read_text(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

// Appends the file to `out` line by line, replacing each include line with the included file's
// text. `seen` is shared by the whole recursion, so a file is pasted at its first mention and
// skipped afterwards, which also ends include cycles. On failure `out` may hold part of the text.
bool expand(const std::string& name, std::set<std::string>& seen, std::string& out,
            std::string* err, int depth) {
    // The root file is depth 0, so a chain of eight nested includes passes and a ninth level is
    // refused.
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
        // The directive must be the first thing on its line after blanks; one behind other text,
        // such as a commented-out include, is copied as ordinary source.
        if (pos != std::string::npos && line.find_first_not_of(" \t") == pos) {
            auto a = line.find('"', pos);
            auto b = a == std::string::npos ? a : line.find('"', a + 1);
            if (b == std::string::npos) {
                if (err) *err = "bad include line in " + name;
                return false;
            }
            std::string inc = line.substr(a + 1, b - a - 1);
            // The name goes into the set before the descent, so a file that includes itself,
            // directly or through others, finds itself already seen.
            if (seen.insert(inc).second && !expand(inc, seen, out, err, depth + 1)) return false;
            continue;
        }
        out += line;
        out += '\n';
    }
    return true;
}


// --- the binary cache ------------------------------------------------------------------------

// The engine's own mark, the same for every game built on it.
constexpr const char* BINARY_MAGIC = "gl program binary 2";
// Past this many stored programs the oldest go: each build of changed shaders adds its own.
constexpr size_t CACHE_KEEP = 300, CACHE_LIMIT = 400;
// 64 MiB, the ceiling both for reading a stored file and for fetching a binary from the driver.
constexpr size_t MAX_BINARY_BYTES = size_t(64) << 20;

// Empty means that no binaries are read from or written to disk. The writer thread gets full paths
// by value and does not read this.
std::string g_cache_dir;
// Counted in ShaderProgram::build: loaded, rejected, compiled and stored. The last counts binaries
// queued, whether or not the write then succeeds.
ProgramCacheStats g_stats;

// Stored binaries go out on a thread of their own: a durable write costs an fsync each, and
// the frame that linked the program should not wait for the disk.
class BinaryWriter {
  public:
    // Jobs still queued are written before the join returns, since the worker leaves its loop only
    // once the queue is empty.
    ~BinaryWriter() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (worker_.joinable()) worker_.join();
    }
    // Takes the path and bytes by value, so the caller's buffers may go at once. The thread starts
    // with the first job; a run that stores nothing never has one.
    void put(std::string path, std::string data) {
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.emplace_back(std::move(path), std::move(data));
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        }
        cv_.notify_all();
    }
    // Blocks until the queue is empty and the job in hand is finished. An empty queue alone would
    // not do, because a job leaves it before its write begins.
    void flush() {
        std::unique_lock<std::mutex> lock(m_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) break;  // stopping with nothing left
            auto job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // The write runs unlocked so that put() can add jobs meanwhile; `busy_` was set under
            // the lock, so flush() cannot slip through the gap.
            lock.unlock();
            std::string err = files::write_atomic(job.first, job.second);
            if (!err.empty()) log_warning("Cannot store a compiled shader: %s", err);
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
        idle_.notify_all();
    }
    std::mutex m_;
    std::condition_variable cv_, idle_;
    std::deque<std::pair<std::string, std::string>> queue_;
    std::thread worker_;
    bool stop_ = false;
    // True from taking a job off the queue until its write has ended, failed writes included.
    bool busy_ = false;
};

// Made on first use and destroyed at normal program exit, where its destructor finishes the
// pending writes.
BinaryWriter& binary_writer() {
    static BinaryWriter w;
    return w;
}

// A driver may support the binary calls and yet list zero formats, in which case there is nothing
// to store or load.
bool binaries_offered() {
    GLint n = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &n);
    return n > 0;
}

// Identifies the driver by vendor, renderer and version. It enters both the digest and the file
// header, so a driver update that changes any of these makes older binaries miss.
std::string driver_line() {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    std::string line = str(GL_VENDOR) + " | " + str(GL_RENDERER) + " | " + str(GL_VERSION);
    // The line is one of the newline-separated header fields, so a newline inside it would shift
    // the fields after it.
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// The digest of what a program is built from on this driver; also its file's name.
std::string source_digest(const std::string& driver, std::string_view vs, std::string_view fs) {
    std::string all = driver;
    // The null bytes mark where each part ends: without them, sources "ab" and "c" would digest
    // the same as "a" and "bc".
    all += '\0';
    all += vs;
    all += '\0';
    all += fs;
    return sha256_hex(all);
}

std::string binary_path(const std::string& source) {
    return files::join(g_cache_dir, source + ".bin");
}

// Header lines (magic, driver, digest of the sources, format, digest of the payload), then the
// driver's bytes.
std::string pack_binary(const std::string& driver, const std::string& source, GLenum format,
                        std::string_view payload) {
    std::string out = std::string(BINARY_MAGIC) + "\n" + driver + "\n" + source + "\n" +
                      std::to_string(format) + "\n" + sha256_hex(payload) + "\n";
    out += payload;
    return out;
}

// The payload and its format when `file` is a whole binary made for `driver` from the sources
// of digest `source`: a valid binary of another program filed under this one's name (a copied
// or renamed file) would link and draw something else.
bool unpack_binary(const std::string& file, const std::string& driver, const std::string& source,
                   GLenum& format, std::string_view& payload) {
    // Five newline-ended header lines are peeled off the front; what remains is the payload, which
    // may itself contain newline bytes. A file cut off inside the header fails here.
    std::string_view rest(file);
    std::string_view line[5];
    for (auto& l : line) {
        size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) return false;
        l = rest.substr(0, nl);
        rest.remove_prefix(nl + 1);
    }
    // Ten digits are enough for the largest 32-bit format value, 4294967295, and keep the sum
    // below from overflowing its 64 bits.
    if (line[0] != BINARY_MAGIC || line[1] != driver || line[2] != source || line[3].empty() ||
        line[3].size() > 10)
        return false;
    unsigned long long f = 0;
    for (char c : line[3]) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        f = f * 10 + unsigned(c - '0');
    }
    // An empty or truncated payload, or one with changed bytes, fails the digest and never reaches
    // the driver.
    if (rest.empty() || line[4] != sha256_hex(rest)) return false;
    format = GLenum(f);
    // A view into `file`, so the caller must keep that string alive while it uses the payload.
    payload = rest;
    return true;
}

// Drops stored programs by age of last write; loading one does not renew its age. With 401 files
// the oldest 101 go and 300 stay, while 400 files are left alone. The gap between the two limits
// spares a prune on every start near the limit.
void prune_cache(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Other files in the folder are neither counted nor removed.
        if (it->path().extension() != ".bin" || !it->is_regular_file(ec)) continue;
        found.emplace_back(it->last_write_time(ec), it->path());
    }
    if (found.size() <= CACHE_LIMIT) return;
    std::sort(found.begin(), found.end());
    for (size_t i = 0; i + CACHE_KEEP < found.size(); ++i) fs::remove(found[i].second, ec);
}

}  // namespace

// Sets the folder for stored binaries and prunes it; an empty `dir` turns storing off. Pending
// writes finish first, so they are on disk before the old folder is left or the new one is
// counted.
void set_program_cache_dir(const std::string& dir) {
    binary_writer().flush();
    // Cleared before the folder is made, so a failure leaves the cache off instead of pointing at
    // the previous folder.
    g_cache_dir.clear();
    if (dir.empty()) return;
    std::string err = files::make_dirs(dir);
    if (!err.empty()) {
        log_warning("Compiled shaders are not kept between runs: %s", err);
        return;
    }
    g_cache_dir = dir;
    prune_cache(dir);
}

const std::string& program_cache_dir() {
    return g_cache_dir;
}

// Uses XDG_CACHE_HOME when it is an absolute path, otherwise .cache under HOME. With the first
// unset and HOME=/h this gives /h/.cache, then the app's data folder, then programs. With neither
// absolute it returns an empty string, which set_program_cache_dir takes as off.
std::string default_program_cache_dir() {
    const char* x = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (x && x[0] == '/') {
        base = x;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = files::join(home, ".cache");
    } else {
        return "";
    }
    return files::join(files::join(base, app_info().data_folder), "programs");
}

const ProgramCacheStats& program_cache_stats() {
    return g_stats;
}

// Waits for queued writes before zeroing, so work counted earlier does not spill its disk load
// into the next measurement.
void reset_program_cache_stats() {
    binary_writer().flush();
    g_stats = {};
}

void flush_program_cache() {
    binary_writer().flush();
}

// Lets other code share the same writer thread; flush_program_cache() waits for these files too.
void store_cache_file(std::string path, std::string data) {
    binary_writer().put(std::move(path), std::move(data));
}

namespace {

bool ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether `name` stands as a whole word somewhere in `text`.
bool names(std::string_view text, std::string_view name) {
    // An empty name would match at every position.
    if (name.empty()) return false;
    for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        const size_t end = at + name.size();
        // Both neighbours must be non-identifier characters or the ends of the text: FOG is found
        // in "FOG+1" but not in "FOG_ON" or "NO_FOG". A failed match moves the search on by one
        // character.
        if ((at == 0 || !ident_char(text[at - 1])) && (end == text.size() || !ident_char(text[end])))
            return true;
    }
    return false;
}

// The source cut into its functions' bodies and what lies between them, so a define read only
// inside functions nothing calls (the prelude's lighting, in an unlit shader) counts as unread.
struct SourceParts {
    struct Function {
        std::string name;
        std::string body;
    };
    std::vector<Function> functions;
    std::string outside;  // everything else, the functions' own names blanked
};

// False when the braces do not pair up: then nothing is cut.
bool split_functions(std::string_view source, SourceParts& parts) {
    // Comments become spaces: a name in a comment is not a use.
    std::string code(source);
    for (size_t i = 0; i + 1 < code.size(); ++i) {
        if (code[i] == '/' && code[i + 1] == '/') {
            while (i < code.size() && code[i] != '\n') code[i++] = ' ';
        } else if (code[i] == '/' && code[i + 1] == '*') {
            const size_t close = code.find("*/", i + 2);
            const size_t stop = close == std::string::npos ? code.size() : close + 2;
            for (; i < stop; ++i)
                if (code[i] != '\n') code[i] = ' ';
            --i;
        }
    }
    size_t copied = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        // Bodies are skipped whole further down, so a closing brace met here has no opening one.
        if (code[i] == '}') return false;
        if (code[i] != '{') continue;
        // Ends one past the matching brace. In "void f(){a}" the brace opens at index 8 and
        // `close` becomes 11, so the stored body is "{a}" with both braces.
        size_t close = i + 1;
        for (int depth = 1; depth > 0; ++close) {
            if (close >= code.size()) return false;
            if (code[close] == '{') ++depth;
            else if (code[close] == '}') --depth;
        }
        // A function's body follows its parameter list; a struct or block's does not.
        size_t k = i;
        while (k > 0 && std::isspace(static_cast<unsigned char>(code[k - 1]))) --k;
        // Walks back from the closing parenthesis to its partner, counting nested pairs, to find
        // where the function's name ends.
        if (k > 0 && code[k - 1] == ')') {
            int parens = 0;
            size_t open = k - 1;
            for (;; --open) {
                if (code[open] == ')') ++parens;
                else if (code[open] == '(' && --parens == 0) break;
                if (open == 0) return false;
            }
            size_t name_end = open;
            while (name_end > 0 && std::isspace(static_cast<unsigned char>(code[name_end - 1])))
                --name_end;
            size_t name_begin = name_end;
            while (name_begin > 0 && ident_char(code[name_begin - 1])) --name_begin;
            // The name must start after the text already copied, so the pieces stay in order and
            // no earlier body is copied again. Braces that yield no name stay in `outside` with
            // their contents.
            if (name_begin < name_end && name_begin >= copied) {
                parts.outside.append(code, copied, name_begin - copied);
                // The text outside functions is where the reachability search starts, so a name
                // left at its own definition would make every function count as called. A forward
                // declaration still names its function and keeps it.
                parts.outside.append(name_end - name_begin, ' ');
                parts.outside.append(code, name_end, i - name_end);
                parts.functions.push_back(
                    {code.substr(name_begin, name_end - name_begin), code.substr(i, close - i)});
                copied = close;
            }
        }
        // Lands on the closing brace, and the loop's increment steps past it, so nested braces are
        // not visited again.
        i = close - 1;
    }
    parts.outside.append(code, copied, std::string::npos);
    return true;
}

// `#ifndef NAME` / `#define NAME default` / `#endif`, and `#define NAME`, give a name its value
// without reading it: taken out, so only real reads are left.
std::string without_own_defaults(const std::string& text, std::string_view name) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Matches a preprocessor line by its word and first argument, accepting both "#define" and "#
    // define". An empty `arg` matches any argument.
    auto directive = [](const std::string& line, std::string_view word,
                        std::string_view arg) {
        std::istringstream ls(line);
        std::string w, a;
        ls >> w;
        if (w == "#") ls >> w;
        else if (w.size() > 1 && w[0] == '#') w.erase(0, 1);
        else return false;
        ls >> a;
        // Cuts a macro's parameter list, so "NAME(x)" compares as "NAME".
        a = a.substr(0, a.find('('));
        return w == word && (arg.empty() || a == arg);
    };
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The three lines must follow one another directly. An #ifndef that guards more than the
        // default stays, and counts as a real read of the name.
        if (directive(lines[i], "ifndef", name) && i + 2 < lines.size() &&
            directive(lines[i + 1], "define", name) && directive(lines[i + 2], "endif", "")) {
            i += 2;
            continue;
        }
        if (directive(lines[i], "define", name)) continue;
        out += lines[i];
        out += '\n';
    }
    return out;
}

}  // namespace

// Keeps the defines that the source can react to, in their given order and without duplicates. Two
// variants that differ only in names the shader never reads thus become the same text, and so
// share one stored binary. When in doubt a define is kept, since a wrongly dropped one would
// change the picture.
std::vector<std::string> effective_defines(std::string_view source,
                                           const std::vector<std::string>& defines) {
    SourceParts parts;
    const bool split = split_functions(source, parts);
    // The functions main reaches, through calls and through what lies outside any function.
    std::vector<bool> reached(parts.functions.size(), false);
    if (split) {
        // A worklist of texts still to be searched for function names. It points into `parts`,
        // which must not change while this runs. Each function enters at most once, so recursion
        // between names cannot loop forever.
        std::vector<const std::string*> open{&parts.outside};
        for (size_t f = 0; f < parts.functions.size(); ++f)
            if (parts.functions[f].name == "main") {
                reached[f] = true;
                open.push_back(&parts.functions[f].body);
            }
        while (!open.empty()) {
            const std::string* text = open.back();
            open.pop_back();
            // Matching is by name alone, so one mention reaches every overload of that name.
            for (size_t f = 0; f < parts.functions.size(); ++f)
                if (!reached[f] && names(*text, parts.functions[f].name)) {
                    reached[f] = true;
                    open.push_back(&parts.functions[f].body);
                }
        }
    }
    std::vector<std::string> out;
    for (const std::string& d : defines) {
        // "LIGHTS 4" gives LIGHTS, and "SQ(x) x*x" gives SQ.
        const std::string name = d.substr(0, d.find_first_of(" \t("));
        bool used = false;
        // Without a clean cut, any whole-word mention counts, even one in a comment.
        if (!split) {
            used = names(source, name);
        } else if (names(parts.outside, name)) {
            // The cheap search comes first; the text is rebuilt without its defaults only for
            // names that occur at all.
            used = names(without_own_defaults(parts.outside, name), name);
        }
        for (size_t f = 0; !used && f < parts.functions.size(); ++f)
            used = reached[f] && names(parts.functions[f].body, name);
        if (used && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    }
    return out;
}

namespace {
}  // namespace

ShaderProgram::~ShaderProgram() {
    release();
}

// Returns the object to its unbuilt state and may be called repeatedly. Uniform locations and
// types belong to one link, so they are dropped with the program.
void ShaderProgram::release() {
    // The number is meaningful only to the context generation that made it; deleting it in another
    // could hit an unrelated program.
    if (id_ && gl_owns(gen_)) glDeleteProgram(id_);
    id_ = 0;
    gen_ = 0;
    slots_.clear();
    types_.clear();
}

namespace {

// A program made from a driver binary; 0 when the driver refuses it (its errors cleared).
GLuint program_from_binary(GLenum format, std::string_view payload) {
    GLuint p = glCreateProgram();
    glProgramBinary(p, format, payload.data(), GLsizei(payload.size()));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Reads until the error queue is empty, so a refusal here is not blamed on a later GL call.
    while (glGetError() != GL_NO_ERROR) {
        ok = 0;  // a format the driver no longer takes
    }
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The driver binary of a linked program, or false.
bool binary_of(GLuint p, GLenum& format, std::string& payload) {
    GLint len = 0;
    glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &len);
    if (len <= 0 || size_t(len) > MAX_BINARY_BYTES) return false;
    payload.assign(size_t(len), '\0');
    GLsizei got = 0;
    glGetProgramBinary(p, len, &got, &format, payload.data());
    if (glGetError() != GL_NO_ERROR || got <= 0) return false;
    // The driver may write fewer bytes than it announced; the padding must not enter the stored
    // payload or its digest.
    payload.resize(size_t(got));
    return true;
}

}  // namespace

// Tries the stored binary first, then compiles. Any failure leaves the object without a program,
// since the old one is released before anything else; a failed rebuild does not keep the previous
// program running.
bool ShaderProgram::build(std::string_view vertex_src, std::string_view fragment_src,
                          std::string* log) {
    release();
    if (!gl_available()) {
        if (log) *log = "no GL context";
        return false;
    }
    const bool offered = binaries_offered();
    // Two separate conditions: with no cache folder but a driver that offers binaries, the program
    // still makes the round trip through its binary in memory below.
    const bool cached = !g_cache_dir.empty() && offered;
    std::string driver, source, path;
    if (cached) {
        driver = driver_line();
        source = source_digest(driver, vertex_src, fragment_src);
        path = binary_path(source);
        std::string file;
        if (files::is_file(path) && files::read_file(path, file, MAX_BINARY_BYTES)) {
            GLenum format = 0;
            std::string_view payload;
            GLuint p = 0;
            if (unpack_binary(file, driver, source, format, payload))
                p = program_from_binary(format, payload);
            if (p) {
                ++g_stats.loaded;
                take(p);
                return true;
            }
            // Reached when the file fails its header or digest checks or when the driver refuses
            // the payload. The file is removed so it is not tried again, and the normal compile
            // follows and queues a replacement.
            ++g_stats.rejected;
            log_warning("A stored shader binary did not load and is compiled again: %s", path);
            files::remove_file(path);
        }
    }
    GLuint p = link_from_source(vertex_src, fragment_src, offered, log);
    if (!p) return false;
    ++g_stats.compiled;
    GLenum format = 0;
    std::string payload;
    // A program whose binary cannot be fetched is used as linked and simply not stored.
    if (offered && binary_of(p, format, payload)) {
        if (cached) {
            binary_writer().put(path, pack_binary(driver, source, format, payload));
            ++g_stats.stored;
        }
        // The software driver holds a program linked from source at about a megabyte more
        // than the same program loaded from its binary: keep the loaded one.
        if (GLuint compact = program_from_binary(format, payload)) {
            // If the reload is refused, `p` stays the program linked from source.
            glDeleteProgram(p);
            p = compact;
        }
    }
    take(p);
    return true;
}

// Returns a linked program owned by the caller, or 0 with the reasons in `log`. Both stages are
// compiled before either is checked, so one failed build reports the errors of both.
GLuint ShaderProgram::link_from_source(std::string_view vertex_src, std::string_view fragment_src,
                                       bool keep_binary, std::string* log) {
    GLuint vs = compile_stage(GL_VERTEX_SHADER, vertex_src, log);
    GLuint fs = compile_stage(GL_FRAGMENT_SHADER, fragment_src, log);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Fixed attribute slots shared by every mesh layout.
    glBindAttribLocation(p, 0, "a_position");
    // Attribute bindings take effect at the next link, so they must all come before glLinkProgram.
    // Names the shader does not use are ignored by GL.
    glBindAttribLocation(p, 1, "a_normal");
    glBindAttribLocation(p, 2, "a_uv");
    glBindAttribLocation(p, 3, "a_color");
    glBindAttribLocation(p, 4, "a_instance_xform0");
    glBindAttribLocation(p, 5, "a_instance_xform1");
    glBindAttribLocation(p, 6, "a_instance_xform2");
    glBindAttribLocation(p, 7, "a_instance_color");
    glBindAttribLocation(p, 8, "a_instance_custom");
    // Asks the driver to keep a retrievable binary; like the bindings, it has to be set before
    // linking.
    if (keep_binary) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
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
        return 0;
    }
    return p;
}

// Takes ownership of a linked program and notes the context generation for release(). Callers have
// already released the old program, so the type table starts empty.
void ShaderProgram::take(GLuint p) {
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
        // GL reports an array as "name[0]"; cutting at the bracket lets a lookup by the plain name
        // find its type.
        if (auto b = n.find('['); b != std::string::npos) n.resize(b);
        types_[n] = type;
    }
}

// Builds both stages from one source, which tells them apart by VERTEX or FRAGMENT being defined.
bool ShaderProgram::build_combined(std::string_view source, const std::vector<std::string>& defines,
                                   std::string* log) {
    // GLSL wants #version ahead of everything but comments and blanks, so the defines follow it.
    std::string head = "#version 330 core\n";
    for (const auto& d : effective_defines(source, defines)) head += "#define " + d + "\n";
    std::string body(source);
    // A #version line in the file itself would land after our defines: drop it.
    if (body.rfind("#version", 0) == 0) body.erase(0, body.find('\n') + 1);
    // The #line directive restarts the count, so compile errors give lines of the body instead of
    // lines shifted by the number of defines.
    std::string vs = head + "#define VERTEX\n#line 1\n" + body;
    std::string fs = head + "#define FRAGMENT\n#line 1\n" + body;
    return build(vs, fs, log);
}

// Looks a uniform up once per link and remembers the answer, including the -1 of a name the
// program does not have, so repeated sets of an absent uniform do not ask the driver again.
const ShaderProgram::Slot& ShaderProgram::slot(std::string_view name) const {
    static const Slot none;
    if (!id_) return none;
    if (auto it = slots_.find(name); it != slots_.end()) return it->second;
    const std::string key(name);
    Slot s;
    s.location = glGetUniformLocation(id_, key.c_str());
    if (auto t = types_.find(name); t != types_.end()) s.type = t->second;
    return slots_.emplace(key, s).first->second;
}

// Like all the setters, this writes to the program currently in use, so bind this one first.
// Unknown names are ignored. An int or bool uniform gets the value truncated, 2.9 becoming 2,
// because GL rejects a float call on an int.
void ShaderProgram::set(std::string_view n, float v) const {
    const Slot& u = slot(n);
    const GLint l = u.location;
    if (l < 0) return;
    if (u.type == GL_INT || u.type == GL_BOOL) {
        glUniform1i(l, int(v));
    } else {
        glUniform1f(l, v);
    }
}
// The reverse case: a float uniform gets the integer converted. Samplers and bools take the
// integer call.
void ShaderProgram::set(std::string_view n, int v) const {
    const Slot& u = slot(n);
    const GLint l = u.location;
    if (l < 0) return;
    if (u.type == GL_FLOAT) {
        glUniform1f(l, float(v));
    } else {
        glUniform1i(l, v);
    }
}
void ShaderProgram::set(std::string_view n, const glm::vec2& v) const {
    if (GLint l = location(n); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
// A vec4 uniform accepts a vec3 with 1 as its fourth component, which suits an opaque colour or a
// point.
void ShaderProgram::set(std::string_view n, const glm::vec3& v) const {
    const Slot& u = slot(n);
    const GLint l = u.location;
    if (l < 0) return;
    if (u.type == GL_FLOAT_VEC4) {
        glUniform4f(l, v.x, v.y, v.z, 1.0f);
    } else {
        glUniform3fv(l, 1, glm::value_ptr(v));
    }
}
// A vec3 uniform takes the first three components and drops the fourth.
void ShaderProgram::set(std::string_view n, const glm::vec4& v) const {
    const Slot& u = slot(n);
    const GLint l = u.location;
    if (l < 0) return;
    if (u.type == GL_FLOAT_VEC3) {
        glUniform3f(l, v.x, v.y, v.z);
    } else {
        glUniform4fv(l, 1, glm::value_ptr(v));
    }
}
void ShaderProgram::set(std::string_view n, const glm::mat3& v) const {
    if (GLint l = location(n); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set(std::string_view n, const glm::mat4& v) const {
    if (GLint l = location(n); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
// The array setters do no type conversion, and `v` must hold at least `c` elements. A count of
// zero or less sends nothing.
void ShaderProgram::set_array(std::string_view n, const float* v, int c) const {
    if (GLint l = location(n); l >= 0 && c > 0) glUniform1fv(l, c, v);
}
void ShaderProgram::set_array(std::string_view n, const glm::vec3* v, int c) const {
    // The count is tested before `v[0]` is touched, so an empty array may come with a null
    // pointer.
    if (GLint l = location(n); l >= 0 && c > 0) glUniform3fv(l, c, glm::value_ptr(v[0]));
}
void ShaderProgram::set_array(std::string_view n, const glm::vec4* v, int c) const {
    if (GLint l = location(n); l >= 0 && c > 0) glUniform4fv(l, c, glm::value_ptr(v[0]));
}
void ShaderProgram::set_array(std::string_view n, const glm::mat4* v, int c) const {
    if (GLint l = location(n); l >= 0 && c > 0)
        glUniformMatrix4fv(l, c, GL_FALSE, glm::value_ptr(v[0]));
}

std::string shader_file_path(const std::string& name) {
    return shader_dir() + name;
}

// Returns the file with its includes pasted in, or an empty string with the reason in `err`. An
// empty shader file gives an empty string too, but leaves `err` untouched.
std::string load_shader_source(const std::string& name, std::string* err) {
    // The root file starts out as seen, so an include that leads back to it adds nothing.
    std::set<std::string> seen{name};
    std::string out;
    if (!expand(name, seen, out, err, 0)) return "";
    return out;
}

}  // namespace eng
