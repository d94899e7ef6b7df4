// The world under a page: once the settings book, the title menu, an opaque page or the
// catch show covers it, the world's picture is kept and shown again instead of the harbour being drawn, and it
// comes back to life when the page goes, the window changes size or a setting changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/input/keys.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets.h"
#include "engine/ui/ui.h"
#include "fishing/catch_showcase.h"
#include "gl_voyage.h"
#include "shell/game_settings.h"
#include "shell/main_menu.h"
#include "shell/menu_world.h"
#include "shell/settings_menu.h"
#include "support/gl_context.h"
#include "support/offscreen_picture.h"
#include "trade/boat_storage.h"
#include "trade/storage_panel.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace {

using gl_voyage::H;
using gl_voyage::mean_luma;
using gl_voyage::W;

class WorldPictureTest : public gl_voyage::HarbourGlTest {
  protected:
    void SetUp() override {
        open_world("world_picture.cfg");
        if (IsSkipped() || HasFatalFailure()) return;
        game::install_settings_menu(*settings);
        settings->attach_world(world);
    }

    // One frame of the world pass and the interface's, as the game draws them: a live world's
    // last pass lays the interface in, a still one goes under it; the window's picture after.
    eng::Image frame(int w = W, int h = H) {
        app->tree().advance(1.0 / 60.0);
        eng::Renderer::install(app->tree()).time += 1.0 / 60.0;
        picture.draw(*world, w, h, true);
        eng::Ui::of(&app->tree())->draw(w, h);
        return eng::Renderer::install(app->tree()).capture_window(w, h);
    }
};

TEST_F(WorldPictureTest, TheSettingsBookKeepsTheWorldStillUntilItCloses) {
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(game::WorldPicture::covered(*world));
    EXPECT_FALSE(picture.showed_still());

    settings->open_menu(1);
    ASSERT_TRUE(game::WorldPicture::covered(*world));
    // The first covered frames draw the world; the picture the last of them left is kept.
    eng::Image drawn;
    for (int i = 0; i < game::WorldPicture::LIVE_FRAMES; ++i) {
        drawn = frame();
        EXPECT_FALSE(picture.showed_still());
    }
    EXPECT_GT(mean_luma(drawn), 10.0);
    for (int i = 0; i < 20; ++i) frame();  // past the book's fade-in
    const eng::Image still = frame();
    EXPECT_GT(mean_luma(still), 5.0);
    for (int i = 0; i < 4; ++i) {
        // Something else drawn over the window in between: the still covers it.
        eng::clear_window_black(W, H);
        EXPECT_EQ(frame().pixels, still.pixels) << "frame " << i;
        EXPECT_TRUE(picture.showed_still());
    }

    // A setting changed from the book: the world is drawn again, then kept again.
    settings->set_quality(settings->values.get_int("quality") == 2 ? 0 : 2);
    frame();
    EXPECT_FALSE(picture.showed_still());
    for (int i = 0; i < game::WorldPicture::LIVE_FRAMES; ++i) frame();
    EXPECT_TRUE(picture.showed_still());

    // Another window size takes a picture of its own size.
    const eng::Image wide = frame(2 * W, H);
    EXPECT_FALSE(picture.showed_still());
    EXPECT_GT(mean_luma(wide), 10.0);

    auto* book = dynamic_cast<game::SettingsMenu*>(settings->menu());
    ASSERT_NE(book, nullptr);
    book->close();
    app->tree().advance(1.0 / 60.0);
    EXPECT_FALSE(game::WorldPicture::covered(*world));
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(picture.showed_still());
    }
}

// A page on the world's modal stack: an opaque one stops the world's drawing and shows the kept
// picture while its own views go on; a transparent one leaves the world drawn every frame.
TEST_F(WorldPictureTest, AnOpaquePageOnTheModalStackFreezesTheWorldAndATransparentOneDoesNot) {
    auto* layer = world->add_child<eng::CanvasLayer>(60, "Pages");
    auto* card = layer->add_child<eng::Control>("Card");
    auto* page = layer->add_child<eng::Control>("Page");
    card->hide();
    page->hide();
    world->hud.modals.follow(card, false, [card] { card->hide(); });
    world->hud.modals.follow(page, true, [page] { page->hide(); });
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_FALSE(world->hud.modals.held());

    // The card holds the world but leaves it in view: drawn in full each frame.
    card->show();
    EXPECT_TRUE(world->hud.modals.held());
    const double clock = world->clock;
    EXPECT_FALSE(game::WorldPicture::covered(*world));
    for (int i = 0; i < game::WorldPicture::LIVE_FRAMES + 2; ++i) {
        frame();
        EXPECT_FALSE(picture.showed_still());
        EXPECT_GT(eng::Renderer::install(app->tree()).stats().triangles, 0);
    }
    EXPECT_EQ(world->clock, clock) << "the world's clock stands while a page is open";

    // The page over the card: the world stops being drawn once its picture is kept.
    page->show();
    EXPECT_TRUE(game::WorldPicture::covered(*world));
    eng::Image drawn;
    for (int i = 0; i < game::WorldPicture::LIVE_FRAMES; ++i) drawn = frame();
    EXPECT_GT(mean_luma(drawn), 10.0);
    // A view of the page's own (the diary's photo stage) keeps drawing over the still world.
    auto* stage = page->add_child<eng::SubViewport>("Stage");
    stage->set_size({64, 48});
    stage->update_mode = eng::SubViewport::UpdateMode::ALWAYS;
    stage->add_child<eng::Camera3D>("Camera")->make_current();
    const uint64_t views = stage->frames_drawn();
    for (int i = 0; i < 3; ++i) {
        eng::clear_window_black(W, H);
        EXPECT_EQ(frame().pixels, drawn.pixels) << "frame " << i;
        EXPECT_TRUE(picture.showed_still());
        // Only the stage's few triangles: none of the harbour's.
        EXPECT_LT(eng::Renderer::install(app->tree()).stats().triangles, 200) << "frame " << i;
    }
    EXPECT_EQ(stage->frames_drawn(), views + 3);

    // Esc closes the page only; the card still holds the world and the world draws again.
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    world->handle_input(esc);
    EXPECT_FALSE(page->is_visible());
    EXPECT_TRUE(card->is_visible());
    EXPECT_FALSE(game::WorldPicture::covered(*world));
    frame();
    EXPECT_FALSE(picture.showed_still());
    EXPECT_GT(eng::Renderer::install(app->tree()).stats().triangles, 200);
    world->handle_input(esc);
    EXPECT_FALSE(world->hud.modals.held());
    frame();
    EXPECT_GT(world->clock, clock);
}

// The catch show's veil covers the world: the world stands still behind it while the show's
// fish stage is drawn every frame; when the show goes the world is drawn again.
TEST_F(WorldPictureTest, TheCatchShowCoversTheWorldAndItsFishKeepsDrawing) {
    auto* show = world->component<game::CatchShowcase>();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(game::WorldPicture::show_over(*world), nullptr);
    world->play_fish_showcase();
    ASSERT_TRUE(show->is_visible_in_tree());
    EXPECT_EQ(game::WorldPicture::show_over(*world), show);
    EXPECT_TRUE(game::WorldPicture::covered(*world));
    for (int i = 0; i <= game::WorldPicture::LIVE_FRAMES; ++i) frame();
    ASSERT_TRUE(picture.showed_still());
    const uint64_t drawn = show->stage->frames_drawn();
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_TRUE(picture.showed_still());
    }
    EXPECT_EQ(show->stage->frames_drawn(), drawn + 3);
    show->close_requested.emit();  // the close button
    EXPECT_FALSE(game::WorldPicture::covered(*world));
    frame();
    EXPECT_FALSE(picture.showed_still());
}

// The warehouse's veil goes into the kept picture once and is not drawn over it every frame,
// and the window looks as it did with the veil drawn. A veil of another colour or another
// window size makes it anew; anything drawn beneath the veil leaves the veil to the interface.
TEST_F(WorldPictureTest, APagesVeilIsLaidIntoTheKeptPictureAndMadeAgainWhenItChanges) {
    auto* storage = world->component<game::BoatStorage>();
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(storage->open());
    ASSERT_TRUE(game::WorldPicture::covered(*world));
    // The frame with the veil drawn by the interface, as it was: a speck on a layer beneath
    // the page is drawn first.
    auto veil_drawn = [&](int w, int h) {
        auto* under = world->add_child<eng::CanvasLayer>(-1000, "Beneath");
        under->add_child<eng::ColorRect>(eng::Color(1, 0, 0, 1), "Speck")->set_rect(eng::Rect2(0, 0, 1, 1));
        const eng::Image img = frame(w, h);
        EXPECT_TRUE(picture.showed_still());
        EXPECT_FALSE(picture.veil_laid_in());
        under->queue_free();
        eng::Node::free_queued();
        return img;
    };
    const struct {
        const char* what;
        float alpha;  // the page's
        int w, h;
    } steps[] = {
        {"opened", 1.0f, W, H},
        {"fading", 0.5f, W, H},
        {"a smaller window", 0.5f, W / 2, H / 2},
    };
    int made = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        storage->panel->set_modulate(eng::Color(1, 1, 1, step.alpha));
        // Past the card's fade-in.
        for (int i = 0; i < 20; ++i) frame(step.w, step.h);
        ASSERT_TRUE(picture.showed_still());
        EXPECT_TRUE(picture.veil_laid_in());
        EXPECT_EQ(picture.veils_made(), made + 1);
        made = picture.veils_made();
        const eng::Image laid = frame(step.w, step.h);
        EXPECT_TRUE(picture.veil_laid_in());
        EXPECT_GT(mean_luma(laid), 5.0);
        // The speck's own pixel aside.
        EXPECT_LE(eng::test_support::differing_pixels(laid, veil_drawn(step.w, step.h), 1), 1);
        frame(step.w, step.h);
        EXPECT_TRUE(picture.veil_laid_in()) << "the speck gone, the veil goes back in";
        EXPECT_EQ(picture.veils_made(), made) << "the same veil is not made again";
    }

    storage->close();
    frame();
    EXPECT_FALSE(picture.showed_still());
    EXPECT_FALSE(picture.veil_laid_in());
}

// A live world's last pass lays the interface in; the frames a page covers draw the world alone
// and the interface over it, so the picture kept of them holds no interface of its own.
TEST_F(WorldPictureTest, TheKeptPictureHoldsTheWorldWithoutTheInterface) {
    auto* layer = world->add_child<eng::CanvasLayer>(50, "Marker");
    auto* marker = layer->add_child<eng::ColorRect>(eng::Color(1, 0, 0, 1), "Red");
    marker->set_rect(eng::Rect2(4, 4, 24, 24));
    auto red = [](const eng::Image& img) {
        const uint8_t* p = img.at(16, 16);
        return int(p[0]) - int(p[1]);
    };
    eng::Image live;
    for (int i = 0; i < 3; ++i) live = frame();
    EXPECT_GT(red(live), 200) << "laid in by the world's pass";
    auto* storage = world->component<game::BoatStorage>();
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(storage->open());
    for (int i = 0; i < game::WorldPicture::LIVE_FRAMES + 20; ++i) frame();
    ASSERT_TRUE(picture.showed_still());
    marker->hide();
    const eng::Image still = frame();
    ASSERT_TRUE(picture.showed_still());
    EXPECT_LT(red(still), 40) << "the kept picture has the marker in it";
    storage->close();
}

TEST_F(WorldPictureTest, TheTitleMenuCoversTheWorld) {
    world->adopt(std::make_unique<game::MainMenu>(world, game::menu_world_of(world)))->setup();
    EXPECT_TRUE(game::WorldPicture::covered(*world));
}

}  // namespace

// The free camera raises the same flag as the title menu, but its world must stay live.
TEST_F(WorldPictureTest, TheFreeCameraKeepsTheWorldLive) {
    world->set_flag("menu_active", true);
    EXPECT_TRUE(game::WorldPicture::covered(*world));
    world->set_flag("photo_active", true);
    EXPECT_FALSE(game::WorldPicture::covered(*world));
}
