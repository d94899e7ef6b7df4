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

}  // namespace
}  // namespace eng
