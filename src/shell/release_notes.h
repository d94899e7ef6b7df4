#pragma once
// The game's change log: one constant text, newest entry first, shown whole by the title
// menu's dialog and the settings book's last page. Nothing reads values out of it.
#include <string_view>

namespace game::ReleaseNotes {

extern const std::string_view TEXT;

}  // namespace game::ReleaseNotes
