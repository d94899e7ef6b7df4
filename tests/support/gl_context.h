#pragma once
// What a picture test does when no GL context can be made. Run by hand on a machine without
// one it is skipped; under the test command (LZ_REQUIRE_GL=1, set by tests/CMakeLists.txt) it
// fails, so a broken offscreen driver cannot pass as a green run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace eng::test_support {

inline bool gl_required() {
    const char* v = std::getenv("LZ_REQUIRE_GL");
    return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace eng::test_support

// Use as a statement in a test body or SetUp(): it returns from it.
#define LZ_NO_GL_CONTEXT()                                                            \
    do {                                                                              \
        if (::eng::test_support::gl_required()) {                                     \
            GTEST_FAIL() << "no GL context could be made (LZ_REQUIRE_GL is set)";     \
        }                                                                             \
        GTEST_SKIP() << "no GL context";                                              \
    } while (false)
