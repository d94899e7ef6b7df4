#include "voyage/world_picture.h"

#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/control.h"
#include "fishing/catch_showcase.h"
#include "fishing/fishing_studio.h"
#include "shell/game_settings.h"
#include "world/world.h"

namespace game {

struct WorldPicture::Watch {
    GameSettings* settings = nullptr;
    int conn = 0;
    bool stale = false;
};

WorldPicture::WorldPicture() : watch_(std::make_shared<Watch>()) {}

WorldPicture::~WorldPicture() = default;

eng::Node* WorldPicture::show_over(const World& world) {
    // The world's own show, and the fishing view's.
    CatchShowcase* shows[2] = {world.component<CatchShowcase>(), nullptr};
    if (const FishingStudio* studio = world.component<FishingStudio>()) shows[1] = studio->hud.showcase;
    for (CatchShowcase* s : shows)
        if (s && s->is_inside_tree() && s->is_visible_in_tree()) return s;
    return nullptr;
}

bool WorldPicture::covered(const World& world) {
    // The free camera holds the loop with the same flag, but its world is the picture.
    if (world.voyage.photo_active || world.get_meta_as<bool>("photo_active", false)) return false;
    // The title menu raises the flag as metadata; the voyage record follows it.
    if (world.voyage.menu_active || world.get_meta_as<bool>("menu_active", false)) return true;
    if (const GameSettings* s = GameSettings::find(&world); s && s->menu()) return true;
    return covering_layer(world) != nullptr || show_over(world) != nullptr;
}

eng::Node* WorldPicture::covering_layer(const World& world) {
    eng::Node* page = world.hud.modals.opaque_page();
    // The page's own layer, whose views (the diary's photo stage) stay live over the still world.
    for (eng::Node* n = page; n; n = n->parent())
        if (dynamic_cast<eng::CanvasLayer*>(n)) return n;
    return page;
}

void WorldPicture::draw(World& world, int w, int h) {
    showed_still_ = false;
    eng::Renderer* renderer = eng::Renderer::of(&world);
    if (!renderer) return;  // a world on a tree with nothing to draw it
    eng::Renderer& r = *renderer;
    GameSettings* s = GameSettings::find(&world);
    if (s != watch_->settings) {
        // Tracked by the watch, so a pass that goes first leaves no handler behind.
        watch_->settings = s;
        if (s) {
            Watch* watch = watch_.get();
            watch_->conn = s->changed.connect_tracked(watch_, [watch] { watch->stale = true; });
        }
    }
    if (!world.draw_3d) {
        // The opening film draws its own small world; the harbour beneath is not drawn at all.
        eng::clear_window_black(w, h);
        if (world.opening) r.draw_views(world.opening);
        kept_ = false;
        return;
    }
    const bool cov = covered(world);
    if (of_.get() != &world || w != w_ || h != h_ || watch_->stale || !cov) {
        of_.reset(&world);
        w_ = w;
        h_ = h;
        watch_->stale = false;
        live_frames_ = 0;
        kept_ = false;
    }
    if (kept_) {
        if (eng::Node* show = show_over(world)) r.draw_views(show);
        // Views of the page itself (the diary's photo stage) stay live over the still world.
        if (eng::Node* layer = covering_layer(world)) r.draw_views(layer);
        eng::show_window_picture(still_, w, h);
        showed_still_ = true;
        return;
    }
    r.draw_frame(&world, w, h);
    if (cov && ++live_frames_ >= LIVE_FRAMES) {
        eng::keep_window_picture(still_, w, h);
        kept_ = true;
    }
}

}  // namespace game
