#include "shell/mobile_controls.h"

#include "engine/app/app.h"
#include "engine/core/scene_tree.h"
#include "shell/game_settings.h"

namespace game {

MobileControls* MobileControls::of(const eng::Node* node) {
    eng::SceneTree* t = node ? node->tree() : nullptr;
    return t ? t->service_as<MobileControls>(SERVICE_NAME) : nullptr;
}

bool MobileControls::touch_mode(const eng::Node* node) {
    const MobileControls* m = of(node);
    return m && m->enabled();
}

MobileControls::MobileControls() : eng::Node(SERVICE_NAME) {
    set_process_mode(ProcessMode::ALWAYS);
}

void MobileControls::start(const eng::CommandLine& cmd) {
    enabled_ = cmd.has_user_switch("--touch-preview");
}

int MobileControls::wheel_style() const {
    const GameSettings* s = GameSettings::find(this);
    return s ? s->values.get_int("drive_style") : 1;
}

void MobileControls::release_all() {}

void MobileControls::fishing_haptic(const std::string&) {}

}  // namespace game
