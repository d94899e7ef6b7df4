#pragma once
// The world HUD's nodes: the layers, the header and footer with their labels, the buttons, the
// supply bars and the fishing-spot rings. The nodes belong to the scene; this only points at
// them (null until the HUD step has built them).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "world/modal_stack.h"

namespace eng {
class Button;
class CanvasLayer;
class Control;
class Label;
class MeshInstance3D;
class Node;
class ProgressBar;
}  // namespace eng

namespace game {

class OverlayPlacement;

struct WorldHud {
    eng::Node* layer = nullptr;  // the scene's "HUD" layer
    eng::CanvasLayer* alerts_layer = nullptr;
    // Where every piece floating over the world and the HUD stands this frame.
    OverlayPlacement* overlays = nullptr;
    // The panels open over the world: the world is held while one is open; Esc closes the top.
    ModalStack modals;
    eng::Control* root = nullptr;
    eng::Control* header = nullptr;
    eng::Control* footer = nullptr;
    eng::Label* status_label = nullptr;
    eng::Label* survival_label = nullptr;
    eng::Label* event_label = nullptr;
    eng::Label* region_label = nullptr;
    eng::Label* wallet_label = nullptr;
    eng::Label* navigation_label = nullptr;
    eng::Label* day_label = nullptr;
    eng::Label* weather_label = nullptr;
    eng::Label* catch_label = nullptr;
    eng::Label* fishing_hint = nullptr;
    eng::ProgressBar* fishing_bar = nullptr;
    eng::Button* fish_button = nullptr;
    eng::Button* save_button = nullptr;
    eng::Button* settings_button = nullptr;
    eng::Button* chart_button = nullptr;
    eng::Button* codex_button = nullptr;
    eng::Button* close_chart = nullptr;
    std::vector<std::pair<std::string, eng::ProgressBar*>> resource_bars;
    std::vector<eng::MeshInstance3D*> fish_markers;

    // The supply bar of that name, or null.
    eng::ProgressBar* resource_bar(std::string_view name) const {
        for (const auto& [n, bar] : resource_bars)
            if (n == name) return bar;
        return nullptr;
    }
};

}  // namespace game
