// Render helpers that need no display: pictures, meshes, primitives, shader sources.
#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/shader.h"

namespace eng {
namespace {

// Pixels are packed as 0xRRGGBBAA: red rises from 0 to 255 across x, green from 0 to 255 down y,
// blue stays 0x40 and alpha is (x + y) % 256. Both sides must be at least 2, because the ramps
// divide by w - 1 and h - 1.
Image gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y,
                    (uint32_t(x * 255 / (w - 1)) << 24) | (uint32_t(y * 255 / (h - 1)) << 16) |
                        (0x40u << 8) | uint32_t((x + y) % 256));
    return img;
}

TEST(Image, PngRoundTripIsExactIncludingAlphaAndRowOrder) {
    Image img = gradient(37, 19);  // odd sizes catch row-stride mistakes
    std::string png;
    ASSERT_EQ(encode_png(img, png), "");
    Image back;
    ASSERT_TRUE(decode_png(png, back));
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 19);
    EXPECT_EQ(back.pixels, img.pixels);
    // Shifting binds tighter than masking, so this reads green: 18 * 255 / 18 = 255 in row 18.
    // Rows stored upside down would give 0 here.
    EXPECT_EQ(back.get(0, 18) >> 16 & 255, 255u);  // last row is the bottom
}

TEST(Image, JpegKeepsColoursCloseAndDecodesThroughTheSniffer) {
    Image img(64, 32, 0x3080C0FF);
    // The right half becomes 0xE02010FF, leaving a single vertical edge at x = 32.
    for (int x = 32; x < 64; ++x)
        for (int y = 0; y < 32; ++y) img.set(x, y, 0xE0201000 | 0xFF);
    std::string jpg = encode_jpeg(img, 90);
    ASSERT_FALSE(jpg.empty());
    Image back;
    ASSERT_TRUE(decode_image(jpg, back));
    ASSERT_EQ(back.width, 64);
    auto close = [](uint32_t a, uint32_t b) {
        // Shifts 8, 16 and 24 compare blue, green and red. Alpha is left out because JPEG does not
        // store it, and 12 steps of slack allow for the lossy coding.
        for (int s = 8; s < 32; s += 8)
            if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > 12) return false;
        return true;
    };
    // Columns 8 and 56 are the middles of the two halves, well away from the edge at 32 where
    // compression mixes the colours.
    EXPECT_TRUE(close(back.get(8, 16), 0x3080C0FF));
    EXPECT_TRUE(close(back.get(56, 16), 0xE02010FF));
    EXPECT_TRUE(encode_jpeg(Image(), 90).empty());
}

TEST(Image, DecodersRefuseBadData) {
    std::string png;
    // The two cut-off PNG cases are slices of this string, so the encoding has to succeed before
    // they mean anything.
    ASSERT_EQ(encode_png(gradient(8, 8), png), "");
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {{"empty", ""},
                 {"text", "hello world, not a picture"},
                 {"truncated png", png.substr(0, png.size() / 2)},
                 {"png header only", png.substr(0, 8)},
                 {"jpeg marker only", std::string("\xFF\xD8\xFF", 3)}};
    for (const auto& c : cases) {
        // A fresh picture and message for each case keep a result from an earlier one from
        // satisfying the checks.
        Image out;
        std::string err;
        EXPECT_FALSE(decode_image(c.data, out, &err)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
    std::string out;
    // The encoder reports errors in its return value, so a non-empty string means the empty
    // picture was refused.
    EXPECT_NE(encode_png(Image(), out), "");
}

TEST(Image, ResizeCropAndFlip) {
    Image img = gradient(10, 6);
    Image c = img.cropped(8, 4, 5, 5);  // clipped to the picture
    // Starting at (8, 4) in a 10×6 picture leaves 10 - 8 = 2 columns and 6 - 4 = 2 rows of the 5×5
    // asked for.
    EXPECT_EQ(c.width, 2);
    EXPECT_EQ(c.height, 2);
    EXPECT_EQ(c.get(0, 0), img.get(8, 4));
    EXPECT_TRUE(img.cropped(20, 20, 2, 2).empty());
    Image f = img;
    f.flip_vertical();
    // With six rows, row 0 after the flip holds what was row 5; the column stays the same.
    EXPECT_EQ(f.get(3, 0), img.get(3, 5));
    // A single-colour source must keep its exact value whatever blending the resize does, so the
    // last pixel can be compared exactly.
    Image r = Image(4, 4, 0x11223344).resized(9, 3);
    EXPECT_EQ(r.width, 9);
    EXPECT_EQ(r.get(8, 2), 0x11223344u);
}

// Every triangle of every primitive winds counter-clockwise seen from outside: its face
// normal agrees with the vertex normals.
TEST(Primitives, TrianglesFaceTheirNormals) {
    struct Case {
        const char* name;
        SurfaceArrays a;
    } cases[] = {
        {"box", primitives::box({1, 2, 3})},
        {"sphere", primitives::sphere(1, 2, 12, 6)},
        {"flat sphere", primitives::sphere(1, 2, 8, 4, true)},
        {"squashed sphere", primitives::sphere(1, 0.5f, 12, 6)},
        {"cylinder", primitives::cylinder(0.5f, 1.0f, 2.0f, 9)},
        {"cone", primitives::cylinder(0.0f, 1.0f, 2.0f, 9)},
        {"torus", primitives::torus(0.5f, 1.0f, 12, 8)},
        {"disc", primitives::disc(1, 10)},
        {"quad", primitives::quad({2, 1})},
        {"plane", primitives::plane({4, 4}, 3, 2)},
        {"ribbon", primitives::ribbon({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}}, 0.3f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& a = c.a;
        ASSERT_FALSE(a.positions.empty());
        ASSERT_EQ(a.normals.size(), a.positions.size());
        size_t n = a.index_count();
        ASSERT_EQ(n % 3, 0u);
        int bad = 0, tris = 0;
        for (size_t i = 0; i < n; i += 3) {
            // Without an index list the vertices are taken in order, three to a triangle.
            uint32_t t[3];
            for (int k = 0; k < 3; ++k)
                t[k] = a.indices.empty() ? uint32_t(i + k) : a.indices[i + k];
            // The cross product of two edges from the first corner points toward the side from
            // which the corners run counter-clockwise.
            glm::vec3 f = glm::cross(a.positions[t[1]] - a.positions[t[0]],
                                     a.positions[t[2]] - a.positions[t[0]]);
            // Skipped before counting, so a shape made only of degenerate triangles still fails
            // the check that tris is above 0.
            if (glm::length(f) < 1e-9f) continue;  // pole slivers
            ++tris;
            // The sum needs no normalising since only the sign of the dot product matters; a
            // perpendicular result counts as bad too.
            glm::vec3 vn = a.normals[t[0]] + a.normals[t[1]] + a.normals[t[2]];
            if (glm::dot(f, vn) <= 0) ++bad;
        }
        EXPECT_GT(tris, 0);
        EXPECT_EQ(bad, 0);
    }
}

TEST(Primitives, SizesMatchTheirParameters) {
    auto size_of = [](const SurfaceArrays& a) {
        return Aabb::from_points(a.positions.data(), a.positions.size()).size;
    };
    EXPECT_EQ(size_of(primitives::box({1, 2, 3})), glm::vec3(1, 2, 3));
    // The first argument is a radius and the second a full height: 1.5 gives a width of 3.0, while
    // 1.0 stays 1.0.
    glm::vec3 s = size_of(primitives::sphere(1.5f, 1.0f, 16, 8));
    EXPECT_NEAR(s.x, 3.0f, 1e-4f);
    EXPECT_NEAR(s.y, 1.0f, 1e-4f);
    glm::vec3 cyl = size_of(primitives::cylinder(0.2f, 0.7f, 3.0f, 16));
    EXPECT_NEAR(cyl.y, 3.0f, 1e-5f);
    // The larger of the two radii sets the width: 2 * 0.7 = 1.4.
    EXPECT_NEAR(cyl.x, 1.4f, 1e-4f);
    glm::vec3 tor = size_of(primitives::torus(1.0f, 2.0f, 16, 8));
    // The radii 1 and 2 are the inner and outer rims, so the width is 2 * 2 = 4 and the tube is 2
    // - 1 = 1 thick.
    EXPECT_NEAR(tor.x, 4.0f, 1e-4f);
    EXPECT_NEAR(tor.y, 1.0f, 1e-4f);
    // Three and one are the inner cuts along each side, giving 3 + 2 = 5 by 1 + 2 = 3 vertices.
    EXPECT_EQ(primitives::plane({2, 2}, 3, 1).positions.size(), 5u * 3u);
}

TEST(Mesh, MergeGroupsSurfacesByMaterialAndPlacesThem) {
    auto red = std::make_shared<StandardMaterial>();
    auto blue = std::make_shared<StandardMaterial>();
    auto a = primitives::make_mesh(primitives::box({1, 1, 1}), red);
    auto b = std::make_shared<Mesh>();
    b->add_surface(primitives::quad({1, 1}), blue);
    b->add_surface(primitives::box({1, 1, 1}), red);
    MeshRef m = merge_meshes({{a.get(), Transform3D::translated({10, 0, 0})},
                              {b.get(), Transform3D::translated({-10, 0, 0})},
                              {nullptr, {}}});
    // Three source surfaces with two materials become two, and the entry with a null mesh adds
    // nothing.
    ASSERT_EQ(m->surface_count(), 2u);
    // Materials are compared by pointer. Red comes first, as it does in the input list.
    EXPECT_EQ(m->surface_material(0), red);
    EXPECT_EQ(m->surface_material(1), blue);
    // Both red boxes land in this surface, at 24 vertices each (four for each of six sides).
    EXPECT_EQ(m->surface_arrays(0).vertex_count(), 48u);
    EXPECT_EQ(m->triangle_count(), a->triangle_count() + b->triangle_count());
    Aabb box = m->aabb();
    // The boxes are centred at x = -10 and 10 and reach half a unit further, which shows that the
    // transforms were applied.
    EXPECT_NEAR(box.position.x, -10.5f, 1e-5f);
    EXPECT_NEAR(box.end().x, 10.5f, 1e-5f);
    EXPECT_EQ(m->faces().size(), m->triangle_count() * 3);
}

TEST(Mesh, MissingAttributesAreFilledAndFlatNormalsUnshare) {
    SurfaceArrays a;
    a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {1, 0, -1}};
    // Both triangles wind so that their normal is +y, the direction expected of the generated
    // normals below. They share vertices 1 and 2.
    a.indices = {0, 1, 2, 2, 1, 3};
    Mesh m;
    m.add_surface(a);
    const auto& s = m.surface_arrays(0);
    EXPECT_EQ(s.vertex_count(), 6u);  // flat shading gives each face its own corners
    for (const auto& n : s.normals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_EQ(s.uvs.size(), s.positions.size());
    EXPECT_EQ(s.colors.size(), s.positions.size());
}

TEST(ShaderSource, IncludesExpandOnceAndMissingFilesReport) {
    std::string err;
    std::string src = load_shader_source("standard.glsl", &err);
    ASSERT_FALSE(src.empty()) << err;
    // No include directive is left (comments may still mention one).
    EXPECT_EQ(src.find("\n#include"), std::string::npos);
    // rfind with position 0 matches only at the very start, where a directive has no newline
    // before it and the search above would miss it.
    EXPECT_NE(src.rfind("#include", 0), 0u);
    size_t first = src.find("uniform vec3 curve_origin;");
    ASSERT_NE(first, std::string::npos);
    // Searching on from first + 1 proves there is no second copy, which a file expanded twice
    // would leave.
    EXPECT_EQ(src.find("uniform vec3 curve_origin;", first + 1), std::string::npos);
    EXPECT_TRUE(load_shader_source("no_such_program.glsl", &err).empty());
    EXPECT_NE(err.find("no_such_program.glsl"), std::string::npos);
}

TEST(ShaderGlobals, SetReplaceAndVersion) {
    // The globals outlive a single test, so the version is compared with a starting value rather
    // than a fixed number, and the entry is removed at the end.
    uint64_t v0 = shader_globals::version();
    shader_globals::set("ocean_travel", glm::vec3(0.0f));
    shader_globals::set("ocean_travel", glm::vec3(760, 0, 0));
    ASSERT_TRUE(shader_globals::has("ocean_travel"));
    // get returns a pointer that is null for an unknown name, hence the ASSERT before it is
    // dereferenced. The second set must have replaced the first.
    EXPECT_EQ(std::get<glm::vec3>(*shader_globals::get("ocean_travel")), glm::vec3(760, 0, 0));
    EXPECT_GT(shader_globals::version(), v0);
    shader_globals::remove("ocean_travel");
    EXPECT_EQ(shader_globals::get("ocean_travel"), nullptr);
}

TEST(Material, DuplicateIsIndependent) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = {1, 0, 0, 1};
    // duplicate returns a base pointer and the static cast is unchecked; it holds because m is a
    // StandardMaterial.
    auto copy = std::static_pointer_cast<StandardMaterial>(m->duplicate());
    copy->albedo = {0, 1, 0, 1};
    EXPECT_EQ(m->albedo, glm::vec4(1, 0, 0, 1));
    ShaderMaterial s;
    s.set_param("strength", 2.0f);
    auto sc = std::static_pointer_cast<ShaderMaterial>(s.duplicate());
    sc->set_param("strength", 3.0f);
    // The copy's 3.0 must not reach the original, so the two cannot share one parameter store.
    EXPECT_EQ(std::get<float>(*s.param("strength")), 2.0f);
    EXPECT_EQ(s.param("missing"), nullptr);
    EXPECT_FALSE(m->is_transparent());
    // Albedo alpha is still 1, so the additive blend mode alone makes the material count as
    // transparent.
    m->blend = BlendMode::ADD;
    EXPECT_TRUE(m->is_transparent());
}

}  // namespace
}  // namespace eng
