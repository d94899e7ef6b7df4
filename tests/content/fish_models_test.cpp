// Every fish model as the game loads it: written to glTF and read back, with the named nodes
// the fishing view, showcase and tank look for, the nose at +x and the back at +y, the length
// axis the catalog sizes by, within the triangle budget, and each species its own look.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "content/content_registry.h"
#include "content/fish/fish_models.h"
#include "content/fish/fish_pictures.h"
#include "content/models/model_kit.h"
#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/gltf.h"
#include "engine/render/material.h"
#include "engine/ui/svg.h"
#include "models_test_util.h"

namespace game {
namespace {

using model_test::bounds;
using model_test::each_mesh;
using model_test::model_bounds;
using model_test::vertices;

struct Loaded {
    std::string path;
    std::unique_ptr<eng::Node3D> root;
};

// Built by the provider, exported as .glb and imported again: the file the game would load.
std::unique_ptr<eng::Node3D> through_file(eng::AssetLibrary& lib, const std::string& path,
                                          std::string& err) {
    auto built = lib.build_scene(path, &err);
    if (!built) return nullptr;
    std::string glb;
    err = eng::export_gltf(*built, true, glb);
    if (!err.empty()) return nullptr;
    auto back = eng::import_gltf(glb, true, path, &err);
    return back ? back->instantiate() : nullptr;
}

class FishModels : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        lib_ = std::make_unique<eng::AssetLibrary>();
        register_content_assets(*lib_);
    }
    static void TearDownTestSuite() { lib_.reset(); }
    static inline std::unique_ptr<eng::AssetLibrary> lib_;
};

float length_axis(std::string_view id, const eng::Aabb& b) {
    if (id == "seahorse") return b.size.y;
    if (id == "manta" || id == "ray" || id == "glassray") return std::max(b.size.x, b.size.z);
    return b.size.x;
}

eng::Aabb mesh_box(const eng::Node& root, const std::string& name) {
    auto* m = dynamic_cast<eng::MeshInstance3D*>(root.find_child(name));
    if (!m || !m->mesh()) return {glm::vec3(0), glm::vec3(-1)};
    return bounds(vertices(*m));
}

TEST_F(FishModels, EveryFileHasTheNamedPiecesOrientationAndSize) {
    const auto& ids = fish_models::species_ids();
    ASSERT_EQ(ids.size(), size_t(FishCatalog::SPECIES_COUNT));
    ASSERT_EQ(fish_models::model_paths().size(), 160u);
    std::map<std::string, eng::Aabb> normal_box;
    for (const std::string& id : ids) {
        for (bool shiny : {false, true}) {
            const std::string path = fish_models::model_path(id, shiny);
            SCOPED_TRACE(path);
            EXPECT_EQ(path, "assets/models/fish_refined/" + FishCatalog::model_key(id, shiny) + ".glb");
            ASSERT_TRUE(lib_->has_provider(path));
            std::string err;
            auto root = through_file(*lib_, path, err);
            ASSERT_NE(root, nullptr) << err;

            // Named nodes: the mouth marker as a direct child, the tail pivot anywhere, the
            // mouth mesh and the eyes.
            auto* attach = dynamic_cast<eng::Node3D*>(root->find_child("MouthAttachment", false));
            ASSERT_NE(attach, nullptr);
            auto* pivot = dynamic_cast<eng::Node3D*>(root->find_child("TailPivot"));
            ASSERT_NE(pivot, nullptr);
            EXPECT_NE(pivot->find_child("Tail"), nullptr);
            for (const char* part : {"Body", "Mouth0", "EyeL", "EyeR", "PupilL", "PupilR"})
                EXPECT_NE(dynamic_cast<eng::MeshInstance3D*>(root->find_child(part)), nullptr) << part;

            // Materials: standard ones, the fins among them under "PrismFin"; the shiny form
            // carries its palette in vertex colours and glows.
            bool prism = false, glows = false, palette = false;
            each_mesh(*root, [&](const eng::MeshInstance3D& m) {
                for (size_t s = 0; s < m.mesh()->surface_count(); ++s) {
                    auto sm = std::dynamic_pointer_cast<eng::StandardMaterial>(
                        m.mesh()->surface_material(s));
                    ASSERT_NE(sm, nullptr);
                    if (sm->name.find("PrismFin") != std::string::npos) {
                        prism = true;
                        glows = glows || glm::length(sm->emission) > 0.1f;
                    }
                    palette = palette || sm->vertex_color;
                }
            });
            EXPECT_TRUE(prism);
            EXPECT_EQ(glows, shiny);
            EXPECT_EQ(palette, shiny);

            // Size: the length axis the catalog's body scale measures is 1 m; centred.
            eng::Aabb box = model_bounds(*root);
            EXPECT_NEAR(length_axis(id, box), 1.0f, 0.01f);
            EXPECT_GT(std::min({box.size.x, box.size.y, box.size.z}), 0.01f);
            EXPECT_LT(glm::length(box.center()), 0.01f);
            if (id == "seahorse") {
                EXPECT_GT(box.size.y, box.size.x * 1.5f);
            }
            if (id == "manta") {
                EXPECT_GT(box.size.z, box.size.x);
            }

            // Orientation: the mouth at the front (+x), eyes above and behind it (+y back);
            // the marker sits on the mouth, the tail pivot behind it.
            eng::Aabb mouth = mesh_box(*root, "Mouth0");
            eng::Aabb eye = mesh_box(*root, "EyeR");
            glm::vec3 m = mouth.center(), e = eye.center();
            EXPECT_GT((m.x - box.position.x) / box.size.x, 0.6f);
            EXPECT_GT(e.y, m.y);
            EXPECT_LT(e.x, m.x);
            EXPECT_GT(e.z, 0.0f);  // right eye on the right (+z), left on the left
            EXPECT_LT(mesh_box(*root, "EyeL").center().z, 0.0f);
            EXPECT_LT(glm::distance(attach->position(), m), 1e-3f);
            EXPECT_LT(pivot->global_transform().origin.x, m.x);

            // Light enough for the tank's dozen fish on the software renderer.
            EXPECT_LE(models::count_triangles(*root), fish_models::TRIANGLE_BUDGET);
            EXPECT_GT(models::count_triangles(*root), 150u);

            // The shiny form is the same fish in another dress: same outline, same size.
            if (!shiny) {
                normal_box[id] = box;
            } else {
                EXPECT_LT(glm::distance(box.size, normal_box[id].size), 1e-3f);
            }
        }
    }
}

// No two species share an outline and a colour: each is told apart by its proportions or its
// skin.
TEST_F(FishModels, EachSpeciesHasItsOwnOutlineOrColours) {
    struct Sig {
        glm::vec3 size;
        glm::vec4 back, side;
    };
    std::map<std::string, Sig> sigs;
    for (const std::string& id : fish_models::species_ids()) {
        auto root = fish_models::build_fish(id, false);
        ASSERT_NE(root, nullptr) << id;
        Sig s{model_bounds(*root).size, {}, {}};
        auto* body = dynamic_cast<eng::MeshInstance3D*>(root->find_child("Body"));
        ASSERT_NE(body, nullptr);
        for (size_t i = 0; i < body->mesh()->surface_count(); ++i) {
            auto sm = std::dynamic_pointer_cast<eng::StandardMaterial>(body->mesh()->surface_material(i));
            if (sm->name == "skin back") s.back = sm->albedo;
            if (sm->name == "skin side") s.side = sm->albedo;
        }
        sigs[id] = s;
    }
    for (auto a = sigs.begin(); a != sigs.end(); ++a)
        for (auto b = std::next(a); b != sigs.end(); ++b) {
            const Sig &p = a->second, &q = b->second;
            bool outline = glm::length(p.size - q.size) > 0.03f;
            bool colour = glm::length(p.back - q.back) + glm::length(p.side - q.side) > 0.08f;
            EXPECT_TRUE(outline || colour) << a->first << " looks like " << b->first;
        }
}

TEST_F(FishModels, UnknownSpeciesBuildsNothing) {
    EXPECT_EQ(fish_models::build_fish("goldfinch", false), nullptr);
    EXPECT_EQ(fish_models::build_fish("", true), nullptr);
}

// The interface kit looks a picture id up under assets/trade/<id>.png once no navigation icon
// of that id exists; every fish id must land there, never on the generic fish picture.
TEST_F(FishModels, EveryPictureIdResolvesToItsOwnPicture) {
    auto& lib = *lib_;
    std::set<std::string> paths;
    for (const std::string& id : fish_models::species_ids())
        for (bool shiny : {false, true}) {
            std::string pid = "fish_" + FishCatalog::model_key(id, shiny);
            SCOPED_TRACE(pid);
            EXPECT_FALSE(lib.has_provider("assets/ui/navigation/" + pid + ".svg"));
            std::string path = "assets/trade/" + pid + ".png";
            EXPECT_EQ(fish_pictures::picture_path(id, shiny), path);
            EXPECT_TRUE(lib.has_provider(path));
            paths.insert(path);
        }
    EXPECT_EQ(paths.size(), 160u);
    for (const auto& [path, kind] : lib.providers())
        if (paths.count(path)) {
            EXPECT_EQ(kind, eng::AssetLibrary::Kind::IMAGE) << path;
        }
}

TEST_F(FishModels, LineBreakPictureIsTenBySeven) {
    std::string svg;
    ASSERT_TRUE(lib_->load_bytes(fish_pictures::LINE_BREAK_PATH, svg));
    EXPECT_NE(svg.find("viewBox=\"0 0 200 140\""), std::string::npos);
    eng::Image img;
    ASSERT_EQ(eng::rasterize_svg(svg, 200, 140, img), "");
    // Not a blank sheet, nor a filled one.
    size_t inked = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) inked += img.at(x, y)[3] > 128;
    double share = double(inked) / (200.0 * 140.0);
    EXPECT_GT(share, 0.04);
    EXPECT_LT(share, 0.6);
    EXPECT_EQ(img.get(0, 139) & 0xffu, 0u);  // transparent corner
}

}  // namespace
}  // namespace game
