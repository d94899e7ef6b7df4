// Priming draws on a real GL context: the draws a frame made come back as lines, and priming
// them touches neither the window nor any GL state the next frame relies on.
#include <gtest/gtest.h>

#include "engine/core/format.h"
#include "engine/render/draw_priming.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "gl_fixture.h"
#include "support/gl_context.h"

namespace eng {
namespace {

constexpr int W = 96, H = 64;

class DrawPrimingGl : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = testing::make_gl_app(W, H);
        if (!app_) LZ_NO_GL_CONTEXT();
    }
    void TearDown() override {
        release_priming();
        scene_.reset();
        app_.reset();
    }

    // A sky over a shadowed floor and box, a see-through pane and glow: the sky, shadow,
    // opaque, blended and post programs all draw.
    Node* make_scene() {
        scene_ = std::make_unique<Node>("Root");
        Node* root = scene_.get();
        auto& env = *root->add_child<WorldEnvironment>()->environment;
        env.glow_enabled = true;
        auto* cam = root->add_child<Camera3D>("Cam");
        cam->look_at_from_position({0, 4, 8}, {0, 0, 0});
        cam->make_current();
        auto mat = std::make_shared<StandardMaterial>();
        mat->roughness = 1.0f;
        root->add_child<MeshInstance3D>("Floor")->set_mesh(
            primitives::make_mesh(primitives::plane({24, 24}), mat));
        auto* box = root->add_child<MeshInstance3D>("Box");
        box->set_mesh(primitives::make_mesh(primitives::box({1, 2, 1}), mat));
        box->set_position({0, 1, 0});
        auto glass = std::make_shared<StandardMaterial>();
        glass->albedo = {0.2f, 0.6f, 1.0f, 0.5f};
        glass->transparency = Transparency::ALPHA;
        auto* pane = root->add_child<MeshInstance3D>("Pane");
        pane->set_mesh(primitives::make_mesh(primitives::quad({2, 2}), glass));
        pane->set_position({1.5f, 1, 2});
        auto* sun = root->add_child<DirectionalLight3D>("Sun");
        sun->shadow_enabled = true;
        sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(1, -1, -0.5f)), {0, 1, 0});
        return root;
    }

    std::unique_ptr<App> app_;
    std::unique_ptr<Node> scene_;
};

TEST_F(DrawPrimingGl, PrimingLeavesTheWindowAndTheStateAsTheyWere) {
    Renderer& r = Renderer::install(app_->tree());
    Node* root = make_scene();
    r.draw_frame(root, W, H);
    std::vector<std::string> lines = r.draw_recipes();
    ASSERT_GE(lines.size(), 4u) << "the sky, the surfaces and the post passes are noted";
    bool blended = false, offscreen = false;
    for (const std::string& l : lines) {
        ASSERT_NE(l.find(Renderer::PRIMING_MARK), std::string::npos) << l;
        blended |= l.find("@b1,") != std::string::npos;
        offscreen |= l.find(" a8,") != std::string::npos && l.find(" a0,") == std::string::npos;
    }
    EXPECT_TRUE(blended) << "the pane's draw is blended";
    EXPECT_TRUE(offscreen) << "the shadow map's draws have depth alone";

    // The same still frame with and without priming in between.
    r.draw_frame(root, W, H);
    const Image plain = r.capture_window(W, H);
    const GlStateSnapshot before = GlStateSnapshot::take();
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const std::string& l : lines) EXPECT_TRUE(r.prime(l)) << l;
    // Twice: the second finds its targets, textures and layouts already made.
    for (const std::string& l : lines) EXPECT_TRUE(r.prime(l)) << l;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(GlStateSnapshot::take() == before) << "every binding and state is put back";
    EXPECT_TRUE(r.capture_window(W, H).pixels == plain.pixels) << "the window is untouched";
    r.draw_frame(root, W, H);
    EXPECT_TRUE(r.capture_window(W, H).pixels == plain.pixels)
        << "the frame after priming is the frame without it";
}

TEST_F(DrawPrimingGl, LinesThatCannotBeReadArePassedOverWithoutDrawing) {
    Renderer& r = Renderer::install(app_->tree());
    r.draw_frame(make_scene(), W, H);
    const std::vector<std::string> lines = r.draw_recipes();
    ASSERT_FALSE(lines.empty());
    const std::string& good = lines.front();
    const std::string program = good.substr(0, good.find(Renderer::PRIMING_MARK));
    const GlStateSnapshot before = GlStateSnapshot::take();
    const std::string cases[] = {
        program + Renderer::PRIMING_MARK + "b1,770",                   // cut short
        program + Renderer::PRIMING_MARK + "z9 " + good.substr(good.find('@') + 1),  // unknown part
        program + Renderer::PRIMING_MARK + "b0 d1,515,1 c0,1029,2305,0 m1,1,1,1 f0 k0,0 tx:99,3553,32856,1,1,1,9729,9729,10497,10497,10497,0,515",  // unit out of range
        "../../etc/passwd.glsl" + std::string(Renderer::PRIMING_MARK) + "b0",
    };
    for (const std::string& c : cases) EXPECT_FALSE(r.prime(c)) << c;
    EXPECT_TRUE(r.prime(program)) << "a program line without states still links";
    EXPECT_TRUE(GlStateSnapshot::take() == before);
}

// The driver builds a draw's program for how its textures' channels are read as well, so a draw
// of a one-channel texture read as (1, 1, 1, r), as the glyph atlas is, must be primed with a
// stand-in read the same way. A line written before swizzles were noted primes a texture read
// as stored, as it did then.
TEST_F(DrawPrimingGl, ASwizzledTextureIsPrimedReadTheSameWay) {
    ShaderProgram prog;
    std::string log;
    ASSERT_TRUE(prog.build("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                           "#version 330 core\nuniform sampler2D u_tex;\nout vec4 o;\n"
                           "void main() { o = texture(u_tex, vec2(0.5)); }\n",
                           &log))
        << log;
    TextureOptions opt;
    opt.coverage = true;
    TextureRef tex = make_texture(64, 16, nullptr, opt);
    ASSERT_TRUE(tex && tex->valid());
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    prog.use();
    prog.set("u_tex", 0);
    tex->bind(0);
    const std::string line = current_draw_state(0, false);
    const std::string swizzle = format(",%d,%d,%d,%d", GL_ONE, GL_ONE, GL_ONE, GL_RED);
    const size_t at = line.find(swizzle + " ");
    ASSERT_NE(line.find(format(" tu_tex:0,%d,%d,", GL_TEXTURE_2D, GL_R8)), std::string::npos) << line;
    ASSERT_NE(at, std::string::npos) << line;
    const std::string older = line.substr(0, at) + line.substr(at + swizzle.size());

    const GlStateSnapshot before = GlStateSnapshot::take();
    const struct {
        const char* what;
        std::string line;
    } cases[] = {{"read through the swizzle", line}, {"a line without it", older}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string drawn;
        ASSERT_TRUE(prime_draw(prog.id(), c.line, &drawn)) << c.line;
        EXPECT_EQ(drawn, c.line);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(GlStateSnapshot::take() == before);
    // A channel that is none of the six a texture may be read as is no line at all.
    std::string bad = line;
    bad.replace(at, swizzle.size(), format(",%d,%d,%d,%d", GL_ONE, GL_ONE, GL_ONE, GL_TEXTURE_2D));
    EXPECT_FALSE(prime_draw(prog.id(), bad)) << bad;
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
}

}  // namespace
}  // namespace eng
