// Which defines can change a program: only those the source names as a whole word.
#include <gtest/gtest.h>

#include "engine/render/shader.h"

namespace eng {
namespace {

TEST(ShaderDefines, OnlyDefinesTheSourceNamesAreKept) {
    const std::string src =
        "#ifdef SUN_SHADOW\nfloat s;\n#endif\n#if OMNI_LIGHTS > 0\nvec4 l[OMNI_LIGHTS];\n#endif\n"
        "uniform float u_SPOT;\n";
    const struct {
        std::vector<std::string> given, kept;
    } cases[] = {
        {{"SUN_SHADOW", "OMNI_LIGHTS 4"}, {"SUN_SHADOW", "OMNI_LIGHTS 4"}},
        // A name inside a longer word is not the name.
        {{"SUN", "SHADOW", "SPOT", "LIGHTS"}, {}},
        {{"INSTANCED", "SUN_SHADOW", "DISPLAY_OUT"}, {"SUN_SHADOW"}},
        {{"OMNI_LIGHTS 2", "SUN_SHADOW", "SUN_SHADOW"}, {"OMNI_LIGHTS 2", "SUN_SHADOW"}},
        {{"OMNI_LIGHTS(x) x"}, {"OMNI_LIGHTS(x) x"}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(effective_defines(src, c.given), c.kept);
}

TEST(ShaderDefines, ANameAtEitherEndOfTheSourceCounts) {
    EXPECT_EQ(effective_defines("FOG", {"FOG"}), std::vector<std::string>{"FOG"});
    EXPECT_EQ(effective_defines("x FOG", {"FOG 1"}), std::vector<std::string>{"FOG 1"});
    EXPECT_TRUE(effective_defines("FOGGY", {"FOG"}).empty());
}

// A define read only inside functions that main never reaches builds the same program: the
// prelude's lighting in an unlit shader must not split it by light counts.
TEST(ShaderDefines, NamesInsideFunctionsNothingCallsDoNotCount) {
    const std::string lib =
        "#ifndef LIGHTS\n#define LIGHTS 0\n#endif\n"
        "float shadow() {\n#ifdef SHADOW\n  return 0.5;\n#endif\n  return 1.0;\n}\n"
        "vec3 lit(vec3 c) {\n#if LIGHTS > 0\n  c *= 2.0;\n#endif\n  return c * shadow();\n}\n"
        "struct Probe { float FOG; };\n"
        "vec3 out_color(vec3 c) {\n#ifdef DISPLAY\n  c = c / (c + 1.0);\n#endif\n"
        "  return c;\n}\n";
    const std::vector<std::string> given{"LIGHTS 4", "SHADOW", "DISPLAY", "FOG"};
    const struct {
        const char* what;
        std::string main;
        std::vector<std::string> kept;
    } cases[] = {
        {"unlit", "void main() { frag = vec4(out_color(vec3(1.0)), 1.0); }\n", {"DISPLAY", "FOG"}},
        // Reached through another function: its reads count too.
        {"lit", "void main() { frag = vec4(out_color(lit(vec3(1.0))), 1.0); }\n",
         {"LIGHTS 4", "SHADOW", "DISPLAY", "FOG"}},
        {"a mention in a comment", "// lit() and SHADOW are not used\nvoid main() {}\n", {"FOG"}},
        // Read outside any function: always counts.
        {"read at the top", "#if LIGHTS > 2\nuniform float u_x;\n#endif\nvoid main() {}\n",
         {"LIGHTS 4", "FOG"}},
        {"no main", "", {"FOG"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effective_defines(lib + c.main, given), c.kept) << c.what;
}

TEST(ShaderDefines, UnpairedBracesFallBackToEveryNamedDefine) {
    const std::string src = "float f() {\n#ifdef SHADOW\n return 0.0;\n#endif\n";
    EXPECT_EQ(effective_defines(src, {"SHADOW"}), std::vector<std::string>{"SHADOW"});
    EXPECT_EQ(effective_defines("} SHADOW", {"SHADOW"}), std::vector<std::string>{"SHADOW"});
}

// The game's own shaders: the unlit ones are one program whatever lights the item has.
TEST(ShaderDefines, UnlitWorldShadersIgnoreLightCounts) {
    const std::vector<std::string> given{"DISPLAY_OUT", "SUN_SHADOW", "OMNI_LIGHTS 2",
                                         "SPOT_LIGHTS 4", "FULLY_ROUGH"};
    const struct {
        const char* file;
        std::vector<std::string> kept;
    } cases[] = {
        {"standard.glsl", given},
        {"ocean.glsl", {"DISPLAY_OUT"}},
        {"lighthouse_shaft.glsl", {"DISPLAY_OUT"}},
        {"fish_struggle.glsl", given},
    };
    for (const auto& c : cases) {
        std::string err;
        const std::string src = load_shader_source(c.file, &err);
        ASSERT_FALSE(src.empty()) << err;
        EXPECT_EQ(effective_defines(src, given), c.kept) << c.file;
    }
}

}  // namespace
}  // namespace eng
