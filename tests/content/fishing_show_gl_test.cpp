// The catch showcase, the rare fish's halo and the fishing border drawn for real with the
// generated fish: a common fish, a rare shiny one, and the border with its motes. Set
// LZ_KEEP_PICTURES to a folder to keep the pictures for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "content/content_registry.h"
#include "data/fish_catalog.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/ui.h"
#include "fishing/catch_showcase.h"
#include "fishing/fish_motion.h"
#include "fishing/rarity_glow.h"
#include "support/gl_context.h"

namespace game {
namespace {

const SpeciesRecord& species(std::string_view id) {
    for (const auto& s : FishCatalog::SPECIES)
        if (s.id == id) return s;
    return FishCatalog::SPECIES[0];
}

class FishingShowPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<eng::App>(eng::CommandLine({"--window", "1280x720"}));
        if (!app_->init().empty() || !app_->has_gl() || !eng::gl_available())
            LZ_NO_GL_CONTEXT();
        eng::AssetLibrary& lib = eng::AssetLibrary::install(app_->tree());
        lib.reset();
        register_content_assets(lib);
        auto root = std::make_unique<eng::Node>("ShowRoot");
        root_ = root.get();
        app_->tree().set_scene_now(std::move(root));
        hud_ = root_->add_child<eng::CanvasLayer>(5, "HUD");
        eng::attach_ui(*app_, &ui_pass_);
        pass_ =
            app_->add_draw_pass(0, [this, &r = eng::Renderer::install(app_->tree())](int w, int h) {
                r.time += 1.0 / 60.0;
                r.draw_frame(root_, w, h);
            });
        shot_ = app_->add_draw_pass(1000, [this](int w, int h) {
            if (want_shot_) picture_ = eng::read_framebuffer(0, w, h);
            want_shot_ = false;
        });
    }
    void TearDown() override {
        if (app_ && pass_ >= 0) {
            app_->remove_draw_pass(pass_);
            app_->remove_draw_pass(ui_pass_);
            app_->remove_draw_pass(shot_);
        }
        if (app_) eng::AssetLibrary::install(app_->tree()).reset();
    }
    // Runs frames, calling `each(t)` before each; the last frame is kept.
    eng::Image frames(int n, const std::function<void(double)>& each, const std::string& name) {
        for (int i = 0; i < n; ++i) {
            each(i / 60.0);
            want_shot_ = i == n - 1;
            app_->run_frame();
        }
        if (const char* keep = std::getenv("LZ_KEEP_PICTURES")) {
            eng::files::make_dirs(keep);
            eng::save_png(picture_, eng::files::join(keep, name + ".png"));
        }
        return picture_;
    }
    std::unique_ptr<eng::App> app_;
    eng::Node* root_ = nullptr;
    eng::CanvasLayer* hud_ = nullptr;
    int pass_ = -1, ui_pass_ = -1, shot_ = -1;
    bool want_shot_ = false;
    eng::Image picture_;
};

// Share of pixels in a rectangle that differ from the backdrop by more than `d` (sum of RGB).
double busy_share(const eng::Image& img, int x0, int y0, int x1, int y1, int d) {
    const uint8_t* ref = img.at(4, img.height / 2);
    int n = 0, busy = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = img.at(x, y);
            ++n;
            if (std::abs(p[0] - ref[0]) + std::abs(p[1] - ref[1]) + std::abs(p[2] - ref[2]) > d) ++busy;
        }
    return n ? double(busy) / n : 0.0;
}

// Share of strongly coloured pixels in a rectangle (the halo's rainbow; the sea and sky are
// greys and dull blues).
double saturated_share(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0, hit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = img.at(x, y);
            ++n;
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 90) ++hit;
        }
    return n ? double(hit) / n : 0.0;
}

TEST_F(FishingShowPictures, CommonAndRareShinyFishOnShow) {
    auto* show = hud_->add_child<CatchShowcase>();
    const SpeciesRecord& common = species("herring");
    show->present(common, (common.length.min + common.length.max) * 0.5);
    eng::Image plain = frames(50, [&](double t) { show->animate(t + 0.5, true); }, "showcase_common");
    ASSERT_EQ(plain.width, 1280);
    // The fish fills the middle of its view; the captions sit below it.
    EXPECT_GT(busy_share(plain, 440, 220, 840, 480, 40), 0.08) << "the fish is drawn";
    EXPECT_GT(busy_share(plain, 300, 560, 980, 640, 60), 0.01) << "the captions are drawn";
    EXPECT_EQ(show->motion->aura, nullptr) << "a plain fish has no halo";

    // A rare shiny fish: the halo glows in a ring round the body.
    const SpeciesRecord* rare = nullptr;
    for (const auto& s : FishCatalog::SPECIES)
        if (s.rarity == "罕见" && !s.event_only) {
            rare = &s;
            break;
        }
    ASSERT_NE(rare, nullptr);
    show->present(*rare, rare->length.max, -1.0, true);
    eng::Image shiny = frames(50, [&](double t) { show->animate(t + 0.5, true); }, "showcase_rare_shiny");
    ASSERT_NE(show->motion->aura, nullptr);
    EXPECT_TRUE(show->motion->aura->overlay_shown());
    // The stage holds the fish alone on a clear ground: its own alpha is the halo's
    // silhouette, and no mask is drawn beside it.
    EXPECT_EQ(show->motion->aura->mask_view()->frames_drawn(), 0u);
    EXPECT_GT(busy_share(shiny, 440, 220, 840, 480, 40), 0.08);
    EXPECT_GT(saturated_share(shiny, 340, 180, 940, 520), saturated_share(plain, 340, 180, 940, 520) + 0.003)
        << "the rainbow halo shows round the fish";
}

TEST_F(FishingShowPictures, BorderAndMotes) {
    auto* show = hud_->add_child<CatchShowcase>();
    auto* border = hud_->add_child<RareFireflies>();
    const SpeciesRecord& fish = species("herring");
    show->present(fish, fish.length.max);
    // Sustained, so a slow machine's long frames cannot run the burst out before the picture.
    border->start("珍奇", true);
    border->accent();
    eng::Image img = frames(40, [&](double t) { show->animate(t + 0.5, true); }, "border_precious");
    // The edges glow violet; the middle of the screen does not change colour.
    const uint8_t* edge = img.at(640, 3);
    EXPECT_TRUE(border->is_visible_in_tree());
    EXPECT_GT(border->opacity(), 0.9) << border->elapsed << " " << border->life;
    EXPECT_GT(edge[2], edge[1] + 20) << "a violet glow at the top edge";
    border->stop();
    border->start("少见", true, true);
    frames(40, [&](double t) { show->animate(t + 0.5, true); }, "border_shiny");
}

// The motes are soft glows, not squares, in a window opened after another one closed (their
// picture is made once and must not outlive the GL context it was made in).
TEST_F(FishingShowPictures, MotesStaySoftInASecondWindow) {
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            TearDown();
            app_.reset();
            SetUp();
            if (!app_) return;
        }
        auto* border = hud_->add_child<RareFireflies>();
        border->start("珍奇", true);
        eng::Image img = frames(60, [](double) {}, "motes_round" + std::to_string(round));
        int checked = 0;
        for (int i = 0; i < border->mote_count(); ++i) {
            const RareFireflies::Mote m = border->mote(i, border->size());
            if (m.color.a < 0.15f) continue;
            // Just inside the glow's square, at its corner, and just outside it, towards the
            // middle of the screen (away from the border's own glow): the same backdrop when
            // the glow is round.
            const int d = int(m.half_size * 0.85f), o = int(m.half_size * 1.25f);
            const int cx = int(m.position.x), cy = int(m.position.y);
            const int sx = cx < img.width / 2 ? 1 : -1, sy = cy < img.height / 2 ? 1 : -1;
            if (cx - o < 0 || cy - o < 0 || cx + o >= img.width || cy + o >= img.height) continue;
            if (std::abs(cy - img.height / 2) <= o + 2) continue;  // the horizon between them
            const uint8_t* in = img.at(cx + sx * d, cy + sy * d);
            const uint8_t* out = img.at(cx + sx * o, cy + sy * o);
            const int diff = std::abs(in[0] - out[0]) + std::abs(in[1] - out[1]) + std::abs(in[2] - out[2]);
            EXPECT_LT(diff, 45) << "round " << round << ", mote " << i << " has a square's corner";
            ++checked;
        }
        EXPECT_GT(checked, 0) << "round " << round << ", border " << border->size().x << "×" << border->size().y
                              << ", opacity " << border->opacity();
        border->queue_free();
    }
}

}  // namespace
}  // namespace game
