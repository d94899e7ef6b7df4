// Linked programs kept on disk between runs, shared between define sets that build the same
// text, and prepared ahead of the frame that needs them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/crypto.h"
#include "engine/core/files.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/shader_warmup.h"
#include "gl_fixture.h"

namespace eng {
namespace {

// Builds small programs through the on-disk cache and judges each result twice: by the cache's
// counters (compiled, loaded, rejected) and by the colour of a pixel drawn with it. The fixture
// gives each test its own empty cache folder and zeroed counters. A typical test builds a program,
// flushes so that its binary is on disk, perhaps tampers with that file, then builds the same
// source again. The last two tests go through Renderer instead, comparing the program pointers it
// hands out and running a warm-up from a list file.
const char* VS =
    "#version 330 core\nin vec3 a_position;\nvoid main(){ gl_Position = vec4(a_position, 1); }";
const char* FS =
    "#version 330 core\nuniform vec4 u_c;\nout vec4 c;\nvoid main(){ c = u_c; }";

class ShaderCacheGl : public ::testing::Test {
  protected:
    // A skip returns from here at once, before dir_ is set, and the test body does not run.
    // TearDown still does, so it has to cope with a null app_ and an empty dir_.
    void SetUp() override {
        app_ = testing::make_gl_app(16, 16);
        if (!app_) GTEST_SKIP() << "no GL context";
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0) GTEST_SKIP() << "the driver offers no program binaries";
        const char* tmp = std::getenv("TEST_TMPDIR");
        // The process id and the test name keep runs going on side by side out of each other's
        // folders. A folder left by an earlier process with the same id is cleared below, before
        // the cache is pointed at it.
        dir_ = std::string(tmp ? tmp : "/tmp") + "/shader_cache_" + std::to_string(getpid()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        set_program_cache_dir(dir_);
        // The counters outlive a single test, and the tests compare them with exact numbers.
        reset_program_cache_stats();
    }
    void TearDown() override {
        // The cache lets go of the folder before it is deleted, and the app goes last.
        set_program_cache_dir("");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        app_.reset();
    }

    // The one stored binary (the test builds one program).
    std::string stored_file() {
        // Flushing first puts a binary still waiting to be written where the listing can find it.
        // An empty return means nothing was stored, so callers assert on it before using the path.
        flush_program_cache();
        for (const std::string& n : files::list_files(dir_))
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bin") == 0)
                return files::join(dir_, n);
        return "";
    }

    // Red, green, blue and alpha of the window's middle after a full-window triangle drawn
    // with `p` in `colour`.
    static uint32_t drawn_colour(const ShaderProgram& p, glm::vec4 colour) {
        // The corners (-1,-1), (3,-1) and (-1,3) reach past the clip square, so this one triangle
        // covers every pixel, the middle one included.
        const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
        GLuint vao = 0, vbo = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 16, 16);
        // Depth testing or blending left on by earlier drawing could change the pixel, so both are
        // switched off.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        p.use();
        p.set("u_c", colour);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        uint8_t px[4] = {};
        glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        // Red lands in the top byte and alpha in the lowest: opaque red reads back as 0xff0000ff,
        // opaque green as 0x00ff00ff.
        return uint32_t(px[0]) << 24 | uint32_t(px[1]) << 16 | uint32_t(px[2]) << 8 | px[3];
    }

    std::unique_ptr<App> app_;
    // Stays empty until SetUp has passed both skip checks.
    std::string dir_;
};

TEST_F(ShaderCacheGl, SecondBuildLoadsTheStoredBinaryAndDraws) {
    {
        ShaderProgram first;
        ASSERT_TRUE(first.build(VS, FS));
    }
    // Besides checking that a file exists, this call flushes it to disk, where the second build
    // has to find it.
    ASSERT_FALSE(stored_file().empty());
    EXPECT_EQ(program_cache_stats().compiled, 1);
    ShaderProgram again;
    ASSERT_TRUE(again.build(VS, FS));
    EXPECT_EQ(program_cache_stats().loaded, 1);
    // Counts run on from SetUp, so a total still at 1 is the first build's compile, and the second
    // added none.
    EXPECT_EQ(program_cache_stats().compiled, 1);
    EXPECT_TRUE(again.has("u_c"));
    EXPECT_EQ(drawn_colour(again, {1, 0, 0, 1}), 0xff0000ffu);
}

// Whatever became of the stored file, the program is compiled again, draws, and a whole
// binary replaces the damaged one.
TEST_F(ShaderCacheGl, DamagedBinaryFallsBackToCompilingAndStillDraws) {
    // XOR with a nonzero value always changes the byte, whatever it held.
    auto flip_last_byte = [](std::string& f) { f.back() = char(f.back() ^ 0x5a); };
    auto header_end = [](const std::string& f) {
        size_t at = 0;
        // Each pass steps just beyond the next newline, so after five the offset is that of the
        // first payload byte. With "a\nb\nc\nd\ne\nBODY" it goes 2, 4, 6, 8, 10.
        for (int i = 0; i < 5; ++i) at = f.find('\n', at) + 1;
        return at;
    };
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"a flipped byte", flip_last_byte},
        {"cut short", [](std::string& f) { f.resize(f.size() / 2); }},
        {"empty", [](std::string& f) { f.clear(); }},
        {"another driver", [](std::string& f) { f.insert(f.find('\n') + 1, "other "); }},
        {"not ours", [](std::string& f) { f = "garbage\n\n\n\n\n" + f; }},
        // The digest matches the damaged bytes, so only the driver can refuse them.
        {"damaged past our digest",
         [&](std::string& f) {
             const size_t body = header_end(f);
             std::string payload = f.substr(body);
             payload[payload.size() / 2] = char(payload[payload.size() / 2] ^ 0x5a);
             // The digest is the fifth header line. Its own newline is at body - 1, so the search
             // starts at body - 2 to find the fourth line's newline instead; starting one later
             // would give body itself.
             size_t digest_line = f.rfind('\n', body - 2) + 1;
             f = f.substr(0, digest_line) + sha256_hex(payload) + "\n" + payload;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ShaderProgram first;
            ASSERT_TRUE(first.build(VS, FS));
        }
        const std::string path = stored_file();
        ASSERT_FALSE(path.empty());
        std::string bytes;
        ASSERT_TRUE(files::read_file(path, bytes, 1 << 26));
        c.damage(bytes);
        ASSERT_EQ(files::write_atomic(path, bytes), "");
        // Zeroed after the first build, so the counts below belong to the rebuild from the damaged
        // file alone.
        reset_program_cache_stats();

        ShaderProgram again;
        ASSERT_TRUE(again.build(VS, FS));
        EXPECT_EQ(program_cache_stats().rejected, 1);
        EXPECT_EQ(program_cache_stats().compiled, 1);
        EXPECT_EQ(drawn_colour(again, {0, 1, 0, 1}), 0x00ff00ffu);

        ASSERT_FALSE(stored_file().empty());
        // The rebuild must have stored a usable file again, which the third build proves by
        // loading it.
        reset_program_cache_stats();
        ShaderProgram third;
        ASSERT_TRUE(third.build(VS, FS));
        EXPECT_EQ(program_cache_stats().loaded, 1);
        // With the file gone, the next case starts from an empty cache and its first build stores
        // a fresh binary to damage.
        files::remove_file(path);
    }
}

// A whole, valid binary of another program filed under this one's name (a copied cache, a
// renamed file) would link and draw the other program: it is refused and this one compiled.
TEST_F(ShaderCacheGl, AnotherProgramsBinaryUnderThisNameIsIgnored) {
    // Draws blue whatever u_c holds, so a wrongly accepted binary would read back as 0x0000ffff
    // instead of the green asked for.
    const char* BLUE_FS =
        "#version 330 core\nuniform vec4 u_c;\nout vec4 c;\nvoid main(){ c = vec4(0, 0, 1, 1) + u_c * 0.0; }";
    {
        ShaderProgram mine;
        ASSERT_TRUE(mine.build(VS, FS));
    }
    const std::string mine_path = stored_file();
    ASSERT_FALSE(mine_path.empty());
    // Removed so that the next stored_file() can find only the other program's binary.
    files::remove_file(mine_path);
    {
        ShaderProgram other;
        ASSERT_TRUE(other.build(VS, BLUE_FS));
    }
    const std::string other_path = stored_file();
    ASSERT_FALSE(other_path.empty());
    ASSERT_NE(other_path, mine_path);
    std::string bytes;
    ASSERT_TRUE(files::read_file(other_path, bytes, 1 << 26));
    ASSERT_EQ(files::write_atomic(mine_path, bytes), "");
    reset_program_cache_stats();

    ShaderProgram again;
    ASSERT_TRUE(again.build(VS, FS));
    EXPECT_EQ(program_cache_stats().rejected, 1);
    EXPECT_EQ(program_cache_stats().loaded, 0);
    EXPECT_EQ(drawn_colour(again, {0, 1, 0, 1}), 0x00ff00ffu);
}

TEST_F(ShaderCacheGl, DefinesTheFileNeverReadsShareOneProgram) {
    Renderer& r = Renderer::install(app_->tree());
    ShaderProgram* plain = r.shader_program("unlit_color.glsl", {});
    ASSERT_NE(plain, nullptr);
    // Pointer equality shows that one program is shared, not that two equal ones were built.
    EXPECT_EQ(r.shader_program("unlit_color.glsl", {"TRIPLANAR", "ALPHA_SCISSOR"}), plain);
    ShaderProgram* textured = r.shader_program("unlit_color.glsl", {"TEXTURED"});
    ASSERT_NE(textured, nullptr);
    EXPECT_NE(textured, plain);
}

// The list is read from disk: a line naming a path outside the shader folder, a define that is
// not a plain word, or a shader that no longer exists is passed over and forgotten.
TEST_F(ShaderCacheGl, WarmUpPreparesListedProgramsAndPassesOverBadLines) {
    // Only the first and last of these five lines can be prepared, hence the count of 2 below. The
    // third fails on the quote and bracket after TEXTURED.
    ASSERT_EQ(files::write_atomic(files::join(dir_, ProgramWarmUp::LIST_FILE),
                                  "unlit_color.glsl\tTEXTURED\n"
                                  "../../etc/passwd.glsl\n"
                                  "unlit_color.glsl\tTEXTURED\")\n"
                                  "no_such_shader.glsl\n"
                                  "post.glsl\tBLUR\n"),
              "");
    Renderer& r = Renderer::install(app_->tree());
    ProgramWarmUp warm(r, dir_);
    while (!warm.done()) warm.step(1000.0);
    EXPECT_EQ(warm.prepared(), 2u);
    // Despite its name this sums compiled and loaded programs, so the check below holds however
    // each was obtained: asking for a prepared program must add to neither.
    const int compiled = program_cache_stats().compiled + program_cache_stats().loaded;
    EXPECT_NE(r.shader_program("unlit_color.glsl", {"TEXTURED"}), nullptr);
    EXPECT_EQ(program_cache_stats().compiled + program_cache_stats().loaded, compiled);

    // This run's programs go first, then the ones remembered before, each once.
    warm.remember();
    flush_program_cache();
    std::string list;
    ASSERT_TRUE(files::read_file(files::join(dir_, ProgramWarmUp::LIST_FILE), list, 1 << 20));
    const auto& built = r.program_recipes();
    ASSERT_FALSE(built.empty());
    // A reverse search limited to position 0 matches only if the list begins with this line.
    EXPECT_EQ(list.rfind(built.front() + "\n", 0), 0u) << list;
    // The first and last places it is found coincide, so the line is not repeated, though it was
    // both read from the old list and built in this run.
    EXPECT_EQ(list.find("unlit_color.glsl\tTEXTURED\n"),
              list.rfind("unlit_color.glsl\tTEXTURED\n"));
    EXPECT_EQ(list.find("no_such_shader.glsl"), std::string::npos) << list;
    EXPECT_EQ(list.find("passwd"), std::string::npos) << list;
    EXPECT_NE(list.find("post.glsl\tBLUR\n"), std::string::npos) << list;
}

}  // namespace
}  // namespace eng
