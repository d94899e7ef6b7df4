// The fish pictures drawn by the engine: every id gives its own picture, square, on a
// transparent background, with the fish filling a fair share of it; the shiny one is the same
// fish, lighter, in its own colours.
#include <gtest/gtest.h>

#include <chrono>

#include "content/content_registry.h"
#include "content/fish/fish_models.h"
#include "content/fish/fish_pictures.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/render/gl.h"
#include "support/gl_context.h"

namespace game {
namespace {

class FishPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<eng::App>(eng::CommandLine({"--window", "320x240"}));
        if (!app_->init().empty() || !app_->has_gl() || !eng::gl_available())
            LZ_NO_GL_CONTEXT();
        library().reset();
        register_content_assets(library());
    }
    void TearDown() override {
        if (app_) library().reset();
    }
    // The library of the app's tree.
    eng::AssetLibrary& library() { return eng::AssetLibrary::install(app_->tree()); }
    std::unique_ptr<eng::App> app_;
};

struct Coverage {
    double share = 0;        // pixels the fish covers
    bool clear_corners = false;
    double mean_rgb = 0;
    glm::dvec3 mean{0.0};
};

Coverage measure(const eng::Image& img) {
    Coverage c;
    size_t n = 0;
    double rgb = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[3] < 128) continue;
            ++n;
            rgb += p[0] + p[1] + p[2];
            c.mean += glm::dvec3(p[0], p[1], p[2]);
        }
    c.share = double(n) / double(img.width * img.height);
    c.mean_rgb = n ? rgb / double(n) : 0;
    if (n) c.mean /= double(n);
    int w = img.width - 1, h = img.height - 1;
    c.clear_corners = img.at(0, 0)[3] == 0 && img.at(w, 0)[3] == 0 && img.at(0, h)[3] == 0 &&
                      img.at(w, h)[3] == 0;
    return c;
}

TEST_F(FishPictures, EverySpeciesHasTwoPicturesOnTransparentGround) {
    auto& lib = library();
    for (const std::string& id : fish_models::species_ids()) {
        SCOPED_TRACE(id);
        Coverage form[2];
        for (int f = 0; f < 2; ++f) {
            std::string err;
            auto img = lib.load_image(fish_pictures::picture_path(id, f == 1), &err);
            ASSERT_NE(img, nullptr) << err;
            ASSERT_EQ(img->width, fish_pictures::PICTURE_SIZE);
            ASSERT_EQ(img->height, fish_pictures::PICTURE_SIZE);
            form[f] = measure(*img);
            EXPECT_TRUE(form[f].clear_corners);
            EXPECT_GT(form[f].share, 0.025);  // thin fish (eels, needlefish) still show
            EXPECT_LT(form[f].share, 0.8);
            EXPECT_GT(form[f].mean_rgb, 60.0);  // lit, not a black cut-out
        }
        // The same outline in the same colours, polished: lighter, with its balance of hues.
        EXPECT_NEAR(form[0].share, form[1].share, 0.02);
        EXPECT_GT(form[1].mean_rgb, form[0].mean_rgb - 25.0);
        if (form[0].mean_rgb < 400.0) { EXPECT_GT(form[1].mean_rgb, form[0].mean_rgb + 20.0); }
        const glm::dvec3 balance[2] = {form[0].mean / std::max(1.0, form[0].mean_rgb),
                                       form[1].mean / std::max(1.0, form[1].mean_rgb)};
        EXPECT_LT(glm::distance(balance[0], balance[1]), 0.06);
    }
}

}  // namespace
}  // namespace game
