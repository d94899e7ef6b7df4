// The boat preview's stage drawn offscreen for every boat of the yard: a 640 x 320 picture of
// the boat on its water, written as PNG for looking at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/content_registry.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/control.h"
#include "support/gl_context.h"
#include "trade/boat_shop_preview.h"

namespace {

TEST(BoatShopPreviewPicture, EveryBoatStandsOnTheWaterInTheMiddleOfTheStage) {
    eng::App app(eng::CommandLine({"--window", "320x240"}));
    // The order matters: init runs first, and a non-empty string from it means failure. Only then
    // are the two questions about GL asked.
    if (!app.init().empty() || !app.has_gl() || !eng::gl_available()) LZ_NO_GL_CONTEXT();
    game::register_content_assets(eng::AssetLibrary::install(app.tree()));
    app.tree().set_scene_now(std::make_unique<eng::Control>("Main"));
    const std::string dir =
        std::string(std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "/tmp") + "/boat_preview";
    eng::files::make_dirs(dir);
    for (const char* id : {"starter", "swift", "mule", "tide"}) {
        SCOPED_TRACE(id);
        auto owned = std::make_unique<game::BoatShopPreview>();
        owned->boat_id = id;
        // Volume 0 keeps the engine loops silent while pictures are taken.
        owned->volume_override = 0.0;
        game::BoatShopPreview* p = app.tree().current_scene()->adopt(std::move(owned));
        ASSERT_NE(p->stage, nullptr);
        // Draws this one viewport directly, so the picture can be read back on the next line
        // without running a frame of the app.
        eng::Renderer::install(app.tree()).draw_viewport(p->stage);
        const eng::Image img = p->stage->get_image();
        ASSERT_EQ(img.width, 640);
        ASSERT_EQ(img.height, 320);
        EXPECT_EQ(eng::save_png(img, dir + "/boat_preview_" + std::string(id) + ".png"), "");
        // The water at the bottom corners, the boat in the middle third.
        auto colour = [&img](int x, int y) {
            const uint8_t* px = img.at(x, y);
            return glm::vec3(px[0], px[1], px[2]) / 255.0f;
        };
        // Eight pixels in from the left and bottom edges; the point compared with it mirrors it on
        // the right.
        const glm::vec3 water = colour(8, 312);
        EXPECT_LT(glm::length(water - colour(632, 312)), 0.05f) << "one flat water plane";
        EXPECT_GT(water.g, water.r) << "teal water";
        int boat = 0, total = 0;
        // The window is 200 x 160, or 32000 pixels, so more than 6400 of them must differ clearly
        // from the water colour.
        for (int y = 100; y < 260; ++y)
            for (int x = 220; x < 420; ++x, ++total)
                if (glm::length(colour(x, y) - water) > 0.12f) ++boat;
        EXPECT_GT(double(boat) / total, 0.2) << "the boat fills the middle of the stage";
        // Takes the preview out again before the next boat is adopted, so the scene holds one at a
        // time.
        app.tree().current_scene()->remove_child(p);
    }
}

}  // namespace
