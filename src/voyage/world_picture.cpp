#include "voyage/world_picture.h"

#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/control.h"
#include "engine/ui/ui.h"
#include "fishing/catch_showcase.h"
#include "fishing/fishing_studio.h"
#include "shell/game_settings.h"
#include "world/world.h"

namespace game {

struct WorldPicture::Stills {
    eng::RenderTarget still;
    eng::VeiledPicture veiled;
    eng::Color veil;
    bool veil_made = false;  // `veiled` is `still` under `veil`
    bool laid_in = false;
    int made = 0;

    // The interface's backdrop: the kept picture, with the veil laid in when it is offered.
    bool lay_under(const eng::Color* fill, int w, int h) {
        laid_in = false;
        if (fill && (veil_made && *fill == veil ? true : make_veiled(*fill))) {
            eng::show_window_picture(veiled.target(), w, h);
            laid_in = true;
            return true;
        }
        eng::show_window_picture(still, w, h);
        return false;
    }

    bool make_veiled(const eng::Color& fill) {
        veil_made = veiled.make(still, glm::vec4(fill.r, fill.g, fill.b, fill.a));
        veil = fill;
        if (veil_made) ++made;
        return veil_made;
    }
};

struct WorldPicture::Watch {
    GameSettings* settings = nullptr;
    int conn = 0;
    bool stale = false;
};

WorldPicture::WorldPicture() : stills_(std::make_shared<Stills>()), watch_(std::make_shared<Watch>()) {}

WorldPicture::~WorldPicture() = default;

bool WorldPicture::veil_laid_in() const { return stills_->laid_in; }

int WorldPicture::veils_made() const { return stills_->made; }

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

void WorldPicture::draw(World& world, int w, int h, bool interface_follows) {
    showed_still_ = false;
    stills_->laid_in = false;
    eng::Ui* ui = eng::Ui::find(world.tree());
    if (ui) ui->set_backdrop(nullptr);  // one left by a frame whose interface was not drawn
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
        showed_still_ = true;
        if (!ui) {
            eng::show_window_picture(stills_->still, w, h);
            return;
        }
        std::weak_ptr<Stills> stills = stills_;
        ui->set_backdrop([stills, w, h](const eng::Color* fill) {
            const std::shared_ptr<Stills> s = stills.lock();
            return s && s->lay_under(fill, w, h);
        });
        return;
    }
    // Live, the interface is drawn aside while the world rasterises and laid in by the world's
    // last pass; a picture that may be kept must hold the world alone.
    const bool overlay = ui && interface_follows && !cov;
    r.draw_frame(&world, w, h, overlay ? ui->world_overlay() : eng::Renderer::FrameOverlay{});
    if (cov && ++live_frames_ >= LIVE_FRAMES) {
        eng::keep_window_picture(stills_->still, w, h);
        stills_->veil_made = false;
        kept_ = true;
    }
}

}  // namespace game
