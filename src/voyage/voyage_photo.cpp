// Photo mode in the voyage: the free camera, screenshots and recordings, and its HUD shortcut.
#include "engine/ui/button.h"
#include "photo/photo_camera.h"
#include "sea/island_lighthouses.h"
#include "sea/sailing_hud.h"
#include "shell/game_settings.h"
#include "voyage/voyage_world.h"

namespace game {

void VoyageWorld::build_photo_camera() {
    if (has<PhotoCamera>()) return;
    auto* photo = add_child<PhotoCamera>();
    components.add(*photo);
    PhotoCamera::Host hooks;
    hooks.busy = [this] { return trade_busy(); };
    hooks.rig_returning = [this] { return rig_returning(); };
    // No opening film is part of the game yet: nothing to wait for (hooks.opening_running).
    hooks.advance_world = [this](double delta) {
        update_time_and_weather(delta);
        hull_apply_pose();
        if (auto* beacons = component<IslandLighthouses>()) beacons->update_pose(clock);
    };
    photo->setup(*this, std::move(hooks));
    if (auto* hud = component<SailingHud>()) {
        auto* button = new eng::Button("", "PhotoShortcut");
        button->pressed.connect(photo, [photo] { photo->open_view(); });
        hud->add_shortcut(button, "camera", photo_shortcut_hint(), "相机");
        // The tooltip names the keys as they are bound now.
        if (GameSettings* s = settings())
            s->changed.connect(button, [this, button] { button->set_tooltip_text(photo_shortcut_hint()); });
    }
}

}  // namespace game
