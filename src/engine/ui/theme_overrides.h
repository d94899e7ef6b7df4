#pragma once
// A control's own overrides are a Theme of their own: changing them alters that control only
// (it forgets what it resolved), so they do not count as a change of every theme.
#include "engine/ui/theme.h"

namespace eng {

void set_override_theme(const Theme* theme, bool is_override);

}  // namespace eng
