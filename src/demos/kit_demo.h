#pragma once
// `lingzhou --demo kit`: every icon set at the sizes it is used at, every picture by id, the
// themes on sample panels, badges, shiny text and a touch-scroll list. `-- --page N` opens
// page N (0 icons, 1 pictures, 2 panels); `-- --touch-preview` shows the touch look.
namespace eng {
class App;
}

namespace game {
int run_kit_demo(eng::App& app);
}
