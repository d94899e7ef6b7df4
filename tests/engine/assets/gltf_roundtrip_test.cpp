// A provider's model goes out through the exporter and comes back through the importer.
#include <gtest/gtest.h>

#include <memory>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_export.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/gltf.h"
#include "engine/core/app_info.h"
#include "engine/core/files.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"

namespace eng {
namespace {

// Makes a separate folder for each leaf, below XDG_DATA_HOME or, when that is not set, below /tmp,
// so the two formats do not write over each other.
std::string temp_dir(const std::string& leaf) {
    const char* base = std::getenv("XDG_DATA_HOME");
    std::string d = std::string(base ? base : "/tmp") + "/gltf_test/" + leaf;
    files::make_dirs(d);
    return d;
}

// Boat > Hull (mesh with the "Dent" and "Lift" morphs, a textured material), Mast > Flag
// (mesh); clip "Sway".
std::shared_ptr<SceneAsset> build_boat() {
    Node3D boat("Boat");
    auto* hull = boat.add_child<MeshInstance3D>("Hull");
    auto wood = std::make_shared<StandardMaterial>();
    wood->name = "Wood";
    wood->albedo = {0.6f, 0.4f, 0.2f, 1.0f};
    auto grain = std::make_shared<Image>(4, 2, 0x804020FF);
    // One odd pixel in the last column of the last row, with four different channel bytes: a
    // picture that comes back flipped, shifted or with its channels swapped no longer matches
    // there.
    grain->set(3, 1, 0x10203040);
    wood->albedo_texture = make_texture(4, 2, grain->pixels.data());
    // The texture was made from bare pixels, so the picture is attached by hand; the reading side
    // checks that this same picture comes back.
    wood->albedo_texture->source = grain;
    auto mesh = primitives::make_mesh(primitives::box({2, 1, 4}), wood);
    // A morph target holds one offset per vertex, so both lists are sized from the mesh. Each
    // moves every vertex alike, which shifts the whole box and keeps the expected bounds easy to
    // work out.
    size_t n = mesh->surface_arrays(0).vertex_count();
    MorphTarget dent{"Dent", {std::vector<glm::vec3>(n, glm::vec3(0, -0.2f, 0))}, {}};
    MorphTarget lift{"Lift", {std::vector<glm::vec3>(n, glm::vec3(0, 0.5f, 0))}, {}};
    mesh->add_morph_target(dent);
    mesh->add_morph_target(lift);
    hull->set_mesh(mesh);
    auto* mast = boat.add_child<Node3D>("Mast");
    mast->set_position({0, 1, 0});
    auto* flag = mast->add_child<MeshInstance3D>("Flag");
    flag->set_mesh(primitives::make_mesh(primitives::quad({1, 0.6f})));
    flag->set_position({0.5f, 2, 0});

    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Sway";
    AnimationTrack rot;
    rot.node_path = "Mast";
    rot.kind = AnimationTrack::Kind::ROTATION;
    rot.times = {0.0f, 1.25f, 2.5f};
    glm::quat q = glm::angleAxis(0.4f, glm::vec3(0, 0, 1));
    // Rotation keys are stored as x, y, z, w, so the first and last are the identity and the
    // middle one is a roll of 0.4 radians about z.
    rot.values = {{0, 0, 0, 1}, {q.x, q.y, q.z, q.w}, {0, 0, 0, 1}};
    AnimationTrack move;
    // Node paths start below the root, so Boat itself is not named. This track leaves its kind at
    // the default and uses only the first three numbers of each value: the flag rises from 2 to
    // 2.5.
    move.node_path = "Mast/Flag";
    move.times = {0.0f, 2.5f};
    move.values = {{0.5f, 2, 0, 0}, {0.5f, 2.5f, 0, 0}};
    clip->tracks = {rot, move};
    clip->length = clip->computed_length();
    // The tree is a local and dies on return; the asset has to stand on its own from here, holding
    // shared meshes and clips.
    return SceneAsset::from_tree(boat, {clip});
}

// The parameter is the file extension, and it also names the output folder. Each test gets a fresh
// library, so no scene cached by one format can answer for the other.
class GltfRoundTrip : public ::testing::TestWithParam<const char*> {
  protected:
    AssetLibrary lib;
};

TEST_P(GltfRoundTrip, NamesClipLengthAndMorphNamesSurvive) {
    const std::string path = std::string("assets/models/test_boat.") + GetParam();
    // The builder is registered at the same path that is loaded later, so the export has something
    // to write and the check that the file exists proves it was written there.
    lib.register_scene(path, build_boat);
    std::string dir = temp_dir(GetParam());
    ASSERT_EQ(export_assets(lib, dir), 0);
    ASSERT_TRUE(files::exists(dir + "/" + path));

    // Now the real file is found first and read back through the importer.
    lib.set_search_roots({dir});
    std::string err;
    auto boat = lib.instantiate(path, &err);
    ASSERT_NE(boat, nullptr) << err;
    EXPECT_EQ(boat->name(), "Boat");
    auto* hull = boat->get_node_as<MeshInstance3D>("Hull");
    auto* flag = boat->get_node_as<MeshInstance3D>("Mast/Flag");
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(hull->mesh(), nullptr);
    const auto& morphs = hull->mesh()->morph_targets();
    ASSERT_EQ(morphs.size(), 2u);
    // The order counts as well as the names: targets must come back in the order they were added.
    EXPECT_EQ(morphs[0].name, "Dent");
    EXPECT_EQ(morphs[1].name, "Lift");
    EXPECT_TRUE(hull->set_blend_shape_value("Lift", 1.0f));
    EXPECT_NEAR(hull->mesh()->aabb().end().y, 1.0f, 1e-4f);  // 0.5 half height + 0.5 lift
    auto* mat = dynamic_cast<StandardMaterial*>(hull->mesh()->surface_material(0).get());
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->name, "Wood");
    EXPECT_NEAR(mat->albedo.r, 0.6f, 1e-3f);
    ASSERT_NE(mat->albedo_texture, nullptr);
    ASSERT_NE(mat->albedo_texture->source, nullptr);
    EXPECT_EQ(mat->albedo_texture->source->width, 4);
    // Compared exactly, alpha included, because the picture must pass through the file without
    // loss.
    EXPECT_EQ(mat->albedo_texture->source->get(3, 1), 0x10203040u);

    auto* player = boat->get_node_as<AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(player, nullptr);
    auto clip = player->clip("Sway");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, 2.5f);
    // The clip drives the same nodes: halfway through the first key span the mast is
    // rolled by half the key angle (slerp), the flag moved up by a quarter.
    ASSERT_TRUE(player->play("Sway"));
    // 0.625 s is half of the mast's first span of 1.25 s, so 0.4 becomes 0.2 radians. It is a
    // quarter of the flag's single span of 2.5 s, so its height is 2 + 0.5 / 4 = 2.125.
    player->advance(0.625);
    auto* mast = boat->get_node_as<Node3D>("Mast");
    EXPECT_NEAR(mast->rotation().z, 0.2f, 1e-3f);
    EXPECT_NEAR(flag->position().y, 2.125f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Formats, GltfRoundTrip, ::testing::Values("glb", "gltf"));

TEST(Gltf, ExportNamesTheProgramAsItsGenerator) {
    AppInfo info;
    info.name = "harbour";
    info.generator = "harbour tools 2";
    // The app info is shared by the whole process, so the default goes back once the text is
    // exported; otherwise later exports would carry this name.
    set_app_info(info);
    std::string out;
    ASSERT_EQ(export_gltf(*build_boat(), false, out), "");
    set_app_info(AppInfo{});
    // With exceptions turned off, a parse error gives a discarded value, which the next check
    // catches.
    auto doc = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["asset"].value("generator", ""), "harbour tools 2");
}

// Each refusal must give both a null result and a message. The external buffer names a file by a
// relative path that climbs out of its folder, and the importer must refuse it instead of reading
// it.
TEST(Gltf, ImportRefusesBrokenAndExternalData) {
    struct Case {
        const char* what;
        std::string data;
        bool binary;
    } cases[] = {
        {"empty glb", "", true},
        {"garbage glb", "glTF\x02\0\0\0garbage", true},
        {"not json", "{ this is not json", false},
        {"external buffer",
         R"({"asset":{"version":"2.0"},"buffers":[{"uri":"../../secret.bin","byteLength":4}]})",
         false},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(import_gltf(c.data, c.binary, "x", &err), nullptr) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

// A (0) lists B (1) and C (2), while B lists A and C. B's link to A would close a loop and its
// link to C would give C a second parent, so both are dropped and A keeps its two children.
TEST(Gltf, SharedChildrenAndCyclesAreCutKeepingTheSceneRoot) {
    // One node listed as the child of two parents, and a cycle back to the first.
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
        "nodes":[{"name":"A","children":[1,2]},{"name":"B","children":[0,2]},{"name":"C"}]})";
    std::string err;
    auto a = import_gltf(json, false, "x", &err);
    ASSERT_NE(a, nullptr) << err;
    auto top = a->instantiate();
    EXPECT_EQ(top->name(), "A");
    EXPECT_NE(top->get_node("B"), nullptr);
    EXPECT_NE(top->get_node("C"), nullptr);
    EXPECT_EQ(top->get_node("B/C"), nullptr);  // C already belongs to A
}

// The first accessor needs 2^61 * 12 bytes, more than 64 bits can hold, so a plain product cannot
// be used to test its size. The second fits the 12 bytes as three 4-byte numbers, but is a list of
// scalars where positions need three components each.
TEST(Gltf, AccessorCountsBeyondTheBufferDropThePrimitive) {
    // 12 bytes of buffer, an accessor claiming 2^61 positions and indices past the end.
    std::string json = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],
        "nodes":[{"name":"N","mesh":0}],
        "buffers":[{"byteLength":12,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAA"}],
        "bufferViews":[{"buffer":0,"byteLength":12}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":2305843009213693952,"type":"VEC3"},
                     {"bufferView":0,"componentType":5125,"count":3,"type":"SCALAR"}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0}},
                                 {"attributes":{"POSITION":1}}]}]})";
    std::string err;
    auto a = import_gltf(json, false, "x", &err);
    ASSERT_NE(a, nullptr) << err;  // the file is read, the lying primitives are not
    ASSERT_EQ(a->nodes.size(), 1u);
    ASSERT_NE(a->nodes[0].mesh, nullptr);
    EXPECT_EQ(a->nodes[0].mesh->surface_count(), 0u);
}

// A valid path is relative, uses forward slashes and has no empty, single-dot or double-dot part.
// The later steps use such paths to show the order of lookup and what a failed load reports.
TEST(AssetLibrary, PathsFilesProvidersAndCache) {
    AssetLibrary lib;
    struct Case {
        const char* path;
        bool ok;
    } paths[] = {{"assets/models/a.glb", true},
                 {"", false},
                 {"/etc/passwd", false},
                 {"assets/../x.glb", false},
                 {"assets//x", false},
                 {"assets\\x", false},
                 {"./x", false},
                 {"a", true}};
    for (auto c : paths) EXPECT_EQ(AssetLibrary::valid_path(c.path), c.ok) << c.path;

    int built = 0;
    lib.register_image("assets/ui/dot.png", [&] {
        ++built;
        return Image(2, 2, 0xFF0000FF);
    });
    std::string err;
    auto a = lib.load_image("assets/ui/dot.png", &err);
    auto b = lib.load_image("assets/ui/dot.png", &err);
    ASSERT_NE(a, nullptr) << err;
    // The first result is still held, so the second load gives the same picture and the provider
    // runs once.
    EXPECT_EQ(a, b);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(lib.load_image("assets/ui/none.png", &err), nullptr);
    EXPECT_NE(err.find("assets/ui/none.png"), std::string::npos);
    EXPECT_EQ(lib.load_scene("assets/ui/dot.png", &err), nullptr);  // wrong kind
    EXPECT_EQ(lib.load_scene("../escape.glb", &err), nullptr);
    // Registering under a bad path is silently ignored: nothing is stored, as the next line shows.
    lib.register_image("../escape.png", [] { return Image(1, 1); });
    EXPECT_FALSE(lib.has_provider("../escape.png"));

    // A real file at the path wins over the provider.
    std::string dir = temp_dir("files");
    files::make_dirs(dir + "/assets/ui");
    std::string png;
    ASSERT_EQ(encode_png(Image(3, 1, 0x00FF00FF), png), "");
    ASSERT_EQ(files::write_atomic(dir + "/assets/ui/dot.png", png), "");
    lib.set_search_roots({dir});
    // The 2-pixel picture from the provider is still held here, yet the load must give the 3-pixel
    // file: new search roots must not be answered with a picture found before.
    auto file = lib.load_image("assets/ui/dot.png", &err);
    ASSERT_NE(file, nullptr) << err;
    EXPECT_EQ(file->width, 3);
    lib.reset();
    lib.set_search_roots({LZ_SOURCE_DIR});
}

// A decoded picture lives as long as someone holds it: one only uploaded and let go costs no
// memory on the CPU side; a library texture keeps its picture only when asked to (for export).
TEST(AssetLibrary, PicturesAreKeptOnlyWhileHeld) {
    AssetLibrary lib;
    int built = 0;
    for (const char* path : {"assets/ui/loose.png", "assets/ui/held.png"})
        lib.register_image(path, [&] {
            ++built;
            return Image(64, 64, 0x336699FF);
        });
    std::string err;
    // The returned pointer is a temporary that dies at the end of this statement; the weak one
    // only watches, so it expires unless the library holds the picture too.
    std::weak_ptr<const Image> loose = lib.load_image("assets/ui/loose.png", &err);
    EXPECT_TRUE(loose.expired()) << "nobody holds it, so the library must not either";
    EXPECT_NE(lib.load_image("assets/ui/loose.png", &err), nullptr) << err;
    EXPECT_EQ(built, 2);

    TextureRef uploaded = lib.load_texture("assets/ui/loose.png", &err);
    ASSERT_NE(uploaded, nullptr) << err;
    EXPECT_EQ(uploaded->source, nullptr);
    EXPECT_NE(lib.load_image("assets/ui/loose.png", &err), nullptr) << err;
    // The count goes up with each decode: the first load, the second load, the upload, and this
    // load, which makes 4.
    EXPECT_EQ(built, 4) << "the uploaded texture must not hold its picture";

    lib.keep_pictures = true;
    TextureRef tex = lib.load_texture("assets/ui/held.png", &err);
    ASSERT_NE(tex, nullptr) << err;
    ASSERT_NE(tex->source, nullptr);
    // The kept texture holds the picture, so this load returns that very object and the count
    // stays at the 5 reached by the upload.
    EXPECT_EQ(lib.load_image("assets/ui/held.png", &err), tex->source);
    EXPECT_EQ(built, 5);
    lib.reset();
    lib.set_search_roots({LZ_SOURCE_DIR});
}

// A model drawn once for a picture leaves no scene (and so none of its meshes) behind, and a
// model the game already holds is not built again for it.
TEST(AssetLibrary, AnUncachedInstanceKeepsNoSceneBehind) {
    AssetLibrary lib;
    int built = 0;
    // Watches the hull's mesh without holding it, so it tells whether anything else still does.
    std::weak_ptr<Mesh> mesh;
    lib.register_scene("assets/models/once.glb", [&] {
        ++built;
        auto asset = build_boat();
        mesh = asset->nodes[size_t(asset->find("Hull"))].mesh;
        return asset;
    });
    std::string err;
    {
        // The inner block ends the instance's life, so the check after it sees only what the
        // library kept.
        std::unique_ptr<Node3D> picture = lib.instantiate_uncached("assets/models/once.glb", &err);
        ASSERT_NE(picture, nullptr) << err;
        EXPECT_FALSE(mesh.expired()) << "the instance draws with the model's meshes";
    }
    EXPECT_TRUE(mesh.expired()) << "nothing but the picture's instance may hold the model";
    EXPECT_EQ(built, 1);

    // The instance is dropped at once, but this call leaves the scene in the cache: the second
    // build happens here, and the uncached call below finds it and builds nothing.
    ASSERT_NE(lib.instantiate("assets/models/once.glb", &err), nullptr) << err;
    ASSERT_NE(lib.instantiate_uncached("assets/models/once.glb", &err), nullptr) << err;
    EXPECT_EQ(built, 2) << "a cached scene serves the picture as it is";
    EXPECT_EQ(lib.instantiate_uncached("../escape.glb", &err), nullptr);
    EXPECT_EQ(lib.instantiate_uncached("assets/models/none.glb", &err), nullptr);
    EXPECT_NE(err.find("assets/models/none.glb"), std::string::npos);
    lib.reset();
    lib.set_search_roots({LZ_SOURCE_DIR});
}

}  // namespace
}  // namespace eng
