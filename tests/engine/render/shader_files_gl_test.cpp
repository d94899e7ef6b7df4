// Every shader file the game draws with builds on its own: a change to a shared include (a
// struct, a helper's signature) that one user was not brought along with fails here, not as a
// view that silently draws nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "gl_fixture.h"

namespace eng {
namespace {

std::string text_of(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(ShaderFilesGl, EveryProgramAndCanvasShadeBuilds) {
    auto app = testing::make_gl_app(16, 16);
    if (!app) GTEST_SKIP() << "no GL context";
    Renderer& r = Renderer::install(app->tree());
    const std::filesystem::path dir = std::filesystem::path(LZ_SOURCE_DIR) / "shaders";
    std::vector<std::filesystem::path> files;
    std::set<std::string> included;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".glsl") continue;
        files.push_back(e.path());
        std::istringstream in(text_of(e.path()));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("#include \"", 0) == 0)
                included.insert(line.substr(10, line.find('"', 10) - 10));
    }
    int programs = 0, shades = 0;
    for (const auto& p : files) {
        const std::string name = p.filename().string();
        if (included.count(name)) continue;  // a piece of others, built with them
        const std::string text = text_of(p);
        const bool vertex = text.find("#ifdef VERTEX") != std::string::npos;
        const bool fragment = text.find("#ifdef FRAGMENT") != std::string::npos;
        if (vertex && fragment) {
            EXPECT_NE(r.shader_program(name, {}), nullptr) << name << " does not build";
            ++programs;
        } else if (!vertex && !fragment) {
            EXPECT_NE(r.canvas_program(name), nullptr) << name << " does not build";
            ++shades;
        }
    }
    EXPECT_GT(programs, 10);
    EXPECT_GT(shades, 3);
}

}  // namespace
}  // namespace eng
