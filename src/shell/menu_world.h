#pragma once
// What the title menu and the settings book need from the world root that only the world
// root can give. The world root fills one of these for each world it builds; a missing
// function reads as "not offered" (no voyage to continue, day 1, no region, no slots).
#include <functional>
#include <string>

#include "engine/core/node.h"

namespace eng {
class VBoxContainer;
}

namespace game {

class SlotStore;
class SettingsMenu;

struct MenuWorld {
    // Leaves the title menu for the voyage in the world already loaded.
    std::function<void()> enter_voyage;
    // Saving is on and the main save holds a voyage worth continuing.
    std::function<bool()> has_continue;
    std::function<int()> day_number;
    std::function<std::string()> current_region;
    // The world's save slots (null while it has none).
    std::function<SlotStore*()> voyage_save;
    // The book opens over the world: end a camera drag, let go of the fishing view's held
    // inputs and drop a cast being charged.
    std::function<void()> release_inputs;
    // The book closed: during a fishing trip the fishing view decides the pointer again.
    std::function<void()> sync_pointer;
    // The developer page of the book, built into the page's column, and the developer log's
    // text (page 5, read afresh on every selection).
    std::function<void(SettingsMenu& menu, eng::VBoxContainer* page)> developer_page;
    std::function<std::string()> developer_log;
};

// The world root publishes its hooks as metadata of this name on itself.
inline constexpr const char* MENU_WORLD_META = "menu_world";
inline MenuWorld menu_world_of(const eng::Node* world) {
    return world ? world->get_meta_as<MenuWorld>(MENU_WORLD_META, MenuWorld{}) : MenuWorld{};
}

}  // namespace game
