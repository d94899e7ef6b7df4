#include "codex/aquarium_decor.h"

namespace game::AquariumDecor {

DecorRecord item(std::string_view id) {
    for (const DecorRecord& row : ITEMS) {
        if (id == row.id) return row;
    }
    return DecorRecord{"", "", 0, "", 0.0f, 0.0f, 0.0f};
}

bool valid(const json& state) {
    if (!state.is_object() || state.size() > ITEMS.size()) return false;
    for (auto it = state.begin(); it != state.end(); ++it) {
        if (item(it.key()).id[0] == '\0' || !it.value().is_boolean()) return false;
    }
    return true;
}

}  // namespace game::AquariumDecor
